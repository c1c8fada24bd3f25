/*
 * Exercises the rules that set, shift and derive the standing between two races, plus the message
 * log and the hex distance test used beside them. A pair of races shares one cell holding an
 * attitude, a relation and a memory of each, and the flags for war, alliance and low attitude are
 * derived from the first two. Many tests write numbers straight into the cell of races 0 and 1,
 * call one rule and read the same cell back. The cells are global, so the fixture resets them
 * around each test.
 */
#include "rules/relations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/game_text.h"
#include "base/random.h"
#include "tests/world/world_fixture.h"

namespace {

using worldtest::World;

class Relations : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    clear_relations();
    init_relations();
    // Needed by the rules under test: with custom_war at 0, change_relation and
    // decay_relation_memories leave the cell as it is. Tests that check this switch it off
    // themselves, after the normal case.
    game_state.custom_war = 1;
    game_state.war_setup.diplomacy = 1;
  }
  void TearDown() override {
    // Clears the global cells before the base fixture tears the world down, so no war or alliance
    // reaches the next test.
    clear_relations();
    World::TearDown();
  }
  diplomacy_cell& cell() { return relation_cell(0, 1); }
};

TEST_F(Relations, StartingValuesForEveryPair) {
  for (int b = 0; b < NUM_RACES; ++b)
    for (int a = 0; a < b; ++a) {
      const diplomacy_cell& c = relation_cell(b, a);
      EXPECT_EQ(50, c.attitude);
      EXPECT_EQ(0, c.relation);
      EXPECT_EQ(50, c.attitude_memory);
      EXPECT_EQ(0, c.relation_memory);
    }
  // The argument order does not matter: the lower race is the first index, so (5, 2) and (2, 5)
  // share the cell at [2][5].
  EXPECT_EQ(&diplomacy_matrix[2][5], &relation_cell(5, 2));
  EXPECT_EQ(&diplomacy_matrix[0][7], &relation_cell(7, 0));
  // 3684 to 3691 belong to the city-name checks.
  const int bad_race = kvtest::fatal_code_of([] { relation_cell(8, 0); });
  EXPECT_FALSE(bad_race >= 3684 && bad_race <= 3691) << bad_race;
  EXPECT_EQ(kRelationRaceCheck, bad_race);
  EXPECT_FATAL(kRelationRaceCheck, relation_cell(0, -1));
}

TEST_F(Relations, DerivedStateTable) {
  // The rows sit on both sides of each limit. A relation of -55 is war at attitude 60 but not at
  // 100, where -75 is still peace and -76 is war. An alliance needs both values above 70, so 80/70
  // fails, and an attitude counts as low from 24 down.
  struct Case {
    int attitude, relation, at_war, allied, low;
  } cases[] = {
      {60, -55, 1, 0, 0},  {100, -55, 0, 0, 0}, {100, -75, 0, 0, 0}, {100, -76, 1, 0, 0},
      {0, -76, 1, 0, 1},   {71, 71, 0, 1, 0},   {80, 70, 0, 0, 0},   {24, 0, 0, 0, 1},
      {25, 0, 0, 0, 0},    {60, -50, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cell().attitude = c.attitude;
    cell().relation = c.relation;
    derive_relation_state(1, 0);
    EXPECT_EQ(c.at_war, cell().at_war) << c.attitude << "/" << c.relation;
    EXPECT_EQ(c.allied, cell().allied) << c.attitude << "/" << c.relation;
    EXPECT_EQ(c.low, cell().low_attitude) << c.attitude << "/" << c.relation;
  }
}

TEST_F(Relations, DeclareWar) {
  // Starts allied to show that a declaration ends the alliance as well as setting the war flag.
  cell().allied = 1;
  declare_war(1, 0);
  EXPECT_EQ(100, cell().attitude);
  EXPECT_EQ(-100, cell().relation);
  EXPECT_EQ(1, cell().at_war);
  EXPECT_EQ(0, cell().allied);
  EXPECT_EQ(0, cell().low_attitude);
}

TEST_F(Relations, ChangeRelationClampsAndOnlyInRandomWars) {
  change_relation(0, 1, 5, -10);
  EXPECT_EQ(55, cell().attitude);
  EXPECT_EQ(-10, cell().relation);
  EXPECT_EQ(55, cell().attitude_memory);
  EXPECT_EQ(-10, cell().relation_memory);
  // Both sums overshoot: 55 + 100 is held at 100, and -10 - 300 is held at -100.
  change_relation(0, 1, 100, -300);
  EXPECT_EQ(100, cell().attitude);
  EXPECT_EQ(-100, cell().relation);
  EXPECT_EQ(1, cell().at_war);

  // The relation stays within plus or minus the new attitude.
  change_relation(0, 1, -70, 200);
  // The attitude moves first, 100 - 70 = 30, and then bounds the relation: -100 + 200 = 100 is cut
  // to 30. Applying the bound before the attitude change would leave 100.
  EXPECT_EQ(30, cell().attitude);
  EXPECT_EQ(30, cell().relation);
  change_relation(0, 1, 10, -500);
  EXPECT_EQ(40, cell().attitude);
  EXPECT_EQ(-40, cell().relation);

  game_state.custom_war = 0;
  const diplomacy_cell before = cell();
  change_relation(0, 1, 5, -10);
  EXPECT_EQ(before.attitude, cell().attitude);
  EXPECT_EQ(before.relation_memory, cell().relation_memory);
}

TEST_F(Relations, RpGift) {
  players[0].rp = 1000;
  players[1].rp = 0;
  int paid = -1;
  transfer_rp(0, 1, 250, &paid);
  EXPECT_EQ(250, paid);
  EXPECT_EQ(750, players[0].rp);
  EXPECT_EQ(250, players[0].space_rp_spent);
  EXPECT_EQ(250, players[1].rp);
  // The gift of 250 raises the relation and its memory by 25.
  EXPECT_EQ(25, cell().relation);
  EXPECT_EQ(25, cell().relation_memory);

  transfer_rp(0, 1, 5000, &paid);  // more than the giver has: all of it
  EXPECT_EQ(750, paid);
  EXPECT_EQ(0, players[0].rp);
  transfer_rp(0, 1, 10, &paid);  // nothing left
  EXPECT_EQ(0, paid);

  game_state.custom_war = 0;
  // The giver was emptied above; without new funds nothing would be paid and the unchanged
  // relation would prove nothing.
  players[0].rp = 500;
  const int relation = cell().relation;
  transfer_rp(0, 1, 250, &paid);
  EXPECT_EQ(relation, cell().relation);
}

TEST_F(Relations, DriftDrawsTwicePerPair) {
  random_seed(77);
  drift_relations();
  // 42 draws are two for each of 21 pairs, the number of pairs among seven races.
  EXPECT_EQ(42, random_draws);
  for (int b = 1; b < NUM_RACES; ++b)
    for (int a = 0; a < b; ++a) {
      EXPECT_GE(diplomacy_matrix[a][b].attitude_memory, 50);
      EXPECT_LE(diplomacy_matrix[a][b].attitude_memory, 60);
      EXPECT_LE(diplomacy_matrix[a][b].relation_memory, 0);
      EXPECT_GE(diplomacy_matrix[a][b].relation_memory, -20);
    }
}

TEST_F(Relations, DecayTruncatesTowardZero) {
  cell().attitude_memory = 99;
  cell().relation_memory = -99;
  decay_relation_memories(1);
  // Four fifths of 99 is 79.2, so 99 becomes 79 and -99 becomes -79. Rounding down would give -80
  // for the negative one.
  EXPECT_EQ(79, cell().attitude_memory);
  EXPECT_EQ(-79, cell().relation_memory);
  game_state.custom_war = 0;
  decay_relation_memories(1);
  EXPECT_EQ(79, cell().attitude_memory);
}

TEST_F(Relations, HexWithin) {
  int d = 0;
  EXPECT_EQ(1, hex_within(5, 44, 45, &d));
  EXPECT_EQ(1, d);
  EXPECT_EQ(0, hex_within(2, 11, 88, &d));
  EXPECT_EQ(3, d);  // clearly further: limit + 1
  // A negative hex gets the same answer as one too far away: 0, with the distance set to limit +
  // 1.
  EXPECT_EQ(0, hex_within(2, -1, 44, &d));
  EXPECT_EQ(3, d);
}

TEST_F(Relations, MessageLogDropsTheOldestLine) {
  current_map = &space_map;
  for (int i = 0; i < 101; ++i) add_player_message(("line " + std::to_string(i)).c_str(), 0);
  const player& p = players[0];
  EXPECT_EQ(100, p.message_count);
  EXPECT_EQ("line 1", p.messages[0]);
  EXPECT_EQ("line 100", p.messages[99]);
  // The log holds indexes 0 to 99, so starting at 93 leaves the newest seven lines from there to
  // the end.
  EXPECT_EQ(93, p.first_message_shown);  // first line shown
}

TEST_F(Relations, RecomputeLowersByAtMostTen) {
  // Player 0 (computer) views player 1 (human); no warships anywhere.
  players[0].human = 0;
  planet_maps[0].owner = 0;
  players[0].planets = &planet_maps[0];
  cell().attitude = 60;
  cell().relation = 20;
  cell().attitude_memory = 0;
  cell().relation_memory = 100;  // pushes the relation down to -100
  recompute_relation(0, 1);
  // Both values lose exactly 10, 60 to 50 and 20 to 10, however far below the computed target
  // lies.
  EXPECT_EQ(50, cell().attitude);
  EXPECT_EQ(10, cell().relation);
}

TEST_F(Relations, RecomputeSeesWarshipsNearPlanets) {
  players[0].human = 0;
  planet_maps[0].owner = 0;
  players[0].planets = &planet_maps[0];
  types_[worldtest::T_FIGHTER].race = 1;
  types_[worldtest::T_FIGHTER].ray_attack = 10;
  unit* u = new_unit(&space_map, 45, worldtest::T_FIGHTER);  // next to the planet at 44
  ASSERT_NE(nullptr, u);
  cell().attitude = 0;
  cell().relation = 0;
  cell().attitude_memory = 0;
  cell().relation_memory = 0;
  recompute_relation(0, 1);
  // threat 6 x 10 = 60: attitude 20 + 10 + 30 = 60 (rises freely); the
  // relation would be -(10 + 15) = -25 but falls by at most 10 per call.
  EXPECT_EQ(60, cell().attitude);
  EXPECT_EQ(-10, cell().relation);
  // Further calls close the gap in steps of 10 at most: -10, -20, and then only 5 more to reach
  // -25.
  recompute_relation(0, 1);
  EXPECT_EQ(-20, cell().relation);
  recompute_relation(0, 1);
  EXPECT_EQ(-25, cell().relation);
}

TEST_F(Relations, LargeWarsRecomputeWithoutHittingALimit) {
  // 60000 enemy ships checked against one planet: more steps than any
  // fixed cap a long war would stay below.
  players[0].human = 0;
  planet_maps[0].owner = 0;
  players[0].planets = &planet_maps[0];
  types_[worldtest::T_FIGHTER].race = 1;
  // Sized once, because the units are linked by pointers into the vector and growing it would
  // break the chain.
  std::vector<unit> fleet(60000);
  for (size_t i = 0; i < fleet.size(); ++i) {
    fleet[i].magic = UNIT_MAGIC;
    fleet[i].type = &types_[worldtest::T_FIGHTER];
    fleet[i].map = &space_map;
    fleet[i].hex = 119;
    fleet[i].owner = 1;
    fleet[i].next_of_owner = i + 1 < fleet.size() ? &fleet[i + 1] : nullptr;
  }
  players[1].units = fleet.data();
  EXPECT_NO_FATAL(recompute_relation(0, 1));
  // The fleet dies with this test, so the player must not keep a pointer to it when the fixture
  // tears down.
  players[1].units = nullptr;
}

TEST_F(Relations, MeetAllPlayersNeedsAPlayerInTheGame) {
  players[1].out = 1;
  EXPECT_FATAL(3162, meet_all_players(1));
  EXPECT_NO_FATAL(meet_all_players(0));
}

TEST_F(Relations, CellLayoutIs28Bytes) {
  cell().relation = -7;
  cell().low_attitude = 1;
  const auto bytes = diplomacy_cell_layout().write(cell());
  ASSERT_EQ(28u, bytes.size());
  // -7 is 0xF9 in the low byte of its two's complement form, so the relation is stored at offset
  // 12 with its low byte first.
  EXPECT_EQ(0xF9, bytes[12]);
  EXPECT_EQ(1, bytes[24]);
  EXPECT_TRUE(diplomacy_cell_layout().consistent());
}

}  // namespace
