// The middle of a computer warship's tactics: the working range by type, the
// idle turns of weak players, missile boats firing, falling back and hunting,
// heavy warships joining the invasion and Battleships by foreign planets.
#include <gtest/gtest.h>

#include <vector>

#include "ai/space/ai_warships.h"
#include "base/scoped_flag.h"
#include "tests/ai/space/ai_warship_fixture.h"
#include "tests/support/fatal.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Calls ai_warship_safe_hexes and ai_warship_support on single ships and checks the returned
// AI_WS_ code together with what the call leaves behind: the working range in ai_space_state(),
// the destination stack, the attacks noted by the observer, and the ship's hex. Tables start each
// case with again(), then lay out planets where they matter, place ships, and call ready() before
// the rolls are scripted. Since again() sets the round counter to 5, a case that needs another
// turn must set it afterwards.
class WarshipSupport : public aitest::Warships {};

TEST_F(WarshipSupport, IdleTurnsOnlyAtTheLowSkills) {
  // The chance is 0.08 at skill 0 and 0.04 at skill 1. From skill 2 on nothing is drawn, so the
  // favourable roll in those rows has nothing to act on.
  struct Case {
    int skill;
    int raw;
    int block;
    std::vector<double> draws;
  } cases[] = {
      {0, kYes, AI_WS_IDLE, {0.08}}, {0, kNo, AI_WS_PASSED, {0.08}}, {1, kYes, AI_WS_IDLE, {0.04}},
      {1, kNo, AI_WS_PASSED, {0.04}}, {2, kYes, AI_WS_PASSED, {}},     {4, kYes, AI_WS_PASSED, {}},
  };
  for (const Case& c : cases) {
    again();
    game_state.ai_skill = c.skill;
    unit* u = own(3, at(20, 15));
    enemy(3, right(at(20, 15), 1));  // even with an enemy in range
    ready(u);
    ScriptedRandom random({c.raw});
    EXPECT_EQ(c.block, ai_warship_safe_hexes(u)) << c.skill;
    // The unfiltered list is compared, so the 0.35 of an attack step would show up here as well.
    EXPECT_EQ(c.draws, chances(random)) << c.skill;
    EXPECT_TRUE(attacks.empty());
  }
}

TEST_F(WarshipSupport, TheWorkingRangeByType) {
  // The rows fit three rules for j: a missile boat takes its range less 1 but at least 1 (4 gives
  // 3), race 1 takes 3 less its range but at least 0 (1 gives 2, 5 gives 0), and another race
  // takes its range less 1 but at most 2 (6 gives 2).
  struct Case {
    const char* what;
    int race, cls, range, j;
  } cases[] = {
      {"missile boat of range 1", 1, 10, 1, 1},  {"missile boat of range 4", 0, 11, 4, 3},
      {"race 1, range 1", 1, 3, 1, 2},           {"race 1, range 2", 1, 3, 2, 1},
      {"race 1, range 3", 1, 3, 3, 0},           {"race 1, range 5", 1, 6, 5, 0},
      {"another race, range 1", 0, 3, 1, 0},     {"another race, range 3", 0, 3, 3, 2},
      {"another race, range 6", 0, 3, 6, 2},
  };
  for (const Case& c : cases) {
    again();
    unit* u = ship_of(c.race, c.cls, at(20, 15), c.range);
    ready(u);
    ScriptedRandom random({kNo});
    // The returned block does not matter here; the call is made for the working range it stores in
    // the shared state.
    ai_warship_safe_hexes(u);
    EXPECT_EQ(c.j, ai_space_state().working_range) << c.what;
  }
}

TEST_F(WarshipSupport, AMissileBoatFiresAtFullRangeAndFallsBack) {
  // The boat has range 3. It falls back only from an enemy nearer than that, and only with no
  // shelter within 2 hexes: a planet at column 30 is 10 away and does not count, one at column 22
  // does, and so does the dock two rows above.
  struct Case {
    const char* what;
    int enemy_distance;
    int planet_col;  // race 1's planet in row 15
    bool dock;
    bool falls_back;
  } cases[] = {
      {"an enemy 2 away after firing: falls back", 2, 30, false, true},
      {"at full range 3: fires, then stays", 3, 30, false, false},
      {"within 2 of its own planet: stays", 2, 22, false, false},
      {"an own Space Dock within 2: stays", 2, 30, true, false},
  };
  for (const Case& c : cases) {
    again();
    // The second hex is that of planet 1, which own_planet then gives to race 1. The map is laid
    // out before the ships are put on it.
    space(40, 30, at(1, 1), at(c.planet_col, 15));
    own_planet(1, 1);
    unit* boat = own(10, at(20, 15), 3);
    if (c.dock) own(26, at(20, 13));
    enemy(3, right(at(20, 15), -c.enemy_distance));
    ready(boat);
    ScriptedRandom random({kNo});
    EXPECT_EQ(AI_WS_MISSILE_FIRE, ai_warship_safe_hexes(boat)) << c.what;
    EXPECT_EQ(std::vector<int>{10}, attacks) << c.what;
    // The boat may be lost in the exchange of fire. The block and the attack are checked before
    // this, and only a living boat has a hex to compare.
    if (!boat->live()) continue;
    EXPECT_EQ(c.falls_back, boat->hex != at(20, 15)) << c.what;
  }
}

TEST_F(WarshipSupport, AMissileBoatHuntsTheEnemysMissileBoats) {
  // Columns are measured from the boat at 20. 26 and 14 are both 6 away and class 11 wins the tie;
  // with class 10 at 25 the distances are 5 and 6 and the nearer boat wins whatever its class.
  struct Case {
    const char* what;
    int col10, col11;  // -1: none
    int raw;
    int block;
    bool westward;
  } cases[] = {
      {"equally near: the class-11 boat", 26, 14, kYes, AI_WS_MISSILE_HUNT, true},
      {"the nearer one", 25, 14, kYes, AI_WS_MISSILE_HUNT, false},
      {"only class 10", 14, -1, kYes, AI_WS_MISSILE_HUNT, true},
      {"without the chance", 26, 14, kNo, AI_WS_PASSED, false},
      {"none to hunt", -1, -1, kYes, AI_WS_PASSED, false},
  };
  for (const Case& c : cases) {
    again();
    unit* boat = own(10, at(20, 15));
    if (c.col10 >= 0) enemy(10, at(c.col10, 15));
    if (c.col11 >= 0) enemy(11, at(c.col11, 15));
    ready(boat);
    ScriptedRandom random({c.raw});
    EXPECT_EQ(c.block, ai_warship_safe_hexes(boat)) << c.what;
    // 0.34 is expected in the row without any boat to hunt too, so the chance is drawn before the
    // search for prey.
    EXPECT_EQ(std::vector<double>{0.34}, block_chances(random)) << c.what;
    // The direction means something only after a hunt; the passed rows carry false as a filler.
    if (c.block == AI_WS_MISSILE_HUNT) {
      EXPECT_EQ(c.westward, boat->hex / space_map.rows < 20) << c.what;
    }
  }
}

TEST_F(WarshipSupport, HeavyWarshipsJoinTheInvasion) {
  // The target lies 10 columns away. Movement 4 covers it in three moves (12), movement 3 does not
  // (9). Counter 3 is a third one and serves before turn 16; counter 4 is refused at turn 10 but,
  // as a second one, accepted at turn 16.
  struct Case {
    const char* what;
    int cls, movement, turn, counter, target;
    int block;
  } cases[] = {
      {"before turn 16 every third counter", 3, 4, 10, 3, 30 * 30 + 15, AI_WS_INVASION},
      {"before turn 16 not the others", 3, 4, 10, 4, 30 * 30 + 15, AI_WS_PASSED},
      {"from turn 16 every second", 3, 4, 16, 4, 30 * 30 + 15, AI_WS_INVASION},
      {"a target at hex 0 is none", 3, 4, 10, 3, 0, AI_WS_PASSED},
      {"farther than three moves", 3, 3, 10, 3, 30 * 30 + 15, AI_WS_PASSED},
      {"a GunBoat is no heavy warship", 20, 4, 10, 3, 30 * 30 + 15, AI_WS_PASSED},
      {"a Battle Cruiser is", 24, 4, 10, 3, 30 * 30 + 15, AI_WS_INVASION},
  };
  for (const Case& c : cases) {
    again();
    space_map.round_counter = c.turn;
    // Players are indexed by slot and not by race, hence the lookup through race_slot.
    player& p = players[race_slot[1]];
    p.ai_invasion_flag = 1;
    p.ai_invasion_target_hex = c.target;
    p.ai_invasion_counter = c.counter;
    unit* u = own(c.cls, at(20, 15), 3, c.movement);
    ready(u);
    ScriptedRandom random({kNo});
    EXPECT_EQ(c.block, ai_warship_support(u)) << c.what;
    if (c.block == AI_WS_INVASION) {
      // Joining also leaves the target on the destination stack as a standing order, besides the
      // move made now.
      EXPECT_EQ(c.target, u->destination_stack[0]) << c.what;
      EXPECT_EQ(3, ai_space_state().working_range) << c.what;  // the full range
      EXPECT_LT(dist(space_map, u->hex, c.target), 10) << c.what;
    } else {
      EXPECT_EQ(at(20, 15), u->hex) << c.what;
    }
  }
}

TEST_F(WarshipSupport, BattleshipsByForeignPlanetsWithOwnTransports) {
  // Classes 0, 1 and 2 all count as Battleships: the second row pairs a class 1 ship with a class
  // 0 one, and each keeps the other from staying. Class 3 does not count, even with a transport by
  // the planet.
  struct Case {
    const char* what;
    int cls;
    bool transport, second_battleship;
    int block;
  } cases[] = {
      {"the only Battleship with a transport by the planet: stays and fires", 0, true, false,
       AI_WS_BATTLESHIP_STAY},
      {"a second Battleship by it: neither stays", 1, true, true, AI_WS_PASSED},
      {"no transport by it: no Battleship", 2, false, false, AI_WS_PASSED},
      {"a Cruiser is never kept there", 3, true, false, AI_WS_PASSED},
  };
  for (const Case& c : cases) {
    again();
    const int planet = at(20, 15);
    // Planet 0 goes to the tested hex and then to race 0, which makes it foreign to race 1; the
    // other planet is put far away, out of the way of the search.
    space(40, 30, planet, at(38, 28));
    own_planet(0, 0);
    // Range 3 leaves 3 - 2 = 1 for the shot from the planet, so the enemy must stand on a
    // neighbouring hex.
    unit* u = own(c.cls, beside(space_map, planet, 1), 3);
    if (c.transport) own(8, beside(space_map, planet, 3));
    if (c.second_battleship) own(0, beside(space_map, planet, 4));
    enemy(6, beside(space_map, u->hex, 1));  // within range - 2, at least 1
    ready(u);
    ScriptedRandom random({kNo});
    const int start = u->hex;
    EXPECT_EQ(c.block, ai_warship_support(u)) << c.what;
    if (c.block == AI_WS_BATTLESHIP_STAY) {
      EXPECT_EQ(start, u->hex) << c.what;
      EXPECT_EQ(std::vector<int>{c.cls}, attacks) << c.what;
    }
  }
}

TEST_F(WarshipSupport, ABattleshipHeadsForAForeignPlanetWithOwnTransportsAndNoBattleship) {
  const int planet = at(26, 15);
  space(40, 30, planet, at(38, 28));
  own_planet(0, 0);
  own(8, beside(space_map, planet, 0));
  unit* u = own(0, at(20, 15), 3);
  ready(u);
  ScriptedRandom random({kNo});
  EXPECT_EQ(AI_WS_BATTLESHIP_MOVE, ai_warship_support(u));
  // The planet is 6 columns away at the start. The working range below is the ship's range of 3
  // less 1, not the full range that the invasion uses.
  EXPECT_LT(dist(space_map, u->hex, planet), 6);
  EXPECT_EQ(2, ai_space_state().working_range);
}

// A missile boat, its moves used up, destroys the last unit of a race with
// its shot: in a computer turn the box telling of the race's end closes back
// to the map, which deselects the spent boat. Listing the enemies anew and
// falling back (toward an own Cruiser, from the enemy 2 hexes off) find it
// selected again, or stop; they never list the hexes of an unselected unit.
TEST_F(WarshipSupport, AMissileBoatWhoseShotEndsARaceGoesOnSelected) {
  space(40, 30, at(1, 1), at(30, 15));
  own_planet(1, 1);
  const int from = at(20, 15);
  unit* boat = own(10, from, 3);
  boat->movement_used = boat->type->movement;  // as a move next to foreign ships leaves it
  unit* last = enemy(3, right(from, -1), 2);
  // One step is left, so the boat's shot is enough to destroy it and with it race 2.
  last->lost_steps = last->strength - 1;
  // Taken before the shot, because the plain pointer cannot be asked about a unit once it is
  // destroyed.
  const ai_unit_handle target = ai_unit_handle::of(last);
  enemy(3, right(from, 2), 0);
  own(3, at(20, 25));
  ready(boat);
  // Sets the computer turn bit for the rest of the test and puts the option bits back when the
  // scope ends.
  const scoped_bits computer_turn(game_state.option_bits, OPT_AI_TURN);
  aitest::BattleBoxes boxes;
  ScriptedRandom random({kNo});
  int block = -1;
  // A fatal stop is caught and returned as its code, with 0 for none. In that case block would
  // keep its -1, so the next check also shows that the call ran to its end.
  EXPECT_EQ(0, kvtest::fatal_code_of([&] { block = ai_warship_safe_hexes(boat); }));
  EXPECT_EQ(AI_WS_MISSILE_FIRE, block);
  EXPECT_FALSE(target.alive()) << "race 2's last unit was destroyed";
  EXPECT_EQ(1, boxes.count()) << boxes.last();
  ASSERT_TRUE(boat->live());
  // With all movement spent the boat cannot fall back, although an enemy is 2 hexes away and
  // shelter would be far off.
  EXPECT_EQ(from, boat->hex);
}

}  // namespace
