// The choosers of a computer unit's next hex.
#include "ai/tactics/ai_hex_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "rules/move_map.h"
#include "tests/ai/ai_fixture.h"

namespace {

using aitest::AiWorld;
using aitest::kNo;
using aitest::kYes;

// Every test works on space_map with ships that mover() or put() places there. The tests seed out
// with -5, which is no hex of the map, so an output left alone can be told from one set to the
// unit's own hex. Several choosers differ in just this on failure.
class HexChoice : public aitest::BigSpace {
 protected:
  // A ship of race 0 with the movement, selected with its range.
  unit* mover(int hex, int movement = 4, int range = 1) {
    unit_type t = ship(0, 3);
    t.movement = movement;
    t.range = range;
    unit* u = put(space_map, hex, t);
    // Picking comes last because it works out the range for the unit as placed; reachable(u) is
    // read straight after mover() in several tests.
    pick(u);
    return u;
  }
};

TEST_F(HexChoice, TowardATarget) {
  unit* u = mover(at(10, 10));
  int32_t out = -5;
  EXPECT_EQ(1, ai_hex_toward(u, at(10, 12), &out));
  EXPECT_EQ(at(10, 12), out);  // reachable: the target itself
  EXPECT_EQ(1, ai_hex_toward(u, at(30, 10), &out));
  // The target is far beyond a movement of 4, so only the distance covered is checked: the full 4
  // hexes. More than one reachable hex may be equally near the target.
  EXPECT_EQ(4, dist(space_map, u->hex, out));
  out = -5;
  // The unit's own hex and -1 are quietly refused with out untouched, while a hex past last_hex is
  // a fatal error.
  EXPECT_EQ(0, ai_hex_toward(u, u->hex, &out));
  EXPECT_EQ(0, ai_hex_toward(u, -1, &out));
  EXPECT_EQ(-5, out);
  EXPECT_EQ(1008, kvtest::fatal_code_of([&] { ai_hex_toward(u, space_map.last_hex + 1, &out); }));
}

TEST_F(HexChoice, TowardATargetWhenNoHexIsNearer) {
  // Five neighbours held by own ships; the one way out leads away.
  const int centre = at(10, 10);
  for (int slot : {SLOT_BELOW, SLOT_LEFT_UPPER, SLOT_LEFT_LOWER, SLOT_RIGHT_UPPER, SLOT_RIGHT_LOWER})
    ship_at(0, 3, beside(space_map, centre, slot));
  unit* u = mover(centre, 1);
  ASSERT_EQ((std::vector<int32_t>{beside(space_map, centre, SLOT_ABOVE)}), reachable(u));
  int32_t out = -5;
  EXPECT_EQ(1, ai_hex_toward(u, at(10, 13), &out));
  EXPECT_EQ(beside(space_map, centre, SLOT_ABOVE), out);
  // The result is 1 although the move loses ground, 4 hexes from the target instead of 3. The
  // chooser takes the nearest reachable hex and does not compare it with staying put.
  EXPECT_GT(dist(space_map, out, at(10, 13)), dist(space_map, centre, at(10, 13)));
}

TEST_F(HexChoice, AwayFromAHex) {
  unit* u = mover(at(10, 10));
  // Distances count from (10, 10), which is also the unit's hex: the first list gives 1, 3 and 1,
  // so (13, 10) wins. A list that yields nothing returns 0 and still writes the unit's own hex to
  // out.
  struct Case {
    const char* what;
    std::vector<int32_t> list;
    int result;
    int32_t out;
  } cases[] = {
      {"the farthest", {at(10, 11), at(13, 10), at(10, 9)}, 1, at(13, 10)},
      {"the earlier of two equally far", {at(10, 12), at(10, 8)}, 1, at(10, 12)},
      {"an entry off the map refuses all", {at(13, 10), at(10, 9), -3, at(10, 12)}, 0, at(10, 10)},
      {"only the unit's own hex", {at(10, 10)}, 0, at(10, 10)},
      {"an empty list", {}, 0, at(10, 10)},
  };
  for (const Case& c : cases) {
    int32_t out = -5;
    EXPECT_EQ(c.result, ai_hex_away(u, at(10, 10), &out, c.list.data(), static_cast<int>(c.list.size()))) << c.what;
    EXPECT_EQ(c.out, out) << c.what;
  }
  int32_t out = -5;
  const int32_t far = at(12, 10);
  // A bad hex to flee from, or no selected unit, ends the call before out is written, unlike a
  // list without a usable entry.
  EXPECT_EQ(0, ai_hex_away(u, -1, &out, &far, 1));
  EXPECT_EQ(-5, out);
  game_state.selected_unit = nullptr;
  EXPECT_EQ(0, ai_hex_away(u, at(10, 10), &out, &far, 1));
  EXPECT_EQ(-5, out);
}

TEST_F(HexChoice, NextToATarget) {
  unit* u = mover(at(10, 10));
  const int target = at(10, 14);
  std::vector<int32_t> list = reachable(u);
  int32_t out = -5;
  // In mode 2 the hex argument is the target and the second unit plays no part in the choice. The
  // unit goes beside the target, not onto it: (10, 13) is 3 hexes away and so in the list for
  // movement 4.
  EXPECT_EQ(1, ai_plan_approach(u, u, target, &out, list.data(), static_cast<int>(list.size()), 2));
  EXPECT_EQ(at(10, 13), out);
  // The first neighbour in neighbour order wins a tie.
  const int target2 = at(13, 10);
  EXPECT_EQ(1, ai_plan_approach(u, u, target2, &out, list.data(), static_cast<int>(list.size()), 2));
  EXPECT_EQ(beside(space_map, target2, SLOT_LEFT_UPPER), out);
  // Proves that the tie is real: both left neighbours of the target are equally far from the unit,
  // so only the neighbour order decides.
  EXPECT_EQ(dist(space_map, u->hex, beside(space_map, target2, SLOT_LEFT_LOWER)), dist(space_map, u->hex, out));
  // Next to the target already, or none of its neighbours listed.
  out = -5;
  EXPECT_EQ(0, ai_plan_approach(u, u, at(10, 11), &out, list.data(), static_cast<int>(list.size()), 2));
  EXPECT_EQ(u->hex, out);
  const std::vector<int32_t> far = {at(10, 12)};
  EXPECT_EQ(0, ai_plan_approach(u, u, at(20, 20), &out, far.data(), 1, 2));
  EXPECT_EQ(u->hex, out);
  out = -5;
  // A target equal to the unit's own hex leaves out alone, whereas the two failures above set it
  // to the unit's hex.
  EXPECT_EQ(0, ai_plan_approach(u, u, u->hex, &out, far.data(), 1, 2));
  EXPECT_EQ(-5, out);
  // Mode 1: the target unit's hex.
  unit* enemy = ship_at(1, 3, at(10, 14));
  // The hex argument of -1 is ignored in this mode; the target comes from the enemy's own
  // position.
  EXPECT_EQ(1, ai_plan_approach(u, enemy, -1, &out, list.data(), static_cast<int>(list.size()), 1));
  EXPECT_EQ(at(10, 13), out);
}

TEST_F(HexChoice, ClosestToAHex) {
  unit* u = mover(at(10, 10));
  const int target = at(10, 13);
  // Distances count from (10, 13). In the fourth list the unit's hex is 3 away and (10, 7) is 6,
  // so the best choice is to stay, which is reported as 0.
  struct Case {
    const char* what;
    std::vector<int32_t> list;
    int result;
    int32_t out;
  } cases[] = {
      {"the target itself stops the scan", {at(10, 11), at(10, 13), at(10, 12)}, 1, at(10, 13)},
      {"the earlier of two equally near", {at(11, 12), at(9, 12), at(10, 10)}, 1, at(11, 12)},
      {"entries off the map are skipped", {-1, space_map.last_hex + 1, at(10, 12)}, 1, at(10, 12)},
      {"the unit's own hex", {at(10, 10), at(10, 7)}, 0, at(10, 10)},
      {"an empty list", {}, 0, at(10, 10)},
  };
  for (const Case& c : cases) {
    int32_t out = -5;
    EXPECT_EQ(c.result, ai_hex_closest(u, u, target, &out, c.list.data(), static_cast<int>(c.list.size()), 2))
        << c.what;
    EXPECT_EQ(c.out, out) << c.what;
  }
  const int32_t one = at(10, 12);
  int32_t out = -5;
  // An off-map target and the unit's own hex both return 0 with out set to the unit's hex;
  // ai_plan_approach leaves out alone in the second case.
  EXPECT_EQ(0, ai_hex_closest(u, u, -4, &out, &one, 1, 2));
  EXPECT_EQ(u->hex, out);
  out = -5;
  EXPECT_EQ(0, ai_hex_closest(u, u, u->hex, &out, &one, 1, 2));
  EXPECT_EQ(u->hex, out);
}

TEST_F(HexChoice, KeepOnlyTheHexesNearAPoint) {
  unit* u = mover(at(10, 10));
  (void)u;
  const int point = at(20, 20);
  // The result is 0 only when every entry is kept, so an empty list gives 1. Order is not
  // preserved on removal: with radius 2, (20, 23) drops out and the last entry, (20, 21), takes
  // its place ahead of (20, 22).
  struct Case {
    const char* what;
    std::vector<int32_t> list;
    int result;
    std::vector<int32_t> left;
  } cases[] = {
      {"all within the radius", {at(20, 22), at(20, 21), at(21, 20)}, 0, {at(20, 22), at(20, 21), at(21, 20)}},
      {"one outside", {at(20, 23), at(20, 22), at(20, 21)}, 1, {at(20, 21), at(20, 22)}},
      {"all outside", {at(25, 25), at(10, 10)}, 1, {}},
      {"an empty list", {}, 1, {}},
  };
  for (Case& c : cases) {
    // The count goes in as the length and comes back as the number kept; entries beyond it no
    // longer belong to the list.
    int count = static_cast<int>(c.list.size());
    EXPECT_EQ(c.result, ai_hex_closest_in_list(&space_map, point, 2, c.list.data(), &count)) << c.what;
    EXPECT_EQ(c.left, std::vector<int32_t>(c.list.begin(), c.list.begin() + count)) << c.what;
  }
}

TEST_F(HexChoice, FlankingHexOnTheRing) {
  struct Case {
    const char* what;
    int range, unit_hex, target_hex;
    int ring, side;
  } cases[] = {
      {"range 4: ring 3", 4, at(10, 10), at(16, 10), 3, 7},
      {"range 14: ring 5", 14, at(10, 10), at(13, 10), 5, 5},
      {"range 2: ring 3 at least", 2, at(10, 10), at(10, 11), 3, 4},
      {"a target near the edge", 14, at(7, 15), at(1, 15), 5, 7},
  };
  for (const Case& c : cases) {
    const int d = dist(space_map, c.unit_hex, c.target_hex);
    // The side is the long side of a right triangle with legs d and 4, cut to a whole number: d =
    // 6 gives the root of 52, so 7, and d = 1 gives the root of 17, so 4.
    ASSERT_EQ(c.side, static_cast<int>(std::sqrt(d * d + 16.0))) << c.what;
    // The ring hexes at the side distance, in scan order.
    std::vector<int32_t> matches;
    for (int h = 0; h <= space_map.last_hex; ++h)
      if (dist(space_map, c.target_hex, h) == c.ring && dist(space_map, c.unit_hex, h) == c.side) matches.push_back(h);
    std::sort(matches.begin(), matches.end());
    // The run that refuses the first match needs a second one to fall to.
    ASSERT_GE(matches.size(), 2u) << c.what;
    for (int first_draw : {kYes, kNo}) {
      // The world is rebuilt so that the unit of the previous run is gone; matches holds plain hex
      // numbers and stays usable.
      fresh();
      space(40, 30, at(1, 1), at(38, 28));
      unit_type t = ship(0, 3);
      t.range = c.range;
      unit* u = put(space_map, c.unit_hex, t);
      // Installed after the setup, so the counted draws are the chooser's own. A kYes takes the
      // first match after one draw; two kNo draws still end with result 1 and the second match.
      kvtest::ScriptedRandom spy({first_draw, kNo});
      int32_t out = -5;
      EXPECT_EQ(1, ai_find_approach_hex(u, c.target_hex, &out)) << c.what;
      EXPECT_EQ(first_draw == kYes ? matches[0] : matches[1], out) << c.what;
      EXPECT_EQ(first_draw == kYes ? 1u : 2u, spy.draws().size()) << c.what;
      for (const random_draw_info& d : spy.draws()) EXPECT_EQ(0.4, d.p) << c.what;
      EXPECT_TRUE(hex_on_map(&space_map, out));
    }
  }
}

TEST_F(HexChoice, NoFlankingHexWithoutAMatch) {
  unit_type t = ship(0, 3);
  t.range = 4;
  unit* u = put(space_map, at(10, 10), t);
  kvtest::ScriptedRandom spy({kNo});
  int32_t out = -5;
  // The unit on the target: no hex of the ring of 3 lies 4 hexes from it.
  EXPECT_EQ(0, ai_find_approach_hex(u, at(10, 10), &out));
  EXPECT_EQ(-5, out);
  // Draws are made for matching hexes only, so a ring without a match costs none.
  EXPECT_TRUE(spy.draws().empty());
}

TEST_F(HexChoice, Withdrawal) {
  own_planet(0, 0);
  place_planet(0, at(10, 16));
  unit* u = mover(at(10, 10));
  std::vector<int32_t> list = reachable(u);
  int32_t out = -5;
  // Toward the own planet (4 hexes) or away (4 hexes): equal, the planet wins.
  EXPECT_EQ(1, ai_withdraw_hex(0, u, &out, list.data(), static_cast<int>(list.size())));
  EXPECT_EQ(at(10, 14), out);
  // Without an own planet: away.
  out = -5;
  EXPECT_EQ(1, ai_withdraw_hex(1, u, &out, list.data(), static_cast<int>(list.size())));
  EXPECT_EQ(4, dist(space_map, u->hex, out));
  out = -5;
  // An empty list leaves out untouched here, unlike in ai_hex_away.
  EXPECT_EQ(0, ai_withdraw_hex(0, u, &out, nullptr, 0));
  EXPECT_EQ(-5, out);
}

}  // namespace
