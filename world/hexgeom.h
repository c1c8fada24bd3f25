// Hex grid geometry: hex numbering, the six neighbour slots, distances and
// the radius walk. The operations are members of the rules object
// (world/game_rules.h); this header holds the shared constants and helpers.
#pragma once
#include <cstdint>

#include "world/map.h"

struct unit;

// Neighbour slots, always in this order.
enum hex_slot : int {
  SLOT_ABOVE = 0,
  SLOT_BELOW = 1,
  SLOT_LEFT_UPPER = 2,
  SLOT_LEFT_LOWER = 3,
  SLOT_RIGHT_UPPER = 4,
  SLOT_RIGHT_LOWER = 5,
};
constexpr int NO_HEX = -1;
constexpr int RADIUS_LIST_SIZE = 100;
constexpr int MILITARY_COMPLEX_CLASS = 21;

// The distance of two hexes given by column and row (columns >= 0).
inline int col_row_distance(int col_a, int row_a, int col_b, int row_b) {
  const int dc = col_a > col_b ? col_a - col_b : col_b - col_a;
  const int dr = row_a > row_b ? row_a - row_b : row_b - row_a;
  const bool a_even = (col_a % 2) == 0, b_even = (col_b % 2) == 0;
  const int k = ((a_even && !b_even && row_a < row_b) || (!a_even && b_even && row_b < row_a)) ? 1 : 0;
  const int rest = dr - dc / 2 - k;
  return dc + (rest > 0 ? rest : 0);
}

// map_hex_distance from one hex of a map to many: the first hex's column and
// row worked out once.
class hex_ruler {
 public:
  hex_ruler(const map_record* map, int from);
  int to(int hex) const {
    if (!fast_) return slow(hex);
    if (hex < 0 || hex > last_) return 2;
    return col_row_distance(col_, row_, hex / rows_, hex % rows_);
  }

 private:
  int slow(int hex) const;
  const map_record* map_;
  int from_;
  bool fast_ = false;  // the map has rows and the first hex lies on it
  int rows_ = 1, last_ = -1, col_ = 0, row_ = 0;
};

// The play-area neighbours of every hex of the map, six a hex in slot order
// (what hex_neighbours gives), or null where the map has no table.
const int32_t* play_area_neighbours(const map_record* map);
// Drops the neighbour tables of the map sizes met so far (a few are kept;
// past them the neighbours are worked out each time): the next game makes
// the tables of its own sizes. Only while no range search runs.
void forget_neighbour_tables();

// True when hex lies in 0..the map's last hex.
inline bool hex_on_map(const map_record* map, int hex) { return map != nullptr && hex >= 0 && hex <= map->last_hex; }
// The rules' map_hex_distance, for loops that ask it often: two hexes of a
// map with rows are measured here, anything else by the rules.
int checked_map_distance(const map_record* map, int hex_a, int hex_b);
inline int map_distance(const map_record* map, int hex_a, int hex_b) {
  if (map == nullptr || map->rows <= 0 || !hex_on_map(map, hex_a) || !hex_on_map(map, hex_b))
    return checked_map_distance(map, hex_a, hex_b);
  const int rows = map->rows;
  return col_row_distance(hex_a / rows, hex_a % rows, hex_b / rows, hex_b % rows);
}
// map_hex_distance of two hexes of the space map.
int space_distance(int hex_a, int hex_b);
// The play area: columns 1..C-2, rows 1..R-2 (odd columns) or 1..R-3 (even).
bool hex_in_play_area(const map_record* map, int hex);
// The hexes a unit stands on: its hex, and for a Military Complex also the
// slot 4 and slot 5 neighbours (NO_HEX when missing). Returns 1 or 3.
int unit_footprint(const unit* u, int out[3]);
// The radius walk around a centre (the centre itself left out): the hexes at
// distance 1..radius in walk order, within the walk's limits, written into
// out (at most capacity of them); returns how many were written.
int radius_walk(const map_record* map, int centre, int radius, int* out, int capacity);
