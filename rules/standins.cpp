#include "rules/standins.h"

#include "app/game_state.h"
#include "ui/standins.h"
#include "world/map.h"

unit_selection_record unit_selection;

void turn_control_step() {
  back_to_map();
  next_state = MS_RUN_SCREEN;
}
void end_ground_turn() {}
void check_invasion_over(map_record*, int) {}

// Without the turn engine, leaving a planet returns the view to space.
void leave_ground_map(unit_selection_record*) { current_map = &space_map; }

void play_explosion(int, unit*, int, int) {}
void load_ion_storm_shape() {}

screen* diplomacy_screen = nullptr;
void check_victory() {}
int32_t winner_player = -1;
void end_turn() {}
void end_planet_battle() {}
void toggle_tech_badges(int) {}
