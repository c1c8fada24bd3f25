// Combat resolution: the order of every draw, the factors and tables, who
// fires, the Manned Torpedo and the Destroyer, double shots, saving draws,
// missile evasion, entrenchment and the damage of blasts.
#include "rules/combat.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/rules/combat_fixture.h"

namespace {

using combattest::Combat;
using combattest::kNo;
using combattest::kYes;
using kvtest::ScriptedRandom;

// One recorded random draw reduced to what the tests compare. A UNIT draw has no parameter, so its
// p is 0 and expected lists write it as {UNIT, 0}.
struct Draw {
  random_draw_info::kind_t kind;
  double p;  // CHANCE: the probability; RANGE: the high bound (low is 0)
};

// Copies the draws logged by the scripted source, in the order they were made, and picks the one
// number that matters for each kind.
std::vector<Draw> draws_of(const ScriptedRandom& s) {
  std::vector<Draw> out;
  for (const random_draw_info& d : s.draws())
    out.push_back({d.kind, d.kind == random_draw_info::CHANCE ? d.p : d.kind == random_draw_info::RANGE ? d.high : 0});
  return out;
}

// Compares kind and parameter of every draw in order, so an extra, missing or swapped draw fails
// the test even when the combat result happens to be the same.
void expect_draws(const std::vector<Draw>& expected, const ScriptedRandom& s) {
  const std::vector<Draw> got = draws_of(s);
  // The sizes must agree before the loop indexes got. A failure here returns from this helper
  // only; the calling test carries on with its own checks.
  ASSERT_EQ(expected.size(), got.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // Adds the position in the draw list to a failure message, since the comparison itself shows
    // only the two values.
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].kind, got[i].kind);
    EXPECT_DOUBLE_EQ(expected[i].p, got[i].p);
  }
}

constexpr auto UNIT = random_draw_info::UNIT;
constexpr auto CHANCE = random_draw_info::CHANCE;
constexpr auto RANGE = random_draw_info::RANGE;

class Resolution : public Combat {
 protected:
  // Two ships two hexes apart on the space map.
  unit* ship_at(int race, int cls, int hex, int ray, int missile, int ray_def, int missile_def, int range = 3) {
    unit_type t = ship(race, cls);
    t.ray_attack = ray;
    t.missile_attack = missile;
    t.ray_defence = ray_def;
    t.missile_defence = missile_def;
    t.range = range;
    return make(space_map, hex, t);
  }
};

// A computer Destroyer after turn 15 fires its missiles first at a damaged
// ship: every draw in the order of the rules.
TEST_F(Resolution, SpaceDrawOrder) {
  computer(1);
  space_map.round_counter = 16;
  unit* a = ship_at(1, 6, 34, 4, 5, 2, 0);
  unit* d = ship_at(0, 0, 54, 3, 4, 2, 0);
  d->damaged_steps = 2;
  // The source takes over from construction on, so it has to exist before resolve_combat runs.
  // Each value answers one draw in turn: a UNIT or RANGE draw takes it as a number, a CHANCE draw
  // as yes or no.
  ScriptedRandom s({kYes,                       // Destroyer: missiles first
                    0, kYes, kYes, kNo, kNo,    // A's missiles: skill, two bonuses, evasion at distance 2
                    kNo, kNo,                   // D's saving draws (two damaged steps)
                    0, kNo, kNo,                // D's missiles: skill, evasion
                    0, kYes, 0, kNo, kNo,       // A's rays: skill, bonus, evasion, two saving draws
                    0, 0});                     // D's rays: skill, evasion
  combat_result r;
  ASSERT_EQ(1, resolve_combat(a, d, COMBAT_SPACE, &r));
  // A RANGE draw's high bound is the target's ray defence, 2 for both ships. The ray phase again
  // makes two saving draws, although A's missiles have just damaged one more step: the number
  // follows the steps damaged before the combat. A starts undamaged, so D's shots bring no saving
  // draws.
  expect_draws({{CHANCE, 0.8},
                {UNIT, 0}, {CHANCE, 0.7}, {CHANCE, 0.8}, {CHANCE, 0.5}, {CHANCE, 0.5}, {CHANCE, 0.5}, {CHANCE, 0.25},
                {UNIT, 0}, {CHANCE, 0.5}, {CHANCE, 0.5},
                {UNIT, 0}, {CHANCE, 0.7}, {RANGE, 2}, {CHANCE, 0.5}, {CHANCE, 0.25},
                {UNIT, 0}, {RANGE, 2}},
               s);
  EXPECT_EQ(2, r.distance);
  EXPECT_EQ(2, r.missile_defender_lost);
  EXPECT_EQ(1, r.missile_defender_damaged);
  EXPECT_EQ(0, r.ray_defender_lost);
  EXPECT_EQ(1, r.ray_defender_damaged);
  // The totals add up both phases: 2 + 0 steps lost and 1 + 1 damaged. The two steps damaged
  // before the combat are not included.
  EXPECT_EQ(2, r.defender_total_lost);
  EXPECT_EQ(2, r.defender_total_damaged);
  EXPECT_EQ(1, r.missile_attacker_lost);
  EXPECT_EQ(0, r.missile_attacker_damaged);
  EXPECT_EQ(1, r.ray_attacker_damaged);
  EXPECT_EQ(1, r.attacker_total_lost);
  EXPECT_EQ(1, r.attacker_total_damaged);
  for (int outcome : {r.ray_attacker_outcome, r.ray_defender_outcome, r.missile_attacker_outcome,
                      r.missile_defender_outcome})
    EXPECT_EQ(1, outcome);
}

// A computer side with Air Support over the target and a race-2 Awac within
// 8 hexes: the draws of the ground procedure, and what each bonus adds.
TEST_F(Resolution, GroundDrawOrderAndBonuses) {
  // Each case switches the two bonuses on or off. Starting from 2 lost steps, either one alone
  // gives 3 and both together give 4.
  struct Case {
    const char* name;
    bool air_support;
    bool awac;
    int defender_lost;
  };
  const Case cases[] = {
      {"air support and Awac", true, true, 4},
      {"air support only", true, false, 3},
      {"Awac only", false, true, 3},
      {"neither", false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts over, so support and Awac units placed by an earlier case cannot add their
    // bonus to a later one.
    fresh();
    computer(2);
    map_record& p = planet();
    unit_type at = trooper(2, 5);
    at.soft_attack = 10;
    at.ground_defence = 4;
    unit_type dt = trooper(0, 5);
    dt.soft_attack = 6;
    dt.ground_defence = 5;
    unit* a = make(p, 44, at);
    unit* d = make(p, next_to(p, 44, SLOT_BELOW), dt);
    if (c.air_support) {
      unit_type support = trooper(2, 24);
      support.air_support_bonus = 50;
      // The supporting unit shares the target's hex, while the Awac below stands beside the
      // attacker.
      make(p, d->hex, support);
    }
    if (c.awac) make(p, next_to(p, 44, SLOT_ABOVE), trooper(2, 28));
    // Both chances succeed, so the attacker gets its edge and the computer's extra skill in all
    // four cases, and only the two bonuses can change the loss.
    ScriptedRandom s({0, kYes, kYes, 0});
    combat_result r;
    ASSERT_EQ(1, resolve_combat(a, d, COMBAT_GROUND, &r));
    // Attacker: skill, its edge, the computer's skill draw; defender: skill.
    expect_draws({{UNIT, 0}, {CHANCE, 0.66}, {CHANCE, 0.25}, {UNIT, 0}}, s);
    EXPECT_EQ(1, r.distance);
    EXPECT_EQ(c.defender_lost, r.ray_defender_lost);
    EXPECT_EQ(c.defender_lost, r.defender_total_lost);
    EXPECT_EQ(1, r.ray_defender_outcome);
    EXPECT_EQ(2, r.ray_attacker_lost);
    // Ground fire takes whole steps: the shot is not split into lost and damaged parts as it is in
    // space.
    EXPECT_EQ(0, r.defender_total_damaged + r.attacker_total_damaged);
  }
}

TEST_F(Resolution, UnitsOfOneRaceNeverFight) {
  unit* a = ship_at(0, 0, 34, 5, 5, 0, 0);
  unit* b = ship_at(0, 0, 44, 5, 5, 0, 0);
  combat_result r;
  // Fills the result with junk first, so the zeros below prove that a refused combat clears the
  // record instead of leaving old values in it.
  r.valid = 7;
  r.ray_attacker_fired = 3;
  EXPECT_EQ(0, resolve_combat(a, b, COMBAT_SPACE, &r));
  EXPECT_EQ(0, r.valid);
  EXPECT_EQ(0, r.ray_attacker_fired);
  unit* g1 = make(planet(), 44, trooper(0, 5));
  unit* g2 = make(planet(), 45, trooper(0, 5));
  EXPECT_EQ(0, resolve_combat(g1, g2, COMBAT_GROUND, &r));
  EXPECT_EQ(0, r.valid);
  EXPECT_EQ(0, resolve_combat(g1, g2, 2, &r));
}

// The ships stand two hexes apart, so a range of 2 reaches and a range of 1 does not. Combat is
// valid as soon as one side can fire, and the other side may then be shot at without answering.
TEST_F(Resolution, WhoFiresInSpace) {
  struct Case {
    const char* name;
    int attacker_range, defender_range, defender_class;
    int valid, attacker_fired, defender_fired;
  };
  const Case cases[] = {
      {"both reach", 2, 2, 0, 1, 1, 1},
      {"the defender's range is shorter", 2, 1, 0, 1, 1, 0},
      {"neither reaches: no combat", 1, 1, 0, 0, 0, 0},
      {"an attacker out of range is shot at", 1, 2, 0, 1, 0, 1},
      {"an attacked Manned Torpedo never answers", 2, 2, kSpaceClassMannedTorpedo, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    unit* a = ship_at(1, 0, 34, 1, 0, 0, 0, c.attacker_range);
    unit* d = ship_at(0, c.defender_class, 54, 1, 0, 0, 0, c.defender_range);
    ScriptedRandom s({0});
    combat_result r;
    EXPECT_EQ(c.valid, resolve_combat(a, d, COMBAT_SPACE, &r));
    EXPECT_EQ(c.valid, r.valid);
    EXPECT_EQ(c.attacker_fired, r.ray_attacker_fired);
    EXPECT_EQ(c.defender_fired, r.ray_defender_fired);
    // Both ships have a missile attack of 0, and a weapon without attack strength does not count
    // as fired in space.
    EXPECT_EQ(0, r.missile_attacker_fired + r.missile_defender_fired);
  }
}

// Both sides carry strong missiles, so the missile phase stays silent only because the torpedo was
// used up by its own ray attack. Outcome 2 means destroyed.
TEST_F(Resolution, AManTorpedoIsGoneAfterTheRayPhase) {
  unit* a = ship_at(1, kSpaceClassMannedTorpedo, 34, 3, 9, 0, 0);
  unit* d = ship_at(0, 0, 44, 3, 9, 0, 0);
  a->damaged_steps = 1;
  ScriptedRandom s({0, kNo});
  combat_result r;
  ASSERT_EQ(1, resolve_combat(a, d, COMBAT_SPACE, &r));
  EXPECT_EQ(2, r.ray_attacker_outcome);
  EXPECT_EQ(0, r.missile_attacker_outcome);
  EXPECT_EQ(1, r.ray_defender_fired);  // the report shows it answered
  EXPECT_EQ(0, r.missile_attacker_fired);
  EXPECT_EQ(0, r.missile_defender_fired);
  // The torpedo loses whatever it had left: 10 steps less the 1 damaged beforehand gives 9. The
  // missile attack of 9 has nothing to do with it.
  EXPECT_EQ(9, r.ray_attacker_lost);
  EXPECT_EQ(9, r.attacker_total_lost);
  EXPECT_EQ(0, r.attacker_total_damaged + r.ray_attacker_damaged + r.missile_attacker_lost);
}

TEST_F(Resolution, ADestroyerFiresMissilesFirstEightTimesInTen) {
  struct Case {
    const char* name;
    int chance;
    std::vector<Draw> draws;
  };
  const Case cases[] = {
      {"missiles first", kYes, {{CHANCE, 0.8}, {UNIT, 0}, {CHANCE, 0.5}, {UNIT, 0}, {RANGE, 4}}},
      {"rays first", kNo, {{CHANCE, 0.8}, {UNIT, 0}, {RANGE, 4}, {UNIT, 0}, {CHANCE, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // Class 7 makes the same 0.8 draw as the class 6 ship in SpaceDrawOrder. The target has no
    // weapons, so every later draw belongs to the attacker.
    unit* a = ship_at(1, 7, 34, 3, 3, 0, 0);
    unit* d = ship_at(0, 0, 44, 0, 0, 4, 0);
    // One script serves both orders, because either weapon makes exactly two draws here: the
    // skill, then one evasion draw at distance 1 or one range draw for the ray defence.
    ScriptedRandom s({c.chance, 0, kNo, 0, kNo});
    combat_result r;
    ASSERT_EQ(1, resolve_combat(a, d, COMBAT_SPACE, &r));
    expect_draws(c.draws, s);
    // The fields name the phases by weapon, whatever the order.
    EXPECT_EQ(1, r.ray_attacker_fired);
    EXPECT_EQ(1, r.missile_attacker_fired);
  }
}

// The base shot is trunc(3 x 0.65 + 0.7) = 2. Doubling comes after the truncation: 4 ray points
// give trunc(1.2) = 1 lost and trunc(2.8) = 2 damaged, whereas doubling 2.65 first would give 5
// points and 3 damaged. Missiles swap the 30 and 70 % shares.
TEST_F(Resolution, ATargetWithoutAmmunitionTakesDoubleShots) {
  struct Case {
    const char* name;
    bool ray;
    int ammo;
    int lost, damaged;
  };
  const Case cases[] = {
      {"ray shot of 2: 30 % lost, 70 % damaged", true, 9, 0, 1},
      {"ray shot doubled to 4", true, 0, 1, 2},
      {"missile shot of 2: 70 % lost, 30 % damaged", false, 9, 1, 0},
      {"missile shot doubled to 4", false, 0, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    unit* a = ship_at(0, 0, 34, c.ray ? 3 : 0, c.ray ? 0 : 3, 0, 0, 1);
    unit* d = ship_at(1, 0, 44, 0, 0, 0, 0, 1);
    d->ammo = c.ammo;
    ScriptedRandom s({0, kNo});
    combat_result r;
    ASSERT_EQ(1, resolve_combat(a, d, COMBAT_SPACE, &r));
    EXPECT_EQ(c.lost, c.ray ? r.ray_defender_lost : r.missile_defender_lost);
    EXPECT_EQ(c.damaged, c.ray ? r.ray_defender_damaged : r.missile_defender_damaged);
    EXPECT_EQ(1, c.ray ? r.ray_defender_outcome : r.missile_defender_outcome);
  }
}

// A target that already has damaged steps gets one saving draw for each of them, at most three,
// with falling chances of 0.5, 0.25 and 0.12. An undamaged target gets none.
TEST_F(Resolution, DamagedStepsMayBeSaved) {
  struct Case {
    int target_damaged;
    std::vector<double> chances;
  };
  const Case cases[] = {
      {0, {}},
      {1, {0.5}},
      {3, {0.5, 0.25, 0.12}},
      {5, {0.5, 0.25, 0.12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target_damaged);
    fresh();
    unit* a = ship_at(0, 0, 34, 3, 0, 0, 0, 1);
    unit* d = ship_at(1, 0, 44, 0, 0, 0, 0, 1);
    d->damaged_steps = c.target_damaged;
    // The ray shot of 2 damages one step and loses none, so there is exactly one step to save.
    // Every saving draw fails, which makes the whole series of draws visible.
    ScriptedRandom s({0, kNo});
    combat_result r;
    ASSERT_EQ(1, resolve_combat(a, d, COMBAT_SPACE, &r));
    std::vector<double> chances;
    for (const random_draw_info& i : s.draws())
      if (i.kind == CHANCE) chances.push_back(i.p);
    EXPECT_EQ(c.chances, chances);
    EXPECT_EQ(1, r.ray_defender_damaged);  // no draw saved a step
  }
  // A saving draw that holds takes the damaged step away.
  fresh();
  unit* a = ship_at(0, 0, 34, 3, 0, 0, 0, 1);
  unit* d = ship_at(1, 0, 44, 0, 0, 0, 0, 1);
  d->damaged_steps = 3;
  // The first saving draw succeeds and removes the only damaged step, so the log holds just two
  // entries: the skill draw and the 0.5 chance. A ray defence of 0 makes no range draw.
  ScriptedRandom s({0, kYes});
  combat_result r;
  resolve_combat(a, d, COMBAT_SPACE, &r);
  EXPECT_EQ(0, r.ray_defender_damaged);
  EXPECT_EQ(0, r.ray_defender_outcome);
  EXPECT_EQ(1u, s.draws().size() - 1);  // no draw once nothing is left to save
}

// The destruction test counts the shot's steps twice: 2 lost and 4 damaged
// destroy a ship of 10 steps.
TEST_F(Resolution, TheDestructionTestCountsTheShotTwice) {
  unit* a = ship_at(0, 0, 34, 9, 0, 0, 0, 1);
  unit* d = ship_at(1, 0, 44, 0, 0, 0, 0, 1);
  // Skill 0.65 + 1.0 x 0.15 = 0.8: shot trunc(9 x 0.8 + 0.7) = 7, 2 lost and 4 damaged.
  ScriptedRandom s({kNo});
  combat_result r;
  ASSERT_EQ(1, resolve_combat(a, d, COMBAT_SPACE, &r));
  EXPECT_EQ(2, r.ray_defender_lost);
  EXPECT_EQ(4, r.ray_defender_damaged);
  EXPECT_EQ(2, r.ray_defender_outcome);
  // For a destroyed ship the total covers all its steps: the 2 lost ones are kept and the other 8
  // are reported as damaged, more than the 4 the shot itself damaged.
  EXPECT_EQ(10 - 2, r.defender_total_damaged);
}

// On the ground both sides are reported as having fired even when no step is hit, with outcome 0.
// In space a zero attack leaves the fired flag at 0.
TEST_F(Resolution, AGroundShotOfZeroStillFires) {
  unit* a = make(planet(), 44, trooper(0, 5));
  unit* d = make(planet(), 45, trooper(1, 5));
  ScriptedRandom s({0, kNo});
  combat_result r;
  ASSERT_EQ(1, resolve_combat(a, d, COMBAT_GROUND, &r));
  EXPECT_EQ(1, r.ray_attacker_fired);
  EXPECT_EQ(0, r.ray_defender_outcome);
  EXPECT_EQ(0, r.ray_defender_lost);
  EXPECT_EQ(1, r.ray_defender_fired);
}

// A defence above 100 makes the raw shot negative: the attacker's edge then
// still leaves it below 1, and no step is lost.
TEST_F(Resolution, ANegativeGroundShotStaysNegativeThroughTheAttackersEdge) {
  unit_type at = trooper(0, 5);
  at.soft_attack = 40;
  unit* a = make(planet(), 44, at);
  unit_type dt = trooper(1, 5);
  dt.ground_defence = 300;
  unit* d = make(planet(), 45, dt);
  // The second value grants the attacker's edge, since the case matters only when the edge is
  // applied to a negative shot.
  ScriptedRandom s({0, kYes, 0});
  combat_result r;
  ASSERT_EQ(1, resolve_combat(a, d, COMBAT_GROUND, &r));
  EXPECT_EQ(1, r.ray_attacker_fired);
  EXPECT_EQ(0, r.ray_defender_lost);
  EXPECT_EQ(0, r.ray_defender_outcome);
  EXPECT_EQ(0, d->lost_steps);
}

// Losses are capped at what is left: 8 steps are gone already, so the shot of a 40-strength
// attacker reports only 2. The defender's answer still hits the attacker, with outcome 1, meaning
// hit but not destroyed.
TEST_F(Resolution, TheGroundDefenderFiresEvenWhenDestroyed) {
  unit_type at = trooper(0, 5);
  at.soft_attack = 40;
  unit* a = make(planet(), 44, at);
  unit_type dt = trooper(1, 5);
  dt.soft_attack = 5;
  unit* d = make(planet(), 45, dt);
  d->lost_steps = 8;
  ScriptedRandom s({0, kYes, 0});
  combat_result r;
  ASSERT_EQ(1, resolve_combat(a, d, COMBAT_GROUND, &r));
  EXPECT_EQ(2, r.ray_defender_outcome);
  EXPECT_EQ(2, r.ray_defender_lost);
  EXPECT_EQ(1, r.ray_defender_fired);
  EXPECT_EQ(1, r.ray_attacker_outcome);
}

// A missile defence of 10 gives a base of 0.1. Each tech level the target is ahead adds ten times
// that base, so two levels give 2.1. Each successful evasion draw adds 0.05: two give 0.2 and four
// give 0.3.
TEST_F(Resolution, HitFactor) {
  struct Case {
    const char* name;
    int target_tech, firer_tech, distance, chance;
    double h;
  };
  const Case cases[] = {
      {"equal tech", 1, 1, 1, kNo, 0.1},
      {"one level higher: 11 times", 2, 1, 1, kNo, 1.1},
      {"two levels higher: 21 times", 3, 1, 1, kNo, 2.1},
      {"a lower level counts as 0", 1, 2, 1, kNo, 0.0},
      {"distance 0: halved, no draws", 1, 1, 0, kYes, 0.05},
      {"distance 2: two draws", 1, 1, 2, kYes, 0.2},
      {"distance 6: four draws", 1, 1, 6, kYes, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit_type yt = ship(1, 0);
    yt.missile_defence = 10;
    yt.tech_level = c.target_tech;
    unit_type xt = ship(0, 0);
    xt.tech_level = c.firer_tech;
    // These units are never placed on a map, because the distance is passed in directly. The types
    // are locals that the units only point to, so they must be declared first and outlive them.
    unit y{};
    y.type = &yt;
    y.strength = 10;
    unit x{};
    x.type = &xt;
    x.strength = 10;
    ScriptedRandom s({c.chance});
    EXPECT_NEAR(c.h, hit_factor(&y, &x, c.distance), 1e-9);
    // One evasion draw for each hex of distance, limited to four: distance 6 makes four draws and
    // distance 0 makes none.
    EXPECT_EQ(static_cast<size_t>(std::min(std::max(c.distance, 0), 4)), s.draws().size());
  }
}

// Kind 0 reads the flags as space terrain and kind 1 as ground; another kind gives 0. Where two
// flags are set, one wins: rift over nebula, planet over asteroid, river over city.
TEST_F(Resolution, TerrainClasses) {
  struct Case {
    uint32_t flags;
    int kind, terrain;
  };
  const Case cases[] = {
      {0, 0, TERRAIN_SPACE},
      {HEX_NEBULA, 0, TERRAIN_NEBULA},
      {HEX_CLOUD, 0, TERRAIN_CLOUD},
      {HEX_RIFT | HEX_NEBULA, 0, TERRAIN_RIFT},
      {HEX_BLACK_HOLE, 0, TERRAIN_BLACK_HOLE},
      {HEX_PLANET | HEX_ASTEROID, 0, TERRAIN_ORBIT},
      {HEX_ASTEROID, 0, TERRAIN_ASTEROID},
      {0, 1, TERRAIN_CLEAR},
      {HEX_RIVER | HEX_CITY, 1, TERRAIN_RIVER},
      {HEX_CRATER, 1, TERRAIN_CRATER},
      {HEX_FOREST, 1, TERRAIN_FOREST},
      {HEX_MOUNTAIN, 1, TERRAIN_MOUNTAIN},
      {HEX_ROAD, 1, TERRAIN_ROAD},
      {HEX_CITY, 1, TERRAIN_CITY},
      {HEX_LANDING_ZONE, 1, TERRAIN_LANDING_ZONE},
      {HEX_FOREST, 2, 0},
  };
  for (const Case& c : cases) {
    HexState h;
    h.flags = c.flags;
    // Flags and kind are printed on failure because the cases have no names.
    EXPECT_EQ(c.terrain, terrain_class(&h, c.kind)) << c.flags << " kind " << c.kind;
  }
}

// The level is min(class maximum, class number + e); a Landing Zone counts
// as Clear ground.
TEST_F(Resolution, EntrenchmentLevels) {
  struct Case {
    const char* name;
    uint32_t flags;
    int race, entrenchment, level;
  };
  const Case cases[] = {
      {"clear", 0, 0, 0, 5},
      {"forest", HEX_FOREST, 0, 0, 7},
      {"road", HEX_ROAD, 0, 2, 8},
      {"crater, race 1", HEX_CRATER, 1, 0, 6},
      {"landing zone: the clear row", HEX_LANDING_ZONE, 0, 0, 5},
      {"landing zone, race 1, dug in", HEX_LANDING_ZONE, 1, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // The flag is added to those the hex already has, and it is set before the unit is placed
    // there.
    hs(planet(), 44).flags |= c.flags;
    unit* u = make(planet(), 44, trooper(c.race, 5));
    u->entrenchment = c.entrenchment;
    EXPECT_EQ(c.level, entrenchment_level(u));
  }
}

// Firing at a unit on a Landing Zone reads no table out of bounds (the
// sanitizers watch this test).
TEST_F(Resolution, FiringAtAUnitOnALandingZone) {
  unit_type at = trooper(1, 5);
  at.soft_attack = 10;
  unit* a = make(planet(), 44, at);
  const int zone = next_to(planet(), 44, SLOT_BELOW);
  hs(planet(), zone).flags |= HEX_LANDING_ZONE;
  unit_type dt = trooper(0, 5);
  dt.soft_attack = 10;
  unit* d = make(planet(), zone, dt);
  // The attacker's skill is 0.65 and its edge is refused; the last value is the defender's skill.
  // A human attacker makes no 0.25 draw, unlike the computer in GroundDrawOrderAndBonuses.
  ScriptedRandom s({0, kNo, 0});
  combat_result r;
  ASSERT_EQ(1, resolve_combat(a, d, COMBAT_GROUND, &r));
  // 10 x 0.65 x 1 x (1 - 3 x 5 / 100) x 0.96 x 0.6 + 0.7 = 3.88: entrenchment 5.
  EXPECT_EQ(3, r.ray_defender_lost);
  EXPECT_EQ(3, r.ray_attacker_lost);
}

// The steps left are 10 less the lost and damaged ones. Lost steps are taken from them first and
// damaged steps get at most the remainder: with 4 lost and 3 damaged, 3 are left, so 1 is lost and
// 2 are damaged. A weapon of 10 gives trunc(10 x 0.65 + 0.7) = 7, split into 2 and 4.
TEST_F(Resolution, HazardDamageNeverExceedsTheRemainingSteps) {
  struct Case {
    const char* name;
    int weapon, damaged, lost;
    int out_lost, out_damaged;
  };
  const Case cases[] = {
      {"nothing to shoot with", 0, 0, 0, 0, 0},
      {"a fair hit: 30 % lost, 70 % damaged", 10, 0, 0, 2, 4},
      {"one step left: it is lost", 80, 4, 5, 1, 0},
      {"three left: lost first, damaged the rest", 28, 3, 4, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRandom s({0});
    // Starting at -1 shows that both outputs are written even when there is nothing to shoot with.
    int lost = -1, damaged = -1;
    hazard_damage(1, c.weapon, 1, 0, 1, c.damaged, c.lost, 10, 1, 34, &lost, &damaged);
    EXPECT_EQ(c.out_lost, lost);
    EXPECT_EQ(c.out_damaged, damaged);
    EXPECT_LE(lost + damaged, 10 - c.lost - c.damaged);
  }
}

// No random source is scripted here, as the mark depends on who is attacked and not on the result
// of the shots.
TEST_F(Resolution, AComputerDefenderIsMarkedAttacked) {
  computer(1);
  unit* a = ship_at(0, 0, 34, 1, 0, 0, 0);
  unit* d = ship_at(1, 0, 44, 1, 0, 0, 0);
  combat_result r;
  resolve_combat(a, d, COMBAT_SPACE, &r);
  EXPECT_EQ(1, players[1].attacked);
  // The same pair fights with the roles exchanged, so now the human side of race 0 is the
  // defender.
  resolve_combat(d, a, COMBAT_SPACE, &r);
  EXPECT_EQ(0, players[0].attacked);  // a human is never marked
}

}  // namespace
