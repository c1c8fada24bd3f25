#include "rules/standins.h"

#include "app/game_state.h"
#include "world/map.h"
#include "world/unit.h"

unit_selection_record unit_selection;

void end_ground_turn() {}
void check_invasion_over(map_record*, int) {}

// Without the turn engine, leaving a planet returns the view to space.
void leave_ground_map(unit_selection_record*) { current_map = &space_map; }

void play_explosion(int, unit*, int, int) {}
void load_ion_storm_shape() {}

void ground_turn_control() { game_state.player_state = TC_BACK_FROM_GROUND; }
void black_hole_drain(int) {}
void ion_storm_events() {}

int kill_unit(unit_selection_record* selection, unit* u, int disband) {
  if (u == nullptr || u->has(UNIT_DEAD) || !u->live()) return 0;
  if (selection != nullptr && selection->selected == u) selection->selected = nullptr;
  unit* cargo = u->next_in_cargo;
  u->next_in_cargo = nullptr;
  while (cargo != nullptr) {
    unit* next = cargo->next_in_cargo;
    kill_unit(selection, cargo, disband);
    cargo = next;
  }
  unlink_unit_from_player(u);
  unlink_unit_from_map(u);
  if (game_state.selected_unit == u) game_state.selected_unit = nullptr;
  release_unit_record(u);
  return 0;
}

