// A computer player's invasion transport: the planet it heads for (guards,
// weak planets, the planet it passes over, the start of planned invasions),
// the wait before reinforcing a running invasion and the landing on a
// neutral owner's planet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/space/ai_transports.h"
#include "rules/relations.h"
#include "tests/ai/space/ai_ship_fixture.h"
#include "world/cargo.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Race 1's transport at (18, 15) between race 0's Terra at (5, 15) (13 away)
// and Luna at (35, 15) (17 away), both explored, garrisoned by 20.
class Invasions : public aitest::ShipWorld {
 protected:
  void SetUp() override {
    ShipWorld::SetUp();
    game_state.custom_war = 0;
    space_map.round_counter = 10;
    ai_invasion_turn = 12;
    space(40, 30, at(5, 15), at(35, 15));
    computer_to_move(1);
    players[race_slot[0]].planets = nullptr;
    own_planet(1, 0);
    own_planet(0, 0);
    garrison(0, 20);
    garrison(1, 20);
  }
  void garrison(int planet_index, int n) {
    planet_maps[planet_index].tallies[0][TALLY_MILITIA] = 0;
    planet_maps[planet_index].tallies[0][TALLY_UNITS] = n;
  }
  unit* transport(int hex, int capacity = 10) {
    unit_type t = ship(1, 8);
    t.capacity = capacity;
    unit* u = stocked(t, hex, {.max_fuel = 30, .max_ammo = 2, .movement = 5});
    u->previous_hex = 1;
    u->earlier_hex = 2;
    return u;
  }
  void plan(unit* t) {
    pick(t);
    ai_list_space_reachable(t);
    ai_space_work& w = ai_space_state();
    ai_plan_invasion(t, w.reachable.data(), w.reachable_count);
  }
  // The planet whose hex is nearest the destination pushed (-1: none).
  int headed_for(const unit* t) const {
    const int h = t->destination_stack[0];
    if (h < 0) return -1;
    return dist(space_map, h, planet_maps[0].planet_hex) < dist(space_map, h, planet_maps[1].planet_hex) ? 0 : 1;
  }
  player& ai() { return players[race_slot[1]]; }
};

TEST_F(Invasions, TheTargetOfTheMainScan) {
  struct Case {
    const char* what;
    int terra_garrison, luna_garrison;
    int guard_race, guard_class, guard_col;  // guard_col -1: none
    int target;
  } cases[] = {
      {"the nearer planet", 20, 20, 1, 6, -1, 0},
      {"a warship within 2 guards it", 20, 20, 1, 6, 7, 1},
      {"a warship of the owner's race does not", 20, 20, 0, 6, 7, 0},
      {"a warship 3 away does not", 20, 20, 1, 6, 8, 0},
      {"a transport does not", 20, 20, 1, 8, 6, 0},
      {"a recon ship does not", 20, 20, 1, 13, 6, 0},
      {"a tender does not", 20, 20, 1, 16, 6, 0},
      {"a weak planet first: 10 + 2", 20, 12, 1, 6, -1, 1},
      {"one above the threshold", 20, 13, 1, 6, -1, 0},
      {"militia counted", 20, 20, 1, 6, -1, 0},
  };
  for (const Case& c : cases) {
    fresh();
    garrison(0, c.terra_garrison);
    garrison(1, c.luna_garrison);
    if (c.guard_col >= 0) ship_at(c.guard_race, c.guard_class, at(c.guard_col, 15));
    unit* t = transport(at(18, 15));
    ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
    plan(t);
    EXPECT_EQ(c.target, headed_for(t)) << c.what;
    EXPECT_NE(at(18, 15), t->hex) << c.what;  // it set off
    EXPECT_EQ(0, ai().ai_invasion_flag) << c.what;
  }
}

TEST_F(Invasions, MilitiaCountTowardTheGarrison) {
  garrison(1, 6);
  planet_maps[1].tallies[0][TALLY_MILITIA] = 7;  // 13 in all: not weak
  unit* t = transport(at(18, 15));
  ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
  plan(t);
  EXPECT_EQ(0, headed_for(t));
}

// The planet next to the transport is passed over while it holds a garrison
// of 30 or more and fewer than 12 carried units are around, or when the
// transport did not get away since its last order.
TEST_F(Invasions, ThePlanetItPassesOver) {
  struct Case {
    const char* what;
    int garrison;
    bool stuck;
    int carried;
    bool passed_over;
  } cases[] = {
      {"a garrison of 30", 30, false, 0, true},
      {"a garrison of 29", 29, false, 0, false},
      {"a garrison of 30 and 12 carried units", 30, false, 12, false},
      {"a garrison of 30 and 11 carried units", 30, false, 11, true},
      {"a transport that did not get away", 0, true, 0, true},
  };
  for (const Case& c : cases) {
    fresh();
    garrison(0, c.garrison);
    garrison(1, 40);
    unit* t = transport(beside(space_map, planet_maps[0].planet_hex, 3), 12);
    for (int k = 0; k < c.carried; ++k) load_unit(trooper_at(1, 5, 20 + k), t);
    if (c.stuck) t->previous_hex = t->earlier_hex;
    const int start = t->hex;
    ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
    plan(t);
    if (c.passed_over) {  // on to Luna
      const int pushed = t->destination_stack[0];
      ASSERT_GE(pushed, 0) << c.what;
      EXPECT_LT(dist(space_map, pushed, planet_maps[1].planet_hex), dist(space_map, start, planet_maps[1].planet_hex))
          << c.what;
    } else {
      EXPECT_EQ(-1, headed_for(t)) << c.what;  // at its target: nothing pushed
      EXPECT_LE(dist(space_map, t->hex, planet_maps[0].planet_hex), 1) << c.what;
    }
  }
}

// Planned invasions begin when a transport finds no target in the main scan
// and the first reach scan after the invasion turn.
TEST_F(Invasions, InvasionsArePlannedAfterTheInvasionTurn) {
  struct Case {
    const char* what;
    int turn;
    bool guards;
    int ready;
  } cases[] = {
      {"no target, at the invasion turn", 12, true, 0},
      {"no target, after it", 13, true, 1},
      {"a target, after it", 13, false, 0},
  };
  for (const Case& c : cases) {
    fresh();
    space_map.round_counter = c.turn;
    if (c.guards) {
      ship_at(1, 6, at(6, 15));
      ship_at(1, 6, at(34, 15));
    }
    unit* t = transport(at(18, 15));
    ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
    plan(t);
    EXPECT_EQ(c.ready, ai().ai_invasion_flag) << c.what;
    EXPECT_EQ(0, headed_for(t)) << c.what;  // the nearest explored planet at last
    EXPECT_EQ(0, ai().ai_invasion_mode) << c.what;
  }
}

// A far target: the reachable hex toward it is pushed as the destination and
// the transport moves; it does not land that turn.
TEST_F(Invasions, AFarTargetIsApproached) {
  unit* t = transport(at(18, 15));
  load_unit(trooper_at(1, 5, 20), t);
  ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
  plan(t);
  const int pushed = t->destination_stack[0];
  ASSERT_GE(pushed, 0);
  EXPECT_LT(dist(space_map, pushed, planet_maps[0].planet_hex), 13);
  EXPECT_EQ(-1, t->destination_stack[1]);
  EXPECT_NE(at(18, 15), t->hex);
  EXPECT_LE(dist(space_map, t->hex, at(18, 15)), 5);
  EXPECT_EQ(1, the_rules.cargo_count(t));
}

// Luna (race 0's, two landing zones) at (20, 10) next to race 1's transport
// with carried troopers; Terra far off.
class Landings : public Invasions {
 protected:
  void SetUp() override {
    Invasions::SetUp();
    space(40, 30, at(5, 15), at(20, 10));
    map_record& luna = planet_maps[1];
    luna.landing_zones = new landing_zone{45, new landing_zone{75, nullptr}};
    luna.hexes[45].flags |= HEX_LANDING_ZONE;
    luna.hexes[75].flags |= HEX_LANDING_ZONE;
  }
  map_record& luna() { return planet_maps[1]; }
  // A transport at the distance from Luna carrying troopers, those in the
  // air layer marked by position in its cargo chain.
  unit* carrier(int distance, std::vector<bool> air) {
    int hex = beside(space_map, luna().planet_hex, 3);
    if (distance == 2) hex = beside(space_map, hex, 3);
    unit* t = transport(hex);
    for (size_t k = 0; k < air.size(); ++k) load_unit(trooper_at(1, 5, 20 + static_cast<int>(k)), t);
    size_t k = 0;
    for (unit* c = t->next_in_cargo; c != nullptr; c = c->next_in_cargo) c->set(UNIT_AIR, air[k++]);
    return t;
  }
  // Troopers of one strength on Luna.
  void troops(int race, int n, int first_hex) {
    unit_type t = trooper(race, 5);
    t.soft_attack = t.hard_attack = 6;
    for (int k = 0; k < n; ++k) put(luna(), first_hex + k, t);
  }
};

// A transport next to a planet its race invades waits for reinforcements
// while the invaders are too few against the defenders.
TEST_F(Landings, TheWaitBeforeReinforcing) {
  struct Case {
    const char* what;
    int defenders, own, invader;
    int draw;
    bool waits;
    std::vector<double> wait_draws;
  } cases[] = {
      {"9 invaders against 4", 4, 9, 1, kNo, true, {}},
      {"9 invaders against 5 as strong", 5, 9, 1, kNo, true, {}},
      {"9 invaders against 8", 8, 9, 1, kNo, false, {}},
      {"8 invaders, 1 carried against 2: the race's chance holds", 2, 8, 1, kYes, true, {0.51}},
      {"8 invaders, 1 carried against 2: the chance fails", 2, 8, 1, kNo, false, {0.51}},
      {"1 carried against 0", 0, 0, 1, kYes, false, {}},
      {"another race invades", 4, 9, 2, kYes, false, {}},
  };
  for (const Case& c : cases) {
    fresh();
    luna().invader = c.invader;
    troops(0, c.defenders, 100);
    troops(1, c.own, 2);
    unit* t = carrier(1, {false});
    const int start = t->hex;
    ScriptedRandom random({c.draw});
    plan(t);
    std::vector<double> wait_draws;
    for (double p : chances(random))
      if (p == 0.51) wait_draws.push_back(p);
    EXPECT_EQ(c.wait_draws, wait_draws) << c.what;
    EXPECT_EQ(c.waits ? 1 : 0, the_rules.cargo_count(t)) << c.what;
    if (c.waits) { EXPECT_EQ(start, t->hex) << c.what; }
  }
}

// On a neutral owner's planet only units of the air layer land, up to the
// first ground unit; a transport that lands from where it stands lets its
// first unit go in any case.
TEST_F(Landings, ANeutralOwnersPlanet) {
  struct Case {
    const char* what;
    bool neutral;
    int distance;
    std::vector<bool> air;
    int left;
  } cases[] = {
      {"moved in: an air unit, then a ground unit", true, 2, {true, false}, 1},
      {"moved in: a ground unit first", true, 2, {false, true}, 2},
      {"from where it stands: a ground unit, then an air unit", true, 1, {false, true}, 0},
      {"from where it stands: two ground units", true, 1, {false, false}, 1},
      {"an owner that is not neutral", false, 2, {false, false}, 0},
  };
  for (const Case& c : cases) {
    fresh();
    players[race_slot[0]].neutral = c.neutral ? 1 : 0;
    unit* t = carrier(c.distance, c.air);
    ScriptedRandom random({kNo});
    if (c.distance == 1) {
      pick(t);
      ai_plan_invasion(t, nullptr, 0);  // nowhere to move
    } else {
      plan(t);
    }
    EXPECT_EQ(c.left, the_rules.cargo_count(t)) << c.what;
    EXPECT_LE(dist(space_map, t->hex, luna().planet_hex), 1) << c.what;
  }
}

}  // namespace
