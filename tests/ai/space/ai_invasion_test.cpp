// A computer player's invasion transport: the planet it heads for (guards,
// weak and ordinary planets, neutral owners, the planet it passes over, the
// reach scans and the start of planned invasions, the destination kept),
// the wait before reinforcing a running invasion and the landing on a
// neutral owner's planet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/space/ai_transports.h"
#include "ai/tactics/ai_hex_choice.h"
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
  // Own transports next to a planet (its transport tally), as many as asked.
  void transports_beside(int planet_hex, int n) {
    for (int k = 0; k < n; ++k) transport(beside(space_map, planet_hex, k));
  }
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

// The weak planets' own tests: one not explored is passed over with chance
// 0.2, one whose garrison is above a second draw (10 + 2) is passed over,
// and so is one with more than 3 own transports at it; then the planets
// seen before the first weak one are the ordinary choice. The ordinary
// choice passes over a planet not explored with chance 0.3, and one with
// more than 4 own transports at it outside a planned invasion.
TEST_F(Invasions, TheWeakAndTheOrdinaryPlanetsTests) {
  struct Case {
    const char* what;
    int transport_col;
    int terra_garrison, luna_garrison;
    bool terra_explored, luna_explored;
    int terra_transports, luna_transports;
    int target;
    std::vector<double> drawn;  // the chances 0.2 and 0.3 drawn
    bool luna_first = false;    // in the owner's planet list
  } cases[] = {
      {"a weak Luna not explored: passed over by chance", 18, 20, 12, true, false, 0, 0, 0, {0.2}},
      {"a weak Terra, Luna one above the second draw", 24, 12, 13, true, true, 0, 0, 0, {}},
      {"a weak Terra, Luna at the second draw", 24, 12, 12, true, true, 0, 0, 1, {}},
      {"a weak Luna with 3 transports at it", 18, 20, 12, true, true, 0, 3, 1, {}},
      {"a weak Luna with 4 transports at it", 18, 20, 12, true, true, 0, 4, 0, {}},
      {"Terra not explored: passed over by chance", 18, 20, 20, false, true, 0, 0, 1, {0.3}},
      {"Terra with 4 transports at it", 18, 20, 20, true, true, 4, 0, 0, {}},
      {"Terra with 5 transports at it", 18, 20, 20, true, true, 5, 0, 1, {}},
      // The weak threshold (10 + 2) decides which chance a planet after the
      // first weak one takes.
      {"Luna first at the threshold: Terra takes the weak chance", 18, 20, 12, false, true, 0, 0, 1, {0.2}, true},
      {"Luna first above it: Terra takes the ordinary chance", 18, 20, 13, false, true, 0, 0, 1, {0.3}, true},
  };
  for (const Case& c : cases) {
    fresh();
    garrison(0, c.terra_garrison);
    garrison(1, c.luna_garrison);
    if (c.luna_first) {
      players[race_slot[0]].planets = nullptr;
      own_planet(0, 0);
      own_planet(1, 0);
    }
    if (!c.terra_explored) space_map.hexes[static_cast<size_t>(planet_maps[0].planet_hex)].explored &= ~(1u << 1);
    if (!c.luna_explored) space_map.hexes[static_cast<size_t>(planet_maps[1].planet_hex)].explored &= ~(1u << 1);
    transports_beside(planet_maps[0].planet_hex, c.terra_transports);
    transports_beside(planet_maps[1].planet_hex, c.luna_transports);
    unit* t = transport(at(c.transport_col, 15));
    ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
    plan(t);
    EXPECT_EQ(c.target, headed_for(t)) << c.what;
    std::vector<double> drawn;
    for (double p : chances(random))
      if (p == 0.2 || p == 0.3) drawn.push_back(p);
    EXPECT_EQ(c.drawn, drawn) << c.what;
  }
}

// Planets of a neutral owner without an invader are the targets while any
// is found, passing over one with more than one own transport at it; in a
// planned invasion every third call (every second after space turn 15)
// takes no neutral target, and the target is kept in the player's record.
TEST_F(Invasions, NeutralOwnersPlanets) {
  struct Case {
    const char* what;
    bool neutral;
    int terra_transports;
    int ready, counter_before, turn;
    int target;
  } cases[] = {
      {"a neutral owner: the nearer planet", true, 1, 0, 0, 10, 0},
      {"two transports at Terra pass it over", true, 2, 0, 0, 10, 1},
      {"an owner that is not neutral", false, 2, 0, 0, 10, 0},
      {"planned, the third call: no neutral target", true, 2, 1, 2, 10, 0},
      {"planned, the fourth call", true, 2, 1, 3, 10, 1},
      {"planned, the fourth call in turn 15", true, 2, 1, 3, 15, 1},
      {"planned, the fourth call in turn 16: every second", true, 2, 1, 3, 16, 0},
  };
  for (const Case& c : cases) {
    fresh();
    space_map.round_counter = c.turn;
    ai_invasion_turn = 20;
    players[race_slot[0]].neutral = c.neutral ? 1 : 0;
    ai().ai_invasion_flag = c.ready;
    ai().ai_invasion_counter = c.counter_before;
    transports_beside(planet_maps[0].planet_hex, c.terra_transports);
    unit* t = transport(at(18, 15));
    ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
    plan(t);
    EXPECT_EQ(c.target, headed_for(t)) << c.what;
    EXPECT_EQ(c.ready ? planet_maps[c.target].planet_hex : -1, ai().ai_invasion_target_hex) << c.what;
  }
}

// With every planet guarded against the main scan, the reach scans take the
// first planet with an own transport within 6 of it and the transport
// within three of its moves; the first scan also passes over a planet that
// the race sees guarded, and the second, after the invasion turn, starts
// the planned invasions. Failing both, the nearest explored planet.
TEST_F(Invasions, TheReachScans) {
  struct Case {
    const char* what;
    int helper_distance;  // an own transport this far from Luna (-1: none)
    int movement;
    bool luna_guarded_for_race_1;
    int turn;
    int target, ready;
  } cases[] = {
      {"a transport 6 from Luna, Luna within three moves", 6, 6, false, 10, 1, 0},
      {"a transport 7 from Luna", 7, 6, false, 10, 0, 0},
      {"Luna beyond three moves", 6, 5, false, 10, 0, 0},
      {"no transport near Luna", -1, 6, false, 10, 0, 0},
      {"Luna guarded for the race: the second scan, planned", 6, 6, true, 13, 1, 1},
      {"Luna not guarded for it after the invasion turn", 6, 6, false, 13, 1, 0},
  };
  for (const Case& c : cases) {
    fresh();
    space_map.round_counter = c.turn;
    ship_at(1, 6, at(6, 15));  // race 1's warships guard both planets
    ship_at(1, 6, at(34, 15));
    if (c.luna_guarded_for_race_1) ship_at(0, 6, at(35, 17));
    if (c.helper_distance >= 0) transport(at(35, 15 - c.helper_distance));
    unit_type tt = ship(1, 8);
    tt.capacity = 10;
    unit* t = stocked(tt, at(18, 15), {.max_fuel = 30, .max_ammo = 2, .movement = c.movement});
    t->previous_hex = 1;
    t->earlier_hex = 2;
    ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
    plan(t);
    EXPECT_EQ(c.target, headed_for(t)) << c.what;
    EXPECT_EQ(c.ready, ai().ai_invasion_flag) << c.what;
  }
}

// The planet next to the transport is also passed over when its neutral
// owner is being invaded by another race.
TEST_F(Invasions, ANeutralOwnersInvadedPlanetNextToItIsPassedOver) {
  for (bool neutral : {true, false}) {
    fresh();
    players[race_slot[0]].neutral = neutral ? 1 : 0;
    planet_maps[0].invader = 2;
    planet_maps[1].invader = 2;
    const int start = beside(space_map, planet_maps[0].planet_hex, 3);
    unit* t = transport(start);
    ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
    plan(t);
    if (neutral) {  // on to Luna
      ASSERT_GE(t->destination_stack[0], 0);
      EXPECT_LT(dist(space_map, t->destination_stack[0], planet_maps[1].planet_hex),
                dist(space_map, start, planet_maps[1].planet_hex));
    } else {
      EXPECT_EQ(-1, headed_for(t));  // at Terra already
    }
  }
}

// The destination a transport set out for is kept while it gets on (and,
// for a neutral player, while nobody invades that planet); a transport that
// did not get away since its last order chooses anew.
TEST_F(Invasions, TheDestinationIsKeptWhileTheTransportGetsOn) {
  struct Case {
    const char* what;
    bool stuck, neutral_player, luna_invaded;
    int target;
  } cases[] = {
      {"getting on", false, false, false, 1},
      {"stuck", true, false, false, 0},
      {"a neutral player, Luna not invaded", false, true, false, 1},
      {"a neutral player, Luna invaded", false, true, true, 0},
  };
  for (const Case& c : cases) {
    fresh();
    ai().neutral = c.neutral_player ? 1 : 0;
    if (c.luna_invaded) planet_maps[1].invader = 2;
    unit* t = transport(at(18, 15));
    t->destination_stack[0] = planet_maps[1].planet_hex;
    if (c.stuck) t->previous_hex = t->earlier_hex;
    ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
    plan(t);
    EXPECT_EQ(c.target, headed_for(t)) << c.what;
  }
}

// Without a hostile race's planet, a transport next to a planet moves off
// it; elsewhere it stays.
TEST_F(Invasions, WithoutATargetATransportLeavesThePlanetBesideIt) {
  for (bool beside_terra : {true, false}) {
    fresh();
    computer(0);  // two computer players of a predefined battle are at peace
    const int from = beside_terra ? beside(space_map, planet_maps[0].planet_hex, 3) : at(18, 15);
    unit* t = transport(from);
    ScriptedRandom random({ScriptedRandom::range_value(0, 6, 2)});
    plan(t);
    EXPECT_EQ(-1, t->destination_stack[0]) << beside_terra;
    if (beside_terra)
      EXPECT_GT(dist(space_map, t->hex, planet_maps[0].planet_hex), 1);
    else
      EXPECT_EQ(from, t->hex);
  }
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
  void troops(int race, int n, int first_hex, int attack = 6) {
    unit_type t = trooper(race, 5);
    t.soft_attack = t.hard_attack = attack;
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

// The thresholds of the wait: with more than 8 invaders on the planet, more
// than twice the defenders or more strength than theirs and a fifth; with
// fewer, while the carried units around are fewer than the defenders and
// half of them and weaker than the defenders and a tenth.
TEST_F(Landings, TheThresholdsOfTheWait) {
  struct Case {
    const char* what;
    int defenders, defender_attack, own, own_attack;
    int carried, carried_attack;
    bool waits;
  } cases[] = {
      {"9 against 4", 4, 30, 9, 6, 1, 6, true},
      {"9 against 5", 5, 30, 9, 6, 1, 6, false},
      {"9 of 22 against 8 of 20", 8, 10, 9, 11, 1, 6, true},  // 160 + 32 < 198
      {"9 of 20 against 8 of 20", 8, 10, 9, 10, 1, 6, false},
      {"2 carried against 2", 2, 6, 0, 6, 2, 1, true},  // 2 < 3, 4 < 26
      {"3 carried against 2", 2, 6, 0, 6, 3, 1, false},
      {"1 carried of 26 against 2 of 12", 2, 6, 0, 6, 1, 13, false},  // 26 < 24 + 2 fails
      {"1 carried of 24 against 2 of 12", 2, 6, 0, 6, 1, 12, true},
  };
  for (const Case& c : cases) {
    fresh();
    luna().invader = 1;
    troops(0, c.defenders, 100, c.defender_attack);
    troops(1, c.own, 2, c.own_attack);
    unit* t = carrier(1, std::vector<bool>(static_cast<size_t>(c.carried), false));
    for (unit* u = t->next_in_cargo; u != nullptr; u = u->next_in_cargo) {
      unit_type& ct = const_cast<unit_type&>(*u->type);
      ct.soft_attack = ct.hard_attack = c.carried_attack;
    }
    ScriptedRandom random({kYes});
    plan(t);
    EXPECT_EQ(c.waits ? c.carried : 0, the_rules.cargo_count(t)) << c.what;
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

namespace {

// A transport that kept Luna as its destination lands there, and the landing
// empties its destination stack.
TEST_F(Landings, ALandingEmptiesTheDestinationStack) {
  unit* t = carrier(2, {false, false});
  t->destination_stack[0] = luna().planet_hex;
  ScriptedRandom random({kNo});
  plan(t);
  EXPECT_EQ(0, the_rules.cargo_count(t));
  for (int32_t h : t->destination_stack) EXPECT_EQ(-1, h);
}

}  // namespace
