/*
 * Moves a space unit out of danger, toward an own escort if one is far enough off, otherwise away
 * from its present hex. Both choices are made from the reachable hexes in the shared work state,
 * so that list has to be current. After an attack it is therefore rebuilt before the withdrawal
 * step runs.
 */
#include "ai/space/ai_withdraw.h"

#include "ai/space/ai_space_units.h"
#include "ai/tactics/ai_attack.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/ai_util.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {
// The escort classes asked in turn; all three share the Cruiser rank, so
// only the first search can find one.
constexpr int kEscortClasses[3] = {3, 4, 5};
}  // namespace

bool ai_nearest_escort(const unit* u, int race, int* hex) {
  for (int cls : kEscortClasses) {
    int found = -1;
    if (ai_nearest_unit_of_class(u->map, race, race, cls, u->hex, &found, 1) && found >= 0) {
      *hex = found;
      return true;
    }
  }
  return false;
}

int ai_space_withdraw_step(unit* u, int j) {
  ai_space_work& w = ai_space_state();
  ai_classify_listed_enemies(w.race, u, j, 1, 0);
  int escort = -1;
  if (ai_nearest_escort(u, w.race, &escort)) {
    int32_t to = -1;
    // Both tests must hold: with j = 2 an escort 2 hexes off is near enough already, and the unit
    // goes on to the retreat below.
    if (ai_hex_closest(u, u, escort, &to, w.reachable.data(), w.reachable_count, 2) &&
        the_rules.map_hex_distance(u->map, u->hex, escort) > j) {
      ai_move_unit_checked(u, to, "ai_withdraw", __LINE__);
      return 1;
    }
  }
  int32_t away = -1;
  if (ai_hex_away(u, u->hex, &away, w.reachable.data(), w.reachable_count)) {
    ai_move_unit_checked(u, away, "ai_withdraw", __LINE__);
    return 1;
  }
  return 0;
}

void ai_space_withdraw_after_attack(unit* u, int j) {
  ai_space_work& w = ai_space_state();
  // The attacker's record is read only while it still holds the same unit.
  if (u == nullptr || w.attacker.u != u || !w.attacker.alive()) return;
  // The limits are inclusive: ammunition 2 with strength 4 withdraws, ammunition 3 stays.
  if (u->movement_used != 0 || j != 1 || u->ammo > 2 || effective_strength(u) > 4) return;
  if (!ai_reselect_after_attack(u)) return;
  if (!w.target.alive() || u->hex != w.hex_before_attack) ai_list_space_enemies(u);
  ai_list_space_reachable(u);
  ai_space_withdraw_step(u, j);
}
