// The computer players' ground battles: the entry tests, the unit loop with
// its low-ammunition, weak-air and fuel branches, the defender's budget and
// end, the invader's withdrawal test and Neutronium Bomb, the low-fuel
// mode, the replacement, idle and city-hold steps, and the empty-city
// capture with the class dispatch (the chances counted up to the handover
// to the class tactics).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ground/ai_ground.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/space/ai_turns.h"
#include "tests/ai/ground/ai_ground_fixture.h"
#include "tests/support/fatal.h"
#include "tests/support/seams/ai_seams.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;
using chances_t = std::vector<double>;

class GroundBattle : public aitest::GroundWorld {
 protected:
  void SetUp() override {
    GroundWorld::SetUp();
    handovers.clear();
    draws_at_handover = -1;
    set_ground_handover_observer([this](char what, const unit* u) {
      if (handovers.empty()) draws_at_handover = random_draws;
      handovers.push_back({what, u});
    });
  }
  void TearDown() override {
    set_ground_handover_observer({});
    GroundWorld::TearDown();
  }

  // A ground unit of a type made to measure.
  unit* unit_of(int race, int cls, int hex, int max_ammo = 9, int max_fuel = 30, int range = 1) {
    unit_type t = trooper(race, cls);
    t.max_ammo = max_ammo;
    t.max_fuel = max_fuel;
    t.range = range;
    return put(planet(), hex, t);
  }
  // The side's ground turn.
  void turn(int race = 0) {
    if (planet().owner == race)
      ai_ground_defender(race);
    else
      ai_ground_invader(race);
  }
  std::string handed() const {
    std::string s;
    for (const auto& h : handovers) s += h.first;
    return s;
  }

  // The chances drawn up to the first handover to the class tactics (all of
  // them when there was none): what the steps before the tactics drew.
  chances_t chances_to_handover(const ScriptedRandom& r) const {
    if (draws_at_handover < 0) return chances(r);
    const size_t after = static_cast<size_t>(random_draws - draws_at_handover);
    chances_t p;
    for (size_t i = 0; i + after < r.draws().size(); ++i)
      if (r.draws()[i].kind == random_draw_info::CHANCE) p.push_back(r.draws()[i].p);
    return p;
  }

  std::vector<std::pair<char, const unit*>> handovers;
  int32_t draws_at_handover = -1;
};

TEST_F(GroundBattle, EntryTests) {
  // The game is over: nothing is touched.
  unit* u = own(5, at(5, 4));
  u->fuel = 0;
  game_state.game_over = 1;
  {
    ScriptedRandom random({kNo});
    ai_ground_defender(0);
    ai_ground_invader(0);
    EXPECT_TRUE(random.draws().empty());
  }
  game_state.game_over = 0;
  // No battle: no unit is touched; the computer space player leaves early
  // only when it entered the planet.
  for (bool entered : {false, true}) {
    for (bool defender : {true, false}) {
      game_state.option_bits &= ~OPT_AI_LEAVES_EARLY;
      game_state.option_bits = entered ? (game_state.option_bits | OPT_AI_ON_PLANET)
                                       : (game_state.option_bits & ~OPT_AI_ON_PLANET);
      planet().flags &= ~MAP_INVASION_IN_PROGRESS;
      ScriptedRandom random({kNo});
      defender ? ai_ground_defender(0) : ai_ground_invader(0);
      EXPECT_TRUE(random.draws().empty());
      EXPECT_EQ(0, u->fuel);
      EXPECT_EQ(entered, leaves_early()) << entered << defender;
    }
  }
  planet().flags |= MAP_INVASION_IN_PROGRESS;
  // The map checks.
  current_map = nullptr;
  EXPECT_EQ(1856, kvtest::fatal_code_of([] { ai_ground_defender(0); }));
  EXPECT_EQ(1856, kvtest::fatal_code_of([] { ai_ground_invader(0); }));
  current_map = &space_map;
  EXPECT_EQ(1859, kvtest::fatal_code_of([] { ai_ground_defender(0); }));
  EXPECT_EQ(1859, kvtest::fatal_code_of([] { ai_ground_invader(0); }));
  show(planet());
  // A listed unit of the race whose record is broken.
  u->magic = 0x1234;
  EXPECT_EQ(1937, kvtest::fatal_code_of([] { ai_ground_defender(0); }));
  u->magic = UNIT_MAGIC;
}

TEST_F(GroundBattle, AmmunitionAirAndFuelBranches) {
  struct Case {
    const char* what;
    int ammo, max_ammo, fuel, cls;
    bool air;
    chances_t defender, invader;
  } cases[] = {
      // Not low: the fuel branch draws the defender's low-fuel chance.
      // The invader's Infantry meets its terrain hold chance (0.4).
      {"no ammunition of none", 0, 0, 30, 5, false, {0.35}, {0.4}},
      {"2 of 3 is low", 2, 3, 30, 5, false, {0.66}, {0.66}},
      {"3 of 10 is low", 3, 10, 30, 5, false, {0.66}, {0.66}},
      {"3 of 9 is not", 3, 9, 30, 5, false, {0.35}, {0.4}},
      {"2 of 2 is not", 2, 2, 30, 5, false, {0.35}, {0.4}},
      // In the air never low; weak, but without a city to fly to.
      {"in the air", 0, 9, 30, 25, true, {0.35}, {}},
      // Fuel 2 refits, fuel 3 plays on (the invader's 3 of 30 is short).
      {"fuel 2", 9, 9, 2, 5, false, {0.66}, {0.66}},
      {"fuel 3", 9, 9, 3, 5, false, {0.35}, {0.66}},
  };
  for (const Case& c : cases) {
    for (bool invades : {false, true}) {
      fresh();
      if (invades) play_as(0, true, 1);
      unit* u = unit_of(0, c.cls, at(5, 4), c.max_ammo);
      ASSERT_EQ(c.air, u->has(UNIT_AIR)) << c.what;
      u->ammo = c.ammo;
      u->fuel = c.fuel;
      ScriptedRandom random({kNo});
      turn();
      chances_t drawn = chances_to_handover(random);
      // The preambles draw first: the defender's budget, the invader's
      // Neutronium Bomb.
      const chances_t preamble = invades ? chances_t{0.7} : chances_t{0.5, 0.33};
      ASSERT_GE(drawn.size(), preamble.size()) << c.what;
      EXPECT_EQ(preamble, chances_t(drawn.begin(), drawn.begin() + static_cast<long>(preamble.size()))) << c.what;
      drawn.erase(drawn.begin(), drawn.begin() + static_cast<long>(preamble.size()));
      EXPECT_EQ(invades ? c.invader : c.defender, drawn) << c.what << (invades ? " (invader)" : " (defender)");
    }
  }
}

TEST_F(GroundBattle, LowFuelTestOfEachSide) {
  // Fuel 3 of 20: the invader always refits; the defender with chance 0.35.
  for (int side = 0; side < 3; ++side) {
    fresh();
    if (side == 2) play_as(0, true, 1);
    unit* u = unit_of(0, 5, at(5, 4), 9, 20);
    u->fuel = 3;
    ScriptedRandom random({side == 1 ? kYes : kNo});
    turn();
    const chances_t expected[] = {{0.5, 0.33, 0.35}, {0.5, 0.33, 0.35, 0.66}, {0.7, 0.66}};
    EXPECT_EQ(expected[side], chances_to_handover(random)) << side;
  }
}

TEST_F(GroundBattle, DefenderEndCountsEveryOtherRace) {
  for (int others : {6, 7}) {
    fresh();
    game_state.option_bits |= OPT_AI_ON_PLANET;
    for (int i = 0; i < 10; ++i) own(5, at(i % 2, i / 2))->fuel = 0;
    for (int i = 0; i < others; ++i) enemy(5, at(10 + i % 2, i / 2));
    ScriptedRandom random({kNo});
    ai_ground_defender(0);
    EXPECT_EQ(others == 7, leaves_early()) << others;
  }
}

TEST_F(GroundBattle, DefenderBudget) {
  struct Case {
    int rp, half, whole;
    int budget;  // 0: nothing bought
  } cases[] = {
      {100, kNo, kNo, 33}, {100, kYes, kNo, 50}, {100, kNo, kYes, 100}, {100, kYes, kYes, 100}, {90, kNo, kNo, 0},
  };
  for (const Case& c : cases) {
    fresh();
    players[race_slot[0]].rp = c.rp;
    ScriptedRandom random({c.half, c.whole, kNo});
    ai_ground_defender(0);
    const chances_t drawn = chances(random);
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ((chances_t{0.5, 0.33}), chances_t(drawn.begin(), drawn.begin() + 2));
    if (c.budget == 0) {
      EXPECT_EQ(2u, drawn.size()) << c.rp;
      EXPECT_TRUE(class_purchases_asked.empty());
    } else {
      ASSERT_FALSE(class_purchases_asked.empty()) << c.budget;
      EXPECT_EQ(c.budget, class_purchases_asked.front().budget);
    }
  }
}

TEST_F(GroundBattle, InvaderWithdrawalTest) {
  struct Case {
    const char* what;
    int own_cities, own_militia, owner_militia;
    bool neutral_owner, new_turn;
    bool withdraws;
  } cases[] = {
      {"2 militia against none", 0, 0, 2, false, false, true},
      {"a city and 1 militia against 4", 1, 1, 4, false, false, false},
      {"a city and 1 militia against 6", 1, 1, 6, false, false, true},
      {"neutral owner", 0, 0, 2, true, false, false},
      {"new space turn", 0, 0, 2, false, true, false},
  };
  for (const Case& c : cases) {
    fresh();
    play_as(0, true, 1);
    game_state.option_bits |= OPT_AI_ON_PLANET;
    players[race_slot[1]].neutral = c.neutral_owner ? 1 : 0;
    for (int i = 0; i < c.owner_militia; ++i) unit_of(1, 8, at(10, i));
    for (int i = 0; i < c.own_militia; ++i) unit_of(0, 8, at(1, i))->fuel = 0;
    for (int i = 0; i < c.own_cities; ++i) city_of(0, at(3, i));
    for (int call = 1; call <= 4; ++call) {
      if (call == 4 && c.new_turn) ++space_map.round_counter;
      ScriptedRandom random({kNo});
      ai_ground_invader(0);
      const bool withdrew = chances(random).empty();
      EXPECT_EQ(call == 4 && c.withdraws, withdrew) << c.what << " call " << call;
      EXPECT_EQ(call == 4 && c.withdraws, leaves_early()) << c.what << " call " << call;
    }
  }
}

TEST_F(GroundBattle, RepeatStateStartsAgainWithEveryGame) {
  play_as(0, true, 1);
  for (int i = 0; i < 2; ++i) unit_of(1, 8, at(10, i));
  for (int call = 1; call <= 3; ++call) ai_ground_invader(0);
  // A new game (or a loaded one) in the same space turn starts the count anew.
  ai_reset();
  for (int call = 1; call <= 4; ++call) {
    ScriptedRandom random({kNo});
    ai_ground_invader(0);
    EXPECT_EQ(call == 4, chances(random).empty()) << call;
  }
}

TEST_F(GroundBattle, NeutroniumBombNeedsBattleshipsOverThePlanet) {
  for (int distance : {1, 2}) {
    fresh();
    play_as(0, true, 1);
    players[race_slot[0]].rp = 5000;
    // A Battleship of race 0 next to Terra's system hex, or two hexes away.
    const int system = planet().planet_hex;
    int hex = beside(space_map, system, 0);
    if (distance == 2) hex = beside(space_map, hex, 0);
    ASSERT_EQ(distance, dist(space_map, system, hex));
    put(space_map, hex, ship(0, 1));
    ScriptedRandom random({kYes, kNo});
    ai_ground_invader(0);
    const chances_t drawn = chances(random);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(0.7, drawn.front());
    // Without a Battleship near, no tech level is chosen for a bomb.
    if (distance == 2) {
      EXPECT_EQ(1u, drawn.size());
    }
  }
}

TEST_F(GroundBattle, NeutroniumBombBought) {
  play_as(0, true, 1);
  unit_type bomb = trooper(0, 31);
  bomb.cost = 300;
  const int type = add_type(bomb);
  for (int level = 1; level < 7; ++level) ground_type_table[0][31][level] = type;
  players[race_slot[0]].rp = 5000;
  put(space_map, beside(space_map, planet().planet_hex, 2), ship(0, 0));
  // Bought units are placed around an own Military Complex.
  own(21, at(3, 4));
  // A strong enemy unit to drop it on.
  unit_type strong = trooper(1, 5);
  strong.soft_attack = 30;
  put(planet(), at(6, 4), strong);
  own(5, at(2, 4))->fuel = 0;
  ScriptedRandom random({kYes});
  ai_ground_invader(0);
  EXPECT_EQ(4700, players[race_slot[0]].rp);
}

TEST_F(GroundBattle, AntiAircraftBesideAComplex) {
  struct Case {
    const char* what;
    int fighter, bomber;  // columns in row 4 (-1 none); the complex at column 2
    bool bought;
  } cases[] = {
      {"a bomber 3 away, no fighter", -1, 5, true},
      {"a fighter 4 away, a bomber 3 away", 6, 5, true},
      {"a fighter 3 away, no bomber", 5, -1, true},
      {"both 4 away", 6, 6, false},
      {"no aircraft", -1, -1, false},
  };
  for (const Case& c : cases) {
    fresh();
    players[race_slot[0]].rp = 1000;
    const int complex = at(2, 4);
    own(21, complex);
    city_of(0, at(1, 4));
    if (c.fighter >= 0) enemy(25, at(c.fighter, 4))->fuel = 0;
    if (c.bomber >= 0) enemy(27, at(c.bomber, c.fighter == c.bomber ? 5 : 4))->fuel = 0;
    ScriptedRandom random({kNo});
    ai_ground_defender(0);
    int aa = 0;
    for (const unit* u = planet().units; u != nullptr; u = u->next_on_map) {
      if (u->type->race != 0 || u->type->unit_class != 9) continue;
      ++aa;
      EXPECT_LE(dist(planet(), u->hex, complex), 2) << c.what;
    }
    EXPECT_EQ(c.bought ? 1 : 0, aa) << c.what;
  }
}

TEST_F(GroundBattle, StrikeNearAPressedCity) {
  struct Case {
    const char* what;
    int enemy_col;  // three enemies in this column; the city stands at column 2
    int extra_own;  // own units within 2 of the city besides the unit and the militia
    bool strikes;
  } cases[] = {
      {"enemy 4 from the city, 3 against 3", 6, 1, true},
      {"enemy 4 from the city, 4 against 3", 6, 2, false},
      {"enemy 5 from the city", 7, 1, false},
  };
  for (const Case& c : cases) {
    fresh();
    const int city_hex = at(2, 4);
    city_of(0, city_hex);
    own(8, city_hex);  // militia on its city: passed over, but counted
    for (int i = 0; i < c.extra_own; ++i) own(18, at(1, 3 + i));
    for (int row = 3; row <= 5; ++row) enemy(5, at(c.enemy_col, row))->fuel = 0;
    unit* u = own(5, at(4, 4));
    ASSERT_EQ(2, dist(planet(), u->hex, city_hex));
    ScriptedRandom random({kNo});
    ai_ground_defender(0);
    // Striking ends the unit's handling: it never reaches its tactics.
    EXPECT_EQ(c.strikes ? "" : "D", handed()) << c.what;
  }
}

TEST_F(GroundBattle, CorneredUnitShortOfFuelFightsWithItsFullRange) {
  // The invader's unit, fuel 3 of 30, next to an enemy with every reachable
  // hex beside hostile units: no withdrawal, an attack at its type's range.
  play_as(0, true, 1);
  unit* u = unit_of(0, 5, at(5, 4), 9, 30, 3);
  u->fuel = 3;
  int n[6];
  the_rules.hex_neighbours(u->hex, n, &planet());
  for (int k = 0; k < 6; ++k) enemy(5, n[k])->fuel = 0;
  ScriptedRandom random({kNo});
  scans.clear();
  ai_ground_invader(0);
  EXPECT_EQ(at(5, 4), u->hex);
  // The target choice looked as far as range 3.
  bool three = false;
  for (const ai_target_scan& s : scans) three = three || s.distance == 3;
  EXPECT_TRUE(three);
}

TEST_F(GroundBattle, ReplacementStep) {
  struct Case {
    const char* what;
    int race, lost, damaged, skill;
    chances_t drawn;  // after the defender's low-fuel chance
  } cases[] = {
      {"race 6 at 3 steps", 6, 6, 1, 2, {0.4}},
      {"race 6 at 4 steps", 6, 5, 1, 2, {}},
      {"damaged only", 6, 0, 7, 2, {}},
      {"race 0 at 6 steps", 0, 4, 0, 2, {0.4}},
      {"race 2 at 6 steps", 2, 4, 0, 2, {}},
      {"skill 3", 0, 4, 0, 3, {0.4, 0.5}},
      {"skill 4", 0, 4, 0, 4, {0.4, 0.6}},
      {"skill 1", 0, 4, 0, 1, {0.4, 0.04}},
      {"skill 0", 0, 4, 0, 0, {0.4, 0.08}},
  };
  for (const Case& c : cases) {
    fresh();
    play_as(c.race, false, 1);
    game_state.ai_skill = c.skill;
    // Replacements too dear for the race's RP: the unit goes on.
    unit_type t = trooper(c.race, 5);
    t.cost = 5000;
    unit* u = put(planet(), at(5, 4), t);
    u->lost_steps = c.lost;
    u->damaged_steps = c.damaged;
    ScriptedRandom random({kNo});
    turn(c.race);
    chances_t expected{0.5, 0.33, 0.35};
    expected.insert(expected.end(), c.drawn.begin(), c.drawn.end());
    EXPECT_EQ(expected, chances_to_handover(random)) << c.what;
  }
}

TEST_F(GroundBattle, WeakUnitNextToTheEnemyStepsAway) {
  unit* u = own(5, at(5, 4));
  u->lost_steps = 8;
  enemy(5, at(5, 3));
  ScriptedRandom random({kNo});
  ai_ground_defender(0);
  EXPECT_EQ((chances_t{0.5, 0.33, 0.35}), chances(random));
  EXPECT_GT(dist(planet(), u->hex, at(5, 3)), 2);
}

TEST_F(GroundBattle, CityHoldAfterReplacements) {
  // On its city a weak unit takes replacements, then stays although an
  // empty city lies within its reach.
  unit* u = own(5, at(5, 4));
  city_of(0, at(5, 4));
  city_of(0, at(5, 6));
  u->lost_steps = 6;
  players[race_slot[0]].rp = 20;  // too little to buy anything
  ScriptedRandom random({kNo});
  ai_ground_defender(0);
  EXPECT_EQ(at(5, 4), u->hex);
  EXPECT_TRUE(handovers.empty());
}

TEST_F(GroundBattle, InvaderCloseToItsCityOnANeutralPlanet) {
  for (bool neutral : {false, true}) {
    fresh();
    play_as(0, true, 1);
    players[race_slot[1]].neutral = neutral ? 1 : 0;
    unit* u = own(5, at(2, 2));
    city_of(0, at(8, 2));
    unit* guard = own(5, at(8, 2));  // the city is not empty
    guard->fuel = 0;
    ScriptedRandom random({kNo});
    ai_ground_invader(0);
    if (neutral) {
      EXPECT_LT(dist(planet(), u->hex, at(8, 2)), 6);
      EXPECT_TRUE(handovers.empty());
    } else {
      EXPECT_EQ(at(2, 2), u->hex);
      EXPECT_EQ("D", handed());
    }
  }
}

TEST_F(GroundBattle, EmptyCityCapture) {
  struct Case {
    const char* what;
    int city_col;  // city in row 4; the unit stands at column 0
    bool own_city;
    chances_t drawn;
    bool moves;
  } cases[] = {
      {"within the fuel: taken", 3, false, {0.5, 0.33, 0.35}, true},
      {"within twice the movement: approached", 8, false, {0.5, 0.33, 0.35}, true},
      {"farther, own city: approached", 14, true, {0.5, 0.33, 0.35}, true},
      {"farther: a push chance", 14, false, {0.5, 0.33, 0.35, 0.5}, false},
  };
  for (const Case& c : cases) {
    fresh();
    wide_planet(20);
    unit_type t = trooper(0, 5);
    t.movement = 6;
    unit* u = put(planet(), at(0, 4), t);
    u->fuel = 3;
    city_of(c.own_city ? 0 : 1, at(c.city_col, 4));
    ScriptedRandom random({kNo});
    ai_ground_defender(0);
    EXPECT_EQ(c.drawn, chances_to_handover(random)) << c.what;
    EXPECT_EQ(c.moves, u->hex != at(0, 4)) << c.what;
    if (c.city_col == 3) {
      EXPECT_EQ(at(3, 4), u->hex) << c.what;
    }
    EXPECT_EQ(c.moves ? "" : "D", handed()) << c.what;
  }
}

TEST_F(GroundBattle, EmptyCityChoice) {
  // Two empty cities 2 hexes away: the earlier of the planet's list (the
  // later made) is taken. A city under an air unit counts as empty; an air
  // unit never looks for one.
  unit* u = own(5, at(5, 4));
  city_of(1, at(5, 2));
  city_of(1, at(5, 6));
  ScriptedRandom random({kNo});
  ai_ground_defender(0);
  EXPECT_EQ(at(5, 6), u->hex);

  fresh();
  u = own(5, at(5, 4));
  city_of(1, at(5, 2));
  city_of(1, at(5, 7));
  unit* above = own(25, at(5, 2));
  above->fuel = 0;
  own(25, at(7, 4));
  {
    ScriptedRandom again({kNo});
    ai_ground_defender(0);
  }
  EXPECT_EQ(at(5, 2), u->hex);
  EXPECT_EQ("A", handed());  // the other flyer goes to its air steps
}

TEST_F(GroundBattle, ClassDispatch) {
  struct Case {
    int cls;
    bool invades, complex_near;
    std::string defender;
  } cases[] = {
      {3, false, false, "F"}, {4, false, false, "F"}, {11, false, false, "F"}, {8, false, false, "F"},
      {9, false, true, ""},   {9, false, false, "F"}, {25, false, false, "A"}, {28, false, false, "A"},
      {0, false, false, "D"}, {5, false, false, "D"}, {29, false, false, "D"}, {8, true, false, "D"},
      {9, true, true, "F"},   {0, true, false, "D"},
  };
  for (const Case& c : cases) {
    fresh();
    if (c.invades) play_as(0, true, 1);
    own(c.cls, at(5, 4));
    // A Military Complex 2 hexes away, or 3.
    own(21, c.complex_near ? at(5, 6) : at(5, 7));
    ScriptedRandom random({kNo});
    turn();
    EXPECT_EQ(c.defender, handed()) << c.cls << (c.invades ? " invader" : " defender");
  }
}

TEST_F(GroundBattle, InvaderHoldChances) {
  struct Case {
    const char* what;
    int race, cls, range;
    uint32_t terrain;
    int enemy_col;  // -1 none; the unit stands in column 5, row 4
    chances_t drawn;
  } cases[] = {
      {"Infantry, plain hex, trait 5", 1, 5, 1, 0, -1, {0.6}},
      {"Infantry, landing zone in a forest", 1, 5, 1, HEX_LANDING_ZONE | HEX_FOREST, -1, {0.85}},
      {"Mil Infantry, mountain road", 0, 8, 1, HEX_MOUNTAIN | HEX_ROAD, -1, {0.5}},
      {"AFV of range 2, enemy next to it", 0, 0, 2, 0, 6, {}},
      {"AFV of range 4, enemy 2 away", 0, 0, 4, HEX_LANDING_ZONE, 7, {0.33}},
      {"AFV of range 4, enemy 3 away", 0, 0, 4, 0, 8, {}},
  };
  for (const Case& c : cases) {
    fresh();
    const int other = c.race == 0 ? 1 : 0;
    play_as(c.race, true, other);
    unit* u = unit_of(c.race, c.cls, at(5, 4), 9, 30, c.range);
    hs(planet(), u->hex).flags |= c.terrain;
    if (c.enemy_col >= 0) unit_of(other, 5, at(c.enemy_col, 4))->fuel = 0;
    ScriptedRandom random({kNo});
    ai_ground_invader(c.race);
    chances_t drawn = chances_to_handover(random);
    ASSERT_FALSE(drawn.empty()) << c.what;
    drawn.erase(drawn.begin());  // the Neutronium Bomb chance
    EXPECT_EQ(c.drawn, drawn) << c.what;
    EXPECT_EQ("D", handed()) << c.what;
  }
}

TEST_F(GroundBattle, AUnitKilledInItsOwnAttackLeavesTheRestActing) {
  // Listed after the attacker (units made later stand earlier in the list).
  unit* later = own(5, at(0, 0));
  later->fuel = 0;
  // The attacker, short of fuel next to an enemy, is destroyed by the
  // defensive fire of a gun beside its target, two hexes away.
  unit_type soldier = trooper(0, 5);
  soldier.soft_attack = soldier.hard_attack = 5;
  unit* target = enemy(5, at(5, 5));
  unit_type gun = trooper(1, 3);
  gun.range = 2;
  gun.soft_attack = gun.hard_attack = 40;
  put(planet(), at(5, 6), gun);
  unit* attacker = put(planet(), at(5, 4), soldier);
  attacker->lost_steps = 9;
  attacker->fuel = 2;
  ASSERT_EQ(1, dist(planet(), attacker->hex, target->hex));
  ScriptedRandom random({kYes});
  ai_ground_defender(0);
  EXPECT_FALSE(attacker->live());
  // The unit after it still refitted.
  EXPECT_GT(later->fuel, 0);
}

}  // namespace

namespace {

// The defender's last attack of the battle: a weak unit short of fuel and
// ammunition, unmoved and of range 1, destroys the invader's last unit. The
// "defense successful" box closes back to the map, which deselects the
// spent attacker; its withdrawal after the attack then finds it selected
// again (or stops), never listing the hexes of an unselected unit.
TEST_F(GroundBattle, AWithdrawalAfterTheBattlesLastAttackFindsItsUnitSelected) {
  unit_type soldier = trooper(0, 5);
  soldier.soft_attack = soldier.hard_attack = 40;
  soldier.max_ammo = 2;
  soldier.max_fuel = 30;
  unit* attacker = put(planet(), at(5, 4), soldier);
  attacker->damaged_steps = 6;
  attacker->fuel = 0;
  attacker->ammo = 2;
  unit* target = enemy(5, at(5, 3));
  target->lost_steps = 9;
  target->fuel = 0;
  const int32_t target_id = target->id;
  ship_at(1, 5, 0);  // race 1 stays in the game
  aitest::BattleBoxes boxes;
  ScriptedRandom random({kYes});
  EXPECT_EQ(0, kvtest::fatal_code_of([] { ai_ground_defender(0); }));
  EXPECT_NE(std::string::npos, boxes.last().find("successful")) << boxes.last();
  EXPECT_TRUE(!target->live() || target->id != target_id) << "the invader's last unit was destroyed";
  ASSERT_TRUE(attacker->live());
  EXPECT_TRUE(attacker->has(UNIT_MOVED)) << "it attacked";
  EXPECT_FALSE(planet().invasion_in_progress());
}

}  // namespace
