#include "rules/standins.h"

#include "app/game_state.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/standins_world.h"
#include "world/unit.h"

unit_selection_record unit_selection;

void end_ground_turn() {}
void check_invasion_over(map_record*, int) {}

// Without the turn engine, leaving a planet returns the view to space.
void leave_ground_map(unit_selection_record*) { current_map = &space_map; }

void load_ion_storm_shape() {}

void ground_turn_control() { game_state.player_state = TC_BACK_FROM_GROUND; }
void black_hole_drain(int) {}
void ion_storm_events() {}

int32_t end_planet_battle_calls = 0;
void end_planet_battle() { ++end_planet_battle_calls; }

unit* add_unit_experience(unit_selection_record* selection, unit* u, int amount) {
  if (u == nullptr) return u;
  int total = the_rules.unit_experience(u) + amount;
  if (total > 500) total = 500;
  return set_unit_experience(selection, u, total);
}

screen* diplomacy_screen = nullptr;
void toggle_tech_badges(int) {}
