#include "ai/space/ai_raiders.h"

#include "ai/tactics/ai_attack.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_units.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_upkeep.h"
#include "base/idle.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// The classes the race 0 raider strikes: Recon, Transports, Hives, in the
// order its hunt asks for them.
constexpr int kSoftClasses[5] = {13, 14, 8, 9, 25};

bool soft_target(const unit* t) {
  for (int c : kSoftClasses)
    if (t->type->unit_class == c) return true;
  return false;
}

int distance_to(const unit* u, int hex) { return the_rules.map_hex_distance(&space_map, u->hex, hex); }

// Every unit of the other races, nearest first, and the unit's reachable
// hexes anew: after a strike that destroyed its target or moved the striker.
void relist_after_strike(unit* u) {
  ai_space_work& w = ai_space_state();
  w.enemy_count = collect_other_race_units(w.race, u->map, w.enemies);
  sort_units_by_distance(u, w.enemies.data(), w.enemy_count);
  ai_list_space_reachable(u);
}

enum strike_outcome { NO_STRIKE, STRUCK, HANDLED };

// The strike loop at growing range: attack the target chosen (only soft
// targets with soft_only), then break away to the hex farthest from the
// striker's own. HANDLED when the striker died or broke away (or, without
// soft_only, once it struck); NO_STRIKE when nothing was attacked.
strike_outcome strike_and_break_away(unit* u, bool soft_only) {
  ai_space_work& w = ai_space_state();
  strike_outcome outcome = NO_STRIKE;
  for (int r = 1; r <= u->type->range; ++r) {
    w.working_range = r;
    idle_tick();
    int index = -1;
    if (!ai_choose_target(w.race, u, r, w.enemies.data(), w.enemy_count, &index)) continue;
    unit* target = w.enemies[static_cast<size_t>(index)];
    if (soft_only && !soft_target(target)) continue;
    const int noted = u->hex;
    const ai_unit_handle self = ai_unit_handle::of(u);
    const ai_unit_handle struck = ai_unit_handle::of(target);
    ai_attack_unit(u, target, 0, w.result);
    outcome = STRUCK;
    if (!self.alive() || !ai_reselect_after_attack(u)) return HANDLED;
    if (!struck.alive() || u->hex != noted) relist_after_strike(u);
    ai_classify_listed_enemies(w.race, u, 2, 1, 0);
    int32_t away = -1;
    if (ai_hex_away(u, u->hex, &away, w.reachable.data(), w.reachable_count)) {
      ai_move_to(u, away);
      return HANDLED;
    }
    if (!soft_only) return HANDLED;
  }
  return outcome;
}

// Attack the first target chosen at growing range (soft targets only with
// soft_only), after the enemies were listed anew.
void strike_at_growing_range(unit* u, bool soft_only) {
  ai_space_work& w = ai_space_state();
  ai_list_space_enemies(u);
  for (int r = 1; r <= u->type->range; ++r) {
    w.working_range = r;
    int index = -1;
    if (!ai_choose_target(w.race, u, r, w.enemies.data(), w.enemy_count, &index)) continue;
    unit* target = w.enemies[static_cast<size_t>(index)];
    if (soft_only && !soft_target(target)) continue;
    ai_attack_unit(u, target, 0, w.result);
    return;
  }
}

// Toward the hex, then fire at range - 1. 0 when no hex leads there.
int head_for(unit* u, int hex) {
  ai_space_work& w = ai_space_state();
  w.working_range = u->type->range - 1;
  int32_t to = -1;
  if (!ai_hex_toward(u, hex, &to)) return 0;
  ai_move_to(u, to);
  ai_space_attack_step(u, u->type->range - 1);
  return 1;
}

}  // namespace

int ai_race4_torpedo_block(unit* u) {
  ai_space_work& w = ai_space_state();
  if (strike_and_break_away(u, false) != NO_STRIKE) return 1;
  int32_t enemy = -1;
  if (!ai_nearest_enemy_unit(&space_map, w.race, -1, u->hex, &enemy) || enemy < 0) return 0;
  const unit_type* t = u->type;
  const int d = distance_to(u, enemy);
  // Supply first: the chance is drawn only for a distant enemy.
  bool supply = d > t->movement && random_chance(0.3) != 0.0;
  supply = supply || (u->ammo < 3 && t->max_ammo > 3) || (u->fuel < 3 && t->max_fuel > 3);
  if (supply && !unit_in_enemy_zoc(u)) {
    ai_repair_or_supply(u);
    return 1;
  }
  if (!the_rules.hex_same_or_adjacent(&space_map, u->hex, enemy) && d <= t->movement) {
    w.working_range = 1;
    ai_classify_listed_enemies(w.race, u, 1, 1, 0);
    int32_t to = -1;
    if (!ai_hex_closest(u, u, enemy, &to, w.reachable.data(), w.reachable_count, 2)) return 1;
    ai_move_to(u, to);
    strike_at_growing_range(u, false);
    return 1;
  }
  return head_for(u, enemy);
}

int ai_race0_raider_block(unit* u) {
  ai_space_work& w = ai_space_state();
  if (strike_and_break_away(u, true) == HANDLED) return 1;
  int32_t enemy = -1;
  if (!ai_nearest_enemy_unit(&space_map, w.race, -1, u->hex, &enemy) || enemy < 0) return 0;
  const unit_type* t = u->type;
  const int d = distance_to(u, enemy);
  if (d > t->movement) {
    const bool chance = random_chance(0.3) != 0.0;
    if ((chance || t->max_ammo < 3 || t->max_fuel < 3) && !unit_in_enemy_zoc(u)) {
      ai_repair_or_supply(u);
      return 1;
    }
  }
  if (!the_rules.hex_same_or_adjacent(&space_map, u->hex, enemy) && d <= t->movement) {
    ai_classify_listed_enemies(w.race, u, 1, 1, 0);
    // Beside an occupied hex, or onto an empty one; with no hex beside it
    // the raider stays and fires from where it stands.
    int32_t to = enemy;
    if (space_map.hexes[static_cast<size_t>(enemy)].ground != nullptr &&
        !ai_hex_closest(u, u, enemy, &to, w.reachable.data(), w.reachable_count, 2))
      to = u->hex;
    ai_move_to(u, to);
    strike_at_growing_range(u, true);
    return 1;
  }
  w.working_range = t->range - 1;
  int32_t last = -1;
  for (int cls : kSoftClasses) {
    int found = -1;
    const bool any = ai_nearest_unit_of_class(u->map, w.race, -1, cls, u->hex, &found, 0) != 0;
    last = found;
    if (!any || found < 0 || distance_to(u, found) > u->fuel) continue;
    int32_t to = -1;
    if (!ai_plan_approach(u, u, found, &to, w.reachable.data(), w.reachable_count, 2)) continue;
    ai_move_to(u, to);
    if (unit* prey = space_map.hexes[static_cast<size_t>(found)].ground) ai_attack_unit(u, prey, 0, w.result);
    return 1;
  }
  // Toward the last hex searched: the nearest hostile Hive, or none.
  return head_for(u, last);
}

int ai_race6_torpedo_block(unit* u, int target_hex) {
  ai_space_work& w = ai_space_state();
  int32_t to = -1;
  if (!ai_hex_closest(u, u, target_hex, &to, w.reachable.data(), w.reachable_count, 2)) return 1;
  ai_move_to(u, to);
  // Its own weapons' range, not whatever an earlier block left behind.
  w.working_range = u->type->range;
  ai_space_attack_step(u, w.working_range);
  return 1;
}
