#include "ai/tactics/ai_search.h"

#include <algorithm>
#include <vector>

#include "ai/ai_census.h"
#include "ai/ai_util.h"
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
// The rings of the nearest-unit scan's picking, in hexes, and its blocks.
constexpr int kFirstRing = 8;
constexpr int kLastRing = 32;
constexpr int kScanBlock = 8;

static_assert(sizeof(ai_nearest_unit_scan::passes) == NUM_RACES, "a race test per race");

ai_sort_reference g_reference;
unit* g_other_units[kOtherUnitsListSize];

// Distance of a hex from the sort reference, by the formula alone.
int reference_distance(int32_t hex) {
  const int rows = g_reference.map->rows;
  return the_rules.hex_distance(g_reference.column, g_reference.row, hex / rows, hex % rows);
}

void set_reference(const map_record* map, int hex) {
  KV_CHECK(map != nullptr && map->rows > 0, 3965);
  g_reference.map = map;
  g_reference.column = hex / map->rows;
  g_reference.row = hex % map->rows;
}

// Orders the items by their distance from the sort reference, keeping the
// order of equal distances: a counting sort over the distances (small on any
// map), with the library's stable sort for keys beyond its table.
template <typename T, typename HexOf>
void sort_by_reference_distance(T* items, int count, HexOf hex_of) {
  constexpr int kMaxKey = 4096;
  static std::vector<int> keys;
  static std::vector<int> starts;
  static std::vector<T> sorted;
  keys.resize(static_cast<size_t>(count));
  int max_key = 0;
  for (int i = 0; i < count; ++i) {
    keys[static_cast<size_t>(i)] = reference_distance(hex_of(items[i]));
    max_key = std::max(max_key, keys[static_cast<size_t>(i)]);
  }
  if (max_key >= kMaxKey) {
    std::stable_sort(items, items + count, [&](const T& a, const T& b) {
      return reference_distance(hex_of(a)) < reference_distance(hex_of(b));
    });
    return;
  }
  starts.assign(static_cast<size_t>(max_key) + 2, 0);
  for (int i = 0; i < count; ++i) ++starts[static_cast<size_t>(keys[static_cast<size_t>(i)]) + 1];
  for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
  sorted.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) sorted[static_cast<size_t>(starts[static_cast<size_t>(keys[static_cast<size_t>(i)])]++)] = items[i];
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

// The race to move on the space map, or -1.
int race_to_move() {
  const int slot = map_current_player(&space_map);
  return slot >= 0 ? players[slot].race : -1;
}

// The walk of the nearest-unit searches: the first unit at the least distance
// from a hex, or the first within 1 of it, where the walk stops.
struct nearest_walk {
  nearest_walk(const map_record* m, int from_hex, int best_so_far, int32_t start_result = -1)
      : map(m), from(from_hex), best(best_so_far), result(start_result), ruler(m, from_hex) {}
  const map_record* map;
  int from;
  int best;
  int32_t result;
  hex_ruler ruler;
  // Weighs the hex of one unit; true when the walk stops here.
  bool stops_at(int32_t hex) {
    const int d = ruler.to(hex);
    if (d >= best) return false;
    best = d;
    result = hex;
    return d <= 1;
  }
};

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
    if (nearest_listed_unit(map, hex, 9999, &enemy_test::accept, &test, &found)) {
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

namespace {

// Starts a scan: what it searches for and the race test per race, where no
// answer can draw. False when the scan cannot pick (it then stays unpicked).
bool start_scan(ai_nearest_unit_scan& scan, map_record* map, int race, int race_filter, int centre) {
  scan.map = map;
  scan.race = race;
  scan.race_filter = race_filter;
  scan.picked = false;
  scan.units_still = false;
  scan.limit = 0;
  scan.any = false;
  scan.units.clear();
  if (map == nullptr || !on_space(map) || race < 0 || race >= NUM_RACES || race_filter < -1 ||
      race_filter >= NUM_RACES || !hex_on_map(map, centre) || map->rows <= 0)
    return false;
  for (int r = 0; r < NUM_RACES; ++r) {
    scan.passes[r] = false;
    if (r == race && race_filter != race) continue;
    if (race_filter != -1) {
      scan.passes[r] = r == race_filter;
      continue;
    }
    const int hostile = the_rules.settled_hostility(race, r);
    if (hostile < 0) return false;
    scan.passes[r] = hostile != 0;
  }
  return true;
}

// A unit the scan's searches would take, wherever it stands.
bool scan_takes(const ai_nearest_unit_scan& scan, const unit* u) {
  if (u->hex < 0) return false;
  const int r = u->type->race;
  return r >= 0 && r < NUM_RACES && scan.passes[r] && explored_by(scan.map, u->hex, scan.race);
}

// The places of the picked units and their blocks; the scan is picked.
void place_picked_units(ai_nearest_unit_scan& scan) {
  const map_record* map = scan.map;
  const int rows = map->rows;
  scan.places.clear();
  for (const unit* u : scan.units) scan.places.push_back({u->hex, u->hex / rows, u->hex % rows});
  scan.block_rows = (rows + kScanBlock - 1) / kScanBlock;
  scan.block_columns = (map->columns + kScanBlock - 1) / kScanBlock;
  const size_t blocks = static_cast<size_t>(scan.block_rows) * static_cast<size_t>(scan.block_columns);
  scan.block_start.assign(blocks + 1, 0);
  auto block_of = [&scan](const ai_nearest_unit_scan::place& p) {
    return static_cast<size_t>((p.col / kScanBlock) * scan.block_rows + p.row / kScanBlock);
  };
  for (const ai_nearest_unit_scan::place& p : scan.places) ++scan.block_start[block_of(p) + 1];
  for (size_t b = 1; b <= blocks; ++b) scan.block_start[b] += scan.block_start[b - 1];
  scan.block_units.resize(scan.places.size());
  static std::vector<int32_t> fill;
  fill.assign(scan.block_start.begin(), scan.block_start.end() - 1);
  for (size_t i = 0; i < scan.places.size(); ++i)
    scan.block_units[static_cast<size_t>(fill[block_of(scan.places[i])]++)] = static_cast<int32_t>(i);
  scan.picked = true;
}

}  // namespace

void ai_prepare_nearest_unit_scan(ai_nearest_unit_scan& scan, map_record* map, int race, int race_filter,
                                  int centre, int reach) {
  if (!start_scan(scan, map, race, race_filter, centre)) return;
  static std::vector<int> distances;
  distances.clear();
  int nearest = 9999;
  auto take = [&](const unit* u) {
    if (!scan_takes(scan, u)) return;
    scan.units.push_back(u);
    distances.push_back(the_rules.map_hex_distance(map, centre, u->hex));
    nearest = std::min(nearest, distances.back());
  };
  // From a hex h within reach of the centre the nearest unit lies within
  // nearest + reach of h, so within nearest + 2 reach of the centre; one more
  // keeps every unit within 1 of h, where the scan stops at the first.
  auto keep_of = [reach](int least) { return least + 2 * reach + 1; };
  // The units near the centre first, in rings that grow until one passes:
  // a ring holds every unit within it, so the least distance in it is the
  // map's, and the units to keep are those of a ring that wide.
  static std::vector<unit*> ring;
  bool walked = false;
  for (int r = kFirstRing; r <= kLastRing && !walked; r *= 2) {
    if (!units_near_hex(map, centre, r, ring)) break;
    scan.units.clear();
    distances.clear();
    nearest = 9999;
    for (const unit* u : ring) take(u);
    if (scan.units.empty()) continue;
    if (keep_of(nearest) > r) {
      if (!units_near_hex(map, centre, keep_of(nearest), ring)) break;
      scan.units.clear();
      distances.clear();
      for (const unit* u : ring) take(u);
    }
    walked = true;
  }
#ifdef KV_VERIFY_CACHES
  const std::vector<const unit*> rung = scan.units;
  const std::vector<int> rung_distances = distances;
  const int rung_nearest = nearest;
  if (walked) {
    scan.units.clear();
    distances.clear();
    nearest = 9999;
    for (const unit* u = map->units; u != nullptr; u = u->next_on_map) take(u);
    std::vector<const unit*> whole;
    for (size_t i = 0; i < scan.units.size(); ++i)
      if (distances[i] <= keep_of(nearest)) whole.push_back(scan.units[i]);
    std::vector<const unit*> near;
    for (size_t i = 0; i < rung.size(); ++i)
      if (rung_distances[i] <= keep_of(rung_nearest)) near.push_back(rung[i]);
    KV_VERIFY_CACHE(whole == near && nearest == rung_nearest, "the units a nearest scan picks");
  }
#endif
  if (!walked) {
    scan.units.clear();
    distances.clear();
    nearest = 9999;
    for (const unit* u = map->units; u != nullptr; u = u->next_on_map) take(u);
  }
  const int keep = keep_of(nearest);
  size_t kept = 0;
  for (size_t i = 0; i < scan.units.size(); ++i)
    if (distances[i] <= keep) scan.units[kept++] = scan.units[i];
  scan.units.resize(kept);
  scan.any = kept > 0;
  place_picked_units(scan);
}

void ai_prepare_nearest_unit_scan_within(ai_nearest_unit_scan& scan, map_record* map, int race, int race_filter,
                                         int centre, int reach, int limit) {
  if (limit < 2) return ai_prepare_nearest_unit_scan(scan, map, race, race_filter, centre, reach);
  if (!start_scan(scan, map, race, race_filter, centre)) return;
  // A unit nearer than the limit to a hex within reach of the centre lies
  // within reach + limit - 1 of the centre.
  const int radius = reach + limit - 1;
  static std::vector<unit*> ring;
  if (units_near_hex(map, centre, radius, ring)) {
    for (const unit* u : ring)
      if (scan_takes(scan, u)) scan.units.push_back(u);
  } else {
    for (const unit* u = map->units; u != nullptr; u = u->next_on_map)
      if (scan_takes(scan, u) && the_rules.map_hex_distance(map, centre, u->hex) <= radius) scan.units.push_back(u);
  }
  scan.any = !scan.units.empty();
  for (const unit* u = map->units; u != nullptr && !scan.any; u = u->next_on_map) scan.any = scan_takes(scan, u);
#ifdef KV_VERIFY_CACHES
  std::vector<const unit*> whole;
  for (const unit* u = map->units; u != nullptr; u = u->next_on_map)
    if (scan_takes(scan, u) && the_rules.map_hex_distance(map, centre, u->hex) <= radius) whole.push_back(u);
  KV_VERIFY_CACHE(whole == scan.units, "the units a nearest scan within a limit picks");
#endif
  scan.limit = limit;
  place_picked_units(scan);
}

namespace {

// ai_nearest_unit_from among units that stand where they were picked: the
// first unit within 1 of the hex, else the first at the least distance. The
// blocks are read in rings around the hex's block, no further than the best
// found.
int32_t nearest_still_unit(const ai_nearest_unit_scan& scan, int col, int row, int limit = 1 << 30) {
  int best_d = 1 << 30;
  int32_t best = -1;
  auto read_block = [&](int bc, int br) {
    const size_t b = static_cast<size_t>(bc * scan.block_rows + br);
    for (int32_t k = scan.block_start[b]; k < scan.block_start[b + 1]; ++k) {
      const int32_t i = scan.block_units[static_cast<size_t>(k)];
      const ai_nearest_unit_scan::place& p = scan.places[static_cast<size_t>(i)];
      // Within 1 the first of the list ends the walk: 0 and 1 count alike.
      const int d = std::max(col_row_distance(col, row, p.col, p.row), 1);
      if (d < best_d || (d == best_d && i < best)) {
        best_d = d;
        best = i;
      }
    }
  };
  // The next ring holds nothing as near, or nothing nearer than the limit.
  read_block_rings(col, row, kScanBlock, scan.block_columns - 1, scan.block_rows - 1, read_block,
                   [&](int least) { return least > best_d || least >= limit; });
  return best >= 0 && best_d < limit ? scan.places[static_cast<size_t>(best)].hex : -1;
}

// The nearest walk over the picked units, the distances worked out from
// the places kept (map_hex_distance gives 2 for a hex off the map); units
// that stand still are taken where they were picked.
int32_t nearest_walked(const ai_nearest_unit_scan& scan, int hex, int col, int row, bool still) {
  int best = 9999;
  int32_t result = -1;
  for (size_t i = 0; i < scan.places.size(); ++i) {
    const ai_nearest_unit_scan::place& p = scan.places[i];
    const int32_t h = still ? p.hex : scan.units[i]->hex;
    int d;
    if (h == p.hex)
      d = col_row_distance(col, row, p.col, p.row);
    else
      d = the_rules.map_hex_distance(scan.map, hex, h);
    if (d >= best) continue;
    best = d;
    result = h;
    if (d <= 1) break;
  }
  return result;
}

}  // namespace

int ai_nearest_unit_from(const ai_nearest_unit_scan& scan, int hex, int32_t* out) {
  if (!scan.picked || scan.limit > 0) return ai_nearest_enemy_unit(scan.map, scan.race, scan.race_filter, hex, out);
  KV_CHECK(hex_on_map(scan.map, hex), 1910);
  const int rows = scan.map->rows;
  const int col = hex / rows, row = hex % rows;
  int32_t result = -1;
  if (scan.units_still) {
    result = nearest_still_unit(scan, col, row);
#ifdef KV_VERIFY_CACHES
    KV_VERIFY_CACHE(nearest_walked(scan, hex, col, row, true) == result, "the nearest of the units picked");
#endif
  } else {
    result = nearest_walked(scan, hex, col, row, false);
  }
  *out = result;
  idle_tick();
  return result >= 0 ? 1 : 0;
}

int ai_nearest_unit_distance(const ai_nearest_unit_scan& scan, int hex, int limit) {
  // A scan picked within a limit answers only within it, for units that
  // stand still; otherwise the search it stands for is made.
  const bool kept = scan.picked && scan.units_still && limit >= 2 && (scan.limit == 0 || limit <= scan.limit);
  if (!kept) {
    int32_t found = -1;
    const int got = scan.limit > 0 ? ai_nearest_enemy_unit(scan.map, scan.race, scan.race_filter, hex, &found)
                                   : ai_nearest_unit_from(scan, hex, &found);
    if (!got) return -1;
    return std::min(the_rules.map_hex_distance(scan.map, hex, found), limit);
  }
  KV_CHECK(hex_on_map(scan.map, hex), 1910);
  const int rows = scan.map->rows;
  const int32_t found = nearest_still_unit(scan, hex / rows, hex % rows, limit);
  const int d = !scan.any ? -1 : found < 0 ? limit : the_rules.map_hex_distance(scan.map, hex, found);
#ifdef KV_VERIFY_CACHES
  nearest_walk walk{scan.map, hex, 9999};
  for (const unit* u = scan.map->units; u != nullptr; u = u->next_on_map)
    if (scan_takes(scan, u) && walk.stops_at(u->hex)) break;
  const int walked = walk.result < 0 ? -1 : std::min(walk.best, limit);
  KV_VERIFY_CACHE(walked == d, "the distance of the nearest unit of a scan");
#endif
  idle_tick();
  return d;
}

int ai_nearest_marked_unit(map_record* map, const unit* u, int32_t* out) {
  KV_CHECK(map != nullptr, 3967);
  const int race = u->type->race;
  const bool space = on_space(map);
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
    if (nearest_listed_unit(map, hex, limit, &class_test::accept, &test, &found)) {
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

namespace {

// The installations of one player on one planet, in the order of the
// player's list, kept while a hold lasts.
struct installation_walk {
  bool held = false;
  const map_record* planet = nullptr;
  int slot = -1;
  int count = -1;  // the planet's count of them when kept; -1: none kept
  std::vector<const unit*> units;
};
installation_walk g_installations;

}  // namespace

ai_installation_walk_hold::ai_installation_walk_hold() {
  g_installations = installation_walk{};
  g_installations.held = true;
}

ai_installation_walk_hold::~ai_installation_walk_hold() { g_installations = installation_walk{}; }

int ai_pick_neighbour_hex(int race, int hex, int32_t* out) {
  KV_CHECK(race >= 0 && race < NUM_RACES, 1998);
  map_record* planet = game_state.ground_phase_planet;
  KV_CHECK(planet != nullptr, 3965);
  int n[6];
  the_rules.hex_neighbours(hex, n, planet);
  for (int k = 0; k < 6; ++k) {
    if (n[k] == -1) continue;
    const unit* g = planet->hexes[static_cast<size_t>(n[k])].ground;
    if (g != nullptr && is_installation(g)) {
      *out = n[k];
      return 1;
    }
  }
  int best = 999;
  int32_t result = hex;
  if (const player* p = player_of_race(race)) {
    // The planet's short list tells how many of the player's installations
    // stand there: the walk of the player's whole list ends after the last.
    const int slot = static_cast<int>(p - players);
    int left = 0;
    for (const unit* u = planet->units; u != nullptr; u = u->next_on_map) left += u->owner == slot && is_installation(u);
    auto weigh = [&](const unit* u) {
      const int d = the_rules.map_hex_distance(planet, hex, u->hex);
      if (d < best) {
        best = d;
        result = u->hex;
      }
      return best == 2;
    };
    installation_walk& kept = g_installations;
    if (kept.held && kept.planet == planet && kept.slot == slot && kept.count == left) {
      for (const unit* u : kept.units)
        if (weigh(u)) break;
    } else {
      // The walk meets the same installations whether or not it stops early:
      // they are all kept, in order.
      if (kept.held) {
        kept.planet = planet;
        kept.slot = slot;
        kept.count = left;
        kept.units.clear();
      }
      bool stopped = false;
      for (const unit* u = p->units; u != nullptr && left > 0; u = u->next_of_owner) {
        if (u->map != planet || !is_installation(u)) continue;
        --left;
        if (kept.held) kept.units.push_back(u);
        if (!stopped && weigh(u)) {
          stopped = true;
          if (!kept.held) break;
        }
      }
    }
  }
  *out = result;
  idle_tick();
  return best < 999 ? 1 : 0;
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
