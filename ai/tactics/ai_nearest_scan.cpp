// The prepared nearest-unit scan: the units one search would take, picked
// once in rings around a centre and kept by their places and blocks, so
// that many nearest-unit questions from hexes near it read only the blocks
// around each hex.
#include "ai/tactics/ai_search.h"

#include <algorithm>
#include <vector>

#include "ai/ai_util.h"
#include "ai/tactics/ai_nearest_walk.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/idle.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/unit_places.h"

namespace {

// The rings of the nearest-unit scan's picking, in hexes, and its blocks.
constexpr int kFirstRing = 8;
constexpr int kLastRing = 32;
constexpr int kScanBlock = 8;

}  // namespace

namespace {

// The race test per race of a scan, where no answer can draw. False when a
// hostility is not settled (the scan cannot pick).
bool race_tests(int race, int race_filter, bool passes[NUM_RACES]) {
  for (int r = 0; r < NUM_RACES; ++r) {
    passes[r] = false;
    if (r == race && race_filter != race) continue;
    if (race_filter != -1) {
      passes[r] = r == race_filter;
      continue;
    }
    const int hostile = the_rules.settled_hostility(race, r);
    if (hostile < 0) return false;
    passes[r] = hostile != 0;
  }
  return true;
}

bool scan_searchable(const map_record* map, int race, int race_filter, int centre) {
  return map == &space_map && race >= 0 && race < NUM_RACES && race_filter >= -1 && race_filter < NUM_RACES &&
         hex_on_map(map, centre) && map->rows > 0;
}

// Starts a scan: what it searches for and the race test per race. False
// when the scan cannot pick (it then stays unpicked).
bool start_scan(ai_nearest_unit_scan& scan, map_record* map, int race, int race_filter, int centre) {
  scan.map = map;
  scan.race = race;
  scan.race_filter = race_filter;
  scan.picked = false;
  scan.units_still = false;
  scan.limit = 0;
  scan.any = false;
  scan.units.clear();
  scan.centre = -1;
  scan.reach = 0;
  scan.field_made = false;
  scan.field_columns = scan.field_rows = scan.field_asked = 0;
  scan.asks_known = false;
  scan.unexplored.clear();
  if (!scan_searchable(map, race, race_filter, centre)) return false;
  return race_tests(race, race_filter, scan.passes);
}

// The races of the scan's race tests, as the place index marks them: a unit
// of any other race is neither taken nor noted unexplored.
uint32_t scan_races(const ai_nearest_unit_scan& scan) {
  uint32_t races = 0;
  for (int r = 0; r < NUM_RACES; ++r)
    if (scan.passes[r]) races |= race_mask_bit(r);
  return races;
}

// A unit the scan's searches would take, wherever it stands.
bool scan_takes(const ai_nearest_unit_scan& scan, const unit* u) {
  if (u->hex < 0) return false;
  const int r = u->type->race;
  return r >= 0 && r < NUM_RACES && scan.passes[r] && explored_by(scan.map, u->hex, scan.race);
}

// The blocks of the picked units' places.
void make_blocks(ai_nearest_unit_scan& scan) {
  const map_record* map = scan.map;
  const int rows = map->rows;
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
  scan.blocks_made = true;
}

// The places of the picked units, and their blocks unless `blocks` is false
// (they are then made at the first search that reads them); the scan is
// picked.
void place_picked_units(ai_nearest_unit_scan& scan, bool blocks) {
  const int rows = scan.map->rows;
  scan.places.clear();
  for (const unit* u : scan.units) scan.places.push_back({u->hex, u->hex / rows, u->hex % rows});
  scan.blocks_made = false;
  if (blocks) make_blocks(scan);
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
  const uint32_t races = scan_races(scan);
  for (int r = kFirstRing; r <= kLastRing && !walked; r *= 2) {
    if (!units_of_races_near_hex(map, centre, r, races, ring)) break;
    scan.units.clear();
    distances.clear();
    nearest = 9999;
    for (const unit* u : ring) take(u);
    if (scan.units.empty()) continue;
    if (keep_of(nearest) > r) {
      if (!units_of_races_near_hex(map, centre, keep_of(nearest), races, ring)) break;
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
  place_picked_units(scan, true);
}

namespace {

// The units a scan within a limit picks: those the scan takes within
// reach + limit - 1 of the centre (a unit nearer than the limit to a hex
// within reach of the centre lies that near), and whether the map holds one
// it takes at all.
void pick_within(ai_nearest_unit_scan& scan, int centre, int reach, int limit) {
  map_record* map = scan.map;
  scan.centre = centre;
  scan.centre_col = centre / map->rows;
  scan.centre_row = centre % map->rows;
  scan.reach = reach;
  scan.changes = unit_places_changes();
  scan.owner_lists = owner_lists_changes();
  const int radius = reach + limit - 1;
  static std::vector<unit*> ring;
  if (units_of_races_near_hex(map, centre, radius, scan_races(scan), ring)) {
    for (const unit* u : ring) {
      if (scan_takes(scan, u))
        scan.units.push_back(u);
      else if (valid_race(u->type->race) && scan.passes[u->type->race] && u->hex >= 0)
        scan.unexplored.push_back(u->hex);  // near enough, where the race has not explored
    }
  } else {
    scan.changes = ~uint64_t{0};  // not kept: the index did not answer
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
}

// A scan picked within a limit that answers a new preparation as one made
// afresh would: picked for the same search from the same centre, with a
// reach as wide or wider (the units it picked beyond the narrower reach lie
// the limit or more from every hex within it, and the rest keep their
// order), while nothing it read changed. A unit keeps its race until its
// type changes (a Space Dock taken with its planet), which the owners'
// lists count, so those counts, the places, the race tests and the explored
// marks cover what it read.
bool scan_holds(const ai_nearest_unit_scan& scan, const map_record* map, int race, int race_filter, int centre,
                int reach, int limit) {
  if (!scan.picked || !scan.any || scan.limit != limit || scan.map != map || scan.race != race ||
      scan.race_filter != race_filter || scan.centre != centre || scan.reach < reach ||
      scan.changes != unit_places_changes() || scan.owner_lists != owner_lists_changes() ||
      !scan_searchable(map, race, race_filter, centre))
    return false;
  bool passes[NUM_RACES];
  if (!race_tests(race, race_filter, passes) || !std::equal(passes, passes + NUM_RACES, scan.passes)) return false;
  for (const ai_nearest_unit_scan::place& p : scan.places)
    if (!explored_by(map, p.hex, race)) return false;
  for (const int32_t h : scan.unexplored)
    if (explored_by(map, h, race)) return false;
  return true;
}

}  // namespace

void ai_prepare_nearest_unit_scan_within(ai_nearest_unit_scan& scan, map_record* map, int race, int race_filter,
                                         int centre, int reach, int limit) {
  if (limit < 2) return ai_prepare_nearest_unit_scan(scan, map, race, race_filter, centre, reach);
  if (scan_holds(scan, map, race, race_filter, centre, reach, limit)) {
    scan.units_still = false;
#ifdef KV_VERIFY_CACHES
    ai_nearest_unit_scan fresh;
    if (start_scan(fresh, map, race, race_filter, centre)) pick_within(fresh, centre, scan.reach, limit);
    KV_VERIFY_CACHE(fresh.units == scan.units && fresh.any == scan.any && fresh.unexplored == scan.unexplored,
                    "a nearest scan within a limit kept for the same search");
#endif
    return;
  }
  if (!start_scan(scan, map, race, race_filter, centre)) return;
  pick_within(scan, centre, reach, limit);
  place_picked_units(scan, false);
}

namespace {

// ai_nearest_unit_from among units that stand where they were picked: the
// first unit within 1 of the hex, else the first at the least distance. The
// blocks are read in rings around the hex's block, no further than the best
// found.
// The scan's blocks are made.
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

namespace {

// The field's limit: distances are kept in bytes.
constexpr int kFieldLimit = 100;
// A field is made once the hexes asked reach one in this many of its hexes.
constexpr int kAskedShare = 24;

// The box of hexes a field covers: a hex within `reach` of the centre and a
// unit within reach + limit - 1 of it lie within that many columns and one
// row more of it, and so does every hex of a shortest way between them (a
// shortest way needs no step back in column or row).
// With the hexes to be asked known, the box narrows to what lies within the
// limit less one of their columns and the limit of their rows: a unit nearer
// than the limit to one of them lies there, and so does a shortest way.
void place_field(ai_nearest_unit_scan& scan) {
  const int rows = scan.map->rows, columns = scan.map->columns;
  const int radius = scan.reach + scan.limit - 1;
  const int cc = scan.centre / rows, cr = scan.centre % rows;
  int col0 = std::max(cc - radius, 0), row0 = std::max(cr - radius - 1, 0);
  int col1 = std::min(cc + radius, columns - 1), row1 = std::min(cr + radius + 1, rows - 1);
  if (scan.asks_known) {
    col0 = std::max(col0, scan.ask_col0 - (scan.limit - 1));
    col1 = std::min(col1, scan.ask_col1 + (scan.limit - 1));
    row0 = std::max(row0, scan.ask_row0 - scan.limit);
    row1 = std::min(row1, scan.ask_row1 + scan.limit);
  }
  scan.field_col = col0;
  scan.field_row = row0;
  scan.field_columns = std::max(col1 - col0 + 1, 0);
  scan.field_rows = std::max(row1 - row0 + 1, 0);
}

// The hexes at distance 1, by column and row: from an even column the
// neighbouring columns' hexes level with it and one row down, from an odd
// column those level with it and one row up.
constexpr int kNeighbourSteps[2][6][2] = {{{0, -1}, {0, 1}, {-1, 0}, {-1, 1}, {1, 0}, {1, 1}},
                                          {{0, -1}, {0, 1}, {-1, -1}, {-1, 0}, {1, -1}, {1, 0}}};

// Breadth first from every picked unit, a step to each hex at distance 1,
// no farther than the limit. The search runs on the box with a border of
// hexes already passed around it, so that no step is tested against the
// box's edges, and each queued hex carries its column's parity.
void search_field(const ai_nearest_unit_scan& scan, std::vector<int8_t>& field) {
  const int w = scan.field_columns, h = scan.field_rows;
  const int stride = h + 2;
  static std::vector<int8_t> grid;
  grid.assign(static_cast<size_t>(w + 2) * static_cast<size_t>(stride), static_cast<int8_t>(scan.limit));
  for (int r = 0; r < stride; ++r) grid[static_cast<size_t>(r)] = grid[static_cast<size_t>((w + 1) * stride + r)] = -1;
  for (int c = 1; c <= w; ++c) grid[static_cast<size_t>(c * stride)] = grid[static_cast<size_t>(c * stride + h + 1)] = -1;
  int offset[2][6];
  int flips[6];
  for (int parity = 0; parity < 2; ++parity)
    for (int k = 0; k < 6; ++k) {
      offset[parity][k] = kNeighbourSteps[parity][k][0] * stride + kNeighbourSteps[parity][k][1];
      flips[k] = kNeighbourSteps[parity][k][0] != 0 ? 1 : 0;
    }
  static std::vector<int32_t> queue;
  queue.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  int32_t* const q = queue.data();
  size_t tail = 0;
  int8_t* const g = grid.data();
  for (const ai_nearest_unit_scan::place& p : scan.places) {
    const int c = p.col - scan.field_col, r = p.row - scan.field_row;
    if (c < 0 || c >= w || r < 0 || r >= h) continue;
    const int at = (c + 1) * stride + r + 1;
    if (g[at] == 0) continue;
    g[at] = 0;
    q[tail++] = at * 2 + ((c + scan.field_col) & 1);
  }
  const int limit = scan.limit;
  for (size_t next = 0; next < tail; ++next) {
    const int at = q[next] >> 1, parity = q[next] & 1;
    const int d = g[at] + 1;
    if (d >= limit) continue;
    for (int k = 0; k < 6; ++k) {
      const int n = at + offset[parity][k];
      if (g[n] <= d) continue;
      g[n] = static_cast<int8_t>(d);
      q[tail++] = n * 2 + (parity ^ flips[k]);
    }
  }
  field.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int c = 0; c < w; ++c)
    std::copy_n(g + (c + 1) * stride + 1, h, field.begin() + static_cast<std::ptrdiff_t>(c) * h);
}

// The same field ring by ring, for a box of at most 64 rows: each column's
// hexes within d of a picked unit are the bits of a word, made from those
// within d - 1 by a step in every direction (up and down the column, and to
// the neighbouring columns' hexes level with it and one row down from an
// even column, level and one row up from an odd one), each hex written once
// at the first ring that reaches it. False for a box of more rows.
bool ring_field(const ai_nearest_unit_scan& scan, std::vector<int8_t>& field) {
  const int w = scan.field_columns, h = scan.field_rows;
  if (h <= 0 || h > 64 || w <= 0) return false;
  const uint64_t rows = h == 64 ? ~uint64_t{0} : (uint64_t{1} << h) - 1;
  static std::vector<uint64_t> reached, next;
  reached.assign(static_cast<size_t>(w) + 2, 0);  // a column of none on each side
  next.assign(reached.size(), 0);
  field.assign(static_cast<size_t>(w) * static_cast<size_t>(h), static_cast<int8_t>(scan.limit));
  for (const ai_nearest_unit_scan::place& p : scan.places) {
    const int c = p.col - scan.field_col, r = p.row - scan.field_row;
    if (c < 0 || c >= w || r < 0 || r >= h) continue;
    reached[static_cast<size_t>(c) + 1] |= uint64_t{1} << r;
    field[static_cast<size_t>(c * h + r)] = 0;
  }
  const int odd_first = scan.field_col & 1;  // the parity of the box's first column
  for (int d = 1; d < scan.limit; ++d) {
    bool grew = false;
    for (int c = 1; c <= w; ++c) {
      const uint64_t here = reached[static_cast<size_t>(c)];
      const uint64_t sides = reached[static_cast<size_t>(c) - 1] | reached[static_cast<size_t>(c) + 1];
      const bool odd = ((c - 1) & 1) != odd_first;
      const uint64_t grown = (here | here << 1 | here >> 1 | sides | (odd ? sides << 1 : sides >> 1)) & rows;
      next[static_cast<size_t>(c)] = grown;
      for (uint64_t fresh = grown & ~here; fresh != 0; fresh &= fresh - 1) {
        field[static_cast<size_t>((c - 1) * h + __builtin_ctzll(fresh))] = static_cast<int8_t>(d);
        grew = true;
      }
    }
    if (!grew) break;
    reached.swap(next);
  }
  return true;
}

void make_field(ai_nearest_unit_scan& scan) {
  if (ring_field(scan, scan.field)) {
#ifdef KV_VERIFY_CACHES
    std::vector<int8_t> searched;
    search_field(scan, searched);
    KV_VERIFY_CACHE(searched == scan.field, "the distance field made ring by ring");
#endif
  } else {
    search_field(scan, scan.field);
  }
  scan.field_made = true;
}

// The least distance, up to the scan's limit, from a picked unit to the hex,
// or -1 where the field does not answer: a hex beyond the reach, or one a
// unit stands on (where the first unit within 1 of it is the one found).
// The field is made once the hexes asked outnumber a share of its hexes;
// until then the blocks are read.
int field_distance(ai_nearest_unit_scan& scan, int col, int row) {
  if (scan.limit <= 0 || scan.limit > kFieldLimit || scan.centre < 0) return -1;
  KV_VERIFY_CACHE(scan.centre_col == scan.centre / scan.map->rows && scan.centre_row == scan.centre % scan.map->rows,
                  "the column and row of a scan's centre");
  if (col_row_distance(col, row, scan.centre_col, scan.centre_row) > scan.reach) return -1;
  if (scan.asks_known && (col < scan.ask_col0 || col > scan.ask_col1 || row < scan.ask_row0 || row > scan.ask_row1))
    return -1;
  if (!scan.field_made) {
    if (scan.field_columns == 0) place_field(scan);
    ++scan.field_asked;
    const int asks = scan.asks_known ? std::max(scan.asks, scan.field_asked) : scan.field_asked;
    if (asks * kAskedShare < scan.field_columns * scan.field_rows) return -1;
    make_field(scan);
  }
  const int c = col - scan.field_col, r = row - scan.field_row;
  if (c < 0 || c >= scan.field_columns || r < 0 || r >= scan.field_rows) return -1;
  const int d = scan.field[static_cast<size_t>(c * scan.field_rows + r)];
  return d > 0 ? d : -1;
}

}  // namespace

void ai_nearest_unit_scan_expect(ai_nearest_unit_scan& scan, const int32_t* hexes, int count) {
  if (!scan.picked || scan.limit <= 0 || scan.map == nullptr || scan.map->rows <= 0) return;
  const int rows = scan.map->rows;
  ai_asked_box box;
  box.count = count;
  for (int i = 0; i < count; ++i)
    if (hex_on_map(scan.map, hexes[i])) box.take(hexes[i] / rows, hexes[i] % rows);
  ai_nearest_unit_scan_expect_box(scan, box);
}

void ai_nearest_unit_scan_expect_box(ai_nearest_unit_scan& scan, const ai_asked_box& box) {
  if (!scan.picked || scan.limit <= 0 || scan.map == nullptr || scan.map->rows <= 0) return;
  const int col0 = box.col0, col1 = box.col1, row0 = box.row0, row1 = box.row1, count = box.count;
  // A field made for a box that holds these hexes answers them as it is.
  const bool inside = col0 >= scan.ask_col0 && col1 <= scan.ask_col1 && row0 >= scan.ask_row0 && row1 <= scan.ask_row1;
  if (scan.field_made && (!scan.asks_known || inside)) return;
  scan.field_made = false;
  scan.field_columns = scan.field_rows = scan.field_asked = 0;
  scan.asks_known = true;
  scan.asks = count;
  scan.ask_col0 = col0;
  scan.ask_col1 = col1;
  scan.ask_row0 = row0;
  scan.ask_row1 = row1;
}

namespace {

// A scan picked within a limit answers only within it, for units that stand
// still.
bool scan_kept_for(const ai_nearest_unit_scan& scan, int limit) {
  return scan.picked && scan.units_still && limit >= 2 && (scan.limit == 0 || limit <= scan.limit);
}

// The distance a kept scan answers for a hex of the map, given with its
// column and row.
int kept_distance(ai_nearest_unit_scan& scan, int hex, int col, int row, int limit) {
  int d = -1;
  if (!scan.any) {
    d = -1;
  } else if (const int least = field_distance(scan, col, row); least > 0) {
    // Nothing within 0: the first unit at the least distance lies that far.
    d = std::min(least, limit);
  } else {
    if (!scan.blocks_made) make_blocks(scan);
    const int32_t found = nearest_still_unit(scan, col, row, limit);
    d = found < 0 ? limit : the_rules.map_hex_distance(scan.map, hex, found);
  }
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

}  // namespace

int ai_nearest_unit_distance(ai_nearest_unit_scan& scan, int hex, int limit) {
  // Otherwise the search the scan stands for is made.
  if (!scan_kept_for(scan, limit)) {
    int32_t found = -1;
    const int got = scan.limit > 0 ? ai_nearest_enemy_unit(scan.map, scan.race, scan.race_filter, hex, &found)
                                   : ai_nearest_unit_from(scan, hex, &found);
    if (!got) return -1;
    return std::min(the_rules.map_hex_distance(scan.map, hex, found), limit);
  }
  KV_CHECK(hex_on_map(scan.map, hex), 1910);
  const int rows = scan.map->rows;
  return kept_distance(scan, hex, hex / rows, hex % rows, limit);
}

int ai_nearest_unit_distance_at(ai_nearest_unit_scan& scan, int hex, int col, int row, int limit) {
  if (!scan_kept_for(scan, limit)) return ai_nearest_unit_distance(scan, hex, limit);
  KV_CHECK(hex_on_map(scan.map, hex), 1910);
  KV_VERIFY_CACHE(col == hex / scan.map->rows && row == hex % scan.map->rows, "the column and row of an asked hex");
  return kept_distance(scan, hex, col, row, limit);
}
