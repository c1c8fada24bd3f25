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
    int32_t share = 1000;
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
      // The second round needs 30 of the share left after the first.
      {"a share of 30", false, false, true, 10, kYes, 0, 20, both, 30},
      {"a share of 29", false, false, true, 10, kYes, 0, 20, {{2, 0, 2}, {0, 0, 1}, {1, 0, 2}, {6, 0, 1}}, 29},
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
    ai_purchase_planets(2, c.share);
    std::vector<Asked> reserve;  // the purchases of the reserve's classes
    for (const Asked& a : asked())
      if (a.cls == 0 || a.cls == 1 || a.cls == 2 || a.cls == 6) reserve.push_back(a);
    EXPECT_EQ(c.asked, reserve) << c.what;
    if (!c.asked.empty()) {
      std::vector<double> rounds;
      for (double p : chances(random))
        if (p == 0.85 || p == 0.65) rounds.push_back(p);
      const std::vector<double> expected = c.share < 30 ? std::vector<double>{0.85} : std::vector<double>{0.85, 0.65};
      EXPECT_EQ(expected, rounds) << c.what;
    }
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
      {"40 against 50: more than a fifth stronger", {{1, 5, 10}, {1, 5, 10}, {2, 5, 8}, {2, 5, 8}, {2, 5, 9}}, true},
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

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Race 2 (traits 2 and 4 below 4) or race 0 (trait 2 of 4), a computer
// player, holds Terra with two cities, each held by one of its Infantry, and
// a Military Complex; its purchases are carried out.
class Rotation : public aitest::Purchases {
 protected:
  void hold_terra(int race) {
    computer(race);
    own_planet(0, race);
    planet().owner = race;
    for (int h : {22, 55}) {
      city_at(h, race);
      trooper_at(race, 5, h);
    }
    trooper_at(race, 21, 77);
    players[race_slot[race]].rp = 1000;
  }
  static int drawn(const ScriptedRandom& r, double p) {
    int n = 0;
    for (double q : chances(r)) n += q == p;
    return n;
  }
};

// The rotation over the ground classes ends when the class counter comes
// back to the latest purchase's class (at first its start class) for the
// third time, or the second for a race whose traits 2 and 4 are both below
// 4; each class is tried once per visit with its purchase chance. The
// purchase's class is stored as the next start.
TEST_F(Rotation, TheRotationsLapsAndItsMark) {
  struct Case {
    const char* what;
    int race, raw;
    int visits;    // draws of the class's chance (0.1)
    int bought;    // AFVs bought
    int stored;
  } cases[] = {
      {"race 2: two laps without a purchase", 2, kNo, 2, 0, 3},
      {"race 0: three laps", 0, kNo, 3, 0, 3},
      {"race 2 buying at each visit", 2, kYes, 2, 2, 0},
  };
  for (const Case& c : cases) {
    fresh();
    hold_terra(c.race);
    sell_trooper(c.race, 0, 20, 10);
    ai_purchase_rotation[0][c.race] = 3;
    ScriptedRandom random({c.raw});
    EXPECT_EQ(c.stored, ai_purchase_planets(c.race, 1000)) << c.what;
    EXPECT_EQ(c.stored, ai_purchase_rotation[0][c.race]) << c.what;
    EXPECT_EQ(c.visits, drawn(random, 0.1)) << c.what;
    EXPECT_EQ(c.bought, own(planet(), c.race, 0)) << c.what;
  }
}

// A budget left at 20 or less after a purchase ends the rotation; Mil
// Infantry are tried while the race has at most half again as many as its
// cities, aircraft not before space turn 8 of a random war.
TEST_F(Rotation, WhatEndsOrSkipsAVisit) {
  struct Case {
    const char* what;
    int cls, held;  // the class for sale and how many the race has there
    int custom_war, turn;
    int32_t share;
    int raw;
    int visits;
  } cases[] = {
      {"an AFV leaving 21 of the share", 0, 0, 0, 20, 41, kYes, 2},
      {"an AFV leaving 20", 0, 0, 0, 20, 40, kYes, 1},
      {"three Mil Infantry for two cities", 8, 3, 0, 20, 1000, kNo, 2},
      {"four Mil Infantry", 8, 4, 0, 20, 1000, kNo, 0},
      {"a Fighter in turn 8 of a random war", 25, 0, 1, 8, 1000, kNo, 2},
      {"a Fighter in turn 7", 25, 0, 1, 7, 1000, kNo, 0},
      {"a Fighter in turn 7 of a predefined battle", 25, 0, 0, 7, 1000, kNo, 2},
  };
  for (const Case& c : cases) {
    fresh();
    hold_terra(2);
    game_state.custom_war = c.custom_war;
    space_map.round_counter = c.turn;
    for (int k = 0; k < c.held; ++k) trooper_at(2, c.cls, 60 + k);
    const double p = c.cls == 8 ? 0.2 : 0.1;
    sell_trooper(2, c.cls, 20, c.cls == 8 ? 20 : 10);
    ScriptedRandom random({c.raw});
    ai_purchase_planets(2, c.share);
    EXPECT_EQ(c.visits, drawn(random, p)) << c.what;
  }
}

// Buying for the transports next to a planet: class after class from the
// rotation start, each passed over with chance 0.33 (militia always), until
// the units bought fill the transports' room within 1 of the planet, a
// chance of 0.1 ends it, or the class counter comes round.
TEST_F(Rotation, BuyingForTheTransportsAtAPlanet) {
  struct Case {
    const char* what;
    int capacity, distance;  // the own transport's room and its distance from Terra
    std::vector<int> raws;
    std::vector<int> bought;  // the classes, in order
    int stored;
    int end_draws;  // the 0.1 chances drawn: after each purchase that leaves room
  } cases[] = {
      {"room for two", 2, 1, {kNo}, {0, 1}, 1, 1},
      {"room for three", 3, 1, {kNo}, {0, 1, 2}, 2, 2},
      {"a transport two away: no room, one bought", 2, 2, {kNo}, {0}, 0, 0},
      {"the first class passed over by chance", 2, 1, {kYes, kNo}, {1, 2}, 2, 1},
      {"the end chance after the first", 2, 1, {kNo, kYes}, {0}, 0, 1},
  };
  for (const Case& c : cases) {
    fresh();
    hold_terra(2);
    for (int cls : {0, 1, 2, 8}) sell_trooper(2, cls, 20, 50);
    ai_purchase_rotation[0][2] = 7;  // Mil Infantry (8) next: never bought here
    unit_type t = ship(2, 8);
    t.capacity = c.capacity;
    int hex = beside(space_map, planet().planet_hex, 0);
    if (c.distance == 2) hex = beside(space_map, hex, 0);
    put(space_map, hex, t);
    ScriptedRandom random(c.raws);
    int32_t budget = 500;
    EXPECT_EQ(c.stored, ai_purchase_transport_load(&planet(), 2, 0, &budget)) << c.what;
    EXPECT_EQ(500 - 20 * static_cast<int>(c.bought.size()), budget) << c.what;
    std::vector<int> classes = classes_on(planet(), 2);
    classes.erase(classes.begin(), classes.begin() + 3);  // the cities' Infantry and the Complex
    EXPECT_EQ(c.bought, classes) << c.what;
    EXPECT_GT(drawn(random, 0.33), 0) << c.what;
    EXPECT_EQ(c.end_draws, drawn(random, 0.1)) << c.what;
  }
}

}  // namespace
