/*
 * Answers the computer player's questions about units near a hex, transport room, landing zones
 * and planets. The general searches by class ask a place index for candidates, test each one
 * exactly, and walk the map's whole unit list when the index cannot answer. Yes-or-no answers are
 * also kept in a fixed table until the map's units change. The cache checks compare these short
 * cuts with a full walk, so both ways must apply the same tests. The other routines read the
 * game's lists and tallies directly.
 */
#include "ai/tactics/ai_forces.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ai/ai_util.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"

namespace {

// The class number alone does not decide: a type with ground 1 is refused even in class 8, 9 or
// 25.
bool is_carrier(const unit* u) {
  const int cls = u->type->unit_class;
  return u->type->ground != 1 && (cls == 8 || cls == 9 || cls == 25);
}

// -1 is the wildcard for race and for class; with both at -1 every unit matches.
bool matches(const unit* u, int race, int unit_class) {
  return (race == -1 || u->type->race == race) && (unit_class == -1 || u->type->unit_class == unit_class);
}

// from_hex measures from the hex (distances are symmetric).
bool near_hex(map_record* map, const hex_ruler& from_hex, const unit* u, int hex, int distance) {
  if (distance == 1) return the_rules.hex_same_or_adjacent(map, u->hex, hex) != 0;
  return from_hex.to(u->hex) <= distance;
}

// The radius the place index is asked for: a neighbour lies at distance 1,
// one more ring makes sure of it.
int candidate_radius(int distance) { return distance == 1 ? 2 : distance; }

// The answers of unit_of_class_near, each kept with the place index's count
// of changes on its map: while no unit entered, left, moved on or changed
// type on the map, the same question has the same answer. The garrison asks
// it for city after city, unit after unit, with hardly a move between.
struct near_answer {
  // Null in an unused slot, so holds() refuses it for any real map.
  const map_record* map = nullptr;
  const HexState* hexes = nullptr;
  const unit* head = nullptr;
  uint64_t changes = 0;
  int columns = 0, rows = 0, race = 0, unit_class = 0, hex = -1, distance = 0;
  bool any = false;
  // The change count is not the only test: the hex array, the list head and the map's size must
  // match as well, so an answer is dropped when one of these differs.
  bool holds(const map_record* m, uint64_t now, int r, int cls, int h, int d) const {
    return map == m && hex == h && unit_class == cls && race == r && distance == d && changes == now &&
           hexes == m->hexes.data() && head == m->units && columns == m->columns && rows == m->rows;
  }
};
// The table never grows; questions that fall on the same slot overwrite each other, which costs a
// new search but not a wrong answer, as holds() compares the full question.
constexpr size_t kNearAnswers = 1024;
near_answer g_near_answers[kNearAnswers];

near_answer& near_answer_for(int race, int unit_class, int hex, int distance) {
  // Adding 1 turns the wildcard -1 into 0 before the unsigned products, which may wrap. Hex 0 with
  // both wildcards and distance 3 gives key 3 and slot 3. The map is not part of the key, so the
  // same question on two maps shares a slot.
  const auto key = static_cast<uint32_t>(hex) * 2654435761u ^ static_cast<uint32_t>(unit_class + 1) * 40503u ^
                   static_cast<uint32_t>(race + 1) * 97u ^ static_cast<uint32_t>(distance);
  return g_near_answers[(key ^ (key >> 16)) % kNearAnswers];
}

bool opening_turns() {
  // True through round 3 and false from round 4, and only in these two kinds of game.
  return (game_state.custom_war == 1 || (game_state.option_bits2 & OPT2_RP_ONLY)) && space_map.round_counter <= 3;
}

}  // namespace

int unit_of_class_near(map_record* map, int race, int unit_class, int hex, int distance) {
  KV_CHECK(map != nullptr, 1886);
  KV_CHECK(map->magic == MAP_MAGIC, 1885);
  KV_CHECK(hex_on_map(map, hex), 1884);
  KV_CHECK(race >= -1 && race < NUM_RACES, 1883);
  KV_CHECK(unit_class >= -1, 1882);
  KV_CHECK(distance >= 0, 1881);
  const hex_ruler ruler(map, hex);
  auto near_one = [&](const unit* u) { return matches(u, race, unit_class) && near_hex(map, ruler, u, hex, distance); };
  auto walked = [&] {
    for (const unit* u = map->units; u != nullptr; u = u->next_on_map)
      if (near_one(u)) return true;
    return false;
  };
  // A reference to the slot itself: the assignment further down replaces the old answer in the
  // table.
  near_answer& kept = near_answer_for(race, unit_class, hex, distance);
  if (kept.holds(map, unit_places_changes_on(map), race, unit_class, hex, distance)) {
    KV_VERIFY_CACHE(kept.any == walked(), "a kept answer whether a unit of a class stands near a hex");
    return kept.any ? 1 : 0;
  }
  // Whether there is one does not hang on the order the units are met in:
  // the units the place index finds near the hex answer it.
  static std::vector<unit*> near;
  // False means that the index could not answer, not that no unit is near. The answer of the walk
  // is returned but not kept.
  if (!unit_candidates_near_hex(map, hex, candidate_radius(distance), near)) return walked() ? 1 : 0;
  const bool any = std::any_of(near.begin(), near.end(), near_one);
  KV_VERIFY_CACHE(any == walked(), "a unit of a class near a hex");
  // Kept with the count as the index stands after answering (it may have
  // read the map again).
  kept = near_answer{map, map->hexes.data(), map->units, unit_places_changes_on(map), map->columns, map->rows,
                     race, unit_class, hex, distance, any};
  return any ? 1 : 0;
}

namespace {

void check_forces_near(const map_record* map, int race, int unit_class, int hex, int distance) {
  KV_CHECK(map != nullptr, 3644);
  KV_CHECK(map->magic == MAP_MAGIC, 3643);
  KV_CHECK(hex_on_map(map, hex), 3642);
  KV_CHECK(race >= -1 && race < NUM_RACES, 3641);
  KV_CHECK(unit_class >= -1, 3640);
  KV_CHECK(distance >= 0, 3639);
}

// Calls count(u) for every unit of the map's list that may stand within the
// distance of the hex (the counts add up alike in any order): the units the
// place index finds near it, else the whole list.
template <typename Count>
void count_near(map_record* map, int hex, int distance, Count count) {
  // Static so that its room is used again; each type of counter gets its own buffer, because this
  // is a template.
  static std::vector<unit*> near;
  if (unit_candidates_near_hex(map, hex, candidate_radius(distance), near)) {
    for (const unit* u : near) count(u);
    return;
  }
  for (const unit* u = map->units; u != nullptr; u = u->next_on_map) count(u);
}

}  // namespace

int count_forces_near(map_record* map, int race, int unit_class, int hex, int distance, int32_t* strength) {
  check_forces_near(map, race, unit_class, hex, distance);
  const hex_ruler ruler(map, hex);
  // The way of visiting units is passed in, so one counting body serves both the candidates and
  // the checking walk.
  auto tally = [&](auto each_unit) {
    // Both start at 0, so when no unit matches, the count and *strength are both 0.
    int count = 0, sum = 0;
    each_unit([&](const unit* u) {
      if (!matches(u, race, unit_class) || !near_hex(map, ruler, u, hex, distance)) return;
      ++count;
      sum += weighted_strength(u);
    });
    return std::make_pair(count, sum);
  };
  const auto [count, sum] = tally([&](auto count_one) { count_near(map, hex, distance, count_one); });
#ifdef KV_VERIFY_CACHES
  const auto walked = tally([&](auto count_one) {
    for (const unit* u = map->units; u != nullptr; u = u->next_on_map) count_one(u);
  });
  KV_VERIFY_CACHE(walked.first == count && walked.second == sum, "the forces near a hex");
#endif
  *strength = sum;
  return count;
}

int count_forces_near_classes(map_record* map, int race, const int* classes, int class_count, int hex,
                              int distance) {
  for (int i = 0; i < class_count; ++i) check_forces_near(map, race, classes[i], hex, distance);
  // With an empty class list the loop above checks nothing, and 0 is returned before the map is
  // read.
  if (class_count <= 0) return 0;
  const hex_ruler ruler(map, hex);
  auto tally = [&](auto each_unit) {
    int count = 0;
    each_unit([&](const unit* u) {
      if (race != -1 && u->type->race != race) return;
      const int cls = u->type->unit_class;
      bool listed = false;
      // Stops at the first match, so a class 3 unit counts once even if the list holds 3 twice or
      // holds 3 and -1.
      for (int i = 0; i < class_count && !listed; ++i) listed = classes[i] == -1 || classes[i] == cls;
      if (listed && near_hex(map, ruler, u, hex, distance)) ++count;
    });
    return count;
  };
  const int count = tally([&](auto count_one) { count_near(map, hex, distance, count_one); });
#ifdef KV_VERIFY_CACHES
  const int walked = tally([&](auto count_one) {
    for (const unit* u = map->units; u != nullptr; u = u->next_on_map) count_one(u);
  });
  KV_VERIFY_CACHE(walked == count, "the forces of some classes near a hex");
#endif
  return count;
}

int count_installations_near(map_record* map, int race, int hex, int distance) {
  KV_CHECK(map != nullptr, 1806);
  KV_CHECK(map->magic == MAP_MAGIC, 1805);
  KV_CHECK(hex_on_map(map, hex), 1804);
  KV_CHECK(race >= -1 && race < NUM_RACES, 1803);
  KV_CHECK(distance >= 0, 1802);
  int count = 0;
  const hex_ruler ruler(map, hex);
  // Walks the whole list; the distance is tested last, just for installations of the wanted race.
  for (const unit* u = map->units; u != nullptr; u = u->next_on_map)
    if (is_installation(u) && matches(u, race, -1) && near_hex(map, ruler, u, hex, distance)) ++count;
  return count;
}

// Counts the units carried, not the transports: one with three units aboard adds 3, an empty one
// adds nothing.
int transports_near_hex(int race, int space_hex, int distance, int32_t* cargo_strength) {
  KV_CHECK(race >= -1 && race < NUM_RACES, 1820);
  KV_CHECK(distance >= 0, 1818);
  // A hex off the map returns 0 without writing *cargo_strength, so the caller must have set it
  // before.
  if (!hex_on_map(&space_map, space_hex)) return 0;
  int count = 0, sum = 0;
  for (const unit* t = space_map.units; t != nullptr; t = t->next_on_map) {
    if (!is_carrier(t) || !matches(t, race, -1)) continue;
    if (space_distance(t->hex, space_hex) > distance) continue;
    // The cargo chain hangs on the transport itself, so the walk starts one link further on and
    // leaves the transport out.
    for (const unit* c = t->next_in_cargo; c != nullptr; c = c->next_in_cargo) {
      ++count;
      sum += weighted_strength(c);
    }
  }
  *cargo_strength = sum;
  return count;
}

int free_transport_capacity_near(int race, int space_hex, int distance) {
  KV_CHECK(valid_race(race), 1875);
  KV_CHECK(hex_on_map(&space_map, space_hex), 1874);
  KV_CHECK(distance >= 0 && distance <= 99998, 1873);
  int room = 0;
  const player* p = player_of_race(race);
  // A race without a player has no list to walk and gets 0.
  for (const unit* u = p ? p->units : nullptr; u != nullptr; u = u->next_of_owner) {
    KV_CHECK(u->live(), 1871);
    // The owner's list is not bound to one map, so carriers elsewhere have to be skipped here.
    if (u->type->ground == 1 || !is_carrier(u) || u->map != &space_map) continue;
    if (space_distance(u->hex, space_hex) > distance) continue;
    // Capacity 6 with 4 aboard adds 2; a full transport adds 0.
    room += u->type->capacity - the_rules.cargo_count(u);
  }
  return room;
}

// Sorts the zones nearest first by exchanging their hexes; the nodes and links stay, so a pointer
// to a zone may find another hex in it afterwards. Distances 5, 2, 4 become 2, 4, 5 in the first
// pass, and the second exchanges nothing and ends the sort.
void sort_landing_zones(map_record* planet, int hex) {
  KV_CHECK(planet != nullptr, 1889);
  KV_CHECK(planet->magic == MAP_MAGIC, 1888);
  KV_CHECK(hex_on_map(planet, hex), 1887);
  int n = 0;
  for (const landing_zone* z = planet->landing_zones; z != nullptr; z = z->next) ++n;
  for (int pass = 0; pass < n; ++pass) {
    bool exchanged = false;
    landing_zone* z = planet->landing_zones;
    // Each pass settles the farthest remaining zone at the end, so the range shrinks by one;
    // stopping before the last node also keeps next from being null.
    for (int i = 0; i < n - 1 - pass; ++i, z = z->next) {
      landing_zone* next = z->next;
      // Strictly less, so zones at equal distance keep their order.
      if (the_rules.map_hex_distance(planet, next->hex, hex) < the_rules.map_hex_distance(planet, z->hex, hex)) {
        std::swap(z->hex, next->hex);
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
}

int ai_find_garrison_planet(int race, const unit* transport, int32_t* out_hex, map_record** out_planet) {
  KV_CHECK(valid_race(race), 1880);
  KV_CHECK(transport != nullptr, 1877);
  KV_CHECK(transport->live(), 1876);
  const player* p = player_of_race(race);
  const int carried = the_rules.cargo_count(transport);
  int result = 0;
  // The first pass wants planets with units to spare; only if it finds none does the second accept
  // any own planet without an invasion. When both fail, the outputs stay unwritten and the result
  // is 0.
  for (int pass = 0; pass < 2 && result == 0; ++pass) {
    int best = 99999;
    for (map_record* m = p ? p->planets : nullptr; m != nullptr; m = m->next_planet_of_owner) {
      KV_CHECK(m->magic == MAP_MAGIC, 1878);
      if (m->invasion_in_progress()) continue;
      if (pass == 0) {
        // The margin is added to the transport's load: with 4 carried, a tech facility and a
        // military complex, 6 + 4 + 2 = 12, so the planet needs 16 units. In the opening turns 4
        // are enough.
        int margin = 6;
        if (m->tallies[race][TALLY_TECH_FACILITIES] > 0) margin += 4;
        if (m->tallies[race][TALLY_MILITARY_COMPLEXES] > 0) margin += 2;
        if (opening_turns()) margin = 0;
        if (m->tallies[race][TALLY_UNITS] < carried + margin) continue;
      }
      const int d = space_distance(m->planet_hex, transport->hex);
      // At equal distance the planet earlier in the owner's list wins.
      if (d < best) {
        best = d;
        *out_hex = m->planet_hex;
        *out_planet = m;
        result = 1;
        // Distance 1 or less ends the search at once, even if a later planet would be at 0.
        if (d <= 1) return 1;
      }
    }
  }
  return result;
}

void get_planet_race_block(const map_record* planet, int race, int32_t out[6]) {
  KV_CHECK(planet != nullptr, 4149);
  // A race that is not valid, such as -1, reads the planet's totals instead of one race's tallies.
  const int32_t* t = valid_race(race) ? planet->tallies[race] : planet->totals;
  // The order in out is fixed here and callers depend on the position: units, for instance, are at
  // index 2.
  out[0] = t[TALLY_INSTALLATIONS];
  out[1] = t[TALLY_MILITIA];
  out[2] = t[TALLY_UNITS];
  out[3] = t[TALLY_MILITARY_COMPLEXES];
  out[4] = t[TALLY_TECH_FACILITIES];
  out[5] = t[TALLY_CITIES];
}
