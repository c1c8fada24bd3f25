// The target filters: the weakest acceptable target of a class, weapon
// reach, the first weak hostile unit and enemy contact.
#include <gtest/gtest.h>

#include <vector>

#include "ai/tactics/ai_targets.h"
#include "base/idle.h"
#include "rules/relations.h"
#include "tests/ai/ai_fixture.h"
#include "tests/support/idle_passes.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Both searches under test take an array of candidates and report a position in that array, not a
// unit or a hex. The helpers place attackers and targets whose range and attack are set by hand,
// so a case depends on the numbers it names. Both searches work for the picked unit, so a test
// calls pick() on the attacker first; without it they end in a fatal code, as the last test shows.
class Filters : public aitest::BigSpace {
 protected:
  // With attack left at 0 the ship has no weapons and cannot be forecast to destroy its target,
  // which keeps the strength veto in play.
  unit* armed(int race, int cls, int hex, int range = 1, int attack = 0) {
    unit_type t = ship(race, cls);
    t.range = range;
    t.ray_attack = t.missile_attack = attack;
    return put(space_map, hex, t);
  }
  // Soft, hard and air attack get the same value, so the target's kind does not change the
  // attacker's strength.
  unit* ground(int race, int cls, int hex, int range = 1, int attack = 0) {
    unit_type t = trooper(race, cls);
    t.range = range;
    t.soft_attack = t.hard_attack = t.air_attack = attack;
    return put(planet(), hex, t);
  }
  // Setting out to -5 beforehand tells "nothing found, index untouched" from a found index 0.
  // Callers list candidates by rising distance, because a live one beyond r ends the scan.
  int find(unit* u, int r, int cls, const std::vector<unit*>& list) {
    out = -5;
    return ai_find_target_of_class(u, r, cls, list.data(), static_cast<int>(list.size()), &out);
  }
  // Here s is the highest remaining strength that still counts as weak, the limit included.
  int any(unit* u, int r, int s, const std::vector<unit*>& list) {
    out = -5;
    return ai_any_target_in_range(u, r, s, list.data(), static_cast<int>(list.size()), &out);
  }
  // Races 0 and 1 at peace in a random war with diplomacy (no draw).
  void peace() {
    computer(1);
    game_state.custom_war = 1;
    game_state.war_setup.diplomacy = 1;
    relation_cell(0, 1).relation = 5;
  }
  int out = -5;
};

TEST_F(Filters, AnEmptyListFindsNothing) {
  unit* u = armed(0, 3, at(10, 10), 3);
  pick(u);
  game_state.option_bits2 &= ~OPT2_FAST_MODE;
  for (int which = 0; which < 2; ++which) {
    // The pump is reset for each search, so the second count does not depend on the first. One
    // idle pass is due even when there is no candidate to look at.
    reset_idle_pump();
    kvtest::IdlePassCounter passes;
    EXPECT_EQ(0, which == 0 ? find(u, 3, 3, {}) : any(u, 3, 3, {}));
    EXPECT_EQ(-5, out);
    EXPECT_EQ(1, passes.count()) << which;
  }
}

// Rows in column 10 give the distances: row 12 is 2 away from the searcher on row 10, row 16 is 6
// away. With r 2 the list {1, 3, 2 away} stops at its second entry and never reaches the good
// third one, while a dead ship 6 away is skipped and index 2 is found.
TEST_F(Filters, DistanceAndListOrder) {
  unit* u = armed(0, 3, at(10, 10), 3);
  pick(u);
  unit* wrong_near = armed(1, 4, at(10, 11));
  unit* at_two = armed(1, 3, at(10, 12));
  unit* at_three = armed(1, 3, at(10, 13));
  unit* dead_far = armed(1, 3, at(10, 16));
  dead_far->set(UNIT_DEAD, true);
  struct Case {
    const char* what;
    int r;
    std::vector<unit*> list;
    int found, index;
  } cases[] = {
      {"within the distance", 2, {wrong_near, at_two, at_three}, 1, 1},
      {"a candidate at exactly r", 3, {wrong_near, at_three}, 1, 1},
      {"nothing within 1", 1, {wrong_near, at_two}, 0, -5},
      {"a live candidate beyond r ends the scan", 2, {wrong_near, at_three, at_two}, 0, -5},
      {"a dead one does not", 2, {wrong_near, dead_far, at_two}, 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.found, find(u, c.r, 3, c.list)) << c.what;
    EXPECT_EQ(c.index, out) << c.what;
  }
}

TEST_F(Filters, TheWeakestAndOnEqualStrengthTheEarlier) {
  unit* u = armed(0, 3, at(10, 10), 3);
  pick(u);
  unit* a = armed(1, 3, at(10, 11));
  unit* b = armed(1, 3, at(10, 12));
  unit* c = armed(1, 3, at(10, 13));
  // Two lost steps make b weaker than the intact a. The two damaged steps of c do not put it ahead
  // of b, which stands earlier in the list.
  b->lost_steps = 2;
  c->damaged_steps = 2;
  EXPECT_EQ(1, find(u, 3, 3, {a, b, c}));
  EXPECT_EQ(1, out);
  b->lost_steps = 0;
  c->damaged_steps = 0;
  EXPECT_EQ(1, find(u, 3, 3, {a, b, c}));
  EXPECT_EQ(0, out);
}

TEST_F(Filters, TheStrengthVetoInSpace) {
  // A Destroyer Escort (rank B 7) without weapons: a Destroyer (11) is never
  // vetoed, a Cruiser (12) with chance 0.85.
  struct Case {
    const char* what;
    int cls;
    int draw;
    int found;
  } cases[] = {
      {"4 above: no veto", 6, kYes, 1},
      {"5 above, the chance holds: vetoed", 3, kYes, 0},
      {"5 above, the chance fails: picked", 3, kNo, 1},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    unit* u = armed(0, 18, at(10, 10));
    pick(u);
    unit* t = armed(1, c.cls, at(10, 11));
    ScriptedRandom random({c.draw});
    EXPECT_EQ(c.found, find(u, 1, c.cls, {t})) << c.what;
    const bool vetoable = c.cls == 3;
    // An assertion that stops the test, because back() below needs at least one draw. The
    // Destroyer case must make no draw: 11 - 7 = 4 is still allowed, while the Cruiser's 12 - 7 =
    // 5 is not.
    ASSERT_EQ(vetoable, !random.draws().empty()) << c.what;
    if (vetoable) { EXPECT_DOUBLE_EQ(0.85, random.draws().back().p) << c.what; }
  }
}

TEST_F(Filters, TheStrengthVetoOnAPlanet) {
  // An AFV of hard attack 1: a target of hard attack 5 is never vetoed, one
  // of 6 with chance 0.95.
  struct Case {
    const char* what;
    int hard_attack;
    int draw;
    int found;
    std::vector<double> vetoes;
  } cases[] = {
      {"4 above: no veto", 5, kYes, 1, {}},
      {"5 above, the chance holds: vetoed", 6, kYes, 0, {0.95}},
      {"5 above, the chance fails: picked", 6, kNo, 1, {0.95}},
  };
  for (const Case& c : cases) {
    fresh();
    show(planet());
    // The last argument sets the hard attack to 1, so targets of 5 and 6 lie 4 and 5 above it, on
    // either side of the veto's threshold.
    unit* u = ground(0, 0, 44, 1, 1);
    pick(u);
    unit_type tt = trooper(1, 5);
    tt.hard_attack = c.hard_attack;
    unit* t = put(planet(), 45, tt);
    ScriptedRandom random({c.draw});
    EXPECT_EQ(c.found, find(u, 1, 5, {t})) << c.what;
    std::vector<double> vetoes;
    for (const random_draw_info& d : random.draws())
      if (d.kind == random_draw_info::CHANCE && d.p > 0.9) vetoes.push_back(d.p);  // not the combat's own
    EXPECT_EQ(c.vetoes, vetoes) << c.what;
  }
}

TEST_F(Filters, PredictedVictimsAreNotVetoed) {
  unit* u = armed(0, 18, at(10, 10), 1, 90);
  pick(u);
  unit* t = armed(1, 3, at(10, 11));
  // One step is left, which an attack of 90 is forecast to destroy. The Cruiser is 5 above the
  // attacker, so without that forecast the 0.85 veto would be drawn, and kYes would make it hold.
  t->lost_steps = 9;
  ScriptedRandom random({kYes});
  EXPECT_EQ(1, find(u, 1, 3, {t}));
  for (const random_draw_info& d : random.draws()) EXPECT_NE(0.85, d.p);
}

TEST_F(Filters, MissileBoatsNeverGetATarget) {
  unit* u = armed(0, 10, at(10, 10), 3);
  pick(u);
  unit* big = armed(1, 0, at(10, 11));
  unit* small = armed(1, 13, at(10, 12));
  for (int cls : {0, 3, 8, 13, 27}) {
    // The veto's chance fails here, so an empty result comes from the attacker's class and not
    // from the veto. The draw is expected even for classes that neither candidate has.
    ScriptedRandom random({kNo});
    EXPECT_EQ(0, find(u, 3, cls, {big, small})) << cls;
    EXPECT_FALSE(random.draws().empty()) << cls;  // the veto still draws for the Battleship
  }
}

TEST_F(Filters, MerchantsOfPeacefulRacesAreTargets) {
  peace();
  unit* u = armed(0, 3, at(10, 10), 3);
  pick(u);
  unit* merchant = armed(1, 27, at(10, 11));
  unit* cruiser = armed(1, 3, at(10, 12));
  // Peace shields the Cruiser but not the merchant: the same list gives index 0 for class 27 and
  // nothing for class 3.
  EXPECT_EQ(1, find(u, 3, 27, {merchant, cruiser}));
  EXPECT_EQ(0, out);
  EXPECT_EQ(0, find(u, 3, 3, {merchant, cruiser}));
}

TEST_F(Filters, OnAPlanet) {
  show(planet());
  struct Case {
    const char* what;
    int attacker_class, attack;
    int target_class;
    bool hard, weak_target;
    int found;
  } cases[] = {
      {"an AFV against infantry", 0, 5, 5, false, false, 1},
      {"Artillery never", 3, 5, 5, false, false, 0},
      {"Mil Artillery never", 4, 5, 5, false, false, 0},
      {"Mobile Artillery never", 11, 5, 5, false, false, 0},
      {"a surface unit never picks a flyer", 0, 5, 23, false, false, 0},
      {"AA picks a flyer", 9, 5, 23, false, false, 1},
      {"infantry against a hard target it cannot destroy", 5, 1, 0, true, false, 0},
      {"infantry against a hard target it destroys", 5, 60, 0, true, true, 1},
      {"Mil Infantry likewise", 8, 60, 0, true, true, 1},
  };
  for (const Case& c : cases) {
    fresh();
    show(planet());
    unit* u = ground(0, c.attacker_class, 44, 1, c.attack);
    pick(u);
    unit_type tt = trooper(1, c.target_class);
    tt.target_type = c.hard ? 1 : 0;
    unit* t = put(planet(), 45, tt);
    if (c.weak_target) t->lost_steps = 9;
    // A veto would hold if it were drawn, so each target found here is one that no veto was asked
    // for.
    ScriptedRandom random({kYes});
    EXPECT_EQ(c.found, find(u, 1, c.target_class, {t})) << c.what;
  }
}

TEST_F(Filters, InstallationsAsTargets) {
  show(planet());
  unit* u = ground(0, 0, 44, 2, 5);
  pick(u);
  unit* mine = trooper_at(1, 18, 45);
  unit* own_mine = trooper_at(0, 19, 43);
  unit* infantry = ground(1, 5, 46);
  // Class -1 accepts any class. The own mine at index 0 is passed over without ending the scan.
  EXPECT_EQ(1, find(u, 2, -1, {own_mine, mine, infantry}));
  EXPECT_EQ(1, out);  // an own installation passes the race test, not the hostility test
  EXPECT_EQ(1, find(u, 2, 18, {mine, infantry}));
  EXPECT_EQ(0, out);
}

TEST_F(Filters, CarriedCandidatesArePassedOver) {
  unit* u = armed(0, 3, at(10, 10), 3);
  pick(u);
  unit_type hold = ship(1, 8);
  hold.capacity = 2;
  unit* transport = put(space_map, at(10, 14), hold);
  unit* carried = trooper_at(1, 5, 44);
  load_unit(carried, transport);
  carried->lost_steps = 9;
  unit* t = armed(1, 3, at(10, 12));
  // The carried unit is of class 5, so this search shows only that it does not end the scan.
  EXPECT_EQ(1, find(u, 3, 3, {carried, t}));
  EXPECT_EQ(1, out);
  // The sum is 1 because find returns 0: the one unit of class 5 in the list is aboard a
  // transport.
  EXPECT_EQ(1, find(u, 3, 5, {carried, t}) + 1);
  // A limit of 10 lets a full-strength ship count as weak. The carried unit, first in the list
  // with one step left, would win if it were not skipped.
  EXPECT_EQ(1, any(u, 3, 10, {carried, t}));
  EXPECT_EQ(1, out);
}

TEST_F(Filters, WeaponReach) {
  show(planet());
  unit* flyer = ground(0, 24, 44, 3, 5);
  ASSERT_TRUE(flyer->has(UNIT_AIR));
  pick(flyer);
  unit* below = ground(1, 5, 44);
  unit* next = ground(1, 5, 45);
  unit* other_flyer = ground(1, 25, 46);
  EXPECT_EQ(1, ai_target_in_weapon_range(flyer, below));
  // Range 3 does not help against a surface unit one hex away: a flyer reaches those on its own
  // hex, and its range counts against other flyers, here 2 hexes off.
  EXPECT_EQ(0, ai_target_in_weapon_range(flyer, next));
  EXPECT_EQ(1, ai_target_in_weapon_range(flyer, other_flyer));
  unit* tank = ground(0, 0, 33, 1, 5);
  EXPECT_EQ(0, ai_target_in_weapon_range(tank, other_flyer));  // 2 hexes, range 1
  EXPECT_EQ(1055, kvtest::fatal_code_of([&] { ai_target_in_weapon_range(tank, nullptr); }));
}

TEST_F(Filters, TheFirstWeakHostileUnit) {
  unit* u = armed(0, 3, at(10, 10), 3);
  pick(u);
  unit* three = armed(1, 3, at(10, 11));
  three->lost_steps = 7;
  unit* one = armed(1, 3, at(10, 12));
  one->lost_steps = 9;
  unit* full = armed(1, 3, at(10, 11) - 1);
  // Of ten steps, three has 3 left and one has 1. Both meet the limit of 3, and the earlier in the
  // list is taken; with a limit of 2 below, three is already too strong.
  EXPECT_EQ(1, any(u, 3, 3, {full, three, one}));
  EXPECT_EQ(1, out);  // the nearest, not the weakest
  EXPECT_EQ(0, any(u, 3, 2, {full, three}));
  // At r 0 even the adjacent weak ship is too far.
  EXPECT_EQ(0, any(u, 0, 3, {three}));
  // Peaceful candidates never end the scan; hostility is asked before distance.
  fresh();
  space(40, 30, at(1, 1), at(38, 28));
  drawing_relations();
  unit* v = armed(0, 3, at(10, 10), 3);
  pick(v);
  unit* far_peaceful = armed(1, 3, at(10, 20));
  unit* weak = armed(2, 3, at(10, 12));
  weak->lost_steps = 8;
  relation_cell(0, 2).at_war = 1;
  // The single draw is race 1's hostility, and 90 leaves it at peace. Its ship, 10 hexes away with
  // r 3, would end the scan if distance were tested first. Race 2 is at war outright and needs no
  // draw.
  ScriptedRandom random({90});
  EXPECT_EQ(1, any(v, 3, 3, {far_peaceful, weak}));
  EXPECT_EQ(1, out);
  EXPECT_EQ(1u, random.draws().size());
}

TEST_F(Filters, EnemyContact) {
  unit* u = armed(0, 3, at(10, 10));
  EXPECT_EQ(0, unit_in_enemy_zoc(u));
  armed(1, 3, at(10, 11));
  EXPECT_EQ(1, unit_in_enemy_zoc(u));
  u->hex = -2;
  EXPECT_EQ(1058, kvtest::fatal_code_of([&] { unit_in_enemy_zoc(u); }));
  // A valid hex is put back so that whatever runs after the test does not meet a unit at hex -2.
  u->hex = at(10, 10);
}

TEST_F(Filters, Checks) {
  unit* u = armed(0, 3, at(10, 10));
  // The lists are empty, yet the checks still fire: they come before any candidate is looked at.
  // The order of the steps matters, since the unit must be picked before the class and view checks
  // can be reached.
  EXPECT_EQ(1047, kvtest::fatal_code_of([&] { find(u, 1, 3, {}); }));
  EXPECT_EQ(1059, kvtest::fatal_code_of([&] { any(u, 1, 3, {}); }));
  pick(u);
  EXPECT_EQ(1049, kvtest::fatal_code_of([&] { find(u, 1, -2, {}); }));
  current_view = nullptr;
  EXPECT_EQ(1048, kvtest::fatal_code_of([&] { find(u, 1, 3, {}); }));
  EXPECT_EQ(1060, kvtest::fatal_code_of([&] { any(u, 1, 3, {}); }));
}

}  // namespace
