#include "world/unit_places.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <utility>

#include "base/cache_check.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places_index.h"

using namespace unit_places_index;

namespace unit_places_index {

uint64_t g_changes = 0;
std::vector<touched_unit> g_touched;
uint64_t g_touched_from = 0;

uint32_t race_bit(const unit* u) { return race_mask_bit(u->type != nullptr ? u->type->race : -1); }

int block_of(const map_places& p, int hex) {
  const int col = hex / p.rows, row = hex % p.rows;
  return (col / kBlock) * p.block_rows + row / kBlock;
}

bool indexable(const map_record* map, int hex) {
  return map != nullptr && map->rows > 0 && hex >= 0 && hex <= map->last_hex &&
         static_cast<size_t>(hex) < map->hexes.size();
}

}  // namespace unit_places_index

namespace {

constexpr int kSlots = MAX_PLANETS + 1;  // the space map, then the planets

map_places g_places[kSlots];
// Units enter a list at its head: a later stamp stands nearer the head.
uint64_t g_stamp = 0;
// Counts the entries, the leavings and the maps read again only; the same
// for each map's list.
uint64_t g_list_changes = 0;
uint64_t g_map_list_changes[MAX_PLANETS + 1] = {};

// Past these changes the log is dropped and kept answers are worked out
// afresh.
constexpr size_t kTouchedKept = 4096;

int slot_of(const map_record* map);

// A change of the map's list; null for a unit the index placed on no map
// (it stands on no list the index keeps).
void count_list_change(const map_record* map) {
  ++g_list_changes;
  const int slot = slot_of(map);
  if (slot >= 0) ++g_map_list_changes[slot];
}

// The changes of each map's places, as g_changes counts them all.
uint64_t g_map_changes[MAX_PLANETS + 1] = {};

// The same made by the units of each race (by the index of race_bit): the
// changes on a map less those of one race are the changes made by the
// other races' units, or by no single race.
uint64_t g_map_race_changes[MAX_PLANETS + 1][32] = {};

// One change of the index, made by the unit on the map; one that may change
// the unit's race (of_its_race false) is counted for every race.
void count_change(unit* u, const map_record* map, bool of_its_race = true) {
  ++g_changes;
  const int slot = slot_of(map);
  if (slot >= 0) ++g_map_changes[slot];
  if (slot >= 0 && of_its_race) ++g_map_race_changes[slot][std::countr_zero(race_bit(u))];
  if (g_touched.size() >= kTouchedKept) {
    g_touched.clear();
    g_touched_from = g_changes;
  }
  g_touched.push_back({g_changes, u});
}

// A change of the index no single unit made: every kept answer is stale.
void count_change_of_all() {
  ++g_changes;
  for (uint64_t& c : g_map_changes) ++c;
  g_touched.clear();
  g_touched_from = g_changes;
}

int slot_of(const map_record* map) {
  if (map == &space_map) return 0;
  if (map >= planet_maps && map < planet_maps + MAX_PLANETS) return 1 + static_cast<int>(map - planet_maps);
  return -1;
}

void drop(std::vector<unit*>& block, const unit* u) {
  const auto it = std::find(block.begin(), block.end(), u);
  if (it == block.end()) return;
  *it = block.back();
  block.pop_back();
}

// The race bits of the block's units, made again after one left it or
// changed race.
void mark_block_races(map_places& p, size_t b) {
  uint32_t races = 0;
  for (const place_entry& e : p.blocks[b]) races |= e.race;
  p.block_races[b] = races;
}

void drop(map_places& p, size_t b, const unit* u) {
  std::vector<place_entry>& block = p.blocks[b];
  const auto it = std::find_if(block.begin(), block.end(), [u](const place_entry& e) { return e.u == u; });
  if (it == block.end()) return;
  block.erase(it);
  mark_block_races(p, b);
}

void put(map_places& p, const map_record* map, unit* u) {
  count_change(u, map);
  u->place_block = block_of(p, u->hex);
  u->place_map = map;
  std::vector<place_entry>& block = p.blocks[static_cast<size_t>(u->place_block)];
  const uint64_t stamp = u->list_stamp;
  const auto at = std::find_if(block.begin(), block.end(), [stamp](const place_entry& e) { return e.stamp < stamp; });
  block.insert(at, place_entry{stamp, u, u->hex, u->hex / p.rows, u->hex % p.rows, race_bit(u)});
  p.block_races[static_cast<size_t>(u->place_block)] |= race_bit(u);
}

// The unit moved within its block: its entry follows.
void refresh(map_places& p, const unit* u) {
  for (place_entry& e : p.blocks[static_cast<size_t>(u->place_block)])
    if (e.u == u) {
      e.hex = u->hex;
      e.col = u->hex / p.rows;
      e.row = u->hex % p.rows;
      return;
    }
}

void keep_unplaced(map_places& p, const map_record* map, unit* u) {
  u->place_map = map;
  p.unplaced.push_back(u);
}

// Reads the map's list into its blocks, the head with the latest stamp.
void read_map(const map_record* map, map_places& p) {
  count_list_change(map);
  p = map_places{};
  p.hexes = map->hexes.data();
  p.columns = map->columns;
  p.rows = map->rows;
  if (map->rows <= 0 || map->columns <= 0) return;
  p.block_rows = (map->rows + kBlock - 1) / kBlock;
  const int block_columns = (map->columns + kBlock - 1) / kBlock;
  p.blocks.resize(static_cast<size_t>(block_columns * p.block_rows));
  p.block_races.assign(p.blocks.size(), 0);
  std::vector<unit*> listed;
  int guard = 0;
  for (unit* u = map->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) listed.push_back(u);
  g_stamp += listed.size() + 1;
  uint64_t stamp = g_stamp;
  for (unit* u : listed) {
    u->list_stamp = --stamp;
    u->place_block = -1;
    u->place_map = nullptr;
    if (!indexable(map, u->hex)) {
      keep_unplaced(p, map, u);
      continue;
    }
    put(p, map, u);
  }
  count_change_of_all();
}

}  // namespace

map_places* unit_places_index::places_of(const map_record* map) {
  const int slot = slot_of(map);
  if (slot < 0) return nullptr;
  map_places& p = g_places[slot];
  if (p.hexes != map->hexes.data() || p.columns != map->columns || p.rows != map->rows) read_map(map, p);
  return p.blocks.empty() ? nullptr : &p;
}

void unit_places_enter(unit* u) {
  if (u == nullptr) return;
  count_change(u, u->map);
  count_list_change(u->map);
  unit_places_leave(u);
  // Places read again from the list now read the unit with it.
  map_places* p = places_of(u->map);
  if (u->place_block >= 0 || u->place_map != nullptr) return;
  u->list_stamp = ++g_stamp;
  if (p == nullptr) return;
  if (!indexable(u->map, u->hex)) return keep_unplaced(*p, u->map, u);
  put(*p, u->map, u);
}

void unit_places_leave(unit* u) {
  if (u == nullptr) return;
  count_list_change(u->place_map);  // a freed record leaves, whether placed or not
  if (u->place_block < 0) {
    if (u->place_map == nullptr) return;
    count_change(u, u->place_map);
    const int slot = slot_of(u->place_map);
    if (slot >= 0) drop(g_places[slot].unplaced, u);
    u->place_map = nullptr;
    return;
  }
  count_change(u, u->place_map);
  const int slot = slot_of(u->place_map);
  if (slot >= 0) {
    map_places& p = g_places[slot];
    if (static_cast<size_t>(u->place_block) < p.blocks.size()) drop(p, static_cast<size_t>(u->place_block), u);
  }
  u->place_block = -1;
  u->place_map = nullptr;
}

unit* unit_places_listed_before(const unit* u) {
  if (u == nullptr || u->place_block < 0 || u->place_map != u->map) return nullptr;
  const int slot = slot_of(u->place_map);
  if (slot < 0) return nullptr;
  const map_places& p = g_places[slot];
  if (static_cast<size_t>(u->place_block) >= p.blocks.size()) return nullptr;
  const std::vector<place_entry>& block = p.blocks[static_cast<size_t>(u->place_block)];
  for (size_t i = 1; i < block.size(); ++i)
    if (block[i].u == u) return block[i - 1].u;
  // First in its block: the unit with the least later stamp of every block
  // and of the units off the map stands right before it.
  const uint64_t stamp = u->list_stamp;
  unit* best = nullptr;
  uint64_t best_stamp = UINT64_MAX;
  for (const std::vector<place_entry>& b : p.blocks) {
    const auto later = std::partition_point(b.begin(), b.end(), [stamp](const place_entry& e) { return e.stamp > stamp; });
    if (later != b.begin() && std::prev(later)->stamp < best_stamp) {
      best = std::prev(later)->u;
      best_stamp = std::prev(later)->stamp;
    }
  }
  for (unit* v : p.unplaced)
    if (v->list_stamp > stamp && v->list_stamp < best_stamp) best = v, best_stamp = v->list_stamp;
  return best;
}

void unit_places_follow(unit* u) {
  if (u == nullptr || u->place_map == nullptr) return;
  count_change(u, u->place_map);  // a move within a block changes the answers too
  const map_record* map = u->place_map;
  map_places* p = map == u->map ? places_of(map) : nullptr;
  if (u->place_block < 0) {
    // A listed unit off the map that came onto it.
    if (p == nullptr || u->place_map == nullptr || u->place_block >= 0 || !indexable(map, u->hex)) return;
    drop(p->unplaced, u);
    put(*p, map, u);
    return;
  }
  if (p == nullptr || !indexable(map, u->hex)) {
    const uint64_t stamp = u->list_stamp;
    unit_places_leave(u);
    u->list_stamp = stamp;
    // Still listed on its map, off it.
    if (p != nullptr && u->place_block < 0 && u->place_map == nullptr) keep_unplaced(*p, map, u);
    return;
  }
  if (u->place_block < 0) return;  // read again from the list, where it stands
  const int block = block_of(*p, u->hex);
  if (block == u->place_block) return refresh(*p, u);
  drop(*p, static_cast<size_t>(u->place_block), u);
  put(*p, map, u);
}

void unit_places_retype(unit* u) {
  if (u == nullptr || u->place_map == nullptr) return;
  count_change(u, u->place_map, false);  // the races on the map's list may change
  if (u->place_block < 0) return;
  const int slot = slot_of(u->place_map);
  if (slot < 0) return;
  map_places& p = g_places[slot];
  if (static_cast<size_t>(u->place_block) >= p.blocks.size()) return;
  for (place_entry& e : p.blocks[static_cast<size_t>(u->place_block)])
    if (e.u == u) e.race = race_bit(u);
  mark_block_races(p, static_cast<size_t>(u->place_block));
}

bool units_of_races(const map_record* map, uint32_t races, std::vector<unit*>& out) {
  const map_places* p = places_of(map);
  if (p == nullptr) return false;
  out.clear();
  for (const std::vector<place_entry>& block : p->blocks)
    for (const place_entry& e : block)
      if (e.race & races) out.push_back(e.u);
  for (unit* u : p->unplaced)
    if (race_bit(u) & races) out.push_back(u);
  return true;
}

uint64_t unit_places_list_changes() { return g_list_changes; }

uint64_t unit_places_list_changes_on(const map_record* map) {
  // Only a map kept as it stands counts its own; the two counts are told
  // apart by the top bit, so that no answer kept with one matches the other.
  constexpr uint64_t kEveryList = uint64_t{1} << 63;
  const int slot = slot_of(map);
  if (slot < 0) return g_list_changes | kEveryList;
  const map_places& p = g_places[slot];
  if (p.blocks.empty() || p.hexes != map->hexes.data() || p.columns != map->columns || p.rows != map->rows)
    return g_list_changes | kEveryList;
  return g_map_list_changes[slot];
}

uint64_t unit_places_changes() { return g_changes; }

uint64_t unit_places_changes_on(const map_record* map) {
  const int slot = slot_of(map);
  return slot >= 0 ? g_map_changes[slot] : g_changes;
}

uint64_t unit_places_changes_by_others_on(const map_record* map, int race) {
  const int slot = slot_of(map);
  if (slot < 0) return g_changes;
  if (race < 0 || race >= 31) return g_map_changes[slot];  // bit 31 is shared by every other race
  return g_map_changes[slot] - g_map_race_changes[slot][race];
}

void unit_places_rebuild() {
  count_change_of_all();
  ++g_list_changes;
  for (uint64_t& c : g_map_list_changes) ++c;
  for (map_places& p : g_places) p = map_places{};
  places_of(&space_map);
  for (int i = 0; i < num_planet_maps && i < MAX_PLANETS; ++i) places_of(&planet_maps[i]);
}


bool unit_places_match_lists() {
  auto check = [](const map_record* map) {
    map_places* p = places_of(map);
    std::vector<const unit*> listed;
    int guard = 0;
    for (const unit* u = map->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map)
      if (indexable(map, u->hex)) listed.push_back(u);
    size_t kept = 0;
    if (p != nullptr)
      for (const std::vector<place_entry>& block : p->blocks) kept += block.size();
    if (kept != listed.size()) return false;
    // The listed units off the map, each kept once as such.
    size_t off = 0;
    int listed_off = 0;
    for (const unit* u = map->units; p != nullptr && u != nullptr && ++listed_off < kListGuard; u = u->next_on_map) {
      if (indexable(map, u->hex)) continue;
      ++off;
      if (u->place_map != map || u->place_block >= 0 || std::count(p->unplaced.begin(), p->unplaced.end(), u) != 1)
        return false;
    }
    if (p != nullptr && p->unplaced.size() != off) return false;
    for (size_t i = 0; i < listed.size(); ++i) {
      const unit* u = listed[i];
      if (p == nullptr || u->place_map != map || u->place_block != block_of(*p, u->hex)) return false;
      const std::vector<place_entry>& block = p->blocks[static_cast<size_t>(u->place_block)];
      if (std::count_if(block.begin(), block.end(), [u](const place_entry& e) { return e.u == u; }) != 1) return false;
      if (i > 0 && listed[i - 1]->list_stamp <= u->list_stamp) return false;
    }
    // Each entry as its unit stands, each block in the list's order, with
    // the race bits of its units.
    for (size_t b = 0; p != nullptr && b < p->blocks.size(); ++b) {
      const std::vector<place_entry>& block = p->blocks[b];
      uint32_t races = 0;
      for (size_t k = 0; k < block.size(); ++k) {
        const place_entry& e = block[k];
        if (e.stamp != e.u->list_stamp || e.hex != e.u->hex || e.col != e.u->hex / p->rows ||
            e.row != e.u->hex % p->rows || e.race != race_bit(e.u))
          return false;
        if (k > 0 && block[k - 1].stamp <= e.stamp) return false;
        races |= e.race;
      }
      if (p->block_races.size() != p->blocks.size() || p->block_races[b] != races) return false;
    }
    return true;
  };
  if (!check(&space_map)) return false;
  for (int i = 0; i < num_planet_maps && i < MAX_PLANETS; ++i)
    if (!check(&planet_maps[i])) return false;
  return true;
}
