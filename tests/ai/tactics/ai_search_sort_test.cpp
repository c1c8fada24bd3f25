// The distance sorts of the computer players: units and hexes by their
// distance from a unit or a hex, ties kept in order.
#include "ai/tactics/ai_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/ai/ai_fixture.h"
#include "tests/ai/tactics/search_fixture.h"
#include "world/game_rules.h"

namespace {

using aitest::Search;

// The second half depends on the reference each sort leaves behind: compare_hexes_by_distance
// takes just two hexes and measures both from the place the last sort used.
TEST_F(Search, SortsByDistanceKeepTiesInOrder) {
  unit* me = ship_at(0, 3, at(10, 10));
  // The unit must be picked before it sorts; without this the sort of hexes ends in fatal error
  // 1808, as SortChecks shows.
  pick(me);
  unit* far = ship_at(1, 3, at(16, 10));
  unit* near_a = ship_at(1, 3, at(11, 10));
  unit* mid = ship_at(1, 3, at(13, 10));
  unit* near_b = ship_at(1, 3, at(10, 11));
  std::vector<unit*> units = {far, near_a, mid, near_b};
  EXPECT_EQ(1, sort_units_by_distance(me, units.data(), 4));
  // From (10, 10) the distances are 6, 1, 3 and 1 in the order given, so near_a stays ahead of
  // near_b.
  EXPECT_EQ((std::vector<unit*>{near_a, near_b, mid, far}), units);
  // Three of the four lie 2 hexes away, above, below and to the side, and must keep this order;
  // the first, 10 away, goes last.
  std::vector<int32_t> hexes = {at(20, 10), at(10, 12), at(10, 8), at(12, 10)};
  sort_hexes_by_distance(me, hexes.data(), 4);
  EXPECT_EQ((std::vector<int32_t>{at(10, 12), at(10, 8), at(12, 10), at(20, 10)}), hexes);
  hexes = {at(0, 0), at(30, 20), at(29, 20)};
  sort_hexes_near_hex(&space_map, at(30, 21), hexes.data(), 3);
  EXPECT_EQ((std::vector<int32_t>{at(30, 20), at(29, 20), at(0, 0)}), hexes);
  // Measured from (30, 21), the reference of the sort just done: (30, 20) and (30, 22) are both 1
  // away and compare equal. Another sort put in between would change these answers.
  EXPECT_EQ(-1, compare_hexes_by_distance(at(30, 20), at(0, 0)));
  EXPECT_EQ(1, compare_hexes_by_distance(at(0, 0), at(30, 20)));
  EXPECT_EQ(0, compare_hexes_by_distance(at(30, 20), at(30, 22)));
}

// Short and long lists alike come out ordered by the rules' distance from
// the unit, equal distances in the order given.
TEST_F(Search, SortsOfEveryLengthKeepTiesInOrder) {
  unit* me = ship_at(0, 3, at(20, 15));
  pick(me);
  for (const int count : {2, 7, 24, 25, 60, 400}) {
    SCOPED_TRACE(count);
    std::vector<int32_t> hexes;
    // Column and row repeat together after 120 steps, so the list of 400 holds the same hexes
    // several times over.
    for (int i = 0; i < count; ++i) hexes.push_back(at((i * 7) % 40, (i * 11) % 30));
    std::vector<int32_t> sorted = hexes;
    EXPECT_EQ(1, sort_hexes_by_distance(me, sorted.data(), count));
    std::vector<int32_t> walked = hexes;
    // The standard stable sort is the yardstick: it keeps equal distances in the order given, so
    // any tie swapped between different hexes shows up.
    std::stable_sort(walked.begin(), walked.end(), [&](int32_t a, int32_t b) {
      return the_rules.map_hex_distance(&space_map, me->hex, a) < the_rules.map_hex_distance(&space_map, me->hex, b);
    });
    EXPECT_EQ(walked, sorted);
  }
  std::vector<unit*> ships;
  // Six columns in five rows give each ship its own hex: i = 7 stands at column 22, row 8.
  for (int i = 0; i < 30; ++i) ships.push_back(ship_at(1, 3, at(21 + i % 6, 3 + i / 6 * 5)));
  std::vector<unit*> walked = ships;
  std::stable_sort(walked.begin(), walked.end(), [&](const unit* a, const unit* b) {
    return the_rules.map_hex_distance(&space_map, me->hex, a->hex) <
           the_rules.map_hex_distance(&space_map, me->hex, b->hex);
  });
  for (const int count : {5, 24, 30}) {
    SCOPED_TRACE(count);
    std::vector<unit*> units(ships.begin(), ships.begin() + count);
    std::vector<unit*> expected(walked.begin(), walked.end());
    // Taking the ships past count out of the full sorted list leaves the rest in their order, ties
    // included, so one stable sort serves all three lengths.
    std::erase_if(expected, [&](const unit* u) { return std::find(units.begin(), units.end(), u) == units.end(); });
    EXPECT_EQ(1, sort_units_by_distance(me, units.data(), count));
    EXPECT_EQ(expected, units);
  }
}

// Told the hex each unit stands on, the sort orders the units as it does
// reading their hexes, ties in the order given, and leaves the hexes told.
TEST_F(Search, UnitsToldByTheirHexesSortAsRead) {
  unit* me = ship_at(0, 3, at(20, 15));
  pick(me);
  std::vector<unit*> ships;
  for (int i = 0; i < 60; ++i) ships.push_back(ship_at(1, 3 + i % 3, at((i * 7) % 40, 1 + (i * 11) % 28)));
  for (const int count : {2, 5, 24, 25, 60}) {
    SCOPED_TRACE(count);
    std::vector<unit*> read(ships.begin(), ships.begin() + count);
    std::vector<unit*> told = read;
    std::vector<int32_t> stand;
    for (const unit* s : told) stand.push_back(s->hex);
    // A copy to compare with afterwards. The hexes stay in the order given while the units move,
    // so told[i] and stand[i] no longer belong together after the sort.
    const std::vector<int32_t> given = stand;
    EXPECT_EQ(1, sort_units_by_distance(me, read.data(), count));
    EXPECT_EQ(1, sort_units_by_distance_at(me, told.data(), stand.data(), count));
    EXPECT_EQ(read, told);
    EXPECT_EQ(given, stand);
    // The two sorts could agree and both be wrong, so neighbours are also checked against the
    // rules' distance.
    for (int i = 1; i < count; ++i)
      EXPECT_LE(the_rules.map_hex_distance(&space_map, me->hex, told[static_cast<size_t>(i) - 1]->hex),
                the_rules.map_hex_distance(&space_map, me->hex, told[static_cast<size_t>(i)]->hex));
  }
}

// Sorted with their hexes, the units come in the order the sort reading
// their hexes gives, ties in the order given, each hex moved with its unit.
TEST_F(Search, UnitsSortedWithTheirHexesKeepEachHexWithItsUnit) {
  unit* me = ship_at(0, 3, at(20, 15));
  pick(me);
  std::vector<unit*> ships;
  for (int i = 0; i < 60; ++i) ships.push_back(ship_at(1, 3 + i % 3, at((i * 13) % 40, 2 + (i * 7) % 27)));
  // Empty and single lists must also return 1 and leave units and hexes paired.
  for (const int count : {0, 1, 2, 7, 24, 25, 60}) {
    SCOPED_TRACE(count);
    std::vector<unit*> read(ships.begin(), ships.begin() + count);
    std::vector<unit*> moved = read;
    std::vector<int32_t> hexes;
    for (const unit* s : moved) hexes.push_back(s->hex);
    EXPECT_EQ(1, sort_units_by_distance(me, read.data(), count));
    EXPECT_EQ(1, sort_units_and_hexes_by_distance(me, moved.data(), hexes.data(), count));
    EXPECT_EQ(read, moved);
    ASSERT_EQ(moved.size(), hexes.size());
    // Here, unlike in the sort that is only told the hexes, both arrays are reordered together, so
    // the same index must still name a unit and its hex.
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(moved[i]->hex, hexes[i]) << i;
    for (int i = 1; i < count; ++i)
      EXPECT_LE(the_rules.map_hex_distance(&space_map, me->hex, hexes[static_cast<size_t>(i) - 1]),
                the_rules.map_hex_distance(&space_map, me->hex, hexes[static_cast<size_t>(i)]));
  }
}

// Lists of 0 or 1 return before the list is read or the shared sort reference is replaced.
TEST_F(Search, ASortOfOneOrNoneChangesNothing) {
  unit* me = ship_at(0, 3, at(10, 10));
  pick(me);
  std::vector<int32_t> hexes = {at(5, 5), at(1, 1)};
  // Leaves a reference at (2, 2), away from the unit's (10, 10), so a short sort that stored its
  // own would be noticed below.
  sort_hexes_near_hex(&space_map, at(2, 2), hexes.data(), 2);
  const ai_sort_reference before = ai_last_sort_reference();
  std::vector<int32_t> one = {at(30, 1)};
  for (int count : {0, 1}) {
    EXPECT_EQ(1, sort_hexes_by_distance(me, one.data(), count));
    // The null list with a count of 1 passes only because no entry is read.
    EXPECT_EQ(1, sort_units_by_distance(me, nullptr, count));
  }
  EXPECT_EQ(at(30, 1), one[0]);
  EXPECT_EQ(before.column, ai_last_sort_reference().column);
  EXPECT_EQ(before.row, ai_last_sort_reference().row);
}

// The checks come before the shortcut for short lists, so even counts of 0 and 1 fail. The order
// of steps matters: first nothing is picked, then the map is null, then the picked unit is off the
// map.
TEST_F(Search, SortChecks) {
  unit* me = ship_at(0, 3, at(10, 10));
  int32_t h = 0;
  EXPECT_EQ(1808, kvtest::fatal_code_of([&] { sort_hexes_by_distance(me, &h, 1); }));
  EXPECT_EQ(1031, kvtest::fatal_code_of([&] { sort_hexes_near_hex(&space_map, 3, &h, 1); }));
  pick(me);
  EXPECT_EQ(3965, kvtest::fatal_code_of([&] { sort_hexes_near_hex(nullptr, 3, &h, 1); }));
  // Done last, since the earlier cases need the unit on the map; each sort from a unit has its own
  // code for this.
  me->hex = -1;
  EXPECT_EQ(1029, kvtest::fatal_code_of([&] { sort_units_by_distance(me, nullptr, 0); }));
  EXPECT_EQ(1034, kvtest::fatal_code_of([&] { sort_hexes_by_distance(me, &h, 1); }));
}

// Long lists sort like a stable sort by distance, hexes far off the map too.
TEST_F(Search, LongHexListsSortStably) {
  // Needed although the sort is given its map and hex: without a picked unit it ends in fatal
  // error 1031.
  pick(ship_at(0, 3, at(20, 15)));
  std::vector<int32_t> hexes;
  // The stride scatters the hexes: on 40 x 30 hexes, i = 1 gives 719 and i = 2 gives 238.
  for (int i = 0; i < 500; ++i) hexes.push_back((i * 7919) % (space_map.last_hex + 1));
  // At 30 rows a column this is column 1666666, row 20, a distance far beyond any on the map.
  hexes.push_back(50000000);
  hexes.push_back(at(20, 15));
  // A short list too: keys within the counting sort's table, a carried
  // unit's hex (off the map) among them.
  std::vector<int32_t> short_list(hexes.begin(), hexes.begin() + 40);
  // Division rounds toward zero, so -1 becomes column 0, row -1 and still has a distance.
  short_list.push_back(-1);
  for (const int reference : {at(20, 15), at(0, 0), at(39, 29)})
    for (const std::vector<int32_t>* list : {&hexes, &short_list}) {
      std::vector<int32_t> expected = *list;
      std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
        // Works from columns and rows, 30 hexes to a column, so hexes off the map can be measured
        // too; 615 is column 20, row 15.
        auto d = [&](int32_t h) { return the_rules.hex_distance(reference / 30, reference % 30, h / 30, h % 30); };
        return d(a) < d(b);
      });
      std::vector<int32_t> sorted = *list;
      sort_hexes_near_hex(&space_map, reference, sorted.data(), static_cast<int>(sorted.size()));
      EXPECT_EQ(expected, sorted) << reference << " of " << list->size();
    }
}

}  // namespace
