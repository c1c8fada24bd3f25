#include "ai/space/ai_merchants.h"

#include <algorithm>
#include <vector>

#include "ai/ai_census.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_units.h"
#include "ai/tactics/ai_threats.h"
#include "ai/ai_util.h"
#include "base/random.h"
#include "rules/move_map.h"
#include "rules/unit_commands.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kMerchant = 27;


bool is_planet_of(const std::vector<int>& planet_hexes, int hex) {
  return std::find(planet_hexes.begin(), planet_hexes.end(), hex) != planet_hexes.end();
}

// The planet the Merchant heads for: its route while it is under way to a
// planet of the race, else the second planet after the first and the first
// after any other; a Merchant without a route takes the first planet more
// than 3 hexes away (or the first).
int merchant_target(unit* m, const std::vector<int>& planets) {
  int32_t& destination = m->destination_stack[0];
  if (destination > 0 && space_distance(m->hex, destination) > 1 && is_planet_of(planets, destination)) return destination;
  int target = planets[0];
  if (destination > 0) {
    if (space_distance(destination, planets[0]) <= 1 && planets.size() > 1) target = planets[1];
  } else {
    for (int hex : planets) {
      if (space_distance(m->hex, hex) > 3) {
        target = hex;
        break;
      }
    }
  }
  destination = target;
  return target;
}

// One step toward the target over hexes safe from the visible units of
// other races.
void sail(unit* m, int race, int target) {
  static std::vector<int32_t> reachable;
  static std::vector<unit*> others;
  const int32_t* list = nullptr;
  const int n = list_reachable_hexes(m, &list);
  reachable.assign(list, list + std::max(n, 0));
  int count = static_cast<int>(reachable.size());
  sort_hexes_by_distance(m, reachable.data(), count);
  const int seen = ai_visible_space_units(race, others);
  if (seen > 0) {
    const bool armed = m->type->range > 1;
    ai_classify_targets(race, m, armed ? 2 : 0, others.data(), seen, reachable.data(), &count, 1, armed ? 1 : 0);
    sort_units_by_distance(m, others.data(), seen);
  }
  int32_t to = -1;
  if (ai_hex_closest(m, m, target, &to, reachable.data(), count, 2) && to != m->hex)
    ai_move_unit_checked(m, to, "ai_merchants", __LINE__);
}

// One more Merchant, by the race's traits, while it has fewer than one per
// planet but one.
void buy_merchant(int race, player& p, int planets, int merchants) {
  if (!(merchants < planets - 1 && planets > 1)) return;
  const int* traits = race_ai_traits[race];
  const int percent = std::min(85, 8 * std::max(0, traits[4] - traits[5]) + 40);
  const bool chance = random_chance(percent / 100.0) != 0.0;
  if (!chance || 2 * merchants > space_map.round_counter) return;
  int32_t strength = 0;
  if (count_own_units_of_class(&space_map, race, kMerchant, 0, 0, &strength) > merchants + 1) return;
  const int level = ai_pick_tech_level(0, race, kMerchant);
  const int type = space_type_table[race][kMerchant][level];
  const int slot = slot_of_race(race);
  if (type < 0 || type >= num_unit_types || slot < 0 || !can_buy_unit(&space_map, slot, type)) return;
  int32_t hex = -1;
  if (!ai_pick_placement_hex(&space_map, race, &unit_types[type], &hex)) return;
  if (unit_types[type].cost > p.rp) return;
  purchase_unit(&unit_selection, slot, type, hex, &space_map);
}

}  // namespace

void ai_merchants_turn(int race) {
  player* p = player_of_race(race);
  if (p == nullptr) return;
  std::vector<int> planets;
  for (const map_record* m = p->planets; m != nullptr; m = m->next_planet_of_owner) planets.push_back(m->planet_hex);
  if (planets.empty()) return;
  int32_t strength = 0;
  const int merchants = count_own_units_of_class(&space_map, race, kMerchant, 1, 1, &strength);
  // The list as found: a Merchant lost on its way is passed over.
  std::vector<ai_unit_handle> walk;
  for (unit* u = p->units; u != nullptr; u = u->next_of_owner) walk.push_back(ai_unit_handle::of(u));
  for (const ai_unit_handle& h : walk) {
    unit* m = h.u;
    if (!h.alive() || m->map != &space_map || m->type->ground || m->type->unit_class != kMerchant) continue;
    if (!select_unit(&unit_selection, m)) continue;
    sail(m, race, merchant_target(m, planets));
  }
  buy_merchant(race, *p, static_cast<int>(planets.size()), merchants);
}
