// The planet unit's target choice: plans by race and class, the opening
// weak-unit check and the closing scans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/tactics/ai_targets.h"
#include "tests/ai/ai_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;
using strings = std::vector<std::string>;

class GroundTargets : public aitest::AiWorld {
 protected:
  void SetUp() override {
    AiWorld::SetUp();
    show(planet());
  }
  // An attacker of race 0 and the class at hex 44 (column 4, row 4), selected.
  unit* attacker(int cls, int range, int air_attack = 0) {
    unit_type t = trooper(0, cls);
    t.range = range;
    t.air_attack = air_attack;
    t.installation = cls >= 14 && cls <= 22;
    unit* u = put(planet(), 44, t);
    pick(u);
    scans.clear();
    return u;
  }
  // A candidate of the race and class in the row of the column (in row 4 at
  // distance column - 4 from the attacker).
  unit* target(int cls, int column, int lost = 0, int race = 1, int cost = 0, int row = 4) {
    unit_type t = trooper(race, cls);
    t.cost = cost;
    t.installation = cls >= 14 && cls <= 22;
    unit* u = put(planet(), hex_at(planet(), column, row), t);
    u->lost_steps = lost;
    return u;
  }
  int choose(int race, unit* u, int max_range, const std::vector<unit*>& list) {
    out = -5;
    return ai_choose_ground_target(race, u, max_range, list.data(), static_cast<int>(list.size()), &out);
  }
  int out = -5;
};

TEST_F(GroundTargets, Race0AFVWithNothingAccepted) {
  unit* u = attacker(0, 2);
  unit* beyond = target(5, 7);  // 3 hexes away: every scan ends at it
  EXPECT_EQ(0, choose(0, u, 5, {beyond}));
  EXPECT_EQ(0, out);
  EXPECT_EQ((strings{"w2:3", "1:0", "1:2", "1:1", "1:3", "1:9", "1:0", "2:0", "1:2", "2:2", "1:1", "2:1", "1:3",
                     "2:3", "1:9", "2:9"}),
            scan_log());
}

TEST_F(GroundTargets, Race3TacticalBomberWithNothingAccepted) {
  unit* u = attacker(27, 2);
  unit* beyond = target(5, 7);
  EXPECT_EQ(0, choose(3, u, 2, {beyond}));
  EXPECT_EQ((strings{"1:3",  "2:3",  "w2:3", "1:22", "1:21", "1:9",  "1:0",  "1:18", "1:2",  "1:1",  "1:I",
                     "1:22", "2:22", "1:21", "2:21", "1:9",  "2:9",  "1:0",  "2:0",  "1:18", "2:18", "1:2",
                     "2:2",  "1:1",  "2:1",  "1:I",  "2:I",  "1:3",  "2:3",  "1:4",  "2:4"}),
            scan_log());
}

TEST_F(GroundTargets, Race6ChancesAreDrawnOncePerPass) {
  unit* u = attacker(0, 2);
  unit* beyond = target(5, 7);
  ScriptedRandom random({kNo});
  EXPECT_EQ(0, choose(6, u, 2, {beyond}));
  EXPECT_EQ((std::vector<double>{0.1, 0.25, 0.1, 0.25}), chances(random));
  EXPECT_EQ((strings{"w2:3", "1:0", "1:2", "1:1", "1:3", "1:9", "1:0", "2:0", "1:2", "2:2", "1:1", "2:1", "1:3",
                     "2:3", "1:9", "2:9"}),
            scan_log());
}

TEST_F(GroundTargets, NoSelectedUnitOrNoCandidate) {
  unit* u = attacker(0, 2);
  unit* t = target(5, 5, 8);
  ScriptedRandom spy({kYes}, true);
  EXPECT_EQ(0, choose(4, u, 2, {}));
  EXPECT_EQ(0, out);
  game_state.selected_unit = nullptr;
  EXPECT_EQ(0, choose(4, u, 2, {t}));
  EXPECT_EQ(-5, out);
  EXPECT_TRUE(spy.draws().empty());
  EXPECT_TRUE(scans.empty());
}

TEST_F(GroundTargets, TheOpeningWeakUnitCheck) {
  struct Case {
    int race, cls;
    int draw;  // race 4's chance
    bool checked;
  } cases[] = {
      {0, 0, kNo, true},  {1, 1, kNo, true},   {2, 2, kNo, true},  {5, 5, kNo, true}, {6, 6, kNo, true},
      {4, 0, kYes, true}, {4, 0, kNo, false},  {3, 0, kYes, false}, {0, 30, kYes, false},
  };
  for (const Case& c : cases) {
    fresh();
    show(planet());
    unit* u = attacker(c.cls, 2);
    unit* weak = target(18, 6, 7);  // an installation of strength 3: no plan of these takes it first
    ScriptedRandom random({c.draw});
    choose(c.race, u, 2, {weak});
    const strings log = scan_log();
    const bool first_is_weak = !log.empty() && log.front() == "w2:3";
    EXPECT_EQ(c.checked, first_is_weak) << c.race << " " << c.cls;
    if (c.checked) { EXPECT_EQ(0, out); }
  }
}

TEST_F(GroundTargets, AWeakHostileUnitBeforeThePlan) {
  unit* u = attacker(0, 2);
  unit* afv = target(0, 5);
  unit* weak_infantry = target(5, 6, 7);
  EXPECT_EQ(1, choose(0, u, 2, {afv, weak_infantry}));
  EXPECT_EQ(1, out);
  EXPECT_EQ((strings{"w2:3"}), scan_log());
}

TEST_F(GroundTargets, ThePlanOrder) {
  // Race 0's AFV: an AFV two hexes away before Artillery next to it? No: the
  // sweep asks every class at distance 1 first, then at 2.
  unit* u = attacker(0, 2);
  unit* afv = target(0, 6);
  unit* artillery = target(3, 5);
  EXPECT_EQ(1, choose(0, u, 2, {artillery, afv}));
  EXPECT_EQ(0, out);
  EXPECT_EQ((strings{"w2:3", "1:0", "1:2", "1:1", "1:3"}), scan_log());
}

TEST_F(GroundTargets, AttackersThatNeverChoose) {
  for (int cls : {14, 18, 21, 22, 23, 24, 28}) {
    for (int race : {0, 3}) {
      fresh();
      show(planet());
      unit* u = attacker(cls, 2);
      unit* t = target(5, 4, 5, 1, 0, 2);  // strength 5: no weak unit, but the closing scan would take it
      EXPECT_EQ(0, choose(race, u, 2, {t})) << cls << " " << race;
      EXPECT_EQ(0, out);
      EXPECT_EQ(race == 3 ? strings{} : strings{"w2:3"}, scan_log()) << cls << " " << race;
    }
  }
}

TEST_F(GroundTargets, BloodSkimmersSearchInstallationsToTheirFullRange) {
  unit* u = attacker(30, 3);
  unit* beyond = target(5, 8);
  EXPECT_EQ(0, choose(1, u, 1, {beyond}));
  EXPECT_EQ((strings{"1:I", "1:I", "2:I", "1:I", "2:I", "3:I"}), scan_log());
  // The closing scan keeps to the smaller range.
  unit* t = target(5, 6, 2);
  scans.clear();
  EXPECT_EQ(0, choose(1, u, 1, {t}));
  EXPECT_EQ(1, choose(1, u, 2, {t}));
}

TEST_F(GroundTargets, MaximumRangeZero) {
  unit* u = attacker(25, 2, 5);
  unit* t = target(5, 5, 2);
  EXPECT_EQ(0, choose(1, u, 0, {t}));
  EXPECT_EQ((strings{"w0:3", "1:21"}), scan_log());
  // The closing scan then counts only a candidate in the attacker's own hex.
  unit* below = target(5, 4, 0);
  EXPECT_EQ(1, choose(1, u, 0, {t, below}));
  EXPECT_EQ(1, out);
}

TEST_F(GroundTargets, TheClosingScan) {
  // Artillery never gets a target from the plan: the closing scan decides.
  struct Case {
    const char* what;
    int air_attack;
    std::vector<int> columns, lost, classes;
    int found, index;
  } cases[] = {
      {"the weakest", 0, {5, 6}, {1, 2}, {5, 5}, 1, 1},
      {"the earlier of equal strength", 0, {6, 5}, {2, 2}, {5, 5}, 1, 0},
      {"a candidate after one beyond reach", 0, {9, 6}, {5, 2}, {5, 5}, 1, 1},
      {"no flyer without air attack", 0, {5}, {5}, {25}, 0, 0},
      {"a flyer with air attack", 4, {5}, {5}, {25}, 1, 0},
  };
  for (const Case& c : cases) {
    fresh();
    show(planet());
    unit* u = attacker(3, 2, c.air_attack);
    std::vector<unit*> list;
    for (size_t i = 0; i < c.columns.size(); ++i) list.push_back(target(c.classes[i], c.columns[i], c.lost[i]));
    ScriptedRandom random({kNo});
    EXPECT_EQ(c.found, choose(1, u, 2, list)) << c.what;
    EXPECT_EQ(c.index, out) << c.what;
  }
}

TEST_F(GroundTargets, Race3ClosingScanTakesTheCostliest) {
  unit* u = attacker(3, 2);
  unit* cheap_weak = target(5, 5, 5, 1, 10);
  unit* dear = target(6, 6, 0, 1, 40);
  target(0, 5, 3, 1, 40, 5);
  unit* dear_weaker = planet().hexes[static_cast<size_t>(hex_at(planet(), 5, 5))].ground;
  EXPECT_EQ(1, choose(3, u, 2, {cheap_weak, dear, dear_weaker}));
  EXPECT_EQ(2, out);
  fresh();
  show(planet());
  u = attacker(3, 2);
  unit* free_a = target(5, 5, 5);
  unit* free_b = target(5, 6, 6);
  EXPECT_EQ(0, choose(3, u, 2, {free_a, free_b}));
  EXPECT_EQ(0, out);
}

TEST_F(GroundTargets, TwoComputerPlayersWithAHumanInTheGame) {
  computer(0);
  computer(1);
  unit* u = attacker(0, 2);
  unit* a = target(0, 5, 7);
  unit* b = target(0, 6, 2);
  EXPECT_EQ(1, choose(0, u, 2, {b, a}));
  EXPECT_EQ(1, out);  // not hostile, yet the closing scan takes the weakest
  EXPECT_EQ("2:9", scan_log().back());  // the weak-unit check and the whole plan found nothing
}

TEST_F(GroundTargets, Checks) {
  unit* u = attacker(0, 2);
  unit* t = target(5, 5);
  EXPECT_EQ(1044, kvtest::fatal_code_of([&] { choose(-1, u, 2, {t}); }));
  u->hex = 500;
  EXPECT_EQ(1046, kvtest::fatal_code_of([&] { choose(0, u, 2, {t}); }));
  u->hex = 44;
}

}  // namespace
