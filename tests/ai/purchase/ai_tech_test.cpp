// The tech level of a purchase, upgrades and repairs before anything is
// bought, and the count of own units of a class.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "ai/purchase/ai_purchase_util.h"
#include "base/game_state.h"
#include "rules/relations.h"
#include "tests/ai/purchase/ai_purchase_fixture.h"
#include "world/unit_places.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class TechLevel : public aitest::Purchases {};

TEST_F(TechLevel, PickTable) {
  struct Case {
    const char* what;
    int race;
    std::vector<int> levels;  // levels of class 3 the race has
    int available;
    std::vector<int> draws;
    int want;
    size_t draw_count;
  } cases[] = {
      {"lowest 2, highest 5, available 4", 2, {2, 3, 4, 5}, 4, {kYes}, 3, 0},
      {"the same for a keen race, chance fails", 0, {2, 3, 4, 5}, 4, {kNo}, 3, 1},
      {"the same for a keen race, chance holds", 0, {2, 3, 4, 5}, 4, {kYes}, 4, 1},
      {"lowest 3, highest 3", 2, {3}, 5, {kYes}, 3, 0},
      {"lowest 3, highest 3, keen race", 0, {3}, 5, {kNo}, 3, 1},
      {"available below the lowest", 2, {2, 3}, 1, {kYes}, 1, 0},
      {"available below the lowest, 0.85 pick", 0, {2, 3}, 1, {kYes}, 2, 1},
      {"no type of the class", 2, {}, 4, {kYes}, 1, 0},
  };
  // The last value of a script serves further draws: elsewhere in this file a lone kYes answers 21
  // of them. The draw count therefore shows which path was taken where the level alone cannot, as
  // with level 3 reached by race 2 without a draw and by race 0 after one failed draw.
  for (const Case& c : cases) {
    fresh();
    for (int level : c.levels) sell(c.race, 3, 0, level, 100);
    // The tech base is one less than the level available, so available 4 is a base of 3 and
    // available 1 a base of 0.
    game_state.space_tech_base = c.available - 1;
    ScriptedRandom random(c.draws);
    EXPECT_EQ(c.want, ai_pick_tech_level(0, c.race, 3)) << c.what;
    EXPECT_EQ(c.draw_count, random.draws().size()) << c.what;
  }
}

class Upgrades : public aitest::Purchases {
 protected:
  // Levels 1 to 4 of class 3 go on sale for race 2 before a test places its ships, because
  // cruiser() takes its type index from the table that sell() fills.
  void SetUp() override {
    Purchases::SetUp();
    computer(2);
    for (int level = 1; level <= 4; ++level) sell(2, 3, 0, level, 60);
    // Players are indexed by seat and the type tables by race; here race 2 sits in seat 2, so both
    // use the same number.
    players[2].rp = 5000;
  }
  unit* cruiser(int hex, int level = 1) { return unit_of(space_map, hex, space_type_table[2][3][level]); }
};

TEST_F(Upgrades, ChancesChooseTheLevels) {
  struct Case {
    const char* what;
    int available;
    std::vector<int> draws;
    int want_level;
    size_t draw_count;
  } cases[] = {
      {"far below: the 0.7 chance", 4, {kYes}, 2, 1},
      {"passed over by the skill chance", 3, {kYes}, 1, 1},
      {"at peace: passed over by the 0.2 chance", 3, {kNo, kYes}, 1, 2},
      {"the 0.75 chance", 3, {kNo, kNo, kYes}, 2, 3},
      {"two levels by the next 0.7", 4, {kNo, kNo, kNo, kNo, kYes}, 3, 5},
      {"one level when two below", 4, {kNo, kNo, kNo, kNo, kNo}, 2, 5},
      {"no chance holds one below", 2, {kNo}, 1, 4},
  };
  // With available 4 the level 1 ship ends at level 3 if the fifth draw holds and at level 2 if it
  // fails too. With available 3 the skill chance comes first, so a kYes there leaves the ship at
  // level 1 after a single draw.
  for (const Case& c : cases) {
    fresh();
    // Race 2 at peace with everyone: no enemy, and no draw to learn it.
    game_state.war_setup.diplomacy = 1;
    game_state.custom_war = 1;
    // The cell of 2 towards r and that of r towards 2 are separate, so both are written.
    for (int r : {0, 1, 6}) {
      relation_cell(2, r).relation = relation_cell(r, 2).relation = 10;
      relation_cell(2, r).at_war = relation_cell(r, 2).at_war = 0;
    }
    // This stops the test if the peace did not take hold, since the draw counts below depend on
    // it.
    ASSERT_EQ(0, the_rules.race_has_enemy(2));
    unit* u = cruiser(33);
    game_state.space_tech_base = c.available - 1;
    game_state.ai_skill = 2;
    ScriptedRandom random(c.draws);
    // The result is 1 even in the cases where the ship stays at level 1, so it does not tell
    // whether anything was upgraded.
    EXPECT_EQ(1, ai_upgrade_and_repair(0, 2)) << c.what;
    EXPECT_EQ(c.want_level, u->type->tech_level) << c.what;
    EXPECT_EQ(c.draw_count, random.draws().size()) << c.what;
  }
}

// Every upgrade chance fails one level below the best: a race whose trait 5
// is 5 (race 0; its trait 0 is 3) or whose trait 0 is 5 (race 4; its trait 5
// is 4) still takes the level, race 2 does not.
TEST_F(Upgrades, TraitFiveAtFiveTakesTheLevel) {
  for (int race : {0, 2, 4}) {
    fresh();
    // The seat must be settled before computer() and the RP line below, which goes through
    // race_slot. The old race's slot is cleared first so that two races do not point to one seat.
    if (race_slot[race] < 0) {  // race 4 takes race 2's seat
      race_slot[2] = -1;
      race_has_player[2] = 0;
      seat(2, race, 0);
    }
    computer(race);
    // For race 2 these levels are already on sale from SetUp; the table then points to the newer
    // types at the same cost.
    for (int level = 1; level <= 4; ++level) sell(race, 3, 0, level, 60);
    players[race_slot[race]].rp = 5000;
    unit* u = unit_of(space_map, 33, space_type_table[race][3][1]);
    game_state.space_tech_base = 2;  // available 3
    game_state.ai_skill = 2;
    ScriptedRandom random({kNo});
    EXPECT_EQ(1, ai_upgrade_and_repair(0, race)) << race;
    EXPECT_EQ(race == 2 ? 1 : 2, u->type->tech_level) << race;
    // Races 0 and 4 gain their level after three failed draws, while race 2 makes a fourth, fails
    // it and stays at level 1.
    EXPECT_EQ(race == 2 ? 4u : 3u, random.draws().size()) << race;
  }
}

// Three ships differ only in state: one damaged at the available level, one damaged at level 1,
// one at level 1 with lost steps. Only the second is changed, and it is repaired, not upgraded.
TEST_F(Upgrades, RepairsInsteadOfUpgrades) {
  game_state.space_tech_base = 2;  // available 3
  unit* at_top = cruiser(33, 3);
  at_top->damaged_steps = 4;
  unit* damaged = cruiser(35);
  damaged->damaged_steps = 4;
  unit* lost = cruiser(55);
  lost->lost_steps = 3;
  ScriptedRandom random({kYes});
  ai_upgrade_and_repair(0, 2);
  EXPECT_EQ(4, at_top->damaged_steps);
  EXPECT_EQ(0, damaged->damaged_steps);
  EXPECT_EQ(1, damaged->type->tech_level);
  EXPECT_EQ(1, lost->type->tech_level);
  EXPECT_EQ(3, lost->lost_steps);
  // The levels alone would not prove that chance played no part, since a kYes drawn with available
  // 3 also leaves a ship at level 1.
  EXPECT_TRUE(random.draws().empty());
}

// RP is not what ends this walk: even at the full 60 for each ship, 24 ships would take 1440 of
// the 5000. The walk ends after 21 upgrades, one draw each, and leaves three ships as they were.
TEST_F(Upgrades, TheWalkStops) {
  game_state.space_tech_base = 3;  // available 4: the first chance upgrades
  std::vector<unit*> fleet;
  // The hexes run 0, 5, 10 up to 115, so no two ships share one.
  for (int i = 0; i < 24; ++i) fleet.push_back(cruiser(i * 5 % 120));
  ScriptedRandom random({kYes});
  ai_upgrade_and_repair(0, 2);
  int upgraded = 0;
  for (unit* u : fleet) upgraded += u->type->tech_level == 2;
  EXPECT_EQ(21, upgraded);
  EXPECT_EQ(21u, random.draws().size());
}

TEST_F(Upgrades, LowRpEndsTheWalkAfterAPassedUnit) {
  game_state.space_tech_base = 3;
  // This ship must be created first: the player's list holds the newest unit first, so the walk
  // meets the moved ship before it.
  unit* eligible = cruiser(40);
  unit* moved = cruiser(33);  // first in the player's list
  moved->movement_used = 1;
  players[2].rp = 30;
  ScriptedRandom random({kYes});
  EXPECT_EQ(1, ai_upgrade_and_repair(0, 2));
  EXPECT_EQ(1, eligible->type->tech_level);
  EXPECT_TRUE(random.draws().empty());
  // With 10 RP the call returns 0 instead of the 1 it gave with 30.
  players[2].rp = 10;
  EXPECT_EQ(0, ai_upgrade_and_repair(0, 2));
}

// The first argument picks the side: 1 upgrades only the trooper, and the later call with 0 the
// ship.
TEST_F(Upgrades, ModeChoosesTheSide) {
  game_state.space_tech_base = 3;
  game_state.ground_tech_base = 3;
  for (int level = 1; level <= 3; ++level) sell(2, 5, 1, level, 30);
  // From here the locals hide the fixture's ship() and trooper() helpers, so types must be sold
  // before this line.
  unit* ship = cruiser(40);
  unit* trooper = unit_of(planet(), 40, ground_type_table[2][5][1]);
  ScriptedRandom random({kYes});
  ai_upgrade_and_repair(1, 2);
  EXPECT_EQ(1, ship->type->tech_level);
  EXPECT_EQ(2, trooper->type->tech_level);
  ai_upgrade_and_repair(0, 2);
  EXPECT_EQ(2, ship->type->tech_level);
}

class Counts : public aitest::Purchases {};

TEST_F(Counts, ClassesAndFlags) {
  // Race 1's trooper on the same map and race 0's ship on the space map must stay out of the
  // counts. Each flag alone drops two of the six troopers and both together drop four, so no unit
  // falls under both.
  for (int cls : {0, 3, 8, 4, 18, 21}) trooper_at(0, cls, 20 + cls);
  trooper_at(1, 0, 70);
  ship_at(0, 3, 33);
  struct Case {
    const char* what;
    int cls, skip_militia, skip_installations, want;
  } cases[] = {
      {"every unit", -1, 0, 0, 6},
      {"without militia", -1, 1, 0, 4},
      {"without installations", -1, 0, 1, 4},
      {"ground units only", -1, 1, 1, 2},
      {"one class: the flags change nothing", 8, 1, 1, 1},
      {"a class the race lacks", 9, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that the strength is written even when the count is 0, as for the class
    // the race lacks.
    int32_t strength = -1;
    EXPECT_EQ(c.want, count_own_units_of_class(&planet(), 0, c.cls, c.skip_militia, c.skip_installations, &strength))
        << c.what;
    EXPECT_EQ(0, strength) << c.what;  // made-to-measure units carry no attack
  }
  // For race 7, past the seven races 0 to 6, the count is 0 and the strength is not written at
  // all, so a caller must set it beforehand.
  int32_t untouched = -5;
  EXPECT_EQ(0, count_own_units_of_class(&planet(), 7, -1, 0, 0, &untouched));
  EXPECT_EQ(-5, untouched);
}

// The first ship has 10 - 3 - 2 = 5 of its 10 steps left, and half of its attack of 7 + 5 = 12 is
// the expected 6. The ship without steps adds nothing to the strength but still counts as a unit.
TEST_F(Counts, StrengthWeighsWhatIsLeft) {
  unit_type t = ship(0, 3);
  t.ray_attack = 7;
  t.missile_attack = 5;
  unit* u = put(space_map, 33, t);
  u->strength = 10;
  u->lost_steps = 3;
  u->damaged_steps = 2;
  unit* none = put(space_map, 35, t);
  none->strength = 0;  // no steps: weighs nothing
  int32_t strength = 0;
  EXPECT_EQ(2, count_own_units_of_class(&space_map, 0, 3, 0, 0, &strength));
  EXPECT_EQ(6, strength);
}

// The counts of a purchase pass are the count of each class after ships are
// bought, killed and moved and troopers land.
TEST_F(Counts, APassesClassCountsAreTheWalksAfterPurchasesDeathsAndMoves) {
  std::vector<unit*> ships;
  for (int cls : {3, 3, 8, 13}) ships.push_back(ship_at(0, cls, 30 + static_cast<int>(ships.size())));
  ship_at(1, 3, 60);  // another race's
  trooper_at(0, 3, 25);  // class 3 on the ground is no ship
  // The same object is kept through the whole test and never told of a change, so of() has to
  // notice each one itself.
  ai_space_class_counts counts(0);
  auto expect_walk = [&](const char* when, std::initializer_list<std::pair<int, int>> seen) {
    // The range goes one beyond each end of the classes, from -1 to NUM_SPACE_CLASSES, so values
    // outside them must also agree with the walk.
    for (int cls = -1; cls <= NUM_SPACE_CLASSES; ++cls) EXPECT_EQ(ai_own_space_count(0, cls), counts.of(cls)) << when;
    for (auto [cls, n] : seen) EXPECT_EQ(n, counts.of(cls)) << when << " class " << cls;
  };
  expect_walk("at first", {{3, 2}, {8, 1}, {13, 1}, {0, 0}});
  ships.push_back(ship_at(0, 8, 40));  // bought
  expect_walk("after a purchase", {{8, 2}});
  kill_unit(&unit_selection, ships[0], 0);
  expect_walk("after a death", {{3, 1}});
  unit* moved = ships[3];
  // The move is made by hand: the old hex is emptied and the new one filled, and
  // unit_places_follow() comes last, when the unit's own hex is already the new one.
  hs(space_map, moved->hex).ground = nullptr;
  moved->hex = 55;
  hs(space_map, 55).ground = moved;
  unit_places_follow(moved);
  expect_walk("after a move", {{13, 1}});
  kill_unit(&unit_selection, ships[1], 1);
  trooper_at(0, 13, 26);
  expect_walk("after a disband and a trooper bought", {{3, 0}, {13, 1}, {8, 2}});
}

// The counts follow ships bought one at a time as the whole walk does, and
// also when a ship was bought together with other changes, two at once, or
// another race's or a trooper in between.
TEST_F(Counts, APassesClassCountsFollowEachPurchaseAsTheWalkDoes) {
  for (int cls : {3, 8}) ship_at(0, cls, 30 + cls);
  unit* theirs = ship_at(1, 3, 60);
  ai_space_class_counts counts(0);
  auto expect_walk = [&](const char* when, std::initializer_list<std::pair<int, int>> seen) {
    for (int cls = -1; cls <= NUM_SPACE_CLASSES; ++cls) EXPECT_EQ(ai_own_space_count(0, cls), counts.of(cls)) << when;
    for (auto [cls, n] : seen) EXPECT_EQ(n, counts.of(cls)) << when << " class " << cls;
  };
  expect_walk("at first", {{3, 1}, {8, 1}, {13, 0}});
  for (int k = 0; k < 4; ++k) {
    ship_at(0, 13, 40 + k);
    expect_walk("after each purchase", {{13, k + 1}, {3, 1}});
  }
  // No count is read between these two purchases, so the next reading has to take in both: class 3
  // goes from 1 to 3.
  ship_at(0, 3, 50);
  ship_at(0, 3, 51);
  expect_walk("after two purchases at once", {{3, 3}, {13, 4}});
  ship_at(0, 8, 52);
  ship_at(1, 8, 61);
  expect_walk("after a purchase and another race's", {{8, 2}});
  // The ship comes and goes between two readings, so class 8 must stay at 2.
  unit* gone = ship_at(0, 8, 53);
  kill_unit(&unit_selection, gone, 0);
  expect_walk("after a purchase lost at once", {{8, 2}});
  unit* bought = ship_at(0, 3, 54);
  // One ship bought and one of race 1 lost leave the number of ships on the map as it was, yet
  // class 3 of race 0 rises from 3 to 4.
  kill_unit(&unit_selection, theirs, 0);
  expect_walk("after a purchase and another race's loss", {{3, 4}});
  trooper_at(0, 3, 25);
  expect_walk("after a trooper bought", {{3, 4}});
  // Race 0's own total stays the same here while two classes change, 3 from 4 to 3 and 13 from 4
  // to 5, so comparing totals would not be enough to notice it.
  kill_unit(&unit_selection, bought, 0);
  ship_at(0, 13, 55);
  expect_walk("after a loss and a purchase", {{3, 3}, {13, 5}});
}

}  // namespace
