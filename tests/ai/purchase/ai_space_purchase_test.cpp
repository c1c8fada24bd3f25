// The space fleet purchases: the Space Dock first, the opening ships, the
// first-threat escorts, the fleet comparison and the final pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/space/ai_turns.h"
#include "base/game_state.h"
#include "tests/ai/purchase/ai_purchase_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Race 0, a computer player, holds Terra with a Space Dock beside it; race 1
// is human, so hostile to it. Warships of several classes cost 50.
class Fleet : public aitest::Purchases {
 protected:
  void SetUp() override {
    Purchases::SetUp();
    computer(0);
    docked_planet(0, 0, beside(space_map, 44, 0));
    for (int cls : {0, 3, 6, 7, 8, 9, 13, 17, 18}) sell_ship(0, cls);
    players[0].rp = 5000;
    space_map.round_counter = 20;
  }
  void opening_war(int turn) {
    game_state.custom_war = 1;
    space_map.round_counter = turn;
  }
  void buy(int32_t share) {
    ai_census(0);
    ai_purchase_space(0, share);
  }
  // The race's ships bought so far (the Space Dock not counted).
  std::vector<int> bought() {
    std::vector<int> out = classes_on(space_map, 0);
    out.erase(out.begin());  // the Space Dock placed by the fixture
    return out;
  }
};

TEST_F(Fleet, ADocklessRaceBuysItsDockFirstOrNothing) {
  // Terra with its four buildings may have a Space Dock; the dock unit goes.
  for (int cls : {14, 18, 19, 20}) trooper_at(0, cls, 20 + 11 * (cls - 14));
  kill_unit(&unit_selection, space_map.units, 1);
  planet().space_docks = 0;
  unit_types[space_type_table[0][26][1]].cost = 80;
  ai_purchase_rotation[1][0] = 5;
  ScriptedRandom random({kYes});
  buy(100);  // 100 - 80 = 20: the call ends with the Dock
  EXPECT_EQ((std::vector<int>{26}), classes_on(space_map, 0));
  EXPECT_EQ(0, ai_purchase_rotation[1][0]);

  kill_unit(&unit_selection, space_map.units, 1);
  planet().space_docks = 0;
  unit_types[space_type_table[0][26][1]].cost = 6000;  // more than the RP
  buy(3000);
  EXPECT_TRUE(classes_on(space_map, 0).empty());
}

TEST_F(Fleet, ARaceWithoutADockTypeBuysNoShipAndPlayGoesOn) {
  kill_unit(&unit_selection, space_map.units, 1);
  planet().space_docks = 1;  // ships could still be placed
  space_type_table[0][26][1] = -1;
  build_tech_ranges();
  ScriptedRandom random({kYes});
  buy(3000);
  EXPECT_TRUE(classes_on(space_map, 0).empty());
  EXPECT_EQ(5000, players[0].rp);
}

TEST_F(Fleet, OpeningRulesByTheAttackedFlag) {
  struct Case {
    const char* what;
    int rp, attacked;
    std::vector<int> bought;
  } cases[] = {
      {"below the RP floor", 150, 0, {}},
      {"not attacked", 5000, 0, {8, 13, 8, 13, 8, 13}},
      {"attacked: no floor, then the first-threat escorts", 600, 1, {17, 0, 6, 18, 8, 13, 17, 6, 3, 0}},
  };
  for (const Case& c : cases) {
    fresh();
    opening_war(3);
    players[0].rp = c.rp;
    players[0].attacked = c.attacked;
    ship_at(1, 3, 5);  // a hostile ship far from Terra
    ScriptedRandom random({kNo});
    buy(100);
    EXPECT_EQ(c.bought, bought()) << c.what;
    EXPECT_EQ(c.attacked ? 0 : 1, ai_no_threat_yet) << c.what;
  }
}

TEST_F(Fleet, FirstThreatEscortsOncePerGame) {
  opening_war(4);
  ScriptedRandom random({kNo});
  buy(100);
  EXPECT_EQ(1, ai_no_threat_yet);  // no threat: the call ends after the opening
  EXPECT_EQ(0, ships(0, 17));
  ship_at(1, 3, beside(space_map, beside(space_map, 44, 3), 3));  // two hexes from Terra
  buy(100);
  EXPECT_EQ(0, ai_no_threat_yet);
  for (int cls : {17, 6, 3, 0}) EXPECT_EQ(1, ships(0, cls)) << cls;
  buy(100);  // seen: no more escorts
  for (int cls : {17, 6, 3, 0}) EXPECT_EQ(1, ships(0, cls)) << cls;
  // A new game in the same run (its fleet starting from nothing) sees its
  // first threat again.
  for (unit* u = players[0].units; u != nullptr;) {
    unit* next = u->next_of_owner;
    if (u->type->unit_class != 26) kill_unit(&unit_selection, u, 1);
    u = next;
  }
  ai_reset();
  EXPECT_EQ(1, ai_no_threat_yet);
  buy(100);
  for (int cls : {17, 6, 3, 0}) EXPECT_EQ(1, ships(0, cls)) << cls;
}

TEST_F(Fleet, APredefinedBattleHasNoOpening) {
  space_map.round_counter = 3;
  players[0].attacked = 1;
  ScriptedRandom random({kNo});
  buy(100);
  EXPECT_TRUE(bought().empty());
  EXPECT_EQ(1, ai_no_threat_yet);
}

TEST_F(Fleet, DominancePushesTransports) {
  struct Case {
    const char* what;
    int turn, hostile_units, mode;
    std::vector<int> bought;
  } cases[] = {
      {"far ahead after turn 8", 9, 14, 1, {9}},
      // No push: the superiority mix runs, and with every chance failing
      // only its transport row buys.
      {"exactly 25 ahead", 9, 15, 0, {8}},
      {"turn 8", 8, 14, 0, {8}},
  };
  for (const Case& c : cases) {
    fresh();
    own_planet(1, 1);  // one planet of another player: m = 1, n = 5
    space_map.round_counter = c.turn;
    ai_census(0);
    ai_census_table[0].space_units = 40;
    ai_census_table[0].space_strength = 400;
    ai_census_table[1].space_units = c.hostile_units;
    ai_census_table[1].space_strength = 100;
    ScriptedRandom random({kNo});  // the half chance gives class 9
    ai_purchase_space(0, 100);
    EXPECT_EQ(c.mode, players[0].ai_invasion_mode) << c.what;
    EXPECT_EQ(c.bought, bought()) << c.what;
  }
}

TEST_F(Fleet, SuperiorityFallsBackOnlyAtTheCap) {
  for (bool holds : {false, true}) {
    fresh();
    space_map.round_counter = 7;
    for (int h = 60; h < 120; ++h) unit_of(space_map, h, space_type_table[0][6][1]);  // 60 Destroyers
    ai_census(0);
    ScriptedRandom random({holds ? kYes : kNo});
    ai_purchase_space(0, 100);
    EXPECT_EQ(holds ? 2 : 0, ships(0, 7)) << holds;  // the class-7 Destroyer, rows 2 and 4
    EXPECT_EQ(60, ships(0, 6)) << holds;
  }
}

// The final pass is left at once, with chance 0.33, by a player with fewer
// than 100 RP.
TEST_F(Fleet, TheFinalPassEndsByChanceBelow100Rp) {
  struct Case {
    int rp, raw;
    bool buys;
  } cases[] = {{99, kYes, false}, {100, kYes, true}};
  for (const Case& c : cases) {
    fresh();
    for (int cls : {0, 3, 6, 7, 8, 9, 13, 17, 18}) unit_types[space_type_table[0][cls][1]].ai_purchase_chance = 0;
    unit_types[space_type_table[0][3][1]].ai_purchase_chance = 100;
    players[0].rp = c.rp;
    ai_purchase_rotation[1][0] = 3;
    ScriptedRandom random({c.raw});
    buy(300);
    EXPECT_EQ(c.buys, ships(0, 3) > 0) << c.rp << " " << c.raw;
    const std::vector<double> drawn = chances(random);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(0.33, drawn.front()) << c.rp;
  }
}

TEST_F(Fleet, FinalPassLimits) {
  sell_ship(0, 27, 50, 100);  // Merchant
  sell_ship(0, 12, 50, 100);  // Manned Torpedo
  sell(0, 4, 0, 2, 50, 100);  // a Cruiser at level 2 only
  game_state.space_tech_base = 1;
  for (int cls : {0, 3, 6, 7, 8, 9, 13, 17, 18}) unit_types[space_type_table[0][cls][1]].ai_purchase_chance = 0;
  ai_purchase_rotation[1][0] = 5;
  ScriptedRandom random({kYes});
  space_map.round_counter = 4;
  buy(30);  // every cost above the share
  EXPECT_TRUE(bought().empty());
  EXPECT_EQ(5, ai_purchase_rotation[1][0]);
  buy(3000);
  EXPECT_TRUE(bought().empty());  // no Merchant, no class 4, no Torpedo before turn 5
  space_map.round_counter = 5;
  buy(3000);
  EXPECT_EQ((std::vector<int>{12, 12, 12}), bought());  // once in each of three rounds
  EXPECT_EQ(12, ai_purchase_rotation[1][0]);
}

}  // namespace

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// The race, a computer player, holds Terra with a Space Dock beside it in
// turn 20 of a predefined battle. Its own fleet of 20 ships is not ahead of
// the strongest hostile one (21, of a human race), so no mix runs. Every
// class of the race lists is for sale at 50 RP, none of them by the final
// pass (purchase chance 0).
class RaceLists : public aitest::Purchases {
 protected:
  void setup(int race) {
    if (race_slot[race] < 0 || players[race_slot[race]].race != race) {
      const int old = players[2].race;
      race_slot[old] = -1;
      race_has_player[old] = 0;
      seat(2, race, 0);
    }
    computer(race);
    buyer = race;
    hostile = race == 0 ? 1 : 0;
    players[race_slot[hostile]].human = 1;
    docked_planet(0, race, beside(space_map, 44, 0));
    for (int cls : {0, 3, 6, 10, 12, 15, 17, 18, 19, 20, 24}) sell_ship(race, cls, 50, 0);
    players[race_slot[race]].rp = 5000;
    space_map.round_counter = 20;
  }
  void buy(int32_t share, int hostile_ships = 21, int own_ships = 20) {
    ai_census(buyer);
    ai_census_table[buyer].space_units = own_ships;
    ai_census_table[buyer].space_strength = 10 * own_ships;
    ai_census_table[hostile].space_units = hostile_ships;
    ai_census_table[hostile].space_strength = 100;
    ai_purchase_space(buyer, share);
  }
  // The race's ships bought so far (its Space Dock not counted).
  std::vector<int> bought() {
    std::vector<int> out = classes_on(space_map, buyer);
    out.erase(out.begin());
    return out;
  }
  int buyer = -1, hostile = -1;
};

// Each race's own list, every chance holding.
TEST_F(RaceLists, EachRaceBuysItsOwnList) {
  const std::vector<int> lists[7] = {
      {17, 18, 15, 10}, {3, 18, 10}, {3, 10, 19}, {0, 10}, {24, 20, 10}, {6, 10, 19}, {12, 18, 10, 20, 12},
  };
  for (int race = 0; race < 7; ++race) {
    fresh();
    setup(race);
    ScriptedRandom random({kYes});
    buy(600);
    EXPECT_EQ(lists[race], bought()) << "race " << race;
    const std::vector<double> drawn = chances(random);
    ASSERT_FALSE(drawn.empty()) << race;
    EXPECT_EQ(0.8, drawn.front()) << race;
    const int gates = static_cast<int>(std::count(drawn.begin(), drawn.end(), race == 0 ? 0.67 : 0.8));
    EXPECT_EQ(race == 0 || race == 6 ? (race == 0 ? 1 : 2) : 1, gates) << race;
  }
}

// The lists are bought only with a space share above 500, after turn 8,
// with chance 0.8, against a hostile fleet of more than 20 ships and when no
// mix ran; race 0's Subether Ship and race 6's second Manned Torpedoes take
// their own chances.
TEST_F(RaceLists, TheGatesOfTheLists) {
  struct Case {
    const char* what;
    int race;
    int32_t share;
    int turn, hostile_ships, own_ships;
    std::vector<int> raws;
    std::vector<int> bought;
    int torpedoes = 0;  // Manned Torpedoes of the race on the map before
  } cases[] = {
      {"a share of 501", 1, 501, 20, 21, 20, {kYes}, {3, 18, 10}},
      {"a share of 500", 1, 500, 20, 21, 20, {kYes}, {}},
      {"turn 9", 1, 600, 9, 21, 20, {kYes}, {3, 18, 10}},
      {"turn 8", 1, 600, 8, 21, 20, {kYes}, {}},
      {"the chance fails", 1, 600, 20, 21, 20, {kNo}, {}},
      {"a hostile fleet of 20", 1, 600, 20, 20, 20, {kYes}, {}},
      // The mix runs (every one of its nine chances failing, then its 0.66
      // to end the call): the 0.8 holds, but the lists are not bought.
      {"after the mix", 1, 600, 20, 21, 40, {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kYes}, {}},
      // Race 0: 0.8, a tech level for 17 and 18 (0.85 each), then 0.67.
      {"race 0 without its Subether Ship", 0, 600, 20, 21, 20, {kYes, kYes, kYes, kNo, kYes}, {17, 18, 10}},
      // Race 6: 0.8, a tech level for 12, 18, 10 and 20, then 0.8 again.
      {"race 6 without its second torpedo", 6, 600, 20, 21, 20, {kYes, kYes, kYes, kYes, kYes, kNo, kYes},
       {12, 18, 10, 20}},
      // With 11 Manned Torpedoes already the first torpedo is not bought.
      {"race 6 with 11 torpedoes", 6, 600, 20, 21, 20, {kYes, kYes, kYes, kYes, kNo, kYes}, {18, 10, 20}, 11},
  };
  for (const Case& c : cases) {
    fresh();
    setup(c.race);
    space_map.round_counter = c.turn;
    for (int k = 0; k < c.torpedoes; ++k) unit_of(space_map, 100 + k, space_type_table[c.race][12][1]);
    ScriptedRandom random(c.raws);
    buy(c.share, c.hostile_ships, c.own_ships);
    std::vector<int> new_ships = bought();
    new_ships.erase(new_ships.begin(), new_ships.begin() + c.torpedoes);
    EXPECT_EQ(c.bought, new_ships) << c.what;
    const std::vector<double> drawn = chances(random);
    const auto mix_end = std::find(drawn.begin(), drawn.end(), 0.66);
    EXPECT_EQ(c.own_ships == 40, mix_end != drawn.end()) << c.what;
    if (mix_end != drawn.end()) { EXPECT_EQ(0.8, *(mix_end + 1)) << c.what; }
  }
}

}  // namespace
