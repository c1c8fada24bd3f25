// Turn-engine services used by the main loop, the world model and the turns
// before the turn engine has them. Each is replaced in place when its part of
// the turn engine arrives.
#pragma once
#include <cstdint>

#include "ui/standins.h"

struct map_record;
struct unit;

// Ends the ground turn of the side to move on the current map.
void end_ground_turn();
// Decides whether the invasion of a planet is over.
void check_invasion_over(map_record* map, int flag);

// The static record handed to every unit command.
struct unit_selection_record {
  unit* selected = nullptr;
  uint32_t time_ms = 0;
};
extern unit_selection_record unit_selection;
// The side to move leaves the planet map for the space map.
void leave_ground_map(unit_selection_record* selection);

// Loads the ion-storm shape.
void load_ion_storm_shape();

// Stands for the ground-round machine: a ground phase ends at once.
void ground_turn_control();
// Stands for the fuel drain of black holes at the end of a player's turn.
void black_hole_drain(int slot);
// Stands for the random ion storms at the end of a player's turn.
void ion_storm_events();
// Stands for the end of a failed invasion of the current map: only counts the calls.
void end_planet_battle();
extern int32_t end_planet_battle_calls;
// Stands for adding experience: the total grows by amount, at most 500.
unit* add_unit_experience(unit_selection_record* selection, unit* u, int amount);

// ---- Screens of the turn engine ----------------------------------------------
// The transport cargo screen and the diplomacy screen: until they exist,
// empty screens that only become current.
class transport_screen_class : public empty_screen {};
class diplomacy_screen_class : public empty_screen {};
extern screen* diplomacy_screen;
// Toggles the tech-level badges of the units (F1).
void toggle_tech_badges(int redraw);
