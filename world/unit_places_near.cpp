// The searches of the place index for the units near a hex: all of them, of
// some races, the candidates of a hex, and the nearest of a list.
#include "world/unit_places.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "base/cache_check.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places_index.h"

using namespace unit_places_index;

namespace {

#ifdef KV_VERIFY_CACHES
// The whole walk the index stands for.
void walk_near(const map_record* map, int hex, int radius, std::vector<unit*>& out, uint32_t races = kEveryRace) {
  out.clear();
  const hex_ruler from(map, hex);
  int guard = 0;
  for (unit* u = map->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map)
    if (indexable(map, u->hex) && (race_bit(u) & races) != 0 && from.to(u->hex) <= radius) out.push_back(u);
}
#endif

// The places that can answer for units near the hex, or null.
const map_places* places_near(const map_record* map, int hex, int radius) {
  return indexable(map, hex) && radius >= 0 ? places_of(map) : nullptr;
}

// The kept units within the radius of the hex whose race is in `races`, in
// no order, or (with `in_order`) in the order of their map's list: each
// block's units come in that order, and the runs of the blocks are merged.
void gather_near(const map_places& p, const map_record* map, int hex, int radius, std::vector<unit*>& out,
                 bool in_order, uint32_t races = kEveryRace) {
  out.clear();
  const int rows = map->rows;
  const int col = hex / rows, row = hex % rows;
  // A hex within the radius lies within radius columns and radius + 1 rows.
  const int c0 = std::max(col - radius, 0) / kBlock, c1 = std::min(col + radius, map->columns - 1) / kBlock;
  const int r0 = std::max(row - radius - 1, 0) / kBlock, r1 = std::min(row + radius + 1, rows - 1) / kBlock;
  // 1 when the entry is taken, 0 when not, without a branch: the distance
  // is col_row_distance's, with its step for columns of other parities taken
  // by bits (the parity of an entry's column is as likely one as the other).
  const int col_odd = col & 1;
  const int toward = col_odd != 0 ? -1 : 1;
  auto taken = [&](const place_entry& e) {
    const int dc = std::abs(col - e.col), dr = std::abs(row - e.row);
    const int k = ((col_odd ^ e.col) & 1) & static_cast<int>(toward * (e.row - row) > 0);
    const int d = dc + std::max(dr - (dc >> 1) - k, 0);
    KV_VERIFY_CACHE(d == col_row_distance(col, row, e.col, e.row), "the distance of a gathered entry");
    return static_cast<int>((e.race & races) != 0) & static_cast<int>(d <= radius);
  };
  // The blocks that may hold a hex within the radius, in the walk's order.
  // The distance grows with the columns and with the rows apart (a step
  // across a column gains half a row at most), so none of a block lies
  // nearer than its gaps in columns and rows give: a block farther than the
  // radius that way holds no unit taken.
  static std::vector<const std::vector<place_entry>*> near_blocks;
  near_blocks.clear();
  size_t room = 0;
  for (int bc = c0; bc <= c1; ++bc) {
    const int gap_c = std::max(std::max(bc * kBlock - col, col - (bc * kBlock + kBlock - 1)), 0);
    for (int br = r0; br <= r1; ++br) {
      const int gap_r = std::max(std::max(br * kBlock - row, row - (br * kBlock + kBlock - 1)), 0);
      if (gap_c + std::max(gap_r - (gap_c + 1) / 2, 0) > radius) continue;
      const size_t b = static_cast<size_t>(bc * p.block_rows + br);
      // A block of none of the races holds nothing taken.
      if ((p.block_races[b] & races) == 0) continue;
      const std::vector<place_entry>& block = p.blocks[b];
      near_blocks.push_back(&block);
      room += block.size();
    }
  }
  if (!in_order) {
    // Taken straight into the answer.
    out.resize(room);
    unit** next = out.data();
    for (const std::vector<place_entry>* block : near_blocks)
      for (const place_entry& e : *block) {
        // Written always, kept when taken: the room holds every entry.
        *next = e.u;
        next += taken(e);
      }
    out.resize(static_cast<size_t>(next - out.data()));
    return;
  }
  static std::vector<std::pair<uint64_t, unit*>> runs[2];
  static std::vector<size_t> bounds[2];
  std::vector<std::pair<uint64_t, unit*>>& run = runs[0];
  std::vector<size_t>& bound = bounds[0];
  run.resize(room);
  bound.assign(1, 0);
  std::pair<uint64_t, unit*>* const first = run.data();
  std::pair<uint64_t, unit*>* next = first;
  for (const std::vector<place_entry>* block : near_blocks) {
    for (const place_entry& e : *block) {
      *next = {e.stamp, e.u};
      next += taken(e);
    }
    const size_t kept = static_cast<size_t>(next - first);
    if (kept > bound.back()) bound.push_back(kept);
  }
  run.resize(static_cast<size_t>(next - first));
  if (bound.size() <= 2) {
    out.resize(run.size());
    for (size_t i = 0; i < run.size(); ++i) out[i] = run[i].second;
    return;
  }
  // Runs merged two by two, the latest stamp first.
  auto later = [](const std::pair<uint64_t, unit*>& a, const std::pair<uint64_t, unit*>& b) { return a.first > b.first; };
  int from = 0;
  while (bounds[from].size() > 2) {
    const std::vector<std::pair<uint64_t, unit*>>& in = runs[from];
    const std::vector<size_t>& in_bound = bounds[from];
    std::vector<std::pair<uint64_t, unit*>>& merged = runs[1 - from];
    std::vector<size_t>& merged_bound = bounds[1 - from];
    merged.resize(in.size());
    merged_bound.assign(1, 0);
    auto into = merged.begin();
    for (size_t k = 0; k + 1 < in_bound.size(); k += 2) {
      const auto a0 = in.begin() + static_cast<std::ptrdiff_t>(in_bound[k]);
      const auto a1 = in.begin() + static_cast<std::ptrdiff_t>(in_bound[k + 1]);
      if (k + 2 < in_bound.size()) {
        const auto b1 = in.begin() + static_cast<std::ptrdiff_t>(in_bound[k + 2]);
        into = std::merge(a0, a1, a1, b1, into, later);
      } else {
        into = std::copy(a0, a1, into);
      }
      merged_bound.push_back(static_cast<size_t>(into - merged.begin()));
    }
    from = 1 - from;
  }
  const std::vector<std::pair<uint64_t, unit*>>& merged = runs[from];
  out.resize(merged.size());
  for (size_t i = 0; i < merged.size(); ++i) out[i] = merged[i].second;
}

}  // namespace

bool units_near_hex(const map_record* map, int hex, int radius, std::vector<unit*>& out) {
  const map_places* p = places_near(map, hex, radius);
  if (p == nullptr) return false;
  gather_near(*p, map, hex, radius, out, true);
#ifdef KV_VERIFY_CACHES
  std::vector<unit*> walked;
  walk_near(map, hex, radius, walked);
  KV_VERIFY_CACHE(walked == out, "units near a hex");
#endif
  return true;
}

bool units_of_races_near_hex(const map_record* map, int hex, int radius, uint32_t races, std::vector<unit*>& out) {
  const map_places* p = places_near(map, hex, radius);
  if (p == nullptr) return false;
  gather_near(*p, map, hex, radius, out, true, races);
#ifdef KV_VERIFY_CACHES
  std::vector<unit*> walked;
  walk_near(map, hex, radius, walked, races);
  KV_VERIFY_CACHE(walked == out, "units of some races near a hex");
#endif
  return true;
}

bool unit_candidates_near_hex(const map_record* map, int hex, int radius, std::vector<unit*>& out) {
  const map_places* p = places_near(map, hex, radius);
  if (p == nullptr) return false;
  gather_near(*p, map, hex, radius, out, false);
  out.insert(out.end(), p->unplaced.begin(), p->unplaced.end());
  return true;
}

bool nearest_listed_unit(const map_record* map, int hex, int limit, uint32_t races,
                         bool (*accept)(const unit*, const void*), const void* context, int32_t* found) {
  if (!indexable(map, hex) || accept == nullptr || found == nullptr) return false;
  map_places* p = places_of(map);
  if (p == nullptr) return false;
  const int rows = map->rows;
  const int col = hex / rows, row = hex % rows;
  const int last_c = static_cast<int>(p->blocks.size()) / p->block_rows - 1, last_r = p->block_rows - 1;
  int best_d = limit;
  const unit* best = nullptr;
  uint64_t best_stamp = 0;
  auto read_block = [&](int bc, int br) {
    // No hex of the block lies nearer than its gap in columns or in rows: a
    // block that holds none nearer than the limit or the best so far is
    // passed over.
    const int c0 = bc * kBlock, r0 = br * kBlock;
    const int gap_c = std::max(std::max(c0 - col, col - (c0 + kBlock - 1)), 0);
    const int gap_r = std::max(std::max(r0 - row, row - (r0 + kBlock - 1)), 0);
    const int least = std::max(gap_c, gap_r);
    if (least >= limit || (best != nullptr && std::max(least, 1) > best_d)) return;
    const size_t b = static_cast<size_t>(bc * p->block_rows + br);
    // A block of none of the races holds nothing the search takes.
    if ((p->block_races[b] & races) == 0) {
      KV_VERIFY_CACHE(std::none_of(p->blocks[b].begin(), p->blocks[b].end(),
                                   [races](const place_entry& e) { return (race_bit(e.u) & races) != 0; }),
                      "the races of a block");
      return;
    }
    for (const place_entry& entry : p->blocks[b]) {
      // Every step of a unit is told to the index as it is made: the entry
      // stands where the unit stands.
      KV_VERIFY_CACHE(entry.hex == entry.u->hex, "the place of a kept unit");
      KV_VERIFY_CACHE(entry.race == race_bit(entry.u), "the race of a kept unit");
      if ((entry.race & races) == 0) continue;
      const int d = col_row_distance(col, row, entry.col, entry.row);
      if (d >= limit) continue;
      const int e = std::max(d, 1);
      if (best != nullptr && (e > best_d || (e == best_d && entry.stamp < best_stamp))) continue;
      if (!accept(entry.u, context)) continue;
      best_d = e;
      best = entry.u;
      best_stamp = entry.stamp;
    }
  };
  read_block_rings(col, row, kBlock, last_c, last_r, read_block,
                   [&](int least) { return least >= limit || (best != nullptr && least > best_d); });
  *found = best != nullptr ? best->hex : -1;
#ifdef KV_VERIFY_CACHES
  const hex_ruler from(map, hex);
  int walked_best = limit;
  int32_t walked = -1;
  int guard = 0;
  for (const unit* u = map->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) {
    if (!indexable(map, u->hex) || (race_bit(u) & races) == 0 || !accept(u, context)) continue;
    const int d = from.to(u->hex);
    if (d >= walked_best) continue;
    walked_best = d;
    walked = u->hex;
    if (d <= 1) break;
  }
  KV_VERIFY_CACHE(walked == *found, "the nearest unit of a list");
#endif
  return true;
}
