// Where the units of each map stand: every map's unit list read by place, in
// square blocks of hexes, so that a search around a hex reads the few units
// near it instead of walking the whole list. The few places that put a unit
// on a map's list, take it off or change its hex tell the index; a world
// that is replaced whole (a loaded game, a reset) is read again from its
// lists. The units found come back in the order of their map's list.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

struct map_record;
struct unit;

// The unit became the head of its map's list, at its hex.
void unit_places_enter(unit* u);
// The unit leaves its map's list (or its record is about to be freed).
void unit_places_leave(unit* u);
// A unit the index keeps ahead of u on u's map's list: the one before it in
// its block, or for the first of a block the one right before it in the
// list. Null when it keeps none (u at the head, or not kept).
unit* unit_places_listed_before(const unit* u);
// The unit's hex changed on its map.
void unit_places_follow(unit* u);
// The unit's type changed (its race with it).
void unit_places_retype(unit* u);
// Forgets every map and reads them all again from their lists.
void unit_places_rebuild();
// Counts the changes of the maps' lists themselves: a unit entering or
// leaving one (a unit made, freed, carried or set down), a map read again.
// Moves on a map do not count. Answers that hang only on which units the
// lists hold may be kept while the count stays.
uint64_t unit_places_list_changes();
// The same for one map's list: a unit entering or leaving it, the map read
// again. For a map the index does not keep as it stands, every list change.
uint64_t unit_places_list_changes_on(const map_record* map);
// Counts every change of the places: a unit entering or leaving a list,
// moving on its map or changing type, a map read again.
uint64_t unit_places_changes();
// The same for one map: a unit entering or leaving its list, moving on it,
// changing type, the map read again. For a map the index does not keep,
// every change.
uint64_t unit_places_changes_on(const map_record* map);
// The same less the changes made by the race's units entering or leaving
// the map's list or moving on it (a unit changing type counts for every
// race): answers about the other races' units may be kept while it stays.
uint64_t unit_places_changes_by_others_on(const map_record* map, int race);

// The units of the map's list standing within distance radius of the hex,
// in the list's order. False (out untouched) when the index cannot answer
// for the map (a hex off the map, a map it does not keep).
bool units_near_hex(const map_record* map, int hex, int radius, std::vector<unit*>& out);

// The same for the units whose race is in `races` (see race_mask_bit).
bool units_of_races_near_hex(const map_record* map, int hex, int radius, uint32_t races, std::vector<unit*>& out);

// Every unit of the map's list standing within distance radius of the hex,
// and perhaps others (every listed unit off the map among them), in no
// order: for questions whose answer does not hang on the order, which test
// each unit themselves. False (out untouched) as units_near_hex.
bool unit_candidates_near_hex(const map_record* map, int hex, int radius, std::vector<unit*>& out);

// Every unit of the map's list whose race bit (race_mask_bit) is in races,
// in no order. False (out untouched) when the index cannot answer for the
// map.
bool units_of_races(const map_record* map, uint32_t races, std::vector<unit*>& out);

// The units of the map's list standing on hexes of the set (bit h + 1 for
// hex h, as the sight sets are kept), in the list's order. False (out
// untouched) when the index cannot answer for the map.
bool units_on_hex_set(const map_record* map, const uint32_t* set, std::vector<unit*>& out);
// The same for the units whose race is in `races` (see race_mask_bit).
bool units_of_races_on_hex_set(const map_record* map, const uint32_t* set, uint32_t races, std::vector<unit*>& out);

// The blocks of a grid of square blocks (`side` hexes a side) read in rings
// around the block of a hex: read(bc, br) for each block of the grid in
// ring 0 (the hex's block), then ring 1, and so on. After each ring,
// stop(least) says whether to go on, `least` being the least distance from
// the hex of any hex in the next ring (a step changes the column and the row
// by one at most); the walk ends anyway once the whole grid is read.
template <typename Read, typename Stop>
void read_block_rings(int col, int row, int side, int last_c, int last_r, Read read, Stop stop) {
  const int qc = col / side, qr = row / side;
  const int in_c = col - qc * side, in_r = row - qr * side;
  int least = 1 + std::min(std::min(in_c, side - 1 - in_c), std::min(in_r, side - 1 - in_r));
  auto block = [&](int bc, int br) {
    if (bc >= 0 && bc <= last_c && br >= 0 && br <= last_r) read(bc, br);
  };
  for (int k = 0;; ++k, least += side) {
    if (k == 0) {
      block(qc, qr);
    } else {
      for (int bc = qc - k; bc <= qc + k; ++bc) {
        block(bc, qr - k);
        block(bc, qr + k);
      }
      for (int br = qr - k + 1; br <= qr + k - 1; ++br) {
        block(qc - k, br);
        block(qc + k, br);
      }
    }
    if (stop(least)) return;
    if (qc - k <= 0 && qr - k <= 0 && qc + k >= last_c && qr + k >= last_r) return;
  }
}

// The masks of unit races of nearest_listed_unit: bit r for race r (0..30),
// bit 31 for every other race.
constexpr uint32_t kEveryRace = ~uint32_t{0};
inline uint32_t race_mask_bit(int race) { return race >= 0 && race < 31 ? uint32_t{1} << race : uint32_t{1} << 31; }

// The nearest walk of the searches over the index: among the units of the
// map's list whose race is in `races` and that `accept` takes (it must
// change nothing and draw nothing), the first in list order at the least
// distance below `limit` from the hex, distances 0 and 1 counting alike.
// *found is its hex, or -1 for none. False (found untouched) when the index
// cannot answer for the map.
bool nearest_listed_unit(const map_record* map, int hex, int limit, uint32_t races,
                         bool (*accept)(const unit*, const void*), const void* context, int32_t* found);

// Compares the index of every map with a walk of the map's list: each listed
// unit kept once at its hex and in its order, and nothing else. Tests.
bool unit_places_match_lists();
