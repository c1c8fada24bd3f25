#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/fatal.h"
#include "tests/world/world_fixture.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"

namespace {

map_record grid(int cols, int rows) {
  map_record m;
  m.magic = MAP_MAGIC;
  m.planet_index = -1;
  m.columns = cols;
  m.rows = rows;
  m.last_hex = cols * rows - 1;
  return m;
}

using Six = std::array<int, 6>;

Six play_neighbours(const map_record& m, int hex) {
  Six out;
  the_rules.hex_neighbours(hex, out.data(), &m);
  return out;
}
Six full_neighbours(const map_record& m, int hex) {
  Six out;
  the_rules.hex_neighbours_full(hex, out.data(), &m);
  return out;
}

int dist(const map_record& m, int a, int b) { return the_rules.map_hex_distance(&m, a, b); }

struct NeighbourCase {
  int hex;
  Six play;
  Six full;
};

TEST(HexGeometry, NeighbourSlotsOnTwelveByTen) {
  const map_record m = grid(12, 10);
  const NeighbourCase cases[] = {
      {23, {22, 24, 13, 14, 33, 34}, {22, 24, 13, 14, 33, 34}},
      {33, {32, 34, 22, 23, 42, 43}, {32, 34, 22, 23, 42, 43}},
      {11, {-1, 12, -1, -1, -1, 21}, {10, 12, 0, 1, 20, 21}},
      {19, {18, -1, -1, -1, 28, -1}, {18, -1, 8, 9, 28, 29}},
      {0, {-1, 1, -1, -1, 10, 11}, {-1, 1, -1, -1, 10, 11}},
  };
  for (const NeighbourCase& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(c.play, play_neighbours(m, c.hex));
    EXPECT_EQ(c.full, full_neighbours(m, c.hex));
  }
}

TEST(HexGeometry, RadiusWalkOrder) {
  const map_record m = grid(12, 10);
  struct Case {
    int centre, radius;
    std::vector<int> hexes;
  } cases[] = {
      {44, 1, {45, 43, 54, 55, 34, 35}},
      {44, 2, {45, 43, 46, 42, 53, 54, 55, 56, 63, 64, 65, 33, 34, 35, 36, 23, 24, 25}},
      {0, 2, {1, 2, 11, 12, 21}},
      {11, 2, {12, 13, 21, 22, 31, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre * 10 + c.radius);
    const int* list = nullptr;
    int n = the_rules.hexes_in_radius(&m, c.centre, c.radius, &list);
    EXPECT_EQ(c.hexes, std::vector<int>(list, list + n));
  }
}

// The walk lists, once each, every hex within the radius that lies in its
// limits: in the centre's column rows 1 to rows - 2, in the other columns
// 1 to columns - 2 rows 1 to rows - 1, and no hex past the map's last;
// from every centre of maps of several shapes, one cut short.
TEST(HexGeometry, TheRadiusWalkListsEveryHexOfItsAreaOnce) {
  struct Shape {
    int cols, rows, last;
  } shapes[] = {{12, 10, 119}, {15, 13, 194}, {9, 9, 80}, {3, 4, 11}, {30, 30, 899}, {20, 17, 250}};
  std::vector<int> out(2000);
  for (const Shape& sh : shapes) {
    map_record m = grid(sh.cols, sh.rows);
    m.last_hex = sh.last;
    for (int centre = 0; centre <= m.last_hex; ++centre)
      for (int radius : {0, 1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE(sh.cols * 1000000 + centre * 100 + radius);
        const int n = radius_walk(&m, centre, radius, out.data(), static_cast<int>(out.size()));
        const std::set<int> listed(out.begin(), out.begin() + n);
        ASSERT_EQ(static_cast<size_t>(n), listed.size());
        std::set<int> expected;
        const int cc = centre / sh.rows;
        for (int h = 0; h <= m.last_hex; ++h) {
          const int col = h / sh.rows, row = h % sh.rows;
          const bool inside = col == cc ? row >= 1 && row <= sh.rows - 2
                                        : col >= 1 && col <= sh.cols - 2 && row >= 1 && row <= sh.rows - 1;
          if (h != centre && inside && dist(m, centre, h) <= radius) expected.insert(h);
        }
        ASSERT_EQ(expected, listed);
      }
  }
  // A list too short for the walk holds its first hexes.
  const map_record big = grid(30, 30);
  std::vector<int> whole(2000), cut(10);
  const int n = radius_walk(&big, 15 * 30 + 14, 4, whole.data(), 2000);
  ASSERT_EQ(3 * 4 * 5, n);
  ASSERT_EQ(10, radius_walk(&big, 15 * 30 + 14, 4, cut.data(), 10));
  EXPECT_EQ(std::vector<int>(whole.begin(), whole.begin() + 10), cut);
  // Cut at every length, within a column's run or at its end, by the map's
  // edge too.
  for (int centre : {15 * 30 + 14, 2 * 30 + 3, 27 * 30 + 26})
    for (int radius : {4, 9}) {
      const int all = radius_walk(&big, centre, radius, whole.data(), 2000);
      for (int room = 0; room <= all + 1; ++room) {
        SCOPED_TRACE(centre * 10000 + radius * 100 + room);
        std::vector<int> part(static_cast<size_t>(room) + 1, -7);
        ASSERT_EQ(std::min(room, all), radius_walk(&big, centre, radius, part.data(), room));
        EXPECT_EQ(std::vector<int>(whole.begin(), whole.begin() + std::min(room, all)),
                  std::vector<int>(part.begin(), part.begin() + std::min(room, all)));
        EXPECT_EQ(-7, part[static_cast<size_t>(std::min(room, all))]);  // nothing past the room
      }
    }
}

TEST(HexGeometry, Distances) {
  struct Case {
    int ca, ra, cb, rb, d;
  } cases[] = {{0, 0, 1, 1, 1}, {1, 1, 0, 0, 1}, {2, 3, 5, 0, 5}, {3, 4, 3, 0, 4}, {4, 4, 4, 4, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.d, the_rules.hex_distance(c.ca, c.ra, c.cb, c.rb));
  const map_record m = grid(12, 10);
  EXPECT_EQ(2, dist(m, -1, 5));
  EXPECT_EQ(2, dist(m, 5, 120));
  EXPECT_EQ(1, dist(m, 44, 45));
}

// The neighbours of every hex are exactly the hexes at distance 1, the
// distance is symmetric, and the play-area neighbours of a play-area hex are
// its full neighbours that lie in the play area.
TEST(HexGeometry, NeighboursAreTheHexesAtDistanceOne) {
  const std::pair<int, int> sizes[] = {{12, 10}, {7, 5}, {9, 9}, {3, 4}, {1, 1}, {13, 11}, {125, 125}};
  for (auto [cols, rows] : sizes) {
    SCOPED_TRACE(cols * 1000 + rows);
    const map_record m = grid(cols, rows);
    const int step = m.last_hex > 2000 ? 7 : 1;  // the largest map: a sample of its hexes
    for (int h = 0; h <= m.last_hex; h += step) {
      const Six full = full_neighbours(m, h);
      std::set<int> expected;
      const int c = h / rows;
      for (int c2 = std::max(0, c - 2); c2 <= std::min(cols - 1, c + 2); ++c2)
        for (int r2 = 0; r2 < rows; ++r2) {
          const int h2 = c2 * rows + r2;
          const int d = dist(m, h, h2);
          ASSERT_EQ(d, dist(m, h2, h)) << h << " " << h2;
          if (d == 1) expected.insert(h2);
        }
      std::set<int> got;
      for (int n : full)
        if (n >= 0) got.insert(n);
      ASSERT_EQ(expected, got) << "hex " << h;
      if (hex_in_play_area(&m, h)) {
        const Six play = play_neighbours(m, h);
        for (int k = 0; k < 6; ++k) {
          const int want = (full[k] >= 0 && hex_in_play_area(&m, full[k])) ? full[k] : -1;
          ASSERT_EQ(want, play[k]) << "hex " << h << " slot " << k;
        }
      }
    }
  }
}

TEST(HexGeometry, RadiusListHoldsTheHexesWithinTheRadius) {
  const map_record m = grid(15, 13);
  for (int h = 0; h <= m.last_hex; ++h) {
    const int* list = nullptr;
    const int n = the_rules.hexes_in_radius(&m, h, 2, &list);
    ASSERT_LE(n, 18);
    for (int k = 0; k < n; ++k) {
      const int d = dist(m, h, list[k]);
      ASSERT_TRUE(d >= 1 && d <= 2) << h << " lists " << list[k];
    }
  }
  // Radius 6 would overflow the 100-entry list: it is cut at 100.
  const map_record big = grid(40, 40);
  const int* list = nullptr;
  EXPECT_EQ(RADIUS_LIST_SIZE, the_rules.hexes_in_radius(&big, 20 * 40 + 20, 6, &list));
}

// A ruler measures what map_hex_distance measures, both ways, from every
// hex and from off the map, to hexes on and off the map; the play-area
// neighbour table is what hex_neighbours gives (tables of sizes met in
// earlier tests of this process are dropped first: only a few are kept).
TEST(HexGeometry, ARulerAndTheNeighbourTableAnswerAsTheRules) {
  forget_neighbour_tables();
  for (const auto& [cols, rows] : {std::pair{12, 10}, std::pair{7, 13}, std::pair{1, 1}}) {
    const map_record m = grid(cols, rows);
    for (int from = -2; from <= m.last_hex + 2; ++from) {
      const hex_ruler ruler(&m, from);
      for (int to = -2; to <= m.last_hex + 2; ++to) {
        ASSERT_EQ(dist(m, from, to), ruler.to(to)) << cols << "x" << rows << " " << from << " " << to;
        ASSERT_EQ(dist(m, to, from), ruler.to(to)) << cols << "x" << rows << " " << from << " " << to;
      }
    }
    const int32_t* table = play_area_neighbours(&m);
    ASSERT_NE(nullptr, table);
    for (int h = 0; h <= m.last_hex; ++h)
      for (int k = 0; k < 6; ++k) ASSERT_EQ(play_neighbours(m, h)[static_cast<size_t>(k)], table[h * 6 + k]) << h;
  }
  map_record no_rows = grid(3, 0);
  no_rows.last_hex = 5;
  EXPECT_EQ(nullptr, play_area_neighbours(&no_rows));
  EXPECT_EQ(nullptr, play_area_neighbours(nullptr));
  EXPECT_EQ(3965, kvtest::fatal_code_of([&] { hex_ruler(&no_rows, 1).to(2); }));
  EXPECT_EQ(3967, kvtest::fatal_code_of([&] { hex_ruler(nullptr, 1).to(2); }));
}

// A few map sizes get a table; past them the neighbours are worked out each
// time, until the tables are dropped (as a new game does) and made again.
TEST(HexGeometry, NeighbourTablesPastTheKeptSizesComeBackAfterTheyAreDropped) {
  forget_neighbour_tables();
  std::vector<map_record> sizes;
  for (int cols = 3; cols < 40; ++cols) sizes.push_back(grid(cols, 5));
  size_t tables = 0;
  while (tables < sizes.size() && play_area_neighbours(&sizes[tables]) != nullptr) ++tables;
  ASSERT_LT(tables, sizes.size());
  ASSERT_GT(tables, 2u);
  const map_record& past = sizes[tables];
  std::vector<Six> worked_out;  // with no table
  for (int h = 0; h <= past.last_hex; ++h) worked_out.push_back(play_neighbours(past, h));
  forget_neighbour_tables();
  const int32_t* table = play_area_neighbours(&past);
  ASSERT_NE(nullptr, table);
  for (int h = 0; h <= past.last_hex; ++h)
    for (int k = 0; k < 6; ++k) EXPECT_EQ(worked_out[static_cast<size_t>(h)][static_cast<size_t>(k)], table[h * 6 + k]) << h;
}

TEST(HexGeometry, FatalChecks) {
  const map_record m = grid(12, 10);
  int out[6];
  EXPECT_FATAL(89, the_rules.hex_neighbours(120, out, &m));
  EXPECT_FATAL(89, the_rules.hex_neighbours(-1, out, &m));
  EXPECT_FATAL(3965, the_rules.hex_neighbours(0, out, nullptr));
  EXPECT_FATAL(3549, the_rules.hex_neighbours_full(0, out, nullptr));
  EXPECT_FATAL(3550, the_rules.hex_neighbours_full(0, nullptr, &m));
  map_record no_magic = grid(12, 10);
  no_magic.magic = 0;
  EXPECT_FATAL(3551, the_rules.hex_neighbours_full(0, out, &no_magic));
  EXPECT_FATAL(3333, the_rules.hex_neighbours_full(120, out, &m));
  const int* list = nullptr;
  EXPECT_FATAL(3870, the_rules.hexes_in_radius(&m, 120, 2, &list));
  EXPECT_FATAL(864, the_rules.hexes_adjacent(&m, 120, 3));
  EXPECT_FATAL(3967, the_rules.map_hex_distance(nullptr, 1, 2));
}

TEST(HexGeometry, AdjacencyIsTestedOneWay) {
  const map_record m = grid(12, 10);
  // Hex 0 lies outside the play area and lists 10 and 11; 11 does not list 0.
  EXPECT_EQ(1, the_rules.hexes_adjacent(&m, 0, 11));
  EXPECT_EQ(0, the_rules.hexes_adjacent(&m, 11, 0));
  EXPECT_EQ(1, the_rules.hex_same_or_adjacent(&m, 44, 44));
  EXPECT_EQ(0, the_rules.hexes_adjacent(&m, 44, -1));
  // A hex of -1 (a carried unit) touches nothing, not even itself.
  EXPECT_EQ(0, the_rules.hexes_adjacent(&m, -1, 0));
  EXPECT_EQ(0, the_rules.hex_same_or_adjacent(&m, -1, -1));
}

class UnitGeometry : public worldtest::World {};

TEST_F(UnitGeometry, MilitaryComplexFootprintCounts) {
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  map_record& p = planet();
  unit* mc = new_unit(&p, 44, worldtest::T_COMPLEX_B);  // hexes 44, 54, 55
  unit* near = new_unit(&p, 64, worldtest::T_INFANTRY);  // two columns right of 44
  unit* far = new_unit(&p, 24, worldtest::T_INFANTRY);   // two columns left
  EXPECT_EQ(1, the_rules.unit_distance(near, mc));
  EXPECT_EQ(1, the_rules.unit_distance(mc, near));
  EXPECT_EQ(2, the_rules.unit_distance(far, mc));
  EXPECT_EQ(1, the_rules.units_adjacent(near, mc));
  EXPECT_EQ(1, the_rules.units_adjacent(mc, near));
  EXPECT_EQ(0, the_rules.units_adjacent(far, mc));
  EXPECT_EQ(1, the_rules.unit_adjacent_to_hex(mc, 65));
  EXPECT_EQ(0, the_rules.unit_adjacent_to_hex(far, 44 + 30));
  EXPECT_FATAL(3292, the_rules.unit_adjacent_to_hex(far, 500));
}

TEST_F(UnitGeometry, CarriedUnitIsTwoStepsAway) {
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* a = new_unit(&planet(), 44, worldtest::T_INFANTRY);
  unit* b = new_unit(&planet(), 45, worldtest::T_INFANTRY);
  EXPECT_EQ(1, the_rules.unit_distance(a, b));
  a->hex = -1;
  a->map = nullptr;
  EXPECT_EQ(2, the_rules.unit_distance(a, b));
  EXPECT_EQ(2, the_rules.unit_distance(b, a));
  EXPECT_EQ(0, the_rules.units_adjacent(a, b));
  a->hex = 44;
  a->map = &planet();
}

}  // namespace
