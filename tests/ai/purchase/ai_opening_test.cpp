// The opening schedule of random wars and RP-only starts, the raise of the
// AI skill, and the standing rules of every other turn.
#include <gtest/gtest.h>

#include <vector>

#include "base/game_state.h"
#include "tests/ai/purchase/ai_purchase_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Race 2, a computer player, holds Terra and Luna (moved off the border of
// the play area), each with its four economic buildings and three cities in
// its tallies.
class Opening : public aitest::Purchases {
 protected:
  void SetUp() override {
    Purchases::SetUp();
    space(12, 10, 44, 66);
    computer(2);
    for (int index : {0, 1}) {
      own_planet(index, 2);
      map_record& m = planet_maps[index];
      int hex = 22;
      for (int cls : {14, 18, 19, 20}) {
        unit_type building = trooper(2, cls);
        building.installation = 1;
        put(m, hex, building);
        hex += 11;
      }
      m.tallies[2][TALLY_CITIES] = 3;
    }
    for (int cls : {8, 13, 17, 0, 6, 3, 10, 22}) sell_ship(2, cls);
    sell_ship(2, 26, 100, 10);
    players[2].rp = 5000;
  }
  void start(int turn, bool random_war, bool rp_only) {
    space_map.round_counter = turn;
    game_state.custom_war = random_war ? 1 : 0;
    game_state.option_bits2 = rp_only ? OPT2_RP_ONLY : 0;
  }
  void run() {
    ai_census(2);
    ai_opening_purchases(2);
  }
};

TEST_F(Opening, TurnZeroBuildsBasesAndMilitia) {
  struct Case {
    const char* what;
    int expansion;
    int docks, stations, transports;
  } cases[] = {
      {"expansion 0", 0, 2, 2, 2},
      {"expansion 1", 1, 1, 1, 2},
  };
  for (const Case& c : cases) {
    fresh();
    start(0, false, true);
    game_state.war_setup.expansion = c.expansion;
    take_class_purchases = true;
    ScriptedRandom random({kYes});
    run();
    EXPECT_EQ(c.docks, ships(2, 26)) << c.what;
    EXPECT_EQ(c.stations, ships(2, 22)) << c.what;
    EXPECT_EQ(c.transports, ships(2, 8)) << c.what;
    // One Mil Infantry on each planet with cities and no militia, and a
    // Mil Artillery by the half chance.
    ASSERT_EQ(4u, class_purchases_asked.size()) << c.what;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(i % 2 == 0 ? 8 : 4, class_purchases_asked[i].unit_class);
      EXPECT_EQ(0, class_purchases_asked[i].have);
      EXPECT_EQ(1, class_purchases_asked[i].want);
    }
  }
}

TEST_F(Opening, WhichGamesOpenAndTheirFirstDraws) {
  struct Case {
    const char* what;
    int turn;
    bool random_war, rp_only;
    std::vector<double> first_chances;  // 0: the skill's range draw
  } cases[] = {
      {"a predefined battle: standing rules from turn 0", 0, false, false, {0.85, 0.85, 0.85}},
      {"random war after turn 8: no extra stations", 9, true, false, {0, 0.85, 0.85}},
      {"RP-only start after turn 8: the 0.65 station rule", 9, false, true, {0, 0.85, 0.65}},
      {"RP-only start in turn 3: the schedule", 3, false, true, {0}},
  };
  for (const Case& c : cases) {
    fresh();
    start(c.turn, c.random_war, c.rp_only);
    for (int index : {0, 1}) planet_maps[index].tallies[2][TALLY_MILITIA] = 9;  // no militia wanted
    ScriptedRandom random({kNo});
    run();
    ASSERT_GE(random.draws().size(), c.first_chances.size()) << c.what;
    for (size_t i = 0; i < c.first_chances.size(); ++i) {
      const random_draw_info& d = random.draws()[i];
      if (c.first_chances[i] == 0)
        EXPECT_EQ(random_draw_info::RANGE, d.kind) << c.what << " " << i;
      else
        EXPECT_DOUBLE_EQ(c.first_chances[i], d.p) << c.what << " " << i;
    }
    if (c.turn == 3) {
      EXPECT_EQ(1u, random.draws().size()) << c.what;
    }
  }
}

TEST_F(Opening, TheSkillRisesForGood) {
  struct Case {
    int turn, skill, draw, want;
  } cases[] = {{9, 2, 0, 2}, {16, 2, 0, 3}, {16, 1, 0, 1}, {12, 2, 7, 2}, {23, 2, 7, 3}};
  for (const Case& c : cases) {
    fresh();
    start(c.turn, true, false);
    game_state.ai_skill = c.skill;
    ScriptedRandom random({ScriptedRandom::range_value(0, 7, c.draw), kNo});
    run();
    EXPECT_EQ(c.want, game_state.ai_skill) << c.turn << " " << c.draw;
  }
}

TEST_F(Opening, ScoutRule) {
  struct Case {
    const char* what;
    int others, recon, want_recon;
  } cases[] = {
      {"18 others and 2 Recon: a third", 18, 2, 3},
      {"only 2 Recon", 0, 2, 2},
  };
  for (const Case& c : cases) {
    fresh();
    start(20, false, false);
    int hex = 60;
    for (int i = 0; i < c.others; ++i) unit_of(space_map, hex++, space_type_table[2][6][1]);
    for (int i = 0; i < c.recon; ++i) unit_of(space_map, hex++, space_type_table[2][13][1]);
    planet().space_docks = 1;  // ships may be placed beside Terra
    ai_census(2);
    // The bases, the extra stations and the nine rules of the warship mix
    // fail their chances; the scout rule's holds.
    ScriptedRandom random({kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kYes});
    ai_opening_purchases(2);
    EXPECT_EQ(c.want_recon, ships(2, 13)) << c.what;
  }
}

}  // namespace
