// A computer warship without a target in range: the visible enemies weighed
// one by one (stand off, back away, close in, get near, fire in place), then
// the fallback moves with the upkeep chances by skill and race.
#include <gtest/gtest.h>

#include <vector>

#include "ai/ai_census.h"
#include "ai/space/ai_warships.h"
#include "base/game_state.h"
#include "tests/ai/space/ai_warship_fixture.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class WarshipCandidates : public aitest::Warships {};

TEST_F(WarshipCandidates, MuchStrongerOrNot) {
  struct Case {
    const char* what;
    int cls, enemy_cls;
    std::vector<int> raws;
    int block;
    std::vector<double> first_draws;
  } cases[] = {
      {"a GunBoat stands off from a Battleship", 20, 0, {kYes}, AI_WS_STAND_OFF, {0.8}},
      {"or backs away from it", 20, 0, {kNo, kYes}, AI_WS_BACK_OFF, {0.8, 0.45}},
      {"or passes it", 20, 0, {kNo, kNo}, AI_WS_PASSED, {0.8, 0.45}},
      {"a Destroyer does not count it much stronger", 6, 0, {kNo}, AI_WS_NEAREST, {0.15, 0.75}},
      {"and may stand off all the same", 6, 0, {kYes}, AI_WS_STAND_OFF, {0.15}},
  };
  for (const Case& c : cases) {
    again();
    unit* u = own(c.cls, at(20, 15), 2);
    unit* e = enemy(c.enemy_cls, at(28, 15));
    ready(u);
    ScriptedRandom random(c.raws);
    EXPECT_EQ(c.block, ai_warship_candidates(u)) << c.what;
    const std::vector<double> drawn = chances(random);
    ASSERT_GE(drawn.size(), c.first_draws.size()) << c.what;
    EXPECT_EQ(c.first_draws, std::vector<double>(drawn.begin(), drawn.begin() + c.first_draws.size())) << c.what;
    if (c.block == AI_WS_BACK_OFF) {
      EXPECT_GT(dist(space_map, u->hex, e->hex), 8) << c.what;
    }
    if (c.block == AI_WS_NEAREST) {
      EXPECT_LT(dist(space_map, u->hex, e->hex), 8) << c.what;
    }
  }
}

TEST_F(WarshipCandidates, TheMarginGrowsWithTheFleetsLead) {
  // A Destroyer (11) against a Space Dragon (16): much stronger with the
  // margin 4, not once the race's fleet leads far enough late in the war.
  struct Case {
    const char* what;
    int turn, own_units, own_strength;
    std::vector<int> raws;
    std::vector<double> first_draws;
  } cases[] = {
      {"margin 4: much stronger", 5, 60, 600, {kNo}, {0.8}},
      {"turn 13, 31 ships: 5, no longer", 13, 31, 0, {kNo}, {0.15}},
      {"turn 16 with a lead: 5 and the 0.2 for 6", 16, 20, 100, {kYes, kNo}, {0.2, 0.15}},
      {"turn 19 with a big lead: both draws", 19, 40, 400, {kNo, kNo, kNo}, {0.2, 0.1, 0.15}},
  };
  for (const Case& c : cases) {
    again();
    space_map.round_counter = c.turn;
    ai_census_table[1].space_units = c.own_units;
    ai_census_table[1].space_strength = c.own_strength;
    ai_census_table[0].space_units = 0;
    ai_census_table[0].space_strength = 0;
    unit* u = own(6, at(20, 15), 2);
    enemy(28, at(28, 15));
    ready(u);
    ScriptedRandom random(c.raws);
    ai_warship_candidates(u);
    const std::vector<double> drawn = chances(random);
    ASSERT_GE(drawn.size(), c.first_draws.size()) << c.what;
    EXPECT_EQ(c.first_draws, std::vector<double>(drawn.begin(), drawn.begin() + c.first_draws.size())) << c.what;
  }
}

TEST_F(WarshipCandidates, TheLastTwoAreNeverPassedOver) {
  unit* u = own(6, at(20, 15), 2);
  for (int col : {26, 27, 28}) enemy(6, at(col, 15));
  ready(u);
  ai_space_state().reachable_count = 0;  // nowhere to go: nothing but draws and fire
  ScriptedRandom random({kNo, kYes, kNo});
  EXPECT_EQ(AI_WS_PASSED, ai_warship_candidates(u));
  // Candidate 0: stand-off, passed over; 1 and 2: stand-off, the later
  // stand-off; no pass-over draw.
  EXPECT_EQ((std::vector<double>{0.15, 0.25, 0.15, 0.75, 0.15, 0.75}), block_chances(random));
}

TEST_F(WarshipCandidates, OwnAndPeacefulRacesArePassedWithoutAChance) {
  drawing_relations();
  unit* u = own(17, at(20, 15), 2);  // a Light Cruiser: its hex filter draws nothing
  enemy(6, at(26, 15));
  ScriptedRandom random({ScriptedRandom::range_value(0, 100, 90)});  // peace, every time it is asked
  ready(u);
  ai_space_state().enemies.insert(ai_space_state().enemies.begin(), own(17, at(10, 15)));
  ai_space_state().enemy_count += 1;
  EXPECT_EQ(AI_WS_PASSED, ai_warship_candidates(u));
  EXPECT_TRUE(chances(random).empty());
}

TEST_F(WarshipCandidates, ARefusedShotClearsTheMovedMarkAndTheNextRangeIsTried) {
  unit* u = own(6, at(20, 15), 2);
  unit* e = enemy(6, beside(space_map, at(20, 15), 2));
  ready(u);
  ai_space_state().reachable_count = 0;
  u->ammo = 0;  // the rules refuse every shot
  u->set(UNIT_MOVED, true);
  ScriptedRandom random({kNo});
  EXPECT_EQ(AI_WS_PASSED, ai_warship_candidates(u));
  EXPECT_FALSE(u->has(UNIT_MOVED));
  EXPECT_TRUE(attacks.empty());
  EXPECT_TRUE(e->live());
}

TEST_F(WarshipCandidates, AnEmptyListGoesOnToTheFallback) {
  unit* u = own(6, at(20, 15), 2);
  ready(u);
  ScriptedRandom random({kYes});
  EXPECT_EQ(AI_WS_PASSED, ai_warship_candidates(u));
  EXPECT_TRUE(random.draws().empty());
}

TEST_F(WarshipCandidates, FallbackMoves) {
  struct Case {
    const char* what;
    int cls;
    bool hexes;        // the turn's reachable hexes left
    int enemy_offset;  // an enemy that many columns off (0: none)
    int waypoint;      // the first AI waypoint
    int block;
    int planet_owner = -1;  // Terra's owner (-1: nobody's)
  } cases[] = {
      {"with hexes to go to: wanders", 6, true, 0, -1, AI_WS_WANDER},
      {"none, an enemy one move away: holds", 6, false, 4, -1, AI_WS_ENEMY_NEAR},
      {"none, an enemy one hex farther: on", 6, false, 5, -1, AI_WS_TOWARD_ENEMY},
      {"a missile boat stops", 10, false, 0, -1, AI_WS_MISSILE_STOP},
      {"a waypoint to patrol toward", 6, false, 0, 30 * 30 + 15, AI_WS_PATROL},
      {"no waypoint, no home, no enemy", 6, false, 0, -1, AI_WS_NOTHING},
      // Leaving home takes a hex away from the race's own planet, which a
      // list without hexes does not give: the unit stays.
      {"a home and an enemy one hex farther: stays", 6, false, 5, -1, AI_WS_NOTHING, 1},
      {"another race's planet is no home: on", 6, false, 5, -1, AI_WS_TOWARD_ENEMY, 2},
  };
  for (const Case& c : cases) {
    again();
    if (c.planet_owner >= 0) own_planet(0, c.planet_owner);
    unit* u = own(c.cls, at(20, 15));
    for (int32_t& h : u->ai_history) h = c.waypoint;
    if (c.enemy_offset != 0) enemy(6, right(at(20, 15), c.enemy_offset));
    ready(u);
    if (!c.hexes) ai_space_state().reachable_count = 0;
    ScriptedRandom random({kNo});
    EXPECT_EQ(c.block, ai_warship_fallback(u)) << c.what;
  }
}

TEST_F(WarshipCandidates, APatrolTakesTheNextWaypointWithinTwoHexes) {
  struct Case {
    const char* what;
    int offset;  // the first waypoint that many columns off
    bool next;
  } cases[] = {
      {"two hexes off", 2, true},
      {"one hex off", 1, true},
      {"three hexes off", 3, false},
  };
  for (const Case& c : cases) {
    again();
    unit* u = own(6, at(20, 15));
    const int first = right(at(20, 15), c.offset), second = at(10, 5);
    for (int32_t& h : u->ai_history) h = -1;
    u->ai_history[0] = first;
    u->ai_history[1] = second;
    ready(u);
    ai_space_state().reachable_count = 0;
    ScriptedRandom random({kNo});
    EXPECT_EQ(AI_WS_PATROL, ai_warship_fallback(u)) << c.what;
    EXPECT_EQ(c.next ? second : first, u->ai_history[0]) << c.what;
    EXPECT_LT(dist(space_map, u->hex, c.next ? second : first), dist(space_map, at(20, 15), c.next ? second : first))
        << c.what;
  }
}

TEST_F(WarshipCandidates, ADamagedVeteranMaySkipAHostilePlanetAndRefit) {
  own_planet(0, 0);  // Terra, race 0's
  unit* u = own(6, at(20, 15));
  u->experience_level = 2;
  u->damaged_steps = 2;
  ready(u);
  ai_space_state().reachable_count = 0;
  ScriptedRandom random({kYes});
  EXPECT_EQ(AI_WS_REPAIR, ai_warship_fallback(u));
  // The skip, the repair chance, then the refit's own.
  EXPECT_EQ((std::vector<double>{0.33, 0.65, 0.66}), chances(random));
}

TEST_F(WarshipCandidates, UpkeepChancesBySkillAndRace) {
  struct Case {
    int race, skill;
    double chance;
  } cases[] = {{1, 0, 0.35}, {1, 1, 0.25}, {1, 2, 0.15}, {1, 4, 0.15},
               {5, 0, 0.85}, {5, 1, 0.75}, {5, 2, 0.65}};
  for (const Case& c : cases) {
    again();
    if (c.race == 5) seat(4, 5, 0);
    game_state.ai_skill = c.skill;
    unit* u = ship_of(c.race, 6, at(20, 15));
    u->ammo = 5;
    ready(u);
    ai_space_state().reachable_count = 0;
    ScriptedRandom random({kNo, kYes});  // no repair, upkeep (then its own 0.66)
    EXPECT_EQ(AI_WS_UPKEEP, ai_warship_fallback(u)) << c.race << " " << c.skill;
    const std::vector<double> drawn = chances(random);
    ASSERT_EQ(3u, drawn.size());
    EXPECT_EQ(c.race == 5 ? 0.85 : 0.65, drawn[0]);
    EXPECT_DOUBLE_EQ(c.chance, drawn[1]) << c.race << " " << c.skill;
  }
}

}  // namespace
