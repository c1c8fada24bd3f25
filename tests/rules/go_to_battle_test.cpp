// A go-to order carried out by the turn control, game turn after game turn.
#include <gtest/gtest.h>

#include <vector>

#include "rules/go_to_orders.h"
#include "rules/go_to_planner.h"
#include "rules/move_map.h"
#include "tests/rules/turn_fixture.h"

namespace {

using turntest::Turns;
using namespace worldtest;

class GoToBattle : public Turns {
 protected:
  void SetUp() override {
    Turns::SetUp();
    game_state.option_bits2 |= OPT2_FAST_MODE;
    reset_movement_state();
  }
  void TearDown() override {
    reset_movement_state();
    Turns::TearDown();
  }
};

TEST_F(GoToBattle, ALocalHumansShipReachesItsDestinationOverSeveralTurns) {
  // Two local humans. Player 0's ship (4 points a turn) is sent nine hexes
  // along row 2; each player ends its turn as soon as the map screen runs.
  game_state.option_bits |= OPT_SUPPLY;
  unit* ship = new_unit(&space_map, 12, T_FIGHTER);
  ASSERT_EQ(0, plan_go_to_path(ship, 12, 102, &space_map, 0));
  store_go_to_path(ship);
  ASSERT_TRUE(ship->has(UNIT_HAS_PATH));
  ASSERT_EQ(10, ship->path_length);

  std::vector<int> after_each_turn;
  int turn = space_map.round_counter;
  play(400, [&] {
    if (space_map.round_counter != turn) {
      turn = space_map.round_counter;
      after_each_turn.push_back(ship->hex);
    }
    return !ship->has(UNIT_HAS_PATH) && !after_each_turn.empty() && after_each_turn.back() == ship->hex;
  });
  ASSERT_EQ(3u, after_each_turn.size());
  EXPECT_EQ(52, after_each_turn[0]);  // four steps a turn
  EXPECT_EQ(92, after_each_turn[1]);
  EXPECT_EQ(102, after_each_turn[2]);
  EXPECT_EQ(102, ship->hex);
  EXPECT_EQ(ship, hs(space_map, 102).ground);
  EXPECT_FALSE(ship->has(UNIT_HAS_PATH));  // the order ends on arrival
  EXPECT_EQ(30 - 9, ship->fuel);
  EXPECT_EQ(0, go_to_running);
  EXPECT_EQ(3, space_map.round_counter);
}

}  // namespace
