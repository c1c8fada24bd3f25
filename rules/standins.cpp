#include "rules/standins.h"

#include "app/game_state.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/standins_world.h"
#include "world/unit.h"

void end_ground_turn() {}
void check_invasion_over(map_record*, int) {}

void load_ion_storm_shape() {}

void ground_turn_control() { game_state.player_state = TC_BACK_FROM_GROUND; }
void black_hole_drain(int) {}
void ion_storm_events() {}

int32_t end_planet_battle_calls = 0;
void end_planet_battle() { ++end_planet_battle_calls; }

int32_t start_ground_phase_calls = 0;
void start_ground_phase(unit_selection_record*, map_record*) { ++start_ground_phase_calls; }

int32_t last_landing_hex = -1;
void landing_hex_action(int hex) { last_landing_hex = hex; }

unit* last_cargo_view = nullptr;
void open_cargo_view(unit* transport) { last_cargo_view = transport; }

const unit* last_unit_summary = nullptr;
void show_unit_summary(const unit* u) { last_unit_summary = u; }
