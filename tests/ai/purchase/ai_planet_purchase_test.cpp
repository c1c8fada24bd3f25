// The planet purchases: development of a new planet, the garrison's answer to
// a threat, the reserve for the transports at the planet, the balance that
// ends the purchases on a planet in battle, the armour against an invader,
// the battle purchases' militia targets and the early stop.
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

// Two ships of a hostile race within 2 of the planet, or one transport, are
// a threat: AFVs, then Assaults and Artillery with chance 0.67 each and
// Hunters with chance 0.33.
TEST_F(PlanetPurchases, AThreatNearTheGarrisonBuysGroundForces) {
  const std::vector<Asked> answer = {{0, 0, 3}, {2, 0, 2}, {3, 0, 2}, {1, 0, 2}};
  struct Case {
    const char* what;
    std::vector<int> ships;  // classes of race 1's ships
    int distance;
    int raw;
    std::vector<Asked> asked;
  } cases[] = {
      {"two warships 2 away", {3, 3}, 2, kYes, answer},
      {"two warships 3 away", {3, 3}, 3, kYes, {}},
      {"one warship 2 away", {3}, 2, kYes, {}},
      {"one transport 2 away", {8}, 2, kYes, answer},
      {"two warships 2 away, every chance failing", {3, 3}, 2, kNo, {{0, 0, 3}}},
  };
  for (const Case& c : cases) {
    fresh();
    const int from = planet().planet_hex;
    std::vector<int> hexes;
    for (int h = 0; h <= space_map.last_hex; ++h)
      if (dist(space_map, h, from) == c.distance) hexes.push_back(h);
    for (size_t k = 0; k < c.ships.size(); ++k) ship_at(1, c.ships[k], hexes[k]);
    ScriptedRandom random({c.raw});
    ai_purchase_planets(2, 1000);
    const std::vector<Asked> all = asked();
    std::vector<Asked> armour;  // the purchases of these classes
    for (const Asked& a : all)
      if (a.cls <= 3) armour.push_back(a);
    EXPECT_EQ(c.asked, armour) << c.what;
    if (!c.asked.empty()) {
      std::vector<double> drawn;
      for (double p : chances(random))
        if (p == 0.67 || p == 0.33) drawn.push_back(p);
      EXPECT_EQ((std::vector<double>{0.67, 0.67, 0.33}), drawn) << c.what;
    }
  }
}

// Own transports at a planet with a Military Complex: while their room
// holds the planet's ground units less a margin (6, 10 with a Tech
// Facility, and 2 more with an own Military Complex), or early in a random
// war, the garrison grows for them: with chance 0.85 and 0.65 two rounds of
// attackers; when both fail and the margin is above 6, a third.
TEST_F(PlanetPurchases, TheReserveForTheTransportsAtThePlanet) {
  const std::vector<Asked> both = {{2, 0, 2}, {0, 0, 1}, {1, 0, 2}, {6, 0, 1}, {2, 0, 1}, {0, 0, 1}, {1, 0, 1}};
  const std::vector<Asked> third = {{2, 0, 1}, {0, 0, 2}, {1, 0, 2}};
  struct Case {
    const char* what;
    bool own_complex, facility, transport;
    int units;  // the race's ground units on the planet
    int raw;
    int custom_war, turn;
    std::vector<Asked> asked;
  } cases[] = {
      {"margin 6: room 4 for 10 units", false, false, true, 10, kYes, 0, 20, both},
      {"margin 6: room 4 for 11 units", false, false, true, 11, kYes, 0, 20, {}},
      {"margin 8: 12 units", true, false, true, 12, kYes, 0, 20, both},
      {"margin 8: 13 units", true, false, true, 13, kYes, 0, 20, {}},
      {"margin 10: 14 units", false, true, true, 14, kYes, 0, 20, both},
      {"margin 10: 15 units", false, true, true, 15, kYes, 0, 20, {}},
      {"margin 12: 16 units", true, true, true, 16, kYes, 0, 20, both},
      {"margin 12: 17 units", true, true, true, 17, kYes, 0, 20, {}},
      {"no transport at the planet", false, false, false, 0, kYes, 0, 20, {}},
      {"a random war's second turn", false, false, true, 30, kYes, 1, 2, both},
      {"a random war's third turn", false, false, true, 30, kYes, 1, 3, {}},
      {"margin 6, both chances failing", false, false, true, 10, kNo, 0, 20, {}},
      {"margin 8, both chances failing", true, false, true, 12, kNo, 0, 20, third},
  };
  for (const Case& c : cases) {
    fresh();
    game_state.custom_war = c.custom_war;
    space_map.round_counter = c.turn;
    planet().totals[TALLY_MILITARY_COMPLEXES] = 1;  // another race's, when not the race's own
    planet().tallies[2][TALLY_MILITARY_COMPLEXES] = c.own_complex ? 1 : 0;
    planet().tallies[2][TALLY_TECH_FACILITIES] = c.facility ? 1 : 0;
    planet().tallies[2][TALLY_UNITS] = c.units;
    if (c.transport) {
      unit_type t = ship(2, 8);
      t.capacity = 4;
      put(space_map, beside(space_map, planet().planet_hex, 0), t);
    }
    ScriptedRandom random({c.raw});
    ai_purchase_planets(2, 1000);
    std::vector<Asked> reserve;  // the purchases of the reserve's classes
    for (const Asked& a : asked())
      if (a.cls == 0 || a.cls == 1 || a.cls == 2 || a.cls == 6) reserve.push_back(a);
    EXPECT_EQ(c.asked, reserve) << c.what;
  }
}

// On a planet in battle the purchases stop, before the rotation over the
// classes, once the race's units (militia and installations not counted)
// are more than twice the invader's or stronger than the invader's by more
// than a fifth; the rotation's start class is then not stored again.
TEST_F(PlanetPurchases, TheBalanceEndsThePurchasesOnAPlanetInBattle) {
  struct Unit {
    int race, cls, attack;
  };
  struct Case {
    const char* what;
    std::vector<Unit> units;
    bool stopped;
  } cases[] = {
      {"three against one", {{1, 5, 10}, {2, 5, 1}, {2, 5, 1}, {2, 5, 1}}, true},
      {"four against two", {{1, 5, 10}, {1, 5, 10}, {2, 5, 1}, {2, 5, 1}, {2, 5, 1}, {2, 5, 1}}, false},
      {"militia not counted", {{1, 5, 10}, {1, 5, 10}, {2, 5, 1}, {2, 5, 1}, {2, 8, 1}, {2, 8, 1}, {2, 8, 1}}, false},
      {"the invader's militia counted", {{1, 5, 10}, {1, 8, 1}, {2, 5, 1}, {2, 5, 1}, {2, 5, 1}}, false},
      {"a fifth stronger", {{1, 5, 5}, {1, 5, 5}, {2, 5, 6}, {2, 5, 6}}, false},
      {"more than a fifth stronger", {{1, 5, 5}, {1, 5, 5}, {2, 5, 7}, {2, 5, 6}}, true},
  };
  for (const Case& c : cases) {
    fresh();
    invaded_by(1);
    int hex = 22;
    for (const Unit& u : c.units) {
      unit_type t = trooper(u.race, u.cls);
      t.soft_attack = u.attack;
      t.hard_attack = u.attack;
      put(planet(), hex++, t);
    }
    ai_purchase_rotation[0][2] = 7;
    ScriptedRandom random({kNo});
    EXPECT_EQ(c.stopped ? 0 : 7, ai_purchase_planets(2, 1000)) << c.what;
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
