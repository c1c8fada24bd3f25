// The refit of a unit, the trip of a weakened unit to its city, the
// replacements on a battle planet, the torpedo target search, the listing of
// the other races' units and the cut of excluded hexes.
#include "ai/tactics/ai_upkeep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ai/ai_fixture.h"
#include "world/cargo.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Fixture for the upkeep routines, built on the same large space map as the threat tests. Most
// tests set up a worn unit, script the random draws, call one routine, then compare both the draws
// asked for and the unit's state, so a change in draw order fails even when the outcome is the
// same.
class Upkeep : public aitest::BigSpace {
 protected:
  // A ship with fuel and ammunition to refit, of a computer race.
  unit* worn_ship(int damaged) {
    unit_type t = ship(1, 3);
    t.max_fuel = 10;
    t.max_ammo = 6;
    t.cost = 180;
    unit* u = put(space_map, at(20, 15), t);
    // Fuel 2 of 10 makes a supply visible: half the maximum added gives 2 + 5 = 7, while a repair
    // leaves it at 2.
    u->fuel = 2;
    u->ammo = 1;
    u->damaged_steps = damaged;
    players[race_slot[1]].rp = 1000;
    pick(u);
    return u;
  }
  // Lists the draws in the order asked. A draw of another kind becomes -1.0, which equals no
  // probability, so a comparison fails on a wrong kind as well as on a wrong chance.
  static std::vector<double> chances(const ScriptedRandom& r) {
    std::vector<double> out;
    for (const random_draw_info& d : r.draws()) out.push_back(d.kind == random_draw_info::CHANCE ? d.p : -1.0);
    return out;
  }
};

// Exactly one draw, at 0.66, is expected even for an undamaged ship, where a yes still ends in
// supply because there is nothing to repair. With 3 damaged steps, a yes clears them and leaves
// the fuel alone; a no supplies and keeps the damage.
TEST_F(Upkeep, RepairOrSupplyDrawsFirst) {
  struct Case {
    int damaged;
    int raw;
    bool repaired;
  } cases[] = {{0, kYes, false}, {0, kNo, false}, {3, kYes, true}, {3, kNo, false}};
  for (const Case& c : cases) {
    // Each case needs a new map, since worn_ship puts its ship on the same hex every time.
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    unit* u = worn_ship(c.damaged);
    ScriptedRandom random({c.raw});
    ai_repair_or_supply(u);
    const std::string what = std::to_string(c.damaged) + "/" + std::to_string(c.raw);
    EXPECT_EQ(std::vector<double>{0.66}, chances(random)) << what;
    EXPECT_EQ(c.repaired ? 0 : c.damaged, u->damaged_steps) << what;
    EXPECT_EQ(c.repaired ? 2 : 7, u->fuel) << what;  // half the fuel added when supplied
  }
}

// Off the map the distance is an ordinary small number, not an error value, so a check for "within
// 2" passes for such a hex. The last two lines show that one step in both coordinates may cost 1
// or 2, depending on where it starts.
TEST_F(Upkeep, DistanceOffTheMapIsTwo) {
  EXPECT_EQ(2, dist(space_map, -1, at(5, 5)));
  EXPECT_EQ(2, dist(space_map, at(5, 5), space_map.last_hex + 1));
  EXPECT_EQ(1, the_rules.hex_distance(0, 0, 1, 1));
  EXPECT_EQ(2, the_rules.hex_distance(1, 0, 0, 1));
}

// The exclusions need no order, a negative one matches nothing, and an excluded hex goes with all
// its duplicates: {4, 4, 2} without 4 leaves {2}.
TEST_F(Upkeep, DropExcludedAndSort) {
  struct Case {
    std::vector<int32_t> list, excluded, left;
  } cases[] = {
      {{7, 3, 5}, {5}, {3, 7}},
      {{7, 3, 5}, {3, 5, 7}, {}},
      {{9, 1, 4}, {-1}, {1, 4, 9}},
      {{4, 4, 2}, {4, -3}, {2}},
      {{}, {1}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> list = c.list;
    int count = static_cast<int>(list.size());
    ai_drop_excluded_and_sort(c.excluded.data(), static_cast<int>(c.excluded.size()), list.data(), &count);
    // The count is both input and output. The array keeps its size, so only the first count
    // entries are compared.
    EXPECT_EQ(c.left, std::vector<int32_t>(list.begin(), list.begin() + count));
  }
}

TEST_F(Upkeep, OtherRaceUnitsAreAllListed) {
  unit* own = ship_at(1, 3, at(3, 3));
  unit* a = ship_at(0, 3, at(4, 4));
  unit* dead = ship_at(2, 3, at(5, 5));
  unit* b = ship_at(2, 5, at(6, 6));
  // Sets just the flag, without kill_unit, so the listing itself has to pass over the dead unit.
  dead->set(UNIT_DEAD, true);
  std::vector<unit*> list(1, own);  // a used list is cleared first
  EXPECT_EQ(2, collect_other_race_units(1, &space_map, list));
  EXPECT_EQ((std::vector<unit*>{b, a}), list);  // map list order: newest first
}

TEST_F(Upkeep, TorpedoTargets) {
  // Race 6 torpedo with movement 4: key 0 finds race 0's unit; with an own
  // unit next to that unit, the search goes on to the hostile keys.
  struct Case {
    const char* what;
    int target_col;
    bool own_guard;
    int found;  // 1: the target's hex
  } cases[] = {
      {"race 0 unit within reach", 13, false, 1},
      {"beyond movement", 16, false, 0},
      {"own unit guards it; the last search allows one", 13, true, 1},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    unit_type t = ship(6, 12);
    t.movement = 4;
    t.max_fuel = 9;
    unit* torpedo = put(space_map, at(10, 10), t);
    torpedo->fuel = 9;
    unit* target = ship_at(0, 3, at(c.target_col, 10));
    if (c.own_guard) ship_at(6, 3, at(c.target_col, 9));
    // A value no search gives: the failing case expects 0, which shows that the output is written
    // even when nothing is found.
    int32_t hex = -7;
    const int r = ai_find_torpedo_target(torpedo, &hex);
    EXPECT_EQ(c.found, r) << c.what;
    EXPECT_EQ(c.found ? target->hex : 0, hex) << c.what;
  }
}

// Each worn unit of race 1 asks two draws when all are refused. A lost step and a damaged step
// both qualify, while the whole unit and the one of race 2 ask none.
TEST_F(Upkeep, GroundReplacementChances) {
  planet().flags |= MAP_INVASION_IN_PROGRESS;
  game_state.ai_skill = 4;
  players[race_slot[1]].rp = 5000;
  unit* artillery = trooper_at(1, 3, 30);
  unit* infantry = trooper_at(1, 5, 50);
  unit* whole = trooper_at(1, 5, 70);
  unit* foreign = trooper_at(2, 5, 90);
  artillery->lost_steps = 2;
  infantry->damaged_steps = 1;
  foreign->lost_steps = 3;
  (void)whole;
  ScriptedRandom random({kNo}, true);
  ai_ground_replacements(&planet(), 1);
  // List order is newest first: infantry (0.5 elite, 0.75), then artillery.
  EXPECT_EQ((std::vector<double>{0.5, 0.75, 0.5, 0.9}), chances(random));
}

// The unit has lost steps, so only the missing battle, then the low rp, can hold the replacements
// back. Both are settled before any draw, which leaves the random sequence unshifted.
TEST_F(Upkeep, GroundReplacementsNeedABattleAndRp) {
  players[race_slot[1]].rp = 5000;
  trooper_at(1, 5, 50)->lost_steps = 2;
  {
    ScriptedRandom random({kNo}, true);
    ai_ground_replacements(&planet(), 1);  // no battle
    EXPECT_TRUE(random.draws().empty());
  }
  planet().flags |= MAP_INVASION_IN_PROGRESS;
  players[race_slot[1]].rp = 10;
  ScriptedRandom random({kNo}, true);
  ai_ground_replacements(&planet(), 1);
  EXPECT_TRUE(random.draws().empty());
}

TEST_F(Upkeep, SendToRepairWithoutCityDoesNothing) {
  game_state.ground_phase_planet = &planet();
  unit* u = trooper_at(1, 25, 40);
  pick(u);
  const int32_t hexes[] = {41, 42};
  EXPECT_EQ(0, ai_send_unit_to_repair(u, hexes, 2));
  EXPECT_EQ(40, u->hex);
}

TEST_F(Upkeep, SendToRepairOnItsCity) {
  game_state.ground_phase_planet = &planet();
  new_city(&planet(), 40, 1);
  unit_type t = trooper(1, 5);
  t.max_fuel = 10;
  t.max_ammo = 5;
  unit* u = put(planet(), 40, t);
  u->fuel = 1;
  u->damaged_steps = 2;  // effective strength 8: resupplied
  pick(u);
  // A unit already on its city needs no hexes to move through, so a null list with count 0 is
  // enough, and the result is 1 without a trip.
  EXPECT_EQ(1, ai_send_unit_to_repair(u, nullptr, 0));
  EXPECT_GT(u->fuel, 1);
}

TEST_F(Upkeep, SendToRepairLeavesAUnitBesideAnEmptyCity) {
  game_state.ground_phase_planet = &planet();
  new_city(&planet(), 40, 1);
  unit_type t = trooper(1, 5);
  t.max_fuel = 10;
  unit* u = put(planet(), 42, t);
  u->fuel = 10;
  pick(u);
  const std::vector<int32_t> hexes = reachable(u);
  // The result 0 goes with a unit left in place, so the hex is checked too.
  EXPECT_EQ(0, ai_send_unit_to_repair(u, hexes.data(), static_cast<int>(hexes.size())));
  EXPECT_EQ(42, u->hex);
}

}  // namespace
