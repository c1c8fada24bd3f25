/*
 * Restores a weakened ship, lost steps first and damaged steps second. Lost steps call for a
 * repair base, beside which replacements are drawn; damaged steps are repaired where the ship
 * stands, once it is out of enemy contact. A move ends the handling at once with 1, so a ship that
 * moved is not repaired in the same call.
 */
#include "ai/space/ai_fleet_support.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_units.h"
#include "ai/tactics/ai_targets.h"
#include "ai/space/ai_withdraw.h"
#include "base/game_state.h"
#include "base/random.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

// Elite replacements: 0.4 always drawn, 0.5 at skill 3 and 0.6 at skill 4
// drawn even when the flag is already set.
int elite_flag() {
  bool elite = random_chance(0.4) != 0.0;
  // Each draw can only turn the flag on: at skill 3 the chance is 1 - 0.6 * 0.5 = 0.7, at skill 4
  // it is 1 - 0.6 * 0.4 = 0.76.
  if (game_state.ai_skill == 3 && random_chance(0.5) != 0.0) elite = true;
  if (game_state.ai_skill == 4 && random_chance(0.6) != 0.0) elite = true;
  return elite ? 1 : 0;
}

// Out of contact by withdrawing at range 2; 1 when the unit moved.
bool withdraw_from_contact(unit* u) {
  if (!unit_in_enemy_zoc(u)) return false;
  ai_space_state().working_range = 2;
  return ai_space_withdraw_step(u, 2) != 0;
}

}  // namespace

int ai_weakened_ship_block(unit* u) {
  ai_space_work& w = ai_space_state();
  int replaced = 0;
  int repaired = 0;
  if (u->lost_steps > 0) {
    u->set(UNIT_AI_MARK, true);
    int32_t base = -1;
    const bool found = ai_nearest_repair_base(&space_map, u, &base) != 0;
    if (found && the_rules.hex_same_or_adjacent(u->map, u->hex, base)) {
      replaced = unit_replacements(&unit_selection, u, elite_flag());
      // Cleared whatever the replacements brought; a ship still on its way or without a base keeps
      // the mark.
      u->set(UNIT_AI_MARK, false);
    } else if (found) {
      int32_t to = -1;
      if (ai_hex_closest(u, u, base, &to, w.reachable.data(), w.reachable_count, 2)) {
        ai_move_unit_checked(u, to, "ai_weakened_ships", __LINE__);
        return 1;
      }
    } else if (withdraw_from_contact(u)) {
      return 1;
    }
  }
  if (u->damaged_steps > 0) {
    if (withdraw_from_contact(u)) return 1;
    repaired = repair_unit(&unit_selection, u);
  }
  return (repaired > 0 || replaced > 0) ? 1 : 0;
}
