// The last link of the warship chain, for a unit that found nothing to do
// with the visible enemies: wander, hold with an enemy near, head for a
// hostile race's planet, refit, follow the patrol route, or leave home (or,
// without a home, go for the nearest enemy). Every path ends the handling.
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_units.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_upkeep.h"
#include "ai/space/ai_warship_steps.h"
#include "ai/space/ai_warships.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "ai/ai_util.h"

using namespace ai_warship;

namespace {

// Runs a fixed sequence of blocks, where AI_WS_PASSED hands the unit to the next block and any
// other code ends the sequence. The order is the priority: a later block runs only when the
// earlier ones passed. The blocks share the work record, so a reachable list narrowed by one block
// stays narrowed for those after it. Chance draws decide several steps, so the same position can
// end differently.
constexpr int kUpkeepRace = 5;

// A retreat hex in the two outer rows or columns gives way to the reachable
// hex farthest from it (or the unit's own hex).
int off_the_edge(unit* u, int hex) { return at_map_edge(hex) ? away_from_edge(u, hex) : hex; }

// Measures the retreat from the unit's own hex, so it looks for a reachable hex away from where
// the unit stands now. Finding one ends the chain, whether or not the attack after the move takes
// place.
int wander(unit* u) {
  ai_space_work& w = work();
  int32_t to = -1;
  if (!ai_hex_away(u, u->hex, &to, w.reachable.data(), w.reachable_count)) return AI_WS_PASSED;
  move_and_attack(u, off_the_edge(u, to), u->type->range);
  return AI_WS_WANDER;
}

// Neither moves nor attacks: with movement 4, an enemy at distance 4 ends the chain here and one
// at 5 passes on.
int hold_with_enemy_near(unit* u) {
  int32_t enemy = -1;
  if (!ai_nearest_enemy_unit(&space_map, work().race, -1, u->hex, &enemy)) return AI_WS_PASSED;
  return space_distance(u->hex, enemy) <= u->type->movement ? AI_WS_ENEMY_NEAR : AI_WS_PASSED;
}

// A damaged veteran out of contact.
bool damaged_veteran_free(const unit* u) {
  return u->experience_level > 1 && u->damaged_steps > 0 && !unit_in_enemy_zoc(u);
}

int hostile_planets(unit* u) {
  ai_space_work& w = work();
  if (!is_transport(u->type->unit_class)) filter_reachable(u, 2, 1, 1);
  // Takes the first hostile race in player order that yields a planet and a hex, not the nearest
  // planet overall.
  for (int k = 0; k < num_players; ++k) {
    const int r = players[k].race;
    if (r == w.race || !the_rules.are_hostile(w.race, r)) continue;
    int32_t planet = -1;
    if (!ai_nearest_planet(w.race, r, u->hex, &planet)) continue;
    // Drawn anew for each race; skipping leaves a damaged veteran a chance to reach the repair
    // block.
    if (random_chance(0.33) != 0.0 && damaged_veteran_free(u)) continue;
    int32_t to = -1;
    if (!ai_hex_closest(u, u, planet, &to, w.reachable.data(), w.reachable_count, 2)) continue;
    move_and_attack(u, to, u->type->range);
    return AI_WS_HOSTILE_PLANET;
  }
  return AI_WS_PASSED;
}

int repair_veteran(unit* u) {
  const double p = u->type->race == kUpkeepRace ? 0.85 : 0.65;
  if (random_chance(p) == 0.0 || !damaged_veteran_free(u)) return AI_WS_PASSED;
  ai_repair_or_supply(u);
  return AI_WS_REPAIR;
}

int upkeep(unit* u) {
  // Race 5 at skill 0 gets 0.65 + 0.20 = 0.85; another race at skill 1 gets 0.15 + 0.10 = 0.25.
  double p = u->type->race == kUpkeepRace ? 0.65 : 0.15;
  if (game_state.ai_skill == 0) p += 0.20;
  if (game_state.ai_skill == 1) p += 0.10;
  if (random_chance(p) == 0.0) return AI_WS_PASSED;
  const unit_type* t = u->type;
  if (u->ammo >= t->max_ammo && u->fuel >= t->max_fuel) return AI_WS_PASSED;
  if (unit_in_enemy_zoc(u)) return AI_WS_PASSED;
  ai_repair_or_supply(u);
  return AI_WS_UPKEEP;
}

int patrol(unit* u) {
  ai_space_work& w = work();
  int waypoint = u->ai_history[0];
  if (waypoint < 0) return AI_WS_PASSED;
  // Drops a waypoint once within 2 hexes, or from the map edge at any distance. The next entry is
  // taken without the same test, and a negative one ends the route.
  if (u->hex == waypoint || at_map_edge(u->hex) || space_distance(u->hex, waypoint) <= 2) {
    shift_unit_history(u);
    waypoint = u->ai_history[0];
  }
  int32_t to = -1;
  if (waypoint < 0 || !ai_hex_toward(u, waypoint, &to)) return AI_WS_PASSED;
  const ai_unit_handle self = ai_unit_handle::of(u);
  ai_move_to(u, to);
  // The move can cost the unit its life, so u must not be read before this check.
  if (!self.alive()) return AI_WS_PATROL;
  if (at_map_edge(u->hex)) shift_unit_history(u);
  // The enemy list dates from before the move; targets are picked by index from the fresh one.
  ai_list_space_enemies(u);
  for (int j = 1; j <= u->type->range; ++j) {
    idle_tick();
    w.working_range = j;
    int index = -1;
    if (!ai_choose_target(w.race, u, j, w.enemies.data(), w.enemy_count, &index)) continue;
    attack_target(u, w.enemies[static_cast<size_t>(index)]);
    // One attempt only, at the shortest range that offers a target, even if the attack is refused.
    break;
  }
  return AI_WS_PATROL;
}

int leave_home_or_find_enemy(unit* u) {
  ai_space_work& w = work();
  int32_t planet = -1;
  if (ai_nearest_planet(w.race, w.race, u->hex, &planet)) {
    int32_t to = -1;
    // With a home planet but no hex away from it, the unit stays put; the enemy search below is
    // only for races without one.
    if (!ai_hex_away(u, planet, &to, w.reachable.data(), w.reachable_count)) return AI_WS_NOTHING;
    move_and_attack(u, off_the_edge(u, to), u->type->range);
    return AI_WS_LEAVE_HOME;
  }
  int32_t enemy = -1;
  if (!ai_nearest_enemy_unit(&space_map, w.race, -1, u->hex, &enemy)) return AI_WS_NOTHING;
  int32_t to = -1;
  w.working_range = u->type->range;
  if (!ai_hex_toward(u, enemy, &to)) return AI_WS_NOTHING;
  move_and_attack(u, to, u->type->range);
  return AI_WS_TOWARD_ENEMY;
}

}  // namespace

int ai_warship_fallback(unit* u) {
  using Block = int (*)(unit*);
  static constexpr Block kBlocks[] = {wander, hold_with_enemy_near, hostile_planets};
  for (Block block : kBlocks) {
    const int ended = block(u);
    if (ended != AI_WS_PASSED) return ended;
  }
  // Missile boats never reach repair, upkeep, patrol or the final move.
  if (is_missile_boat(u->type->unit_class)) return AI_WS_MISSILE_STOP;
  for (Block block : {repair_veteran, upkeep, patrol}) {
    const int ended = block(u);
    if (ended != AI_WS_PASSED) return ended;
  }
  return leave_home_or_find_enemy(u);
}
