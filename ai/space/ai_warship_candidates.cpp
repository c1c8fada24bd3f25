// A warship without a target in range weighs the visible enemies one by one,
// nearest first: against a much stronger one it stands off on a ring around
// it or backs away; against the others it may stand off, pass on, close in,
// get as near as it can or fire from where it stands.
#include "ai/ai_census.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/space/ai_space_units.h"
#include "ai/tactics/ai_targets.h"
#include "ai/space/ai_warship_steps.h"
#include "ai/space/ai_warships.h"
#include "ai/space/ai_withdraw.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

using namespace ai_warship;

namespace {

// With the chance, a hex on the firing ring around the candidate and a move
// toward it with an attack at full range. 1 when the ring hex was found (the
// handling then ends, whether the unit could move toward it or not).
bool stand_off(unit* u, const unit* c, double chance) {
  if (random_chance(chance) == 0.0) return false;
  int32_t ring = -1;
  if (!ai_find_approach_hex(u, c->hex, &ring)) return false;
  const int j = u->type->range;
  work().working_range = j;
  int32_t to = -1;
  if (ai_hex_toward(u, ring, &to)) move_and_attack(u, to, j);
  return true;
}

int back_off(unit* u, const unit* c) {
  ai_space_work& w = work();
  if (random_chance(0.45) == 0.0) return AI_WS_PASSED;
  int32_t to = -1;
  if (!ai_hex_away(u, c->hex, &to, w.reachable.data(), w.reachable_count)) return AI_WS_PASSED;
  if (at_map_edge(to)) to = away_from_edge(u, to);
  const int j = u->type->range;
  w.working_range = j;
  move_and_attack(u, to, j);
  return AI_WS_BACK_OFF;
}

// Moves to the hex, attacks at full range and, after an attack, may withdraw.
void move_attack_withdraw(unit* u, int hex) {
  const int j = u->type->range;
  if (move_and_attack(u, hex, j)) ai_space_withdraw_after_attack(u, j);
}

// Fires from where it stands at growing range; a refused attack takes the
// moved mark off the selected unit before the next range.
bool fire_in_place(unit* u, int n) {
  ai_space_work& w = work();
  for (int j = 1; j <= u->type->range; ++j) {
    idle_tick();
    w.working_range = j;
    int index = -1;
    if (!ai_choose_target(w.race, u, j, w.enemies.data(), n, &index)) continue;
    if (attack_target(u, w.enemies[static_cast<size_t>(index)])) return true;
    if (game_state.selected_unit != nullptr) game_state.selected_unit->set(UNIT_MOVED, false);
  }
  return false;
}

int weigh(unit* u, unit* c, int i, int n) {
  ai_space_work& w = work();
  const int margin = ai_fleet_margin(w.race, c->type->race);
  const bool much_stronger = class_priority_b(u->type->unit_class) + margin < class_priority_b(c->type->unit_class);
  if (much_stronger) {
    if (stand_off(u, c, 0.8)) return AI_WS_STAND_OFF;
    return back_off(u, c);
  }
  if (stand_off(u, c, 0.15)) return AI_WS_STAND_OFF;
  if (i + 2 < n && random_chance(0.25) != 0.0) return AI_WS_PASSED;
  int32_t to = -1;
  if (ai_plan_approach(u, c, c->hex, &to, w.reachable.data(), w.reachable_count, 1)) {
    move_attack_withdraw(u, to);
    return AI_WS_CLOSE_IN;
  }
  if (stand_off(u, c, 0.75)) return AI_WS_STAND_OFF;
  if (ai_hex_closest(u, u, c->hex, &to, w.reachable.data(), w.reachable_count, 2)) {
    move_attack_withdraw(u, to);
    return AI_WS_NEAREST;
  }
  if (fire_in_place(u, n)) return AI_WS_FIRE;
  return AI_WS_PASSED;
}

}  // namespace

int ai_warship_candidates(unit* u) {
  ai_space_work& w = work();
  const int n = w.enemy_count;
  for (int i = 0; i < n; ++i) {
    unit* c = w.enemies[static_cast<size_t>(i)];
    if (c->type->race == w.race) continue;
    idle_tick();
    if (!the_rules.are_hostile(w.race, c->type->race)) continue;
    const int ended = weigh(u, c, i, n);
    if (ended != AI_WS_PASSED) return ended;
  }
  return AI_WS_PASSED;
}
