// Services of the turn engine and the map screen that the rules object and
// scenario building call before those subsystems exist. Each is replaced in
// place when its owner arrives.
#pragma once
#include <cstdint>

struct map_record;
struct tactical_map;
struct unit;
struct unit_type;

// Fills the asteroid events of a new battle.
void deal_space_events();
