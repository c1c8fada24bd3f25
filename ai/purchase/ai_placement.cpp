// Where a unit that a computer player buys is placed: among the hexes the
// rules list for it, by a fixed rule for each kind of map and class. Every
// tie between candidates goes to the lowest hex number.
#include <algorithm>
#include <vector>

#include "ai/ai_census.h"
#include "ai/tactics/ai_forces.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/tactics/ai_search.h"
#include "ai/ai_util.h"
#include "base/exception.h"
#include "base/random.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// Class numbers are counted separately for space and ground: 8 is a transport in space but militia
// infantry on a planet, and 9 is the second transport or AA. A test against one of these constants
// means something only once the map is known, which is why ai_pick_placement_hex branches on the
// map first.
constexpr int kTransport = 8, kTransport2 = 9, kTender = 16, kOrbitalStation = 22, kSpaceDock = 26;
constexpr int kArtillery = 3, kMilArtillery = 4, kMilInfantry = 8, kAA = 9, kMilitaryComplex = 21, kBomb = 31;

// One placement choice: the map, the race and the listed candidates.
struct placement {
  map_record* map;
  int race;
  // Must be in ascending order: listed() searches it by halves, and the scans settle ties by
  // taking the first match. It points into the static list of ai_pick_placement_hex, so a
  // placement is of use only during that call.
  const uint16_t* hexes;
  int count;

  int distance(int a, int b) const { return the_rules.map_hex_distance(map, a, b); }
  bool listed(int hex) const {
    // The range test has to come before the cast, because -1 would otherwise turn into 65535 and
    // 65541 into 5, and either could match a listed hex.
    return hex >= 0 && hex <= 0xFFFF && std::binary_search(hexes, hexes + count, static_cast<uint16_t>(hex));
  }
  bool beside(int a, int b) const { return the_rules.hex_same_or_adjacent(map, a, b) != 0; }

  // The candidate nearest to r; a later one replaces only when strictly
  // nearer. With stop_early the scan ends at the first within distance 1.
  int nearest(int r, bool stop_early) const {
    // Reads hexes[0] at once, so count must be at least 1. With stop_early the result can miss a
    // closer hex: for distances 3, 1, 0 it returns the second candidate, while the full scan
    // returns the third.
    int best = hexes[0], best_d = 1 << 30;
    for (int i = 0; i < count; ++i) {
      const int d = distance(hexes[i], r);
      if (d < best_d) best = hexes[i], best_d = d;
      if (stop_early && d <= 1) break;
    }
    return best;
  }
  // The first candidate that passes the test, or -1.
  template <class Test>
  int first(Test test) const {
    for (int i = 0; i < count; ++i)
      if (test(static_cast<int>(hexes[i]))) return hexes[i];
    return -1;
  }

  bool own_near(int unit_class, int hex, int dist) const {
    return unit_of_class_near(map, race, unit_class, hex, dist) != 0;
  }
  int own_count_near(int unit_class, int hex, int dist) const {
    int32_t strength = 0;
    return count_forces_near(map, race, unit_class, hex, dist, &strength);
  }
  // Indexes without a check and relies on ai_pick_placement_hex having turned away a race that has
  // no slot.
  const player& owner() const { return players[race_slot[race]]; }
  // An own Space Dock stands on or next to the planet's hex: asked of the
  // units the place index finds near it, not of the space map's whole list.
  bool docked(const map_record* planet) const {
    return unit_of_class_near(&space_map, race, kSpaceDock, planet->planet_hex, 1) != 0;
  }
};

// The six neighbours of a hex (-1 where there is none).
struct neighbours {
  int n[6];
  neighbours(const map_record* map, int hex) { the_rules.hex_neighbours(hex, n, map); }
  // Would also report -1 as present for a hex at the map's edge, so pass real hex numbers, as the
  // callers do with listed candidates.
  bool has(int hex) const { return std::find(n, n + 6, hex) != n + 6; }
};

// The planet's cities, Military Complexes and Tech Facilities as its owner
// race holds them.
void planet_development(const map_record* planet, int32_t* cities, int32_t* complexes, int32_t* facilities) {
  // The block is read by position: 3 holds the complexes, 4 the facilities and 5 the cities.
  int32_t block[6];
  get_planet_race_block(planet, planet->owner, block);
  *complexes = block[3];
  *facilities = block[4];
  *cities = block[5];
}

int result(int32_t* out, int hex) {
  *out = hex;
  return hex > 0 ? 1 : 0;
}

// Spreads transports over the docked planets by taking the one with the fewest ships of this class
// within one hex. A planet with one or none ends the walk at once: for counts 3, 2, 1, 0 the third
// planet is chosen and the fourth is not looked at. Without a docked planet nothing is placed.
int transport_rule(const placement& p, int cls, int32_t* out) {
  const map_record* chosen = nullptr;
  int fewest = 0;
  for (const map_record* m = p.owner().planets; m != nullptr; m = m->next_planet_of_owner) {
    if (!p.docked(m)) continue;
    int32_t strength = 0;
    const int n = count_forces_near(&space_map, p.race, cls, m->planet_hex, 1, &strength);
    if (chosen == nullptr || n < fewest) chosen = m, fewest = n;
    if (n <= 1) break;
  }
  if (chosen == nullptr) return 0;
  const neighbours around(&space_map, chosen->planet_hex);
  // The ring around the planet comes first and leaves out the planet's own hex. That hex can still
  // be taken by the fallback, which goes by distance alone.
  int hex = p.first([&](int h) { return around.has(h); });
  if (hex < 0) hex = p.nearest(chosen->planet_hex, true);
  return result(out, hex);
}

// The free neighbour of the race's dock by the planet, or a candidate next to
// the dock (within dock_reach of the planet), else the candidate nearest the
// planet.
int beside_dock(const placement& p, const map_record* planet, bool threatened, int32_t* out) {
  const int ph = planet->planet_hex;
  int dock = -1;
  const int found = ai_nearest_unit_of_class(&space_map, p.race, p.race, kSpaceDock, ph, &dock, 0);
  if (threatened) {
    // dock stays -1 when no dock was found, so found must be tested before any distance is
    // measured from it.
    if (found && p.distance(dock, ph) <= 1) {
      const neighbours around(&space_map, dock);
      // Here the order of hex_neighbours decides, not the lowest number. The h >= 0 test must stay
      // in front of the hexes lookup, since missing neighbours are -1. If no neighbour is free,
      // listed and within one hex of the planet, control falls through to the nearest candidate
      // below.
      for (int h : around.n)
        if (h >= 0 && space_map.hexes[static_cast<size_t>(h)].ground == nullptr && p.listed(h) &&
            p.distance(h, ph) <= 1) {
          *out = h;
          return 1;
        }
    }
  } else if (found && p.distance(dock, ph) <= 2) {
    // The dock's own hex is at distance 0 and passes this test as well as the six around it.
    const int hex = p.first([&](int h) { return p.distance(h, dock) <= 1; });
    if (hex >= 0) {
      *out = hex;
      return 1;
    }
  }
  *out = p.nearest(ph, true);
  return 1;
}

int station_rule(const placement& p, int32_t* out) {
  // Threatened planets come before all others: the first docked one with fewer than four stations
  // within two hexes and an enemy at most four hexes away is served, whatever its development.
  for (const map_record* m = p.owner().planets; m != nullptr; m = m->next_planet_of_owner) {
    if (!p.docked(m) || p.own_count_near(kOrbitalStation, m->planet_hex, 2) >= 4) continue;
    int32_t enemy = -1;
    if (!ai_nearest_enemy_unit(&space_map, p.race, -1, m->planet_hex, &enemy)) continue;
    if (p.distance(enemy, m->planet_hex) <= 4) return beside_dock(p, m, true, out);
  }
  const map_record* chosen = nullptr;
  const map_record* last_developed = nullptr;
  for (const map_record* m = p.owner().planets; m != nullptr; m = m->next_planet_of_owner) {
    if (!p.docked(m)) continue;
    int32_t cities, complexes, facilities;
    planet_development(m, &cities, &complexes, &facilities);
    // The first planet without a station beside it wins if it has three cities, a complex or a
    // facility. A planet that has its station drops to the test below, which asks for five cities
    // when there is neither complex nor facility. So one with a station and four cities is not
    // even a fallback.
    if (!p.own_near(kOrbitalStation, m->planet_hex, 1) && (cities >= 3 || complexes > 0 || facilities > 0)) {
      chosen = m;
      break;
    }
    if (cities >= 5 || complexes > 0 || facilities > 0) last_developed = m;
  }
  if (chosen == nullptr) chosen = last_developed;
  if (chosen == nullptr) return 0;
  return beside_dock(p, chosen, false, out);
}

int dock_rule(const placement& p, int cls, int32_t* out) {
  const ai_census_entry& census = ai_census_table[p.race];
  // Once there are as many docks as planets no further one is placed, even if some planet has none
  // beside it.
  if (census.space_docks >= census.planets) return 0;
  const map_record* first_dockless = nullptr;
  const map_record* nearest_foreign = nullptr;
  const map_record* last_developed = nullptr;
  int best = 0;
  bool stop = false;
  for (const map_record* m = p.owner().planets; m != nullptr; m = m->next_planet_of_owner) {
    if (unit_of_class_near(&space_map, p.race, cls, m->planet_hex, 1)) continue;
    if (first_dockless == nullptr) first_dockless = m;
    int32_t cities, complexes, facilities;
    planet_development(m, &cities, &complexes, &facilities);
    if (cities >= 5 || facilities > 0 || complexes > 0) last_developed = m;
    if (stop) continue;
    int32_t foreign = -1;
    if (!ai_nearest_planet(p.race, -1, m->planet_hex, &foreign)) continue;
    const int d = p.distance(m->planet_hex, foreign);
    if (nearest_foreign == nullptr || d < best) nearest_foreign = m, best = d;
    // Fixes the choice at the first planet with a foreign one within three hexes. For distances 6,
    // 3, 1 the second planet is taken, although the third is closer to a foreign planet.
    if (d <= 3) stop = true;
  }
  // Closeness to a foreign planet outranks development. The last developed planet counts only when
  // no foreign planet was found for any dockless one, and the first dockless planet is the last
  // resort.
  const map_record* chosen = nearest_foreign != nullptr ? nearest_foreign : last_developed;
  if (chosen != nullptr) {
    *out = p.nearest(chosen->planet_hex, true);
    return 1;
  }
  if (first_dockless == nullptr) return 0;
  return result(out, p.nearest(first_dockless->planet_hex, true));
}

int fleet_rule(const placement& p, int32_t* out) {
  const player& owner = p.owner();
  // The first planet is the starting value, so it stays the target if no planet has a dock. Zero
  // stands for no planet and ends the rule further down.
  int r = owner.planets != nullptr ? owner.planets->planet_hex : 0;
  int best_score = 0;
  bool scored = false;
  for (const map_record* m = owner.planets; m != nullptr; m = m->next_planet_of_owner) {
    if (!p.docked(m)) continue;
    int32_t enemy = -1;
    if (!ai_nearest_enemy_unit(&space_map, p.race, -1, m->planet_hex, &enemy) ||
        p.distance(enemy, m->planet_hex) > 4)
      continue;
    int32_t strength = 0;
    int all = count_forces_near(&space_map, -1, -1, m->planet_hex, 4, &strength);
    // The nearby total is raised by one before the race's own ships are taken off. A total of 6
    // within four hexes becomes 7, and 2 own ships within three hexes leave a score of 5. A planet
    // must score above 0 to be chosen here.
    if (all >= 1) ++all;
    const int own = count_forces_near(&space_map, p.race, -1, m->planet_hex, 3, &strength);
    const int score = all - own;
    if (score > best_score) best_score = score, r = m->planet_hex, scored = true;
  }
  // With no planet scored, the docked planet with the fewest own units within four hexes is taken,
  // and the first one with none ends the walk.
  if (!scored) {
    int fewest = 0;
    bool found = false;
    for (const map_record* m = owner.planets; m != nullptr; m = m->next_planet_of_owner) {
      if (!p.docked(m)) continue;
      const int n = p.own_count_near(-1, m->planet_hex, 4);
      if (!found || n < fewest) fewest = n, r = m->planet_hex, found = true;
      if (n == 0) break;
    }
  }
  if (r == 0) return 0;
  const neighbours around(&space_map, r);
  int hex = -1, best = 1 << 30;
  for (int i = 0; i < p.count; ++i) {
    const int h = p.hexes[i];
    // These six hexes are the ones transport_rule prefers, so fleet units stay out of them as long
    // as another candidate exists. The planet's own hex is not among them and can win at distance
    // 0.
    if (around.has(h)) continue;
    const int d = p.distance(h, r);
    if (d < best) best = d, hex = h;
  }
  *out = hex >= 0 ? hex : p.nearest(r, false);
  return 1;
}

int installation_rule(const placement& p, int32_t* out) {
  for (const city* c = p.map->cities; c != nullptr; c = c->next_on_map) {
    // A city with two installations or more within two hexes is passed over. If no remaining city
    // has a candidate within two hexes, the rule declines, even though the list is not empty.
    if (count_installations_near(p.map, p.race, c->hex, 2) > 1) continue;
    const int hex = p.first([&](int h) { return p.distance(h, c->hex) <= 2; });
    if (hex >= 0) return result(out, hex);
  }
  return 0;
}

int default_rule(const placement& p, int32_t* out) {
  // Stays null on a map without cities, and the first candidate is then used.
  const city* chosen = nullptr;
  int fewest = 0;
  for (const city* c = p.map->cities; c != nullptr; c = c->next_on_map) {
    const int n = p.own_count_near(-1, c->hex, 4);
    if (chosen == nullptr || n < fewest) chosen = c, fewest = n;
    if (n == 0) break;
  }
  return result(out, chosen != nullptr ? p.nearest(chosen->hex, true) : p.hexes[0]);
}

int complex_rule(const placement& p, int cls, int32_t* out) {
  int r = 0;
  for (const unit* u = p.map->units; u != nullptr; u = u->next_on_map) {
    if (u->type->ground != 1 || u->type->unit_class != kMilitaryComplex || u->hex < 0) continue;
    int found = -1;
    if (!ai_nearest_unit_of_class(p.map, p.race, p.race, cls, u->hex, &found, 0)) continue;
    r = found;
    // A complex counts as covered when the nearest own unit of the class is less than three hexes
    // away: at 2 it is skipped, at 3 it gets a unit beside it or, failing that, within two hexes.
    // A race without such a unit never gets here and ends in default_rule.
    if (p.distance(found, u->hex) < 3) continue;
    int hex = p.first([&](int h) { return p.beside(h, u->hex); });
    if (hex < 0) hex = p.first([&](int h) { return p.distance(h, u->hex) <= 2; });
    if (hex >= 0) return result(out, hex);
  }
  if (r > 0) {
    // r is the last unit found by the walk above. The new unit goes within two hexes of it, away
    // from hexes with an own AA on or beside them. This AA test holds for Artillery too.
    const int hex = p.first([&](int h) { return p.distance(h, r) <= 2 && p.own_count_near(kAA, h, 1) == 0; });
    if (hex >= 0) return result(out, hex);
  }
  return default_rule(p, out);
}

int garrison_rule(const placement& p, int cls, int32_t* out) {
  // The passes widen step by step: an empty city hex, then a hex beside a city with at most one
  // such unit within three, then a hex within five of a city with at most one within five, and
  // last the first candidate.
  for (const city* c = p.map->cities; c != nullptr; c = c->next_on_map)
    if (p.map->hexes[static_cast<size_t>(c->hex)].ground == nullptr && p.listed(c->hex)) return result(out, c->hex);
  for (const city* c = p.map->cities; c != nullptr; c = c->next_on_map) {
    if (p.own_count_near(cls, c->hex, 3) > 1) continue;
    const int hex = p.first([&](int h) { return p.beside(h, c->hex); });
    if (hex >= 0) return result(out, hex);
  }
  for (const city* c = p.map->cities; c != nullptr; c = c->next_on_map) {
    if (p.own_count_near(cls, c->hex, 5) > 1) continue;
    const int hex = p.first([&](int h) { return p.distance(h, c->hex) <= 5; });
    if (hex >= 0) return result(out, hex);
  }
  return result(out, p.hexes[0]);
}

int bomb_rule(const placement& p, int32_t* out) {
  const int side = p.race == p.map->invader ? p.map->invader : p.map->owner;
  struct target {
    const unit* u;
    int k, s;
  };
  std::vector<target> targets;
  for (const unit* u = p.map->units; u != nullptr; u = u->next_on_map) {
    if (u->type->race == side || u->hex < 0) continue;
    int32_t strength = 0;
    const int k = count_forces_near(p.map, p.race, -1, u->hex, 1, &strength) + 1;
    targets.push_back({u, k, strength + weighted_strength(u)});
  }
  // The whole list is searched for a k of 5 or more before a lesser target is considered, so such
  // a target wins from any position and no random draw is made.
  for (const target& t : targets)
    if (t.k >= 5) return result(out, t.u->hex);
  for (const target& t : targets) {
    // Both limits together decide at once, while one alone gives an even chance for each target in
    // turn. With k 3 and s 27 the hex is taken, k 2 and s 25 leads to a draw, and k 2 and s 24 is
    // passed over.
    if (t.k >= 3 && t.s >= 27) return result(out, t.u->hex);
    if ((t.k >= 3 || t.s >= 25) && random_chance(0.5) != 0.0) return result(out, t.u->hex);
  }
  return 0;
}

}  // namespace

// The return value decides, not the hex: on 0, out may already hold the first candidate, because
// it is filled before the rules run and a rule may still decline.
int ai_pick_placement_hex(map_record* map, int race, const unit_type* type, int32_t* out) {
  KV_CHECK(map != nullptr, 1903);
  KV_CHECK(map->magic == MAP_MAGIC, 1902);
  KV_CHECK(race >= 0 && race <= 7, 1901);
  *out = -1;
  const int slot = slot_of_race(race);  // race 7 has no player slot
  if (slot < 0) return 0;
  // One buffer serves every call, and the placement below points into it, so nothing the rules
  // call may come back into this function.
  static uint16_t listed[MAX_HEXES + 1];
  const int n = the_rules.list_placement_hexes(slot, type, map, listed);
  if (n <= 0) return 0;
  *out = listed[0];
  // A single candidate is taken without asking any rule, so a rule that would have declined, such
  // as dock_rule with enough docks, has no say here.
  if (n == 1) return 1;
  const placement p{map, race, listed, n};
  const int cls = type->unit_class;
  if (map == &space_map) {
    if (cls == kTransport || cls == kTransport2 || cls == kTender) return transport_rule(p, cls, out);
    if (cls == kOrbitalStation) return station_rule(p, out);
    if (cls == kSpaceDock) return dock_rule(p, cls, out);
    return fleet_rule(p, out);
  }
  if (type->installation) return installation_rule(p, out);
  if (cls == kArtillery || cls == kAA) return complex_rule(p, cls, out);
  if (cls == kMilArtillery || cls == kMilInfantry) return garrison_rule(p, cls, out);
  if (cls == kBomb) return bomb_rule(p, out);
  return default_rule(p, out);
}
