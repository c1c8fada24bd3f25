// The pieces every purchase of the computer players leans on: the tech level
// of a purchase, upgrades and repairs, the count of own units of a class,
// the standard buy of one unit and the class purchase on a planet.
#include <algorithm>

#include "ai/ai_census.h"
#include "ai/purchase/ai_develop.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/ai_util.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/random.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/rp_amount.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

bool chance(double p) { return random_chance(p) != 0.0; }

bool traits_favour_best(int race) { return race_ai_traits[race][0] >= 4 || race_ai_traits[race][5] >= 4; }

// The upgrade of one unit that the chances choose: 0 (none), 1 or 2 levels.
int chosen_upgrade(int race, unit* u, int t, int avail) {
  // Applies to a unit three or more levels behind: level 1 with 4 available passes, level 2 does
  // not.
  if (t + 2 < avail && chance(0.7) && the_rules.unit_can_upgrade(u)) return 1;
  // The chance to leave the unit alone falls from 40 percent at skill 0 to 10 at skill 3, and
  // stays at 5 from skill 4 on.
  const int skip = std::max((4 - game_state.ai_skill) * 10, 5);
  if (chance(skip / 100.0)) return 0;
  // In one of five remaining cases the unit is upgraded only in wartime: any enemy of the race
  // counts for a unit in space, an invasion under way on its own planet for the others.
  if (chance(0.2)) {
    const bool at_war = u->map == &space_map ? the_rules.race_has_enemy(race) != 0 : u->map->invasion_in_progress();
    if (!at_war) return 0;
  }
  const bool keen = race_ai_traits[race][0] == 5 || race_ai_traits[race][5] == 5;
  if ((chance(0.75) || keen) && the_rules.unit_can_upgrade(u)) return 1;
  // Two levels need t + 2 <= avail, so the upgrade never passes the available level; at level 3
  // with 4 available this is skipped.
  if (chance(0.7) && t + 1 < avail && the_rules.unit_can_upgrade(u)) return 2;
  if (t + 2 < avail && the_rules.unit_can_upgrade(u)) return 1;
  return 0;
}

}  // namespace

// Picks one level below the best allowed, or the best itself with chance 0.85 for races whose
// trait 0 or 5 is at least 4. A table range of 2 to 5 with level 4 available gives high 4 and so
// 3, or 4 when that chance comes up. Arguments out of range give 1, and the result stays within 1
// to 6.
int ai_pick_tech_level(int ground, int race, int unit_class) {
  if (race < 0 || race >= kNumRaces || unit_class < 0) return 1;
  if (ground ? unit_class >= kGroundClasses : unit_class >= kSpaceClasses) return 1;
  const int* entry = ground ? ground_tech_range[race][unit_class] : space_tech_range[race][unit_class];
  const int low = entry[0];
  const int high = std::min(entry[1], the_rules.available_tech_level(race, ground));
  int pick = std::max(high - 1, low);
  if (traits_favour_best(race) && chance(0.85)) pick = high;
  if (pick < low)
    pick = low;
  else if (pick > high)
    pick = high;
  return std::clamp(pick, 1, 6);
}

// Mode 0 handles units in space, other modes those on planets. A result of 1 says that the units
// were gone through, not that something was upgraded.
int ai_upgrade_and_repair(int mode, int race) {
  player* p = ai_race_player(race);
  if (p == nullptr || p->rp <= 10) return 0;
  int upgrades = 0;
  for (unit* u = p->units; u != nullptr; u = u->next_of_owner) {
    show_ai_running();
    const bool wrong_side = mode == 0 ? u->map != &space_map : u->map == &space_map;
    if (!u->has(UNIT_DEAD) && u->movement_used == 0 && !u->has(UNIT_MOVED) && u->hex != -1 && u->map != nullptr &&
        !wrong_side) {
      const int avail = the_rules.available_tech_level(race, u->type->ground);
      const int t = u->type->tech_level;
      if (t < avail) {
        if (u->lost_steps > 0 || u->damaged_steps > 0) {
          if (u->damaged_steps > 0 && the_rules.unit_quiet(u)) repair_unit(&unit_selection, u);
        } else if (const int levels = chosen_upgrade(race, u, t, avail)) {
          upgrade_unit(&unit_selection, u, levels, 1, 0);
          ++upgrades;
        }
      }
    }
    // Ends after the 21st upgrade or once 30 RP or less remain; repairs do not add to the count.
    if (upgrades > 20 || p->rp <= 30) break;
  }
  return 1;
}

int count_own_units_of_class(map_record* map, int race, int unit_class, int skip_militia, int skip_installations,
                             int32_t* strength) {
  // This exit leaves strength unwritten, so callers initialise it.
  if (race < 0 || race >= NUM_RACES) return 0;
  *strength = 0;
  const player* p = ai_race_player(race);
  if (p == nullptr) return 0;
  int n = 0;
  auto count = [&](const unit* u) {
    if (u->has(UNIT_DEAD) || u->map != map) return;
    const int cls = u->type->unit_class;
    // The skip flags work only with a negative class, which stands for all classes; a given class
    // is matched exactly.
    if (unit_class >= 0 ? cls != unit_class
                        : ((skip_militia && (cls == 4 || cls == 8)) || (skip_installations && is_installation(u))))
      return;
    ++n;
    *strength += weighted_strength(u);
  };
  // A count and a sum: the order does not matter, so on a planet the
  // planet's short list serves instead of the player's whole one.
  if (map != nullptr && map != &space_map) {
    const int slot = static_cast<int>(p - players);
    for (const unit* u = map->units; u != nullptr; u = u->next_on_map)
      if (u->owner == slot) count(u);
  } else {
    for (const unit* u = p->units; u != nullptr; u = u->next_of_owner) count(u);
  }
  return n;
}

void ai_buy_class(map_record* map, int race, int unit_class) {
  const bool space = map == &space_map;
  const int level = ai_pick_tech_level(space ? 0 : 1, race, unit_class);
  KV_CHECK(level >= 1 && level <= 6, space ? 3696 : 3697);
  const int slot = ai_race_slot(race);
  if (slot < 0 || unit_class < 0 || unit_class >= (space ? kSpaceClasses : kGroundClasses)) return;
  const int type =
      space ? space_type_table[race][unit_class][level] : ground_type_table[race][unit_class][level];
  if (type < 0 || type >= num_unit_types) return;
  if (!can_buy_unit(map, slot, type)) return;
  int32_t hex = -1;
  if (!ai_pick_placement_hex(map, race, &unit_types[type], &hex)) return;
  if (unit_types[type].cost > players[slot].rp) return;
  if (space)
    ai_log("AI Purchase (Space ) - race %d class %d for %d\n", race, unit_class, unit_types[type].cost);
  else
    ai_log("AI Purchase (Planet) - race %d class %d for %d\n", race, unit_class, unit_types[type].cost);
  purchase_unit(&unit_selection, slot, type, hex, map);
}

void ai_purchase_class_on_planet(int race, map_record* planet, int have, int want, int unit_class, int32_t* budget) {
  if (have >= want) return;
  if (unit_class == 22) {
    // ai_buy_tech_facility applies its own limits, so the budget is neither checked nor reduced
    // here.
    for (int i = have; i < want; ++i) ai_buy_tech_facility(planet, race);
    return;
  }
  const int slot = ai_race_slot(race);
  if (slot < 0 || unit_class < 0 || unit_class >= kGroundClasses) return;
  player& p = players[slot];
  // The tech level is drawn anew for each attempt, so the types bought can differ. Have 2 and want
  // 5 allows three attempts.
  for (int attempt = have; attempt < want; ++attempt) {
    const int type = ground_type_table[race][unit_class][ai_pick_tech_level(1, race, unit_class)];
    if (type < 0 || type >= num_unit_types) return;
    const unit_type& t = unit_types[type];
    const int price = t.installation ? the_rules.installation_cost(planet, &t) : t.cost;
    if (price > p.rp || price > *budget || !can_buy_unit(planet, slot, type)) return;
    int32_t hex = -1;
    // A missing hex uses up this attempt only, while a failure of price or permission ends the
    // whole purchase.
    if (!ai_pick_placement_hex(planet, race, &t, &hex)) continue;
    ai_log("AI Purchase (Planet) - race %d class %d for %d\n", race, unit_class, price);
    purchase_unit(&unit_selection, slot, type, hex, planet);
    *budget -= price;
    // One time in four a tenth of the price goes back to the player's RP, not to the budget: 45
    // gives 4.
    if (chance(0.25)) add_rp(p.rp, price / 10);
  }
}
