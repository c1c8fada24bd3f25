// Defensive fire, the attack display, computer move steps and the pacing
// clock.
#include "rules/defensive_fire.h"
#include "rules/move_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "rules/attack_display.h"
#include "rules/movement.h"
#include "rules/unit_destruction.h"
#include "tests/rules/combat_fixture.h"
#include "world/map_view_hooks.h"

namespace {

using combattest::Combat;
using combattest::kNo;
using kvtest::ScriptedRandom;

// The target (race 0) in the middle of a map, attacked by race 1 from the
// hex above (or, for a ranged attack, from two hexes above).
class DefensiveFire : public Combat {
 protected:
  static constexpr int kTarget = 55;
  static constexpr int kAbove = 54;      // next to the target
  static constexpr int kTwoAbove = 53;   // two hexes from the target
  static constexpr int kLeftUpper = 44;  // next to the target and to kAbove
  static constexpr int kBelow = 56;      // next to the target, two hexes from kAbove

  unit* attacker_at(map_record& map, int hex, int cls) {
    unit* a = make(map, hex, map.is_space() ? ship(1, cls) : trooper(1, cls));
    game_state.selected_unit = a;
    return a;
  }
  unit* supporter_at(map_record& map, int hex, int cls, int range) {
    unit_type t = map.is_space() ? ship(0, cls) : trooper(0, cls);
    t.range = range;
    t.soft_attack = t.hard_attack = t.air_attack = t.ray_attack = 1;
    return make(map, hex, t);
  }
};

TEST_F(DefensiveFire, WhoAnswersAnAttack) {
  struct Case {
    const char* name;
    bool space;
    int attacker_class, attacker_hex;
    int target_class;
    int supporter_class, supporter_hex, supporter_range;
    int fired;
  };
  const Case cases[] = {
      {"artillery next to both", false, 5, kAbove, 5, 3, kLeftUpper, 2, 1},
      {"mil artillery", false, 5, kAbove, 5, 4, kLeftUpper, 2, 1},
      {"mobile artillery", false, 5, kAbove, 5, 11, kLeftUpper, 2, 1},
      {"infantry never answers", false, 5, kAbove, 5, 5, kLeftUpper, 2, 0},
      {"artillery two hexes from the attacker", false, 5, kAbove, 5, 3, kBelow, 2, 1},
      {"artillery of range 1 two hexes from the attacker", false, 5, kAbove, 5, 3, kBelow, 1, 0},
      {"a ranged attack: a supporter next to the target only", false, 5, kTwoAbove, 5, 3, kLeftUpper, 2, 0},
      {"a ranged attack: a supporter next to both", false, 5, kTwoAbove, 5, 3, kAbove, 2, 1},
      {"AA against a ground attacker", false, 5, kAbove, 5, 9, kLeftUpper, 2, 0},
      {"an air attacker: AA answers", false, 23, kAbove, 5, 9, kLeftUpper, 2, 1},
      {"an air attacker: artillery does not", false, 23, kAbove, 5, 3, kLeftUpper, 2, 0},
      {"a fighter defends an air unit at range 1", false, 23, kAbove, 23, 25, kLeftUpper, 3, 1},
      {"a fighter does not defend a ground unit", false, 23, kAbove, 5, 25, kLeftUpper, 3, 0},
      {"a fighter two hexes from the attacker does not", false, 23, kAbove, 23, 26, kBelow, 3, 0},
      {"space: a Missile Boat", true, 0, kAbove, 0, 10, kLeftUpper, 2, 1},
      {"space: an Orbital Station", true, 0, kAbove, 0, 22, kLeftUpper, 2, 1},
      {"space: a Battleship does not", true, 0, kAbove, 0, 0, kLeftUpper, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    map_record& map = c.space ? space_map : planet();
    show(map);
    unit* target = make(map, kTarget, c.space ? ship(0, c.target_class) : trooper(0, c.target_class));
    unit* a = attacker_at(map, c.attacker_hex, c.attacker_class);
    unit* s = supporter_at(map, c.supporter_hex, c.supporter_class, c.supporter_range);
    ScriptedRandom random({0, kNo});
    EXPECT_EQ(c.fired, defensive_fire(a, target, 0));
    EXPECT_EQ(c.fired != 0, s->has(UNIT_DEFENSIVE_FIRE));
    if (!c.fired) {
      EXPECT_TRUE(random.draws().empty());
    }
  }
}

TEST_F(DefensiveFire, NobodyWithoutAmmunitionOrOfAnotherRace) {
  show(planet());
  unit* target = make(planet(), kTarget, trooper(0, 5));
  unit* a = attacker_at(planet(), kAbove, 5);
  unit* s = supporter_at(planet(), kLeftUpper, 3, 2);
  s->ammo = 0;
  unit_type other = trooper(2, 3);
  other.range = 2;
  make(planet(), kBelow, other);
  EXPECT_EQ(0, defensive_fire(a, target, 0));
  EXPECT_FATAL(748, defensive_fire(target, a, 0));
}

TEST_F(DefensiveFire, ASupporterFiresOncePerTurn) {
  show(planet());
  unit* target = make(planet(), kTarget, trooper(0, 5));
  unit* a = attacker_at(planet(), kAbove, 5);
  supporter_at(planet(), kLeftUpper, 3, 2);
  EXPECT_EQ(1, defensive_fire(a, target, 0));
  EXPECT_EQ(0, defensive_fire(a, target, 0));
}

// Of several supporters one fires, chosen by the shuffle.
TEST_F(DefensiveFire, OneOfSeveralFires) {
  struct Case {
    std::vector<int> draws;  // pairs of positions
    bool first_made_fires;
  };
  // The map's list holds the later unit first: [second, first].
  const Case cases[] = {
      {{0, 0, 1, 1}, false},
      {{0, 1, 0, 0}, true},
      {{0, 1, 1, 0}, false},
  };
  for (const Case& c : cases) {
    fresh();
    show(planet());
    unit* target = make(planet(), kTarget, trooper(0, 5));
    unit* a = attacker_at(planet(), kAbove, 5);
    unit* first = supporter_at(planet(), kLeftUpper, 3, 2);
    unit* second = supporter_at(planet(), next_to(planet(), kTarget, SLOT_RIGHT_UPPER), 3, 2);
    std::vector<int> values = c.draws;
    values.push_back(kNo);
    ScriptedRandom random(values);
    ASSERT_EQ(1, defensive_fire(a, target, 0));
    ASSERT_GE(random.draws().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(random_draw_info::RANGE, random.draws()[i].kind);
      EXPECT_EQ(1, random.draws()[i].high);
    }
    EXPECT_EQ(c.first_made_fires, first->has(UNIT_DEFENSIVE_FIRE));
    EXPECT_NE(c.first_made_fires, second->has(UNIT_DEFENSIVE_FIRE));
  }
}

// The supporters are the units of the map's whole list that may answer, in
// the list's order, as boats are placed, move away and back, die and come:
// with a shuffle that swaps nothing, the newest of them fires, and the
// shuffle draws twice for each of them.
TEST_F(DefensiveFire, TheSupportersFollowPlacementsMovesAndDeaths) {
  map_record& map = space_map;
  show(map);
  unit* target = make(map, kTarget, ship(0, 0));
  unit* a = attacker_at(map, kAbove, 0);
  auto beside = [&](int slot) { return next_to(map, kTarget, slot); };
  // Newest first, as the list holds them.
  std::vector<unit*> answering;
  auto boat_at = [&](int hex) {
    unit* u = supporter_at(map, hex, 10, 2);
    answering.insert(answering.begin(), u);
    return u;
  };
  boat_at(beside(SLOT_LEFT_UPPER));
  unit* mover = boat_at(beside(SLOT_LEFT_LOWER));
  boat_at(beside(SLOT_RIGHT_UPPER));
  // Not beside the target, out of ammunition, of another race.
  supporter_at(map, kTwoAbove, 10, 2);
  supporter_at(map, beside(SLOT_BELOW), 10, 2)->ammo = 0;
  unit_type other = ship(2, 10);
  other.range = 2;
  make(map, beside(SLOT_RIGHT_LOWER), other);
  auto expect_answering = [&](const char* when) {
    SCOPED_TRACE(when);
    const int n = static_cast<int>(answering.size());
    ASSERT_GE(n, 2);
    ScriptedRandom random(std::vector<int>(static_cast<size_t>(2 * n), 0));
    random.push(kNo);
    game_state.selected_unit = a;
    ASSERT_EQ(1, defensive_fire(a, target, 0));
    ASSERT_GE(random.draws().size(), static_cast<size_t>(2 * n));
    for (int i = 0; i < 2 * n; ++i) EXPECT_EQ(n - 1, random.draws()[static_cast<size_t>(i)].high) << i;
    for (const unit* u : answering) EXPECT_EQ(u == answering.front(), u->has(UNIT_DEFENSIVE_FIRE));
    answering.front()->set(UNIT_DEFENSIVE_FIRE, false);
  };
  expect_answering("placed");
  const int away = kTarget + 3 * map.rows;
  relocate_unit_layer(mover, mover->hex, away);
  answering.erase(std::find(answering.begin(), answering.end(), mover));
  expect_answering("one moved away");
  relocate_unit_layer(mover, away, beside(SLOT_LEFT_LOWER));
  answering.insert(answering.begin() + 1, mover);  // its place in the list stays
  expect_answering("moved back");
  kill_unit(&unit_selection, mover, 1);
  answering.erase(answering.begin() + 1);
  boat_at(beside(SLOT_LEFT_LOWER));
  expect_answering("one died");
}

TEST_F(DefensiveFire, AnAttackerItDestroysMakesNoAttack) {
  show(planet());
  unit* target = make(planet(), kTarget, trooper(0, 5));
  unit* a = attacker_at(planet(), kAbove, 5);
  make(space_map, 34, ship(1, 0));
  a->lost_steps = 9;
  unit* s = supporter_at(planet(), kLeftUpper, 3, 2);
  unit_type strong = *s->type;
  strong.soft_attack = 40;
  s->type = &unit_types[add_type(strong)];
  ScriptedRandom random({0});
  EXPECT_EQ(1, defensive_fire(a, target, 0));
  EXPECT_FALSE(a->live());
  EXPECT_EQ(nullptr, game_state.selected_unit);
  EXPECT_EQ(1, s->kills);
}

TEST_F(DefensiveFire, ASurvivingAttackerMayStillAttack) {
  show(planet());
  unit* target = make(planet(), kTarget, trooper(0, 5));
  unit* a = attacker_at(planet(), kAbove, 5);
  supporter_at(planet(), kLeftUpper, 3, 2);
  a->set(UNIT_MOVED, true);
  ScriptedRandom random({0, kNo});
  EXPECT_EQ(1, defensive_fire(a, target, 0));
  ASSERT_TRUE(a->live());
  EXPECT_FALSE(a->has(UNIT_MOVED));
  EXPECT_EQ(1, a->lost_steps);  // trunc(1 x 0.65 x 0.85 x 0.96 x 0.6 + 0.7)
  EXPECT_EQ(-1, game_state.defensive_fire_hex);
}

// Without fast mode both units show for 1.5 s first; fast mode skips it.
TEST_F(DefensiveFire, TheStagingWaitsOnlyWithoutFastMode) {
  for (bool fast : {true, false}) {
    SCOPED_TRACE(fast);
    fresh();
    if (!fast) game_state.option_bits2 &= ~OPT2_FAST_MODE;
    show(planet());
    unit* target = make(planet(), kTarget, trooper(0, 5));
    unit* a = attacker_at(planet(), kAbove, 5);
    supporter_at(planet(), kLeftUpper, 3, 2);
    uint32_t now = 0;
    platform::set_clock_source([&] { return now += 10; });
    ScriptedRandom random({0, kNo});
    EXPECT_EQ(1, defensive_fire(a, target, 1));
    platform::set_clock_source({});
    if (fast)
      EXPECT_LT(now, 100u);
    else
      EXPECT_GE(now, 1500u);
  }
}

// A computer move on a map that is not shown is applied at once.
TEST_F(DefensiveFire, AMoveStepOnAMapNotShown) {
  show(space_map);
  current_map = &planet();
  unit* u = make(planet(), 44, trooper(0, 5));
  game_state.selected_unit = u;
  compute_move_range(u, 0);
  game_state.option_bits2 &= ~OPT2_FAST_MODE;
  uint32_t now = 0;
  platform::set_clock_source([&] { return now += 10; });
  animate_move_step(u, 47);
  platform::set_clock_source({});
  EXPECT_EQ(47, u->hex);
  EXPECT_EQ(u, hs(planet(), 47).ground);
  EXPECT_LT(now, 100u);
  EXPECT_FATAL(4029, animate_move_step(make(space_map, 34, ship(0, 0)), 35));
}

// A step on a map nobody watches to a hex the unit cannot reach, or cannot
// stand in, leaves the unit where it was.
TEST_F(DefensiveFire, AMoveStepOnAMapNotShownToAHexItCannotTakeDoesNothing) {
  show(space_map);
  current_map = &planet();
  unit* u = make(planet(), 44, trooper(0, 5));
  unit* neighbour = make(planet(), 45, trooper(0, 5));
  game_state.selected_unit = u;
  compute_move_range(u, 0);
  // Within reach, but a landing zone now: no ground unit may stop there.
  ASSERT_TRUE(hex_reachable(47));
  hs(planet(), 47).flags |= HEX_LANDING_ZONE;
  const int far = planet().last_hex;
  ASSERT_FALSE(hex_reachable(far));
  for (const int hex : {45, 47, far}) {
    EXPECT_NO_FATAL(animate_move_step(u, hex)) << hex;
    EXPECT_EQ(44, u->hex) << hex;
    EXPECT_EQ(u, hs(planet(), 44).ground) << hex;
  }
  EXPECT_EQ(neighbour, hs(planet(), 45).ground);
}

TEST_F(DefensiveFire, AMoveStepOnTheShownMap) {
  show(planet());
  unit* u = make(planet(), 44, trooper(0, 5));
  game_state.selected_unit = u;
  compute_move_range(u, 0);
  animate_move_step(u, 44);  // its own hex: nothing to do
  EXPECT_EQ(44, u->hex);
  animate_move_step(u, 47);
  EXPECT_EQ(47, u->hex);
  make(planet(), 48, trooper(1, 5));
  EXPECT_FATAL(204, animate_move_step(u, 48));
}

TEST_F(DefensiveFire, TheAttackDisplay) {
  show(planet());
  // The target mark goes on cells in view: the map screen's pane, drawn.
  tactical_map_set_pane(planet().view, 24, 28, 510, 400);
  draw_tactical_map(planet().view, 0, 0, 0, 0);
  unit* target = make(planet(), kTarget, trooper(0, 5));
  unit* a = attacker_at(planet(), kAbove, 5);
  attack_display_begin(target);
  EXPECT_EQ(target, game_state.marked_unit);
  EXPECT_TRUE(cell(planet(), kTarget).target);
  EXPECT_TRUE(a->has(UNIT_MOVED));
  attack_display_end();
  EXPECT_EQ(nullptr, game_state.marked_unit);
  EXPECT_FALSE(cell(planet(), kTarget).target);
  // The attacker must not have moved.
  EXPECT_FATAL(215, attack_display_begin(target));
  // A target killed in the attack is forgotten without touching its record.
  game_state.marked_unit = target;
  kill_unit(&unit_selection, target, 0);
  EXPECT_NO_FATAL(attack_display_end());
  EXPECT_EQ(nullptr, game_state.marked_unit);
}

TEST_F(DefensiveFire, PacingWaitsAQuarterOfItsTime) {
  game_state.option_bits2 &= ~OPT2_FAST_MODE;
  uint32_t now = 1000;
  platform::set_clock_source([&] { return now += 10; });
  show(space_map);
  const uint32_t start = pacing_start();
  pacing_wait(1000);
  EXPECT_GE(now - start, 250u);
  EXPECT_LT(now - start, 300u);
  // Past the quarter: no wait.
  const uint32_t later = now;
  pacing_wait(600);
  EXPECT_LT(now - later, 30u);
  // Only while the current map is shown.
  pacing_start();
  set_shown_view(planet().view);
  const uint32_t before = now;
  pacing_wait(1000);
  EXPECT_LT(now - before, 30u);
  platform::set_clock_source({});
}

}  // namespace
