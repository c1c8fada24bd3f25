/*
 * Tests the purchase rules of the_rules for player slot 0 on a small world with two cities at
 * hexes 22 and 77. The fixture appends four unit types to the shared table and gives the player
 * ample RPs, so that a refusal comes from the rule under test. A test then changes one piece of
 * global state at a time and calls check, which compares both the result and the reason text.
 * Because purchase_check reports one reason per call, the sequence of texts also pins the order in
 * which the rules are applied. The last test covers prices, incomes and upgrade costs directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/game_text.h"
#include "tests/world/world_fixture.h"

namespace {

using namespace worldtest;

class Purchase : public World {
 protected:
  // The added types are numbered from T_COUNT, straight after those of the world fixture, so an
  // enum value is also the index into types_.
  enum : int { T_BIODOME = T_COUNT, T_FACTORY, T_PLANT, T_BOMB, T_EXTRA_COUNT };

  void SetUp() override {
    World::SetUp();
    // One entry more than the number of types, for the closing record with race -1 that is filled
    // in below.
    types_.resize(T_EXTRA_COUNT + 1);
    types_[T_BIODOME] = make_type(0, 14, 1, 1, 20);
    types_[T_FACTORY] = make_type(0, 19, 1, 1, 21);
    types_[T_PLANT] = make_type(0, 20, 1, 1, 22);
    for (int t : {T_BIODOME, T_FACTORY, T_PLANT}) types_[static_cast<size_t>(t)].installation = 1;
    types_[T_BOMB] = make_type(0, 31, 1, 1, 23);
    types_[T_BOMB].cost = 500;
    types_[T_EXTRA_COUNT] = unit_type{};
    types_[T_EXTRA_COUNT].race = -1;
    // The pointer is taken again after the resize, which may move the vector's storage and leave
    // an earlier pointer dangling. The count set next leaves out the closing record.
    unit_types = types_.data();
    num_unit_types = T_EXTRA_COUNT;
    players[0].rp = 10000;
    players[0].planets = &planet();
    first_round_purchase_rule = 1;
    city_at(22);
    city_at(77);
  }
  // Sets up the city record and the hex flag together, so that code reading either one finds the
  // city.
  void city_at(int hex) {
    new_city(&planet(), hex, 0);
    planet().hexes[static_cast<size_t>(hex)].flags |= HEX_CITY;
  }
  // A null map stands for the planet. The reason starts as null, so "(none)" shows that the call
  // wrote no text. A result of 1 can carry a text as well, in most tests the hint where the unit
  // may be placed.
  std::string check(int type, int expect_result, map_record* map = nullptr) {
    const char* reason = nullptr;
    EXPECT_EQ(expect_result, the_rules.purchase_check(map ? map : &planet(), 0, type, &reason)) << type;
    return reason ? reason : "(none)";
  }
  // One each of BioDome, Mine, Factory and Plant around the city at 22.
  void four_kinds() {
    new_unit(&planet(), 12, T_BIODOME);
    new_unit(&planet(), 32, T_MINE);
    new_unit(&planet(), 21, T_FACTORY);
    new_unit(&planet(), 23, T_PLANT);
  }
};

// The same null reason goes through all four calls, so the single check at the end catches a write
// by any of them.
TEST_F(Purchase, NothingWrittenForImpossibleBuyers) {
  const char* reason = nullptr;
  EXPECT_EQ(0, the_rules.purchase_check(&planet(), -1, T_INFANTRY, &reason));
  EXPECT_EQ(0, the_rules.purchase_check(nullptr, 0, T_INFANTRY, &reason));
  EXPECT_EQ(0, the_rules.purchase_check(&planet(), 0, -1, &reason));
  players[0].neutral = 1;
  EXPECT_EQ(0, the_rules.purchase_check(&planet(), 0, T_INFANTRY, &reason));
  EXPECT_EQ(nullptr, reason);
}

TEST_F(Purchase, FirstRoundRuleAndTechLevel) {
  planet().flags |= MAP_INVASION_IN_PROGRESS;
  planet().round_counter = 1;
  EXPECT_EQ("Can purchase only on 1st turn", check(T_INFANTRY, 0));
  // With the counter at 0 the round rule passes and the tech level is the next obstacle. Once that
  // is met too, the lack of a Military Complex leaves no hex for placement.
  planet().round_counter = 0;
  EXPECT_EQ("Cannot purchase - tech level is too high", check(T_INFANTRY_T2, 0));
  players[0].tech_facilities = 2;  // ground level 2 now
  EXPECT_EQ("No valid hexes exist for placement", check(T_INFANTRY_T2, 0));
}

TEST_F(Purchase, MerchantsAtMostOnePerPlanet) {
  planet().space_docks = 1;
  EXPECT_EQ("Purchase within 2 hexes of planet", check(T_MERCHANT, 1, &space_map));
  new_unit(&space_map, 11, T_MERCHANT);
  EXPECT_EQ("# merchants cannot exceed # planets controlled", check(T_MERCHANT, 0, &space_map));
  // The second planet gets both its owner and its link in the player's list. The limit rises from
  // one merchant to two, so the one already placed no longer blocks the purchase.
  planet_maps[1].owner = 0;
  planet().next_planet_of_owner = &planet_maps[1];
  EXPECT_EQ("Purchase within 2 hexes of planet", check(T_MERCHANT, 1, &space_map));
}

TEST_F(Purchase, SpaceUnitsNeedADock) {
  EXPECT_EQ("Need to purchase a space dock first", check(T_FIGHTER, 0, &space_map));
  planet().space_docks = 1;
  EXPECT_EQ("Purchase within 2 hexes of planet", check(T_FIGHTER, 1, &space_map));
  // The dock is still there, so 20000 against the player's 10000 RPs leaves the price as the
  // obstacle.
  types_[T_FIGHTER].cost = 20000;
  EXPECT_EQ("Need more RPs to purchase", check(T_FIGHTER, 0, &space_map));
}

TEST_F(Purchase, EconomicUnitLimits) {
  // Two cities of the player: four economic units in all.
  EXPECT_EQ("Purchase adjacent to city or economic unit", check(T_MINE, 1));
  four_kinds();
  EXPECT_EQ("Nowhere to put additional economic units", check(T_MINE, 0));
}

TEST_F(Purchase, ThreeCitiesHoldSixEconomicUnits) {
  new_unit(&planet(), 21, T_MINE);
  new_unit(&planet(), 23, T_MINE);
  new_unit(&planet(), 76, T_MINE);
  city_at(100);  // a third city raises the limit to six
  new_unit(&planet(), 78, T_MINE);
  new_unit(&planet(), 99, T_MINE);
  new_unit(&planet(), 101, T_MINE);
  // Six Mines block a BioDome, so the limit of two per city (3 x 2 = 6) counts the economic kinds
  // together and not each kind alone.
  EXPECT_EQ("Nowhere to put additional economic units", check(T_BIODOME, 0));
}

TEST_F(Purchase, FullCitiesSupportNoMore) {
  // The other race's installations fill the places around both cities.
  for (int hex : {21, 23, 76, 78}) new_unit(&planet(), hex, T_MINE_B);
  // The player has no economic unit here, so its own limit of four is not what refuses. Two units
  // stand at each city, 21 and 23 by 22, 76 and 78 by 77, and that fills the cities although hexes
  // such as 12 and 32 are free.
  EXPECT_EQ("Planet cannot support any more economic units", check(T_MINE, 0));
}

TEST_F(Purchase, MilitaryComplexes) {
  EXPECT_EQ("Planet must have 3 or more cities to build.", check(T_COMPLEX, 0));
  city_at(55);
  EXPECT_EQ("Need 1 of each: BioDome,Factory,Plant,Mine", check(T_COMPLEX, 0));
  for (int hex : {98, 100}) new_city(&planet(), hex, 0), planet().hexes[static_cast<size_t>(hex)].flags |= HEX_CITY;
  // Five cities with two complexes are at the cap. The four economic kinds are still missing, yet
  // the text names the cap, so the cap is tested first.
  new_unit(&planet(), 33, T_COMPLEX);
  new_unit(&planet(), 66, T_COMPLEX);
  EXPECT_EQ("Planet cannot support more units of this type", check(T_COMPLEX, 0));
}

TEST_F(Purchase, TechFacilities) {
  // The stored turn is one more than the turn of purchase. Bought at 5, the next may come at 5 + 4
  // = 9: turn 8 is refused, and turn 9 gets through to the next rule.
  space_map.round_counter = 8;
  players[0].tech_facility_turn = 6;  // bought at space turn 5
  EXPECT_EQ("Purchasable once per 4 space turns", check(T_TECH, 0));
  space_map.round_counter = 9;
  EXPECT_EQ("Need 1 of each: BioDome,Factory,Plant,Mine", check(T_TECH, 0));
  // The facility is the other race's, so the maximum of one holds for the planet and not for the
  // player.
  new_unit(&planet(), 78, T_TECH_B);
  EXPECT_EQ("Maximum of one tech facility per planet", check(T_TECH, 0));

  players[0].tech_facilities = 1;
  planet().turn_order[0] = 0;
  EXPECT_EQ(200, the_rules.installation_cost(&planet(), &types_[T_TECH]));
  EXPECT_EQ(20, the_rules.installation_cost(&planet(), &types_[T_MINE]));
  EXPECT_EQ(100, the_rules.installation_cost(&planet(), &types_[T_DOCK]));
}

TEST_F(Purchase, SpaceDocks) {
  planet_maps[1].owner = 1;
  EXPECT_EQ("1/planet: BioDome,Factory,Plant,Mine", check(T_DOCK, 0, &space_map));
  four_kinds();
  EXPECT_EQ("Purchase adjacent to Planet", check(T_DOCK, 1, &space_map));
  // The check is not a pure query: it sets this flag bit on the planet that is to receive the
  // dock.
  EXPECT_TRUE(planet().flags & (1u << 2));
  planet().space_docks = 1;
  EXPECT_EQ("A planet can only support one space dock", check(T_DOCK, 0, &space_map));
}

TEST_F(Purchase, PriceTechCapAndBlockedPlacement) {
  players[0].rp = 10;  // a Mine costs 20 on Earth
  EXPECT_EQ("Need more RPs to purchase", check(T_MINE, 0));
  players[0].rp = 10000;

  space_map.round_counter = 9;
  players[0].tech_facility_turn = 6;
  // Each base adds to the level 1 that a player has without facilities: 1 + 3 = 4 and 1 + 5 = 6.
  // The cap is thus reached through the levels, with no facility bought.
  game_state.ground_tech_base = 3;  // ground level 4 and space level 6
  game_state.space_tech_base = 5;
  EXPECT_EQ("Cannot build more than 8 tech facilities", check(T_TECH, 0));

  // Every space hex within 2 of the planet is taken by asteroids.
  const int* ring = nullptr;
  const int n = the_rules.hexes_in_radius(&space_map, planet().planet_hex, 2, &ring);
  // Copied because ring points to storage that the test does not own; the loop then does not
  // depend on it staying unchanged.
  const std::vector<int> blocked(ring, ring + n);
  for (int hex : blocked) hs(space_map, hex).flags |= HEX_ASTEROID;
  planet().space_docks = 1;
  EXPECT_EQ("No valid hexes exist for placement", check(T_FIGHTER, 0, &space_map));
  planet().space_docks = 0;
  four_kinds();
  EXPECT_EQ("No valid hexes exist for placement", check(T_DOCK, 0, &space_map));
  EXPECT_TRUE(planet().flags & (1u << 2)) << "the planet stays marked for the placement";
}

TEST_F(Purchase, NeutroniumBombNeedsABattleshipInOrbit) {
  current_map = &planet();
  planet().turn_order[0] = 0;
  EXPECT_EQ("Need battleship in orbit to purchase", check(T_BOMB, 0));
  new_unit(&space_map, 45, T_FIGHTER);  // space class 0, next to the planet hex 44
  // The text is the same as in the refusal above, so here the result alone tells that the purchase
  // is allowed.
  EXPECT_EQ("Need battleship in orbit to purchase", check(T_BOMB, 1));
  players[0].rp = 100;
  EXPECT_EQ("Need more RPs to purchase", check(T_BOMB, 0));
}

TEST_F(Purchase, GroundUnitsNearMilitaryComplexesMilitiaNearCities) {
  // Both cities stand already, so a city is not enough to place infantry, while the militia below
  // is placed by cities.
  EXPECT_EQ("No valid hexes exist for placement", check(T_INFANTRY, 0));
  new_unit(&planet(), 55, T_COMPLEX);
  EXPECT_EQ("Purchase adjacent to Military Complex", check(T_INFANTRY, 1));
  EXPECT_EQ("Purchase within 2 hexes of a city", check(T_MILITIA, 1));
}

// Ground units are placed around the player's own Military Complexes on
// the planet: not around another race's, nor around its own on another
// planet, nor around one that was destroyed.
TEST_F(Purchase, OnlyThePlayersOwnComplexesOnThePlanetPlaceGroundUnits) {
  const std::string none = "No valid hexes exist for placement";
  const std::string placed = "Purchase adjacent to Military Complex";
  new_unit(&planet(), 55, T_COMPLEX_B);
  EXPECT_EQ(none, check(T_INFANTRY, 0));
  unit* elsewhere = new_unit(&planet_maps[1], 55, T_COMPLEX);
  EXPECT_EQ(none, check(T_INFANTRY, 0));
  EXPECT_EQ(placed, check(T_INFANTRY, 1, &planet_maps[1]));
  unit* own = new_unit(&planet(), 75, T_COMPLEX);
  EXPECT_EQ(placed, check(T_INFANTRY, 1));
  // A unit leaves both lists before its record is released, or a list would still lead to a free
  // record. The checks that follow show that the dead complexes no longer place units.
  for (unit* u : {own, elsewhere}) {
    unlink_unit_from_map(u);
    unlink_unit_from_player(u);
    release_unit_record(u);
  }
  EXPECT_EQ(none, check(T_INFANTRY, 0));
  EXPECT_EQ(none, check(T_INFANTRY, 0, &planet_maps[1]));
}

TEST_F(Purchase, PricesAndUpgrades) {
  struct Case {
    int cls, terrain, cost, income;
  } cases[] = {{14, 1, 30, 4}, {17, 4, 40, 3}, {18, 2, 30, 4}, {19, 3, 40, 9}, {20, 4, 40, 4}, {21, 2, 50, 0}};
  for (const Case& c : cases) {
    unit_type t = make_type(0, c.cls, 1, 1, 1);
    planet().terrain_set = c.terrain;
    EXPECT_EQ(c.cost, the_rules.installation_cost(&planet(), &t)) << c.cls;
    EXPECT_EQ(c.income, the_rules.installation_income(&planet(), &t)) << c.cls;
  }
  // The rows above use terrains 1 to 4. Terrain 5 has no entry for a Mine and ends in a fatal
  // error, with separate numbers for cost and income.
  planet().terrain_set = 5;
  unit_type mine = make_type(0, 18, 1, 1, 1);
  EXPECT_FATAL(162, the_rules.installation_cost(&planet(), &mine));
  EXPECT_FATAL(442, the_rules.installation_income(&planet(), &mine));
  unit_type tank = make_type(0, 3, 1, 1, 1);
  // Terrain is still 5, yet the error is 166 and not 162: a class that is no installation is
  // rejected before the terrain counts.
  EXPECT_FATAL(166, the_rules.installation_cost(&planet(), &tank));

  unit u{};
  unit_type ground = make_type(0, 3, 1, 1, 1), space = make_type(0, 3, 0, 1, 1);
  // At the same cost of 75 a ground unit pays 15, a fifth, and a space unit 11, so the rate
  // depends on where the type fights.
  ground.cost = space.cost = 75;
  u.type = &ground;
  EXPECT_EQ(15, the_rules.upgrade_cost(&u));
  u.type = &space;
  EXPECT_EQ(11, the_rules.upgrade_cost(&u));
  space.tech_level = 6;
  // -1 means that no upgrade exists, so a caller must test for it before charging the price.
  EXPECT_EQ(-1, the_rules.upgrade_cost(&u));
  EXPECT_FATAL(3491, the_rules.upgrade_cost(nullptr));
}

}  // namespace
