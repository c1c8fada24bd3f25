// The end of a computer warship's tactics: the main attack, race 1's planet
// guard, relief of invaded own planets, holding by foreign planets, the raid
// (with Enter pressed during it), the candidate loop over visible enemies and
// the fallback moves with their upkeep chances.
#include <gtest/gtest.h>

#include <vector>

#include "ai/ai_census.h"
#include "ai/space/ai_warships.h"
#include "base/abandon_game.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "tests/ai/space/ai_warship_fixture.h"
#include "tests/support/fatal.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class WarshipAttack : public aitest::Warships {
 protected:
  void TearDown() override {
    set_idle_services({});
    Warships::TearDown();
  }
};

TEST_F(WarshipAttack, TheMainAttackAndWhoWithdrawsAfterIt) {
  struct Case {
    const char* what;
    int range, enemy_distance;
    bool withdraws;
  } cases[] = {
      {"range 1 attacks at 1 and withdraws", 1, 1, true},
      {"range 2 attacks at 1 and withdraws", 2, 1, true},
      {"range 3 attacks at 2 and stays", 3, 2, false},
  };
  for (const Case& c : cases) {
    again();
    unit* u = own(6, at(20, 15), c.range);
    u->ammo = 2;
    u->damaged_steps = 6;  // spent: effective strength 4
    unit* e = enemy(26, right(at(20, 15), c.enemy_distance));  // a Space Dock does not fire back
    ready(u);
    ScriptedRandom random({kNo});
    EXPECT_EQ(AI_WS_MAIN_ATTACK, ai_warship_attack(u)) << c.what;
    EXPECT_EQ(std::vector<int>{6}, attacks) << c.what;
    if (!u->live() || !e->live()) continue;
    EXPECT_EQ(c.withdraws, u->hex != at(20, 15)) << c.what;
  }
}

TEST_F(WarshipAttack, RaceOnesPlanetGuard) {
  struct Case {
    const char* what;
    int cls, distance;
    std::vector<int> raws;
    int block;
    std::vector<double> draws;
  } cases[] = {
      {"a Battleship 3 from its planet holds", 0, 3, {kYes}, AI_WS_GUARD_HOLD, {0.8}},
      {"without the chance it goes on", 0, 3, {kNo}, AI_WS_PASSED, {0.8}},
      {"a Battleship of class 2 has no guard", 2, 3, {kYes}, AI_WS_PASSED, {}},
      {"a Cruiser of class 5 neither", 5, 3, {kYes}, AI_WS_PASSED, {0.3}},
      {"a Cruiser of class 4 holds with 0.2", 4, 3, {kYes}, AI_WS_GUARD_HOLD, {0.2}},
      {"a missile boat 2 away goes to guard", 10, 2, {kYes}, AI_WS_GUARD, {0.75}},
      {"2 away without the chance: no second draw", 0, 2, {kNo}, AI_WS_PASSED, {0.8}},
      {"4 away: no draw", 1, 4, {kYes}, AI_WS_PASSED, {}},
  };
  for (const Case& c : cases) {
    again();
    space(40, 30, at(1, 1), at(23, 15));
    own_planet(1, 1);
    unit* u = own(c.cls, right(at(23, 15), -c.distance));
    ready(u);
    ScriptedRandom random(c.raws);
    const int start = u->hex;
    EXPECT_EQ(c.block, ai_warship_attack(u)) << c.what;
    EXPECT_EQ(c.draws, chances(random)) << c.what;
    EXPECT_EQ(c.block == AI_WS_GUARD, u->hex != start) << c.what;
  }
}

TEST_F(WarshipAttack, ReliefOfInvadedOwnPlanetsWithinTwoAndAHalfMoves) {
  struct Case {
    const char* what;
    int race, movement, distance;
    bool invaded;
    std::vector<int> raws;
    int block;
    std::vector<double> draws;
  } cases[] = {
      {"movement 4: 10 hexes", 1, 4, 10, true, {kNo}, AI_WS_RELIEF, {}},
      {"movement 4: not 11", 1, 4, 11, true, {kNo}, AI_WS_PASSED, {0.3}},
      {"movement 5: 12 hexes", 1, 5, 12, true, {kNo}, AI_WS_RELIEF, {}},
      {"movement 5: not 13", 1, 5, 13, true, {kNo}, AI_WS_PASSED, {0.3}},
      {"a planet without an invader is no call", 1, 4, 5, false, {kNo}, AI_WS_PASSED, {0.3}},
      {"race 5: 0.8", 5, 4, 5, true, {kYes}, AI_WS_RELIEF, {0.8}},
      {"race 5: else 0.67", 5, 4, 5, true, {kNo, kYes}, AI_WS_RELIEF, {0.8, 0.67}},
      {"race 0: 0.67 alone", 0, 4, 5, true, {kNo}, AI_WS_PASSED, {0.67, 0.3}},
  };
  for (const Case& c : cases) {
    again();
    if (c.race == 5) seat(4, 5, 0);
    computer_to_move(c.race);
    space(40, 30, at(1, 1), at(38, 15));
    own_planet(1, c.race);
    planet_maps[1].invader = c.invaded ? 2 : -1;
    unit* u = ship_of(c.race, 17, right(at(38, 15), -c.distance), 1, c.movement);
    ready(u);
    ai_space_state().race = c.race;
    ScriptedRandom random(c.raws);
    EXPECT_EQ(c.block, ai_warship_attack(u)) << c.what;
    EXPECT_EQ(c.draws, chances(random)) << c.what;
    if (c.block != AI_WS_RELIEF) continue;
    EXPECT_LT(dist(space_map, u->hex, at(38, 15)), c.distance) << c.what;
    EXPECT_EQ(1, ai_space_state().working_range) << c.what;  // the full range
  }
}

TEST_F(WarshipAttack, HoldingByAForeignPlanet) {
  struct Case {
    const char* what;
    int enemy_distance;  // -1: none
    int companions;
    int block;
    std::vector<double> draws;
  } cases[] = {
    {"no enemy nearer than 4, alone: holds", 4, 0, AI_WS_HOLD, {0.95}},
    {"one other own unit by the planet: holds", 4, 1, AI_WS_HOLD, {0.95}},
    {"two others: on", 4, 2, AI_WS_PASSED, {}},
    {"an enemy 3 away: on", 3, 0, AI_WS_PASSED, {}},
    {"no enemy at all: on", -1, 0, AI_WS_PASSED, {}},
  };
  for (const Case& c : cases) {
    again();
    space(40, 30, at(20, 15), at(38, 28));
    own_planet(0, 0);
    unit* u = own(13, right(at(20, 15), 2));  // a Recon ship: no guard, relief or raid
    for (int k = 0; k < c.companions; ++k) own(13, at(20, 13 + 4 * k));
    if (c.enemy_distance >= 0) enemy(13, right(u->hex, c.enemy_distance));
    ready(u);
    ScriptedRandom random({kYes});
    EXPECT_EQ(c.block, ai_warship_attack(u)) << c.what;
    EXPECT_EQ(c.draws, chances(random)) << c.what;
  }
}

// Race 0's planets in list order with its units near each: the raid aims at
// the fewest, or with 0.4 at the one that was best before it.
TEST_F(WarshipAttack, TheRaidAimsAtTheWeakestPlanetOrTheOneBestBeforeIt) {
  struct Case {
    const char* what;
    std::vector<int> near;  // race 0's units within 3 of planets 2, 3, 4 (in list order)
    int runner_raw;
    int target;  // index of the planet aimed at
    std::vector<double> draws;
  } cases[] = {
    {"the fewest", {2, 1, 3}, kNo, 3, {0.3, 0.4}},
    {"with 0.4 the previous best", {2, 1, 3}, kYes, 2, {0.3, 0.4}},
    {"the previous best, not the second fewest", {3, 2, 1}, kYes, 3, {0.3, 0.4}},
    {"one with none stops the walk", {0, 1, 2}, kYes, 2, {0.3}},
  };
  for (const Case& c : cases) {
    again();
    const int cols[3] = {5, 15, 25};
    for (int k = 0; k < 3; ++k) {
      add_planet(2 + k, at(cols[k], 5));
      for (int n = 0; n < c.near[static_cast<size_t>(k)]; ++n) enemy(13, at(cols[k] - 1 + n, 6));
    }
    // The list is walked head first: planet 2 last pushed comes first.
    for (int k = 2; k >= 0; --k) own_planet(2 + k, 0);
    unit* u = own(17, at(20, 25));
    ready(u);
    ScriptedRandom random({kNo, kYes, c.runner_raw, kNo});  // no finishing off; the raid
    EXPECT_EQ(AI_WS_RAID, ai_warship_attack(u)) << c.what;
    EXPECT_EQ(c.draws, block_chances(random)) << c.what;
    EXPECT_EQ(planet_maps[c.target].planet_hex, u->destination_stack[0]) << c.what;
    EXPECT_NE(at(20, 25), u->hex) << c.what;  // toward it
  }
}

TEST_F(WarshipAttack, AnUnexploredPlanetIsNeverRaided) {
  add_planet(2, at(5, 5));
  own_planet(2, 0);
  space_map.hexes[static_cast<size_t>(at(5, 5))].explored &= ~(1u << 1);
  enemy(13, at(30, 25));
  unit* u = own(17, at(20, 25));
  ready(u);
  ScriptedRandom random({kNo, kYes});
  EXPECT_EQ(AI_WS_PASSED, ai_warship_attack(u));
  EXPECT_EQ(std::vector<double>{0.3}, block_chances(random));
  EXPECT_EQ(0, u->destination_stack[0] > 0 ? 1 : 0);
}

// Enter pressed while the raid runs, in a game without humans: the raid's
// guard takes it and the unit goes on to the candidate loop. A numbered
// check raised there still ends the program.
class RaidGuard : public WarshipAttack {
 protected:
  void SetUp() override {
    WarshipAttack::SetUp();
    game_state.option_bits2 &= ~OPT2_FAST_MODE;  // every idle tick polls
    game_state.option_bits2 |= OPT2_NO_HUMAN;
    add_planet(2, at(5, 5));
    own_planet(2, 0);
    enemy(20, at(30, 25));  // a GunBoat: not much stronger than a Monitor
    u_ = own(21, at(20, 25));  // a Monitor: no escort, guard or relief; it raids
    ready(u_);
  }
  // The first poll after the raid's chance was drawn runs the action.
  void during_the_raid(void (*action)()) {
    action_ = action;
    idle_services s;
    s.poll_event = [] {
      if (raid_started() && !done_) {
        done_ = true;
        action_();
      }
      return 0;
    };
    set_idle_services(s);
  }
  // The raid has drawn its chance.
  static bool raid_started() {
    for (const random_draw_info& d : random_->draws())
      if (d.kind == random_draw_info::CHANCE && d.p == 0.3) return true;
    return false;
  }
  unit* u_ = nullptr;
  static inline void (*action_)() = nullptr;
  static inline const ScriptedRandom* random_ = nullptr;
  static inline bool done_ = false;
};

TEST_F(RaidGuard, EnterDuringTheRaidIsTakenAndTheUnitGoesOn) {
  done_ = false;
  during_the_raid([] { throw abandon_game{}; });
  ScriptedRandom random({kNo, kYes, kNo});  // no finishing off; the raid's 0.3; no stand-off
  random_ = &random;
  int block = -1;
  EXPECT_NO_THROW(block = ai_warship_tactics(u_));
  EXPECT_TRUE(done_);
  EXPECT_EQ(0, u_->destination_stack[0] > 0 ? 1 : 0);  // the raid ended before its target was set
  EXPECT_GE(block, AI_WS_STAND_OFF);                     // the candidate loop or later took the unit
  EXPECT_EQ(0, in_idle_pump);                             // and the idle pump works again
}

TEST_F(RaidGuard, ANumberedCheckDuringTheRaidStillEndsTheProgram) {
  done_ = false;
  during_the_raid([] { KV_CHECK(false, 4321); });
  ScriptedRandom random({kNo, kYes, kNo});
  random_ = &random;
  EXPECT_EQ(4321, kvtest::fatal_code_of([&] { ai_warship_tactics(u_); }));
  EXPECT_TRUE(done_);
  idle_pump_clear_guard();
}

}  // namespace
