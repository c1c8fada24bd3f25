// The class tactics of computer ground units in a planet battle: the
// fire-support anchor, holding and engagement steps, the air units, and the
// destination, first-strike, approach and fallback steps of the other
// classes. Small fights on the 12x10 planet with the chances recorded from
// the handover to the class tactics on.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ai/ground/ai_ground.h"
#include "ai/ground/ai_ground_work.h"
#include "tests/ai/ground/ai_ground_fixture.h"
#include "tests/support/fatal.h"
#include "tests/support/seams/ai_seams.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;
using chances_t = std::vector<double>;

class GroundTactics : public aitest::GroundWorld {
 protected:
  void SetUp() override {
    GroundWorld::SetUp();
    handed.clear();
    draws_at_handover = -1;
    scans_at_handover = 0;
    set_ground_handover_observer([this](char what, const unit* u) {
      if (handed.empty()) {
        draws_at_handover = random_draws;
        scans_at_handover = scans.size();
      }
      handed.push_back({what, u});
    });
  }
  void TearDown() override {
    set_ground_handover_observer({});
    GroundWorld::TearDown();
  }

  void turn(int race) {
    if (planet().owner == race)
      ai_ground_defender(race);
    else
      ai_ground_invader(race);
  }
  // A ground unit of a type made to measure.
  unit* unit_of(int race, int cls, int hex, int movement = 4, int range = 1, int max_ammo = 9) {
    unit_type t = trooper(race, cls);
    t.movement = movement;
    t.range = range;
    t.max_ammo = max_ammo;
    t.installation = cls >= 14 && cls <= 22;
    return put(planet(), hex, t);
  }
  // A unit that stays put (no fuel): it only refits.
  unit* idle(int race, int cls, int hex) {
    unit* u = unit_of(race, cls, hex);
    u->fuel = 0;
    return u;
  }
  // A city of the race with an idle unit of the race on it, so that no
  // unit takes it as an empty city.
  void held_city(int race, int hex) {
    city_of(race, hex);
    idle(race, 5, hex);
  }
  // The first hex of the planet at the distance from one hex and at
  // least `apart` from another (-1: no such condition).
  int hex_at_distance(int from, int d, int other = -1, int apart = 0) {
    for (int h = 0; h <= planet().last_hex; ++h)
      if (dist(planet(), from, h) == d && (other < 0 || dist(planet(), other, h) >= apart)) return h;
    return -1;
  }

  // The chances drawn after the first handover to the class tactics.
  chances_t tactics_chances(const ScriptedRandom& r) const {
    chances_t p;
    if (draws_at_handover < 0) return p;
    const size_t after = static_cast<size_t>(random_draws - draws_at_handover);
    for (size_t i = r.draws().size() - after; i < r.draws().size(); ++i)
      if (r.draws()[i].kind == random_draw_info::CHANCE) p.push_back(r.draws()[i].p);
    return p;
  }
  // The target scans of the class tactics ("d:class" or "wd:limit").
  std::vector<std::string> tactics_scans() const {
    std::vector<std::string> all = scan_log();
    return std::vector<std::string>(all.begin() + static_cast<long>(scans_at_handover), all.end());
  }
  bool scanned_at(int distance) const {
    for (const std::string& s : tactics_scans())
      if (s.rfind(std::to_string(distance) + ":", 0) == 0) return true;
    return false;
  }

  std::vector<std::pair<char, const unit*>> handed;
  int32_t draws_at_handover = -1;
  size_t scans_at_handover = 0;
};

// ---- Fire support ----------------------------------------------------------

TEST_F(GroundTactics, FireSupportAnchorChoice) {
  struct Case {
    const char* what;
    bool invades;
    int city, installation;  // distances from the unit (-1: none)
    const char* anchor;      // "city", "installation" or "" (the unit stays)
  } cases[] = {
      // Defender: the city unless it lies 3 or more farther; a distant
      // anchor is approached, one within 3 held.
      {"defender, city 5, installation 3", false, 5, 3, "city"},
      {"defender, city 6, installation 3", false, 6, 3, ""},
      {"defender, city 6 alone", false, 6, -1, "city"},
      // Invader (race 2: no city strike): the city only when strictly
      // nearer; it closes on its anchor.
      {"invader, both 4 away", true, 4, 4, "installation"},
      {"invader, city 3, installation 4", true, 3, 4, "city"},
  };
  for (const Case& c : cases) {
    fresh();
    const int race = c.invades ? 2 : 0;
    play_as(race, c.invades, 1);
    unit* u = unit_of(race, 3, at(5, 1), 8);
    const int city_hex = hex_at_distance(u->hex, c.city);
    const int installation_hex = c.installation < 0 ? -1 : hex_at_distance(u->hex, c.installation, city_hex, 3);
    ASSERT_GE(city_hex, 0) << c.what;
    held_city(race, city_hex);
    if (c.installation >= 0) {
      ASSERT_GE(installation_hex, 0) << c.what;
      unit_of(race, 18, installation_hex);
    }
    ScriptedRandom random({kNo});
    turn(race);
    ASSERT_EQ("F", std::string(1, handed.empty() ? '-' : handed.front().first)) << c.what;
    const std::string anchor = c.anchor;
    if (anchor.empty()) {
      EXPECT_EQ(at(5, 1), u->hex) << c.what;
    } else {
      EXPECT_EQ(1, dist(planet(), u->hex, anchor == "city" ? city_hex : installation_hex)) << c.what;
    }
  }
}

TEST_F(GroundTactics, MilInfantryWithoutACityAttacksOnlyWeakTargetsInPlace) {
  // Two hexes from its installation, its race holding no city: it stands
  // where a city would be, so it attacks at once (no 0.35 wait) and only a
  // target of effective strength 3 or less.
  for (int steps : {3, 4}) {
    fresh();
    unit* u = unit_of(0, 8, at(5, 4));
    unit_of(0, 18, at(5, 6));
    unit* target = idle(1, 5, at(5, 3));
    target->lost_steps = 10 - steps;
    ScriptedRandom random({kNo});
    turn(0);
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ('F', handed.front().first);
    for (double p : tactics_chances(random)) EXPECT_NE(0.35, p) << steps;
    EXPECT_EQ(steps == 3, u->has(UNIT_MOVED)) << steps;
    EXPECT_EQ(at(5, 4), u->hex) << steps;
  }
}

TEST_F(GroundTactics, MilInfantryAwayFromItsCityWaitsByChance) {
  // Its city two hexes off and an enemy about: with chance 0.35 it waits
  // where it stands, else it moves on to keep near its city.
  for (int draw : {kYes, kNo}) {
    fresh();
    held_city(0, at(5, 6));
    unit* u = unit_of(0, 8, at(5, 4));
    idle(1, 5, at(5, 0));
    ScriptedRandom random({draw});
    turn(0);
    ASSERT_FALSE(handed.empty());
    const chances_t drawn = tactics_chances(random);
    ASSERT_FALSE(drawn.empty()) << draw;
    EXPECT_EQ(0.35, drawn.front()) << draw;
    EXPECT_EQ(draw == kYes, u->hex == at(5, 4)) << draw;  // else it moves on
  }
}

TEST_F(GroundTactics, ArtilleryWithOneRoundClosesInInsteadOfFiring) {
  for (int ammo : {2, 1}) {
    fresh();
    unit* u = unit_of(0, 3, at(5, 1), 4, 3, ammo);
    idle(0, 5, at(5, 0));  // an own unit beside it
    unit* target = idle(1, 5, at(5, 4));
    target->lost_steps = 7;
    ASSERT_EQ(3, dist(planet(), u->hex, target->hex));
    ScriptedRandom random({kNo});
    turn(0);
    if (ammo == 2) {
      // Fired, and stays: no hostile unit within 2.
      EXPECT_TRUE(u->has(UNIT_MOVED));
      EXPECT_EQ(at(5, 1), u->hex);
    } else {
      // Closed in to a hex out of the enemy's reach (range - 1 = 2).
      EXPECT_NE(at(5, 1), u->hex);
      EXPECT_GE(dist(planet(), u->hex, target->hex), 3);
    }
  }
}

TEST_F(GroundTactics, ArtilleryStepsBackAfterFiringWithinReachOfItsAnchor) {
  // An enemy 2 hexes away: after firing the unit steps back to a hex more
  // than 2 from every hostile unit and within 3 of its anchor (its city).
  // With one hex of movement between two enemies it has nowhere to go.
  struct Case {
    const char* what;
    bool invades;
    int col, row, city_col, city_row, enemy_col, enemy_row;
    int movement, second_enemy_row;  // -1: none
    bool steps_back;
  } cases[] = {
      {"defender, city 2 away", false, 5, 4, 5, 6, 5, 2, 4, -1, true},
      {"invader, city 3 away", true, 5, 4, 5, 7, 5, 2, 4, -1, true},
      {"defender between two enemies", false, 5, 4, 3, 4, 5, 2, 1, 6, false},
  };
  for (const Case& c : cases) {
    fresh();
    const int race = c.invades ? 2 : 0;
    play_as(race, c.invades, 1);
    unit* u = unit_of(race, 3, at(c.col, c.row), c.movement, 2, 9);
    held_city(race, at(c.city_col, c.city_row));
    unit* enemy = idle(1, 5, at(c.enemy_col, c.enemy_row));
    enemy->lost_steps = 7;
    unit* second = c.second_enemy_row < 0 ? nullptr : idle(1, 5, at(c.enemy_col, c.second_enemy_row));
    if (second != nullptr) second->lost_steps = 7;
    const int anchor = at(c.city_col, c.city_row);
    ASSERT_EQ(2, dist(planet(), u->hex, enemy->hex)) << c.what;
    // Whether there is room to step back: a reachable hex far enough from
    // the enemies and near enough the anchor.
    pick(u);
    bool room = false;
    for (int32_t h : reachable(u))
      room |= dist(planet(), h, enemy->hex) > 2 && (second == nullptr || dist(planet(), h, second->hex) > 2) &&
              dist(planet(), h, anchor) <= 3;
    ASSERT_EQ(c.steps_back, room) << c.what;
    ScriptedRandom random({kNo});
    turn(race);
    ASSERT_TRUE(u->live()) << c.what;
    EXPECT_TRUE(u->has(UNIT_MOVED)) << c.what << ": it fired";
    if (c.steps_back) {
      EXPECT_NE(at(c.col, c.row), u->hex) << c.what;
      EXPECT_GT(dist(planet(), u->hex, enemy->hex), 2) << c.what;
      EXPECT_LE(dist(planet(), u->hex, anchor), 3) << c.what;
    } else {
      EXPECT_EQ(at(c.col, c.row), u->hex) << c.what;
    }
  }
}

TEST_F(GroundTactics, ArtilleryKilledInItsAttackIsDone) {
  // The gun beside its target destroys the artillery with its defensive
  // fire: the artillery is done (no step back, no list built around it) and
  // the unit listed after it still acts.
  unit* later = own(5, at(0, 0));
  later->fuel = 0;
  unit* target = idle(1, 5, at(5, 2));
  target->lost_steps = 7;
  unit* artillery = unit_of(0, 3, at(5, 4), 4, 2);
  artillery->damaged_steps = 9;  // one step left; damage is not replaced
  ASSERT_EQ(2, dist(planet(), artillery->hex, target->hex));
  // The gun between the two (a ranged attack draws fire from a unit next to
  // both).
  unit_type gun = trooper(1, 3);
  gun.soft_attack = gun.hard_attack = 40;
  put(planet(), at(5, 3), gun)->fuel = 0;
  ScriptedRandom random({kYes});
  turn(0);
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ('F', handed.front().first);
  EXPECT_FALSE(artillery->live());
  EXPECT_GT(later->fuel, 0);
}

TEST_F(GroundTactics, ClosingInNeedsOwnUnitsNearTheStep) {
  // A hostile unit within the movement, no own unit within 2 of the step:
  // the defender stays; the invader goes on to the enemy city.
  for (bool invades : {false, true}) {
    fresh();
    const int race = invades ? 2 : 0;
    play_as(race, invades, 1);
    wide_planet(20);
    unit* u = unit_of(race, 3, at(2, 4), 6, 1, 9);
    idle(1, 5, at(8, 4));
    if (invades) held_city(1, at(2, 9));
    ScriptedRandom random({kNo});
    turn(race);
    if (invades)
      EXPECT_NE(at(2, 4), u->hex);
    else
      EXPECT_EQ(at(2, 4), u->hex);
  }
}

TEST_F(GroundTactics, InvaderHeadsForItsAnchorWhenTheEnemyCityIsBeyondItsFuel) {
  // The enemy city 5 away, movement 6 and maximum fuel 4: not the city but
  // its anchor, with the attack step given range 5. Without an anchor it
  // stays.
  for (bool anchored : {true, false}) {
    fresh();
    play_as(2, true, 1);
    unit_type t = trooper(2, 3);
    t.movement = 6;
    t.max_fuel = 4;
    t.range = 4;
    unit* u = put(planet(), at(5, 1), t);
    // The city is held by a unit of a race at peace (race 0, a computer
    // player): no enemy to close in on, no empty city to take.
    const int city_hex = at(5, 6);
    city_of(1, city_hex);
    computer(0);
    idle(0, 5, city_hex);
    ASSERT_EQ(5, dist(planet(), u->hex, city_hex));
    const int installation = at(1, 1);
    if (anchored) unit_of(2, 18, installation);
    ScriptedRandom random({kNo});
    turn(2);
    if (anchored) {
      EXPECT_LT(dist(planet(), u->hex, installation), 4);
      EXPECT_EQ(5, ground_work.range);
    } else {
      EXPECT_EQ(at(5, 1), u->hex);
    }
  }
}

// ---- Air units ---------------------------------------------------------------

TEST_F(GroundTactics, AirUnitFuelChecks) {
  struct Case {
    const char* what;
    int fuel, max_fuel, home_row;  // home city in column 5; the unit at (5, 0)
    chances_t drawn;               // the chances of the air steps
  } cases[] = {
      // Fuel 4, home 7 away: sent home first (4 + 2 < 7), which a unit out
      // of reach of its city declines; 6 away: not sent.
      {"fuel 4, home 7 away", 4, 8, 7, {}},
      {"fuel 4, home 6 away", 4, 8, 6, {}},
      // Half the maximum fuel above the fuel: the 0.67 chance.
      {"fuel 5 of 12", 5, 12, 3, {0.67}},
      {"fuel 5 of 10", 5, 10, 3, {}},
  };
  for (const Case& c : cases) {
    fresh();
    unit_type t = trooper(0, 25);
    t.max_fuel = c.max_fuel;
    unit* u = put(planet(), at(5, 0), t);
    u->fuel = c.fuel;
    held_city(0, at(5, c.home_row));
    ScriptedRandom random({kNo});
    turn(0);
    ASSERT_FALSE(handed.empty()) << c.what;
    EXPECT_EQ('A', handed.front().first) << c.what;
    EXPECT_EQ(c.drawn, tactics_chances(random)) << c.what;
  }
  // A race without a city here: no check, no draw; with nothing to attack
  // it stays (and is supplied where it stands when the rules allow).
  fresh();
  unit_type t = trooper(0, 25);
  t.max_fuel = 12;
  unit* u = put(planet(), at(5, 0), t);
  u->fuel = 5;
  ScriptedRandom random({kNo});
  turn(0);
  EXPECT_TRUE(tactics_chances(random).empty());
  EXPECT_EQ(at(5, 0), u->hex);
}

TEST_F(GroundTactics, AirUnitHuntsTheWeakestFirst) {
  // Strength 2 farther off is hunted before strength 4 nearer by.
  unit* u = own(25, at(5, 4));
  unit* strong = idle(1, 5, at(5, 2));
  strong->lost_steps = 6;
  unit* weak = idle(1, 5, at(5, 7));
  weak->lost_steps = 8;
  held_city(0, at(0, 0));
  ScriptedRandom random({kNo});
  turn(0);
  EXPECT_LE(dist(planet(), u->hex, weak->hex), 1);
  EXPECT_GT(dist(planet(), u->hex, strong->hex), 1);
}

// ---- Destination and first strike ------------------------------------------

TEST_F(GroundTactics, SkillPauseAndRefitChances) {
  // Nothing hostile on the planet: the pause chance at skills 0 and 1 only,
  // then the two refit chances (the second by skill).
  struct Case {
    int skill;
    chances_t drawn;
  } cases[] = {
      {0, {0.08, 0.65, 0.35}}, {1, {0.04, 0.65, 0.25}}, {2, {0.65, 0.15}}, {3, {0.65, 0.15}}, {4, {0.65, 0.15}},
  };
  for (const Case& c : cases) {
    fresh();
    game_state.ai_skill = c.skill;
    unit* u = own(5, at(5, 4));
    ScriptedRandom random({kNo});
    turn(0);
    ASSERT_FALSE(handed.empty()) << c.skill;
    EXPECT_EQ('D', handed.front().first);
    EXPECT_EQ(c.drawn, tactics_chances(random)) << "skill " << c.skill;
    EXPECT_EQ(at(5, 4), u->hex);
  }
}

TEST_F(GroundTactics, RefitChances) {
  struct Case {
    const char* what;
    int level, damaged, ammo;
    chances_t drawn;  // both chances come true
  } cases[] = {
      {"level 2, damaged: refits", 2, 1, 9, {0.65, 0.66}},
      {"level 1, damaged, full: neither", 1, 1, 9, {0.65, 0.15}},
      {"level 1, short of ammunition: the second", 1, 0, 8, {0.65, 0.15, 0.66}},
  };
  for (const Case& c : cases) {
    fresh();
    unit* u = own(5, at(5, 4));
    u->experience_level = c.level;
    u->damaged_steps = c.damaged;
    u->ammo = c.ammo;
    ScriptedRandom random({kYes});
    turn(0);
    chances_t drawn = tactics_chances(random);
    drawn.resize(std::min(drawn.size(), c.drawn.size()));
    EXPECT_EQ(c.drawn, drawn) << c.what;
  }
}

TEST_F(GroundTactics, DestinationStack) {
  struct Case {
    const char* what;
    int top;
    bool popped, moves;
  } cases[] = {
      {"a destination", 1, true, true},
      {"top 0", 0, false, false},
      {"top -1", -1, false, false},
  };
  for (const Case& c : cases) {
    fresh();
    unit* u = own(5, at(5, 4));
    const int destination = at(9, 4);
    u->destination_stack[0] = c.top > 0 ? destination : c.top;
    u->destination_stack[1] = at(1, 1);
    ScriptedRandom random({kNo});
    turn(0);
    EXPECT_EQ(c.popped ? at(1, 1) : (c.top > 0 ? destination : c.top), u->destination_stack[0]) << c.what;
    EXPECT_EQ(c.moves, u->hex != at(5, 4)) << c.what;
    if (c.moves) {
      EXPECT_LT(dist(planet(), u->hex, destination), 4) << c.what;
      // Done after the move: no refit chance drawn.
      EXPECT_TRUE(tactics_chances(random).empty()) << c.what;
    }
  }
}

TEST_F(GroundTactics, FirstStrikeRange) {
  // A type of range 5 with an enemy 3 away: the invader strikes at it, the
  // defender looks only next to it.
  for (bool invades : {false, true}) {
    fresh();
    const int race = invades ? 2 : 0;
    play_as(race, invades, 1);
    unit* u = unit_of(race, 0, at(5, 1), 4, 5);
    unit* enemy = idle(1, 5, at(5, 4));
    enemy->lost_steps = 8;
    ScriptedRandom random({kNo});
    turn(race);
    ASSERT_FALSE(handed.empty());
    const std::vector<std::string> scans_made = tactics_scans();
    ASSERT_FALSE(scans_made.empty());
    // The first target search of the first strike.
    EXPECT_EQ(invades ? "w3:3" : "w1:3", scans_made.front()) << ::testing::PrintToString(scans_made);
    if (invades) {
      EXPECT_TRUE(u->has(UNIT_MOVED));  // it attacked
    }
  }
}

// ---- Approach loop and fallbacks ---------------------------------------------

TEST_F(GroundTactics, ApproachLoopDrawsOnlyForHostileEntries) {
  struct Case {
    const char* what;
    int other_race;  // -1: no unit of another race on the planet
    bool in_the_air;
    chances_t first;
  } cases[] = {
      {"no other unit", -1, false, {0.65, 0.15}},
      {"a unit of a race at peace", 2, false, {0.65, 0.15}},
      {"a hostile aircraft overhead next to it", 1, true, {0.75}},
  };
  for (const Case& c : cases) {
    fresh();
    computer(2);  // two computer races are at peace
    unit* u = own(5, at(5, 4));
    if (c.other_race >= 0) {
      unit* other = c.in_the_air ? trooper_at(c.other_race, 25, at(5, 3)) : idle(c.other_race, 5, at(5, 7));
      other->fuel = 0;
    }
    ScriptedRandom random({kNo});
    turn(0);
    chances_t drawn = tactics_chances(random);
    drawn.resize(std::min(drawn.size(), c.first.size()));
    EXPECT_EQ(c.first, drawn) << c.what;
    (void)u;
  }
}

// The last resort: a unit that cannot get nearer the nearest hostile unit
// (an aircraft shown over it, which it cannot fire at) steps away from it, and
// away from the map's outer rows and columns when the farthest hex lies
// there. A corridor of land leads left from the unit.
TEST_F(GroundTactics, TheLastResortStepsAwayFromTheEnemyAndTheMapsEdge) {
  struct Case {
    const char* what;
    int corridor_end;  // the corridor's leftmost column
    int ends_at_col;
  } cases[] = {
      {"the farthest hex in column 1: back to the hex farthest from it", 1, 4},
      {"the farthest hex in column 2", 2, 2},
  };
  for (const Case& c : cases) {
    fresh();
    unit* u = unit_of(0, 5, at(5, 5), 4);
    enemy(25, at(5, 5))->fuel = 0;
    hs(planet(), at(5, 5)).flags &= ~HEX_GROUND_SHOWN;  // the aircraft shown on top
    for (int h = 0; h <= planet().last_hex; ++h) {
      const int col = h / planet().rows, row = h % planet().rows;
      if (!(row == 5 && col >= c.corridor_end && col <= 5)) hs(planet(), h).flags |= HEX_LAKE;
    }
    ScriptedRandom random({kNo});
    turn(0);
    EXPECT_EQ(at(c.ends_at_col, 5), u->hex) << c.what;
    // The ring approach's chance, then the two refit chances.
    EXPECT_EQ((chances_t{0.75, 0.65, 0.15}), tactics_chances(random)) << c.what;
  }
}

// Firing from where it stands: when the attack on the target chosen does
// not take place (here the unit carries the moved mark of a unit bought
// this turn, and may not attack), the mark is cleared. An enemy aircraft
// shown over the unit is the first unit it looks at, one it can neither
// close on nor fire at; the enemy AFV two hexes off is the target.
TEST_F(GroundTactics, AFireThatDoesNotTakePlaceClearsTheMovedMark) {
  for (bool bought : {true, false}) {
    fresh();
    unit* u = unit_of(0, 0, at(5, 5), 4, 2);
    u->set(UNIT_MOVED, bought);
    enemy(25, at(5, 5))->fuel = 0;
    hs(planet(), at(5, 5)).flags &= ~HEX_GROUND_SHOWN;  // the aircraft shown on top
    idle(1, 0, at(5, 7));
    ScriptedRandom random({kNo});
    turn(0);
    EXPECT_EQ(at(5, 5), u->hex) << bought;
    EXPECT_TRUE(scanned_at(2)) << bought;  // it looked for a target two hexes off
    EXPECT_EQ(!bought, u->has(UNIT_MOVED)) << bought;  // cleared, or set by the attack it made
  }
}

TEST_F(GroundTactics, CityMarch) {
  // The invader 4 hexes from the owner's city (held by one of its own
  // units): with movement 4 it marches next to it and looks for a target
  // within 4; with movement 3 it heads for the hex nearest the city as
  // well. Without an enemy city it goes to the hunt. A unit of a race at
  // peace stands far off (a candidate for the target search).
  struct Case {
    int movement;
    bool city;
  } cases[] = {{4, true}, {3, true}, {4, false}};
  for (const Case& c : cases) {
    fresh();
    play_as(2, true, 1);
    unit_type t = trooper(2, 5);
    t.movement = c.movement;
    t.max_fuel = 10;
    t.range = 4;
    unit* u = put(planet(), at(5, 1), t);
    computer(0);
    idle(0, 5, at(11, 9));
    const int city_hex = at(5, 5);
    if (c.city) {
      city_of(1, city_hex);
      idle(2, 5, city_hex);
    }
    ScriptedRandom random({kNo});
    turn(2);
    if (c.city) {
      EXPECT_EQ(1, dist(planet(), u->hex, city_hex)) << c.movement;
      EXPECT_TRUE(scanned_at(4)) << c.movement;
      EXPECT_TRUE(tactics_chances(random).empty()) << c.movement;
    } else {
      EXPECT_EQ(at(5, 1), u->hex);
      EXPECT_EQ((chances_t{0.65, 0.15}), tactics_chances(random));
    }
  }
}

TEST_F(GroundTactics, HuntVisitsRacesInTableOrder) {
  // Race 1 (keep-away 2 for range 1) boxed in: every hex it could reach
  // lies within 2 of race 2's ring, so the approach loop finds nothing. The
  // hunt goes for race 0 first although race 2 stands nearer.
  play_as(1, false, 0);
  players[race_slot[2]].human = 1;
  unit* u = unit_of(1, 5, at(5, 4), 1);
  int ring[6];
  the_rules.hex_neighbours(u->hex, ring, &planet());
  for (int k = 0; k < 6; ++k) {
    int n[6];
    the_rules.hex_neighbours(ring[k], n, &planet());
    int out[6];
    the_rules.hex_neighbours(n[k], out, &planet());
    ASSERT_EQ(3, dist(planet(), u->hex, out[k]));
    if (planet().hexes[static_cast<size_t>(out[k])].ground == nullptr) idle(2, 5, out[k]);
  }
  unit* far = idle(0, 5, at(11, 4));
  const int before = dist(planet(), u->hex, far->hex);
  ScriptedRandom random({kNo});
  turn(1);
  EXPECT_EQ(before - 1, dist(planet(), u->hex, far->hex));
}

}  // namespace

namespace {

// Artillery destroys the invader's last unit: the "defense successful" box
// closes back to the map and deselects it. Its step back after firing finds
// it selected again or stops; it never lists the hexes of an unselected unit.
TEST_F(GroundTactics, ArtilleryThatEndsTheBattleWithItsShotStopsThere) {
  play_as(0, false, 1);
  unit_type gun = trooper(0, 3);
  gun.movement = 4;
  gun.range = 2;
  gun.max_ammo = 9;
  gun.soft_attack = gun.hard_attack = 40;
  unit* u = put(planet(), at(5, 4), gun);
  held_city(0, at(5, 6));
  unit* enemy = idle(1, 5, at(5, 2));
  enemy->lost_steps = 9;
  const int32_t enemy_id = enemy->id;
  ship_at(1, 5, 0);  // race 1 stays in the game
  aitest::BattleBoxes boxes;
  ScriptedRandom random({kNo});
  EXPECT_EQ(0, kvtest::fatal_code_of([] { ai_ground_defender(0); }));
  EXPECT_TRUE(!enemy->live() || enemy->id != enemy_id) << "the invader's last unit was destroyed";
  EXPECT_NE(std::string::npos, boxes.last().find("successful")) << boxes.last();
  ASSERT_TRUE(u->live());
  EXPECT_EQ(at(5, 4), u->hex) << "no step back once the battle is over";
}

}  // namespace
