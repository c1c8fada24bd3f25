/*
 * Drives a computer player's turn in steps that are called one at a time. The space turn plays the
 * whole space map and then asks for the ground walk. Each goto-ground step enters the planet at a
 * cursor, and each ground turn either leaves that cursor alone, so the same planet is tried again,
 * or moves it on. The cursor and the count of repeated visits live in one object shared by the
 * steps. Both kinds of turn seed the random generator from game state before they decide anything.
 */
#include "ai/space/ai_turns.h"

#include <iterator>

#include "ai/ai_census.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/space/ai_merchants.h"
#include "ai/space/ai_planet_threats.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_units.h"
#include "ai/space/ai_transports.h"
#include "ai/space/ai_unit_order.h"
#include "ai/ai_util.h"
#include "ai/ground/ai_ground.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/random.h"
#include "base/scoped_flag.h"
#include "rules/combat.h"
#include "rules/planet_entry.h"
#include "rules/turn_control.h"
#include "rules/unit_commands.h"
#include "world/tactical_map.h"
#include "world/bldscen.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"

namespace {

ai_ground_walk g_walk;

// The space classes moved to the front, then to the back, of a space turn's
// list; the Hives (25) only for race 6.
constexpr int kSpaceFront[] = {13, 14};
constexpr int kSpaceBack[] = {10, 11, 25, 8, 9, 17, 18, 19};
constexpr int kHive = 25;
// The ground classes: the air units act first, the artillery and AA last.
constexpr int kGroundFront[] = {27, 25, 26, 24, 28, 23};
constexpr int kGroundBack[] = {4, 11, 9, 3};

}  // namespace

void ai_order_space_units(player& p, int race) {
  unit_class_move moves[std::size(kSpaceFront) + std::size(kSpaceBack)];
  int n = 0;
  // Each class moved to the front goes ahead of those moved before it, so 14 ends up before 13. At
  // the back the last one named ends the list, here 19.
  for (int cls : kSpaceFront) moves[n++] = {cls, 0, true};
  for (int cls : kSpaceBack)
    if (cls != kHive || race == 6) moves[n++] = {cls, 0, false};
  p.units = move_units_of_classes(p.units, moves, n);
}

void ai_order_ground_units(player& p) {
  unit_class_move moves[std::size(kGroundFront) + std::size(kGroundBack)];
  int n = 0;
  // The same reversal applies here: 23, named last, heads the list and 27 comes last of the six.
  for (int cls : kGroundFront) moves[n++] = {cls, 1, true};
  for (int cls : kGroundBack) moves[n++] = {cls, 1, false};
  p.units = move_units_of_classes(p.units, moves, n);
}

uint32_t ai_space_turn_seed(int race) {
  // The added ones keep race 0 and round 0 from making the product 0. Race 2 with 10 planets in
  // round 4 gives 3 * 10 * 5 = 150.
  return static_cast<uint32_t>((race + 1) * num_planet_maps * (space_map.round_counter + 1));
}

uint32_t ai_ground_turn_seed(const map_record* planet, int race) {
  return static_cast<uint32_t>((planet->terrain_set + 1) * (planet->round_counter + 1) * (race + 1) +
                               planet->last_hex);
}

int ai_battle_budget(int rp) {
  const int third = rp / 3;
  // The division drops the remainder, so 299 RP gives 99 and all 299 may be spent, while 300 gives
  // 100 and only 100 may be.
  return third < 100 ? rp : third;
}

ai_ground_walk& ai_ground_walk_state() { return g_walk; }

void ai_space_turn() {
  const int slot = map_current_player(&space_map);
  KV_CHECK(slot >= 0 && slot < num_players, 1832);
  player& p = players[slot];
  const int race = p.race;
  KV_CHECK(p.human == 0, 1001);
  KV_CHECK(valid_race(race) && race_slot[race] == slot, 1832);
  random_seed(ai_space_turn_seed(race));
  if (!game_state.custom_war) {
    // Outside a custom war the mode is set in round 3 and cleared in round 4; other rounds leave
    // it as it is.
    if (space_map.round_counter == 3) p.ai_invasion_mode = 1;
    if (space_map.round_counter == 4) p.ai_invasion_mode = 0;
  }
  for (int s = 0; s < num_players; ++s) {
    idle_tick();
    ai_census(players[s].race);
  }
  idle_tick();
  ai_merchants_turn(race);
  idle_tick();
  ai_planet_threats(race);
  idle_tick();
  ai_order_space_units(p, race);
  idle_tick();
  {
    // The block ends this object's life before the purchases below.
    scoped_bits playing(game_state.option_bits, OPT_AI_SPACE_PLAY);
    ai_move_space_units(race);
  }
  idle_tick();
  ai_purchase_turn(race);
  // Only the cursor restarts; last_map and repeat_count carry over.
  g_walk.planet_index = 0;
  next_state = MS_PLAY;
  game_state.player_state = TC_GOTO_GROUND;
}

void ai_goto_ground() {
  int& position = g_walk.planet_index;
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
  map_record* map = current_map;
  if (map == nullptr || map == &space_map) return;
  const int slot = map_current_player(map);
  if (slot < 0 || slot >= num_players) return;
  player& p = players[slot];
  const int race = p.race;
  random_seed(ai_ground_turn_seed(map, race));
  if (map == g_walk.last_map) {
    ++g_walk.repeat_count;
  } else {
    g_walk.repeat_count = 0;
    g_walk.last_map = map;
  }
  if (p.neutral) {
    // A cursor past the last planet makes the next ai_goto_ground end the player's turn.
    g_walk.planet_index = num_planet_maps;
    return;
  }
  update_planet_battle_state(map);
  if (map->invasion_in_progress()) {
    ai_purchase_battle_planet(race, ai_battle_budget(p.rp), map);
  }
  ai_order_ground_units(p);
  if (map->invasion_in_progress()) {
    // Fighting restarts the count, so the next peaceful turn here counts 1 and the one after it 2,
    // which is enough to leave.
    g_walk.repeat_count = 0;
    if (map->owner == race) {
      scoped_bits defending(game_state.option_bits, OPT_AI_GROUND_DEFENDER);
      ai_ground_defender(race);
    } else {
      scoped_bits invading(game_state.option_bits, OPT_AI_GROUND_INVADER);
      ai_ground_invader(race);
    }
    return;
  }
  scoped_bits garrison(game_state.option_bits, OPT_AI_GROUND_GARRISON);
  KV_CHECK(map->owner == race, 4103);
  ai_ground_garrison(race);
  if (g_walk.repeat_count >= 2) {
    ++g_walk.planet_index;
    // Set directly rather than through scoped_bits, so the bit outlasts this call.
    game_state.option_bits |= OPT_AI_LEAVES_EARLY;
  }
}

int ai_reset() {
  ai_invader_repeat_reset();
  for (auto& per_race : ai_purchase_rotation)
    for (int32_t& r : per_race) r = 0;
  ai_strategic_point_table.recon_counter = 0;
  ai_strategic_point_table.fleet_counter = 0;
  ai_no_threat_yet = 1;
  return 0;
}

void reset_computer_players() {
  ai_reset();
  ai_census_reset();
  // last_map is compared by address, so a pointer kept from the old game could count a first visit
  // as a repeat.
  g_walk = ai_ground_walk{};
  ai_reset_space_units();
  ai_reset_invasions();
  ground_work = ground_turn_work{};
}

void register_computer_players() {
  computer_player_drivers drivers;
  drivers.space_turn = ai_space_turn;
  drivers.goto_ground = ai_goto_ground;
  drivers.ground_turn = ai_ground_turn;
  set_computer_player_drivers(drivers);
  set_nearest_unit_of_class(ai_nearest_unit_of_class);
  set_ai_state_reset(reset_computer_players);
}
