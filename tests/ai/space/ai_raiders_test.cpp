// A computer race's raiders: race 4's Manned Torpedoes and race 0's raider
// strike and break away, refit, close in or hunt soft targets; race 6's
// Manned Torpedoes go for the most valuable hostile target within reach,
// never for an allied unit, and strike with their own range.
#include "ai/space/ai_raiders.h"

#include <gtest/gtest.h>

#include <vector>

#include "ai/tactics/ai_attack.h"
#include "ai/space/ai_space_chain.h"
#include "ai/tactics/ai_upkeep.h"
#include "base/scoped_flag.h"
#include "tests/ai/space/ai_fleet_fixture.h"
#include "tests/support/fatal.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class Raiders : public aitest::FleetWorld {
 protected:
  void SetUp() override {
    FleetWorld::SetUp();
    computer(4);
  }
  // A Manned Torpedo of race 4 or 6 (or race 0's raider, a Cruiser by
  // design) with movement 4, its range and a ray attack of 4.
  unit* torpedo(int race, int hex, int range = 1, int max_ammo = 6, int max_fuel = 20) {
    unit_type t = ship(race, race == 0 ? 3 : 12);
    if (race == 0) t.name_index = AI_RAIDER_NAME_INDEX;
    t.range = range;
    t.ray_attack = 4;
    return stocked(t, hex, {.max_fuel = max_fuel, .max_ammo = max_ammo});
  }
  // The combat fought was the unit's attack on the target.
  bool attacked(const unit* by, const unit* target) const {
    return result.valid != 0 && result.attacker == by && result.defender == target;
  }
  // A Manned Torpedo is spent by its attack: the target shows it.
  static bool struck(const ai_unit_handle& target) {
    return !target.alive() || target.u->lost_steps + target.u->damaged_steps > 0;
  }
};

TEST_F(Raiders, Race4Torpedo) {
  struct Case {
    const char* what;
    int cls, enemy_distance;  // 0: no enemy
    int ammo, max_ammo;
    std::vector<int> raws;
    int handled;
    bool attacks;
    int distance_after;  // from the enemy, -1 not checked
  } cases[] = {
      {"a Transport beside it: strikes", 8, 1, 6, 6, {kNo}, 1, true, -1},
      {"a Transport 3 away: closes in and strikes", 8, 3, 6, 6, {kNo}, 1, true, -1},
      {"the enemy 6 away: heads for it", 3, 6, 6, 6, {kNo}, 1, false, 2},
      {"short of ammunition out of contact: refits", 3, 6, 2, 6, {kNo}, 1, false, 6},
      {"a small magazine does not count", 3, 6, 2, 3, {kNo}, 1, false, 2},
      {"nobody in sight: passes on", 3, 0, 6, 6, {kNo}, 0, false, -1},
  };
  for (const Case& c : cases) {
    fresh();
    computer(4);
    mover(4);
    const int at_hex = at(20, 10);
    unit* u = torpedo(4, at_hex, 1, c.max_ammo);
    u->ammo = c.ammo;
    unit* enemy = c.enemy_distance > 0 ? vessel(0, c.cls, below(at_hex, c.enemy_distance)) : nullptr;
    ready(u);
    result = combat_result{};
    const ai_unit_handle self = ai_unit_handle::of(u);
    const ai_unit_handle target = ai_unit_handle::of(enemy);
    ScriptedRandom random(c.raws);
    EXPECT_EQ(c.handled, ai_race4_torpedo_block(u)) << c.what;
    if (enemy != nullptr) {
      EXPECT_EQ(c.attacks, struck(target)) << c.what;
    }
    EXPECT_EQ(!c.attacks, self.alive()) << c.what;
    if (c.distance_after >= 0 && enemy != nullptr) {
      EXPECT_EQ(c.distance_after, dist(space_map, u->hex, enemy->hex)) << c.what;
    }
    if (c.ammo < 3 && c.max_ammo > 3) {
      EXPECT_GT(u->ammo, c.ammo) << c.what;
    }
  }
}

TEST_F(Raiders, Race4TorpedoDrawsForADistantEnemyOnly) {
  for (int d : {4, 6}) {
    fresh();
    computer(4);
    mover(4);
    const int at_hex = at(20, 10);
    unit* u = torpedo(4, at_hex);
    vessel(0, 3, below(at_hex, d));
    ready(u);
    ScriptedRandom random({kNo});
    ai_race4_torpedo_block(u);
    EXPECT_EQ(d > 4 ? std::vector<double>{0.3} : std::vector<double>{}, chances(random)) << d;
  }
}

TEST_F(Raiders, Race0Raider) {
  struct Case {
    const char* what;
    int cls, distance;
    int fuel, max_fuel;
    std::vector<int> raws;
    int handled;
    bool attacks, moved;
  } cases[] = {
      {"a Transport beside it: strikes", 8, 1, 20, 20, {kNo}, 1, true, true},
      {"a Cruiser beside it is passed over", 3, 1, 20, 20, {kNo}, 0, false, false},
      {"the enemy 7 away: no refit without the chance", 3, 7, 20, 20, {kNo}, 0, false, false},
      {"the enemy 7 away, fuel tanks of 2: refits", 3, 7, 2, 2, {kNo}, 1, false, false},
      {"a Recon 5 away with fuel 4: not hunted", 13, 5, 4, 20, {kNo}, 0, false, false},
      {"a Recon 5 away with fuel 5: hunted", 13, 5, 5, 20, {kNo}, 1, true, true},
      {"a Hive beyond its fuel: heads for it", 25, 9, 5, 20, {kNo}, 1, false, true},
  };
  for (const Case& c : cases) {
    fresh();
    mover(0);
    const int at_hex = at(20, 5);
    unit* u = torpedo(0, at_hex, 1, 6, c.max_fuel);
    u->fuel = c.fuel;
    unit* prey = vessel(2, c.cls, below(at_hex, c.distance));
    ready(u);
    result = combat_result{};
    ScriptedRandom random(c.raws);
    EXPECT_EQ(c.handled, ai_race0_raider_block(u)) << c.what;
    EXPECT_EQ(c.attacks, attacked(u, prey)) << c.what;
    EXPECT_EQ(c.moved, u->hex != at_hex) << c.what;
    if (c.attacks && c.distance == 1) {
      EXPECT_GT(dist(space_map, u->hex, prey->hex), 1) << c.what;  // broke away
    }
  }
}

// With no hex to move to a raider stays where it is and fires only on a
// target within its own range.
TEST_F(Raiders, WithNowhereToMoveARaiderStays) {
  struct Case {
    const char* what;
    int race, range;
    int target_race, target_cls, distance;
    int handled;  // -1: not checked
    bool attacks;
  } cases[] = {
      {"race 0's raider, no hex beside the Transport 3 away", 0, 1, 2, 8, 3, 1, false},
      {"race 0's raider of range 2 beside a Transport: fires, cannot break away", 0, 2, 2, 8, 1, -1, true},
      {"race 6's torpedo, no hex toward the Dock 3 away", 6, 1, 0, 26, 3, 1, false},
  };
  for (const Case& c : cases) {
    fresh();
    mover(c.race);
    const int at_hex = at(20, 5);
    unit* u = torpedo(c.race, at_hex, c.range);
    unit* target = vessel(c.target_race, c.target_cls, below(at_hex, c.distance));
    ready(u);
    ai_space_state().reachable_count = 0;
    ScriptedRandom random({kNo});
    const int handled = c.race == 0 ? ai_race0_raider_block(u) : ai_race6_torpedo_block(u, target->hex);
    if (c.handled >= 0) {
      EXPECT_EQ(c.handled, handled) << c.what;
    }
    EXPECT_EQ(at_hex, u->hex) << c.what;
    EXPECT_EQ(c.attacks, attacked(u, target)) << c.what;
  }
}

TEST_F(Raiders, Race6TorpedoStrikesWithItsOwnRange) {
  mover(6);
  const int at_hex = at(20, 5);
  unit* u = torpedo(6, at_hex, 2);
  unit* dock = vessel(0, 26, below(at_hex, 4));
  ready(u);
  // The only hex it may take lies 2 from the Dock; nothing set a range yet.
  ai_space_work& w = ai_space_state();
  w.reachable = {below(at_hex, 2)};
  w.reachable_count = 1;
  w.working_range = 0;
  ScriptedRandom random({kNo});
  const ai_unit_handle target = ai_unit_handle::of(dock);
  EXPECT_EQ(1, ai_race6_torpedo_block(u, dock->hex));
  EXPECT_TRUE(struck(target));  // from 2 hexes off
  EXPECT_EQ(2, w.working_range);
}

TEST_F(Raiders, TorpedoTargetsAreHostileUnitsByClass) {
  // Races 0, 1 and 6 are computer players, race 2 is human: the
  // computer races are not hostile to each other.
  computer(0);
  mover(6);
  ASSERT_EQ(0, game_state.option_bits2 & OPT2_NO_HUMAN);
  const int at_hex = at(20, 5);
  unit* u = torpedo(6, at_hex);
  vessel(0, 3, below(at_hex, 1));          // an allied race 0 Cruiser beside it
  unit* dock = vessel(2, 26, at(22, 8));   // a hostile Space Dock within reach
  vessel(2, 3, at(17, 5));                 // a hostile Cruiser, nearer
  int32_t target = -1;
  ScriptedRandom random({kNo});
  ASSERT_EQ(1, ai_find_torpedo_target(u, &target));
  EXPECT_EQ(dock->hex, target);
  // Played through the chain it goes for the Dock.
  ready(u);
  result = combat_result{};
  const ai_unit_handle struck_dock = ai_unit_handle::of(dock);
  EXPECT_EQ(AI_STEP_RACE6_TORPEDO, ai_fuelled_unit_chain(u, 6));
  EXPECT_TRUE(struck(struck_dock));
}

TEST_F(Raiders, TorpedoTargetKeysInOrder) {
  struct Case {
    const char* what;
    std::vector<int> classes;  // hostile units, each 3 hexes off in turn
    int wanted;                // index of the one chosen, -1 none
  } cases[] = {
      {"an Orbital Station before a Battleship", {0, 22}, 1},
      {"a Battleship before a Missile Boat", {10, 1}, 1},
      {"any hostile unit last", {3}, 0},
      {"none within reach", {}, -1},
  };
  for (const Case& c : cases) {
    fresh();
    mover(6);
    const int at_hex = at(20, 10);
    unit* u = torpedo(6, at_hex);
    std::vector<unit*> hostile;
    int col = 17;
    for (int cls : c.classes) hostile.push_back(vessel(0, cls, at(col++, 13)));
    int32_t target = -1;
    const int found = ai_find_torpedo_target(u, &target);
    EXPECT_EQ(c.wanted >= 0 ? 1 : 0, found) << c.what;
    EXPECT_EQ(c.wanted >= 0 ? hostile[static_cast<size_t>(c.wanted)]->hex : 0, target) << c.what;
  }
}

// Race 0's raider, its moves used up, strikes the last unit of a race, a
// Transport beside it: in a computer turn the box telling of the race's end
// closes back to the map, which deselects the spent raider. Its break-away
// and the rest of its block (the hunt for race 6's Recon) find it selected
// again, or stop; they never list the hexes of an unselected unit.
TEST_F(Raiders, ARaiderWhoseStrikeEndsARaceGoesOnSelected) {
  mover(0);
  const int at_hex = at(20, 5);
  unit* u = torpedo(0, at_hex);
  u->movement_used = u->type->movement;  // as a move next to foreign ships leaves it
  unit* last = vessel(2, 8, below(at_hex, 1));
  last->lost_steps = last->strength - 1;
  const ai_unit_handle target = ai_unit_handle::of(last);
  vessel(6, 13, below(at_hex, 6));  // race 6's Recon, hunted next
  ready(u);
  const scoped_bits computer_turn(game_state.option_bits, OPT_AI_TURN);
  aitest::BattleBoxes boxes;
  ScriptedRandom random({kNo});
  EXPECT_EQ(0, kvtest::fatal_code_of([u] { ai_race0_raider_block(u); }));
  EXPECT_FALSE(target.alive()) << "race 2's last unit was destroyed";
  EXPECT_EQ(1, boxes.count()) << boxes.last();
  ASSERT_TRUE(u->live());
  EXPECT_EQ(at_hex, u->hex);
}

}  // namespace
