/*
 * Turns hex numbers into columns, rows, neighbours and distances, and extends these to units,
 * where a Military Complex counts with three hexes. Hexes are numbered down the columns, so a hex
 * is column x rows + row, and odd columns stand half a hex higher than even ones; the neighbour
 * offsets and the radius walk rest on both facts. Play-area neighbours come from tables cached by
 * map size, or are worked out directly where no table can be made. The adjacency tests read those
 * neighbours, while distances ignore the play area.
 */
#include "world/hexgeom.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/exception.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"

game_rules the_rules;

// The rows test must precede the division: a default record has 0 rows but last_hex 0, so hex 0
// passes as on the map. With 10 rows, odd columns reach row 8 and even ones row 7.
bool hex_in_play_area(const map_record* map, int hex) {
  if (!hex_on_map(map, hex) || map->rows <= 0) return false;
  int c = hex / map->rows, r = hex % map->rows;
  int last_row = (c % 2 == 1) ? map->rows - 2 : map->rows - 3;
  return c >= 1 && c <= map->columns - 2 && r >= 1 && r <= last_row;
}

// With 10 rows, a complex on hex 24 (column 2, row 4) also covers 34 and 35. For other units
// out[1] and out[2] stay unwritten, so read only as many entries as the return value says.
int unit_footprint(const unit* u, int out[3]) {
  out[0] = u->hex;
  if (!is_military_complex(u)) return 1;
  int n[6];
  the_rules.hex_neighbours(u->hex, n, u->map);
  out[1] = n[SLOT_RIGHT_UPPER];
  out[2] = n[SLOT_RIGHT_LOWER];
  return 3;
}

void game_rules::hex_to_col_row(const map_record* map, int hex, int* col, int* row) const {
  KV_CHECK(map != nullptr && map->rows > 0, 3965);
  *col = hex / map->rows;
  *row = hex % map->rows;
}

int game_rules::hex_distance(int col_a, int row_a, int col_b, int row_b) const {
  return col_row_distance(col_a, row_a, col_b, row_b);
}

int game_rules::map_hex_distance(const map_record* map, int hex_a, int hex_b) const {
  KV_CHECK(map != nullptr, 3967);
  // 2 reads as neither the same hex nor adjacent, and is given even when the map has no rows.
  if (!hex_on_map(map, hex_a) || !hex_on_map(map, hex_b)) return 2;
  KV_CHECK(map->rows > 0, 3965);
  const int rows = map->rows;
  return col_row_distance(hex_a / rows, hex_a % rows, hex_b / rows, hex_b % rows);
}

int space_distance(int hex_a, int hex_b) { return the_rules.map_hex_distance(&space_map, hex_a, hex_b); }

int checked_map_distance(const map_record* map, int hex_a, int hex_b) {
  return the_rules.map_hex_distance(map, hex_a, hex_b);
}

namespace {

// Fills the six slots; full selects every neighbour inside the map, else
// the play-area rule.
void neighbours(int h, int out[6], const map_record* map, bool full) {
  const int R = map->rows, C = map->columns, L = map->last_hex;
  const int c = h / R, r = h % R;
  const bool odd = (c % 2) == 1;
  int idx[6];
  bool ok[6];
  // With 10 rows, hex 34 (odd column 3) gives 33, 35, 23, 24, 43, 44, and hex 24 (even column 2)
  // gives 23, 25, 14, 15, 34, 35.
  idx[0] = h - 1;
  idx[1] = h + 1;
  idx[2] = odd ? h - R - 1 : h - R;
  idx[3] = odd ? h - R : h - R + 1;
  idx[4] = odd ? h + R - 1 : h + R;
  idx[5] = odd ? h + R : h + R + 1;
  if (full) {
    // Row tests are needed because h - 1 from row 0 lands at the foot of the previous column: with
    // 10 rows, 30 - 1 is 29, in column 2.
    ok[0] = r > 0;
    ok[1] = r < R - 1;
    ok[2] = c > 0 && (!odd || r > 0);
    ok[3] = c > 0 && (odd || r < R - 1);
    ok[4] = c < C - 1 && (!odd || r > 0);
    ok[5] = c < C - 1 && (odd || r < R - 1);
  } else {
    // These limits keep a step from inside the play area inside it. With 10 rows, row 7 is the
    // last start for both lower side slots: an odd column steps to row 7 of an even one, an even
    // column to row 8 of an odd one.
    ok[0] = r > 1;
    ok[1] = odd ? r < R - 2 : r < R - 3;
    ok[2] = c > 1 && (!odd || r > 1);
    ok[3] = c > 1 && r < R - 2;
    ok[4] = c < C - 2 && (!odd || r > 1);
    ok[5] = c < C - 2 && r < R - 2;
  }
  for (int k = 0; k < 6; ++k) out[k] = (ok[k] && idx[k] >= 0 && idx[k] <= L) ? idx[k] : NO_HEX;
}

// The play-area neighbours depend on the map's size alone: the range
// search asks them of every hex it spreads from, so each size met gets its
// table, made once. A few sizes at most exist in a game; past the limit the
// neighbours are worked out each time.
struct neighbour_table {
  int rows = 0, columns = 0, last = 0;
  std::vector<int32_t> slots;  // six a hex
};
constexpr size_t kMaxTables = 16;
std::vector<neighbour_table> g_tables;
const neighbour_table* g_last_table = nullptr;

const int32_t* neighbour_slots(const map_record* map) {
  auto same = [map](const neighbour_table& t) {
    return t.rows == map->rows && t.columns == map->columns && t.last == map->last_hex;
  };
  if (g_last_table != nullptr && same(*g_last_table)) return g_last_table->slots.data();
  for (const neighbour_table& t : g_tables)
    if (same(t)) {
      g_last_table = &t;
      return t.slots.data();
    }
  if (g_tables.size() >= kMaxTables || map->last_hex < 0 || map->last_hex >= MAX_HEXES) return nullptr;
  // Growth would move the tables and leave g_last_table dangling; with this room reserved and the
  // limit above, emplace_back never reallocates.
  if (g_tables.capacity() < kMaxTables) g_tables.reserve(kMaxTables);  // the pointers stay good
  neighbour_table& t = g_tables.emplace_back();
  t.rows = map->rows;
  t.columns = map->columns;
  t.last = map->last_hex;
  t.slots.resize(static_cast<size_t>(map->last_hex + 1) * 6);
  for (int h = 0; h <= map->last_hex; ++h) neighbours(h, &t.slots[static_cast<size_t>(h) * 6], map, false);
  g_last_table = &t;
  return t.slots.data();
}

}  // namespace

// Copies the map's sizes, so a ruler holds only while they stay the same. After the early return
// fast_ is false and to() leaves each hex to the rules, with their checks.
hex_ruler::hex_ruler(const map_record* map, int from) : map_(map), from_(from) {
  if (map == nullptr || map->rows <= 0 || !hex_on_map(map, from)) return;
  fast_ = true;
  rows_ = map->rows;
  last_ = map->last_hex;
  col_ = from / rows_;
  row_ = from % rows_;
}

int hex_ruler::slow(int hex) const { return the_rules.map_hex_distance(map_, from_, hex); }

void forget_neighbour_tables() {
  g_tables.clear();
  // The pointer would otherwise refer to a destroyed table; slot pointers handed out earlier are
  // dead too.
  g_last_table = nullptr;
}

const int32_t* play_area_neighbours(const map_record* map) {
  if (map == nullptr || map->rows <= 0) return nullptr;
  return neighbour_slots(map);
}

void game_rules::hex_neighbours(int hex, int out[6], const map_record* map) const {
  KV_CHECK(map != nullptr && map->rows > 0, 3965);
  KV_CHECK(hex >= 0 && hex <= map->last_hex, 89);
  if (const int32_t* slots = neighbour_slots(map)) {
    const int32_t* from = slots + static_cast<size_t>(hex) * 6;
    for (int k = 0; k < 6; ++k) out[k] = from[k];
    return;
  }
  neighbours(hex, out, map, false);
}

void game_rules::hex_neighbours_full(int hex, int out[6], const map_record* map) const {
  KV_CHECK(map != nullptr, 3549);
  KV_CHECK(out != nullptr, 3550);
  KV_CHECK(map->magic == MAP_MAGIC && map->rows > 0, 3551);
  KV_CHECK(hex >= 0 && hex <= map->last_hex, 3333);
  neighbours(hex, out, map, true);
}

int game_rules::hexes_adjacent(const map_record* map, int hex_a, int hex_b) const {
  KV_CHECK(map != nullptr, 3965);
  KV_CHECK(hex_a <= map->last_hex, 864);
  // A unit without a hex (carried, hex -1) touches nothing.
  if (hex_a < 0 || hex_b < 0) return 0;
  int n[6];
  // Negative hexes must be gone by now, since -1 would match an empty slot. The slots follow the
  // play-area rule from hex_a: with 10 rows, hex 11 does not touch border hex 10, though their
  // distance is 1.
  hex_neighbours(hex_a, n, map);
  for (int k = 0; k < 6; ++k)
    if (n[k] == hex_b) return 1;
  return 0;
}

int game_rules::hex_same_or_adjacent(const map_record* map, int hex_a, int hex_b) const {
  KV_CHECK(map != nullptr, 3965);
  KV_CHECK(hex_a <= map->last_hex, 864);
  // Without the sign test two carried units, both at -1, would count as sharing a hex.
  return (hex_a == hex_b && hex_a >= 0) ? 1 : hexes_adjacent(map, hex_a, hex_b);
}

namespace {

// A Military Complex's three hexes; a missing slot 4 or 5 fails its check.
void complex_footprint(const unit* u, int out[3], int check4, int check5) {
  unit_footprint(u, out);
  KV_CHECK(out[1] >= 0, check4);
  KV_CHECK(out[2] >= 0, check5);
}

}  // namespace

int game_rules::units_adjacent(const unit* a, const unit* b) const {
  KV_CHECK(a != nullptr, 3295);
  KV_CHECK(a->magic == UNIT_MAGIC, 3296);
  KV_CHECK(b != nullptr, 3297);
  KV_CHECK(b->magic == UNIT_MAGIC, 3298);
  if (a->map != b->map || a->map == nullptr) return 0;
  if (!hex_on_map(a->map, a->hex) || !hex_on_map(b->map, b->hex)) return 0;  // carried
  bool a_mc = is_military_complex(a), b_mc = is_military_complex(b);
  if (!is_ground_unit(a) || (!a_mc && !b_mc)) return hexes_adjacent(a->map, a->hex, b->hex);
  int fa[3] = {a->hex, NO_HEX, NO_HEX}, fb[3] = {b->hex, NO_HEX, NO_HEX};
  int na = 1, nb = 1;
  if (a_mc) {
    complex_footprint(a, fa, 3288, 3289);
    na = 3;
  }
  if (b_mc) {
    complex_footprint(b, fb, 3290, 3291);
    nb = 3;
  }
  // One touching pair of footprint hexes is enough. Empty slots cannot match, as the compared
  // entries of fb have been checked to be on the map.
  for (int i = 0; i < na; ++i) {
    int n[6];
    hex_neighbours(fa[i], n, a->map);
    for (int j = 0; j < nb; ++j)
      for (int k = 0; k < 6; ++k)
        if (n[k] == fb[j]) return 1;
  }
  return 0;
}

int game_rules::unit_adjacent_to_hex(const unit* u, int hex) const {
  KV_CHECK(u != nullptr, 3293);
  KV_CHECK(u->magic == UNIT_MAGIC, 3294);
  if (u->map == nullptr || !hex_on_map(u->map, u->hex)) return 0;  // carried
  KV_CHECK(hex_on_map(u->map, hex), 3292);
  if (!is_military_complex(u)) return hexes_adjacent(u->map, u->hex, hex);
  int f[3] = {-1, -1, -1};
  complex_footprint(u, f, 3299, 3300);
  for (int i = 0; i < 3; ++i)
    if (hexes_adjacent(u->map, f[i], hex)) return 1;
  return 0;
}

int game_rules::unit_distance(const unit* a, const unit* b) const {
  // After the swap a complex on either side is in b, so one branch measures from a's hex to the
  // nearest of its three.
  if (is_military_complex(a)) std::swap(a, b);
  const map_record* map = a->map != nullptr ? a->map : b->map;
  if (map == nullptr) return 2;
  if (is_military_complex(b)) {
    // A unit without a hex is two steps from a Military Complex, as from any unit.
    if (!hex_on_map(map, a->hex)) return 2;
    KV_CHECK(b->hex >= 0 && b->hex <= b->map->last_hex, 863);
    int f[3] = {-1, -1, -1};
    complex_footprint(b, f, 697, 698);
    int best = 0x7fffffff;
    for (int i = 0; i < 3; ++i) best = std::min(best, map_hex_distance(map, a->hex, f[i]));
    return best;
  }
  return map_hex_distance(map, a->hex, b->hex);
}

int radius_walk(const map_record* map, int centre, int radius, int* out, int capacity) {
  const int R = map->rows, C = map->columns, L = map->last_hex;
  const int c = centre / R, r = centre % R;
  int count = 0;
  auto add = [&](int h) {
    if (count < capacity) out[count++] = h;
  };
  // With 10 rows and enough columns, centre 24 and radius 2 give 25, 23, 26, 22, then 33 to 36 and
  // 43 to 45 on the right, then 13 to 16 on the left, where column 0 ends the walk.
  for (int l = 1; l <= radius; ++l) {
    if (r + l <= R - 2 && centre + l <= L) add(centre + l);
    if (r - l >= 1) add(centre - l);
  }
  for (int side = 1; side >= -1; side -= 2) {
    int odd_columns = 0;
    for (int k = 1; k <= radius; ++k) {
      int col = c + side * k;
      if (col > C - 2 || col < 1) break;
      if (col % 2 == 1) ++odd_columns;
      // The column's 2 x radius + 1 - k rows from start, those from row 1 to
      // row R - 1 and up to the last hex.
      const int start = r - radius + odd_columns;
      const int first = std::max(start, 1);
      const int last = std::min({start + 2 * radius - k, R - 1, L - col * R});
      // The run of hexes at once, as far as the list has room.
      const int n = std::min(last - first + 1, capacity - count);
      const int from = col * R + first;
      for (int i = 0; i < n; ++i) out[count + i] = from + i;
      // A run outside the rows or a full list can make n zero or negative, which must not lower
      // the count.
      if (n > 0) count += n;
    }
  }
  return count;
}

int game_rules::hexes_in_radius(const map_record* map, int centre, int radius, const int** list) {
  KV_CHECK(map != nullptr && map->rows > 0, 3965);
  KV_CHECK(centre >= 0 && centre <= map->last_hex, 3870);
  // The list belongs to the rules object, so the next call overwrites it. Radius 5 needs at most
  // 90 entries and fits; a full radius 6 has 126, and the cut falls on the left-hand columns,
  // which are walked last.
  const int count = radius_walk(map, centre, radius, radius_list_, RADIUS_LIST_SIZE);
  if (list) *list = radius_list_;
  return count;
}
