// The place index's searches near a hex answer as a walk of the map's whole
// list does: the nearest unit of some races, the units of some races near a
// hex, the candidates of a hex, and hexes it does not answer for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "rules/movement.h"
#include "tests/world/unit_places_fixture.h"
#include "base/bitset.h"
#include "world/cargo.h"
#include "world/hexgeom.h"
#include "world/relink.h"
#include "world/unit_places.h"

namespace {

using namespace worldtest;

// The nearest unit of some races, and the units of those races near a hex,
// as the walk of the list finds them, where whole blocks hold units of one
// race only: after placements, moves between
// the races' blocks, deaths and a unit changing to the other race's type.
TEST_F(UnitPlaces, TheNearestUnitOfSomeRacesIsTheWalksWhereBlocksHoldOneRace) {
  auto any = [](const unit*, const void*) { return true; };
  const uint32_t race0 = race_mask_bit(0), race1 = race_mask_bit(1);
  auto expect_as_walked_nearest = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(unit_places_match_lists());
    for (int h = 0; h <= space_map.last_hex; h += 17)
      for (const uint32_t races : {race0, race1, race0 | race1, race_mask_bit(2)}) {
        int32_t found = -5;
        ASSERT_TRUE(nearest_listed_unit(&space_map, h, 999, races, any, nullptr, &found));
        const int32_t walked = walk_nearest_of(space_map, h, 999, [races](const unit* u) {
          return (race_mask_bit(u->type->race) & races) != 0;
        });
        EXPECT_EQ(walked, found) << "hex " << h << " races " << races;
        // The units of the races near the hex, in the list's order, as the
        // walk takes them (a block of another race is passed over).
        for (const int radius : {1, 4, 9, 20}) {
          std::vector<unit*> near{nullptr};
          ASSERT_TRUE(units_of_races_near_hex(&space_map, h, radius, races, near));
          std::vector<unit*> walked_near;
          for (unit* u : walk(space_map, h, radius))
            if ((race_mask_bit(u->type->race) & races) != 0) walked_near.push_back(u);
          EXPECT_EQ(walked_near, near) << "hex " << h << " radius " << radius << " races " << races;
        }
      }
  };
  // Race 0's ships in the left columns, race 1's in the right ones.
  std::vector<unit*> left, right;
  for (int col = 0; col < 16; col += 3)
    for (int row = 1; row < kRows; row += 4) left.push_back(new_unit(&space_map, col * kRows + row, T_FIGHTER));
  for (int col = 26; col < kColumns; col += 3)
    for (int row = 2; row < kRows; row += 5) right.push_back(new_unit(&space_map, col * kRows + row, T_TRANSPORT_B));
  expect_as_walked_nearest("placed");
  // A few of each side cross to the other's columns, and back.
  for (size_t i = 0; i < left.size(); i += 7) relocate_unit_layer(left[i], left[i]->hex, 30 * kRows + 1 + static_cast<int>(i % 20));
  expect_as_walked_nearest("crossed");
  for (size_t i = 0; i < left.size(); i += 7) relocate_unit_layer(left[i], left[i]->hex, 1 * kRows + static_cast<int>(i % 20));
  expect_as_walked_nearest("back");
  // Race 1 loses every ship of a column; a ship of race 0 takes race 1's type.
  for (size_t i = 0; i < right.size(); ++i)
    if (right[i]->hex / kRows == 29) destroy(right[i]);
  left[3]->type = &unit_types[T_TRANSPORT_B];
  unit_places_retype(left[3]);
  expect_as_walked_nearest("destroyed and changed type");
}

// The nearest unit a test takes, as the walk of the list finds it: the first
// within 1, else the first at the least distance, below a limit.
TEST_F(UnitPlaces, TheNearestUnitTakenIsTheWalksAfterPlacementsMovesAndDeaths) {
  auto transports = [](const unit* u, const void*) { return u->type->capacity > 0; };
  auto walk_nearest = [&](int hex, int limit) {
    return walk_nearest_of(space_map, hex, limit, [](const unit* u) { return u->type->capacity > 0; });
  };
  auto expect_as_walked_nearest = [&](const char* when) {
    SCOPED_TRACE(when);
    int found_some = 0;
    for (int h = 0; h <= space_map.last_hex; h += 23)
      for (int limit : {3, 9, 999}) {
        int32_t found = -5;
        ASSERT_TRUE(nearest_listed_unit(&space_map, h, limit, kEveryRace, transports, nullptr, &found));
        EXPECT_EQ(walk_nearest(h, limit), found) << "hex " << h << " limit " << limit;
        if (found >= 0) ++found_some;
      }
    EXPECT_GT(found_some, 0);
  };
  std::vector<unit*> ships;
  for (int i = 0; i < 90; ++i) ships.push_back(new_unit(&space_map, free_hex(space_map), i % 4 ? T_FIGHTER : T_TRANSPORT_B));
  // Two transports side by side: the later placed stands first in the list.
  const int twin = 20 * kRows + 16;
  int n[6];
  the_rules.hex_neighbours(twin, n, &space_map);
  for (int h : {twin, n[SLOT_ABOVE]})
    if (space_map.hexes[static_cast<size_t>(h)].ground == nullptr) new_unit(&space_map, h, T_TRANSPORT);
  expect_as_walked_nearest("placed");
  for (int i = 0; i < 90; i += 3) relocate_unit_layer(ships[static_cast<size_t>(i)], ships[static_cast<size_t>(i)]->hex, free_hex(space_map));
  expect_as_walked_nearest("moved");
  for (int i = 0; i < 90; i += 5) destroy(ships[static_cast<size_t>(i)]);
  expect_as_walked_nearest("destroyed");
}

// Transports equally near a hex in blocks of their own: the one nearer the
// head of the list is taken, whichever block is read first; a transport on
// the hex and one next to it count alike; a unit at the limit is too far.
TEST_F(UnitPlaces, AmongEquallyNearUnitsTheFirstInTheListIsTakenAcrossBlocks) {
  auto transports = [](const unit* u, const void*) { return u->type->capacity > 0; };
  const int centre = 20 * kRows + 12;  // column 20, row 12: block (2, 1)
  // Fighters all about, which the test passes over.
  for (int i = 0; i < 150; ++i) new_unit(&space_map, free_hex(space_map), T_FIGHTER);
  // Two free hexes five away from the centre, in two other blocks.
  std::vector<int> rim;
  for (int h = 0; h <= space_map.last_hex; ++h)
    if (the_rules.map_hex_distance(&space_map, centre, h) == 5 && space_map.hexes[static_cast<size_t>(h)].ground == nullptr)
      rim.push_back(h);
  auto block = [](int h) { return (h / kRows) / 8 * 8 + (h % kRows) / 8; };
  int west = -1, east = -1;
  for (int h : rim) {
    if (h / kRows == 15 && west < 0) west = h;  // block column 1
    if (h / kRows == 25 && east < 0) east = h;  // block column 3
  }
  ASSERT_GE(west, 0);
  ASSERT_GE(east, 0);
  ASSERT_NE(block(west), block(centre));
  ASSERT_NE(block(east), block(centre));
  auto nearest = [&](int limit) {
    int32_t found = -5;
    EXPECT_TRUE(nearest_listed_unit(&space_map, centre, limit, kEveryRace, transports, nullptr, &found));
    return found;
  };
  unit* first = new_unit(&space_map, west, T_TRANSPORT);
  unit* second = new_unit(&space_map, east, T_TRANSPORT);
  EXPECT_EQ(east, nearest(999));  // placed last, at the head of the list
  EXPECT_EQ(east, nearest(6));
  EXPECT_EQ(-1, nearest(5));
  destroy(second);
  destroy(first);
  new_unit(&space_map, east, T_TRANSPORT);
  new_unit(&space_map, west, T_TRANSPORT);
  EXPECT_EQ(west, nearest(999));
  // Nearer ones: on the hex, then next to it, placed later.
  int n[6];
  the_rules.hex_neighbours(centre, n, &space_map);
  for (int h : {centre, n[SLOT_BELOW]})
    if (space_map.hexes[static_cast<size_t>(h)].ground != nullptr) destroy(space_map.hexes[static_cast<size_t>(h)].ground);
  new_unit(&space_map, centre, T_TRANSPORT);
  EXPECT_EQ(centre, nearest(999));
  new_unit(&space_map, n[SLOT_BELOW], T_TRANSPORT);
  EXPECT_EQ(n[SLOT_BELOW], nearest(999));
  EXPECT_EQ(n[SLOT_BELOW], nearest(2));
  EXPECT_EQ(centre, nearest(1)) << "the one next to the hex stands at the limit";
}

// The units of some races near a hex are those of the walk of the whole
// list of those races, in its order, after placements, moves, deaths and a
// change of owner; a mask of no race finds none.
TEST_F(UnitPlaces, UnitsOfSomeRacesNearAHexAreTheWalksUnitsOfThoseRaces) {
  auto walk_of = [](const map_record& m, int hex, int radius, uint32_t races) {
    std::vector<unit*> out;
    for (unit* u : walk(m, hex, radius))
      if ((race_mask_bit(u->type->race) & races) != 0) out.push_back(u);
    return out;
  };
  const uint32_t masks[] = {race_mask_bit(0), race_mask_bit(1), race_mask_bit(0) | race_mask_bit(1), 0u,
                            race_mask_bit(2)};
  auto expect_as_walked_of_races = [&](map_record& m, const char* when) {
    SCOPED_TRACE(when);
    size_t found = 0;
    for (int h = 0; h <= m.last_hex; h += 31)
      for (int radius : {0, 2, 7, 16, 60})
        for (uint32_t races : masks) {
          std::vector<unit*> near{nullptr};
          ASSERT_TRUE(units_of_races_near_hex(&m, h, radius, races, near));
          EXPECT_EQ(walk_of(m, h, radius, races), near) << "hex " << h << " radius " << radius << " races " << races;
          found += near.size();
        }
    EXPECT_GT(found, 0u);
  };
  std::vector<unit*> ships;
  for (int i = 0; i < 90; ++i) ships.push_back(new_unit(&space_map, free_hex(space_map), i % 3 ? T_FIGHTER : T_TRANSPORT_B));
  expect_as_walked_of_races(space_map, "placed");
  for (int i = 0; i < 90; i += 4) relocate_unit_layer(ships[static_cast<size_t>(i)], ships[static_cast<size_t>(i)]->hex, free_hex(space_map));
  expect_as_walked_of_races(space_map, "moved");
  for (int i = 1; i < 90; i += 5) destroy(ships[static_cast<size_t>(i)]);
  expect_as_walked_of_races(space_map, "destroyed");
  map_record& p = planet();
  new_unit(&p, 70, T_TECH_B);
  unit* tech = new_unit(&p, 71, T_TECH_B);
  new_unit(&p, 12, T_INFANTRY);
  ASSERT_EQ(1, change_unit_owner(tech, 0));
  expect_as_walked_of_races(p, "taken over");
  std::vector<unit*> near;
  ASSERT_TRUE(units_of_races_near_hex(&p, 71, 0, race_mask_bit(0), near));
  EXPECT_EQ(std::vector<unit*>{tech}, near);
  EXPECT_FALSE(units_of_races_near_hex(&space_map, -1, 3, kEveryRace, near));
}

// A search for the units of one race finds an installation by the race it
// now belongs to: a Tech Facility taken over by race 0 is race 0's nearest
// and no longer race 1's, which finds its farther Mine instead.
TEST_F(UnitPlaces, ATakenOverInstallationIsFoundAsItsNewRaces) {
  auto any = [](const unit*, const void*) { return true; };
  map_record& p = planet();
  unit* tech = new_unit(&p, 70, T_TECH_B);
  unit* mine = new_unit(&p, 12, T_MINE_B);
  unit* infantry = new_unit(&p, 119, T_INFANTRY);
  auto nearest_of = [&](int race) {
    int32_t found = -5;
    EXPECT_TRUE(nearest_listed_unit(&p, 72, 999, race_mask_bit(race), any, nullptr, &found));
    return found;
  };
  EXPECT_EQ(tech->hex, nearest_of(1));
  EXPECT_EQ(infantry->hex, nearest_of(0));
  EXPECT_EQ(1, change_unit_owner(tech, 0));
  EXPECT_TRUE(unit_places_match_lists());
  EXPECT_EQ(mine->hex, nearest_of(1));
  EXPECT_EQ(tech->hex, nearest_of(0));
  EXPECT_EQ(-1, nearest_of(2));
}

// The candidates near a hex hold every unit of the walk within the radius,
// and the listed units without a hex; a unit that comes back onto the map
// is kept at its hex again.
TEST_F(UnitPlaces, CandidatesNearAHexHoldTheWalksUnitsAndTheListedOnesWithoutAHex) {
  std::vector<unit*> ships;
  for (int i = 0; i < 60; ++i) ships.push_back(new_unit(&space_map, free_hex(space_map), T_FIGHTER));
  auto expect_candidates = [&](const char* when, const unit* off) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(unit_places_match_lists());
    for (int h = 0; h <= space_map.last_hex; h += 29)
      for (int radius : {0, 1, 4, 6, 12, 60}) {
        std::vector<unit*> near;
        ASSERT_TRUE(unit_candidates_near_hex(&space_map, h, radius, near));
        for (unit* u : walk(space_map, h, radius))
          EXPECT_EQ(1, std::count(near.begin(), near.end(), u)) << "hex " << h << " radius " << radius;
        for (unit* u : near)
          if (u != off) {
            EXPECT_LE(the_rules.map_hex_distance(&space_map, h, u->hex), radius);
          }
        if (off != nullptr) {
          EXPECT_EQ(1, std::count(near.begin(), near.end(), off));
        }
      }
  };
  expect_candidates("placed", nullptr);
  unit* lost = ships[7];
  space_map.hexes[static_cast<size_t>(lost->hex)].ground = nullptr;
  lost->hex = -1;
  unit_places_follow(lost);
  expect_candidates("a listed unit without a hex", lost);
  std::vector<unit*> near;
  ASSERT_TRUE(units_near_hex(&space_map, 0, 60, near));
  EXPECT_EQ(0, std::count(near.begin(), near.end(), lost));
  lost->hex = free_hex(space_map);
  space_map.hexes[static_cast<size_t>(lost->hex)].ground = lost;
  unit_places_follow(lost);
  expect_candidates("back on the map", nullptr);
  expect_as_walked(space_map, "back on the map");
  destroy(ships[3]);
  expect_candidates("destroyed", nullptr);
  rebuild_occupancy();
  expect_candidates("relinked", nullptr);
}

TEST_F(UnitPlaces, AHexOffTheMapOrAnotherMapIsNotAnswered) {
  new_unit(&space_map, 50, T_FIGHTER);
  std::vector<unit*> near{nullptr};
  EXPECT_FALSE(units_near_hex(&space_map, -1, 3, near));
  EXPECT_FALSE(units_near_hex(&space_map, space_map.last_hex + 1, 3, near));
  map_record elsewhere;
  make_map(elsewhere, 5, 10, 10);
  EXPECT_FALSE(units_near_hex(&elsewhere, 5, 3, near));
  EXPECT_EQ(1u, near.size());  // untouched
  tactical_map_free(elsewhere.view);
}

}  // namespace
