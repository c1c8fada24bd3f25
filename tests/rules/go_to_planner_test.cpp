/*
 * Tests the route planning behind go-to orders, from the rules for a single hex up to a stored
 * order: which hexes a search may enter, what a step costs, how detours are cut out and which
 * result is kept. A search leaves its raw route in search_route(); planning puts the route it
 * keeps in planned_path, from where it can be copied to a unit or tinted on the map. The last
 * destination, the avoid list and planned_path outlast a call, so the order of calls matters.
 * Hexes are numbered column times ten plus row: 53 is column 5, row 3.
 */
#include "rules/go_to_planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/rules/move_fixture.h"
#include "tests/support/scripted_random.h"

namespace {

using movetest::Moves;
using namespace worldtest;

class Planner : public Moves {
 protected:
  std::vector<int> planned() const {
    return std::vector<int>(planned_path.hexes, planned_path.hexes + planned_path.length);
  }
  std::vector<int> searched() const {
    return std::vector<int>(search_route(), search_route() + search_route_length());
  }
  // One search, shortened, as the planning keeps it; its price in *price.
  std::vector<int> one_search(unit* u, int from, int to, path_search_kind kind, int* price) {
    if (!path_search(u, &space_map, 0, from, to, kind)) return {};
    std::vector<uint16_t> route(search_route(), search_route() + search_route_length());
    // Loops are removed in place and the new length is returned, so the vector is cut before
    // pricing; otherwise leftover hexes at its end would be charged too.
    route.resize(static_cast<size_t>(path_remove_loops(&space_map, route.data(), static_cast<int>(route.size()))));
    *price = path_cost(u, &space_map, 0, route.data(), static_cast<int>(route.size()));
    return std::vector<int>(route.begin(), route.end());
  }
};

TEST_F(Planner, FromAHexToItself) {
  unit* u = ship(53);
  EXPECT_EQ(0, plan_go_to_path(u, 53, 53, &space_map, 0));
  EXPECT_EQ(std::vector<int>{53}, planned());
  EXPECT_EQ(53, go_to_destination);
}

TEST_F(Planner, WithoutADestinationNothingHappens) {
  unit* u = ship(53);
  ASSERT_EQ(-1, go_to_destination);
  // Returns 0 although nothing was planned, so a caller has to look at planned_path.found to tell
  // the difference.
  EXPECT_EQ(0, plan_go_to_path(u, 53, -1, &space_map, 0));
  EXPECT_FALSE(planned_path.found);
  EXPECT_EQ(0, planned_path.length);

  ASSERT_EQ(0, plan_go_to_path(u, 53, 56, &space_map, 0));
  // Clearing the plan does not forget the destination: -1 from hex 52 still leads to 56.
  clear_planned_path(&space_map);
  EXPECT_EQ(0, plan_go_to_path(u, 52, -1, &space_map, 0));  // the last destination again
  ASSERT_TRUE(planned_path.found);
  EXPECT_EQ(52, planned_path.hexes[0]);
  EXPECT_EQ(56, planned_path.hexes[planned_path.length - 1]);
}

TEST_F(Planner, WhatTheSearchesMayPassThrough) {
  struct Case {
    const char* name;
    bool planet;
    uint32_t flags;
    int ground;   // type in the ground slot of hex 63, -1 none
    int air;      // type in the air slot, -1 none
    bool in_sight;
    int mover;
    bool passable;
  };
  // In space a ship of another race blocks only when in sight. On a planet units of another race
  // block without being in sight, but only a mover of their own layer, ground or air. A Landing
  // Zone stops both layers, a Lake only the ground one.
  const Case cases[] = {
      {"empty space", false, 0, -1, -1, true, T_FIGHTER, true},
      {"an own ship", false, 0, T_TRANSPORT, -1, true, T_FIGHTER, true},
      {"an own Space Dock", false, 0, T_DOCK, -1, true, T_FIGHTER, false},
      {"a ship of another race in sight", false, 0, T_TRANSPORT_B, -1, true, T_FIGHTER, false},
      {"a ship of another race out of sight", false, 0, T_TRANSPORT_B, -1, false, T_FIGHTER, true},
      {"a Landing Zone", true, HEX_LANDING_ZONE, -1, -1, false, T_AA, false},
      {"a Landing Zone, flying", true, HEX_LANDING_ZONE, -1, -1, false, T_AIR, false},
      {"a Lake", true, HEX_LAKE, -1, -1, false, T_AA, false},
      {"a Lake, flying", true, HEX_LAKE, -1, -1, false, T_AIR, true},
      {"an own ground unit", true, 0, T_INFANTRY, -1, false, T_AA, true},
      {"a ground unit of another race", true, 0, T_INFANTRY_B, -1, false, T_AA, false},
      {"an own Mine", true, 0, T_MINE, -1, false, T_AA, false},
      {"another race's air unit, on the ground", true, 0, -1, T_AIR_B, false, T_AA, true},
      {"another race's air unit, flying", true, 0, -1, T_AIR_B, false, T_AIR, false},
      {"another race's ground unit, flying", true, 0, T_INFANTRY_B, -1, false, T_AIR, true},
      {"an own air unit, flying", true, 0, -1, T_AIR, false, T_AIR, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map_record& m = c.planet ? planet() : space_map;
    sight_sets_reset();
    hs(m, 63).flags = (hs(m, 63).flags & ~(HEX_LANDING_ZONE | HEX_LAKE)) | c.flags;
    unit* g = c.ground >= 0 ? ready(m, 63, c.ground) : nullptr;
    unit* a = c.air >= 0 ? ready(m, 63, c.air) : nullptr;
    if (c.in_sight) put_in_sight(63);
    unit* u = ready(m, 33, c.mover);
    EXPECT_EQ(c.passable, path_hex_passable(u, &m, 0, 63));
    take_off({g, a, u});
  }
}

TEST_F(Planner, AConcealedSubetherShipDoesNotBlock) {
  types_[T_TRANSPORT_B].unit_class = 15;
  unit* u = ship(33);
  ship(63, T_TRANSPORT_B);
  put_in_sight(63);
  EXPECT_TRUE(path_hex_passable(u, &space_map, 0, 63));
  // Hex 64 is next to the ship and would cost 4 if the ship counted; the price of 1 shows that it
  // is ignored although its hex is in sight.
  EXPECT_EQ(1, path_step_cost(u, &space_map, 0, 64));
}

TEST_F(Planner, StepsNextToOtherRacesCostTheWholeAllowance) {
  struct Case {
    const char* name;
    bool planet;
    int mover;
    int other;  // type at hex 63, next to hex 64
    bool in_sight;
    int price;
  };
  const Case cases[] = {
      {"a ship of another race in sight", false, T_FIGHTER, T_TRANSPORT_B, true, 4},
      {"a ship of another race out of sight", false, T_FIGHTER, T_TRANSPORT_B, false, 1},
      {"an own ship", false, T_FIGHTER, T_TRANSPORT, true, 1},
      {"a ground unit of another race", true, T_AA, T_INFANTRY_B, false, 4},
      {"an air unit of another race, on the ground", true, T_AA, T_AIR_B, false, 1},
      {"an air unit of another race, flying", true, T_AIR, T_AIR_B, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map_record& m = c.planet ? planet() : space_map;
    sight_sets_reset();
    unit* o = ready(m, 63, c.other);
    if (c.in_sight) put_in_sight(63);
    unit* u = ready(m, 33, c.mover);
    // Hex 64 touches 63, so a unit that counts there raises the step from 1 to 4, the mover's
    // whole allowance.
    EXPECT_EQ(c.price, path_step_cost(u, &m, 0, 64));
    EXPECT_EQ(1, path_step_cost(u, &m, 0, 66));  // far from it
    take_off({o, u});
  }
}

TEST_F(Planner, DetoursAreCutOut) {
  // Hexes 54 and 55 are neighbours, so 64 and 65 between them are dropped and 6 hexes become 4.
  uint16_t route[] = {53, 54, 64, 65, 55, 56};
  EXPECT_EQ(4, path_remove_loops(&space_map, route, 6));
  EXPECT_EQ((std::vector<int>{53, 54, 55, 56}), std::vector<int>(route, route + 4));
  // Two separate detours in one route: 63, 64 and 65, 66 both go, which leaves 6 of the 10 hexes.
  uint16_t twice[] = {52, 53, 63, 64, 54, 55, 65, 66, 56, 57};
  const int n = path_remove_loops(&space_map, twice, 10);
  EXPECT_EQ((std::vector<int>{52, 53, 54, 55, 56, 57}), std::vector<int>(twice, twice + n));
  uint16_t straight[] = {52, 53, 54};
  EXPECT_EQ(3, path_remove_loops(&space_map, straight, 3));
}

TEST_F(Planner, AnAvoidedHexCostsMoreButStaysUsable) {
  unit* u = ship(53);
  // Without an avoid list the search goes straight through 54, which shows that the detour below
  // comes from the list.
  ASSERT_TRUE(path_search(u, &space_map, 0, 53, 56, PATH_BY_DISTANCE));
  EXPECT_EQ((std::vector<int>{53, 54, 55, 56}), searched());
  const int avoid[] = {54};
  set_path_avoid_list(1, avoid);
  ASSERT_TRUE(path_search(u, &space_map, 0, 53, 56, PATH_BY_DISTANCE));
  const std::vector<int> around = searched();
  EXPECT_EQ(around.end(), std::find(around.begin(), around.end(), 54));

  // With Lakes on both sides it is the only way, and it is taken.
  enter(planet());
  for (int row = 1; row < 9; ++row) {
    hs(planet(), 40 + row).flags |= HEX_LAKE;
    hs(planet(), 60 + row).flags |= HEX_LAKE;
  }
  // The avoid list is still set here. A ground unit cannot cross the Lakes in columns 4 and 6, so
  // 54 is dear but cannot be bypassed.
  unit* aa = ready(planet(), 53, T_AA);
  ASSERT_TRUE(path_search(aa, &planet(), 0, 53, 56, PATH_BY_DISTANCE));
  std::vector<uint16_t> route(search_route(), search_route() + search_route_length());
  route.resize(static_cast<size_t>(path_remove_loops(&planet(), route.data(), static_cast<int>(route.size()))));
  EXPECT_EQ((std::vector<uint16_t>{53, 54, 55, 56}), route);
  // The list outlasts the test body and would still influence later searches if it stayed.
  set_path_avoid_list(0, nullptr);
}

TEST_F(Planner, TheCheapestOfTheSevenSearchesIsKept) {
  // A ship of another race in sight at 63 makes the straight way past it
  // dear; the step-price searches go round it.
  unit* u = ship(52);
  ship(63, T_TRANSPORT_B);
  put_in_sight(63);
  kvtest::ScriptedRandom script({0});  // the random searches repeat the price search
  int by_distance = 0, by_cost = 0;
  EXPECT_EQ((std::vector<int>{52, 62, 72, 82, 92}), one_search(u, 52, 92, PATH_BY_DISTANCE, &by_distance));
  EXPECT_EQ((std::vector<int>{52, 61, 72, 82, 92}), one_search(u, 52, 92, PATH_BY_COST, &by_cost));
  // The prices fit a count that includes the start hex: 1 + 4 + 1 + 1 + 1 = 8, where the 4 is for
  // hex 62 next to the ship at 63. Hex 61 does not touch 63, so the other route costs 5 x 1 = 5.
  EXPECT_EQ(8, by_distance);
  EXPECT_EQ(5, by_cost);
  EXPECT_EQ(0, plan_go_to_path(u, 52, 92, &space_map, 0));
  EXPECT_EQ((std::vector<int>{52, 61, 72, 82, 92}), planned());
  EXPECT_EQ(5, planned_path.price);
}

TEST_F(Planner, OnEqualPricesTheEarlierRouteStays) {
  unit* u = ship(52);
  // The first random search values 51, 53, 41, 42, 61 and 62 from hex 52; a
  // full random factor on 62 ties it with 61, which comes first, and the
  // search goes by way of 61. Every later draw is 0.
  const std::vector<int> draws = {0, 0, 0, 0, 0, 32767, 0};
  {
    // Shows first that these draws do give a different route at the same price of 5; otherwise the
    // check on the planning below would prove nothing about ties.
    kvtest::ScriptedRandom script(draws);
    int price = 0;
    EXPECT_EQ((std::vector<int>{52, 61, 72, 82, 92}), one_search(u, 52, 92, PATH_RANDOM, &price));
    EXPECT_EQ(5, price);
  }
  kvtest::ScriptedRandom script(draws);
  EXPECT_EQ(0, plan_go_to_path(u, 52, 92, &space_map, 0));
  EXPECT_EQ((std::vector<int>{52, 62, 72, 82, 92}), planned());  // the distance search's
  EXPECT_EQ(5, planned_path.price);
}

TEST_F(Planner, NoRoute) {
  unit* u = ship(52);
  for (int n : {54, 56, 44, 45, 64, 65}) {  // every neighbour of 55
    ship(n, T_TRANSPORT_B);
    put_in_sight(n);
  }
  // Failure returns -1 and leaves an empty plan; storing that plan gives the unit no order.
  EXPECT_EQ(-1, plan_go_to_path(u, 52, 55, &space_map, 0));
  EXPECT_FALSE(planned_path.found);
  EXPECT_EQ(0, planned_path.length);
  store_go_to_path(u);
  EXPECT_FALSE(u->has(UNIT_HAS_PATH));
}

TEST_F(Planner, StoringAndClearingAUnitsPath) {
  unit* u = ship(53);
  ASSERT_EQ(0, plan_go_to_path(u, 53, 56, &space_map, 0));
  store_go_to_path(u);
  ASSERT_TRUE(u->has(UNIT_HAS_PATH));
  EXPECT_EQ(planned(), std::vector<int>(u->path.begin(), u->path.end()));
  EXPECT_EQ(planned_path.length, u->path_length);
  show_go_to_path(u);
  for (int h : planned()) EXPECT_TRUE(tinted(space_map, h)) << h;
  // Only the tint goes here; the unit keeps its path until clear_go_to_path.
  unhighlight_go_to_path(u);
  for (int h : planned()) EXPECT_FALSE(tinted(space_map, h)) << h;
  clear_go_to_path(u);
  EXPECT_FALSE(u->has(UNIT_HAS_PATH));
  EXPECT_TRUE(u->path.empty());
  EXPECT_EQ(0, u->path_length);
  EXPECT_FATAL(899, show_go_to_path(nullptr));

  // The unit was given its own copy, so clearing its order left planned_path whole and it can
  // still be shown.
  show_planned_path(&space_map);
  for (int h : planned()) EXPECT_TRUE(tinted(space_map, h)) << h;
  clear_planned_path(&space_map);
  for (int h : {53, 54, 55, 56}) EXPECT_FALSE(tinted(space_map, h)) << h;
  EXPECT_FALSE(planned_path.found);
  // A cleared plan has a huge price and not 0, so it cannot be taken for a cheap route.
  EXPECT_EQ(99999999, planned_path.price);
}

}  // namespace
