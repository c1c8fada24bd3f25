// The space unit's target choice: programs by race and class and the
// closing scans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_census.h"
#include "ai/tactics/ai_targets.h"
#include "rules/movement.h"
#include "rules/relations.h"
#include "tests/ai/ai_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;
using strings = std::vector<std::string>;

// Gives the space chooser an attacker at (10, 10) and a hand-built list, then checks its result,
// the index it writes, the searches it logs and the chances it draws. Candidates start in the
// attacker's column, so row 12 means distance 2. A full choice goes through the transport pass,
// the program and common list of the race asked for, and a closing scan; class, race and distance
// decide how far a test gets. In the log, 2:8 is class 8 at distance 2, and w marks a weak-unit
// search.
class SpaceTargets : public aitest::BigSpace {
 protected:
  // An attacker of race 0 and the class at (10, 10), selected.
  unit* attacker(int cls, int range = 3, int ammo = 9) {
    unit_type t = ship(0, cls);
    t.range = range;
    unit* u = put(space_map, at(10, 10), t);
    u->ammo = ammo;
    pick(u);
    scans.clear();
    return u;
  }
  // A candidate of race 1 and the class in column 10, the row given.
  unit* target(int cls, int row, int lost = 0, int cost = 0) {
    unit_type t = ship(1, cls);
    t.cost = cost;
    unit* u = put(space_map, at(10, row), t);
    u->lost_steps = lost;
    return u;
  }
  int choose(int race, unit* u, int max_distance, const std::vector<unit*>& list) {
    // The chooser never writes -5 as an index, so finding it afterwards shows that `out` was left
    // alone.
    out = -5;
    return ai_choose_target(race, u, max_distance, list.data(), static_cast<int>(list.size()), &out);
  }
  static int draws_of(const ScriptedRandom& r, double p) {
    int n = 0;
    for (const random_draw_info& d : r.draws()) n += d.kind == random_draw_info::CHANCE && d.p == p;
    return n;
  }
  int out = -5;
};

// An empty list still sets the index to 0, while a missing selected unit ends the call before the
// index is touched. Neither gets as far as a search.
TEST_F(SpaceTargets, NothingToChooseFrom) {
  unit* u = attacker(3);
  unit* t = target(3, 11, 5);
  EXPECT_EQ(0, choose(0, u, 3, {}));
  EXPECT_EQ(0, out);
  game_state.selected_unit = nullptr;
  EXPECT_EQ(0, choose(0, u, 3, {t}));
  EXPECT_EQ(-5, out);
  EXPECT_TRUE(scans.empty());
}

// The transport wins although it is farther off and comes later in the list than a weak unit.
// Classes without a program, such as 16 and 20, are tried as well, since the transport pass runs
// for them too.
TEST_F(SpaceTargets, TransportsFirst) {
  for (int race = 0; race < 7; ++race) {
    for (int cls : {0, 3, 6, 13, 14, 15, 16, 20, 28}) {
      fresh();
      space(40, 30, at(1, 1), at(38, 28));
      unit* u = attacker(cls);
      unit* weak = target(0, 11, 8);
      unit* transport = target(cls % 2 ? 8 : 9, 12);
      ScriptedRandom random({kNo});
      EXPECT_EQ(1, choose(race, u, 3, {weak, transport})) << race << " " << cls;
      EXPECT_EQ(1, out) << race << " " << cls;
    }
  }
}

// The weak unit is in reach, but the choice ends after the transport pass, with no closing scan.
// Each class is searched at distances 1 and 2 before the next class gets its turn.
TEST_F(SpaceTargets, ReconShipsOnlyLookForTransports) {
  unit* u = attacker(13, 2);
  unit* weak = target(3, 11, 8);
  EXPECT_EQ(0, choose(2, u, 2, {weak}));
  EXPECT_EQ((strings{"1:8", "2:8", "1:9", "2:9"}), scan_log());
}

TEST_F(SpaceTargets, MissileBoatsWithoutAmmunition) {
  for (int race = 0; race < 7; ++race) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    unit* u = attacker(10, 1, 2);
    unit* weak = target(3, 11, 8);
    ScriptedRandom random({kNo});
    // Under races 0 and 4 the closing scan still takes the unit; under the others an ammunition of
    // 2 is too little and the choice ends after the transport pass.
    const bool goes_on = race == 0 || race == 4;
    EXPECT_EQ(goes_on ? 1 : 0, choose(race, u, 1, {weak})) << race;
    if (!goes_on) { EXPECT_EQ((strings{"1:8", "1:9"}), scan_log()) << race; }
  }
}

TEST_F(SpaceTargets, Race0SubetherShipsRepeatTheirClasses) {
  unit* u = attacker(15, 1);
  unit* battleship = target(0, 11);  // rank B 14, more than 4 above 8: every scan draws its veto
  ScriptedRandom random({kYes});
  choose(0, u, 1, {battleship});
  EXPECT_EQ((strings{"1:8", "1:9", "1:13", "1:14", "1:8", "1:9", "1:25", "1:25", "1:8", "1:9", "1:10", "1:11", "1:22"}),
            scan_log());
  // One draw for each search, 2 in the transport pass and 11 in the program: a class that is
  // repeated has its veto drawn again.
  EXPECT_EQ(13, draws_of(random, 0.85));
}

TEST_F(SpaceTargets, ProgramsAsScanSequences) {
  // The rows hold for closed gates: race 1 class 0 has no weak-unit search after 1:15. The w1:3 of
  // race 3 class 11 stays because that step has no gate. Class 20 has no group and race 4 adds no
  // common list, which leaves only the transport pass.
  struct Case {
    int race, cls;
    strings scans;
  } cases[] = {
      {0, 3, {"1:8", "1:9", "1:25", "1:8", "1:9", "1:10", "1:11", "1:22"}},
      {3, 3, {"1:8", "1:9", "1:8", "1:9", "1:25", "1:10", "1:11", "1:22", "1:12", "1:26", "1:8", "1:25", "1:9",
              "1:15", "1:10", "1:11", "1:22", "1:16"}},
      {2, 6, {"1:8", "1:9", "1:25", "1:8", "1:9", "1:0", "1:1", "1:2", "1:12", "1:15", "1:12", "1:26", "1:25",
              "1:8", "1:9", "1:15", "1:10", "1:11", "1:22", "1:16"}},
      {4, 20, {"1:8", "1:9"}},
      {1, 0, {"1:8", "1:9", "1:12", "1:11", "1:10", "1:22", "1:12", "1:26", "1:25", "1:8", "1:9", "1:15", "1:10",
              "1:11", "1:22", "1:16"}},
      {3, 11, {"1:8", "1:9", "1:12", "1:22", "1:10", "1:11", "w1:3", "1:12", "1:26", "1:8", "1:25", "1:9", "1:15",
               "1:10", "1:11", "1:22", "1:16"}},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    unit* u = attacker(c.cls, 1);
    unit* far = target(3, 14);  // out of reach: every scan ends at it
    ScriptedRandom random({kNo});  // no gate opens
    EXPECT_EQ(0, choose(c.race, u, 1, {far})) << c.race << " " << c.cls;
    EXPECT_EQ(c.scans, scan_log()) << c.race << " " << c.cls;
  }
}

// Class searches begin at distance 1 and so drop out, while a weak-unit search is made at the
// maximum itself, here 0. The unit at distance 1 is out of reach for the closing scan too.
TEST_F(SpaceTargets, MaximumDistanceZero) {
  unit* u = attacker(11, 3);
  unit* weak = target(3, 11, 8);
  ScriptedRandom random({kYes});
  EXPECT_EQ(0, choose(3, u, 0, {weak}));
  EXPECT_EQ((strings{"w0:3", "w0:3"}), scan_log());  // F, then the open gate G
}

// A candidate of equal rank replaces the one found before it, so the later one wins. The third
// stands at distance 4, past the maximum of 3.
TEST_F(SpaceTargets, ThePriorityScanTakesTheFartherOfEqualRanks) {
  unit* u = attacker(0, 3);
  unit* monitor_a = target(21, 11);
  unit* monitor_b = target(23, 12);  // Vortex Ship: the same rank A
  unit* beyond = target(24, 14);
  ScriptedRandom random({kNo});
  EXPECT_EQ(1, choose(1, u, 3, {monitor_a, monitor_b, beyond}));
  EXPECT_EQ(1, out);
}

TEST_F(SpaceTargets, ClosingScanWTakesADamagedUnitFirst) {
  unit* u = attacker(3, 2);
  unit* cruiser = target(4, 11);
  unit* dragon = target(28, 12, 1);
  ScriptedRandom random({kNo});
  EXPECT_EQ(1, choose(0, u, 2, {cruiser, dragon}));
  EXPECT_EQ(1, out);
}

TEST_F(SpaceTargets, ClosingScanWTakesTheLowestRankThatPassesTheVeto) {
  // The attacker's rank B of 7 and a tolerance of 4 put the limit at 11. Class 6 is exactly there
  // and passes; the Dragon at 16 does not.
  struct Case {
    const char* what;
    std::vector<int> classes;
    int found, index;
  } cases[] = {
      {"the lowest rank B", {0, 20, 6}, 1, 1},
      {"vetoed: more than 4 above", {3, 28}, 0, -1},
      {"exactly 4 above passes", {3, 6}, 1, 1},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    unit* u = attacker(18, 2);  // rank B 7, no weapons
    std::vector<unit*> list;
    int row = 11;
    for (int cls : c.classes) list.push_back(target(cls, row++ % 2 ? 11 : 12));
    ScriptedRandom random({kNo});
    EXPECT_EQ(c.found, choose(0, u, 2, list)) << c.what;
    if (c.found) { EXPECT_EQ(c.index, out) << c.what; }
  }
}

TEST_F(SpaceTargets, TheToleranceGrowsWithTheTurnAndTheLead) {
  // A Destroyer Escort (rank B 7) without weapons against a Space Dragon
  // (16): the Dragon passes the veto from a tolerance of 9 on.
  struct Case {
    const char* what;
    int turn, own_units, own_strength;
    int draw_02, draw_01;
    int found;
    int draws_02, draws_01;
  } cases[] = {
      {"turn 12: 4", 12, 100, 1000, kYes, kYes, 0, 0, 0},
      {"turn 21, 51 units: 6", 21, 51, 100, kYes, kYes, 0, 0, 0},
      {"turn 21 and a large lead: 8", 21, 80, 800, kNo, kNo, 0, 1, 1},
      {"turn 21 and a large lead: 9", 21, 80, 800, kYes, kNo, 1, 1, 1},
      {"turn 21 and a large lead: 10", 21, 80, 800, kYes, kYes, 1, 1, 1},
      {"turn 17, a smaller lead: 6 or 7", 17, 40, 300, kYes, kYes, 0, 1, 0},
  };
  // The Dragon is 16 - 7 = 9 above the attacker. Turn 21 with a large lead gives a tolerance of 8,
  // plus 1 if the 0.2 draw holds and 1 if the 0.1 draw holds: kNo, kNo stays at 8 and finds
  // nothing, while kYes, kNo reaches 9 and takes the Dragon. The first two cases draw neither
  // chance.
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    space_map.round_counter = c.turn;
    ai_census_table[0].space_units = c.own_units;
    ai_census_table[0].space_strength = c.own_strength;
    ai_census_table[1].space_units = 10;
    ai_census_table[1].space_strength = 100;
    // Class 18 has no group and race 0 no common list, so only the transport pass draws before the
    // closing scan. Any further draw in between would use up scripted answers and shift the two
    // under test.
    unit* u = attacker(18, 1);
    unit* dragon = target(28, 11);
    // The transport pass draws its veto twice (0.85), then the tolerance.
    ScriptedRandom random({kNo, kNo, c.draw_02, c.draw_01});
    EXPECT_EQ(c.found, choose(0, u, 1, {dragon})) << c.what;
    EXPECT_EQ(c.draws_02, draws_of(random, 0.2)) << c.what;
    EXPECT_EQ(c.draws_01, draws_of(random, 0.1)) << c.what;
  }
}

TEST_F(SpaceTargets, ClosingScansMeasureEachCandidateWhereItStandsAtEachChoice) {
  // An unsorted list: the closing scans weigh every candidate in reach,
  // whatever its place in the list, from where it stands at the choice.
  unit* u = attacker(3, 1);
  unit* far_weak = target(4, 15, 5);
  unit* near_full = target(4, 11);
  unit* near_weak = target(4, 9, 3);
  const std::vector<unit*> list{far_weak, near_full, near_weak};
  ScriptedRandom random({kNo});
  EXPECT_EQ(1, choose(0, u, 1, list));
  EXPECT_EQ(2, out);  // the weaker of those within 1
  // The attacker's own range is still 1: the closing scan's reach follows the maximum passed in.
  EXPECT_EQ(1, choose(0, u, 5, list));
  EXPECT_EQ(0, out);  // within 5 the weakest is the far one
  // This move comes first because it frees (10, 9), where the next line puts the other unit.
  relocate_unit_layer(near_weak, near_weak->hex, at(10, 20));
  relocate_unit_layer(far_weak, far_weak->hex, at(10, 9));
  EXPECT_EQ(1, choose(0, u, 1, list));
  EXPECT_EQ(0, out);  // moved next to the attacker
  relocate_unit_layer(far_weak, far_weak->hex, at(10, 25));
  EXPECT_EQ(1, choose(0, u, 1, list));
  EXPECT_EQ(1, out);  // only the full one is left within 1
}

TEST_F(SpaceTargets, ClosingScanCOfRace3) {
  space_map.round_counter = 16;
  ai_census_table[3].space_units = 20;  // the program's race counts
  ai_census_table[3].space_strength = 200;
  ai_census_table[1].space_units = 5;
  ai_census_table[1].space_strength = 20;
  unit* u = attacker(3, 1);
  unit* cheap = target(4, 11, 0, 30);
  unit* dear_full = target(5, 9, 1, 50);
  // Shares the highest cost in reach with dear_full and wins because it has lost more steps. It
  // stands in the attacker's own hex, and distance 0 counts as in reach.
  unit* dear_weak = target(4, 10, 5, 50);
  unit* far = target(4, 20, 0, 90);
  unit* dead = target(4, 21, 0, 90);
  dead->set(UNIT_DEAD, true);
  ScriptedRandom random({kNo});
  EXPECT_EQ(1, choose(3, u, 1, {cheap, dear_full, dear_weak, far, dead}));
  EXPECT_EQ(2, out);
  // The tolerance is drawn before the distance rules a candidate out, but not for the dead unit.
  EXPECT_EQ(4, draws_of(random, 0.2));  // every live candidate, the far one too
}

// Both candidates cost 0 and scan C needs a cost above that. The same list succeeds under race 0,
// so it is the cost and not the reach that rules them out.
TEST_F(SpaceTargets, ClosingScanCFindsNothingThatCosts) {
  unit* u = attacker(3, 1);
  unit* a = target(4, 11, 5);
  unit* b = target(5, 9, 5);
  ScriptedRandom random({kNo});
  EXPECT_EQ(0, choose(3, u, 1, {a, b}));
  EXPECT_EQ(1, choose(0, u, 1, {a, b}));  // scan W takes the weaker
}

// Race 1 is set up as not hostile, and its unit is still taken: whoever builds the list decides
// which units may be attacked here.
TEST_F(SpaceTargets, ClosingScansIgnoreHostility) {
  computer(1);
  game_state.custom_war = 1;
  game_state.war_setup.diplomacy = 1;
  relation_cell(0, 1).relation = 5;
  unit* u = attacker(3, 1);
  unit* peaceful = target(4, 11, 5);
  EXPECT_EQ(1, choose(0, u, 1, {peaceful}));
  EXPECT_EQ(0, out);
}

// Race 7 is the first past the valid 0 to 6. The view is dropped last, since nothing in the test
// puts it back.
TEST_F(SpaceTargets, Checks) {
  unit* u = attacker(3, 1);
  unit* t = target(4, 11);
  EXPECT_EQ(1044, kvtest::fatal_code_of([&] { choose(7, u, 1, {t}); }));
  current_view = nullptr;
  EXPECT_EQ(1043, kvtest::fatal_code_of([&] { choose(0, u, 1, {t}); }));
}

}  // namespace
