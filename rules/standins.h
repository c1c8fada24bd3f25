// Turn-engine services used by the main loop, the world model and the turns
// before the turn engine has them. Each is replaced in place when its part of
// the turn engine arrives.
#pragma once
#include <cstdint>
#include <string>

#include "ui/standins.h"

struct map_record;
struct unit;
struct unit_selection_record;

// Loads the ion-storm shape.
void load_ion_storm_shape();

// Stands for the fuel drain of black holes at the end of a player's turn.
void black_hole_drain(int slot);
// Stands for the random ion storms at the end of a player's turn.
void ion_storm_events();
// ---- Screens of the turn engine ----------------------------------------------
// The diplomacy screen: until it exists, an empty screen that only becomes
// current.
class diplomacy_screen_class : public empty_screen {};
extern screen* diplomacy_screen;

// Stands for the asteroid events of a unit: none can be explored yet.
int can_explore_space_event(unit* u);
void trigger_space_event(unit* u);
