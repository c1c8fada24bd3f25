// Buys units for every player of a built war through the purchase command,
// on the space map around its planets and on the planets themselves, so
// that a test or a benchmark has a late war to work on. Header only.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/deployment.h"
#include "rules/unit_commands.h"
#include "world/map.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace kvtest {

// The first type of the race and kind (ground or space) that is no
// installation, Neutronium Bomb, Merchant or Space Dragon, lowest tech first.
inline std::vector<int> buyable_types(int race, int ground) {
  std::vector<int> list;
  for (int i = 0; i < num_unit_types; ++i) {
    const unit_type& t = unit_types[i];
    if (t.race != race || t.ground != ground || t.installation) continue;
    if (ground && t.unit_class == kGroundClassNeutroniumBomb) continue;
    if (!ground && (t.unit_class == kSpaceClassMerchant || t.unit_class == kSpaceClassSpaceDragon)) continue;
    list.push_back(i);
  }
  return list;
}

// Up to per_map units for each player on every map it may place them on;
// returns how many were bought.
inline int buy_units_everywhere(int per_map) {
  int bought = 0;
  std::vector<uint16_t> hexes(MAX_HEXES);
  map_record* shown = current_map;
  for (int s = 0; s < num_players; ++s) {
    player& p = players[s];
    const int race = p.race;
    for (int m = -1; m < num_planet_maps; ++m) {
      map_record* map = map_by_planet_index(m);
      if (m >= 0 && map->owner != race) continue;
      const std::vector<int> types = buyable_types(race, m >= 0 ? 1 : 0);
      if (types.empty()) continue;
      set_current_map(map);
      int placed = 0;
      for (size_t k = 0; placed < per_map && k < types.size() * 4; ++k) {
        const int type = types[k % types.size()];
        mark_deploy_hexes(s, &unit_types[type], map);
        if (map->deploy_set == nullptr) break;
        const int n = list_set_hexes(map->deploy_set, hexes.data());
        if (n == 0) continue;
        p.rp = 1000000;
        if (purchase_unit(&unit_selection, s, type, hexes[static_cast<size_t>(k) % static_cast<size_t>(n)], map)) {
          ++placed;
          ++bought;
        }
      }
    }
  }
  if (shown) set_current_map(shown);
  return bought;
}

}  // namespace kvtest
