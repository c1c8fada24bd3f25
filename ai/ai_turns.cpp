#include "ai/ai_turns.h"

#include "ai/ai_census.h"
#include "ai/ai_purchase.h"
#include "ai/ai_search.h"
#include "app/exception.h"
#include "app/game_state.h"
#include "rules/combat.h"
#include "rules/planet_entry.h"
#include "rules/turn_control.h"
#include "rules/unit_commands.h"
#include "ui/tactical_map.h"
#include "world/bldscen.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"

namespace {
// The planet position ai_goto_ground goes on from; 0 at the start of each
// computer space turn.
int g_ground_phase_position = 0;
}  // namespace

void ai_space_turn() {
  g_ground_phase_position = 0;
  const int slot = map_current_player(&space_map);
  if (slot >= 0 && slot < num_players) ai_purchase_turn(players[slot].race);
  next_state = MS_PLAY;
  game_state.player_state = TC_GOTO_GROUND;
}

void ai_goto_ground() {
  int& position = g_ground_phase_position;
  while (position < num_planet_maps && !ground_round_available(&planet_maps[position])) ++position;
  if (position >= num_planet_maps) {
    game_state.player_state = TC_SPACE_PLAYER_DONE;
    next_state = MS_PLAY;
    position = 0;
    return;
  }
  // The position stays: the planet is tested first again after its visit.
  map_record* planet = &planet_maps[position];
  start_ground_phase(&unit_selection, planet);
  if (the_rules.planet_battle_unwatched(planet)) KV_CHECK(shown_view() == space_map.view, 3928);
}

void ai_ground_turn() {
  // On a planet fought over, the side to move buys for it with its RP.
  map_record* planet = current_map;
  if (planet == nullptr || planet == &space_map || !planet->invasion_in_progress()) return;
  const int slot = map_current_player(planet);
  if (slot >= 0 && slot < num_players) ai_purchase_battle_planet(players[slot].race, players[slot].rp, planet);
}

void register_computer_players() {
  computer_player_drivers drivers;
  drivers.space_turn = ai_space_turn;
  drivers.goto_ground = ai_goto_ground;
  drivers.ground_turn = ai_ground_turn;
  set_computer_player_drivers(drivers);
  set_nearest_unit_of_class(ai_nearest_unit_of_class);
  set_ai_state_reset([] { ai_reset(); });
}
