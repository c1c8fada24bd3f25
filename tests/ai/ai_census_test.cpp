// The census of a race, the fixed rankings, the patrol routes and the reset.
#include "ai/ai_census.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "ai/ai_util.h"
#include "ai/space/ai_turns.h"
#include "rules/unit_destruction.h"
#include "rules/unit_services.h"
#include "tests/ai/ai_fixture.h"
#include "world/bldscen.h"

namespace {

using aitest::AiWorld;

// Each test starts from the world AiWorld builds: players for races 0, 1, 2 and 6, every census
// row cleared and the counters reset. Unless a test changes them, units from ship_at and
// trooper_at count with strength 10, which the expected totals below rest on.
class Census : public AiWorld {};

TEST_F(Census, ClassRankings) {
  struct Case {
    // Columns are the class, then its rank from class_priority_a and from class_priority_b.
    // Classes -1, 29 and 100 lie outside the ranking and must answer 0 from both instead of
    // failing; 28 is the last class with a rank.
    int cls, a, b;
  } cases[] = {{0, 30, 14}, {2, 30, 14}, {5, 25, 12}, {7, 12, 11}, {9, 14, 2},  {11, 15, 8}, {12, 3, 7},
               {14, 1, 1},  {15, 11, 8}, {16, 10, 3}, {17, 18, 10}, {19, 8, 7}, {20, 3, 6},  {21, 28, 13},
               {22, 25, 8}, {23, 28, 13}, {24, 26, 13}, {25, 14, 8}, {26, 0, 0}, {27, 0, 0},  {28, 99, 16},
               {-1, 0, 0},  {29, 0, 0},  {100, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.a, class_priority_a(c.cls)) << c.cls;
    EXPECT_EQ(c.b, class_priority_b(c.cls)) << c.cls;
  }
}

// The first index is the race, the second the trait. The cells come from different rows and
// columns, so a shifted or swapped table is likely to show.
TEST_F(Census, RaceTraits) {
  EXPECT_EQ(5, race_ai_traits[0][5]);
  EXPECT_EQ(1, race_ai_traits[1][5]);
  EXPECT_EQ(5, race_ai_traits[4][2]);
  EXPECT_EQ(4, race_ai_traits[6][0]);
}

// Race 0 gets units for each figure, and race 1 gets a city and a ship that must not leak into
// race 0's row. The space total is three warships: strength 3 x 10 = 30, effective (10 - 2 - 3) +
// 10 + 10 = 25.
TEST_F(Census, CountsByCategory) {
  own_planet(0, 0);
  own_planet(1, 0);
  new_city(&planet(), 5, 0);
  new_city(&planet(), 25, 0);
  new_city(&planet(), 45, 1);
  players[0].rp = 777;
  unit* cruiser = ship_at(0, 3, 20);
  // Lost and damaged steps both lower the effective strength, while the plain strength stays 10.
  cruiser->lost_steps = 2;
  cruiser->damaged_steps = 3;
  ship_at(0, 25, 21);  // Hive: a combat unit
  ship_at(0, 27, 22);  // Merchant: a combat unit
  ship_at(0, 16, 23);  // Tender
  ship_at(0, 8, 24);
  ship_at(0, 9, 25);
  ship_at(0, 13, 26);
  ship_at(0, 22, 27);
  ship_at(0, 26, 28);
  ship_at(1, 3, 29);  // another race
  unit* infantry = trooper_at(0, 5, 33);
  infantry->damaged_steps = 4;
  // trooper_at marks ground classes 14 to 22 as installations. Each of these six raises one
  // installation count and adds nothing to the ground units, so the ground figures are the
  // infantry's alone: strength 10, effective 10 - 4 = 6.
  trooper_at(0, 15, 34);
  trooper_at(0, 18, 35);
  trooper_at(0, 19, 36);
  trooper_at(0, 20, 37);
  trooper_at(0, 21, 55);
  trooper_at(0, 22, 39);
  EXPECT_EQ(1, ai_census(0));
  const ai_census_entry& e = ai_census_table[0];
  struct Field {
    const char* name;
    int32_t got, want;
  } fields[] = {{"planets", e.planets, 2},
                {"cities", e.cities, 2},
                {"space units", e.space_units, 3},
                {"space strength", e.space_strength, 30},
                {"space effective", e.space_effective, 25},
                {"ground units", e.ground_units, 1},
                {"ground strength", e.ground_strength, 10},
                {"ground effective", e.ground_effective, 6},
                {"BioDomes", e.biodomes, 1},
                {"Mines", e.mines, 1},
                {"Factories", e.factories, 1},
                {"Plants", e.plants, 1},
                {"Military Complexes", e.military_complexes, 1},
                {"Tech Facilities", e.tech_facilities, 1},
                {"Space Docks", e.space_docks, 1},
                {"Orbital Stations", e.orbital_stations, 1},
                {"RP", e.rp, 777},
                {"transports", e.transports, 2},
                {"recon", e.recon, 1},
                {"tenders", e.tenders, 1}};
  for (const Field& f : fields) EXPECT_EQ(f.want, f.got) << f.name;
}

// A transport, a class 26 ship and a Mine must leave both fighting counts and both strengths at 0,
// though the transport still shows in its own count.
TEST_F(Census, OnlyInstallationsAndTransportsCountNothingToFight) {
  ship_at(0, 8, 20);
  ship_at(0, 26, 21);
  trooper_at(0, 18, 33);
  ai_census(0);
  const ai_census_entry& e = ai_census_table[0];
  EXPECT_EQ(0, e.space_units);
  EXPECT_EQ(0, e.ground_units);
  EXPECT_EQ(0, e.space_strength);
  EXPECT_EQ(0, e.ground_strength);
  EXPECT_EQ(1, e.transports);
}

TEST_F(Census, CarriedUnitsCountAndARaceWithoutPlayerIsEmpty) {
  unit* transport = ship_at(0, 8, 20);
  unit* carried = trooper_at(0, 5, 33);
  load_unit(carried, transport);
  // A loaded unit stands on no hex, so a count made from the map would miss it; it must still be
  // found as one of its owner's units.
  ASSERT_EQ(-1, carried->hex);
  ai_census(0);
  EXPECT_EQ(1, ai_census_table[0].ground_units);
  // The stale 5 proves that the row of a race without a player is emptied, not merely skipped.
  ai_census_table[3].rp = 5;
  EXPECT_EQ(1, ai_census(3));  // race 3 has no player
  EXPECT_EQ(0, ai_census_table[3].rp);
  // 7 and -1 lie just outside the races 0 to 6, so both ends of the range check are tried.
  EXPECT_EQ(1041, kvtest::fatal_code_of([] { ai_census(7); }));
  EXPECT_EQ(1041, kvtest::fatal_code_of([] { ai_census(-1); }));
}

// The census counted afresh from the player's list, as a walk of it does.
struct Walked {
  int32_t space_units = 0, space_effective = 0, ground_units = 0, ground_effective = 0, transports = 0;
};
// Needs a race that has a player, because the player's unit list is read without a null check.
Walked walk_race(int race) {
  Walked w;
  for (const unit* u = player_of_race(race)->units; u != nullptr; u = u->next_of_owner) {
    const int cls = u->type->unit_class;
    if (u->type->ground == 1) {
      // The comma keeps both sums in the one statement under the if. Split in two without braces,
      // the strength of installations (classes 14 to 22) would be added as well.
      if (cls < 14 || cls > 22) ++w.ground_units, w.ground_effective += effective_strength(u);
    } else if (cls == 8 || cls == 9) {
      ++w.transports;
    } else if (cls != 13 && cls != 14 && cls != 16 && cls != 22 && cls != 26) {
      // Transports have already been taken by the branch above. The classes named here, recon
      // ships and Tenders among them, are not warships and add to none of these sums.
      ++w.space_units, w.space_effective += effective_strength(u);
    }
  }
  return w;
}

// A census asked again follows every change of the race's units between the
// asks: steps lost and repaired, a death, a purchase, and nothing of another
// race's; each answer is the walk's and the figures a player would count.
TEST_F(Census, AskedAgainFollowsStepsDeathsAndPurchases) {
  players[0].rp = 1000;
  unit* cruiser = ship_at(0, 3, 20);
  ship_at(0, 16, beside(space_map, 20, SLOT_BELOW));  // a Tender: replacements beside it
  ship_at(0, 5, 27);
  unit* infantry = trooper_at(0, 5, 33);
  unit* enemy = ship_at(1, 3, 29);
  struct Want {
    const char* after;
    int32_t space_units, space_effective, ground_units, ground_effective, transports;
  };
  // Each figure is checked against a literal and against the walk. The walk relies on
  // effective_strength itself, so only the literals would show an error in that function.
  auto check = [](const Want& want) {
    ai_census(0);
    const ai_census_entry& e = ai_census_table[0];
    const Walked w = walk_race(0);
    EXPECT_EQ(want.space_units, e.space_units) << want.after;
    EXPECT_EQ(want.space_effective, e.space_effective) << want.after;
    EXPECT_EQ(want.ground_units, e.ground_units) << want.after;
    EXPECT_EQ(want.ground_effective, e.ground_effective) << want.after;
    EXPECT_EQ(want.transports, e.transports) << want.after;
    EXPECT_EQ(w.space_units, e.space_units) << want.after;
    EXPECT_EQ(w.space_effective, e.space_effective) << want.after;
    EXPECT_EQ(w.ground_units, e.ground_units) << want.after;
    EXPECT_EQ(w.ground_effective, e.ground_effective) << want.after;
    EXPECT_EQ(w.transports, e.transports) << want.after;
  };
  // Two space units, not three: the Tender is left out, and the cruiser and the class 5 ship give
  // 20.
  check({"the start", 2, 20, 1, 10, 0});
  // Asking twice without a change must not add anything a second time.
  check({"nothing changed", 2, 20, 1, 10, 0});
  // Combat takes steps as the game does, telling of the change.
  cruiser->lost_steps = 2;
  cruiser->damaged_steps = 3;
  // The note follows both writes, so the census sees the final steps: 10 - 2 - 3 = 5 for the
  // cruiser, plus 10 for the other warship, gives 15.
  note_unit_steps_change(cruiser);
  check({"the cruiser's losses", 2, 15, 1, 10, 0});
  enemy->lost_steps = 5;
  note_unit_steps_change(enemy);
  check({"another race's losses", 2, 15, 1, 10, 0});
  infantry->damaged_steps = 4;
  note_unit_steps_change(infantry);
  check({"the infantry's damage", 2, 15, 1, 6, 0});
  char text[256] = {};
  // The answer is the number of steps repaired. The test sends no note here, so the census has to
  // follow the repair without one: 6 + 4 = 10.
  ASSERT_EQ(4, apply_repair(&unit_selection, infantry, text)) << text;
  check({"the repair", 2, 15, 1, 10, 0});
  // Replacements restore the 2 lost steps but not the 3 damaged ones: the cruiser stands at 7, and
  // 7 + 10 = 17.
  ASSERT_EQ(2, apply_replacements(&unit_selection, cruiser, 0, text)) << text;
  check({"the replacements", 2, 17, 1, 10, 0});
  // The death takes away the cruiser's current 7, not its full 10, leaving 10.
  kill_unit(&unit_selection, cruiser, 0);
  check({"the cruiser's death", 1, 10, 1, 10, 0});
  ship_at(0, 8, 22);
  check({"a new transport", 1, 10, 1, 10, 1});
  ship_at(0, 4, 23);
  check({"a new warship", 2, 20, 1, 10, 1});
}

// The census brought up to date by the changes since it was counted gives
// every figure a census counted afresh gives: steps lost, raised and repaired
// of warships, troops, counted-only units and other races' units; units
// bought and destroyed; and more changes between two asks than are kept.
TEST_F(Census, KeptChangesGiveTheCountedFigures) {
  unit* cruiser = ship_at(0, 3, 20);
  unit* transport = ship_at(0, 8, 21);
  unit* infantry = trooper_at(0, 5, 33);
  unit* mine = trooper_at(0, 18, 35);
  unit* enemy = ship_at(1, 3, 29);
  // Sets a unit's strength and steps as many times as asked, sending a note after each change.
  auto hit = [](unit* u, int32_t strength, int32_t lost, int32_t damaged, int times) {
    for (int i = 0; i < times; ++i) {
      // Must be taken before the writes below, since the note passes on the old steps for
      // comparison with the new ones.
      const unit_steps before = steps_of(u);
      u->strength = strength;
      u->lost_steps = lost;
      // Alternates between damaged - 1 and damaged, so that repeated hits really change something,
      // and ends on damaged itself. With damaged 2 and 40 hits the values run 1, 2, 1, 2 up to a
      // final 2. Repeated hits therefore need damaged to be at least 1.
      u->damaged_steps = damaged - (times - 1 - i) % 2;
      note_unit_steps_change(u, before);
    }
  };
  // Shared by the steps through capture by reference: the purchase step fills it with the warship
  // at 0 and the mine at 1, and later steps hit or destroy them by index.
  std::vector<unit*> bought;
  // Steps build on one another, so each row's figures hold only in this order. Raising the cruiser
  // to 12 with 3 damaged, for example, gives strength 12 and effective 9, and later rows carry
  // that on.
  struct Step {
    const char* what;
    std::function<void()> act;
    int32_t space_units, space_strength, space_effective, ground_units, ground_effective, transports, mines;
  } steps[] = {
      {"cruiser hit", [&] { hit(cruiser, 10, 2, 3, 1); }, 1, 10, 5, 1, 10, 1, 1},
      {"transport hit", [&] { hit(transport, 10, 1, 1, 1); }, 1, 10, 5, 1, 10, 1, 1},
      {"infantry hit", [&] { hit(infantry, 10, 0, 4, 1); }, 1, 10, 5, 1, 6, 1, 1},
      {"mine hit", [&] { hit(mine, 10, 5, 0, 1); }, 1, 10, 5, 1, 6, 1, 1},
      {"another race's ship hit", [&] { hit(enemy, 10, 6, 0, 1); }, 1, 10, 5, 1, 6, 1, 1},
      {"cruiser raised", [&] { hit(cruiser, 12, 0, 3, 1); }, 1, 12, 9, 1, 6, 1, 1},
      {"infantry hit forty times", [&] { hit(infantry, 10, 1, 2, 40); }, 1, 12, 9, 1, 7, 1, 1},
      {"infantry hit seventy times", [&] { hit(infantry, 10, 0, 1, 70); }, 1, 12, 9, 1, 9, 1, 1},
      {"a warship and a mine bought", [&] { bought = {ship_at(0, 4, 40), trooper_at(0, 18, 36)}; },
       2, 22, 19, 1, 9, 1, 2},
      {"the new warship hit", [&] { hit(bought[0], 10, 3, 0, 1); }, 2, 22, 16, 1, 9, 1, 2},
      {"the cruiser destroyed", [&] { kill_unit(&unit_selection, cruiser, 0); }, 1, 10, 7, 1, 9, 1, 2},
      {"the new mine destroyed", [&] { kill_unit(&unit_selection, bought[1], 0); }, 1, 10, 7, 1, 9, 1, 1},
      {"another race's ship destroyed", [&] { kill_unit(&unit_selection, enemy, 0); }, 1, 10, 7, 1, 9, 1, 1},
      {"forty transports bought, thirty of them destroyed",
       [&] {
         bought.clear();
         // Hexes 60 to 99 without 88 give 39 transports. With the one from the start, and 30
         // destroyed below, 39 + 1 - 30 = 10 remain.
         for (int hex = 60; hex < 100; ++hex)
           if (hex != 88) bought.push_back(ship_at(0, 9, hex));
         for (int i = 0; i < 30; ++i) kill_unit(&unit_selection, bought[static_cast<size_t>(i)], 0);
       },
       1, 10, 7, 1, 9, 10, 1},
      {"a transport bought, the infantry destroyed",
       [&] {
         // A purchase and a death fall between two asks: transports rise from 10 to 11 while the
         // ground figures drop to 0.
         ship_at(0, 9, 50);
         kill_unit(&unit_selection, infantry, 0);
       },
       1, 10, 7, 0, 0, 11, 1},
  };
  // This first count is the base that the changes of the first step are applied to.
  ai_census(0);
  for (const Step& s : steps) {
    s.act();
    ai_census(0);
    // A copy, not a reference, because the fresh count below writes the same row again.
    const ai_census_entry kept = ai_census_table[0];
    EXPECT_EQ(s.space_units, kept.space_units) << s.what;
    EXPECT_EQ(s.space_strength, kept.space_strength) << s.what;
    EXPECT_EQ(s.space_effective, kept.space_effective) << s.what;
    EXPECT_EQ(s.ground_units, kept.ground_units) << s.what;
    EXPECT_EQ(s.ground_effective, kept.ground_effective) << s.what;
    EXPECT_EQ(s.transports, kept.transports) << s.what;
    EXPECT_EQ(s.mines, kept.mines) << s.what;
    // Takes the player's slot, not the race, hence the lookup.
    note_owner_list_change(race_slot[0]);  // counted afresh
    ai_census(0);
    // Comparing the whole record also covers the figures that have no column in the table above.
    EXPECT_EQ(0, std::memcmp(&kept, &ai_census_table[0], sizeof kept)) << s.what;
  }
}

// ai_reset clears the purchase rotation of every race tried and both patrol counters, but the
// census row must survive it.
TEST_F(Census, ResetKeepsTheCensus) {
  ship_at(0, 3, 20);
  ai_census(0);
  ai_purchase_rotation[0][2] = 4;
  ai_purchase_rotation[1][6] = 3;
  ai_strategic_point_table.fleet_counter = 5;
  ai_strategic_point_table.recon_counter = 2;
  EXPECT_EQ(0, ai_reset());
  EXPECT_EQ(1, ai_census_table[0].space_units);
  EXPECT_EQ(0, ai_purchase_rotation[0][2]);
  EXPECT_EQ(0, ai_purchase_rotation[1][6]);
  EXPECT_EQ(0, ai_strategic_point_table.fleet_counter);
  EXPECT_EQ(0, ai_strategic_point_table.recon_counter);
}

// Registration hooks the computer players' reset into reset_ai_state; the nonzero values set here
// can only vanish if that hook runs.
TEST_F(Census, TheComputerPlayersRegisterTheirReset) {
  register_computer_players();
  ai_purchase_rotation[1][3] = 2;
  ai_strategic_point_table.fleet_counter = 3;
  reset_ai_state();  // what building a battle or loading a game runs
  EXPECT_EQ(0, ai_purchase_rotation[1][3]);
  EXPECT_EQ(0, ai_strategic_point_table.fleet_counter);
  // The hook outlives the test, so it is removed to keep it from running in later ones.
  set_ai_state_reset(nullptr);
}

// A game built or loaded brings units the kept census never heard of: its
// first census counts them afresh, not the last game's counts.
TEST_F(Census, AGameBuiltOrLoadedIsCountedAfresh) {
  register_computer_players();
  unit* cruiser = ship_at(0, 3, 20);
  ai_census(0);
  ASSERT_EQ(10, ai_census_table[0].space_effective);
  // No note is sent on purpose: a census that still trusted its kept figures would go on answering
  // 10.
  cruiser->lost_steps = 2;  // as the next game's unit of that record stands
  reset_ai_state();         // what building a battle or loading a game runs
  ai_census(0);
  EXPECT_EQ(1, ai_census_table[0].space_units);
  EXPECT_EQ(walk_race(0).space_effective, ai_census_table[0].space_effective);
  // Guards the comparison above, which would also hold if the lost steps had no effect on the walk
  // or the census.
  EXPECT_LT(ai_census_table[0].space_effective, 10);
  set_ai_state_reset(nullptr);
}

class Patrols : public AiWorld {
 protected:
  // Puts a new ship on the map, selects it, since ai_strategic_points fails without a selection,
  // and returns the eight hexes written to its ai_history. Each call uses up one turn of the fleet
  // or recon counter, so the order of calls decides the routes. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value.
  std::vector<int> route_of(int cls, int hex) {
    unit* u = ship_at(0, cls, hex);
    pick(u);
    EXPECT_EQ(1, ai_strategic_points(u));
    return std::vector<int>(u->ai_history, u->ai_history + 8);
  }
};

TEST_F(Patrols, RoutesOnAMapOfFortyByThirty) {
  space(40, 30, 200, 800);
  // A hex is column * rows + row, so 1123 is column 37, row 13. The points combine columns 3, 18,
  // 37 with rows 3, 13, 27, leaving out the middle one (18, 13). For a side of n these values fit
  // 3, (n - 3) / 2 rounded down, and n - 3.
  const std::vector<int> p = {93, 1123, 117, 543, 1137, 103, 1113, 567};
  struct Case {
    int cls;
    std::vector<int> route;
  } cases[] = {
      {3, p},                                                   // first ship: P0..P7
      {0, {p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[0]}},   // second ship
      {13, p},                                                  // the first recon ship starts anew
      {14, {p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[0]}},  // recon ships rotate on their own
      {6, {p[2], p[3], p[4], p[5], p[6], p[7], p[0], p[1]}},
  };
  int hex = 400;
  // Each ship gets a hex of its own. Classes 3, 0 and 6 start at P0, P1 and P2, while recon
  // classes 13 and 14 start at P0 and P1 by their separate counter.
  for (const Case& c : cases) EXPECT_EQ(c.route, route_of(c.cls, hex++)) << c.cls;
  EXPECT_EQ(3, ai_strategic_point_table.fleet_counter);
  EXPECT_EQ(2, ai_strategic_point_table.recon_counter);
}

TEST_F(Patrols, RoutesOnAMapOfSevenBySeven) {
  // With a side of 7 the same pattern gives 3, 2 and 4, so the points crowd together: P0 is 3 * 7
  // + 3 = 24 and P1 is 4 * 7 + 2 = 30.
  space(7, 7, 10, 40);
  EXPECT_EQ((std::vector<int>{24, 30, 25, 17, 32, 23, 31, 18}), route_of(3, 12));
}

TEST_F(Patrols, AfterASmallerMapIsLoadedTheRoutesStayOnIt) {
  // A route handed out on a large map, then a smaller map takes its place
  // without a reset (as a loaded game did): the next route lies on the new map.
  space(40, 30, 200, 800);
  // Called only for its effect: it moves the fleet counter to 1, which space() leaves alone. The
  // next route therefore starts at P1 of the small map, 30, and ends with P0, 24.
  route_of(3, 400);
  space(7, 7, 10, 40);
  EXPECT_EQ((std::vector<int>{30, 25, 17, 32, 23, 31, 18, 24}), route_of(3, 12));
}

TEST_F(Patrols, FatalChecks) {
  unit* u = ship_at(0, 3, 20);
  unit* trooper = trooper_at(0, 5, 33);
  // Nothing is selected yet, so this check has to come before pick.
  EXPECT_EQ(1067, kvtest::fatal_code_of([&] { ai_strategic_points(u); }));
  pick(u);
  EXPECT_EQ(1848, kvtest::fatal_code_of([&] { ai_strategic_points(trooper); }));
  // One past the last hex is the first invalid value.
  u->hex = space_map.last_hex + 1;
  EXPECT_EQ(1070, kvtest::fatal_code_of([&] { ai_strategic_points(u); }));
  // The hex is made valid again so that the missing view, not the hex, is what fails next.
  u->hex = 20;
  current_view = nullptr;
  EXPECT_EQ(1068, kvtest::fatal_code_of([&] { ai_strategic_points(u); }));
}

}  // namespace
