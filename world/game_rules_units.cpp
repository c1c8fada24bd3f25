// Rules object: unit classes, the prices and incomes of economic units,
// upgrades and experience, stepping through a player's units, and the
// purchase check with its reasons.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/bitset.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/scoped_flag.h"
#include "base/text.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/rules_hooks.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kBioDomeFirst = 14, kBioDomeLast = 17, kMine = 18, kFactory = 19, kPlant = 20;
constexpr int kMilitaryComplex = 21, kTechFacility = 22, kNeutroniumBomb = 31;
constexpr int kSpaceDock = 26, kMerchant = 27;
constexpr uint32_t kSpaceDockSite = 1u << 2;  // map_record flags: a Space Dock may be built here

// Indices of count_player_installations' counts.
enum { CNT_BIODOME, CNT_MINE, CNT_FACTORY, CNT_PLANT, CNT_MILITARY_COMPLEX, CNT_TECH_FACILITY };

bool is_biodome(int cls) { return cls >= kBioDomeFirst && cls <= kBioDomeLast; }

// Rows: BioDome, Mine, Factory, Plant, Military Complex; columns: terrain sets 1..4.
constexpr int kInstallationCost[5][4] = {{30, 20, 20, 40}, {20, 30, 20, 20}, {40, 50, 40, 50}, {30, 30, 30, 40},
                                         {50, 50, 50, 50}};
constexpr int kInstallationIncome[4][4] = {{4, 7, 4, 3}, {5, 4, 5, 6}, {10, 8, 9, 6}, {6, 5, 8, 4}};
constexpr int kTechFacilityCost[8] = {100, 200, 400, 600, 1000, 1500, 2000, 3000};

int economic_row(int cls) {
  if (is_biodome(cls)) return 0;
  if (cls == kMine) return 1;
  if (cls == kFactory) return 2;
  if (cls == kPlant) return 3;
  if (cls == kMilitaryComplex) return 4;
  return -1;
}

bool on_map_with_hex(const unit* u, const map_record* map) { return u->hex != -1 && u->map == map; }

}  // namespace

int game_rules::is_economic_type(int type_index) {
  if (type_index < 0 || type_index >= num_unit_types || !unit_types) return 0;
  return is_economic_class(unit_types[type_index]) ? 1 : 0;
}

int game_rules::is_air_unit(const unit_type* type) { return is_air_type(type) ? 1 : 0; }

int game_rules::installation_cost(const map_record* map, const unit_type* type) {
  const int terrain = map ? map->terrain_set : 0;
  if (!type->ground) return (terrain >= 1 && terrain <= 3) ? 100 : 50;
  const int cls = type->unit_class;
  KV_CHECK(cls >= kBioDomeFirst && cls <= kTechFacility, 166);
  if (cls == kTechFacility) {
    const int side = map_current_player(map);
    const int owned = valid_slot(side) ? players[side].tech_facilities : 0;
    return kTechFacilityCost[std::clamp(owned, 0, 7)];
  }
  const int row = economic_row(cls);
  if (row < 4) KV_CHECK(terrain >= 1 && terrain <= 4, 161 + row);
  return kInstallationCost[row][row < 4 ? terrain - 1 : 0];
}

int game_rules::installation_income(const map_record* map, const unit_type* type) {
  if (!type || !type->ground) return 0;
  const int row = economic_row(type->unit_class);
  if (row < 0 || row > 3) return 0;
  const int terrain = map ? map->terrain_set : 0;
  KV_CHECK(terrain >= 1 && terrain <= 4, 441 + row);
  return kInstallationIncome[row][terrain - 1];
}

int game_rules::upgrade_cost(const unit* u) {
  KV_CHECK(u && u->type, 3491);
  const unit_type& t = *u->type;
  if (t.tech_level >= 6) return -1;
  const double rate = t.ground ? 0.2 : 0.15;
  return static_cast<int>(std::trunc(t.cost * rate + 0.5));
}

int game_rules::unit_can_upgrade(const unit* u) {
  if (!u || !u->type) return 0;
  const unit_type& t = *u->type;
  if (t.tech_level >= (t.ground ? 4 : 6)) return 0;
  return t.tech_level < available_tech_level(t.race, t.ground) ? 1 : 0;
}

int game_rules::unit_experience(const unit* u) { return u ? u->experience_level * 100 + u->experience_points : 0; }

int game_rules::unit_experience_level(const unit* u) { return u ? u->experience_level : 0; }

int game_rules::cargo_count(const unit* transport) {
  int n = 0;
  for (const unit* u = transport ? transport->next_in_cargo : nullptr; u && n < kListGuard; u = u->next_in_cargo)
    ++n;
  return n;
}

namespace {

bool qualifies(const unit* c, const unit* start, bool skip) {
  return on_map_with_hex(c, start->map) && !(skip && c->type && is_installation_type(c->type));
}

const unit* owner_list(const unit* u) {
  return valid_slot(u->owner) ? players[u->owner].units : nullptr;
}

}  // namespace

unit* game_rules::next_unit_on_map(unit* u, int skip_installations) {
  if (!u) return nullptr;
  const unit* head = owner_list(u);
  if (!head) return u;
  const unit* cur = u;
  for (int steps = 1; steps < kListGuard; ++steps) {
    cur = cur->next_of_owner ? cur->next_of_owner : head;
    if (cur == u && steps >= 1000) return u;
    if (qualifies(cur, u, skip_installations)) return const_cast<unit*>(cur);
  }
  return u;
}

unit* game_rules::previous_unit_on_map(unit* u, int skip_installations) {
  if (!u) return nullptr;
  const unit* head = owner_list(u);
  if (!head) return u;
  const unit* cur = u;
  const unit* last = nullptr;
  for (int steps = 1;; ++steps) {
    KV_CHECK(steps <= 9999, 3854);
    cur = cur->next_of_owner ? cur->next_of_owner : head;
    if (cur == u) break;
    if (qualifies(cur, u, skip_installations)) last = cur;
  }
  return const_cast<unit*>(last ? last : u);
}

unit* game_rules::pick_unit_at_hex(int hex, int with_installations, int must_act, int any_side) {
  map_record* map = current_map;
  if (!map || !hex_on_map(map, hex)) return nullptr;
  const HexState& s = map->hexes[static_cast<size_t>(hex)];
  unit* u = nullptr;
  if (s.ground && s.air)
    u = (s.flags & HEX_AIR_SHOWN) ? s.air : s.ground;
  else
    u = s.ground ? s.ground : s.air;
  if (!u || !u->type) return nullptr;
  if (!any_side) {
    const int side = map_current_player(map);
    if (!valid_slot(side) || u->type->race != players[side].race) return nullptr;
  }
  if (is_installation_type(u->type) && !with_installations) return nullptr;
  if (must_act && !rules_hook::unit_may_act(u)) return nullptr;
  return u;
}

int game_rules::count_installations_near_city(const city* c) {
  if (!c || !c->map) return 0;
  map_record* map = c->map;
  const int* list = nullptr;
  const int n = hexes_in_radius(map, c->hex, 2, &list);
  const unit* seen[31];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    KV_CHECK(hex_on_map(map, list[i]), 3868);
    const unit* u = map->hexes[static_cast<size_t>(list[i])].ground;
    if (!u) continue;
    KV_CHECK(u->live() && u->type, 3869);
    if (!is_installation_type(u->type)) continue;
    bool known = false;
    for (int k = 0; k < count && !known; ++k) known = seen[k] == u;
    if (known) continue;
    KV_CHECK(count < 31, 3867);
    seen[count++] = u;
  }
  return count;
}

int game_rules::free_installation_slots(const map_record* planet) {
  if (!planet) return 0;
  int free = 0, guard = 0;
  for (const city* c = planet->cities; c && ++guard < kListGuard; c = c->next_on_map) {
    KV_CHECK(c->map == planet, 3871);
    const int near = count_installations_near_city(c);
    if (near < 2) free += 2 - near;
  }
  return free;
}

void game_rules::mark_placement_hexes(int slot, const unit_type* type, map_record* map) {
  KV_CHECK(map != nullptr, 3230);
  if (!placement_scratch_set_) placement_scratch_set_ = bitset_alloc(MAX_HEXES);
  uint32_t* own = map->deploy_set;
  map->deploy_set = placement_scratch_set_;
  bitset_clear(placement_scratch_set_, MAX_HEXES);
  rules_hook::mark_deploy_hexes(slot, type, map);
  map->deploy_set = own;
}

int game_rules::list_placement_hexes(int slot, const unit_type* type, map_record* map, uint16_t* out) {
  mark_placement_hexes(slot, type, map);
  return out ? rules_hook::list_set_hexes(placement_scratch_set_, out) : 0;
}

namespace {

// The five-value text of the four economic kinds ("Need %d of each: ...").
void four_kinds_text(char* out, size_t size, int entry) {
  std::snprintf(out, size, game_text_entry(entry), 1, game_text_entry(298), game_text_entry(299), game_text_entry(300), game_text_entry(301));
}

// The reason a purchase check gives: a text entry written into out, or the
// four economic kinds' text.
struct purchase_reason {
  char* out;
  size_t size;
  void say(int entry) const { copy_text(out, size, game_text_entry(entry)); }
  // Says the entry (or the four kinds' text) and answers "not allowed".
  bool refuse(int entry) const {
    say(entry);
    return false;
  }
  bool refuse_four_kinds(int entry) const {
    four_kinds_text(out, size, entry);
    return false;
  }
};

// The player has as many Merchants in space as planets.
bool merchants_at_limit(const player& p) {
  int planets = 0, merchants = 0, guard = 0;
  for (const map_record* m = p.planets; m && ++guard < kListGuard; m = m->next_planet_of_owner) ++planets;
  guard = 0;
  for (const unit* u = p.units; u && ++guard < kListGuard; u = u->next_of_owner)
    if (u->map == &space_map && u->type && !u->type->ground && u->type->unit_class == kMerchant) ++merchants;
  return merchants >= planets;
}

// The limits of a ground installation on the planet: the player's cities
// there, free slots, the class's own count, the Military Complex's and the
// Tech Facility's conditions. False, with the reason, when one is not met.
bool ground_installation_allowed(game_rules& rules, map_record* map, int slot, int cls, const purchase_reason& why) {
  const player& p = players[slot];
  const int race = p.race;
  if (cls == kTechFacility && space_map.round_counter < p.tech_facility_turn + 3) return why.refuse(584);
  const int limit = 2 * rules.count_cities_of_race(race, 2, map->name.c_str());
  int counts[6] = {};
  count_player_installations(map, slot, counts);
  int sum = 0;
  for (int c : counts) sum += c;
  if (sum >= limit) return why.refuse(533);
  if (rules.free_installation_slots(map) <= 0) return why.refuse(453);
  const int own = is_biodome(cls) ? counts[CNT_BIODOME]
                  : cls == kMine    ? counts[CNT_MINE]
                  : cls == kFactory ? counts[CNT_FACTORY]
                  : cls == kPlant   ? counts[CNT_PLANT]
                                    : -1;
  if (own >= limit) return why.refuse(454);
  if (cls == kMilitaryComplex) {
    if (counts[CNT_MILITARY_COMPLEX] >= 2) return why.refuse(454);
    if (rules.count_cities_of_race(-1, 2, map->name.c_str()) < 3) return why.refuse(455);
  }
  if (cls == kTechFacility) {
    int guard = 0;
    for (const unit* u = map->units; u && ++guard < kListGuard; u = u->next_on_map)
      if (u->type && u->type->ground && u->type->unit_class == kTechFacility) return why.refuse(461);
    if (rules.available_tech_level(race, 1) >= 4 && rules.available_tech_level(race, 0) >= 6) return why.refuse(589);
  }
  if ((cls == kMilitaryComplex || cls == kTechFacility) &&
      (counts[CNT_BIODOME] < 1 || counts[CNT_MINE] < 1 || counts[CNT_FACTORY] < 1 || counts[CNT_PLANT] < 1))
    return why.refuse_four_kinds(305);
  return true;
}

// A Space Dock needs a planet of the race with all four economic kinds, one
// of its planets without a dock and a free hex next to a site; the sites
// are marked on the planets and the space map on the way. False, with the
// reason, when there is none.
bool space_dock_allowed(int slot, const purchase_reason& why) {
  const int race = players[slot].race;
  for (int i = 0; i < num_planet_maps; ++i) planet_maps[i].flags &= ~kSpaceDockSite;
  int owned = 0, docked = 0, eligible = 0, hexes = 0;
  for (int i = 0; i < num_planet_maps; ++i) {
    map_record& m = planet_maps[i];
    if (m.owner != race) continue;
    ++owned;
    if (m.space_docks > 0) ++docked;
    int counts[6] = {};
    count_player_installations(&m, slot, counts);
    if (counts[CNT_BIODOME] < 1 || counts[CNT_MINE] < 1 || counts[CNT_FACTORY] < 1 || counts[CNT_PLANT] < 1)
      continue;
    m.flags |= kSpaceDockSite;
    ++eligible;
    if (hex_on_map(&space_map, m.planet_hex)) hexes += rules_hook::mark_space_dock_sites(&m, nullptr, 0, 1);
  }
  if (eligible == 0) return why.refuse_four_kinds(302);
  if (owned > 0 && docked == owned) return why.refuse(459);
  if (hexes == 0) return why.refuse(457);
  return true;
}

// 1 when a space ship of class 0 to 2 of the side to move stands next to
// the planet in space: a Neutronium Bomb has a carrier to leave with.
int bomb_carrier_next_to(game_rules& rules, const map_record* map) {
  const int side = map_current_player(current_map);
  if (!hex_on_map(&space_map, map->planet_hex)) return 0;
  int nb[6];
  rules.hex_neighbours(map->planet_hex, nb, &space_map);
  for (int k = 0; k < 6; ++k) {
    if (nb[k] < 0) continue;
    const unit* s = space_map.hexes[static_cast<size_t>(nb[k])].ground;
    if (s && s->type && !s->type->ground && s->type->unit_class <= 2 && s->owner == side) return 1;
  }
  return 0;
}

// Marks where a ground unit may be placed: a militia unit next to the
// race's cities, any other around the player's Military Complexes. Returns
// how many hexes were marked.
int mark_ground_placement(game_rules& rules, map_record* map, int slot, const unit_type& t, bool militia, int tint) {
  const player& p = players[slot];
  int hexes = 0;
  if (militia) {
    int guard = 0;
    for (const city* c = map->cities; c && ++guard < kListGuard; c = c->next_on_map)
      if (c->owner == p.race) hexes += rules_hook::mark_deploy_area(map, c->hex, &t, 2, tint, 0, 0, 0);
    return hexes;
  }
  // The player's Military Complexes on the map, read from the map's list
  // (much shorter than the player's): each marks the same hexes in any
  // order, and only whether any hex was marked counts.
  int guard = 0;
#ifdef KV_VERIFY_CACHES
  std::vector<const unit*> found, walked;
  guard = 0;
  for (const unit* u = p.units; u && ++guard < kListGuard; u = u->next_of_owner)
    if (u->map == map && u->type && u->type->ground && u->type->unit_class == kMilitaryComplex) walked.push_back(u);
  guard = 0;
#endif
  for (const unit* u = map->units; u && ++guard < kListGuard; u = u->next_on_map) {
    if (u->owner != slot || u->map != map || !u->type || !u->type->ground || u->type->unit_class != kMilitaryComplex)
      continue;
#ifdef KV_VERIFY_CACHES
    found.push_back(u);
#endif
    KV_CHECK(u->hex != -1, 184);
    KV_CHECK(u->hex <= map->last_hex, 855);
    int nb[6];
    rules.hex_neighbours(u->hex, nb, map);
    KV_CHECK(nb[SLOT_RIGHT_UPPER] >= 0, 115);
    KV_CHECK(nb[SLOT_RIGHT_LOWER] >= 0, 116);
    for (int h : {u->hex, nb[SLOT_RIGHT_UPPER], nb[SLOT_RIGHT_LOWER]})
      hexes += rules_hook::mark_deploy_area(map, h, &t, 1, tint, 1, 1, 0);
  }
#ifdef KV_VERIFY_CACHES
  std::sort(found.begin(), found.end());
  std::sort(walked.begin(), walked.end());
  KV_VERIFY_CACHE(found == walked, "the Military Complexes read from the map's list");
#endif
  return hexes;
}

// A space unit appears next to a planet of the race with a Space Dock.
// False, with the reason, when the race has no dock or no free hex by one.
bool space_placement_found(int race, const purchase_reason& why) {
  int docked = 0, hexes = 0;
  for (int i = 0; i < num_planet_maps && hexes == 0; ++i) {
    const map_record& m = planet_maps[i];
    if (m.owner != race || m.space_docks <= 0) continue;
    ++docked;
    if (hex_on_map(&space_map, m.planet_hex)) hexes += rules_hook::count_deploy_area(&space_map, m.planet_hex, 2, 1, 1);
  }
  if (docked == 0) return why.refuse(458);
  if (hexes == 0) return why.refuse(457);
  return true;
}

}  // namespace

int game_rules::purchase_query(map_record* map, int slot, int type_index, const char** reason) {
  if (map == nullptr) return 0;
  static uint32_t query_set[HEX_SET_WORDS];
  // The map's own set comes back on every way out.
  struct lent_set {
    map_record* map;
    uint32_t* own;
    ~lent_set() { map->deploy_set = own; }
  } lent{map, map->deploy_set};
  map->deploy_set = query_set;
  scoped_flag untinted(untinted_purchase_check_);
  return purchase_check(map, slot, type_index, reason);
}

int game_rules::purchase_check(map_record* map, int slot, int type_index, const char** reason) {
  if (!valid_slot(slot) || !map || players[slot].neutral || type_index < 0 ||
      type_index >= num_unit_types || !unit_types)
    return 0;
  const purchase_reason why{purchase_reason_, sizeof purchase_reason_};
  why.out[0] = 0;
  player& p = players[slot];
  const int rp = p.rp;
  const int tint = p.human && !(game_state.option_bits & OPT_NETWORK) && !untinted_purchase_check_ ? 1 : 0;
  const unit_type& t = unit_types[type_index];
  const int race = p.race;
  int result = 1;

  auto finish = [&](int r) {
    if (reason) *reason = purchase_reason_;
    return r;
  };
  auto refuse = [&](int entry) {
    why.say(entry);
    return finish(0);
  };

  if (map->invasion_in_progress() && map->round_counter > 0 && first_round_purchase_rule) return refuse(483);
  if (t.tech_level > available_tech_level(race, t.ground)) return refuse(363);
  if (!t.ground && t.unit_class == kMerchant && merchants_at_limit(p)) return refuse(485);

  if (t.installation) {
    why.say(t.ground ? 306 : 309);
    if (t.ground && !ground_installation_allowed(*this, map, slot, t.unit_class, why)) return finish(0);
    if (!t.ground && t.unit_class == kSpaceDock && !space_dock_allowed(slot, why)) return finish(0);
    if (installation_cost(map, &t) > rp) return refuse(310);
    return finish(result);
  }

  if (t.ground) {
    const int cls = t.unit_class;
    const bool militia = cls == 4 || cls == 8;
    why.say(militia ? 452 : cls == kNeutroniumBomb ? 433 : 303);
    if (cls == kNeutroniumBomb) {
      result = bomb_carrier_next_to(*this, map);
      why.say(456);
    } else if (mark_ground_placement(*this, map, slot, t, militia, tint) == 0) {
      return refuse(457);
    }
  } else {
    why.say(304);
    if (!space_placement_found(race, why)) return finish(0);
  }
  if (rp < t.cost) return refuse(310);
  return finish(result);
}
