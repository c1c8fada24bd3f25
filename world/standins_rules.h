// Services of the turn engine and the map screen that the rules object and
// scenario building call before those subsystems exist. Each is replaced in
// place when its owner arrives.
#pragma once
#include <cstdint>

struct map_record;
struct tactical_map;
struct unit;
struct unit_type;

// Every cycling cell of a view must show an overlay frame below 200.
void tactical_map_check_cycling(const tactical_map* view);
