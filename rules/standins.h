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
