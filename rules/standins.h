// Turn-engine services used by the main loop, the world model and the turns
// before the turn engine has them. Each is replaced in place when its part of
// the turn engine arrives.
#pragma once
#include <cstdint>

struct map_record;
struct unit;
struct unit_selection_record;

// Ends the ground turn of the side to move on the current map.
void end_ground_turn();
// Decides whether the invasion of a planet is over.
void check_invasion_over(map_record* map, int flag);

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
// Stands for entering a planet's ground phase from the space map: only counts the calls.
void start_ground_phase(unit_selection_record* selection, map_record* planet);
extern int32_t start_ground_phase_calls;
// Stands for the transport screen's answer to a click on its map: only records the hex.
void landing_hex_action(int hex);
extern int32_t last_landing_hex;
// Stands for the cargo view of a transport opened from the unit information screen: only records it.
void open_cargo_view(unit* transport);
extern unit* last_cargo_view;
// Stands for the transport screen's summary of the unit under the mouse: only records it.
void show_unit_summary(const unit* u);
extern const unit* last_unit_summary;
