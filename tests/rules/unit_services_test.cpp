// Unit services: resupply, repair, replacements, upgrade and experience,
// with the game's prices and texts.
#include "rules/unit_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/rules/command_fixture.h"
#include "tests/support/seams/screen_seams.h"

namespace {

using commandtest::Commands;
using namespace worldtest;

// Class numbers handed to ship(). The supply cases need them because a Tender and a Hive still
// resupply beside a black hole, while a Transport is refused there.
constexpr int kTender = 16, kTransport = 8, kHive = 25;

// Builds units with round, known numbers, so that each expected amount and price below can be
// worked out by hand.
class UnitServices : public Commands {
 protected:
  // A ship of race 0 at the hex, its fuel and ammunition down to 1.
  unit* thirsty(int cls, int hex) {
    // Starting from 1 keeps the two kinds of supply apart: half supply adds 30 / 2 and 10 / 2 and
    // ends at 16 and 6, full supply ends at 30 and 10.
    unit_type t = ship(0, cls);
    t.max_fuel = 30;
    t.max_ammo = 10;
    unit* u = make(space_map, hex, t);
    u->fuel = u->ammo = 1;
    return u;
  }
  static int neighbour_of(int hex, int slot) { return next_to(space_map, hex, slot); }
  // A ground unit of race 0 on the planet with the given cost.
  unit* soldier(int hex, int cost) {
    // The cost is the one input that varies, since repairs and replacements are priced from it. A
    // cost of 90 makes a repaired step 5 RP, a cost of 120 makes a replaced step 10 RP.
    unit_type t = trooper(0, 5);
    t.cost = cost;
    return make(planet(), hex, t);
  }
};

// The text is held as a std::string, so a result keeps its own copy when the shared character
// buffer is written again.
struct Outcome {
  int result;
  std::string text;
};

// The service cases with their texts: each builds its units and runs one
// service; the result and the text it gives are compared, then the state.
TEST_F(UnitServices, TheServiceCases) {
  constexpr int kShipHex = 55;
  // These two hexes differ in their place in the neighbour order, the one above coming first. The
  // first two cases put the same Tender and black hole on them in swapped positions, so the order
  // alone decides between supply and refusal.
  const int above = neighbour_of(kShipHex, SLOT_ABOVE);
  const int left_lower = neighbour_of(kShipHex, SLOT_LEFT_LOWER);
  struct Case {
    const char* name;
    // Run creates the units and calls the service; check looks at the state left behind. Both are
    // stored and called later, because the loop resets the world before each case and units made
    // while the table is being built would not survive that.
    std::function<Outcome()> run;
    Outcome expected;
    std::function<void()> check;
  };
  char text[kServiceTextSize];
  // Shared by the lambdas of a case: run sets it and check reads it, so check must not be called
  // before run.
  unit* u = nullptr;
  // Braces evaluate their items from left to right, so the service has filled the buffer before it
  // is copied into the Outcome. With a plain function call in place of the braces that order would
  // not be guaranteed.
  auto supply = [&](unit* target) { return Outcome{apply_supply(&unit_selection, target, 0, text), text}; };
  const Case cases[] = {
      {"a Tender above, a black hole below it in neighbour order: full supply",
       [&] {
         ship_of(0, kTender, above);
         hs(space_map, left_lower).flags |= HEX_BLACK_HOLE;
         u = thirsty(0, kShipHex);
         return supply(u);
       },
       {1, ""},
       [&] {
         EXPECT_EQ(30, u->fuel);
         EXPECT_EQ(10, u->ammo);
         // The loop leaves the player with 0 RP, and supply is still given: the spent total rises
         // by 1 while the balance stays at 0 and does not go negative.
         EXPECT_EQ(1, players[0].space_rp_spent);
         EXPECT_EQ(0, players[0].rp);
       }},
      {"the black hole first in neighbour order: refused",
       [&] {
         hs(space_map, above).flags |= HEX_BLACK_HOLE;
         ship_of(0, kTender, left_lower);
         u = thirsty(0, kShipHex);
         return supply(u);
       },
       {0, "Cannot resupply adjacent to black hole."},
       [&] {
         // A refusal must leave the tanks as they were and book no cost.
         EXPECT_EQ(1, u->fuel);
         EXPECT_EQ(0, players[0].space_rp_spent);
       }},
      {"a Tender itself next to a black hole: full supply",
       [&] {
         // Same black hole hex as in the refused case before, so what makes the difference here is
         // the class of the unit asking for supply.
         hs(space_map, above).flags |= HEX_BLACK_HOLE;
         u = thirsty(kTender, kShipHex);
         return supply(u);
       },
       {1, ""}, [&] { EXPECT_EQ(30, u->fuel); }},
      {"a Hive next to a black hole: full supply",
       [&] {
         hs(space_map, above).flags |= HEX_BLACK_HOLE;
         u = thirsty(kHive, kShipHex);
         return supply(u);
       },
       {1, ""}, [&] { EXPECT_EQ(10, u->ammo); }},
      {"a Transport next to a black hole: refused",
       [&] {
         hs(space_map, above).flags |= HEX_BLACK_HOLE;
         u = thirsty(kTransport, kShipHex);
         return supply(u);
       },
       {0, "Cannot resupply adjacent to black hole."}, [&] {}},
      {"no supply source: half of each",
       [&] {
         ship_of(0, kTransport, above);  // an own Transport is no source
         u = thirsty(0, kShipHex);
         return supply(u);
       },
       {1, ""},
       [&] {
         // Half of each maximum is added to what is there: 1 + 15 = 16 fuel and 1 + 5 = 6
         // ammunition.
         EXPECT_EQ(16, u->fuel);
         EXPECT_EQ(6, u->ammo);
       }},
      {"full fuel and half ammunition: supplied",
       [&] {
         u = thirsty(0, kShipHex);
         // One full tank is no reason to refuse. The ammunition goes from 5 to 10 with half of its
         // maximum, and the fuel is held at 30 instead of rising to 45.
         u->fuel = 30;
         u->ammo = 5;
         return supply(u);
       },
       {1, ""},
       [&] {
         EXPECT_EQ(30, u->fuel);
         EXPECT_EQ(10, u->ammo);
       }},
      {"both at their maxima: refused after the other tests",
       [&] {
         u = thirsty(0, kShipHex);
         u->fuel = 30;
         u->ammo = 10;
         return supply(u);
       },
       {0, "Resupply ... Unit already at capacity"}, [&] {}},
      {"a unit without fuel or ammunition",
       [&] {
         unit_type s = ship(0, 0);
         // Maxima of 0 get a text of their own, distinct from the one for a unit whose tanks are
         // full.
         s.max_fuel = s.max_ammo = 0;
         u = make(space_map, kShipHex, s);
         return supply(u);
       },
       {0, "Resupply ... Unit does not use fuel or ammo!"}, [&] {}},
      {"an enemy next to the unit",
       [&] {
         ship_of(1, 0, above);
         u = thirsty(0, kShipHex);
         return supply(u);
       },
       {0, "Resupply ... No resupply because of enemy units"}, [&] {}},
      {"repair of 4 damaged steps of a 90-RP unit with 50 RP: all four for 20",
       [&] {
         u = soldier(45, 90);
         // Four steps for 20 RP is 5 RP a step. The repair prices in these tests agree with steps
         // x cost / 18, rounded down: 4 x 90 / 18 = 20.
         u->damaged_steps = 4;
         players[0].rp = 50;
         return Outcome{apply_repair(&unit_selection, u, text), text};
       },
       {4, "Repairs ...\t4 repaired for 20 RP"},
       [&] {
         EXPECT_EQ(30, players[0].rp);
         EXPECT_EQ(20, players[0].ground_rp_spent);
         EXPECT_EQ(0, u->damaged_steps);
       }},
      {"the same repair with 10 RP: two steps for 10",
       [&] {
         u = soldier(45, 90);
         u->damaged_steps = 4;
         // At 5 RP a step, 10 RP pays for two of the four. A shortage cuts the repair down to what
         // can be paid, and the rest stays damaged.
         players[0].rp = 10;
         return Outcome{apply_repair(&unit_selection, u, text), text};
       },
       {2, "Repairs ...\t2 repaired for 10 RP"},
       [&] {
         EXPECT_EQ(0, players[0].rp);
         EXPECT_EQ(2, u->damaged_steps);
       }},
      {"repair with 4 RP: not one step",
       [&] {
         u = soldier(45, 90);
         u->damaged_steps = 4;
         // One RP less than a single step costs, so nothing is repaired and the 4 RP are kept.
         players[0].rp = 4;
         return Outcome{apply_repair(&unit_selection, u, text), text};
       },
       {0, "Repairs ... Not enough RP to make repairs"}, [&] { EXPECT_EQ(4, players[0].rp); }},
      {"replacements of 3 lost steps: 3 x cost / 12, the experience diluted",
       [&] {
         u = soldier(45, 120);
         // Lost steps are counted beside the strength, which stays at 10. With 3 lost, 7 old steps
         // carry the 250 experience and the 3 new ones bring none, hence 1750 / 10 = 175. The
         // price is 3 x 120 / 12 = 30.
         u->lost_steps = 3;
         set_unit_experience(&unit_selection, u, 250);
         players[0].rp = 100;
         return Outcome{apply_replacements(&unit_selection, u, 0, text), text};
       },
       {3, "Replacements ...\t3 purchased for 30 RP"},
       [&] {
         EXPECT_EQ(70, players[0].rp);
         EXPECT_EQ(0, u->lost_steps);
         EXPECT_EQ(10, u->strength);
         EXPECT_EQ(175, the_rules.unit_experience(u));  // 7 x 250 / 10
       }},
      {"elite replacements of the same unit: 4 times the price, the experience kept",
       [&] {
         u = soldier(45, 120);
         u->lost_steps = 3;
         set_unit_experience(&unit_selection, u, 250);
         // The ordinary price of 30 RP times 4 is 120, which leaves 80 of the 200.
         players[0].rp = 200;
         return Outcome{apply_replacements(&unit_selection, u, 1, text), text};
       },
       {3, "EliteReplacements ...\t3 purchased for 120 RP"},
       [&] {
         EXPECT_EQ(80, players[0].rp);
         EXPECT_EQ(250, the_rules.unit_experience(u));
       }},
      {"elite replacements at 12 steps with experience level 3: one step above full",
       [&] {
         u = soldier(45, 120);
         u->strength = 12;
         // Experience is 100 points a level, so 300 is exactly level 3. The step costs 4 x 120 /
         // 12 = 40 RP. This case and the next fit a ceiling of 10 steps plus the experience level:
         // 13 at level 3, 12 at level 2.
         set_unit_experience(&unit_selection, u, 300);
         players[0].rp = 100;
         return Outcome{apply_replacements(&unit_selection, u, 1, text), text};
       },
       {1, "EliteReplacements ...\t1 purchased for 40 RP"}, [&] { EXPECT_EQ(13, u->strength); }},
      {"elite replacements at 12 steps with experience level 2",
       [&] {
         u = soldier(45, 120);
         u->strength = 12;
         // One point below level 3. Strength, cost and RP match the case before, so the missing
         // point alone turns the purchase into a refusal.
         set_unit_experience(&unit_selection, u, 299);
         players[0].rp = 100;
         return Outcome{apply_replacements(&unit_selection, u, 1, text), text};
       },
       {0, "Elite Replacements ... Not enough experience to increase overstrength"},
       [&] { EXPECT_EQ(12, u->strength); }},
      {"elite replacements at 15 steps",
       [&] {
         u = soldier(45, 120);
         u->strength = 15;
         // The highest experience and plenty of RP rule out the other reasons for a refusal,
         // leaving the limit of 15 steps.
         set_unit_experience(&unit_selection, u, 500);
         players[0].rp = 1000;
         return Outcome{apply_replacements(&unit_selection, u, 1, text), text};
       },
       {0, "EliteReplacments ... Already at max strength"}, [&] { EXPECT_EQ(1000, players[0].rp); }},
      {"replacements for a ship away from any tender or dock",
       [&] {
         u = thirsty(0, kShipHex);
         u->lost_steps = 2;
         // Enough RP that the price cannot be what refuses the purchase; the ship simply has no
         // tender or dock beside it.
         players[0].rp = 1000;
         return Outcome{apply_replacements(&unit_selection, u, 0, text), text};
       },
       {0, "Replacements ... Must be adjacent to tender or space dock"}, [&] {}},
      {"an upgrade of one level: a single blank for the plural",
       [&] {
         unit_type one = ship(0, 3);
         one.cost = 200;  // 0.15 x 200 + 0.5
         unit_type two = one;
         two.tech_level = 2;
         // The table is indexed by race, class and tech level and holds the index of a type in
         // unit_types. The level to upgrade to must be entered here before the call.
         space_type_table[0][3][1] = add_type(one);
         space_type_table[0][3][2] = add_type(two);
         game_state.space_tech_base = 5;
         players[0].rp = 100;
         u = make(space_map, kShipHex, one);
         // An upgrade reports through the message line and not through a buffer. The left-to-right
         // order of the braces matters again: the line is read after the upgrade has written it.
         return Outcome{upgrade_unit(&unit_selection, u, 1, 0, 1), last_message_line};
       },
       {1, "Upgraded 1 tech level  for 30 RPs"},
       [&] {
         EXPECT_EQ(2, u->type->tech_level);
         EXPECT_EQ(70, players[0].rp);
         EXPECT_EQ(30, players[0].space_rp_spent);
       }},
      {"tech level 5 asked for 3 levels: one, the loop ends at level 6",
       [&] {
         unit_type five = ship(0, 3);
         // One level below the top, so two of the three levels asked for cannot exist. The price
         // covers the one level gained: 0.15 x 100 + 0.5 = 15.5, cut to 15.
         five.tech_level = 5;
         five.cost = 100;
         unit_type six = five;
         six.tech_level = 6;
         space_type_table[0][3][5] = add_type(five);
         space_type_table[0][3][6] = add_type(six);
         game_state.space_tech_base = 6;
         players[0].rp = 1000;
         u = make(space_map, kShipHex, five);
         return Outcome{upgrade_unit(&unit_selection, u, 3, 0, 1), last_message_line};
       },
       {1, "Upgraded 1 tech level  for 15 RPs"}, [&] { EXPECT_EQ(6, u->type->tech_level); }},
      {"experience 480 and 50 more: 500",
       [&] {
         u = soldier(45, 10);
         set_unit_experience(&unit_selection, u, 480);
         // The sum of 530 is cut to 500, stored as level 5 with 0 points, so the 30 points above
         // the limit are lost.
         add_unit_experience(&unit_selection, u, 50);
         return Outcome{the_rules.unit_experience(u), ""};
       },
       {500, ""},
       [&] {
         EXPECT_EQ(5, u->experience_level);
         EXPECT_EQ(0, u->experience_points);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new world with 0 RP and an empty text, so cases cannot affect one
    // another and one that needs RP sets them itself.
    fresh();
    players[0].rp = 0;
    text[0] = 0;
    const Outcome got = c.run();
    EXPECT_EQ(c.expected.result, got.result);
    EXPECT_EQ(c.expected.text, got.text);
    c.check();
  }
}

// Upgrades of several levels, and too few RP.
TEST_F(UnitServices, UpgradeTextsAndPrices) {
  unit_type level1 = ship(0, 3);
  level1.cost = 200;  // 0.15 x 200 + 0.5 = 30
  unit_type level2 = level1;
  level2.tech_level = 2;
  level2.cost = 300;  // 45
  // Copied from level1, so its cost is 200 again and not the 300 of level2.
  unit_type level3 = level1;
  level3.tech_level = 3;
  const int t1 = add_type(level1), t2 = add_type(level2), t3 = add_type(level3);
  space_type_table[0][3][1] = t1;
  space_type_table[0][3][2] = t2;
  space_type_table[0][3][3] = t3;
  game_state.space_tech_base = 5;
  players[0].rp = 100;
  unit* v = make(space_map, 57, level1);
  players[0].rp = 100;
  // Three levels are asked for and two are gained, for 30 + 45 = 75 RP. The 25 RP left are below
  // the lowest price in this test, and no type of level 4 is entered in the table. The return
  // value counts the levels gained.
  EXPECT_EQ(2, upgrade_unit(&unit_selection, v, 3, 0, 1));
  EXPECT_EQ("Upgraded 2 tech levels for 75 RPs", last_message_line);
  EXPECT_EQ(&unit_types[t3], v->type);
  EXPECT_EQ(25, players[0].rp);
  // A successful upgrade uses up the unit's move.
  EXPECT_FALSE(the_rules.unit_unmoved(v));

  unit* w = make(space_map, 59, level1);
  // One RP below the lowest price here, so the unit is refused outright and the RP stay untouched.
  players[0].rp = 29;
  EXPECT_EQ(0, upgrade_unit(&unit_selection, w, 1, 0, 1));
  EXPECT_EQ("Not enough resource points for upgrade", last_message_line);
  EXPECT_EQ(29, players[0].rp);
}

// No upgrade beyond level 6.
TEST_F(UnitServices, NoUpgradeAtLevelSix) {
  unit_type six = ship(0, 3);
  six.tech_level = 6;
  game_state.space_tech_base = 6;
  players[0].rp = 1000;
  unit* u = make(space_map, 55, six);
  EXPECT_EQ(0, upgrade_unit(&unit_selection, u, 1, 0, 1));
  // With RP to spare and the tech base at 6, the level itself is the limit. The refused unit pays
  // nothing and keeps its move.
  EXPECT_EQ(1000, players[0].rp);
  EXPECT_TRUE(the_rules.unit_unmoved(u));
}

// The types stay as read: an upgrade to a type with smaller tanks changes
// neither type, nor any other unit, and the unit's fuel and ammunition stay
// within its new type's maxima.
TEST_F(UnitServices, AnUpgradeChangesOnlyTheUnit) {
  unit_type old_type = trooper(0, 5);
  old_type.max_fuel = 50;
  old_type.max_ammo = 12;
  unit_type new_type = old_type;
  new_type.tech_level = 2;
  new_type.max_fuel = 20;
  new_type.max_ammo = 8;
  const int t1 = add_type(old_type), t2 = add_type(new_type);
  ground_type_table[0][5][1] = t1;
  ground_type_table[0][5][2] = t2;
  game_state.ground_tech_base = 3;
  // Taken once both types are in the table and before the upgrade, so the byte comparison further
  // down would catch a change to either of them.
  const std::vector<unit_type> table_before(types_.begin(), types_.end());
  unit* u = new_unit(&planet(), 45, t1);
  unit* other = new_unit(&planet(), 47, t1);
  unit* newer = new_unit(&planet(), 49, t2);
  for (unit* x : {u, other, newer}) {
    x->set(UNIT_MOVED, false);
    x->movement_used = 0;
  }
  // Both values are the old type's maxima and above the new ones, so each must be cut: 50 to 20
  // and 12 to 8.
  u->fuel = 50;
  u->ammo = 12;
  // Above the new type's maximum of 20 on purpose: if the cut reached other units of the old type,
  // this 40 would drop.
  other->fuel = 40;
  players[0].rp = 1000;
  EXPECT_EQ(1, upgrade_unit(&unit_selection, u, 1, 1, 0));
  EXPECT_EQ(&unit_types[t2], u->type);
  EXPECT_EQ(20, u->fuel);
  EXPECT_EQ(8, u->ammo);
  EXPECT_EQ(0, std::memcmp(table_before.data(), types_.data(), table_before.size() * sizeof(unit_type)));
  EXPECT_EQ(&unit_types[t1], other->type);
  EXPECT_EQ(40, other->fuel);
  EXPECT_EQ(12, other->ammo);
  // This unit had the new type from the start, and the upgrade of another unit must not alter its
  // full tanks.
  EXPECT_EQ(20, newer->fuel);
  EXPECT_EQ(8, newer->ammo);
}

// The map command Resupply of a human: the text with the amounts, the
// status panel, the unit's movement used and the supply sound.
TEST_F(UnitServices, AHumansResupply) {
  unit* u = thirsty(0, 55);
  EXPECT_EQ(1, supply_unit(&unit_selection, u, 0, 0));
  EXPECT_EQ("Resupply ... Fuel +15 (16/30) ... Ammo +5 (6/10)", last_message_line);
  // The status panel holds the fuel first and the ammunition second, as they are after the supply.
  EXPECT_EQ(16, map_panels.status[0]);
  EXPECT_EQ(6, map_panels.status[1]);
  EXPECT_FALSE(the_rules.unit_unmoved(u));
  EXPECT_TRUE(cue_played("supply"));

  // Automatic supply of a flagged unit shows nothing and keeps the movement.
  unit* v = thirsty(0, 57);
  // The first supply left a message and a sound behind. Without clearing them, the checks that the
  // automatic supply is silent would see the old ones.
  last_message_line.clear();
  combattest::sound_cues_played.clear();
  EXPECT_EQ(1, supply_unit(&unit_selection, v, 0, 1));
  EXPECT_EQ("", last_message_line);
  EXPECT_TRUE(the_rules.unit_unmoved(v));
  EXPECT_FALSE(cue_played("supply"));

  // A refusal goes to the message line.
  ship_of(1, 0, next_to(space_map, 75, SLOT_BELOW));
  unit* w = thirsty(0, 75);
  EXPECT_EQ(0, supply_unit(&unit_selection, w, 0, 0));
  EXPECT_EQ("Resupply ... No resupply because of enemy units", last_message_line);
  // A refused supply does not cost the unit its move.
  EXPECT_TRUE(the_rules.unit_unmoved(w));
}

// A computer's resupply keeps the unit's moves, so its cell shows at once
// that an unmoved unit has ammunition again; the second icon follows its
// damage. A ground unit beneath the drawn one leaves the cell's icons alone.
TEST_F(UnitServices, AComputersResupplyShowsTheUnitMayStillFire) {
  computer(0);
  struct Case {
    const char* what;
    bool moved;
    int damaged;
    // As these cases show, icon1 is 1 for an unmoved unit that has ammunition, and icon2 is 1 for
    // a damaged unit.
    int icon1, icon2;
  } cases[] = {
      {"unmoved, undamaged", false, 0, 1, 0},
      {"unmoved, damaged", false, 2, 1, 1},
      {"moved already", true, 1, 0, 1},
  };
  int hex = 55;
  for (const Case& c : cases) {
    unit* u = thirsty(0, hex);
    // With no ammunition the unit cannot fire until the supply adds half of 10, which is the
    // change the first icon has to show.
    u->ammo = 0;
    u->damaged_steps = c.damaged;
    u->set(UNIT_MOVED, c.moved);
    // Both icons start at 0, so a 1 found afterwards was set by the supply.
    tactical_hex_set_icons(space_map.view, hex, 0, 0);
    EXPECT_EQ(1, supply_unit(&unit_selection, u, 0, 0)) << c.what;
    EXPECT_EQ(!c.moved, the_rules.unit_unmoved(u) != 0) << c.what;
    EXPECT_EQ(c.icon1, cell(space_map, hex).icon1) << c.what;
    EXPECT_EQ(c.icon2, cell(space_map, hex).icon2) << c.what;
    EXPECT_EQ("", last_message_line) << c.what;
    // Moves on to an empty hex, so each case reads the icons of its own cell.
    hex += 4;
  }

  unit_type flyer = trooper(0, 25), walker = trooper(0, 5);
  flyer.max_ammo = walker.max_ammo = 6;
  unit* air = make(planet(), 45, flyer);
  unit* ground = make(planet(), 45, walker);
  ASSERT_TRUE(in_air_layer(air));
  // Both units stand on one hex and exactly one of them is the drawn one. Which of the two it is
  // gets read from the flag, not assumed from the layer.
  ASSERT_NE(air->has(UNIT_SHOWN), ground->has(UNIT_SHOWN));
  unit* drawn = air->has(UNIT_SHOWN) ? air : ground;
  unit* beneath = drawn == air ? ground : air;
  // The flyer needs an own city or a landing zone next to it to be supplied at all; the city
  // belongs to race 0 for that reason.
  new_city(&planet(), 46, 0);
  hs(planet(), 46).flags |= HEX_CITY;
  air->ammo = ground->ammo = 0;
  // The opposite of what the drawn unit will give. Supplying the unit beneath must leave 0 and 1
  // standing; supplying the drawn one turns them into 1 and 0, as it has ammunition and no damage.
  tactical_hex_set_icons(planet().view, 45, 0, 1);
  EXPECT_EQ(1, supply_unit(&unit_selection, beneath, 0, 0));
  EXPECT_EQ(0, cell(planet(), 45).icon1);
  EXPECT_EQ(1, cell(planet(), 45).icon2);
  EXPECT_EQ(1, supply_unit(&unit_selection, drawn, 0, 0));
  EXPECT_EQ(1, cell(planet(), 45).icon1);
  EXPECT_EQ(0, cell(planet(), 45).icon2);
}

// A ground unit in the air layer needs a landing zone or an own city next
// to it for supply, repair and replacements.
TEST_F(UnitServices, AirUnitsNeedALandingZoneOrAnOwnCity) {
  unit_type flyer = trooper(0, 25);
  flyer.cost = 120;
  unit* u = make(planet(), 45, flyer);
  ASSERT_TRUE(in_air_layer(u));
  // Low fuel, damage and losses give each of the three services something to do, and the RP are
  // ample, so the refusals come from the place alone.
  u->fuel = 1;
  u->damaged_steps = 2;
  u->lost_steps = 2;
  players[0].rp = 1000;
  char text[kServiceTextSize];
  EXPECT_EQ(0, apply_supply(&unit_selection, u, 0, text));
  EXPECT_STREQ("Resupply ... Must be adjacent to LZ or controlled city", text);
  EXPECT_EQ(0, apply_repair(&unit_selection, u, text));
  EXPECT_STREQ("Repairs ... Must be adjacent to LZ or controlled city", text);
  EXPECT_EQ(0, apply_replacements(&unit_selection, u, 0, text));
  EXPECT_STREQ("Replacements ... Must be adjacent to LZ or controlled city", text);
  city* c = new_city(&planet(), 46, 1);  // another race's city does not help
  hs(planet(), 46).flags |= HEX_CITY;
  EXPECT_EQ(0, near_city_or_landing_zone(u));
  // Nothing but the owner changes, which shows that it is ownership and not the mere presence of a
  // city that counts.
  c->owner = 0;
  EXPECT_EQ(1, near_city_or_landing_zone(u));
  EXPECT_EQ(1, apply_supply(&unit_selection, u, 0, text));
  // The city is handed back to the other race first, so the landing zone alone must account for
  // the result.
  c->owner = 1;
  hs(planet(), 44).flags |= HEX_LANDING_ZONE;
  EXPECT_EQ(1, near_city_or_landing_zone(u));
}

// The human halves: repairs deselect the unit with the repair sound;
// replacements of a human's ship repair it first and play the purchase sound.
TEST_F(UnitServices, AHumansRepairAndReplacements) {
  unit* u = soldier(45, 90);
  show(planet());
  u->damaged_steps = 2;
  players[0].rp = 100;
  select(u);
  EXPECT_EQ(2, repair_selected_unit(&unit_selection));
  EXPECT_EQ(nullptr, game_state.selected_unit);
  EXPECT_EQ("Repairs ...\t2 repaired for 10 RP", last_message_line);
  EXPECT_TRUE(cue_played("repair"));
  EXPECT_FALSE(the_rules.unit_unmoved(u));

  fresh();
  unit_type dock = ship(0, 26);
  dock.installation = 1;
  // The scenario option is on just while the dock is made and off again before the service is
  // called, so the purchase runs under normal play.
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  make(space_map, 54, dock);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  unit_type cruiser = ship(0, 3);
  cruiser.cost = 120;
  unit* s = make(space_map, 55, cruiser);
  s->damaged_steps = 1;
  s->lost_steps = 2;
  players[0].rp = 100;
  // For a human the return value counts the 2 replaced steps and leaves out the repaired one,
  // though both are done and paid for.
  EXPECT_EQ(2, unit_replacements(&unit_selection, s, 0));
  EXPECT_EQ(0, s->damaged_steps);
  EXPECT_EQ(0, s->lost_steps);
  // The repair costs 120 / 18, cut to 6, and the two replacements 2 x 120 / 12 = 20.
  EXPECT_EQ(100 - 6 - 20, players[0].rp);
  EXPECT_EQ("Replacements ...\t2 purchased for 20 RP    Repairs ...\t1 repaired for 6 RP", last_message_line);
  EXPECT_TRUE(cue_played("purchase"));
}

// A computer player's unit that has moved is neither repaired nor given
// replacements; one that has not moved gets both.
TEST_F(UnitServices, AComputersRepairAndReplacements) {
  computer(0);
  unit* u = soldier(45, 120);
  u->damaged_steps = 2;
  u->lost_steps = 1;
  players[0].rp = 1000;
  // Damage, losses and RP are all there, so the moved flag is the one thing that holds both
  // services back.
  u->set(UNIT_MOVED, true);
  EXPECT_EQ(0, repair_unit(&unit_selection, u));
  EXPECT_EQ(0, unit_replacements(&unit_selection, u, 0));
  u->set(UNIT_MOVED, false);
  // For a computer the result is the sum of both services, 2 steps repaired and 1 replaced, unlike
  // the human's count of replacements alone.
  EXPECT_EQ(3, unit_replacements(&unit_selection, u, 0));
  EXPECT_EQ(0, u->damaged_steps);
  EXPECT_EQ(0, u->lost_steps);
  // Two repaired steps cost 2 x 120 / 18 = 13.3, cut to 13. Rounding is done on the total, as
  // twice the single-step price of 6 would give 12. The replaced step costs 10.
  EXPECT_EQ(1000 - 13 - 10, players[0].rp);
  EXPECT_EQ("", last_message_line);
}

TEST_F(UnitServices, ServiceChecks) {
  // Each of these checks stops the game with its own number. The null text is fine here because
  // the stop comes before anything is written to it.
  EXPECT_FATAL(7440, apply_supply(&unit_selection, nullptr, 0, nullptr));
  unit* u = soldier(45, 10);
  u->hex = -1;
  u->fuel = 0;
  EXPECT_FATAL(7441, apply_supply(&unit_selection, u, 0, nullptr));
  // The valid hex is put back so that the last check fails for one reason: the human's
  // replacements must not be called during a computer's turn.
  u->hex = 45;
  game_state.option_bits |= OPT_AI_TURN;
  EXPECT_FATAL(7443, human_replacements(&unit_selection, u, 0));
}

}  // namespace
