// A computer race's space units: the resupply test with its draws, the
// station that keeps its last ammunition, the saved enemies, the step of the
// fuelled-unit chain each unit reaches, and the withdraw steps.
#include "ai/space/ai_space_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/space/ai_space_chain.h"
#include "ai/space/ai_withdraw.h"
#include "tests/ai/space/ai_ship_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

using SpaceUnits = aitest::ShipWorld;

TEST_F(SpaceUnits, ResupplyTestDrawsBeforeTheClassTest) {
  struct Case {
    const char* what;
    int cls, ammo, max_ammo, fuel;
    std::vector<int> raws;
    std::vector<double> draws;
  } cases[] = {
      {"no ammunition: no draw, resupplied", 3, 0, 6, 20, {kNo}, {0.66}},
      {"no ammunition carried at all", 3, 0, 0, 20, {kNo}, {0.66}},
      {"missile boat with 2: drawn, then resupplied", 10, 2, 6, 20, {kNo}, {0.4, 0.66}},
      {"a third of the ammunition left, chance holds", 3, 1, 6, 20, {kYes}, {0.4, 0.66}},
      {"full ammunition: on to the chain (its escort and raid chances)", 3, 6, 6, 20, {kYes, kNo}, {0.4, 0.35, 0.6, 0.3}},
      {"no fuel: refit in place", 3, 6, 6, 0, {kNo}, {0.4, 0.66}},
  };
  for (const Case& c : cases) {
    fresh();
    stocked(ship(1, c.cls), at(20, 15), {.max_ammo = c.max_ammo, .fuel = c.fuel, .ammo = c.ammo});
    ScriptedRandom random(c.raws);
    ai_move_space_units(1);
    EXPECT_EQ(c.draws, chances(random)) << c.what;
    EXPECT_EQ(nullptr, game_state.selected_unit) << c.what;
  }
}

TEST_F(SpaceUnits, AStationWithTwoShotsLeftDoesNothing) {
  unit_type t = ship(1, 22);
  t.max_ammo = 20;
  unit* station = put(space_map, at(20, 15), t);
  station->ammo = 2;
  ship_at(0, 3, at(21, 15));
  ScriptedRandom random({kYes}, true);
  ai_move_space_units(1);
  EXPECT_TRUE(random.draws().empty());
  EXPECT_EQ(2, station->ammo);
}

TEST_F(SpaceUnits, SavedEnemies) {
  // A race without units stores none.
  unit* c = ship_at(0, 3, at(5, 5));
  ai_move_space_units(2);
  EXPECT_TRUE(ai_saved_enemies().empty());
  // The enemies listed last are kept, those destroyed since are not.
  vessel(1, 3, at(20, 15), 20, 0);
  unit* a = ship_at(0, 3, at(22, 15));
  unit* b = ship_at(2, 3, at(30, 15));
  ai_move_space_units(1);
  EXPECT_EQ((std::vector<unit*>{a, b, c}), ai_saved_enemies());  // nearest the last unit first
  a->set(UNIT_DEAD, true);
  EXPECT_EQ((std::vector<unit*>{b, c}), ai_saved_enemies());
}

// A unit that reaches the tactical blocks draws their chances after the
// chain's own (escort, idle turn, relief, raid, as its class and race ask).
TEST_F(SpaceUnits, TheStepEachUnitReaches) {
  struct Case {
    const char* what;
    int cls, race, fuel, max_fuel, skill;
    std::vector<int> raws;
    int step;
    std::vector<double> draws;
  } cases[] = {
      {"fuel 5 of 10 is not low", 3, 1, 5, 10, 2, {kYes}, AI_STEP_TACTICAL, {0.35, 0.6, 0.3}},
      {"fuel 4 of 10 with the chance", 3, 1, 4, 10, 2, {kYes, kNo}, AI_STEP_LOW_FUEL, {0.35, 0.66}},
      {"fuel 4 of 10 without it", 3, 1, 4, 10, 2, {kNo}, AI_STEP_TACTICAL, {0.35, 0.6, 0.3}},
      {"no maximum fuel: drawn all the same", 3, 1, 1, 0, 2, {kYes}, AI_STEP_TACTICAL, {0.35, 0.6, 0.3}},
      {"skill 0 passes one in ten", 3, 1, 10, 10, 0, {kNo, kYes}, AI_STEP_SKILL_PASS, {0.35, 0.1}},
      {"skill 1 passes one in twenty", 3, 1, 10, 10, 1, {kNo, kYes}, AI_STEP_SKILL_PASS, {0.35, 0.05}},
      {"skill 1 without the chance", 3, 1, 10, 10, 1, {kNo, kNo}, AI_STEP_TACTICAL, {0.35, 0.05, 0.6, 0.04, 0.3}},
      {"a transport", 8, 1, 10, 10, 2, {kNo}, AI_STEP_TRANSPORT, {0.35}},
      {"a race 4 torpedo that sees nobody", 12, 4, 10, 10, 2, {kNo}, AI_STEP_TACTICAL, {0.35, 0.67}},
  };
  for (const Case& c : cases) {
    fresh();
    if (c.race == 4) {
      seat(4, 4, 0);
      space_map.turn_order[0] = race_slot[4];
    }
    game_state.ai_skill = c.skill;
    unit_type t = ship(c.race, c.cls);
    t.capacity = (c.cls == 8) ? 4 : 0;
    unit* u = stocked(t, at(20, 15), {.max_fuel = c.max_fuel, .fuel = c.fuel});
    ready(u);
    ScriptedRandom random(c.raws);
    EXPECT_EQ(c.step, ai_fuelled_unit_chain(u, c.race)) << c.what;
    EXPECT_EQ(c.draws, chances(random)) << c.what;
  }
}

TEST_F(SpaceUnits, WithoutReachableHexesAUnitRefitsInPlace) {
  unit* u = vessel(1, 3, at(20, 15), 10);
  ready(u);
  ai_space_state().reachable_count = 0;
  ScriptedRandom random({kNo});
  EXPECT_EQ(AI_STEP_FIGHT_IN_PLACE, ai_fuelled_unit_chain(u, 1));
  EXPECT_EQ((std::vector<double>{0.35, 0.66}), chances(random));
}

TEST_F(SpaceUnits, OnlyARangeTwoUnitWithdrawsAfterItsAttack) {
  for (int j : {1, 2}) {
    fresh();
    unit* u = vessel(1, 3, at(20, 15), 20, 2);
    u->damaged_steps = 6;  // effective strength 4
    ready(u);
    ai_space_work& w = ai_space_state();
    w.attacker = ai_unit_handle::of(u);
    w.target = {};
    w.hex_before_attack = u->hex;
    ai_space_withdraw_after_attack(u, j);
    if (j == 1)
      EXPECT_NE(at(20, 15), u->hex);
    else
      EXPECT_EQ(at(20, 15), u->hex);
  }
}

TEST_F(SpaceUnits, AnEscortWithinRangeDoesNotDrawTheUnit) {
  unit* u = vessel(1, 3, at(20, 15));
  ship_at(1, 0, beside(space_map, at(20, 15), 0));  // a Battleship next to it
  ready(u);
  const std::vector<int32_t> hexes(ai_space_state().reachable.begin(),
                                   ai_space_state().reachable.begin() + ai_space_state().reachable_count);
  int farthest = -1, best = -1;
  for (int32_t h : hexes) {
    const int d = dist(space_map, at(20, 15), h);
    if (d > best) {
      best = d;
      farthest = h;
    }
  }
  EXPECT_EQ(1, ai_space_withdraw_step(u, 1));
  EXPECT_EQ(farthest, u->hex);
}

TEST_F(SpaceUnits, AWithdrawingUnitMakesForAnEscortOfCruiserRankBeyondItsRange) {
  struct Case {
    const char* what;
    int cls, col, j;
    bool toward;
  } cases[] = {
      {"a Battleship far off", 0, 32, 1, true},
      {"a Cruiser far off", 3, 32, 1, true},
      {"an Orbital Station far off", 22, 32, 1, true},
      {"a Cruiser two hexes off, range 1", 3, 22, 1, true},
      {"a Cruiser two hexes off, range 2", 3, 22, 2, false},
      {"a Battle Cruiser far off", 24, 32, 1, true},
      {"a Destroyer is no escort", 6, 32, 1, false},
      {"a Light Cruiser is no escort", 17, 32, 1, false},
  };
  for (const Case& c : cases) {
    fresh();
    const int from = at(20, 15), escort = at(c.col, 15);
    unit* u = vessel(1, 7, from);
    ship_at(1, c.cls, escort);
    ready(u);
    const ai_space_work& w = ai_space_state();
    int nearest = 1000, farthest = -1;
    for (int k = 0; k < w.reachable_count; ++k) {
      nearest = std::min(nearest, dist(space_map, w.reachable[static_cast<size_t>(k)], escort));
      farthest = std::max(farthest, dist(space_map, w.reachable[static_cast<size_t>(k)], from));
    }
    ASSERT_LT(nearest, dist(space_map, from, escort)) << c.what;
    EXPECT_EQ(1, ai_space_withdraw_step(u, c.j)) << c.what;
    if (c.toward) {
      EXPECT_EQ(nearest, dist(space_map, u->hex, escort)) << c.what;
    } else {
      EXPECT_EQ(farthest, dist(space_map, u->hex, from)) << c.what;
      EXPECT_GT(dist(space_map, u->hex, escort), nearest) << c.what;
    }
  }
}

TEST_F(SpaceUnits, NoHexLeftNoWithdrawal) {
  unit* u = vessel(1, 3, at(20, 15));
  ready(u);
  ai_space_state().reachable_count = 0;
  EXPECT_EQ(0, ai_space_withdraw_step(u, 1));
  EXPECT_EQ(at(20, 15), u->hex);
}

}  // namespace
