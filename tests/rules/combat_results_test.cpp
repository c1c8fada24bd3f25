// Applying combat results: RP, experience, kills and ammunition, the report
// order, the race-6 blast, facing, retreats and the expected-losses preview.
#include "rules/combat_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/retreat.h"
#include "tests/rules/combat_fixture.h"
#include "tests/support/seams/screen_seams.h"
#include "ui/tactical_map_draw.h"

namespace {

using combattest::Combat;
using combattest::sound_cues_played;
using combattest::kNo;
using combattest::kYes;
using kvtest::ScriptedRandom;

// Checks what perform_attack does with a finished combat result: RP, experience, kills,
// ammunition, relations, the order of the report, and retreats. Most tests fill the result by hand
// through result(), so the outcome is fixed and the bookkeeping can be compared exactly; the
// torpedo test lets resolve_combat fill it. Retreat adds two facing ground units on a planet, and
// Preview adds a selected attacker with a target in range for combat_odds_preview, which runs
// trial combats without touching the units. Tables of cases call fresh() to rebuild the world, so
// nothing carries over from one case to the next.
class Results : public Combat {
 protected:
  // A result of the ground procedure, or of the ray phase of the space
  // procedure, filled by hand.
  static combat_result result(unit* a, unit* d, int kind, int a_out, int a_lost, int a_damaged, int d_out,
                              int d_lost, int d_damaged, int d_fired) {
    // Outcome 2 means destroyed. Each loss goes into both the ray field and the total, because
    // perform_attack ends in a fatal error when the phases do not add up to the totals. A test
    // that adds missile losses has to raise the totals as well.
    combat_result r;
    r.valid = 1;
    r.kind = kind;
    r.distance = 1;
    r.attacker = a;
    r.defender = d;
    r.ray_attacker_fired = 1;
    r.ray_defender_fired = d_fired;
    r.ray_attacker_outcome = a_out;
    r.ray_attacker_lost = r.attacker_total_lost = a_lost;
    r.ray_attacker_damaged = r.attacker_total_damaged = a_damaged;
    r.ray_defender_outcome = d_out;
    r.ray_defender_lost = r.defender_total_lost = d_lost;
    r.ray_defender_damaged = r.defender_total_damaged = d_damaged;
    return r;
  }
};

TEST_F(Results, RpExperienceKillsAndAmmunition) {
  // RP is v times the steps, rounded down: a destroyed defender pays (6 + 2) * 2.0 = 16, a
  // surviving one (3 + 0.2 * 2) * 2.0 = 6.8, so 6. Fighting brings the attacker 10 experience and
  // the defender 5, and destroying a ship adds a tenth of its salvage. Ammunition starts at 9 and
  // drops by one for a side that fired while the supply rules are on. An a_rp of -1 stands for a
  // sum worked out in the loop.
  struct Case {
    const char* name;
    bool installation;  // the defender is a Mine on a planet (ground procedure)
    int a_out, a_lost, a_damaged, d_out, d_lost, d_damaged, d_fired, supply;
    int a_rp, a_exp, a_kills, a_ammo;
    int d_rp, d_exp, d_kills, d_ammo;
  };
  // Defender salvage 20 (v = 2.0), attacker salvage 10 (v = 1.0).
  const Case cases[] = {
      {"destroyed defender: all its lost and damaged steps", false, 1, 1, 0, 2, 6, 2, 1, 1,  //
       16, 10 + 20 * 1 / 10, 1, 8, 0, 0, 0, 0},
      {"surviving defender: lost + 0.2 x damaged", false, 1, 1, 2, 1, 3, 2, 1, 1,  //
       6, 10, 0, 8, 1, 5, 0, 8},
      {"a defender that did not fire keeps its ammunition", false, 0, 0, 0, 1, 1, 0, 0, 1,  //
       2, 10, 0, 8, 0, 5, 0, 9},
      {"supply rules off: no ammunition spent", false, 1, 1, 2, 1, 3, 2, 1, 0,  //
       6, 10, 0, 9, 1, 5, 0, 9},
      {"destroyed attacker: the defender's kill", false, 2, 3, 1, 1, 1, 0, 1, 1,  //
       0, 0, 0, 0, 4, 5 + 1, 1, 8},
      {"destroyed installation: 1.5 times its cost", true, 0, 0, 0, 2, 10, 0, 0, 1,  //
       -1, 10, 1, 8, 0, 0, 0, 0},
      {"damaged installation: nothing", true, 0, 0, 0, 1, 3, 0, 0, 1,  //
       0, 10, 0, 8, 0, 5, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    game_state.option_bits = c.supply ? OPT_SUPPLY : 0;
    unit *a = nullptr, *d = nullptr;
    if (c.installation) {
      a = make(planet(), 44, [] {
        unit_type t = trooper(0, 5);
        t.salvage = 10;
        return t;
      }());
      // The defender must be an installation for its cost, and not its salvage of 20, to decide
      // the RP. Destroying it also brings no extra experience: the attacker stays at 10.
      unit_type mine = trooper(1, 18);
      mine.installation = 1;
      mine.salvage = 20;
      d = make(planet(), next_to(planet(), 44, SLOT_BELOW), mine);
    } else {
      a = make(space_map, 34, [] {
        unit_type t = ship(0, 0);
        t.salvage = 10;
        return t;
      }());
      d = make(space_map, 35, [] {
        unit_type t = ship(1, 0);
        t.salvage = 20;
        return t;
      }());
    }
    // Worked out before the attack, while the defender is still on the map. The multiplication
    // comes first, so the division cuts off just the final fraction.
    const int expected_a_rp =
        c.a_rp >= 0 ? c.a_rp : the_rules.installation_cost(&planet(), d->type) * 150 / 100;
    combat_result r = result(a, d, c.installation ? COMBAT_GROUND : COMBAT_SPACE, c.a_out, c.a_lost, c.a_damaged,
                             c.d_out, c.d_lost, c.d_damaged, c.d_fired);
    perform_attack(&r);
    EXPECT_EQ(expected_a_rp, players[0].rp);
    // The same RP is also counted in a tally for ground or space, chosen by the kind of combat.
    EXPECT_EQ(expected_a_rp, c.installation ? players[0].ground_rp_gained : players[0].space_rp_gained);
    EXPECT_EQ(c.d_rp, players[1].rp);
    if (c.a_out == 2) {
      // The result lets go of a destroyed unit, so code that goes on using the result must expect
      // a null pointer here.
      EXPECT_EQ(nullptr, r.attacker);
      EXPECT_FALSE(a->live());
    } else {
      ASSERT_TRUE(a->live());
      EXPECT_EQ(c.a_exp, the_rules.unit_experience(a));
      EXPECT_EQ(c.a_kills, a->kills);
      EXPECT_EQ(c.a_ammo, a->ammo);
      EXPECT_EQ(1, a->battles);
      EXPECT_EQ(c.a_lost, a->lost_steps);
      EXPECT_EQ(c.a_damaged, a->damaged_steps);
    }
    if (c.d_out == 2) {
      EXPECT_EQ(nullptr, r.defender);
      EXPECT_FALSE(d->live());
    } else {
      ASSERT_TRUE(d->live());
      EXPECT_EQ(c.d_exp, the_rules.unit_experience(d));
      EXPECT_EQ(c.d_kills, d->kills);
      EXPECT_EQ(c.d_ammo, d->ammo);
      EXPECT_EQ(c.d_lost, d->lost_steps);
      EXPECT_EQ(c.d_damaged, d->damaged_steps);
    }
  }
}

// In a random war an attack worsens what the two races think of each other
// from both sides: twice the attitude grows by 5 and the relation drops by 10
// (each time held within -attitude..attitude), in the long-term memories too;
// a third race's relations stay as they were.
TEST_F(Results, AnAttackWorsensTheRelationsFromBothSides) {
  // Attitude grows before the relation is held, as the third row shows: 10 becomes 15 and -18 is
  // held at -15, then 15 becomes 20 and -25 is held at -20. The other order would end at -15. The
  // memories take the same steps without that limit: in the first row 3 falls to -17 while the
  // attitude memory is 12.
  struct Case {
    const char* name;
    int custom_war;
    diplomacy_cell before, after;
  };
  const Case cases[] = {
      {"random war", 1, {2, 3, 40, 20, 0, 0, 0}, {12, -17, 50, 0, 0, 0, 0}},
      {"random war: the two changes make war", 1, {0, 0, 60, -40, 0, 0, 0}, {10, -20, 70, -60, 1, 0, 0}},
      {"random war: the relation held at -attitude", 1, {0, 0, 10, -8, 0, 0, 1}, {10, -20, 20, -20, 0, 0, 1}},
      {"predefined battle: nothing changes", 0, {2, 3, 40, 20, 0, 0, 0}, {2, 3, 40, 20, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    game_state.custom_war = c.custom_war;
    relation_cell(0, 1) = c.before;
    // Copied by value, so that it still holds the old numbers after the attack; the reference to
    // cell (0, 1) below is meant to see the new ones.
    const diplomacy_cell third = relation_cell(0, 2);
    unit* a = make(space_map, 34, ship(0, 0));
    unit* d = make(space_map, 35, ship(1, 0));
    combat_result r = result(a, d, COMBAT_SPACE, 1, 0, 0, 1, 0, 0, 1);
    perform_attack(&r);
    const diplomacy_cell& ab = relation_cell(0, 1);
    EXPECT_EQ(c.after.attitude_memory, ab.attitude_memory);
    EXPECT_EQ(c.after.relation_memory, ab.relation_memory);
    EXPECT_EQ(c.after.attitude, ab.attitude);
    EXPECT_EQ(c.after.relation, ab.relation);
    EXPECT_EQ(c.after.at_war, ab.at_war);
    EXPECT_EQ(c.after.low_attitude, ab.low_attitude);
    EXPECT_EQ(third.attitude, relation_cell(0, 2).attitude);
    EXPECT_EQ(third.relation, relation_cell(0, 2).relation);
  }
}

TEST_F(Results, StepsAreCappedAtTheStrength) {
  unit* a = make(space_map, 34, ship(0, 0));
  unit* d = make(space_map, 35, ship(1, 0));
  // Lost steps become 6 + 3 = 9 of a strength of 10. Damaged steps would be 3 + 2 = 5, but a
  // single step is left to be damaged, so they are cut to 1.
  a->lost_steps = 6;
  a->damaged_steps = 3;
  combat_result r = result(a, d, COMBAT_SPACE, 0, 3, 2, 0, 0, 0, 1);
  perform_attack(&r);
  EXPECT_EQ(9, a->lost_steps);
  EXPECT_EQ(1, a->damaged_steps);
  // Steps that do not add up to the totals are a fatal error.
  combat_result bad = result(a, d, COMBAT_SPACE, 0, 0, 0, 0, 0, 0, 1);
  bad.attacker_total_lost = 1;
  EXPECT_FATAL(kAttackStepsCheck, perform_attack(&bad));
  // A null result, and one that nobody has filled in, pass without a fatal error.
  combat_result none;
  EXPECT_NO_FATAL(perform_attack(nullptr));
  EXPECT_NO_FATAL(perform_attack(&none));
}

TEST_F(Results, TheReportPlaysTheRayPhaseFirst) {
  reveal_space();
  show(space_map);
  unit* a = make(space_map, 34, ship(0, 6));
  unit* d = make(space_map, 35, ship(1, 0));
  // Missiles were fired first in this combat; the report still starts with rays.
  combat_result r = result(a, d, COMBAT_SPACE, 1, 0, 1, 1, 0, 1, 1);
  r.missile_attacker_fired = r.missile_defender_fired = 1;
  r.missile_attacker_outcome = r.missile_defender_outcome = 1;
  r.missile_attacker_lost = r.missile_defender_lost = 1;
  // The totals now cover both phases: no step lost to rays and one to missiles for each side. The
  // damaged totals stay as result() set them, since the missiles damage nothing here.
  r.attacker_total_lost = r.defender_total_lost = 1;
  perform_attack(&r);
  std::vector<std::string> fire;
  // Matching the start of the cue's name keeps both the ray cue race_fire and the missile cue
  // race_fire2, and drops the other sounds of the report.
  for (const std::string& cue : sound_cues_played)
    if (cue.rfind("race_fire", 0) == 0) fire.push_back(cue);
  const std::string ida = std::to_string(a->id), idd = std::to_string(d->id);
  EXPECT_EQ((std::vector<std::string>{"race_fire " + ida, "race_fire " + idd, "race_fire2 " + ida,
                                      "race_fire2 " + idd}),
            fire);
  // Four hits, one animation each; fast mode shows only their last frames.
  EXPECT_EQ(4u, drawn_cell_shapes.size());
  EXPECT_EQ(1, a->lost_steps);
  EXPECT_EQ(1, a->damaged_steps);
}

TEST_F(Results, TheReportEndsWithADestroyingRayPhase) {
  unit* a = make(space_map, 34, ship(0, 0));
  unit* d = make(space_map, 35, ship(1, 0));
  combat_result r = result(a, d, COMBAT_SPACE, 0, 0, 0, 2, 10, 0, 0);
  // The result still carries a missile phase after the rays have destroyed the defender. It must
  // neither be played on a dead unit nor count the kill twice.
  r.missile_attacker_fired = 1;
  r.missile_defender_outcome = 1;
  perform_attack(&r);
  EXPECT_FALSE(d->live());
  EXPECT_EQ(1, a->kills);
}

TEST_F(Results, TheGroundReportShowsTheDefendersAnswerAfterItsDeath) {
  show(planet());
  unit* a = make(planet(), 44, trooper(0, 5));
  unit* d = make(planet(), 45, trooper(1, 5));
  // The ids are noted before the attack, because the defender does not survive it and its cues are
  // still expected.
  const std::string ida = std::to_string(a->id), idd = std::to_string(d->id);
  combat_result r = result(a, d, COMBAT_GROUND, 1, 2, 0, 2, 10, 0, 1);
  perform_attack(&r);
  EXPECT_FALSE(d->live());
  ASSERT_TRUE(a->live());
  EXPECT_EQ(2, a->lost_steps);
  EXPECT_EQ((std::vector<std::string>{"weapon " + ida, "explosion " + idd, "weapon " + idd, "explosion " + ida}),
            sound_cues_played);
}

// A race-6 Manned Torpedo blasts every ship around its target, its own
// race's ships too.
TEST_F(Results, ARace6TorpedoBlastsTheShipsAroundItsTarget) {
  unit_type torpedo = ship(6, kSpaceClassMannedTorpedo);
  torpedo.ray_attack = 10;
  unit* a = make(space_map, 33, torpedo);
  unit* d = make(space_map, 34, ship(1, 0));
  unit* own = make(space_map, next_to(space_map, 34, SLOT_BELOW), ship(6, 0));
  unit* enemy = make(space_map, next_to(space_map, 34, SLOT_LEFT_UPPER), ship(1, 0));
  unit* far = make(space_map, 38, ship(1, 0));
  // A script goes on giving its last value once it has run out, so this one makes each draw 0, and
  // the blast costs both neighbours the same steps.
  ScriptedRandom s({0});
  combat_result r;
  ASSERT_EQ(1, resolve_combat(a, d, COMBAT_SPACE, &r));
  perform_attack(&r);
  EXPECT_FALSE(a->live());
  for (unit* u : {own, enemy}) {
    ASSERT_TRUE(u->live());
    EXPECT_EQ(1, u->lost_steps);
    EXPECT_EQ(4, u->damaged_steps);
  }
  EXPECT_EQ(0, far->lost_steps + far->damaged_steps);
}

TEST_F(Results, TheUnitsTurnToFaceEachOther) {
  unit* a = make(space_map, 34, ship(0, 0));
  unit* d = make(space_map, 54, ship(1, 0));
  // The attacker starts out mirrored, so the first call has something to turn back. The second
  // call swaps the two units and must leave both pictures as they are.
  tactical_hex_set_unit_mirror(space_map.view, 34, 1);
  turn_to_face(a, d);
  EXPECT_FALSE(cell(space_map, 34).unit_mirror);
  EXPECT_TRUE(cell(space_map, 54).unit_mirror);
  turn_to_face(d, a);
  EXPECT_FALSE(cell(space_map, 34).unit_mirror);
  EXPECT_TRUE(cell(space_map, 54).unit_mirror);
  // A ground unit drawn as the second picture of its hex mirrors that one.
  make(planet(), 44, trooper(0, 5));
  unit* air = make(planet(), 44, trooper(0, 23));
  unit* e = make(planet(), 24, trooper(1, 5));
  // The second picture's flag is the one to change just because this unit is not the one shown
  // first; the test means nothing without that.
  ASSERT_FALSE(air->has(UNIT_SHOWN));
  turn_to_face(air, e);
  EXPECT_TRUE(cell(planet(), 44).unit2_mirror);
  EXPECT_FALSE(cell(planet(), 44).unit_mirror);
}

// fresh() calls the virtual SetUp, so U, its enemy and the neighbour list are built anew for each
// case of a table. Pointers taken before fresh() must not be used after it.
class Retreat : public Results {
 protected:
  // U in the middle of the planet, its enemy in the slot above.
  void SetUp() override {
    Results::SetUp();
    show(planet());
    u = make(planet(), kCentre, trooper(0, 5));
    enemy = make(planet(), next_to(planet(), kCentre, SLOT_ABOVE), trooper(1, 5));
    the_rules.hex_neighbours(kCentre, n, &planet());
  }
  static constexpr int kCentre = 55;
  unit* u = nullptr;
  unit* enemy = nullptr;
  int n[6] = {};
};

TEST_F(Retreat, TheNeighbourToGiveWayTo) {
  // Blocking both lower sides leaves the hex below as the one farther choice. Those rows then show
  // which terrain makes the unit give it up for the left upper hex, which is no farther from the
  // enemy than where it stands, and how its own ground changes that. With nothing farther to begin
  // with, an equal hex is not taken and the unit stays.
  struct Case {
    const char* name;
    std::vector<int> blocked;  // slots taken by a unit of the other side
    std::vector<std::pair<int, uint32_t>> terrain;  // slot, flags (-1: the unit's own hex)
    int expected_slot;  // -1: stays
  };
  // From the enemy above: below, left-lower and right-lower are farther; the
  // two upper sides are as far as the unit's own hex.
  const Case cases[] = {
      {"the last farther neighbour", {}, {}, SLOT_RIGHT_LOWER},
      {"a farther one replaces whatever terrain", {SLOT_RIGHT_LOWER}, {{SLOT_BELOW, HEX_RIVER}}, SLOT_LEFT_LOWER},
      {"no farther neighbour free: an equal one alone is not taken",
       {SLOT_BELOW, SLOT_LEFT_LOWER, SLOT_RIGHT_LOWER}, {}, -1},
      {"an equal one replaces a farther choice by a river", {SLOT_LEFT_LOWER, SLOT_RIGHT_LOWER},
       {{SLOT_BELOW, HEX_RIVER}}, SLOT_LEFT_UPPER},
      {"a mountain choice is left when the unit stands on no river", {SLOT_LEFT_LOWER, SLOT_RIGHT_LOWER},
       {{SLOT_BELOW, HEX_MOUNTAIN}}, SLOT_LEFT_UPPER},
      {"a mountain choice is kept when the unit stands on a river", {SLOT_LEFT_LOWER, SLOT_RIGHT_LOWER},
       {{SLOT_BELOW, HEX_MOUNTAIN}, {-1, HEX_RIVER}}, SLOT_BELOW},
      {"a crater choice is kept from a mountain", {SLOT_LEFT_LOWER, SLOT_RIGHT_LOWER},
       {{SLOT_BELOW, HEX_CRATER}, {-1, HEX_MOUNTAIN}}, SLOT_BELOW},
      {"a forest choice is left from clear ground", {SLOT_LEFT_LOWER, SLOT_RIGHT_LOWER},
       {{SLOT_BELOW, HEX_FOREST}}, SLOT_LEFT_UPPER},
      {"clear ground is kept", {SLOT_LEFT_LOWER, SLOT_RIGHT_LOWER}, {}, SLOT_BELOW},
      {"a lake is no place for it", {SLOT_RIGHT_LOWER}, {{SLOT_LEFT_LOWER, HEX_LAKE}, {SLOT_BELOW, HEX_LAKE}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    for (int slot : c.blocked) make(planet(), n[slot], trooper(1, 5));
    // Flags are added to what the hex already has. A slot of -1 changes the ground under the unit
    // itself.
    for (const auto& [slot, flags] : c.terrain) hs(planet(), slot < 0 ? kCentre : n[slot]).flags |= flags;
    const int from = u->hex;
    retreat_unit(u, enemy);
    const int expected = c.expected_slot < 0 ? from : n[c.expected_slot];
    EXPECT_EQ(expected, u->hex);
    // A move has to keep several records in step: the unit's hex, the ground pointers of both
    // hexes, the picture in the shown cells, and the mirror flag on unit and cell.
    EXPECT_EQ(u, hs(planet(), expected).ground);
    if (expected != from) {
      EXPECT_EQ(nullptr, hs(planet(), from).ground);
      EXPECT_TRUE(u->has(UNIT_MOVED));
      EXPECT_EQ(NO_FRAME, cell(planet(), from).unit_frame);
      EXPECT_NE(NO_FRAME, cell(planet(), expected).unit_frame);
      EXPECT_EQ(cell(planet(), expected).unit_mirror, u->has(UNIT_MIRRORED));
    }
  }
}

TEST_F(Retreat, AnInstallationNeverMoves) {
  unit_type mine = trooper(0, 18);
  mine.installation = 1;
  unit* m = make(planet(), 75, mine);
  retreat_unit(m, make(planet(), next_to(planet(), 75, SLOT_ABOVE), trooper(1, 5)));
  EXPECT_EQ(75, m->hex);
  // A retreat is measured from the enemy, so a missing one is a fatal error.
  EXPECT_FATAL(kRetreatEnemyCheck, retreat_unit(u, nullptr));
}

TEST_F(Retreat, AfterGroundCombat) {
  // Strength is 10, so 8 steps lost before and 1 now leave one, and that forces a retreat even on
  // kNo. Five steps lost in one combat leave it to a draw, where raw 0 is low enough and raw 9,
  // the draw of 10, is not. Eight lost at once is a rout: the unit stays, and it also holds back a
  // defender that would give way by itself.
  struct Case {
    const char* name;
    int a_before, a_lost;  // the attacker's lost steps before, lost in the combat
    int d_before, d_lost;
    int draw;              // raw value of the retreat draws
    bool a_moves, d_moves;
  };
  const Case cases[] = {
      {"one step left: the attacker gives way", 8, 1, 0, 0, kNo, true, false},
      {"one step left: the defender gives way", 0, 0, 8, 1, kNo, false, true},
      {"both must give way: neither moves", 8, 1, 8, 1, kNo, false, false},
      {"five steps hit: a draw below 7 makes it retreat", 0, 5, 0, 0, kYes, true, false},
      {"five steps hit: a draw of 10 does not", 0, 5, 0, 0, 9, false, false},
      {"eight steps hit: it routs and stays", 0, 8, 0, 0, kYes, false, false},
      {"a routing attacker keeps the defender in place", 0, 8, 8, 1, kYes, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // The enemy attacks U from above.
    enemy->lost_steps = c.a_before;
    u->lost_steps = c.d_before;
    const int a_from = enemy->hex, d_from = u->hex;
    ScriptedRandom s({c.draw});
    combat_result r = result(enemy, u, COMBAT_GROUND, c.a_lost ? 1 : 0, c.a_lost, 0, c.d_lost ? 1 : 0, c.d_lost, 0, 1);
    perform_attack(&r);
    EXPECT_EQ(c.a_moves, enemy->hex != a_from);
    EXPECT_EQ(c.d_moves, u->hex != d_from);
  }
}

// Both ships have range 2, and the attacker has rays and missiles where the target has rays. The
// attacker is selected and its player is to move, which the preview asks for before it computes
// anything.
class Preview : public Results {
 protected:
  void SetUp() override {
    Results::SetUp();
    reveal_space();
    show(space_map);
    current_screen = map_screen;
    unit_type at = ship(0, 0);
    at.ray_attack = 6;
    at.missile_attack = 4;
    at.range = 2;
    attacker = make(space_map, 34, at);
    unit_type dt = ship(1, 0);
    dt.ray_attack = 5;
    dt.range = 2;
    target = make(space_map, 54, dt);
    game_state.selected_unit = attacker;
    space_map.turn_index = 0;
  }
  unit* attacker = nullptr;
  unit* target = nullptr;
};

// The same numbers twice on one hex, and afterwards the generator is seeded
// with the number it gave first.
TEST_F(Preview, EqualNumbersTwiceOnOneHex) {
  random_seed(777);
  // The first number after seed 777 is noted and the seed set again, so the preview draws that
  // same number. Finding it as the generator's state afterwards shows that the trial draws leave
  // no other trace in the game's random sequence.
  const int first = random_raw();
  random_seed(777);
  EXPECT_EQ(kAttackCursorSpace, combat_odds_preview(54));
  const int shown[2] = {last_combat_forecast[0], last_combat_forecast[1]};
  EXPECT_GE(shown[0], 0);
  EXPECT_GT(shown[1], 0);
  EXPECT_EQ(static_cast<uint32_t>(first), random_state());
  // While the mouse stays, nothing is computed again.
  last_combat_forecast[0] = last_combat_forecast[1] = -1;
  EXPECT_EQ(kAttackCursorSpace, combat_odds_preview(54));
  EXPECT_EQ(-1, last_combat_forecast[0]);
  EXPECT_EQ(static_cast<uint32_t>(first), random_state());
  // Computed again, from another generator state, it shows the same numbers.
  combat_odds_preview(kNoPreview);
  random_seed(31337);
  EXPECT_EQ(kAttackCursorSpace, combat_odds_preview(54));
  EXPECT_EQ(shown[0], last_combat_forecast[0]);
  EXPECT_EQ(shown[1], last_combat_forecast[1]);
  // Another selected unit gets its own numbers.
  unit_type weak = ship(0, 0);
  weak.ray_attack = 1;
  weak.range = 2;
  unit* other = make(space_map, 35, weak);
  game_state.selected_unit = other;
  // The -1 marks both numbers as not computed, so old values cannot pass for those of the new
  // unit.
  last_combat_forecast[0] = last_combat_forecast[1] = -1;
  EXPECT_EQ(kAttackCursorSpace, combat_odds_preview(54));
  EXPECT_GE(last_combat_forecast[0], 0);
  EXPECT_NE(shown[1], last_combat_forecast[1]);
  game_state.selected_unit = attacker;
  // The units themselves are untouched.
  EXPECT_EQ(0, attacker->lost_steps + attacker->damaged_steps + target->lost_steps + target->damaged_steps);
}

TEST_F(Preview, OnlyForALocalHumansPossibleAttack) {
  // Each condition is broken alone and put back before the next one. The last line of the test
  // gets the attack cursor again, which proves that the refusals came from those conditions and
  // not from something left over. A hex past the end of the map is a fatal error and not a
  // refusal.
  EXPECT_EQ(-1, combat_odds_preview(44));  // nothing to attack there
  players[0].human = 0;
  EXPECT_EQ(-1, combat_odds_preview(54));
  players[0].human = 1;
  game_state.option_bits |= OPT_AI_TURN;
  EXPECT_EQ(-1, combat_odds_preview(54));
  game_state.option_bits &= ~OPT_AI_TURN;
  current_screen = nullptr;
  EXPECT_EQ(-1, combat_odds_preview(54));
  current_screen = map_screen;
  game_state.selected_unit = nullptr;
  EXPECT_EQ(-1, combat_odds_preview(54));
  game_state.selected_unit = attacker;
  EXPECT_FATAL(kPreviewHexCheck, combat_odds_preview(space_map.last_hex + 1));
  EXPECT_EQ(kAttackCursorSpace, combat_odds_preview(54));
}

// Three trial combats, each five draws, on draws of 0 (attacker 2 steps,
// defender 4) or of 32767 (attacker 3, defender 5). The expected loss is a
// third of the sum, rounded: one trial on 0s gives (8 + 1) / 3 and
// (14 + 1) / 3, two give (7 + 1) / 3 and (13 + 1) / 3.
TEST_F(Preview, TheExpectedLossIsTheRoundedThirdOfThreeTrials) {
  struct Case {
    int trials_on_zero;
    int attacker_loss, defender_loss;
  } cases[] = {{1, 3, 5}, {2, 2, 4}};
  for (const Case& c : cases) {
    // One trial takes five draws, so 5 or 10 zeros cover the trials on 0. The single 32767 after
    // them is repeated for the rest, which is why 15 draws are counted although the script is
    // shorter.
    std::vector<int> draws(static_cast<size_t>(5 * c.trials_on_zero), 0);
    draws.push_back(32767);
    ScriptedRandom script(draws);
    EXPECT_EQ(kAttackCursorSpace, combat_odds_preview(54)) << c.trials_on_zero;
    EXPECT_EQ(15u, script.used()) << c.trials_on_zero;
    EXPECT_EQ(c.attacker_loss, last_combat_forecast[0]) << c.trials_on_zero;
    EXPECT_EQ(c.defender_loss, last_combat_forecast[1]) << c.trials_on_zero;
    // Forgets the hex, so that the next case computes on its own script and does not keep these
    // numbers.
    combat_odds_preview(kNoPreview);
  }
}

}  // namespace
