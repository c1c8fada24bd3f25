// Turn-engine services used by the main loop, the world model and the turns
// before the turn engine has them. Each is replaced in place when its part of
// the turn engine arrives.
#pragma once
#include <cstdint>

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

// Plays an explosion; hex -1 with no unit only loads the explosion shapes.
void play_explosion(int hex, unit* target, int race, int other_race);
// Loads the ion-storm shape.
void load_ion_storm_shape();

// Stands for the ground-round machine: a ground phase ends at once.
void ground_turn_control();
// Stands for carrying out a player's go-to orders at the end of its turn.
void continue_go_to_orders(int slot, map_record* map);
// Stands for the fuel drain of black holes at the end of a player's turn.
void black_hole_drain(int slot);
// Stands for the random ion storms at the end of a player's turn.
void ion_storm_events();
// Stands for unit destruction: unit and cargo only leave their lists (no statistics or consequences).
int kill_unit(unit_selection_record* selection, unit* u, int disband);
// Stands for the go-to route planner: never finds a route (-1).
int plan_go_to_path(unit* u, int from_hex, int to_hex, map_record* map, int race);
// The destination of the last route asked for, -1 before any (tests).
extern int32_t last_go_to_destination;
// Stands for storing the planned route in a unit: nothing to store.
void store_go_to_path(unit* u);
