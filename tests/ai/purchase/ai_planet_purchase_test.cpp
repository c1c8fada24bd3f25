// The planet purchases: development of a new planet, the armour against an
// invader, the battle purchases' militia targets and the early stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/game_state.h"
#include "tests/ai/purchase/ai_purchase_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using aitest::Asked;
using kvtest::ScriptedRandom;

// Race 2, a computer player, holds Terra; the spy takes every class
// purchase over, so the calls show what would be bought.
class PlanetPurchases : public aitest::Purchases {
 protected:
  void SetUp() override {
    Purchases::SetUp();
    computer(2);
    own_planet(0, 2);
    planet().owner = 2;
    players[2].rp = 1000;
  }
  bool asked_in_order(std::vector<Asked> wanted) const {
    const std::vector<Asked> all = asked();
    return std::search(all.begin(), all.end(), wanted.begin(), wanted.end()) != all.end();
  }
  void invaded_by(int race) {
    planet().flags |= MAP_INVASION_IN_PROGRESS;
    planet().invader = race;
  }
};

TEST_F(PlanetPurchases, NothingAtTenRp) {
  players[2].rp = 10;
  ai_purchase_rotation[0][2] = 7;
  ScriptedRandom random({kYes});
  EXPECT_EQ(0, ai_purchase_planets(2, 500));
  EXPECT_EQ(0, ai_purchase_rotation[0][2]);
  EXPECT_TRUE(class_purchases_asked.empty());
  EXPECT_TRUE(random.draws().empty());
}

TEST_F(PlanetPurchases, ANewPlanetIsDevelopedByChanceOrNeed) {
  const std::vector<Asked> development = {{19, 0, 1}, {20, 0, 1}, {14, 0, 1}, {18, 0, 1},
                                          {21, 0, 1}, {22, 0, 1}, {0, 0, 1}};
  struct Case {
    const char* what;
    int complexes;  // in the race's census
    int draw;
    bool developed;
  } cases[] = {
      {"the chance holds", 5, kYes, true},
      {"the chance fails", 5, kNo, false},
      {"fewer than three Military Complexes", 2, kNo, true},
  };
  for (const Case& c : cases) {
    fresh();
    for (int h : {22, 55, 28}) city_at(h, 2);
    ai_census(2);
    ai_census_table[2].military_complexes = c.complexes;
    ScriptedRandom random({c.draw, kNo});
    ai_purchase_planets(2, 1000);
    EXPECT_DOUBLE_EQ(0.3, random.draws()[0].p) << c.what;  // T = 30 with an enemy
    EXPECT_EQ(c.developed, asked_in_order(development)) << c.what;
    EXPECT_EQ(c.developed ? 1100 : 1000, players[2].rp) << c.what;  // a tenth more after Factory and Plant
    if (!c.developed) {
      EXPECT_DOUBLE_EQ(0.35, random.draws()[1].p) << c.what;  // the leave test, T raised
    }
  }
}

TEST_F(PlanetPurchases, ArmourAgainstTheInvaderCountsHunters) {
  invaded_by(1);
  planet().tallies[2][TALLY_MILITARY_COMPLEXES] = 1;
  for (int h : {22, 33, 44}) trooper_at(1, 0, h);
  trooper_at(1, 2, 55);
  trooper_at(2, 1, 66);
  trooper_at(2, 1, 77);
  ScriptedRandom random({kNo});
  ai_purchase_battle_planet(2, 1000, &planet());
  // AFVs up to the invader's AFVs and Assaults, then again with the Hunters
  // counted as held.
  EXPECT_TRUE(asked_in_order({{0, 0, 4}, {0, 2, 4}})) << ::testing::PrintToString(asked());
}

TEST_F(PlanetPurchases, BattleMilitiaTargets) {
  struct Case {
    const char* what;
    int cities, complexes;
    std::vector<Asked> first;
  } cases[] = {
      {"two cities", 2, 1, {{8, 0, 5}, {4, 0, 5}, {8, 0, 10}}},
      {"three cities and a Military Complex", 3, 1, {{8, 0, 6}, {4, 0, 6}, {8, 0, 12}}},
      {"three cities without one", 3, 0, {{21, 0, 1}, {8, 0, 3}, {4, 0, 3}, {8, 0, 6}, {21, 0, 1}}},
  };
  for (const Case& c : cases) {
    fresh();
    const int hexes[3] = {22, 55, 28};
    for (int i = 0; i < c.cities; ++i) city_at(hexes[i], 2);
    planet().tallies[2][TALLY_MILITARY_COMPLEXES] = c.complexes;
    ScriptedRandom random({kNo});
    ai_purchase_battle_planet(2, 1000, &planet());
    std::vector<Asked> first = asked();
    if (first.size() > c.first.size()) first.resize(c.first.size());
    EXPECT_EQ(c.first, first) << c.what;
    // Without a Military Complex the purchase stops when none could be bought.
    if (c.complexes == 0) {
      EXPECT_EQ(c.first.size(), asked().size()) << c.what;
    }
  }
}

}  // namespace
