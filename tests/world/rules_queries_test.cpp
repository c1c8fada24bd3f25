/*
 * Tests the questions that the_rules answers about the state of the game: who is viewing, tech
 * levels, nearest planets, races and battles on a map, estimates, counts and the choice of units.
 * A test builds its state by placing units and cities and by writing the global records, then
 * compares the answers with known values or with a plain walk of the lists. Some of these
 * questions also write state or draw random numbers, and the tests pin those effects too. The
 * longest test guards the kept answers about races on a map against going stale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/game_text.h"
#include "base/random.h"
#include "rules/movement.h"
#include "tests/world/world_fixture.h"
#include "world/cargo.h"
#include "world/unit_places.h"

namespace {

using namespace worldtest;

class Queries : public World {
 protected:
  // Clears the moved mark and the movement used, so that the unit starts fresh whatever new_unit
  // left in it. A null map stands for the planet.
  unit* at(int hex, int type, map_record* map = nullptr) {
    unit* u = new_unit(map ? map : &planet(), hex, type);
    u->set(UNIT_MOVED, false);
    u->movement_used = 0;
    return u;
  }
};

TEST_F(Queries, ViewingPlayer) {
  players[0].human = 0;
  players[1].human = 0;
  game_state.option_bits = OPT_HIDE_AI_MOVES;
  EXPECT_EQ(0, the_rules.viewing_player());
  EXPECT_EQ(0u, game_state.option_bits & OPT_HIDE_AI_MOVES);  // no local human: moves shown
  players[1].human = 1;
  // The option has to be set again, since the call above cleared it when it found no human player.
  game_state.option_bits = OPT_HIDE_AI_MOVES;
  EXPECT_EQ(1, the_rules.viewing_player());
  game_state.option_bits = 0;
  // Slot 1 is the only human, yet the answer is 0: it is the hiding option that ties the view to
  // the human player.
  EXPECT_EQ(0, the_rules.viewing_player());
}

TEST_F(Queries, AvailableTechLevels) {
  struct Case {
    int facilities, ground, space;
  } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 2}, {3, 2, 3}, {5, 3, 4}, {6, 4, 4}, {7, 4, 5}, {8, 4, 6}};
  for (const Case& c : cases) {
    players[0].tech_facilities = c.facilities;
    EXPECT_EQ(c.ground, the_rules.available_tech_level(0, 1)) << c.facilities;
    EXPECT_EQ(c.space, the_rules.available_tech_level(0, 0)) << c.facilities;
  }
  game_state.ground_tech_base = 1;
  // Still with 8 facilities from the last row: the base is added on top, 4 + 1 = 5, past the level
  // that facilities alone reach.
  EXPECT_EQ(5, the_rules.available_tech_level(0, 1));
}

TEST_F(Queries, NearestPlanetTakesTheLowerIndexOnTies) {
  planet_maps[1].planet_hex = 46;  // 44 and 46 lie two hexes from 45... and from 25
  int d = 0;
  // Hex 45 lies between the planets at 44 and 46, at distance 1 from both, so the index decides.
  EXPECT_EQ(&planet_maps[0], the_rules.nearest_planet(45, &d));
  EXPECT_EQ(1, d);
  EXPECT_EQ(&planet_maps[0], the_rules.nearest_system(65));
  EXPECT_FATAL(4151, the_rules.nearest_planet(-1, &d));
  EXPECT_EQ(&planet_maps[0], the_rules.planet_adjacent_to_hex(45));
  EXPECT_EQ(nullptr, the_rules.planet_adjacent_to_hex(11));
}

TEST_F(Queries, RacesOnPlanetAndBattles) {
  // Starting at -2 shows that the -1 for "no race" was really written by the call.
  int a = -2, b = -2;
  the_rules.races_on_planet(&planet(), &a, &b);
  EXPECT_EQ(-1, a);
  EXPECT_EQ(-1, b);
  EXPECT_EQ(0, the_rules.planet_held_by_owner(&planet()));  // empty planet
  at(33, T_INFANTRY);
  planet().round_counter = 4;
  EXPECT_EQ(1, the_rules.planet_held_by_owner(&planet()));
  // The question has a side effect: finding the planet held, it sets the round counter from 4 back
  // to 0.
  EXPECT_EQ(0, planet().round_counter);
  at(50, T_MINE_B);
  the_rules.races_on_planet(&planet(), &a, &b);
  EXPECT_EQ(1, a);  // newest unit first in the map's list
  EXPECT_EQ(0, b);
  // Race 1 has just a Mine here. Installations do not fight, so race 0 is the one combat race,
  // although both races are on the planet.
  the_rules.combat_races_on_planet(&planet(), &a, &b);
  EXPECT_EQ(0, a);
  EXPECT_EQ(-1, b);
  EXPECT_EQ(1, the_rules.planet_battle_starting(&planet()));
  planet().flags |= MAP_INVASION_IN_PROGRESS;
  game_state.ground_rounds = 10;
  // With 10 ground rounds, counter 9 still allows a round and counter 10 ends the battle.
  planet().round_counter = 9;
  EXPECT_EQ(1, the_rules.planet_battle_continues(&planet()));
  planet().round_counter = 10;
  EXPECT_EQ(0, the_rules.planet_battle_continues(&planet()));
  int held = 0, attacking = 0, defending = 0;
  planet().invader = 1;
  // The invaded planet counts as defending and not as held, which leaves Luna as the one held.
  the_rules.count_planets_of_race(0, &held, &attacking, &defending);
  EXPECT_EQ(1, held);  // Luna
  EXPECT_EQ(0, attacking);
  EXPECT_EQ(1, defending);
  EXPECT_FATAL(4134, the_rules.races_on_planet(&space_map, &a, &b));
}

// Whether a race has a unit or a city on a map, asked of each map for every
// race after each change, is what a walk of the map's lists finds: the races
// kept for a map's unit list follow placements, moves, deaths, a reused
// record at the list's head, a captured installation and a changed type. The
// two races on each planet come in the order the walk meets them.
TEST_F(Queries, RaceOnMapFollowsEveryChangeOfTheLists) {
  auto walked = [](int race, const map_record& m) {
    for (const unit* u = m.units; u != nullptr; u = u->next_on_map)
      if (u->type->race == race) return 1;
    for (const city* c = m.cities; c != nullptr; c = c->next_on_map)
      if (c->owner == race) return 1;
    return 0;
  };
  auto destroy = [](unit* u) {
    unlink_unit_from_map(u);
    unlink_unit_from_player(u);
    release_unit_record(u);
  };
  map_record* maps[] = {&space_map, &planet_maps[0], &planet_maps[1]};
  // Units come before cities, and a race is noted when first met. The resize fills up with -1 when
  // fewer than two races are found and drops any beyond the second.
  auto walked_pair = [](const map_record& m) {
    std::vector<int> met;
    auto meet = [&met](int race) {
      if (std::find(met.begin(), met.end(), race) == met.end()) met.push_back(race);
    };
    for (const unit* u = m.units; u != nullptr; u = u->next_on_map) meet(u->type->race);
    for (const city* c = m.cities; c != nullptr; c = c->next_on_map) meet(c->owner);
    met.resize(2, -1);
    return std::pair{met[0], met[1]};
  };
  // Each question is put twice, so that an answer kept from the first call is compared as well as
  // a fresh one. Races run from -1 to 7 to include values with nothing on the map.
  auto expect_as_walked = [&](const char* when) {
    for (const map_record* m : maps) {
      for (int race = -1; race <= 7; ++race) {
        EXPECT_EQ(walked(race, *m), the_rules.race_on_map(race, m)) << when << ": " << m->name << " race " << race;
        EXPECT_EQ(walked(race, *m), the_rules.race_on_map(race, m)) << when << " (asked again)";
      }
      // races_on_planet ends in a fatal error for the space map.
      if (m == &space_map) continue;
      for (int ask = 0; ask < 2; ++ask) {
        int a = -2, b = -2;
        the_rules.races_on_planet(m, &a, &b);
        EXPECT_EQ(walked_pair(*m), std::pair(a, b)) << when << ": " << m->name;
      }
    }
  };
  expect_as_walked("nothing placed");
  unit* infantry = at(33, T_INFANTRY);
  unit* mine = at(50, T_MINE_B);
  at(70, T_FIGHTER, &space_map);
  expect_as_walked("placed");
  EXPECT_EQ(1, the_rules.race_on_map(1, &planet()));
  EXPECT_EQ(0, the_rules.race_on_map(1, &space_map));
  unit* raider = at(51, T_INFANTRY_B);
  relocate_unit_layer(raider, 51, 52);
  expect_as_walked("a unit of race 1 moved");
  int first = -2, second = -2;
  the_rules.races_on_planet(&planet(), &first, &second);
  EXPECT_EQ(std::pair(1, 0), std::pair(first, second)) << "the newest unit first in the list";
  destroy(infantry);
  expect_as_walked("the unit of race 0 died");
  EXPECT_EQ(0, the_rules.race_on_map(0, &planet()));
  // The raider of race 1 and the infantry of race 0 share one record in turn. The head of the list
  // may have the same address as before with another race in it, so the address cannot show
  // whether the list changed.
  destroy(raider);
  at(34, T_INFANTRY);  // the freed record again, at the list's head
  expect_as_walked("a record reused");
  // An assertion that stops the test, since the steps below build on the captured Mine.
  ASSERT_EQ(1, change_unit_owner(mine, 0));
  expect_as_walked("the Mine captured");
  EXPECT_EQ(0, the_rules.race_on_map(1, &planet()));
  mine->type = &unit_types[T_TECH_B];
  // A type written straight into a unit has to be reported here, because the race is read from the
  // type and the kept answers would not learn of it.
  unit_places_retype(mine);
  expect_as_walked("the Mine of another type");
  EXPECT_EQ(1, the_rules.race_on_map(1, &planet()));
  city* town = new_city(&planet_maps[1], 40, 1);
  expect_as_walked("a city of race 1");
  EXPECT_EQ(1, the_rules.race_on_map(1, &planet_maps[1]));
  // Unlike the change of type, a city's new owner is written with no call to report it, and the
  // answers must follow all the same.
  town->owner = 0;
  expect_as_walked("the city taken");
}

TEST_F(Queries, UnitEstimates) {
  types_[T_FIGHTER].race = 1;
  for (int h : {11, 12, 13, 14}) at(h, T_FIGHTER, &space_map);
  current_map = &space_map;  // side to move: slot 0, race 0
  random_seed(9);
  EXPECT_EQ(0, the_rules.estimate_space_units(100, 1));  // none seen: no draw
  EXPECT_EQ(0, random_draws);
  // One of the four ships is now seen. The estimate then takes two draws and stays between the 1
  // seen and the 4 that exist.
  players[1].units->seen_by[0] = SEEN_MARK;
  for (uint32_t seed = 1; seed < 30; ++seed) {
    random_seed(seed);
    const int e = the_rules.estimate_space_units(100, 1);
    EXPECT_EQ(2, random_draws);
    EXPECT_GE(e, 1);
    EXPECT_LE(e, 4);
  }
}

TEST_F(Queries, SystemsEstimateMinimumInExpansionWars) {
  current_map = &space_map;
  game_state.custom_war = 1;
  game_state.war_setup.expansion = 1;
  space_map.round_counter = 4;
  // At 100 nothing is left to guess, as the later turn's 0 shows, so the 5 is purely the minimum
  // for early turns.
  EXPECT_EQ(5, the_rules.estimate_race_systems(100, 1));
  space_map.round_counter = 8;
  EXPECT_EQ(0, the_rules.estimate_race_systems(100, 1));
}

// The planets nobody has seen are shared among the other players: the
// viewer is left out of the count, and so are players out of the game or
// neutral.
TEST_F(Queries, SystemsEstimateSharesAmongTheOtherPlayers) {
  current_map = &space_map;
  EXPECT_EQ(2, the_rules.estimate_race_systems(0, 1));  // 100 % / 1 other x 2 planets
  // The first argument takes its share off the guess: (100 - 50) % of 2 planets for one other
  // player gives 1.
  EXPECT_EQ(1, the_rules.estimate_race_systems(50, 1));
  num_players = 3;
  players[2].race = 2;
  race_slot[2] = 2;
  EXPECT_EQ(1, the_rules.estimate_race_systems(0, 1));  // 50 % each for two others
  players[2].neutral = 1;
  EXPECT_EQ(2, the_rules.estimate_race_systems(0, 1));
  players[2].neutral = 0;
  players[2].out = 1;
  EXPECT_EQ(2, the_rules.estimate_race_systems(0, 1));
  players[0].out = 1;  // nobody but the race itself: no guess
  EXPECT_EQ(0, the_rules.estimate_race_systems(0, 1));
}

TEST_F(Queries, Counts) {
  new_city(&planet(), 22, 0);
  new_city(&planet_maps[1], 22, 0);
  new_city(&planet_maps[1], 55, 1);
  EXPECT_EQ(2, the_rules.count_cities_of_race(0, 0, nullptr));
  EXPECT_EQ(1, the_rules.count_cities_of_race(0, 2, "Luna"));
  // Race -1 counts the cities of all races, here one of each on Luna.
  EXPECT_EQ(2, the_rules.count_cities_of_race(-1, 2, "Luna"));
  at(33, T_INFANTRY);
  at(34, T_MINE);
  at(35, T_MILITIA);
  at(11, T_FIGHTER, &space_map);
  EXPECT_EQ(2, the_rules.count_units_of_race(0, 0, 0, 1, -1, nullptr));
  // The two flags after the race widen the count from 2 to all 4 units. With 0 in the next place
  // just the fighter in space remains, and 2 with a map name counts that map alone.
  EXPECT_EQ(4, the_rules.count_units_of_race(0, 1, 1, 1, -1, nullptr));
  EXPECT_EQ(1, the_rules.count_units_of_race(0, 1, 1, 0, -1, nullptr));
  EXPECT_EQ(0, the_rules.count_units_of_race(0, 1, 0, 2, -1, "Luna"));
  EXPECT_EQ(1, the_rules.count_militia_on_map(&planet(), 0));
  int counts[30];
  the_rules.count_classes_on_map(&planet(), 0, counts, 30);
  EXPECT_EQ(1, counts[3]);
  EXPECT_EQ(1, counts[18]);
  EXPECT_EQ(2, the_rules.count_planets_owned(0));
}

TEST_F(Queries, StepsThroughUnitsAndPicks) {
  unit* only = at(33, T_INFANTRY);
  EXPECT_EQ(only, the_rules.next_unit_on_map(only, 1));
  EXPECT_EQ(only, the_rules.previous_unit_on_map(only, 1));
  unit* second = at(40, T_INFANTRY);
  at(50, T_MINE);
  // The walk goes round in a circle and passes over the Mine, so the two infantry units lead to
  // each other and a lone unit led to itself.
  EXPECT_EQ(only, the_rules.next_unit_on_map(second, 1));
  EXPECT_EQ(second, the_rules.next_unit_on_map(only, 1));

  current_map = &planet();
  planet().turn_order[0] = 0;
  unit* air = at(33, T_AIR);
  // Infantry and aircraft share hex 33, and this flag decides which of them is picked. It is set
  // to a known state before each question.
  planet().hexes[33].flags &= ~HEX_AIR_SHOWN;
  EXPECT_EQ(only, the_rules.pick_unit_at_hex(33, 0, 0, 0));
  planet().hexes[33].flags |= HEX_AIR_SHOWN;
  EXPECT_EQ(air, the_rules.pick_unit_at_hex(33, 0, 0, 0));
  EXPECT_EQ(nullptr, the_rules.pick_unit_at_hex(50, 0, 0, 0));  // an installation
  unit* enemy = at(60, T_INFANTRY_B);
  EXPECT_EQ(nullptr, the_rules.pick_unit_at_hex(60, 0, 0, 0));
  // The last argument admits units of the other race, which are passed over when it is 0.
  EXPECT_EQ(enemy, the_rules.pick_unit_at_hex(60, 0, 0, 1));
}

}  // namespace
