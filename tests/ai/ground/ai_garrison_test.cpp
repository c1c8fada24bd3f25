// The garrison of a planet at peace: upkeep, replacements and idle chance,
// militia on the cities, AA by the Military Complexes, air units near the
// cities, the combat belt around the landing zones that keeps each zone
// free, the zone guard, and the early leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ground/ai_ground.h"
#include "tests/ai/ground/ai_ground_fixture.h"
#include "tests/support/fatal.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;
using chances_t = std::vector<double>;

class Garrison : public aitest::GroundWorld {
 protected:
  void SetUp() override {
    GroundWorld::SetUp();
    at_peace();
  }
  void fresh() {
    TearDown();
    SetUp();
  }
  // An own Transport next to Terra's system hex: the zone guard lets units
  // near a landing zone go.
  void transport_over_planet() { put(space_map, beside(space_map, planet().planet_hex, 0), ship(0, 8)); }
};

TEST_F(Garrison, APlanetWithoutLandingZones) {
  unit* afv = own(0, at(5, 4));
  unit* artillery = own(3, at(8, 4));
  ScriptedRandom random({kYes});
  EXPECT_EQ(0, kvtest::fatal_code_of([] { ai_ground_garrison(0); }));
  EXPECT_EQ(at(5, 4), afv->hex);
  EXPECT_EQ(at(8, 4), artillery->hex);
  EXPECT_TRUE(chances(random).empty());
  EXPECT_TRUE(leaves_early());
}

TEST_F(Garrison, Checks) {
  own(0, at(5, 4));
  current_map = &space_map;
  EXPECT_EQ(1859, kvtest::fatal_code_of([] { ai_ground_garrison(0); }));
  show(planet());
  EXPECT_EQ(4103, kvtest::fatal_code_of([] { ai_ground_garrison(1); }));
  planet().flags |= MAP_INVASION_IN_PROGRESS;
  EXPECT_EQ(1860, kvtest::fatal_code_of([] { ai_ground_garrison(0); }));
  planet().flags &= ~MAP_INVASION_IN_PROGRESS;
  game_state.game_over = 1;
  ScriptedRandom random({kYes});
  ai_ground_garrison(0);
  EXPECT_TRUE(random.draws().empty());
  EXPECT_FALSE(leaves_early());
}

TEST_F(Garrison, UpkeepReplacementsAndIdleChance) {
  struct Case {
    const char* what;
    int skill, fuel, lost;
    chances_t drawn;
  } cases[] = {
      {"short of fuel: refit", 2, 20, 0, {0.66}},
      {"lost steps at skill 2", 2, 30, 3, {0.4}},
      {"at skill 3", 3, 30, 3, {0.4, 0.5}},
      {"at skill 4", 4, 30, 3, {0.4, 0.6}},
      {"at skill 1", 1, 30, 3, {0.4, 0.04}},
      {"at skill 0", 0, 30, 3, {0.4, 0.08}},
      {"full at skill 0", 0, 30, 0, {0.08}},
  };
  for (const Case& c : cases) {
    fresh();
    game_state.ai_skill = c.skill;
    // Replacements too dear for the race's RP.
    unit_type t = trooper(0, 7);
    t.cost = 5000;
    unit* u = put(planet(), at(5, 4), t);
    u->fuel = c.fuel;
    u->lost_steps = c.lost;
    ScriptedRandom random({kNo});
    ai_ground_garrison(0);
    EXPECT_EQ(c.drawn, chances(random)) << c.what;
  }
}

TEST_F(Garrison, MilitiaHoldTheCities) {
  // The first city of the list has militia on it; the second has none.
  const int empty_city = at(10, 8), held_city = at(2, 2);
  city_of(0, empty_city);
  city_of(0, held_city);
  unit* holder = own(8, held_city);
  unit* walker = own(4, at(5, 5));
  ScriptedRandom random({kNo});
  ai_ground_garrison(0);
  EXPECT_EQ(held_city, holder->hex);
  EXPECT_EQ(empty_city, walker->destination_stack[0]);
  EXPECT_LT(dist(planet(), walker->hex, empty_city), dist(planet(), at(5, 5), empty_city));
  EXPECT_TRUE(chances(random).empty());
}

TEST_F(Garrison, MilitiaAtItsDestination) {
  // Next to its destination and to the nearest own city: it stays.
  const int c = at(6, 4);
  city_of(0, c);
  own(8, c);
  unit* u = own(8, at(5, 4));
  u->destination_stack[0] = c;
  ScriptedRandom random({kNo});
  ai_ground_garrison(0);
  EXPECT_EQ(at(5, 4), u->hex);
  EXPECT_EQ(c, u->destination_stack[0]);
  // Next to its destination but not to a city: the destinations go, and
  // with every city held it stays by chance 0.25.
  fresh();
  city_of(0, at(10, 8));
  own(8, at(10, 8));
  u = own(8, at(2, 4));
  u->destination_stack[0] = at(2, 5);
  ScriptedRandom again({kYes});
  ai_ground_garrison(0);
  EXPECT_EQ(at(2, 4), u->hex);
  EXPECT_EQ(-1, u->destination_stack[0]);
  EXPECT_EQ((chances_t{0.25}), chances(again));
}

TEST_F(Garrison, AAWithoutAComplexFliesLikeAnAirUnit) {
  struct Case {
    const char* what;
    int city_col;  // -1 none; the unit stands at column 2, row 4
    bool moves;
  } cases[] = {
      {"a city within 5: stays", 7, false},
      {"no city near: heads for the zone", -1, true},
  };
  for (const Case& c : cases) {
    fresh();
    landing_zone_at(at(10, 4));
    if (c.city_col >= 0) city_of(0, at(c.city_col, 4));
    unit* aa = own(9, at(2, 4));
    ScriptedRandom random({kNo});
    ai_ground_garrison(0);
    EXPECT_EQ(c.moves, aa->hex != at(2, 4)) << c.what;
    const chances_t drawn = chances(random);
    ASSERT_FALSE(drawn.empty()) << c.what;
    EXPECT_EQ(0.35, drawn.front()) << c.what;
  }
}

TEST_F(Garrison, AAGoesToAComplexWithoutAA) {
  const int complex = at(9, 5);
  own(21, complex);
  count_planet_units(&planet());
  unit* aa = own(9, at(2, 4));
  ScriptedRandom random({kNo});
  ai_ground_garrison(0);
  EXPECT_EQ(complex, aa->destination_stack[0]);
  EXPECT_LT(dist(planet(), aa->hex, complex), dist(planet(), at(2, 4), complex));
  EXPECT_TRUE(chances(random).empty());
}

TEST_F(Garrison, FighterNearACityStays) {
  for (int city_col : {6, 8}) {
    fresh();
    landing_zone_at(at(11, 9));
    city_of(0, at(city_col, 0));
    unit* fighter = own(25, at(2, 0));
    ScriptedRandom random({kNo});
    ai_ground_garrison(0);
    // Within 5 it stays; farther it heads for the landing zone.
    EXPECT_EQ(city_col == 8, fighter->hex != at(2, 0)) << city_col;
  }
}

TEST_F(Garrison, CombatBeltAroundTheLandingZones) {
  struct Case {
    const char* what;
    int cls, col;  // the zone stands at column 6, row 4; the unit in row 4
    bool transport;
    bool moves;
    int min_after, max_after;  // its distance from the zone afterwards
  } cases[] = {
      {"next to the zone, no transport: guarded", 0, 5, false, false, 1, 1},
      {"next to the zone: out of two rings", 0, 5, true, true, 3, 3},
      {"Artillery next to the zone: out of three rings", 3, 5, true, true, 4, 4},
      {"4 from the zone: stays", 0, 2, true, false, 4, 4},
      {"7 from the zone: heads for it", 0, 13, true, true, 0, 6},
  };
  for (const Case& c : cases) {
    fresh();
    if (c.col > 11) wide_planet(20);
    const int zone = at(6, 4);
    landing_zone_at(zone);
    if (c.transport) transport_over_planet();
    unit* u = own(c.cls, at(c.col, 4));
    const int before = dist(planet(), u->hex, zone);
    ScriptedRandom random({kNo});
    ai_ground_garrison(0);
    EXPECT_EQ(c.moves, u->hex != at(c.col, 4)) << c.what;
    const int after = dist(planet(), u->hex, zone);
    EXPECT_GE(after, c.min_after) << c.what;
    EXPECT_LE(after, c.max_after) << c.what;
    if (c.col == 13) {
      EXPECT_LT(after, before) << c.what;
    }
    // A unit that found a belt hex draws 0.2 for the moved count.
    EXPECT_EQ(c.moves ? chances_t{0.2} : chances_t{}, chances(random)) << c.what;
    EXPECT_TRUE(leaves_early()) << c.what;
  }
}

TEST_F(Garrison, TheChosenZoneHasFewestOwnUnitsAround) {
  // Three zones: the nearest two are the candidates (all but the last), and
  // of those the one with fewer own units within 6 is taken, although the
  // other lies nearer.
  wide_planet(30);
  const int crowded = at(6, 4), quiet = at(25, 4), last = at(29, 9);
  landing_zone_at(last);
  landing_zone_at(quiet);
  landing_zone_at(crowded);
  for (int i = 0; i < 3; ++i) own(7, at(5, 6 + i))->fuel = 0;
  unit* u = own(0, at(15, 4));
  ASSERT_LT(dist(planet(), u->hex, crowded), dist(planet(), u->hex, quiet));
  ScriptedRandom random({kYes});
  ai_ground_garrison(0);
  EXPECT_LT(dist(planet(), u->hex, quiet), 10);
  EXPECT_GT(dist(planet(), u->hex, crowded), 9);
}

TEST_F(Garrison, NoEarlyLeaveWhileUnitsTakeBeltHexes) {
  landing_zone_at(at(6, 4));
  unit* u = own(0, at(11, 9));
  ScriptedRandom random({kYes});
  ai_ground_garrison(0);
  EXPECT_NE(at(11, 9), u->hex);
  EXPECT_FALSE(leaves_early());
}

}  // namespace
