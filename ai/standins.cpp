#include "ai/standins.h"

#include <algorithm>

#include "ai/ai_util.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

std::vector<class_purchase_call> class_purchases_asked;

int ai_pick_tech_level(int ground, int race, int unit_class) {
  if (race < 0 || race >= kNumRaces || unit_class < 0) return 1;
  if (ground ? unit_class >= kGroundClasses : unit_class >= kSpaceClasses) return 1;
  const int lowest = ground ? ground_tech_range[race][unit_class][0] : space_tech_range[race][unit_class][0];
  return std::clamp(lowest, 1, 6);
}

int ai_pick_placement_hex(map_record* map, int race, const unit_type* type, int32_t* out) {
  static uint16_t hexes[MAX_HEXES];
  *out = -1;
  const int slot = ai_race_slot(race);
  if (slot < 0 || the_rules.list_placement_hexes(slot, type, map, hexes) <= 0) return 0;
  *out = hexes[0];
  return 1;
}

void ai_purchase_class_on_planet(int race, map_record* planet, int have, int want, int unit_class, int32_t* budget) {
  class_purchases_asked.push_back({race, planet, have, want, unit_class, *budget});
}

int count_own_units_of_class(map_record* map, int race, int unit_class, int skip_militia, int skip_installations,
                             int32_t* strength) {
  const player* p = ai_race_player(race);
  if (p == nullptr) return 0;
  int n = 0;
  *strength = 0;
  for (const unit* u = p->units; u != nullptr; u = u->next_of_owner) {
    if (u->has(UNIT_DEAD) || u->map != map) continue;
    const int cls = u->type->unit_class;
    if (unit_class >= 0 ? cls != unit_class
                        : ((skip_militia && (cls == 4 || cls == 8)) || (skip_installations && is_installation(u))))
      continue;
    ++n;
    *strength += weighted_strength(u);
  }
  return n;
}
