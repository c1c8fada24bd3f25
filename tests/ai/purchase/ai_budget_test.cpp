// The purchase turn's gates and the budget split: the RP bank, its growth,
// the bonus, the pay-out, the spendable amount and the shares; the RP the
// space purchases need.
#include <gtest/gtest.h>

#include "base/game_state.h"
#include "rules/relations.h"
#include "tests/ai/purchase/ai_purchase_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class Budget : public aitest::Purchases {
 protected:
  void SetUp() override {
    Purchases::SetUp();
    for (int race : {0, 1, 2, 6}) computer(race);
  }
  // Race 1 at peace with every other race of a random war with diplomacy.
  void peace_for_race_1() {
    game_state.custom_war = 1;
    game_state.war_setup.diplomacy = 1;
    players[0].human = 1;
    for (int r : {0, 2, 6}) {
      relation_cell(1, r).relation = 10;
      relation_cell(1, r).at_war = 0;
      relation_cell(r, 1).relation = 10;
      relation_cell(r, 1).at_war = 0;
    }
    space_map.round_counter = 20;
  }
};

TEST_F(Budget, SplitTable) {
  struct Case {
    const char* what;
    int race, rp, bank, turn, skill, tech_facilities;
    bool rp_only, custom_war;
    int want_rp, want_bank, want_planet, want_space;
  } cases[] = {
      // A hoard: 1500 go to the bank as 1600, then a seventh of the rest.
      {"RP 9000", 0, 9000, 0, 0, 2, 0, false, false, 6429, 1600 + 1071 + 12, 817, 817},
      {"RP 101", 0, 101, 0, 0, 2, 0, false, false, 91, 60 + 12, 36, 36},
      {"growth in turn 30 at skill 4", 0, 50, 0, 30, 4, 0, false, false, 50, 420, 20, 20},
      {"b for 4600", 0, 5366, 0, 0, 0, 0, false, false, 4600, 766 + 4, 573, 573},
      {"b for 3001", 0, 3501, 0, 0, 0, 0, false, false, 3001, 500 + 4, 560, 560},
      {"b for 150", 0, 166, 0, 0, 0, 0, false, false, 150, 16 + 50 + 4, 60, 60},
      {"six Tech Facilities pay the bank out", 0, 200, 1000, 0, 0, 6, false, false, 1254, 0, 461, 461},
      {"turn 1 of an RP-only start", 0, 5833, 0, 1, 0, 0, true, false, 5000, 833 + 4, 2500, 1000},
      {"turn 3 of a random war", 0, 333, 0, 3, 0, 0, false, true, 300, 33 + 50 + 12, 150, 50},
      {"race 2 with an enemy: 180 x 0.35", 2, 311, 0, 0, 0, 0, false, false, 280, 31 + 50 + 4, 62, 62},
      {"race 0 with an enemy", 0, 1283, 0, 20, 0, 0, false, false, 1100, 183 + 56, 400, 400},
  };
  for (const Case& c : cases) {
    player& p = players[race_slot[c.race]];
    p.rp = c.rp;
    p.ai_rp_bank = c.bank;
    p.tech_facilities = c.tech_facilities;
    space_map.round_counter = c.turn;
    game_state.ai_skill = c.skill;
    game_state.custom_war = c.custom_war;
    game_state.option_bits2 = c.rp_only ? OPT2_RP_ONLY : 0;
    ScriptedRandom random({kNo});  // no bonus, and shares for a small b
    int32_t space = -1, planet = -1;
    ai_split_budget(c.race, &space, &planet);
    EXPECT_EQ(c.want_rp, p.rp) << c.what;
    EXPECT_EQ(c.want_bank, p.ai_rp_bank) << c.what;
    EXPECT_EQ(c.want_planet, planet) << c.what;
    EXPECT_EQ(c.want_space, space) << c.what;
  }
}

TEST_F(Budget, SharesByRaceWithAndWithoutAnEnemy) {
  peace_for_race_1();
  players[1].rp = 1283;  // 1100 after the bank skim: b = 1000
  ASSERT_EQ(0, the_rules.race_has_enemy(1));
  ScriptedRandom random({kNo});
  int32_t space = 0, planet = 0;
  ai_split_budget(1, &space, &planet);
  EXPECT_EQ(550, planet);
  EXPECT_EQ(400, space);
  players[0].rp = 1283;
  ai_split_budget(0, &space, &planet);
  EXPECT_EQ(400, planet);
  EXPECT_EQ(400, space);
}

TEST_F(Budget, BonusAndSmallAmounts) {
  struct Case {
    const char* what;
    std::vector<int> draws;
    int want_rp, want_planet;
    size_t draw_count;
  } cases[] = {
      {"the bonus: 25 + 10", {kYes, ScriptedRandom::range_value(0, 25, 10), kNo}, 85 + 35, 48, 2},
      {"b below 100 and the half chance: nothing", {kNo, kYes}, 85, 0, 2},
      {"b below 100, the chance fails", {kNo, kNo}, 85, 34, 2},
  };
  for (const Case& c : cases) {
    players[0].rp = 85;  // no skim: b = 85 (120 with the bonus)
    ScriptedRandom random(c.draws);
    int32_t space = -1, planet = -1;
    ai_split_budget(0, &space, &planet);
    EXPECT_EQ(c.want_rp, players[0].rp) << c.what;
    EXPECT_EQ(c.want_planet, planet) << c.what;
    EXPECT_EQ(c.draw_count, random.draws().size()) << c.what;
  }
}

TEST_F(Budget, ADominantRaceSpendsOnItsPlanets) {
  players[1].human = 1;  // hostile to race 0
  space_map.round_counter = 11;
  ai_census_table[0].space_units = 40;
  ai_census_table[0].space_strength = 400;
  ai_census_table[1].space_units = 14;
  ai_census_table[1].space_strength = 129;
  players[0].rp = 1283;
  ScriptedRandom random({kNo});
  int32_t space = 0, planet = 0;
  ai_split_budget(0, &space, &planet);
  EXPECT_EQ(700, planet);
  EXPECT_EQ(100, space);
  ai_census_table[1].space_units = 15;  // 40 - 25 is no longer more
  players[0].rp = 1283;
  ai_split_budget(0, &space, &planet);
  EXPECT_EQ(400, planet);
}

// The space purchases come last, and only while the planet purchases left
// the player more than 10 RP: a call of theirs stores the race's space
// rotation start (0 for a race without a Space Dock type).
TEST_F(Budget, TheSpacePurchasesNeedMoreThanTenRpLeft) {
  for (int left : {10, 11}) {
    fresh();
    for (int race : {0, 1, 2, 6}) computer(race);
    own_planet(0, 0);
    for (int h : {22, 55, 28}) city_at(h, 0);  // a planet to develop
    players[0].rp = 3000;
    ai_purchase_rotation[1][0] = 5;
    set_class_purchase_spy([left](const class_purchase_call&) {
      players[0].rp = left;  // the first planet purchase spends all but these
      return true;
    });
    ScriptedRandom random({kNo});
    ai_purchase_turn(0);
    EXPECT_EQ(left, players[0].rp) << left;
    EXPECT_EQ(left > 10 ? 0 : 5, ai_purchase_rotation[1][0]) << left;
  }
}

TEST_F(Budget, TheTurnBuysNothingAtTenRp) {
  for (int turn : {0, 4}) {
    players[0].rp = 10;
    players[0].ai_rp_bank = 77;
    players[0].attacked = 1;
    space_map.round_counter = turn;
    ScriptedRandom random({kYes});
    EXPECT_EQ(0, ai_purchase_turn(0));
    EXPECT_EQ(10, players[0].rp);
    EXPECT_EQ(77, players[0].ai_rp_bank);
    EXPECT_EQ(turn == 0 ? 0 : 1, players[0].attacked) << turn;  // cleared in turn 0 only
    EXPECT_TRUE(random.draws().empty());
  }
  players[0].human = 1;
  players[0].rp = 5000;
  EXPECT_EQ(0, ai_purchase_turn(0));
  EXPECT_EQ(5000, players[0].rp);
}

}  // namespace
