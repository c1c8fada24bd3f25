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
// Stands for the go-to route planner: never finds a route (-1).
int plan_go_to_path(unit* u, int from_hex, int to_hex, map_record* map, int race);
// The destination of the last route asked for, -1 before any (tests).
extern int32_t last_go_to_destination;
// Stands for storing the planned route in a unit: nothing to store.
void store_go_to_path(unit* u);

// Stands for the end of a failed invasion of the current map: only counts the calls.
void end_planet_battle();
extern int32_t end_planet_battle_calls;
// Stands for adding experience: the total grows by amount, at most 500.
unit* add_unit_experience(unit_selection_record* selection, unit* u, int amount);
// Stands for the slot test of the move map: could the unit stand in the hex.
int hex_free_for_unit(const unit* u, int hex);
// Stands for the move map's reach: any other hex of the selected unit's map.
int hex_reachable(int hex);
// Stands for clearing the shown move range: forgets the selected unit.
void clear_move_range();
// Stands for moving a unit's hex-layer entry from one hex to another.
void relocate_unit_layer(unit* u, int from_hex, int to_hex);
// Stands for selecting the unit of the side to move at a hex (1 when one was selected).
int select_unit_at_hex(map_record* map, int hex, int may_act_only, int with_installations, int refresh_sight);
// Stands for finishing a unit's move when the player turns away from it.
void refresh_moved_unit(unit* u);
// Stands for moving a unit along its path at once: it is put on the hex.
void apply_path_move(unit* u, int hex, int keep_range);
// Stands for the animated move of the selected unit: it is put on the hex; 0 (no undo).
int move_selected_unit(int hex, int step_delay_ms, int keep_in_view);
