/*
 * Puts units on a planet map and the space map and asks the_rules where they may stand, how
 * enemies press on them, and when they may move, attack or resupply. The fixture gives the unit
 * types plain combat values, and a test then alters a type, a flag or a hex to isolate one rule.
 * Units stay where they were put until the test ends, so later expectations in a test depend on
 * the earlier placements. The hex form of the attack question also reads current_map and
 * game_state.selected_unit, which must be set before it is asked.
 */
#include <gtest/gtest.h>

#include "base/game_text.h"
#include "rules/relations.h"
#include "tests/world/world_fixture.h"

namespace {

using namespace worldtest;

class Actions : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    init_relations();
    // With range 1 as the baseline, only the same hex and its neighbours are in reach; tests that
    // need another distance override the type's range.
    for (int t = 0; t < T_COUNT; ++t) {
      types_[static_cast<size_t>(t)].range = 1;
      types_[static_cast<size_t>(t)].soft_attack = 3;
    }
    types_[T_AIR_B].unit_class = 25;  // an enemy Fighter
    types_[T_AIR_B].air_attack = 4;
    // Hexes 0 to 119 are the whole planet: the last test shows hex 120 being rejected.
    for (int h = 0; h < 120; ++h) planet().hexes[static_cast<size_t>(h)].explored = 0x7F;
  }
  void TearDown() override {
    clear_relations();
    World::TearDown();
  }
  // A new unit, rested: it may move and act this turn.
  unit* at(int hex, int type, map_record* map = nullptr) {
    // A null map stands for the planet, so only units in space have to name theirs.
    unit* u = new_unit(map ? map : &planet(), hex, type);
    // Left set, this flag would make the attack and resupply rules answer 0 whatever else the test
    // arranges.
    u->set(UNIT_MOVED, false);
    u->movement_used = 0;
    return u;
  }
  // Called before an attack is expected to be allowed, since a unit with ammo 0 is refused every
  // target.
  void armed(unit* u) {
    u->ammo = 5;
    u->fuel = 10;
  }
};

TEST_F(Actions, WhereUnitsMayStand) {
  unit* inf = at(33, T_INFANTRY);
  unit* air = at(34, T_AIR);
  planet().hexes[40].flags |= HEX_LAKE;
  planet().hexes[41].flags |= HEX_LANDING_ZONE;
  EXPECT_EQ(0, the_rules.hex_enterable(inf, &planet(), 40));
  EXPECT_EQ(1, the_rules.hex_enterable(air, &planet(), 40));
  EXPECT_EQ(0, the_rules.hex_enterable(air, &planet(), 41));
  EXPECT_EQ(1, the_rules.hex_enterable(inf, &planet(), 42));
  space_map.hexes[20].flags |= HEX_ASTEROID;
  space_map.hexes[21].flags |= HEX_BLACK_HOLE;
  // No unit is needed here: in space the asteroid, black hole or planet in the hex is enough to
  // refuse entry.
  EXPECT_EQ(0, the_rules.hex_enterable(nullptr, &space_map, 20));
  EXPECT_EQ(0, the_rules.hex_enterable(nullptr, &space_map, 21));
  EXPECT_EQ(0, the_rules.hex_enterable(nullptr, &space_map, 44));  // planet
  EXPECT_EQ(1, the_rules.hex_enterable(nullptr, &space_map, 22));
}

// The result is a running count of pressing enemies: 1 for the infantry at 34, unchanged by the
// mine and the friendly unit, then 2 with the air unit in the same hex.
TEST_F(Actions, ZoneOfControl) {
  unit* inf = at(33, T_INFANTRY);
  EXPECT_EQ(0, the_rules.zone_of_control(inf));
  at(34, T_INFANTRY_B);  // enemy below
  EXPECT_EQ(1, the_rules.zone_of_control(inf));
  at(32, T_MINE_B);  // an installation never presses
  EXPECT_EQ(1, the_rules.zone_of_control(inf));
  at(22, T_INFANTRY);  // own race never presses
  EXPECT_EQ(1, the_rules.zone_of_control(inf));
  at(33, T_AIR_B);  // enemy air unit above it
  EXPECT_EQ(2, the_rules.zone_of_control(inf));
  EXPECT_EQ(0, the_rules.unit_quiet(inf));

  // No unit moves and the relations are not set up again, yet the count drops from 2 to 0, so
  // changing the human flags is enough to turn enemies into allies.
  players[0].human = players[1].human = 0;  // two computer players are allied
  EXPECT_EQ(0, the_rules.zone_of_control(inf));
}

// Loading sets the unit's own hex to -1, so distances must come from the ship at 33; the enemy at
// 34 in space therefore presses on the cargo.
TEST_F(Actions, CarriedUnitsMeasureAtTheirCarrier) {
  unit* ship = at(33, T_TRANSPORT, &space_map);
  unit* inf = at(50, T_INFANTRY);
  load_unit(inf, ship);
  EXPECT_EQ(-1, inf->hex);
  // The type changes race before the unit is made, so the fighter placed next is an enemy of the
  // cargo.
  types_[T_FIGHTER].race = 1;
  at(34, T_FIGHTER, &space_map);
  EXPECT_EQ(1, the_rules.zone_of_control(inf));
  types_[T_INFANTRY].range = 1;
  EXPECT_EQ(0, the_rules.in_attack_range(inf, 40));  // off the map counts as two
  types_[T_INFANTRY].range = 2;
  EXPECT_EQ(1, the_rules.in_attack_range(inf, 40));
}

TEST_F(Actions, MovesAndResting) {
  unit* inf = at(33, T_INFANTRY);
  // unit_has_moves also repairs its input: negative fuel becomes 0. unit_may_move does not, and
  // stops with fatal code 436 on fuel -1.
  inf->fuel = -3;
  EXPECT_EQ(0, the_rules.unit_has_moves(inf));
  EXPECT_EQ(0, inf->fuel);
  inf->fuel = 5;
  EXPECT_EQ(1, the_rules.unit_has_moves(inf));
  EXPECT_EQ(1, the_rules.unit_unmoved(inf));
  inf->movement_used = 2;
  EXPECT_EQ(0, the_rules.unit_unmoved(inf));
  inf->set(UNIT_MOVED, true);
  // The moved flag alone does not end movement: with 2 points used the unit may go on, with 4 it
  // may not.
  EXPECT_EQ(1, the_rules.unit_may_move(inf));
  inf->movement_used = 4;
  EXPECT_EQ(0, the_rules.unit_may_move(inf));
  inf->fuel = -1;
  EXPECT_FATAL(436, the_rules.unit_may_move(inf));
}

TEST_F(Actions, AttackTests) {
  unit* inf = at(33, T_INFANTRY);
  unit* enemy = at(34, T_INFANTRY_B);
  unit* enemy_air = at(34, T_AIR_B);
  inf->ammo = 0;
  EXPECT_EQ(0, the_rules.can_attack_unit(inf, enemy));  // no ammunition
  armed(inf);
  EXPECT_EQ(1, the_rules.can_attack_unit(inf, enemy));
  EXPECT_EQ(0, the_rules.can_attack_unit(inf, enemy_air));  // ground units hit only the ground
  inf->set(UNIT_MOVED, true);
  EXPECT_EQ(0, the_rules.can_attack_unit(inf, enemy));

  // An AA unit hits only air units; one directly above it whatever its range.
  unit* aa = at(60, T_AA);
  armed(aa);
  types_[T_AA].range = 0;
  unit* above = at(60, T_AIR_B);
  EXPECT_EQ(1, the_rules.can_attack_unit(aa, above));
  EXPECT_EQ(0, the_rules.can_attack_unit(aa, enemy));
  // can_attack_hex receives only the target hex, so the attacker and its map have to be put in
  // these globals first.
  current_map = &planet();
  game_state.selected_unit = aa;
  EXPECT_EQ(1, the_rules.can_attack_hex(60));
  aa->ammo = 0;
  EXPECT_EQ(0, the_rules.can_attack_hex(60));
}

TEST_F(Actions, AirAttackersByClassAndTargetLayer) {
  unit* flyer = at(33, T_AIR);
  armed(flyer);
  ASSERT_TRUE(flyer->has(UNIT_AIR));
  unit* ground_below = at(33, T_INFANTRY_B);
  unit* ground_next = at(34, T_INFANTRY_B);
  unit* air_next = at(34, T_AIR_B);
  // The target at 33 shares the flyer's hex and those at 34 are one hex away, within range 1. A
  // refused ground target at 34 is thus refused for its layer, not its distance.
  struct Case {
    int cls;
    const unit* target;
    int expected;
  } cases[] = {
      {23, air_next, 0},      {24, ground_below, 0},  {28, air_next, 0},      // spotters, support, Awacs never attack
      {25, air_next, 1},      {25, ground_next, 0},   {25, ground_below, 1},  // a ground target only right below
      {27, ground_below, 1},  {27, ground_next, 0},   {30, air_next, 1},
  };
  for (const Case& c : cases) {
    // The class is read through the unit's type, so changing it here turns the same flyer into
    // another kind of attacker without placing a new one.
    types_[T_AIR].unit_class = c.cls;
    EXPECT_EQ(c.expected, the_rules.can_attack_unit(flyer, c.target)) << "class " << c.cls << " target hex "
                                                                       << c.target->hex;
  }
}

TEST_F(Actions, FighterSeesAirUnitsOnlyWhenShownOrAlone) {
  types_[T_AIR].unit_class = 25;
  unit* fighter = at(33, T_AIR);
  armed(fighter);
  current_map = &planet();
  game_state.selected_unit = fighter;
  at(34, T_AIR_B);
  EXPECT_EQ(1, the_rules.can_attack_hex(34));  // alone in its hex
  at(34, T_INFANTRY_B);
  // With infantry in the hex the air unit is no longer alone, and this flag decides: 0 when
  // cleared, 1 when set. The infantry is no target itself, as class 25 hits ground units only
  // right below.
  planet().hexes[34].flags &= ~HEX_AIR_SHOWN;
  EXPECT_EQ(0, the_rules.can_attack_hex(34));
  planet().hexes[34].flags |= HEX_AIR_SHOWN;
  EXPECT_EQ(1, the_rules.can_attack_hex(34));
  EXPECT_EQ(0, the_rules.can_attack_hex(70));  // empty hex
}

TEST_F(Actions, HiddenSubetherShipCannotBeAttacked) {
  // Hexes 63 and 65 are two apart, so range 2 rules out distance as the reason for the refusals
  // below.
  types_[T_FIGHTER].range = 2;
  unit* ship = at(63, T_FIGHTER, &space_map);
  armed(ship);
  types_[T_TRANSPORT].race = 1;
  types_[T_TRANSPORT].unit_class = 15;
  unit* sub = at(65, T_TRANSPORT, &space_map);
  game_state.viewing_slot = 0;
  current_map = &space_map;
  set_shown_view(space_map.view);
  game_state.selected_unit = ship;
  EXPECT_EQ(0, the_rules.can_attack_unit(ship, sub));
  EXPECT_EQ(0, the_rules.can_attack_hex(65));
  types_[T_TRANSPORT].unit_class = 7;  // an ordinary ship two hexes away
  EXPECT_EQ(1, the_rules.can_attack_unit(ship, sub));
  EXPECT_EQ(1, the_rules.can_attack_hex(65));
}

// A tender serves itself and its neighbour, while a dock does not serve itself. The fighter at 64
// is three columns from the tender, so its supply comes from the dock at 54.
TEST_F(Actions, SupplyShips) {
  types_[T_TRANSPORT].unit_class = 16;  // Tender
  unit* tender = at(33, T_TRANSPORT, &space_map);
  unit* fighter = at(34, T_FIGHTER, &space_map);
  unit* far = at(70, T_FIGHTER, &space_map);
  EXPECT_EQ(1, the_rules.near_supply_ship(tender));
  EXPECT_EQ(1, the_rules.near_supply_ship(fighter));
  EXPECT_EQ(0, the_rules.near_supply_ship(far));
  unit* dock = at(54, T_DOCK, &space_map);  // next to the planet at 44
  EXPECT_EQ(0, the_rules.near_supply_ship(dock));  // a dock helps only its neighbours
  unit* docked = at(64, T_FIGHTER, &space_map);
  EXPECT_EQ(1, the_rules.near_supply_ship(docked));
}

TEST_F(Actions, AirUnitsResupplyAtOwnCitiesOrLandingZones) {
  unit* air = at(33, T_AIR);
  unit* inf = at(70, T_INFANTRY);
  EXPECT_EQ(0, the_rules.unit_can_resupply(air, 1));
  EXPECT_EQ(1, the_rules.unit_can_resupply(inf, 1));
  new_city(&planet(), 34, 1);
  planet().hexes[34].flags |= HEX_CITY;
  EXPECT_EQ(0, the_rules.unit_can_resupply(air, 1));  // someone else's city
  // The zone is next to the air unit, not under it; being adjacent is enough.
  planet().hexes[32].flags |= HEX_LANDING_ZONE;
  EXPECT_EQ(1, the_rules.unit_can_resupply(air, 1));
  at(71, T_INFANTRY_B);
  // The second argument decides whether an adjacent enemy matters: 0 lets it block resupply, 1
  // ignores it. Neither value helps a unit that has already moved.
  EXPECT_EQ(0, the_rules.unit_can_resupply(inf, 0));
  EXPECT_EQ(1, the_rules.unit_can_resupply(inf, 1));
  inf->set(UNIT_MOVED, true);
  EXPECT_EQ(0, the_rules.unit_can_resupply(inf, 1));
}

TEST_F(Actions, OtherRaceAndCityAdjacency) {
  unit* inf = at(33, T_INFANTRY);
  EXPECT_EQ(0, the_rules.other_race_adjacent(inf, 33));
  at(43, T_AIR_B);  // another layer does not count
  EXPECT_EQ(0, the_rules.other_race_adjacent(inf, 33));
  at(42, T_INFANTRY_B);
  EXPECT_EQ(1, the_rules.other_race_adjacent(inf, 33));
  // Starting both at -1 shows that the call writes each result, including the 0 for a zone that is
  // not there.
  int c = -1, z = -1;
  planet().hexes[33].flags |= HEX_CITY;
  the_rules.city_or_zone_adjacent(&planet(), 34, &c, &z);
  EXPECT_EQ(1, c);
  EXPECT_EQ(0, z);
  // 120 is one past the last planet hex, and the call ends in a fatal code instead of returning an
  // answer.
  EXPECT_FATAL(863, the_rules.city_or_zone_adjacent(&planet(), 120, &c, &z));
}

}  // namespace
