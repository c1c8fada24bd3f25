// Every target program and plan of the computer players, one row each: what
// the chooser searches for, in order, when nothing is in reach, where it
// stops for a unit in reach that only a priority scan or a closing scan
// takes, and the chances it draws; and the start-up check that refuses a
// malformed entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/tactics/ai_target_tables.h"
#include "ai/tactics/ai_targets.h"
#include "tests/ai/ai_fixture.h"
#include "tests/support/fatal.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Runs the target choosers with one attacker and one candidate, and compares the fixture's record
// of searches with rows written out by hand. The helpers place and select the attacker and then
// empty `scans`, so the record holds only what the choice itself did; taken_scans() turns it into
// the notation of the rows and empties it again. A scripted random source answers the chances, so
// that optional steps appear or vanish as a test needs. The loops rebuild the world with fresh()
// before each choice. The last tests leave the choosers aside and hand spoiled copies of the
// tables to the start-up check.
class TargetTables : public aitest::BigSpace {
 protected:
  // The scans told so far, each "class" (I: any installation) or "w" for a
  // weak-unit search, with the distance when it is not `at`; cleared.
  std::string taken_scans(int at = 1) {
    // With `at` left at 1, a search for class 8 at distance 1 becomes a bare "8", class 22 at
    // distance 2 becomes "22@2" and any installation at distance 3 becomes "I@3".
    std::string log;
    for (const ai_target_scan& s : scans) {
      if (!log.empty()) log += ' ';
      if (s.kind == ai_target_scan::WEAK) log += "w";
      else log += s.value == -1 ? std::string("I") : std::to_string(s.value);
      if (s.distance != at) log += "@" + std::to_string(s.distance);
    }
    scans.clear();
    return log;
  }
  // Counts draws whatever they answered. The doubles are compared exactly, so p must be the very
  // value the chooser drew with.
  static int draws_of(const ScriptedRandom& r, double p) {
    int n = 0;
    for (const random_draw_info& d : r.draws()) n += d.kind == random_draw_info::CHANCE && d.p == p;
    return n;
  }
  // A space attacker of race 0 and the class at (10, 10) with range 1,
  // selected.
  unit* ship_attacker(int cls) {
    // The type stays race 0 whatever race a test asks for: the chooser's race argument picks the
    // program, and the class picks the group within it.
    unit_type t = ship(0, cls);
    t.range = 1;
    unit* u = put(space_map, at(10, 10), t);
    // Enough ammunition for class 10: except under races 0 and 4, a Missile Boat that runs low
    // stops after the transport pass, which would cut its row down to "8 9".
    u->ammo = 9;
    pick(u);
    scans.clear();
    return u;
  }
  // A planet attacker of race 0 and the class at hex 44, selected.
  unit* ground_attacker(int cls, int range) {
    show(planet());
    unit_type t = trooper(0, cls);
    t.range = range;
    unit* u = put(planet(), 44, t);
    pick(u);
    scans.clear();
    return u;
  }
};

// The representative attacker class of each space group.
constexpr int kSpaceAttackers[kSpaceProgramGroups] = {0, 3, 6, 10, 13, 15};

// What two runs of the chooser must show for a race and group. In the first the candidate is 4
// hexes off and `scans` lists the whole search; in the second a Cruiser stands next to the
// attacker. Priority and closing scans leave no entry in the record, so their place shows only in
// picked_after: race 1 group 0 has 3, a pick right after 8, 9 and 12, while race 1 group 1 has 19,
// its full list, so the closing scan took the Cruiser.
struct SpaceRow {
  int race, group;
  const char* scans;  // nothing in reach: the transport pass, the program, the common list
  int gates;          // gated finish-offs drawn (chance 0.35)
  int picked_after;   // a Cruiser in reach: scans before it is taken (-1: never)
};

// clang-format off
const SpaceRow kSpaceRows[] = {
    {0, 0, "8 9", 0, 2},
    {0, 1, "8 9 25 8 9 10 11 22", 0, 8},
    {0, 2, "8 9 8 9 25 0 1 2 12 15", 0, 10},
    {0, 3, "8 9", 0, 2},
    {0, 4, "8 9", 0, -1},
    {0, 5, "8 9 13 14 8 9 25 25 8 9 10 11 22", 0, 13},
    {1, 0, "8 9 12 11 10 22 12 26 25 8 9 15 w 10 11 22 16", 1, 3},
    {1, 1, "8 9 25 8 9 10 11 22 12 26 25 8 9 15 w 10 11 22 16", 1, 19},
    {1, 2, "8 9 8 9 25 0 1 2 12 15 12 26 25 8 9 15 w 10 11 22 16", 1, 21},
    {1, 3, "8 9 12 11 10 22 8 9 25 w 12 26 25 8 9 15 w 10 11 22 16", 2, 21},
    {1, 4, "8 9", 0, -1},
    {1, 5, "8 9 12 26 25 8 9 15 w 10 11 22 16", 1, 13},
    {2, 0, "8 9 12 11 10 22 25 12 26 25 8 9 15 w 10 11 22 16", 1, 7},
    {2, 1, "8 9 25 8 9 10 11 22 12 26 25 8 9 15 w 10 11 22 16", 1, 19},
    {2, 2, "8 9 25 8 9 0 1 2 12 15 12 26 25 8 9 15 w 10 11 22 16", 1, 21},
    {2, 3, "8 9 12 10 11 22 25 w 12 26 25 8 9 15 w 10 11 22 16", 2, 19},
    {2, 4, "8 9", 0, -1},
    {2, 5, "8 9 12 26 25 8 9 15 w 10 11 22 16", 1, 13},
    {3, 0, "8 9 12 10 11 22 12 26 8 25 9 15 w 10 11 22 16", 1, 6},
    {3, 1, "8 9 8 9 25 10 11 22 12 26 8 25 9 15 w 10 11 22 16", 1, 19},
    {3, 2, "8 9 25 8 9 0 1 2 12 15 12 26 8 25 9 15 w 10 11 22 16", 1, 21},
    {3, 3, "8 9 12 22 10 11 w 12 26 8 25 9 15 w 10 11 22 16", 1, 18},
    {3, 4, "8 9", 0, -1},
    {3, 5, "8 9 12 26 8 25 9 15 w 10 11 22 16", 1, 13},
    {4, 0, "8 9", 0, 2},
    {4, 1, "8 9 25 8 9 10 11 22", 0, 8},
    {4, 2, "8 9 8 9 25 0 1 2 12 15", 0, 10},
    {4, 3, "8 9", 0, 2},
    {4, 4, "8 9", 0, -1},
    {4, 5, "8 9", 0, 2},
    {5, 0, "8 9 12 10 11 22 12 26 8 9 25 15 w 10 11 22 16", 1, 3},
    {5, 1, "8 9 25 8 9 10 11 22 12 26 8 9 25 15 w 10 11 22 16", 1, 19},
    {5, 2, "8 9 8 9 25 0 1 2 12 15 12 26 8 9 25 15 w 10 11 22 16", 1, 21},
    {5, 3, "8 9 12 11 10 22 w 12 26 8 9 25 15 w 10 11 22 16", 2, 18},
    {5, 4, "8 9", 0, -1},
    {5, 5, "8 9 12 26 8 9 25 15 w 10 11 22 16", 1, 13},
    {6, 0, "8 9 12 10 11 22 12 26 8 9 25 15 w 10 11 22 16", 1, 6},
    {6, 1, "8 9 25 8 9 10 11 22 12 26 8 9 25 15 w 10 11 22 16", 1, 19},
    {6, 2, "8 9 8 9 25 0 1 2 12 15 12 26 8 9 25 15 w 10 11 22 16", 1, 21},
    {6, 3, "8 9 12 10 11 22 w 12 26 8 9 25 15 w 10 11 22 16", 2, 18},
    {6, 4, "8 9", 0, -1},
    {6, 5, "8 9 12 26 8 9 25 15 w 10 11 22 16", 1, 13},
};
// clang-format on

TEST_F(TargetTables, EverySpaceProgram) {
  for (const SpaceRow& row : kSpaceRows) {
    const std::string what = "race " + std::to_string(row.race) + " group " + std::to_string(row.group);
    const int cls = kSpaceAttackers[row.group];
    {
      fresh();
      space(40, 30, at(1, 1), at(38, 28));
      unit* u = ship_attacker(cls);
      unit* far = put(space_map, at(10, 14), ship(1, 3));
      ScriptedRandom random({kYes});  // every gate opens
      std::vector<unit*> list{far};
      int out = -5;
      EXPECT_EQ(0, ai_choose_target(row.race, u, 1, list.data(), 1, &out)) << what;
      EXPECT_EQ(row.scans, taken_scans()) << what;
      // Only gated searches draw 0.35. Race 3 group 3 logs two w but draws once, because the first
      // of them has no gate.
      EXPECT_EQ(row.gates, draws_of(random, 0.35)) << what;
    }
    {
      fresh();
      space(40, 30, at(1, 1), at(38, 28));
      unit* u = ship_attacker(cls);
      unit_type t = ship(1, 3);  // rank A 25, named in no list
      // Race 3 needs a cost above 0: its closing scan goes by cost and passes over candidates that
      // cost nothing.
      t.cost = 10;
      unit* cruiser = put(space_map, at(10, 11), t);
      ScriptedRandom random({kYes});
      std::vector<unit*> list{cruiser};
      int out = -5;
      const int found = ai_choose_target(row.race, u, 1, list.data(), 1, &out);
      // Group 4 rows hold -1 because those ships stop after the transport pass, so even a Cruiser
      // next to them is left alone.
      EXPECT_EQ(row.picked_after >= 0 ? 1 : 0, found) << what;
      if (row.picked_after >= 0) {
        EXPECT_EQ(0, out) << what;
        // This counts the raw record: a weak-unit search counts like a class search, and a class
        // asked for twice counts twice.
        EXPECT_EQ(static_cast<size_t>(row.picked_after), scans.size()) << what;
      }
    }
  }
}

// The group is the second index into the space programs, and -1 marks a class without a program of
// its own. Groups are not plain ranges: class 17 joins 3 to 5 in group 1, though 16 next to it has
// none.
TEST_F(TargetTables, TheSpaceGroups) {
  const int expected[29] = {0, 0, 0, 1, 1, 1, 2, 2, -1, -1, 3, 3, -1, 4, 4, 5, -1, 1, -1, -1, -1, -1, -1, -1, -1,
                            -1, -1, -1, -1};
  for (int cls = 0; cls < 29; ++cls) EXPECT_EQ(expected[cls], space_program_group(cls)) << cls;
}

// Class 8 shares group 4 with class 5, and 11 shares group 3 with 3 and 4, so the group can't be
// replaced by a range test on the class.
TEST_F(TargetTables, TheGroundGroups) {
  const int expected[32] = {0,  1,  2,  3,  3,  4,  5,  -1, 4,  -1, -1, 3,  -1, -1, -1, -1,
                            -1, -1, -1, -1, -1, -1, -1, -1, -1, 6,  6,  7,  -1, -1, 8,  -1};
  for (int cls = 0; cls < 32; ++cls) EXPECT_EQ(expected[cls], ground_plan_group(cls)) << cls;
}

// The representative attacker class of each ground group.
constexpr int kGroundAttackers[kGroundPlanGroups] = {0, 1, 2, 3, 5, 6, 25, 27, 30};

// `scans` begins with the opening weak-unit search except for race 3 and group 8, and race 3's
// rows end in "3 4" from its closing plan. `chances` lists the draws in order, the opening one
// included: race 4 group 7 has 0.8 for the opening search and 0.45 for the second w.
struct GroundRow {
  int race, group;
  const char* scans;  // nothing in reach, every chance drawn
  std::vector<double> chances;
};

// clang-format off
const GroundRow kGroundRows[] = {
    {0, 0, "w 0 2 1 3 9", {}},
    {0, 1, "w 0 1 2 3 11 9 5 6 8", {}},
    {0, 2, "w 5 6 8 9 2 I 1 0", {}},
    {0, 3, "w 3 11 4 2 6 5 22 I 0 1", {}},
    {0, 4, "w 3 11 4 9 5 6 2 1 0 22 I", {}},
    {0, 5, "w 3 11 4 5 6 8 9 2 1 0 22 I", {}},
    {0, 6, "w 21 22 25 26 19 28 27 24 23 5 6 8 I", {}},
    {0, 7, "w 3 w 21 22 0 19 2 1 9 I", {}},
    {0, 8, "22 I", {}},
    {1, 0, "w 0 2 1 3 9", {}},
    {1, 1, "w 0 1 2 3 11 9 5 6 8", {}},
    {1, 2, "w 5 6 8 9 2 22 I 1 0", {}},
    {1, 3, "w 3 11 4 2 6 5 22 I 0 1", {}},
    {1, 4, "w 3 11 4 9 5 6 2 1 0 22 I", {}},
    {1, 5, "w 3 11 4 5 6 8 9 2 1 0 I", {}},
    {1, 6, "w 18 21 26 25 27 21 28 22 24 23 5 6 8 I", {}},
    {1, 7, "w 21 3 w 2 21 22 0 18 1 9 I", {}},
    {1, 8, "I", {}},
    {2, 0, "w 0 2 1 3 9", {}},
    {2, 1, "w 0 1 2 3 11 9 5 6 8", {}},
    {2, 2, "w 5 6 8 9 2 22 I 1 0", {}},
    {2, 3, "w 3 11 4 2 6 5 22 I 0 1", {}},
    {2, 4, "w 3 11 4 9 5 6 2 1 0 22 I", {}},
    {2, 5, "w 3 11 4 5 6 8 9 2 1 0 22 I", {}},
    {2, 6, "w 19 21 26 25 22 28 27 19 24 23 5 6 8 I", {0.5}},
    {2, 7, "w 3 w 21 0 22 2 1 19 9 I", {}},
    {2, 8, "I", {}},
    {3, 0, "0 2 1 3 9 22 3 4", {}},
    {3, 1, "0 1 2 3 11 9 5 6 8 3 4", {}},
    {3, 2, "5 6 8 9 2 22 I 1 0 3 4", {}},
    {3, 3, "3 11 4 2 6 5 22 I 0 1 3 4", {}},
    {3, 4, "3 11 4 9 5 6 2 1 0 I 3 4", {}},
    {3, 5, "3 11 4 5 6 8 9 2 1 0 I 3 4", {}},
    {3, 6, "25 26 28 22 21 18 3 27 24 23 5 6 8 3 4", {}},
    {3, 7, "3 w 22 21 9 0 18 2 1 I 3 4", {}},
    {3, 8, "0 1 2 3 11 9 5 6 8 3 4", {}},
    {4, 0, "w 3 0 2 1 9 22", {0.8}},
    {4, 1, "w 3 0 1 2 11 9 5 6 8", {0.8}},
    {4, 2, "w 5 6 8 9 2 22 I 1 0", {0.8}},
    {4, 3, "w 3 11 4 2 6 5 22 I 0 1", {0.8}},
    {4, 4, "w 3 11 4 9 5 6 2 1 0 22 I", {0.8}},
    {4, 5, "w 3 11 4 5 6 8 9 2 1 0 22 I", {0.8}},
    {4, 6, "w 25 26 22 21 28 27 I 24 23 5 6 8", {0.8}},
    {4, 7, "w 3 w 0 21 22 I 2 1 9", {0.8, 0.45}},
    {4, 8, "I", {}},
    {5, 0, "w 0 2 1 3 9 22", {}},
    {5, 1, "w 0 1 2 3 11 9 5 6 8", {}},
    {5, 2, "w 5 6 8 9 2 22 I 1 0", {}},
    {5, 3, "w 3 11 4 2 6 5 22 I 0 1", {}},
    {5, 4, "w 3 11 4 9 5 6 2 1 0 I", {}},
    {5, 5, "w 3 11 4 5 6 8 9 2 1 0 22 I", {}},
    {5, 6, "w 14 15 16 17 21 25 26 22 28 27 24 23 5 6 8 I", {}},
    {5, 7, "w 3 21 w 21 14 15 16 17 0 2 1 9 22 I", {}},
    {5, 8, "I", {}},
    {6, 0, "w 21 22 0 2 1 3 9", {0.1, 0.25}},
    {6, 1, "w I 0 1 2 3 11 9 5 6 8", {0.15}},
    {6, 2, "w 21 22 5 6 8 9 2 I 1 0", {0.1, 0.25}},
    {6, 3, "w 3 11 4 22 I 2 6 I 5 0 1", {0.25, 0.15}},
    {6, 4, "w 3 11 4 I 9 5 6 2 1 0 22 I", {0.05}},
    {6, 5, "w 21 3 11 4 5 6 22 I 8 9 2 1 0", {0.07}},
    {6, 6, "w 21 14 15 16 17 26 25 28 27 22 I 24 23 5 6 8", {}},
    {6, 7, "w 3 21 w 14 15 16 17 5 6 22 8 0 2 1 9 I", {}},
    {6, 8, "I", {}},
};
// clang-format on

TEST_F(TargetTables, EveryGroundPlan) {
  for (const GroundRow& row : kGroundRows) {
    const std::string what = "race " + std::to_string(row.race) + " group " + std::to_string(row.group);
    fresh();
    unit* u = ground_attacker(kGroundAttackers[row.group], 1);
    unit* far = put(planet(), hex_at(planet(), 7, 4), trooper(1, 5));  // 3 hexes away
    ScriptedRandom random({kYes});  // every chance holds
    std::vector<unit*> list{far};
    int out = -5;
    EXPECT_EQ(0, ai_choose_ground_target(row.race, u, 1, list.data(), 1, &out)) << what;
    EXPECT_EQ(row.scans, taken_scans()) << what;
    // The vectors must match in order and number too, so a draw too many or too few fails here
    // even when the searches agree.
    EXPECT_EQ(row.chances, chances(random)) << what;
  }
}

// The bounds of the searches: with a range of 4 and 3 asked for, R is 3,
// H is 2 and T is 4.
TEST_F(TargetTables, GroundPlanBounds) {
  // A sweep runs in passes that reach one hex farther each time and start again at distance 1. For
  // race 1 and class 30 that gives I, then I I@2, then I I@2 I@3, and on to 4, because this plan
  // goes by T and not by the 3 asked for. Race 1 and class 27 searches for 21 and 3 only up to H,
  // hence no @3 there, while its weak-unit searches run at R.
  struct Case {
    int race, cls;
    const char* scans;
  } cases[] = {
      {1, 30, "I I I@2 I I@2 I@3 I I@2 I@3 I@4"},
      {0, 30, "22 I 22 22@2 I I@2 22 22@2 22@3 I I@2 I@3 22 22@2 22@3 22@4 I I@2 I@3 I@4"},
      {1, 27, "w@3 21 21@2 3 3@2 w@3"},
      {5, 27, "w@3 3 3@2 3@3 21 21@2 w@3"},
      {1, 25, "w@3 18 18@2 18@3 21 21@2 26"},
      {0, 0, "w@3 0 2 1 3 9 0 0@2 2 2@2"},
  };
  for (const Case& c : cases) {
    fresh();
    unit* u = ground_attacker(c.cls, 4);
    unit* far = put(planet(), hex_at(planet(), 9, 4), trooper(1, 5));  // 5 hexes away
    ScriptedRandom random({kYes});
    std::vector<unit*> list{far};
    int out = -5;
    EXPECT_EQ(0, ai_choose_ground_target(c.race, u, 3, list.data(), 1, &out)) << c.race << " " << c.cls;
    const std::string log = taken_scans();
    // Only as much of the record is compared as the case spells out; searches that follow it are
    // not checked.
    EXPECT_EQ(c.scans, log.substr(0, std::string(c.scans).size())) << c.race << " " << c.cls;
  }
}

// A chance that fails skips its step or entry.
TEST_F(TargetTables, GroundPlanChancesThatFail) {
  // Each row is the one in kGroundRows without the searches behind a failed chance. Race 2 group 6
  // loses its leading 19 but keeps the 19 later in the sweep. Race 4 group 7 loses both w, the
  // opening one and the plan's own. Race 6 group 3 loses 22 and the first I, and keeps the second
  // I.
  struct Case {
    int race, group;
    const char* scans;
  } cases[] = {
      {2, 6, "w 21 26 25 22 28 27 19 24 23 5 6 8 I"},
      {4, 7, "3 0 21 22 I 2 1 9"},
      {6, 3, "w 3 11 4 2 6 I 5 0 1"},
      {6, 5, "w 3 11 4 5 6 22 I 8 9 2 1 0"},
  };
  for (const Case& c : cases) {
    fresh();
    unit* u = ground_attacker(kGroundAttackers[c.group], 1);
    unit* far = put(planet(), hex_at(planet(), 7, 4), trooper(1, 5));
    ScriptedRandom random({kNo});
    std::vector<unit*> list{far};
    int out = -5;
    EXPECT_EQ(0, ai_choose_ground_target(c.race, u, 1, list.data(), 1, &out)) << c.race << " " << c.group;
    EXPECT_EQ(c.scans, taken_scans()) << c.race << " " << c.group;
  }
}

TEST(TargetTableChecks, TheGameTablesPass) { EXPECT_NO_FATAL(ai_check_target_tables()); }

TEST(TargetTableChecks, AMalformedEntryIsNamed) {
  // A case damages one entry and gives the fatal code, 4401 for space programs and 4402 for ground
  // plans, with the hint that must name the place. Races count from 0 in the hint but steps from
  // 1, so programs[2][2][0] is reported as race 2, step 1. The class limits are tried with the
  // first value past them: 29 after 0 to 28 in space, 32 after 0 to 31 on the ground.
  struct Case {
    const char* what;
    void (*spoil)(space_program_tables&, ground_plan_tables&);
    int code;
    const char* hint;
  } cases[] = {
      {"an unknown space class", [](space_program_tables& s, ground_plan_tables&) { s.programs[2][2][0].classes[3] = 29; },
       4401, "Bad target program\nrace 2 Destroyer step 1"},
      {"a negative space class", [](space_program_tables& s, ground_plan_tables&) { s.common[5][2].classes[0] = -1; },
       4401, "Bad target program\nrace 5 common list step 3"},
      {"an empty class list", [](space_program_tables& s, ground_plan_tables&) { s.programs[1][3][1].classes.clear(); },
       4401, "Bad target program\nrace 1 Missile Boat step 2"},
      {"a letter with classes", [](space_program_tables& s, ground_plan_tables&) { s.programs[1][0][1].classes = {3}; },
       4401, "Bad target program\nrace 1 Battleship step 2"},
      {"an unknown step", [](space_program_tables& s, ground_plan_tables&) {
         s.transport_pass[0].op = static_cast<space_op>(9); }, 4401, "Bad target program\ntransport pass step 1"},
      {"an unknown ground class", [](space_program_tables&, ground_plan_tables& g) { g.plans[4][3][3].entries[1] = 32; },
       4402, "Bad target plan\nrace 4 artillery step 4"},
      {"a class below any installation", [](space_program_tables&, ground_plan_tables& g) {
         // In a plan -1 is valid and stands for any installation, so -2 is the first value below
         // the accepted range.
         g.plans[0][6][2].entries[0] = -2; }, 4402, "Bad target plan\nrace 0 Fighter step 3"},
      {"a single search of two classes", [](space_program_tables&, ground_plan_tables& g) {
         g.plans[3][7][0].entries.push_back(4); }, 4402, "Bad target plan\nrace 3 Tactical Bomber step 1"},
      {"a chance of 1", [](space_program_tables&, ground_plan_tables& g) { g.plans[6][0][0].entries[0].chance = 1.0; },
       4402, "Bad target plan\nrace 6 AFV step 1"},
      {"a negative step chance", [](space_program_tables&, ground_plan_tables& g) { g.plans[2][6][0].chance = -0.5; },
       4402, "Bad target plan\nrace 2 Fighter step 1"},
      {"a weak search with a class", [](space_program_tables&, ground_plan_tables& g) {
         g.plans[0][7][1].entries.push_back(3); }, 4402, "Bad target plan\nrace 0 Tactical Bomber step 2"},
      {"an empty sweep", [](space_program_tables&, ground_plan_tables& g) { g.plans[6][8][0].entries.clear(); },
       4402, "Bad target plan\nrace 6 Blood Skimmer step 1"},
      {"an unknown bound", [](space_program_tables&, ground_plan_tables& g) {
         g.plans[1][1][0].bound = static_cast<plan_bound>(3); }, 4402, "Bad target plan\nrace 1 Hunter step 1"},
      {"the closing plan", [](space_program_tables&, ground_plan_tables& g) { g.race3_closing[1].entries[0] = 40; },
       4402, "Bad target plan\nrace 3 closing step 2"},
  };
  for (const Case& c : cases) {
    // New copies for each case keep the game's tables whole and stop one case's damage from being
    // reported in the next.
    space_program_tables programs = ai_space_programs();
    ground_plan_tables plans = ai_ground_plans();
    c.spoil(programs, plans);
    // Without this reset, a hint left by the case before could be mistaken for this one's.
    kv::reset_exception_state();
    EXPECT_EQ(c.code, kvtest::fatal_code_of([&] { ai_check_target_tables(programs, plans); })) << c.what;
    ASSERT_NE(nullptr, kv::exception_hint_text()) << c.what;
    EXPECT_STREQ(c.hint, kv::exception_hint_text()) << c.what;
  }
  // Leaves no hint behind for tests that run later in the same process.
  kv::reset_exception_state();
}

}  // namespace
