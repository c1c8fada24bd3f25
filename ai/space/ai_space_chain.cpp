/*
 * Passes one fuelled space unit down a fixed ladder of blocks and returns the step that ended its
 * handling. A block that returns 0 lets the unit fall through to the next, so the order of the
 * tests is the order of priority. The blocks share the working state of ai_space_state: the listed
 * enemies, the reachable hexes and working_range, which has to be set before the calls that depend
 * on it.
 */
#include "ai/space/ai_space_chain.h"

#include "ai/space/ai_fleet_support.h"
#include "ai/space/ai_raiders.h"
#include "ai/tactics/ai_targets.h"
#include "ai/space/ai_space_units.h"
#include "ai/space/ai_transports.h"
#include "ai/tactics/ai_upkeep.h"
#include "ai/ai_util.h"
#include "ai/space/ai_warships.h"
#include "ai/space/ai_withdraw.h"
#include "base/game_state.h"
#include "base/random.h"
#include "world/unit.h"
#include "world/unit_types.h"

// Indexed by race 0 to 6: a race 0 ship qualifies at strength 6, a race 4 ship only at 3 or below.
const int ai_repair_threshold[7] = {6, 6, 5, 4, 3, 5, 3};

namespace {

constexpr int kTorpedo = 12, kRecon = 13, kRecon2 = 14, kTransport = 8, kTransport2 = 9, kTender = 16, kHive = 25;

// Low fuel: refit out of contact, else withdraw, else fight where it stands.
void low_fuel(unit* u) {
  ai_space_work& w = ai_space_state();
  w.working_range = 1;
  if (!unit_in_enemy_zoc(u)) {
    ai_repair_or_supply(u);
    return;
  }
  if (ai_space_withdraw_step(u, 1)) return;
  // The withdraw try ran with range 1, so the type's own range is put back before a target is
  // chosen.
  w.working_range = u->type->range;
  if (ai_space_attack_step(u, w.working_range)) ai_space_withdraw_after_attack(u, w.working_range);
}

// A hit leaves the unit without orders this turn: about one in ten at skill 0, one in twenty at
// skill 1, none at other levels.
bool skill_pass() {
  switch (game_state.ai_skill) {
    case 0:
      return random_chance(0.1) != 0.0;
    case 1:
      return random_chance(0.05) != 0.0;
    default:
      return false;
  }
}

}  // namespace

int ai_fuelled_unit_chain(unit* u, int race) {
  ai_space_work& w = ai_space_state();
  const unit_type* t = u->type;
  const int cls = t->unit_class;
  // 1. low fuel: the chance is drawn for every unit that gets here.
  const bool low = random_chance(0.35) != 0.0;
  // Doubling the fuel avoids rounding: with a maximum of 9, fuel 4 counts as low (8 < 9) and 5
  // does not.
  if (low && 2 * u->fuel < t->max_fuel) {
    low_fuel(u);
    return AI_STEP_LOW_FUEL;
  }
  // 2. weakened ships
  const int threshold = (race >= 0 && race < 7) ? ai_repair_threshold[race] : 0;
  if (effective_strength(u) <= threshold && ai_weakened_ship_block(u)) return AI_STEP_WEAKENED;
  // 3. the skill pass
  if (skill_pass()) return AI_STEP_SKILL_PASS;
  // 4. recon patrol
  if ((cls == kRecon || cls == kRecon2) && ai_recon_patrol_block(u)) return AI_STEP_RECON;
  // 5. transports and hives
  if (cls == kTransport || cls == kTransport2 || cls == kHive) {
    w.working_range = 3;
    ai_classify_listed_enemies(race, u, 3, 0, 0);
    // The count goes in by address because the transport code prunes the hexes further. Its result
    // is not read: the handling ends here either way.
    ai_transport_unit(race, u, w.enemies.data(), w.enemy_count, w.reachable.data(), &w.reachable_count);
    return AI_STEP_TRANSPORT;
  }
  // 6.-8. raiders and torpedoes
  if (t->race == 4 && cls == kTorpedo && ai_race4_torpedo_block(u)) return AI_STEP_RACE4_TORPEDO;
  if (t->race == 0 && t->name_index == AI_RAIDER_NAME_INDEX && ai_race0_raider_block(u)) return AI_STEP_RACE0_RAIDER;
  if (t->race == 6 && cls == kTorpedo) {
    int32_t target = 0;
    if (ai_find_torpedo_target(u, &target) && ai_race6_torpedo_block(u, target)) return AI_STEP_RACE6_TORPEDO;
  }
  // 9. tender
  if (cls == kTender && ai_tender_block(u)) return AI_STEP_TENDER;
  // 10. the tactical chain, or a fight in place without a reachable hex
  if (w.reachable_count > 0) {
    ai_warship_tactics(u);
    return AI_STEP_TACTICAL;
  }
  if (!unit_in_enemy_zoc(u)) {
    ai_repair_or_supply(u);
    return AI_STEP_FIGHT_IN_PLACE;
  }
  w.working_range = t->range;
  if (ai_space_attack_step(u, w.working_range)) ai_space_withdraw_after_attack(u, w.working_range);
  return AI_STEP_FIGHT_IN_PLACE;
}
