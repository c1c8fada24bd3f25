// The place index's own records, shared by the files that keep it and
// answer from it (world/unit_places*.cpp) and read by no other.
#pragma once
#include <cstdint>
#include <vector>

#include "world/map.h"

struct unit;

namespace unit_places_index {

// Blocks of kBlock x kBlock hexes (columns by rows).
constexpr int kBlock = 8;

// A unit kept in a block, with what the searches read of it: its list stamp,
// where it stands and the bit of its race (race_bit).
struct place_entry {
  uint64_t stamp;
  unit* u;
  int32_t hex;
  int32_t col, row;
  uint32_t race;
};

// The bit of a unit's race in the masks of the searches: bit r for races
// 0..30, bit 31 for every other (and a unit without a type).
uint32_t race_bit(const unit* u);

struct map_places {
  // What the blocks were made for: a map of other hexes is read again.
  const HexState* hexes = nullptr;
  int columns = 0;
  int rows = 0;
  int block_rows = 0;
  // Each block's units in the order of the map's list (latest stamp first).
  std::vector<std::vector<place_entry>> blocks;
  // The race bits of each block's units together: a search for other races
  // passes over the block.
  std::vector<uint32_t> block_races;
  // The listed units off the map (no hex, or one past its end), in no
  // order: their place_map is the map, their place_block -1.
  std::vector<unit*> unplaced;
};

// Counts every change of the index (a unit placed, moved or taken off, a map
// read again): an answer kept at one count holds while the count stays.
extern uint64_t g_changes;

// The units whose places changed, each with the count of changes it made:
// an answer kept at an earlier count is brought up to date from those
// after it. Answers kept before g_touched_from (a map read again, or a log
// grown too long and dropped) are worked out afresh.
struct touched_unit {
  uint64_t changes;
  unit* u;
};
extern std::vector<touched_unit> g_touched;
extern uint64_t g_touched_from;

// The block of the hex in the places' grid.
int block_of(const map_places& p, int hex);
// Whether the hex stands on the map, in the hexes it holds.
bool indexable(const map_record* map, int hex);
// The places of the map, read again when the map is not the one they were
// made for; null for a map the index does not keep.
map_places* places_of(const map_record* map);

}  // namespace unit_places_index
