#include "ai/tactics/ai_search.h"

#include <algorithm>
#include <vector>

#include "ai/ai_census.h"
#include "ai/ai_util.h"
#include "ai/tactics/ai_nearest_walk.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/unit_places.h"

namespace {

constexpr int kAA = 9;

static_assert(sizeof(ai_nearest_unit_scan::passes) == NUM_RACES, "a race test per race");

ai_sort_reference g_reference;
unit* g_other_units[kOtherUnitsListSize];

// Distance of a hex from the sort reference, by the formula alone (the
// rules' hex_distance, worked out in line).
int reference_distance(int32_t hex) {
  const int rows = g_reference.map->rows;
  return col_row_distance(g_reference.column, g_reference.row, hex / rows, hex % rows);
}

void set_reference(const map_record* map, int hex) {
  KV_CHECK(map != nullptr && map->rows > 0, 3965);
  g_reference.map = map;
  g_reference.column = hex / map->rows;
  g_reference.row = hex % map->rows;
}

// Divides hexes by the rows of a map, as hex / rows does: a hex of 0 up to
// 2^20 by a multiply with the reciprocal (exact while hex * rows stays
// below 2^40), any other by the division.
class column_divider {
 public:
  explicit column_divider(int rows)
      : rows_(rows), reciprocal_(rows > 0 && rows < kLimit ? (uint64_t{1} << 40) / static_cast<uint64_t>(rows) + 1 : 0) {}
  int quotient(int32_t hex) const {
    if (reciprocal_ != 0 && hex >= 0 && hex < kLimit)
      return static_cast<int>((static_cast<uint64_t>(hex) * reciprocal_) >> 40);
    return hex / rows_;
  }

 private:
  static constexpr int32_t kLimit = 1 << 20;
  int rows_;
  uint64_t reciprocal_;
};

// Orders the items by their distance from the sort reference, keeping the
// order of equal distances: a counting sort over the distances (small on any
// map), with the library's stable sort for keys beyond its table, and an
// insertion sort for a short list. Given the hex of each item in its place
// (`given`), the keys are made from those; with `carried` (the given hexes
// themselves) the hexes are moved with their items.
template <typename T, typename HexOf>
void sort_by_reference_distance(T* items, int count, HexOf hex_of, const int32_t* given = nullptr,
                                int32_t* carried = nullptr) {
  constexpr int kMaxKey = 4096;
  constexpr int kInsertedMost = 24;
  static std::vector<int> keys;
  static std::vector<int> starts;
  static std::vector<T> sorted;
  keys.resize(static_cast<size_t>(count));
  int max_key = 0;
  // The reference read once for all the keys.
  const int rows = g_reference.map->rows, column = g_reference.column, row = g_reference.row;
  const column_divider by_rows(rows);
  int* const key = keys.data();
  for (int i = 0; i < count; ++i) {
    const int32_t hex = given != nullptr ? given[i] : hex_of(items[i]);
    KV_VERIFY_CACHE(hex == hex_of(items[i]), "the hex given for an item of the sort");
    const int col = by_rows.quotient(hex);
    key[i] = col_row_distance(column, row, col, hex - col * rows);
    KV_VERIFY_CACHE(key[i] == reference_distance(hex), "a distance key of the sort");
    max_key = std::max(max_key, key[i]);
  }
  if (count <= kInsertedMost) {
    // A short list: each item moved down past the greater keys before it,
    // the table of the counting sort not worth its set-up.
    for (int i = 1; i < count; ++i) {
      const int k = key[i];
      const T item = items[i];
      const int32_t hex = carried != nullptr ? carried[i] : 0;
      int j = i;
      for (; j > 0 && key[j - 1] > k; --j) {
        key[j] = key[j - 1];
        items[j] = items[j - 1];
        if (carried != nullptr) carried[j] = carried[j - 1];
      }
      key[j] = k;
      items[j] = item;
      if (carried != nullptr) carried[j] = hex;
    }
    return;
  }
  if (max_key >= kMaxKey) {
    if (carried != nullptr) {
      // The places in their sorted order (equal keys in their order), then
      // the items and hexes taken from them.
      static std::vector<int> order;
      order.resize(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key[a] < key[b]; });
      static std::vector<int32_t> hexes;
      sorted.resize(static_cast<size_t>(count));
      hexes.resize(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        sorted[static_cast<size_t>(i)] = items[order[static_cast<size_t>(i)]];
        hexes[static_cast<size_t>(i)] = carried[order[static_cast<size_t>(i)]];
      }
      std::copy(sorted.begin(), sorted.end(), items);
      std::copy(hexes.begin(), hexes.end(), carried);
      return;
    }
    std::stable_sort(items, items + count, [&](const T& a, const T& b) {
      return reference_distance(hex_of(a)) < reference_distance(hex_of(b));
    });
    return;
  }
  starts.assign(static_cast<size_t>(max_key) + 2, 0);
  for (int i = 0; i < count; ++i) ++starts[static_cast<size_t>(keys[static_cast<size_t>(i)]) + 1];
  for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
  sorted.resize(static_cast<size_t>(count));
  if (carried != nullptr) {
    static std::vector<int32_t> hexes;
    hexes.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const size_t to = static_cast<size_t>(starts[static_cast<size_t>(keys[static_cast<size_t>(i)])]++);
      sorted[to] = items[i];
      hexes[to] = carried[i];
    }
    std::copy(hexes.begin(), hexes.end(), carried);
  } else {
    for (int i = 0; i < count; ++i) sorted[static_cast<size_t>(starts[static_cast<size_t>(keys[static_cast<size_t>(i)])]++)] = items[i];
  }
  std::copy(sorted.begin(), sorted.end(), items);
}

void sort_hexes(const map_record* map, int hex, int32_t* hexes, int count) {
  set_reference(map, hex);
  sort_by_reference_distance(hexes, count, [](int32_t h) { return h; });
}

int sign(int d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// The race test of the unit searches: another race unless the filter is the
// race itself; -1 asks whether the two races are hostile (which may draw).
bool race_passes(int race, int filter, int unit_race) {
  if (unit_race == race && filter != race) return false;
  if (filter == -1) return the_rules.are_hostile(race, unit_race) != 0;
  return unit_race == filter;
}

bool on_space(const map_record* map) { return map == &space_map; }

// The race test asks no hostility that may draw: every race's is settled.
bool race_test_settled(int race, int filter) {
  if (filter != -1) return true;
  for (int r = 0; r < NUM_RACES; ++r)
    if (r != race && the_rules.settled_hostility(race, r) < 0) return false;
  return true;
}

// The unit races that pass the race test, as a mask of nearest_listed_unit:
// every race beyond the seven is left to the unit's own test. Asked only of
// a settled race test, which draws nothing.
uint32_t passing_races(int race, int filter) {
  uint32_t mask = kEveryRace;
  for (int r = 0; r < NUM_RACES; ++r)
    if (!race_passes(race, filter, r)) mask &= ~race_mask_bit(r);
  return mask;
}

// What the enemy and class searches take, as tests of one unit.
struct enemy_test {
  const map_record* map;
  int race, race_filter;
  bool space, skip_air;
  static bool accept(const unit* u, const void* context) {
    const enemy_test& t = *static_cast<const enemy_test*>(context);
    if (!race_passes(t.race, t.race_filter, u->type->race)) return false;
    if (t.space && !explored_by(t.map, u->hex, t.race)) return false;
    return !(t.skip_air && u->has(UNIT_AIR));
  }
};

struct class_test {
  const map_record* map;
  int race, race_filter, unit_class, rank, wanted_rank;
  bool space;
  static bool accept(const unit* u, const void* context) {
    const class_test& t = *static_cast<const class_test*>(context);
    if (!race_passes(t.race, t.race_filter, u->type->race)) return false;
    const int cls = u->type->unit_class;
    if (t.space) {
      if (!explored_by(t.map, u->hex, t.race)) return false;
      if (cls != t.unit_class && !(t.rank && class_priority_a(cls) >= t.wanted_rank)) return false;
    } else if (cls != t.unit_class) {
      return false;
    }
    return !is_installation(u);
  }
};

// What the search for the nearest marked unit takes on the space map: a
// marked unit of the race, no installation, on a hex the race explored.
struct marked_test {
  const map_record* map;
  int race;
  static bool accept(const unit* m, const void* context) {
    const marked_test& t = *static_cast<const marked_test*>(context);
    if (m->type->race != t.race || m->hex == -1 || !explored_by(t.map, m->hex, t.race)) return false;
    return !is_installation(m) && m->has(UNIT_AI_MARK);
  }
};

// What the search for a hostile space class takes: a ship or installation
// of the class of another race hostile to the race, on a hex it explored.
struct hostile_class_test {
  int race, space_class;
  static bool accept(const unit* e, const void* context) {
    const hostile_class_test& t = *static_cast<const hostile_class_test*>(context);
    const unit_type* type = e->type;
    if (e->hex < 0 || type->ground || type->unit_class != t.space_class || type->race == t.race) return false;
    return explored_by(&space_map, e->hex, t.race) && the_rules.are_hostile(t.race, type->race);
  }
};

// The race to move on the space map, or -1.
int race_to_move() {
  const int slot = map_current_player(&space_map);
  return slot >= 0 ? players[slot].race : -1;
}

// Nearest scan over a player's planet list, the walk going on from earlier
// lists. Returns true when it stopped early.
template <typename Accept>
bool scan_planets(const map_record* planet, int race, nearest_walk& walk, Accept accept) {
  for (; planet != nullptr; planet = planet->next_planet_of_owner) {
    if (!accept(planet) || !explored_by(&space_map, planet->planet_hex, race)) continue;
    if (walk.stops_at(planet->planet_hex)) return true;
  }
  return false;
}

}  // namespace

// ---- Sorts -------------------------------------------------------------------------

int compare_units_by_distance(const unit* a, const unit* b) {
  return sign(reference_distance(a->hex) - reference_distance(b->hex));
}

int compare_hexes_by_distance(int32_t a, int32_t b) { return sign(reference_distance(a) - reference_distance(b)); }

ai_sort_reference ai_last_sort_reference() { return g_reference; }

int sort_units_by_distance(const unit* u, unit** units, int count) {
  KV_CHECK(u != nullptr && u->live(), 1028);
  KV_CHECK(u->map != nullptr, 3894);
  KV_CHECK(hex_on_map(u->map, u->hex), 1029);
  if (count <= 1) return 1;
  set_reference(u->map, u->hex);
  sort_by_reference_distance(units, count, [](const unit* e) { return e->hex; });
  return 1;
}

int sort_units_by_distance_at(const unit* u, unit** units, const int32_t* hexes, int count) {
  KV_CHECK(u != nullptr && u->live(), 1028);
  KV_CHECK(u->map != nullptr, 3894);
  KV_CHECK(hex_on_map(u->map, u->hex), 1029);
  if (count <= 1) return 1;
  set_reference(u->map, u->hex);
  sort_by_reference_distance(units, count, [](const unit* e) { return e->hex; }, hexes);
  return 1;
}

int sort_units_and_hexes_by_distance(const unit* u, unit** units, int32_t* hexes, int count) {
  KV_CHECK(u != nullptr && u->live(), 1028);
  KV_CHECK(u->map != nullptr, 3894);
  KV_CHECK(hex_on_map(u->map, u->hex), 1029);
  if (count <= 1) return 1;
  set_reference(u->map, u->hex);
  sort_by_reference_distance(units, count, [](const unit* e) { return e->hex; }, hexes, hexes);
  return 1;
}

int sort_hexes_by_distance(const unit* u, int32_t* hexes, int count) {
  KV_CHECK(game_state.selected_unit != nullptr, 1808);
  KV_CHECK(current_view != nullptr, 1032);
  KV_CHECK(u != nullptr && u->live(), 1033);
  KV_CHECK(u->map != nullptr, 3895);
  KV_CHECK(hex_on_map(u->map, u->hex), 1034);
  if (count > 1) sort_hexes(u->map, u->hex, hexes, count);
  return 1;
}

int sort_hexes_near_hex(const map_record* map, int hex, int32_t* hexes, int count) {
  KV_CHECK(game_state.selected_unit != nullptr, 1031);
  KV_CHECK(current_view != nullptr, 1032);
  KV_CHECK(map != nullptr, 3965);
  if (count > 1) sort_hexes(map, hex, hexes, count);
  return 1;
}

// ---- Nearest searches --------------------------------------------------------------

int ai_nearest_system_hex(int hex, int count, const int32_t* hexes, int32_t* out) {
  const int race = race_to_move();
  int best = 9999;
  int32_t result = -1;
  bool found = false;
  for (int i = 0; i < count; ++i) {
    const int32_t h = hexes[i];
    if (h < 1 || !hex_on_map(&space_map, h)) continue;
    if (!(space_map.hexes[static_cast<size_t>(h)].flags & HEX_ASTEROID) || !explored_by(&space_map, h, race)) continue;
    const int d = the_rules.map_hex_distance(&space_map, hex, h);
    if (d <= best) {  // the later of equally near asteroids
      best = d;
      result = h;
      found = true;
      if (d <= 1) break;
    }
  }
  if (found) *out = result;
  return found ? 1 : 0;
}

int ai_nearest_planet(int race, int owner_filter, int hex, int32_t* out) {
  KV_CHECK(owner_filter >= -1 && owner_filter < NUM_RACES, 1038);
  KV_CHECK(race >= 0 && race < NUM_RACES, 1039);
  KV_CHECK(hex_on_map(&space_map, hex), 1817);
  nearest_walk walk{&space_map, hex, 99999, hex};
  for (int slot = 0; slot < num_players; ++slot) {
    const int r = players[slot].race;
    if (owner_filter == -1 ? r == race : r != owner_filter) continue;
    if (scan_planets(players[slot].planets, race, walk, [](const map_record*) { return true; })) break;
  }
  *out = walk.result;
  idle_tick();
  return walk.best < 99999 ? 1 : 0;
}

int ai_nearest_own_planet(int race, int hex, int32_t* out) {
  KV_CHECK(race >= 0 && race < NUM_RACES, 1038);
  KV_CHECK(hex_on_map(&space_map, hex), 1817);
  nearest_walk walk{&space_map, hex, 99999, hex};
  if (const player* p = player_of_race(race))
    scan_planets(p->planets, race, walk, [](const map_record* m) { return m->invader != -1; });
  *out = walk.result;
  idle_tick();
  return walk.best < 99999 ? 1 : 0;
}

int ai_nearest_enemy_unit(map_record* map, int race, int race_filter, int hex, int32_t* out) {
  if (race_filter < -1 || race_filter >= NUM_RACES) return 0;
  KV_CHECK(race >= 0 && race < NUM_RACES, 549);
  KV_CHECK(map != nullptr, 3726);
  KV_CHECK(map->magic == MAP_MAGIC, 1911);
  KV_CHECK(hex_on_map(map, hex), 1910);
  const bool space = on_space(map);
  bool skip_air = false;
  if (!space) {
    const HexState& s = map->hexes[static_cast<size_t>(hex)];
    skip_air = s.ground != nullptr && s.ground->type->unit_class != kAA && (s.flags & HEX_GROUND_SHOWN);
  }
  // Where no answer can draw, the units near the hex first.
  if (race_test_settled(race, race_filter)) {
    const enemy_test test{map, race, race_filter, space, skip_air};
    int32_t found = -1;
    if (nearest_listed_unit(map, hex, 9999, passing_races(race, race_filter), &enemy_test::accept, &test, &found)) {
      *out = found;
      idle_tick();
      return found >= 0 ? 1 : 0;
    }
  }
  nearest_walk walk{map, hex, 9999};
  for (const unit* u = map->units; u != nullptr; u = u->next_on_map) {
    if (u->hex < 0) continue;  // carried; hex 0 is a hex like any other
    if (!race_passes(race, race_filter, u->type->race)) continue;
    if (space && !explored_by(map, u->hex, race)) continue;
    if (skip_air && u->has(UNIT_AIR)) continue;
    if (walk.stops_at(u->hex)) break;
  }
  *out = walk.result;
  idle_tick();
  return walk.result >= 0 ? 1 : 0;
}

int ai_nearest_hostile_of_class(int race, int space_class, int hex, int32_t* out) {
  if (space_class < 0) return ai_nearest_enemy_unit(&space_map, race, -1, hex, out);
  const hostile_class_test test{race, space_class};
  // Where no answer can draw, the units near the hex first.
  int32_t found = -1;
  if (race_test_settled(race, -1) &&
      nearest_listed_unit(&space_map, hex, 9999, passing_races(race, -1), &hostile_class_test::accept, &test, &found)) {
    *out = found;
    idle_tick();
    return found >= 0 ? 1 : 0;
  }
  nearest_walk walk{&space_map, hex, 9999};
  for (const unit* e = space_map.units; e != nullptr; e = e->next_on_map)
    if (hostile_class_test::accept(e, &test) && walk.stops_at(e->hex)) break;
  *out = walk.result;
  idle_tick();
  return walk.result >= 0 ? 1 : 0;
}

int ai_nearest_marked_unit(map_record* map, const unit* u, int32_t* out) {
  KV_CHECK(map != nullptr, 3967);
  const int race = u->type->race;
  const bool space = on_space(map);
  // On the space map the units of the race near the hex first (a unit off
  // the map is on no hex the race explored, so the walk takes none either).
  if (space && valid_race(race)) {
    const marked_test test{map, race};
    int32_t found = -1;
    if (nearest_listed_unit(map, u->hex, 999, race_mask_bit(race), &marked_test::accept, &test, &found)) {
      *out = found;
      // The walk stops without a pause at a unit within 1.
      if (found >= 0 && the_rules.map_hex_distance(map, u->hex, found) <= 1) return 1;
      idle_tick();
      return found >= 0 ? 1 : 0;
    }
  }
  nearest_walk walk{map, u->hex, 999};
  for (const unit* m = map->units; m != nullptr; m = m->next_on_map) {
    if (m->type->race != race || m->hex == -1) continue;
    if (space && !explored_by(map, m->hex, race)) continue;
    if (is_installation(m) || !m->has(UNIT_AI_MARK)) continue;
    if (walk.stops_at(m->hex)) {
      *out = walk.result;
      return 1;
    }
  }
  *out = walk.result;
  idle_tick();
  return walk.result >= 0 ? 1 : 0;
}

int ai_nearest_unit_of_class(map_record* map, int race, int race_filter, int unit_class, int hex, int* out, int rank) {
  return ai_nearest_unit_of_class_within(map, race, race_filter, unit_class, hex, out, rank, 999);
}

int ai_nearest_unit_of_class_within(map_record* map, int race, int race_filter, int unit_class, int hex, int* out,
                                    int rank, int limit) {
  KV_CHECK(race_filter >= -1 && race_filter < NUM_RACES, 1799);
  KV_CHECK(race >= 0 && race < NUM_RACES, 1798);
  KV_CHECK(map != nullptr, 3967);
  const bool space = on_space(map);
  const int wanted_rank = class_priority_a(unit_class);
  // Where no answer can draw, the units near the hex first.
  if (race_test_settled(race, race_filter)) {
    const class_test test{map, race, race_filter, unit_class, rank, wanted_rank, space};
    int32_t found = -1;
    if (nearest_listed_unit(map, hex, limit, passing_races(race, race_filter), &class_test::accept, &test, &found)) {
      *out = found;
      // The walk stops without a pause at a unit within 1.
      if (found < 0 || the_rules.map_hex_distance(map, hex, found) > 1) idle_tick();
      return found >= 0 ? 1 : 0;
    }
  }
  nearest_walk walk{map, hex, limit};
  for (const unit* u = map->units; u != nullptr; u = u->next_on_map) {
    if (!race_passes(race, race_filter, u->type->race) || u->hex == -1) continue;
    const int cls = u->type->unit_class;
    if (space) {
      if (!explored_by(map, u->hex, race)) continue;
      if (cls != unit_class && !(rank && class_priority_a(cls) >= wanted_rank)) continue;
    } else if (cls != unit_class) {
      continue;
    }
    if (is_installation(u)) continue;
    if (walk.stops_at(u->hex)) {
      *out = walk.result;
      return 1;
    }
  }
  *out = walk.result;
  idle_tick();
  return walk.result >= 0 ? 1 : 0;
}

int ai_nearest_repair_base(map_record* map, const unit* u, int32_t* out) {
  const int race = u->type->race;
  int tender = -1, dock = -1;
  const bool has_tender = ai_nearest_unit_of_class(map, race, race, 16, u->hex, &tender, 0) != 0;
  const bool has_dock = ai_nearest_unit_of_class(map, race, race, 26, u->hex, &dock, 0) != 0;
  if (has_tender && has_dock)
    *out = the_rules.map_hex_distance(map, u->hex, tender) < the_rules.map_hex_distance(map, u->hex, dock) ? tender
                                                                                                          : dock;
  else if (has_tender)
    *out = tender;
  else if (has_dock)
    *out = dock;
  idle_tick();
  return (has_tender || has_dock) ? 1 : 0;
}

int ai_nearest_own_city(int race, int hex, int32_t* out) {
  KV_CHECK(race >= 0 && race < NUM_RACES, 1999);
  map_record* planet = game_state.ground_phase_planet;
  int best = 999;
  int32_t result = hex;
  if (const player* p = player_of_race(race)) {
    for (const city* c = p->cities; c != nullptr; c = c->next_of_owner) {
      if (c->map != planet || planet == nullptr || c->owner != race) continue;
      const int d = the_rules.map_hex_distance(planet, hex, c->hex);
      if (d < best) {
        best = d;
        result = c->hex;
      }
    }
  }
  *out = result;
  idle_tick();
  return best < 999 ? 1 : 0;
}

int ai_nearest_landing_zone(int hex, int32_t* out) {
  map_record* planet = game_state.ground_phase_planet;
  KV_CHECK(planet != nullptr, 1840);
  KV_CHECK(planet->magic == MAP_MAGIC, 1841);
  KV_CHECK(hex_on_map(planet, hex), 1842);
  int best = 9999;
  int32_t result = hex;
  for (const landing_zone* z = planet->landing_zones; z != nullptr; z = z->next) {
    const int d = the_rules.map_hex_distance(planet, hex, z->hex);
    if (d < best) {
      best = d;
      result = z->hex;
    }
  }
  *out = result;
  idle_tick();
  return best < 9999 ? 1 : 0;
}

// ---- Other queries -----------------------------------------------------------------

int ai_unit_may_explore(const unit* u) {
  if (u == nullptr || u->map != &space_map) return 0;
  const int cls = u->type->unit_class;
  if (cls == 8 || cls == 9 || cls == 25) return the_rules.cargo_count(u) <= 0 ? 1 : 0;
  return (cls == 13 || cls == 14 || cls == 16) ? 1 : 0;
}

int unit_at_hex(int hex, unit** out, const map_record* map, int layer) {
  KV_CHECK(layer == 0 || layer == 1, 1940);
  KV_CHECK(hex_on_map(map, hex), 1939);
  const HexState& s = map->hexes[static_cast<size_t>(hex)];
  unit* u = (on_space(map) || layer == 1) ? s.ground : s.air;
  KV_CHECK(u != nullptr, 1926);
  KV_CHECK(u->live(), 1927);
  *out = u;
  return 1;
}

int ai_list_other_units(unit*** out, int race, int race_filter, int installations, int others) {
  int n = 0;
  for (unit* u = current_map ? current_map->units : nullptr; u != nullptr; u = u->next_on_map) {
    KV_CHECK(u->map == current_map, 1221);
    const int r = u->type->race;
    if (r == race || (race_filter != -1 && r != race_filter)) continue;
    if (!(is_installation(u) ? installations : others)) continue;
    g_other_units[n++] = u;
    KV_CHECK(n < kOtherUnitsListSize, 1222);
  }
  if (n > 0) *out = g_other_units;
  idle_tick();
  return n;
}
