// A computer player's transports: the threat that makes them flee, loading at
// a garrison planet in passes by class, the planet chosen for an invasion,
// and the landing zone chosen on it.
#include "ai/space/ai_transports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ai/space/ai_ship_fixture.h"
#include "world/cargo.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class Transports : public aitest::ShipWorld {
 protected:
  void SetUp() override {
    ShipWorld::SetUp();
    game_state.custom_war = 0;
    space_map.round_counter = 10;
  }
  unit* transport(int hex, int capacity = 4) {
    unit_type t = ship(1, 8);
    t.capacity = capacity;
    return stocked(t, hex, {.max_fuel = 30, .max_ammo = 2, .movement = 5});
  }
  // Plays the transport as the space-unit loop hands it over.
  void play(unit* t) {
    ready(t);
    ai_space_work& w = ai_space_state();
    ai_transport_unit(1, t, w.enemies.data(), w.enemy_count, w.reachable.data(), &w.reachable_count);
  }
  // Terra, race 1's planet at peace, with one landing zone at hex 45.
  map_record& garrison_terra() {
    space(40, 30, at(10, 10), at(38, 28));
    space_map.turn_order[0] = race_slot[1];
    map_record& t = planet();
    players[race_slot[0]].planets = nullptr;
    own_planet(0, 1);
    t.flags &= ~MAP_INVASION_IN_PROGRESS;
    t.landing_zones = new landing_zone{45, nullptr};
    t.hexes[45].flags |= HEX_LANDING_ZONE;
    return t;
  }
};

TEST_F(Transports, WhatThreatensATransport) {
  struct Case {
    const char* what;
    int cls, col;
    bool flees;
  } cases[] = {
      {"a Recon ship next to it", 13, 21, false},
      {"a Destroyer at distance 2", 6, 22, true},
      {"a Destroyer at distance 3", 6, 23, false},
  };
  for (const Case& c : cases) {
    fresh();
    unit* t = transport(at(20, 15));
    ship_at(0, c.cls, at(c.col, 15));
    play(t);
    EXPECT_EQ(c.flees, t->hex != at(20, 15)) << c.what;
    if (c.flees) {
      EXPECT_GT(dist(space_map, t->hex, at(c.col, 15)), 2) << c.what;
    }
  }
}

TEST_F(Transports, LoadingPasses) {
  struct Case {
    const char* what;
    std::vector<int> classes;
    int capacity;
    int loaded;
    std::vector<double> draws;
  } cases[] = {
      {"three of four AFVs in the first pass", {0, 0, 0, 0}, 3, 3, {0.15, 0.15, 0.15}},
      {"fighters: one each in two passes, the rest at the end", {25, 25, 25, 25, 25}, 10, 5, {0.15, 0.15}},
      {"one Awac of two", {28, 28}, 10, 1, {}},
  };
  for (const Case& c : cases) {
    fresh();
    map_record& terra = garrison_terra();
    int hex = 34;
    for (int cls : c.classes) trooper_at(1, cls, hex++);
    const int next_to_terra = beside(space_map, terra.planet_hex, 3);
    unit* t = transport(next_to_terra, c.capacity);
    ScriptedRandom random({kNo});
    play(t);
    EXPECT_EQ(c.loaded, the_rules.cargo_count(t)) << c.what;
    EXPECT_EQ(c.draws, chances(random)) << c.what;
  }
}

// In a random war, before the player was ever attacked, a transport of room
// 8 that loaded 3 units is an invasion force, and one that loaded 2 up to
// the second space turn.
TEST_F(Transports, AFewUnitsEarlyInARandomWarMakeAnInvasionForce) {
  struct Case {
    const char* what;
    int custom_war, turn, attacked, troopers;
    bool invasion;
  } cases[] = {
      {"three units in turn 10", 1, 10, 0, 3, true},
      {"two units in turn 10", 1, 10, 0, 2, false},
      {"two units in turn 2", 1, 2, 0, 2, true},
      {"two units in turn 3", 1, 3, 0, 2, false},
      {"three units after an attack", 1, 10, 1, 3, false},
      {"three units in a predefined battle", 0, 10, 0, 3, false},
  };
  for (const Case& c : cases) {
    fresh();
    game_state.custom_war = c.custom_war;
    map_record& terra = garrison_terra();
    space_map.round_counter = c.turn;
    players[race_slot[1]].attacked = c.attacked;
    for (int k = 0; k < c.troopers; ++k) trooper_at(1, 5, 34 + k);
    unit* t = transport(beside(space_map, terra.planet_hex, 3), 8);
    ScriptedRandom random({ScriptedRandom::range_value(0, 4, 0), kNo});
    play(t);
    ASSERT_EQ(c.troopers, the_rules.cargo_count(t)) << c.what;  // an empty transport always loads
    EXPECT_EQ(c.invasion, t->has(UNIT_INVASION_LOAD)) << c.what;
  }
}

// A transport with units aboard loads at a zone only while the spare units
// there cover its cargo, except early in a random war before the player was
// ever attacked (up to space turn 8), when the first zone serves.
TEST_F(Transports, EarlyInARandomWarTheFirstZoneServesAnyCargo) {
  struct Case {
    const char* what;
    int custom_war, turn, attacked;
    int cargo;
  } cases[] = {
      {"turn 8", 1, 8, 0, 3},
      {"turn 9", 1, 9, 0, 2},
      {"a predefined battle", 0, 8, 0, 2},
      {"after an attack", 1, 8, 1, 2},
  };
  for (const Case& c : cases) {
    fresh();
    game_state.custom_war = c.custom_war;
    map_record& terra = garrison_terra();
    space_map.round_counter = c.turn;
    players[race_slot[1]].attacked = c.attacked;
    trooper_at(1, 5, 34);  // one spare unit for two aboard
    unit* t = transport(beside(space_map, terra.planet_hex, 3), 8);
    for (int k = 0; k < 2; ++k) load_unit(trooper_at(1, 5, 90 + k), t);
    ScriptedRandom random({ScriptedRandom::range_value(0, 4, 0), kNo});
    play(t);
    EXPECT_EQ(c.cargo, the_rules.cargo_count(t)) << c.what;
  }
}

TEST_F(Transports, AnAttackedPlayerKeepsAGarrisonReserveAndAFullLoadIsAnInvasionForce) {
  // A transport of capacity 4 next to Terra; the first draw is the reserve
  // (8 + the drawn 0 to 4), every loading chance is refused.
  struct Case {
    const char* what;
    int attacked, reserve_draw, aboard, troopers, militia;
    int cargo;
    bool invasion;
  } cases[] = {
      {"never attacked: no reserve", 0, 4, 1, 9, 0, 4, true},
      {"attacked: a reserve of 8 leaves one to take", 1, 0, 1, 9, 0, 4, true},
      {"attacked: a reserve of 9 leaves none", 1, 1, 1, 9, 0, 1, false},
      {"attacked: the militia are not spare", 1, 0, 1, 8, 2, 1, false},
      {"an empty transport always loads", 1, 4, 0, 3, 0, 3, true},
      {"one short of capacity is an invasion force", 0, 0, 0, 3, 0, 3, true},
      {"two short of capacity is not", 0, 0, 0, 2, 0, 2, false},
  };
  for (const Case& c : cases) {
    fresh();
    map_record& terra = garrison_terra();
    players[race_slot[1]].attacked = c.attacked;
    int hex = 30;
    for (int k = 0; k < c.troopers; ++k) trooper_at(1, 5, hex++);
    for (int k = 0; k < c.militia; ++k) trooper_at(1, k % 2 == 0 ? 4 : 8, 50 + k);
    unit* t = transport(beside(space_map, terra.planet_hex, 3), 4);
    for (int k = 0; k < c.aboard; ++k) load_unit(trooper_at(1, 5, 90 + k), t);
    ScriptedRandom random({ScriptedRandom::range_value(0, 4, c.reserve_draw), kNo});
    play(t);
    EXPECT_EQ(c.cargo, the_rules.cargo_count(t)) << c.what;
    EXPECT_EQ(c.invasion, t->has(UNIT_INVASION_LOAD)) << c.what;
  }
}

TEST_F(Transports, TheInvasionTurnGrowsWithTheMap) {
  struct Case {
    int planets, base, high;
  } cases[] = {{20, 5, 3}, {21, 9, 5}, {50, 9, 5}, {51, 13, 6}};
  for (const Case& c : cases) {
    fresh();
    unit* t = transport(at(20, 15));
    pick(t);
    ai_invasion_turn = -1;
    num_planet_maps = c.planets;
    ScriptedRandom random({ScriptedRandom::range_value(0, c.high, 2)});
    ai_plan_invasion(t, nullptr, 0);
    num_planet_maps = 2;
    ASSERT_FALSE(random.draws().empty());
    EXPECT_EQ(random_draw_info::RANGE, random.draws()[0].kind);
    EXPECT_EQ(c.high, random.draws()[0].high) << c.planets;
    EXPECT_EQ(c.base + 2, ai_invasion_turn) << c.planets;
  }
}

TEST_F(Transports, AConqueredTargetIsDroppedForANewOne) {
  // Terra is race 1's by now; Luna is still race 0's.
  own_planet(0, 1);
  own_planet(1, 0);
  unit* t = transport(at(20, 15));
  for (int32_t& h : t->destination_stack) h = 99;
  player& p = players[race_slot[1]];
  p.ai_invasion_flag = 1;
  p.ai_invasion_target_hex = planet().planet_hex;
  pick(t);
  ai_list_space_reachable(t);
  ai_space_work& w = ai_space_state();
  ScriptedRandom random({kYes});
  ai_plan_invasion(t, w.reachable.data(), w.reachable_count);
  EXPECT_EQ(1, p.ai_invasion_mode);
  EXPECT_EQ(planet_maps[1].planet_hex, p.ai_invasion_target_hex);
  EXPECT_NE(99, t->destination_stack[1]);
}

TEST_F(Transports, APlannedInvasionWaitsForMoreThanTenCarriedUnits) {
  for (int others : {0, 1}) {
    fresh();
    space(40, 30, at(1, 1), at(20, 10));
    computer_to_move(1);
    own_planet(1, 0);
    map_record& luna = planet_maps[1];
    luna.landing_zones = new landing_zone{45, new landing_zone{75, nullptr}};
    luna.hexes[45].flags |= HEX_LANDING_ZONE;
    luna.hexes[75].flags |= HEX_LANDING_ZONE;
    players[race_slot[1]].ai_invasion_flag = 1;
    players[race_slot[1]].ai_invasion_target_hex = luna.planet_hex;
    const int beside_luna = beside(space_map, luna.planet_hex, 3);
    unit* t = transport(beside_luna, 10);
    for (int k = 0; k < 10; ++k) load_unit(trooper_at(1, 5, 20 + k), t);
    if (others) load_unit(trooper_at(1, 5, 60), transport(beside(space_map, luna.planet_hex, 0), 4));
    pick(t);
    ai_list_space_reachable(t);
    ai_space_work& w = ai_space_state();
    ScriptedRandom random({kNo});
    ai_plan_invasion(t, w.reachable.data(), w.reachable_count);
    if (others) {
      EXPECT_LT(the_rules.cargo_count(t), 10);  // eleven carried units around: it lands
      EXPECT_NE(nullptr, luna.units);
    } else {
      EXPECT_EQ(10, the_rules.cargo_count(t));  // ten: it waits
      EXPECT_EQ(nullptr, luna.units);
    }
  }
}

class LandingZones : public aitest::AiWorld {
 protected:
  // Zones at the hexes, in list order.
  void zones(std::vector<int> hexes) {
    landing_zone* head = nullptr;
    for (auto it = hexes.rbegin(); it != hexes.rend(); ++it) head = new landing_zone{*it, head};
    planet().landing_zones = head;
  }
  int chosen(int race) {
    const landing_zone* z = ai_choose_landing_city(&planet(), race);
    return z != nullptr ? z->hex : -1;
  }
};

TEST_F(LandingZones, OneZoneIsNeverLandedOn) {
  zones({45});
  new_city(&planet(), 60, 1);
  EXPECT_EQ(-1, chosen(1));
}

TEST_F(LandingZones, WithoutAnOwnCityTheLeastCrowdedZoneWins) {
  zones({22, 95});
  trooper_at(0, 5, 23);
  trooper_at(2, 5, 21);
  trooper_at(0, 5, 94);
  EXPECT_EQ(95, chosen(1));
}

TEST_F(LandingZones, AZoneCrowdedByTheOwnerGivesWayToAFartherOne) {
  // Terra is race 0's; race 1 holds a city next to the first zone.
  zones({22, 95});
  new_city(&planet(), 24, 1);
  EXPECT_EQ(22, chosen(1));
  for (int h : {21, 23, 33}) trooper_at(0, 5, h);
  EXPECT_EQ(95, chosen(1));
}

TEST_F(LandingZones, TheCityCountedIsOnTheLandingPlanet) {
  // The ground phase runs on Luna, where race 1 has a city near zone hex 95;
  // on Terra its city stands by zone 22.
  game_state.ground_phase_planet = &planet_maps[1];
  new_city(&planet_maps[1], 95, 1);
  new_city(&planet(), 24, 1);
  zones({95, 22});
  EXPECT_EQ(22, chosen(1));
}

// The tiers of the zone choice: a zone with at most 2 own units within 2
// and at most 2 of the owner's within 4 first; then one with at most 2 own
// units within 2 or at least 3 of the owner's; then any; each time the zone
// nearest an own city. Without an own city, the zone with fewer than 18
// units of any race within 2, the least crowded.
TEST_F(LandingZones, TheTiersOfTheChoice) {
  struct Group {
    int race, zone, distance, n;  // n units of the race at the distance from the zone's hex
  };
  struct Case {
    const char* what;
    int city;  // race 1's city (-1: none)
    std::vector<Group> units;
    int chosen;
  } cases[] = {
      {"nothing near: the zone by the city", 24, {}, 22},
      {"2 own units by it", 24, {{1, 22, 1, 2}}, 22},
      {"3 own units by it: the other zone", 24, {{1, 22, 1, 3}}, 95},
      {"3 of the owner's 4 from it: the other zone", 24, {{0, 22, 4, 3}}, 95},
      {"3 of the owner's 5 from it", 24, {{0, 22, 5, 3}}, 22},
      // The city by zone 95: only zone 22 passes the second tier, by the
      // owner's 3 units next to it.
      {"the owner's 3 within 2 pass the second tier", 97, {{1, 22, 1, 3}, {0, 22, 2, 3}, {1, 95, 1, 3}}, 22},
      {"the owner's 2 do not: the zone by the city", 97, {{1, 22, 1, 3}, {0, 22, 2, 2}, {1, 95, 1, 3}}, 95},
      {"no city: 17 units around and 18", -1, {{0, 22, 1, 6}, {0, 22, 2, 11}, {0, 95, 1, 6}, {0, 95, 2, 12}}, 22},
      {"no city: 18 around each", -1, {{0, 22, 1, 6}, {0, 22, 2, 12}, {0, 95, 1, 6}, {0, 95, 2, 12}}, -1},
  };
  for (const Case& c : cases) {
    fresh();
    zones({22, 95});
    if (c.city >= 0) new_city(&planet(), c.city, 1);
    for (const Group& g : c.units) {
      int placed = 0;
      for (int h = 0; h <= planet().last_hex && placed < g.n; ++h) {
        if (dist(planet(), h, g.zone) != g.distance || planet().hexes[static_cast<size_t>(h)].ground != nullptr ||
            h == c.city)
          continue;
        trooper_at(g.race, 5, h);
        ++placed;
      }
      ASSERT_EQ(g.n, placed) << c.what;
    }
    EXPECT_EQ(c.chosen, chosen(1)) << c.what;
  }
}

}  // namespace
