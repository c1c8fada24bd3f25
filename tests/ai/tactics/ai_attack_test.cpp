// A computer unit's attack, the combat prediction and the attack on the
// nearest unit of a class.
#include "ai/tactics/ai_attack.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "rules/combat.h"
#include "rules/move_map.h"
#include "tests/ai/ai_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Fights and predicts single combats through ai_attack_unit, predict_combat and
// ai_attack_nearest_of_class, in space with gunship() and on the planet with soldier(). The third
// argument of an attack is 0 in space and 1 on the planet. An attacker must belong to the race to
// move, and its rolls come from a ScriptedRandom made just before the call. The combat_result
// starts zeroed, so valid turns 1 only when a combat was calculated, which the return value alone
// does not tell.
class Attack : public aitest::BigSpace {
 protected:
  unit* gunship(int race, int hex, int ray, int missile, int range = 1) {
    unit_type t = ship(race, 3);
    t.ray_attack = ray;
    t.missile_attack = missile;
    t.range = range;
    return put(space_map, hex, t);
  }
  // Soft, hard and air attack get the same value, so that the outcome does not hang on what kind
  // of target is met, the flyer of the last test included.
  unit* soldier(int race, int hex, int soft, int cls = 5) {
    unit_type t = trooper(race, cls);
    t.soft_attack = t.hard_attack = soft;
    t.air_attack = soft;
    return put(planet(), hex, t);
  }
};

TEST_F(Attack, RefusedAttacksDoNothing) {
  // Each row breaks one condition and keeps the others. Row 13 is 3 hexes away for a gun of range
  // 1, while row 11 is next to it.
  struct Case {
    const char* what;
    int target_row;
    int ammo;
    bool moved;
  } cases[] = {
      {"out of range", 13, 9, false},
      {"no ammunition", 11, 0, false},
      {"already moved", 11, 9, true},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    unit* a = gunship(0, at(10, 10), 5, 5);
    unit* t = gunship(1, at(10, c.target_row), 5, 5);
    pick(a);
    a->ammo = c.ammo;
    a->set(UNIT_MOVED, c.moved);
    ScriptedRandom spy({kYes}, true);
    combat_result r{};
    EXPECT_EQ(0, ai_attack_unit(a, t, 0, &r)) << c.what;
    // The script would answer favourably, so an empty record shows that the refusal comes before
    // the first roll.
    EXPECT_TRUE(spy.draws().empty()) << c.what;
    EXPECT_EQ(nullptr, game_state.marked_unit) << c.what;
    // A refused attack must not use up the unit's turn: the flag stays as the case set it.
    EXPECT_EQ(c.moved, a->has(UNIT_MOVED)) << c.what;
    EXPECT_EQ(0, r.valid) << c.what;
    EXPECT_EQ(0, t->lost_steps + t->damaged_steps) << c.what;
  }
}

TEST_F(Attack, AnAttackIsFoughtAndApplied) {
  unit* a = gunship(0, at(10, 10), 30, 30);
  unit* t = gunship(1, at(10, 11), 0, 0);
  unit* other = ship_at(0, 3, at(20, 20));
  pick(other);  // the attacker becomes the selected unit
  combat_result r{};
  ScriptedRandom random({kYes});
  EXPECT_EQ(1, ai_attack_unit(a, t, 0, &r));
  EXPECT_EQ(1, r.valid);
  EXPECT_EQ(a, r.attacker);
  EXPECT_TRUE(a->has(UNIT_MOVED));
  // Destruction is asked first; only a living target is judged by its lost and damaged steps.
  EXPECT_TRUE(!t->live() || t->lost_steps + t->damaged_steps > 0);
  EXPECT_EQ(nullptr, game_state.marked_unit);  // the closing display ran
}

TEST_F(Attack, DefensiveFireThatDestroysTheAttacker) {
  show(planet());
  unit* t = soldier(1, 55, 0);
  unit* a = soldier(0, 54, 5);
  // Nine steps are already gone, so the gun's fire of 40 is enough to finish the attacker before
  // its own attack.
  a->lost_steps = 9;
  unit_type gun = trooper(1, 3);
  gun.range = 2;
  gun.soft_attack = gun.hard_attack = 40;
  // The gun stands behind the target at hex 55 and reaches the attacker at hex 54 with its range
  // of 2.
  put(planet(), 44, gun);
  pick(a);
  combat_result r{};
  ScriptedRandom random({kYes});
  // The answer is 1 even though the attacker died before any combat. A caller must therefore look
  // at live() before using the attacker again, and at valid before reading the result.
  EXPECT_EQ(1, ai_attack_unit(a, t, 1, &r));
  EXPECT_FALSE(a->live());
  EXPECT_EQ(0, r.valid);                     // no combat calculated
  EXPECT_EQ(0, t->lost_steps);
}

// The attacker outlives the defensive fire, fights and has moved: it can
// neither move nor attack again this turn.
TEST_F(Attack, AnAttackerThatSurvivesDefensiveFireHasMoved) {
  show(planet());
  unit* t = soldier(1, 55, 0);
  unit* a = soldier(0, 54, 30);
  unit_type gun = trooper(1, 3);
  gun.range = 2;
  // The same layout as in the test before, but with an attack of 1 against a full-strength
  // attacker, so the fire happens without stopping the assault.
  gun.soft_attack = gun.hard_attack = 1;
  unit* supporter = put(planet(), 44, gun);
  pick(a);
  combat_result r{};
  ScriptedRandom random({kYes});
  EXPECT_EQ(1, ai_attack_unit(a, t, 1, &r));
  ASSERT_TRUE(a->live());
  EXPECT_TRUE(supporter->has(UNIT_DEFENSIVE_FIRE));  // it fired
  EXPECT_EQ(1, r.valid);  // the combat was fought after the fire
  EXPECT_TRUE(a->has(UNIT_MOVED));
  // The attack of 30 may have destroyed the target, and a dead target is a fatal error for
  // ai_attack_unit, so the second try is made only on a living one.
  if (t->live()) {
    combat_result again{};
    EXPECT_EQ(0, ai_attack_unit(a, t, 1, &again));
    EXPECT_EQ(0, again.valid);
  }
}

// Nobody watches: another view is shown and the viewer sees none of the
// hexes. The attack is the same, without a pause.
TEST_F(Attack, AnAttackOnAMapNobodyWatchesDoesNotWait) {
  for (bool watched : {true, false}) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    // Fast mode is turned off, since the test is about the pauses of a watched attack.
    game_state.option_bits2 &= ~OPT2_FAST_MODE;
    unit* a = gunship(0, at(10, 10), 30, 30);
    unit* t = gunship(1, at(10, 11), 0, 0);
    if (!watched) {
      // The planet is shown; the computer's unit is made current in space
      // (the view stays), where the viewer sees nothing.
      show(planet());
      // The three current_ variables are switched together after show(), which would otherwise
      // leave the planet current. The shown view stays the planet, and the loop below clears the
      // viewer's bit 2 on each space hex.
      current_map = &space_map;
      current_hexes = space_map.hexes.data();
      current_view = space_map.view;
      game_state.viewing_slot = 2;
      for (HexState& h : space_map.hexes) h.explored &= static_cast<uint8_t>(~(1u << 2));
    }
    select(a);
    uint32_t now = 0;
    // Each reading of the clock moves it on by 10, so waiting loops end without real time passing.
    // The source refers to the local variable now and is taken away again before that goes out of
    // scope.
    platform::set_clock_source([&] { return now += 10; });
    combat_result r{};
    ScriptedRandom random({kYes});
    EXPECT_EQ(1, ai_attack_unit(a, t, 0, &r)) << watched;
    platform::set_clock_source({});
    EXPECT_EQ(1, r.valid) << watched;
    // At 10 a reading, a watched attack must read the clock at least 25 times, while an unwatched
    // one stays below 10 readings.
    if (watched)
      EXPECT_GE(now, 250u);
    else
      EXPECT_LT(now, 100u);
  }
}

TEST_F(Attack, AttackChecks) {
  unit* a = gunship(0, at(10, 10), 5, 5);
  unit* t = gunship(1, at(10, 11), 5, 5);
  combat_result r{};
  EXPECT_EQ(3998, kvtest::fatal_code_of([&] { ai_attack_unit(nullptr, t, 0, &r); }));
  EXPECT_EQ(3999, kvtest::fatal_code_of([&] { ai_attack_unit(a, nullptr, 0, &r); }));
  // The dead flag is set for this one check and cleared again, so that the next error can only
  // come from the attacker.
  t->set(UNIT_DEAD, true);
  EXPECT_EQ(4001, kvtest::fatal_code_of([&] { ai_attack_unit(a, t, 0, &r); }));
  t->set(UNIT_DEAD, false);
  unit* b = gunship(1, at(20, 11), 5, 5);  // race 1 is not to move: cannot be selected
  EXPECT_EQ(4002, kvtest::fatal_code_of([&] { ai_attack_unit(b, a, 0, &r); }));
}

TEST_F(Attack, Prediction) {
  computer(1);
  // Nine lost steps make the target easy to destroy. Missiles alone do it in the second phase and
  // rays in the first; on the ground the single phase reports through the ray outcome as well.
  struct Case {
    const char* what;
    bool space;
    int ray, missile, soft;
    int target_lost;
    int destroyed_phase;  // 0 none, 1 first, 2 second
  } cases[] = {
      {"space: missiles destroy it in the second phase", true, 0, 60, 0, 9, 2},
      {"space: rays destroy it in the first phase", true, 60, 0, 0, 9, 1},
      {"space: losses only", true, 0, 1, 0, 0, 0},
      {"ground: destroyed", false, 0, 0, 40, 9, 1},
      {"ground: losses only", false, 0, 0, 4, 0, 0},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    computer(1);
    unit* a = c.space ? gunship(0, at(10, 10), c.ray, c.missile) : soldier(0, 54, c.soft);
    unit* t = c.space ? gunship(1, at(10, 11), 0, 0) : soldier(1, 55, 0);
    t->lost_steps = c.target_lost;
    if (!c.space) show(planet());
    players[1].attacked = 0;
    // The calculation itself, to show in which phase it ends.
    combat_result r{};
    {
      ScriptedRandom random({kYes});
      // Only calculates: the target keeps its steps and serves again for the prediction. An
      // outcome of 2 stands for a destroyed defender.
      resolve_combat(a, t, c.space ? 0 : 1, &r);
    }
    EXPECT_EQ(c.destroyed_phase == 1, r.ray_defender_outcome == 2) << c.what;
    EXPECT_EQ(c.destroyed_phase == 2, r.missile_defender_outcome == 2) << c.what;
    // Cleared once more, so that the 1 checked below comes from predict_combat and not from the
    // calculation before it. A new ScriptedRandom likewise starts the rolls from the beginning.
    players[1].attacked = 0;
    ScriptedRandom random({kYes});
    // The prediction answers 1 for destruction in either phase and 0 for mere losses.
    EXPECT_EQ(c.destroyed_phase != 0 ? 1 : 0, predict_combat(a, t)) << c.what;
    EXPECT_FALSE(random.draws().empty()) << c.what;
    EXPECT_EQ(1, players[1].attacked) << c.what;  // even though nothing follows
    EXPECT_EQ(c.target_lost, t->lost_steps) << c.what;
    EXPECT_TRUE(t->live()) << c.what;
  }
}

TEST_F(Attack, PredictionOutOfRangeDrawsNothing) {
  unit* a = gunship(0, at(10, 10), 9, 9);
  unit* t = gunship(1, at(10, 14), 9, 9);
  ScriptedRandom spy({kYes}, true);
  EXPECT_EQ(0, predict_combat(a, t));
  EXPECT_TRUE(spy.draws().empty());
  EXPECT_EQ(1925, kvtest::fatal_code_of([&] { predict_combat(nullptr, t); }));
  EXPECT_EQ(1924, kvtest::fatal_code_of([&] { predict_combat(a, nullptr); }));
}

TEST_F(Attack, TheNearestOfAClassIsApproachedAndAttacked) {
  unit* a = gunship(0, at(10, 10), 30, 30);
  unit* t = gunship(1, at(10, 14), 0, 0);
  // gunship() makes class 3, so the unit's type is switched to an added class 4. It is 3 hexes
  // away against the target's 4 and would be taken if the class were ignored.
  gunship(1, at(10, 7), 0, 0)->type = &unit_types[add_type(ship(1, 4))];  // nearer, of another class
  pick(a);
  const std::vector<int32_t> hexes = reachable(a);
  ScriptedRandom random({kYes});
  EXPECT_EQ(1, ai_attack_nearest_of_class(a, 0, 3, 0, hexes.data(), static_cast<int>(hexes.size())));
  // Row 13 is next to the target in row 14, as range 1 requires, and on the near side.
  EXPECT_EQ(at(10, 13), a->hex);
  EXPECT_TRUE(!t->live() || t->lost_steps + t->damaged_steps > 0);
}

TEST_F(Attack, NoAttackOnTheNearestOfAClass) {
  unit* a = gunship(0, at(10, 10), 30, 30);
  pick(a);
  const std::vector<int32_t> list = {at(10, 11)};
  EXPECT_EQ(0, ai_attack_nearest_of_class(a, 0, 3, 0, list.data(), 1));  // none of the class
  gunship(1, at(10, 20), 0, 0);
  // The target is 10 rows away, so fuel 9 falls short. With 30 the fuel suffices, and the refusal
  // that follows comes from the list, whose only hex is beside the attacker and not the target.
  a->fuel = 9;
  EXPECT_EQ(0, ai_attack_nearest_of_class(a, 0, 3, 0, list.data(), 1));  // too little fuel
  a->fuel = 30;
  EXPECT_EQ(0, ai_attack_nearest_of_class(a, 0, 3, 0, list.data(), 1));  // no hex next to it listed
  EXPECT_EQ(1944, kvtest::fatal_code_of([&] { ai_attack_nearest_of_class(a, 0, 3, 2, list.data(), 1); }));
  EXPECT_EQ(1941, kvtest::fatal_code_of([&] { ai_attack_nearest_of_class(a, 7, 3, 0, list.data(), 1); }));
}

TEST_F(Attack, TheTargetIsTakenFromItsOwnLayer) {
  // An AA unit hunts a flyer that hovers over an infantry unit: the flyer is
  // attacked, not the unit on the ground.
  show(planet());
  unit* aa = soldier(0, 44, 30, 9);
  unit* infantry = soldier(1, 47, 0);
  unit* flyer = soldier(1, 47, 0, 23);
  // If this class were not a flyer, both units would be in one layer and the test would prove
  // nothing.
  ASSERT_TRUE(flyer->has(UNIT_AIR));
  pick(aa);
  const std::vector<int32_t> hexes = reachable(aa);
  ScriptedRandom random({kYes});
  EXPECT_EQ(1, ai_attack_nearest_of_class(aa, 0, 23, 1, hexes.data(), static_cast<int>(hexes.size())));
  EXPECT_TRUE(!flyer->live() || flyer->lost_steps > 0);
  EXPECT_EQ(0, infantry->lost_steps);
}

}  // namespace
