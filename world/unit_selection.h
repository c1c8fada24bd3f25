// The command context of the unit commands: the unit last made current and
// when. The world's own services hand it on to the rules they ask.
#pragma once
#include <cstdint>

struct unit;

// The command context handed to every unit command and on to the commands
// it calls: the unit last made current through focus_unit and when.
struct unit_selection_record {
  unit* selected = nullptr;
  uint32_t time_ms = 0;
};
// The one record, kept for the whole run; the world reset clears it.
extern unit_selection_record unit_selection;

// 1 while a go-to order is being carried out (a city taken on the way is
// announced without the capture box).
extern int32_t go_to_running;
