// The place index answers every question near a hex as a walk of the map's
// whole list does: the same units, in the list's order, after placements,
// moves, deaths, loading and unloading, and a relinked world.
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

TEST_F(UnitPlaces, PlacedUnitsComeBackInListOrder) {
  std::vector<unit*> ships;
  for (int i = 0; i < 80; ++i) ships.push_back(new_unit(&space_map, free_hex(space_map), i % 3 ? T_FIGHTER : T_TRANSPORT_B));
  // Units around the corner of four blocks, the last placed nearest the
  // head of the list.
  const int corner = 8 * kRows + 8;
  int n[6];
  the_rules.hex_neighbours(corner, n, &space_map);
  std::vector<unit*> cluster;
  for (int h : {corner, n[SLOT_ABOVE], n[SLOT_LEFT_UPPER], n[SLOT_LEFT_LOWER]})
    if (space_map.hexes[static_cast<size_t>(h)].ground == nullptr) cluster.push_back(new_unit(&space_map, h, T_FIGHTER));
  ASSERT_GE(cluster.size(), 3u);
  expect_as_walked(space_map, "placed");
  std::vector<unit*> near;
  ASSERT_TRUE(units_near_hex(&space_map, corner, 1, near));
  EXPECT_GE(near.size(), cluster.size());
  EXPECT_EQ(cluster.back(), near.front());
  EXPECT_EQ(space_map.units, near.front());
}

TEST_F(UnitPlaces, MovesDeathsAndReusedRecordsKeepTheAnswers) {
  std::vector<unit*> ships;
  for (int i = 0; i < 60; ++i) ships.push_back(new_unit(&space_map, free_hex(space_map), T_FIGHTER));
  // Moves within a block, into the next block and across the map.
  for (int i = 0; i < 60; i += 3) {
    unit* u = ships[static_cast<size_t>(i)];
    relocate_unit_layer(u, u->hex, free_hex(space_map));
  }
  expect_as_walked(space_map, "moved");
  for (int i = 1; i < 60; i += 4) destroy(ships[static_cast<size_t>(i)]);
  expect_as_walked(space_map, "destroyed");
  // The freed records come back for new units, at the head of the list.
  for (int i = 0; i < 10; ++i) new_unit(&space_map, free_hex(space_map), T_TRANSPORT);
  expect_as_walked(space_map, "records reused");
}

// A ship stepping to the next hex of its block is found where it now
// stands, and no longer where it stood; ships around it keep their order.
TEST_F(UnitPlaces, AShipSteppingWithinItsBlockIsFoundWhereItNowStands) {
  const int from = 2 * kRows + 2, to = 2 * kRows + 3;  // one block
  unit* older = new_unit(&space_map, 3 * kRows + 2, T_FIGHTER);
  unit* mover = new_unit(&space_map, from, T_FIGHTER);
  unit* newer = new_unit(&space_map, 2 * kRows + 5, T_FIGHTER);
  relocate_unit_layer(mover, from, to);
  ASSERT_EQ(to, mover->hex);
  std::vector<unit*> near;
  ASSERT_TRUE(units_near_hex(&space_map, to, 0, near));
  EXPECT_EQ(std::vector<unit*>{mover}, near);
  ASSERT_TRUE(units_near_hex(&space_map, from, 0, near));
  EXPECT_TRUE(near.empty());
  ASSERT_TRUE(units_near_hex(&space_map, to, 2, near));
  EXPECT_EQ((std::vector<unit*>{newer, mover, older}), near);
  expect_as_walked(space_map, "stepped within a block");
}

TEST_F(UnitPlaces, LoadedAndUnloadedUnitsLeaveAndEnterTheirPlanet) {
  unit* transport = new_unit(&space_map, 45, T_TRANSPORT);
  std::vector<unit*> troops;
  for (int h : {13, 14, 15, 40, 71, 72}) troops.push_back(new_unit(&planet(), h, T_INFANTRY));
  new_unit(&planet(), 90, T_INFANTRY_B);
  expect_as_walked(planet(), "placed on the planet");
  load_unit(troops[1], transport);
  load_unit(troops[4], transport);
  expect_as_walked(planet(), "loaded");
  std::vector<unit*> near;
  ASSERT_TRUE(units_near_hex(&planet(), 14, 0, near));
  EXPECT_TRUE(near.empty());
  unload_unit(&planet(), 100, troops[4], transport);
  expect_as_walked(planet(), "unloaded");
  EXPECT_EQ(troops[4], planet().units);
}

TEST_F(UnitPlaces, ARelinkedWorldIsReadAgain) {
  for (int i = 0; i < 40; ++i) new_unit(&space_map, free_hex(space_map), i % 2 ? T_FIGHTER : T_TRANSPORT_B);
  for (int h : {20, 33, 47}) new_unit(&planet(), h, T_INFANTRY);
  rebuild_occupancy();
  expect_as_walked(space_map, "relinked space");
  expect_as_walked(planet(), "relinked planet");
}

// A map's count of list changes moves with a unit entering or leaving that
// map's list, carried off it or set down on it, or the world read again,
// and not with moves or with the lists of other maps.
TEST_F(UnitPlaces, AMapsListChangesAreCountedForThatMapOnly) {
  struct Step {
    const char* what;
    std::function<void()> change;
    bool space_moves, planet_moves;
  };
  unit* ship = new_unit(&space_map, 5, T_FIGHTER);
  unit* trooper = nullptr;
  unit* transport = new_unit(&space_map, planet().planet_hex + 1, T_TRANSPORT);
  const Step steps[] = {
      {"a ship moves", [&] { relocate_unit_layer(ship, 5, 6); }, false, false},
      {"a unit enters the planet's list", [&] { trooper = new_unit(&planet(), 13, T_INFANTRY); }, false, true},
      {"a ship enters the space map's list", [&] { new_unit(&space_map, 40, T_FIGHTER); }, true, false},
      {"the unit is carried off the planet", [&] { load_unit(trooper, transport); }, false, true},
      {"the unit is set down on it again", [&] { unload_unit(&planet(), 20, trooper, transport); }, false, true},
      {"the ship dies", [&] { destroy(ship); }, true, false},
      {"the world is read again", [&] { rebuild_occupancy(); }, true, true},
  };
  for (const Step& step : steps) {
    const uint64_t space_before = unit_places_list_changes_on(&space_map);
    const uint64_t planet_before = unit_places_list_changes_on(&planet());
    step.change();
    EXPECT_EQ(step.space_moves, unit_places_list_changes_on(&space_map) != space_before) << step.what;
    EXPECT_EQ(step.planet_moves, unit_places_list_changes_on(&planet()) != planet_before) << step.what;
    expect_as_walked(space_map, step.what);
  }
}

}  // namespace
