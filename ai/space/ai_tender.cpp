/*
 * Plays a Tender: it first tries to get away from an enemy within 4 hexes, then to mend itself,
 * and otherwise moves up to the marked unit nearest to it. An evasion that fails falls through to
 * the mending. Every path returns 1, so the chain goes no further with this unit.
 */
#include "ai/space/ai_fleet_support.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_units.h"
#include "ai/space/ai_withdraw.h"
#include "base/random.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kThreatReach = 4;

// Away from an enemy within reach: toward the nearest own ship of Cruiser
// rank, or (with none) to the reachable hex farthest from the enemy. 1 when
// the Tender moved.
bool evade(unit* u, int enemy) {
  ai_space_work& w = ai_space_state();
  // Strikes out the unsafe hexes first, so both choices below pick from what is left.
  ai_classify_listed_enemies(w.race, u, kThreatReach, 0, 0);
  int shelter = -1;
  if (ai_nearest_escort(u, w.race, &shelter)) {
    int32_t to = -1;
    // With an escort known but no hex toward it, the flight to the farthest hex is not tried.
    if (!ai_hex_closest(u, u, shelter, &to, w.reachable.data(), w.reachable_count, 2)) return false;
    ai_move_to(u, to);
    return true;
  }
  int32_t away = -1;
  if (!ai_hex_away(u, enemy, &away, w.reachable.data(), w.reachable_count)) return false;
  ai_move_to(u, away);
  return true;
}

}  // namespace

int ai_tender_block(unit* u) {
  ai_space_work& w = ai_space_state();
  int32_t enemy = -1;
  if (ai_nearest_enemy_unit(&space_map, w.race, -1, u->hex, &enemy) && enemy >= 0) {
    w.working_range = kThreatReach;
    if (the_rules.map_hex_distance(&space_map, u->hex, enemy) <= kThreatReach && evade(u, enemy)) return 1;
  }
  if (u->lost_steps > 1 && unit_replacements(&unit_selection, u, 0) > 0) return 1;
  if (u->damaged_steps > 2 && repair_unit(&unit_selection, u) > 0) return 1;
  int32_t marked = -1;
  if (!ai_nearest_marked_unit(&space_map, u, &marked) || marked < 0) return 1;
  if (random_chance(0.75) == 0.0) return 1;
  w.working_range = 3;
  ai_classify_listed_enemies(w.race, u, 3, 0, 0);
  int32_t to = -1;
  // With range 3, a marked unit 2 hexes away is approached over the pruned hexes; at 3 or more the
  // Tender heads straight for it.
  if (the_rules.map_hex_distance(&space_map, u->hex, marked) < u->type->range) {
    if (ai_hex_closest(u, u, marked, &to, w.reachable.data(), w.reachable_count, 2)) ai_move_to(u, to);
  } else if (ai_hex_toward(u, marked, &to) && to != u->hex) {
    ai_move_to(u, to);
  }
  return 1;
}
