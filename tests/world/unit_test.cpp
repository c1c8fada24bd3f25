/*
 * Follows unit records from new_unit, which links a record into its owner's list, its map's list,
 * its hex and the map's tallies, through the unlink and release calls that take it out again. The
 * lifecycle tests run with OPT_BUILDING_SCENARIO on unless a test clears it to have a unit bought
 * during play. Two longer tests remove many units one by one and compare each linked list with a
 * vector edited in the same way. The last suite dumps a type and some units to a text file and
 * compares the whole text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/world/layer_check.h"
#include "tests/world/world_fixture.h"
#include "world/hexgeom.h"
#include "world/scenarios.h"
#include "world/unit_places.h"

namespace {

using namespace worldtest;

class UnitLifecycle : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
  }
  // Takes a unit out of the world and gives its record back.
  void destroy(unit* u) {
    // The release comes last because it overwrites the record: hex becomes FREED_UNIT_HEX and
    // magic 0. unlink_unit_from_map goes by the unit's hex, so a record released first could no
    // longer be found on its map.
    unlink_unit_from_map(u);
    unlink_unit_from_player(u);
    release_unit_record(u);
  }
};

TEST_F(UnitLifecycle, NewUnitFieldsAndLists) {
  unit* a = new_unit(&planet(), 44, T_INFANTRY);
  unit* b = new_unit(&planet(), 46, T_INFANTRY);
  unit* f = new_unit(&space_map, 20, T_FIGHTER);
  // Ids run through all units in the order made, while serials are counted apart for infantry and
  // fighters, so f has id 3 but serial 1. next_unit_id holds the next id to give, 4; the serial
  // counters hold the last one given, 2 and 1.
  EXPECT_EQ(1, a->id);
  EXPECT_EQ(2, b->id);
  EXPECT_EQ(3, f->id);
  EXPECT_EQ(4, game_state.next_unit_id);
  EXPECT_EQ(1, a->serial);
  EXPECT_EQ(2, b->serial);
  EXPECT_EQ(1, f->serial);
  EXPECT_EQ(2, ground_serials[0][3]);
  EXPECT_EQ(1, space_serials[0][0]);
  EXPECT_EQ(UNIT_MAGIC, a->magic);
  // A new unit starts with its move spent, in the same state that end_unit_moves leaves behind:
  // UNIT_MOVED set and all 4 movement points used.
  EXPECT_TRUE(a->has(UNIT_MOVED));
  EXPECT_EQ(4, a->movement_used);
  EXPECT_EQ(10, a->strength);
  EXPECT_EQ(30, a->fuel);
  EXPECT_EQ(9, a->ammo);
  EXPECT_EQ(0, a->planet);
  EXPECT_EQ(-1, f->planet);
  EXPECT_EQ(SEEN_MARK, a->seen_by[0]);
  EXPECT_EQ(0, a->seen_by[1]);
  EXPECT_EQ(-1, a->ai_history[7]);
  EXPECT_EQ(-1, a->destination_stack[3]);
  // heads of the lists
  EXPECT_EQ(f, players[0].units);
  // New units go in at the head, so b stands before a. The owner's list runs across maps, which is
  // why the fighter in space heads it while b still heads the planet's.
  EXPECT_EQ(b, planet().units);
  EXPECT_EQ(a, b->next_on_map);
  EXPECT_EQ(f, space_map.units);
  EXPECT_EQ(a, hs(planet(), 44).ground);
  EXPECT_EQ(f, hs(space_map, 20).ground);
  EXPECT_EQ(3, cell(space_map, 20).unit_frame);
  EXPECT_EQ("shapes\\spcunit1.shp", cell(space_map, 20).unit_shapes);
  EXPECT_EQ(2, planet().tallies[0][TALLY_UNITS]);
  EXPECT_EQ(2, planet().totals[TALLY_UNITS]);
  EXPECT_TRUE(layers_consistent(planet()));
}

TEST_F(UnitLifecycle, FreedRecordIsReused) {
  unit* a = new_unit(&planet(), 44, T_INFANTRY);
  destroy(a);
  // The record can still be read after destroy, because a released record is kept on
  // unit_free_list for the next new_unit.
  EXPECT_EQ(0u, a->magic);
  EXPECT_EQ(FREED_UNIT_HEX, a->hex);
  EXPECT_TRUE(a->has(UNIT_DEAD));
  EXPECT_EQ(a, unit_free_list);
  EXPECT_EQ(nullptr, hs(planet(), 44).ground);
  EXPECT_EQ(nullptr, planet().units);
  unit* b = new_unit(&planet(), 45, T_INFANTRY);
  // The same address now stands for another unit. Id and serial go on to 2 instead of starting
  // again, so a kept pointer does not tell two units apart but the id does.
  EXPECT_EQ(a, b);
  EXPECT_EQ(2, b->id);
  EXPECT_EQ(2, b->serial);
  EXPECT_FALSE(b->has(UNIT_DEAD));
}

TEST_F(UnitLifecycle, MilitaryComplexTakesThreeHexes) {
  unit* mc = new_unit(&planet(), 44, T_COMPLEX);
  // Hexes count down the columns, ten to a column: 44 is column 4, row 4, and the other two parts
  // are rows 4 and 5 of column 5. All three hexes point to the one record.
  EXPECT_EQ(mc, hs(planet(), 44).ground);
  EXPECT_EQ(mc, hs(planet(), 54).ground);
  EXPECT_EQ(mc, hs(planet(), 55).ground);
  // Base frames of the three parts' four-frame cycles (each starts out of step).
  for (auto [hex, base] : {std::pair{44, 32}, std::pair{54, 36}, std::pair{55, 40}})
    EXPECT_EQ(base, cell(planet(), hex).overlay_frame - cell(planet(), hex).phase) << hex;
  EXPECT_TRUE(cell(planet(), 55).overlay_shown);
  EXPECT_FALSE(mc->has(UNIT_SHOWN));
  EXPECT_EQ(1, planet().tallies[0][TALLY_INSTALLATIONS]);
  EXPECT_EQ(1, planet().tallies[0][TALLY_MILITARY_COMPLEXES]);
  // A single unlink has to clear all three hexes, though the unit itself names just one of them; a
  // part left behind would keep pointing to a unit that is off the map.
  unlink_unit_from_map(mc);
  EXPECT_EQ(nullptr, hs(planet(), 44).ground);
  EXPECT_EQ(nullptr, hs(planet(), 54).ground);
  EXPECT_EQ(nullptr, hs(planet(), 55).ground);
  EXPECT_EQ(0, planet().tallies[0][TALLY_MILITARY_COMPLEXES]);
  EXPECT_EQ(0, planet().totals[TALLY_INSTALLATIONS]);
  // On the last column the complex has no slot 4 and 5 neighbours.
  EXPECT_FATAL(85, new_unit(&planet(), 110, T_COMPLEX));
}

TEST_F(UnitLifecycle, TalliesMilitiaAndTechFacility) {
  space_map.round_counter = 6;
  new_unit(&planet(), 44, T_MILITIA);
  new_unit(&planet(), 45, T_TECH);
  EXPECT_EQ(1, planet().tallies[0][TALLY_MILITIA]);
  EXPECT_EQ(1, planet().tallies[0][TALLY_UNITS]);
  EXPECT_EQ(1, planet().tallies[0][TALLY_TECH_FACILITIES]);
  EXPECT_EQ(1, players[0].tech_facilities);
  // The turn noted is the round counter plus one: 6 gives 7.
  EXPECT_EQ(7, players[0].tech_facility_turn);
}

TEST_F(UnitLifecycle, StartingExperience) {
  scenario_table[0].experience = 2;
  unit* a = new_unit(&planet(), 44, T_INFANTRY);
  EXPECT_EQ(2, a->experience_level);
  // A custom war takes the level from war_setup and not from the scenario table, which still says
  // 2 at this point; the 3 below shows which of the two was read.
  game_state.custom_war = 1;
  game_state.war_setup.starting_exp = 3;
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;  // bought during play
  current_map = &planet();
  unit* b = new_unit(&planet(), 45, T_INFANTRY);
  EXPECT_EQ(3, b->experience_level);
  scenario_table[0].experience = 0;
}

TEST_F(UnitLifecycle, StartingTechLevel) {
  struct Case {
    // In a custom war the setting is one above the tech level, so ground_tech 3 asks for level 2.
    // In a predefined battle scenario_tech is the level itself. The first two cases end at the
    // same type, one because nothing is changed and one because T_INFANTRY is the tech-1 type.
    int custom, ground_tech, scenario_tech, type;
  } cases[] = {
      {1, 1, 0, T_INFANTRY},     // level 0: as placed
      {1, 2, 0, T_INFANTRY},     // the tech-1 type
      {1, 3, 0, T_INFANTRY_T2},  // the tech-2 type
      {0, 0, 4, T_INFANTRY_T4},  // predefined battle at tech 4
      {0, 0, 3, T_INFANTRY_T2},  // no tech-3 type: the highest lower level
  };
  int hex = 22;
  for (const Case& c : cases) {
    game_state.custom_war = c.custom;
    game_state.war_setup.ground_tech = c.ground_tech;
    scenario_table[0].tech_level = c.scenario_tech;
    unit* u = new_unit(&planet(), hex++, T_INFANTRY);
    EXPECT_EQ(&unit_types[c.type], u->type) << c.ground_tech << "/" << c.scenario_tech;
    // Fuel is filled from the type the unit ends up with, not from the T_INFANTRY that was asked
    // for.
    EXPECT_EQ(u->type->max_fuel, u->fuel);
  }
  scenario_table[0].tech_level = 0;
}

TEST_F(UnitLifecycle, MerchantHomeAndSpaceDock) {
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  unit* m = new_unit(&space_map, 85, T_MERCHANT);
  // Hex 85 is in column 8, three rows from the planet at 88 and four columns from the one at 44.
  // Unlike the fighter in NewUnitFieldsAndLists, whose planet is -1, a merchant in space is given
  // a planet.
  EXPECT_EQ(1, m->planet);  // nearest system: the planet at hex 88
  EXPECT_EQ("shapes\\misc.shp", cell(space_map, 85).unit_shapes);
  new_unit(&space_map, 45, T_DOCK);  // next to the planet at 44
  EXPECT_EQ(1, planet_maps[0].space_docks);
  // Hex 13 is in column 1 and touches neither of those planets, so there is no planet to count the
  // dock for.
  EXPECT_FATAL(326, new_unit(&space_map, 13, T_DOCK));
}

TEST_F(UnitLifecycle, FatalChecks) {
  // 120 is the first hex past the map and T_COUNT the first number past the types; both ends of
  // the hex range and the type range share one check.
  EXPECT_FATAL(3169, new_unit(&planet(), 120, T_INFANTRY));
  EXPECT_FATAL(3169, new_unit(&planet(), -1, T_INFANTRY));
  EXPECT_FATAL(3169, new_unit(&planet(), 3, T_COUNT));
  EXPECT_FATAL(3800, new_unit(&planet(), 3, T_FIGHTER));
  EXPECT_FATAL(3801, new_unit(&space_map, 3, T_INFANTRY));
  race_slot[1] = 0;
  EXPECT_FATAL(4125, new_unit(&planet(), 3, T_INFANTRY_B));
  race_slot[1] = 1;
  EXPECT_FATAL(409, end_unit_moves(nullptr, 0));
  unit stray;
  // The same call for player 0, whose list holds a unit, passes without a change in
  // EndUnitMovesAndPlayerLists.
  EXPECT_FATAL(379, remove_from_player_list(&stray, 1));
  EXPECT_FATAL(379, remove_from_player_list(&stray, 9));
}

TEST_F(UnitLifecycle, EndUnitMovesAndPlayerLists) {
  unit* a = new_unit(&planet(), 44, T_INFANTRY);
  unit* b = new_unit(&planet(), 45, T_INFANTRY);
  // A new unit already counts as moved, so both marks are cleared first; otherwise the checks
  // after end_unit_moves would hold even if it did nothing.
  a->movement_used = 0;
  a->set(UNIT_MOVED, false);
  a->damaged_steps = 2;
  end_unit_moves(a, 1);
  EXPECT_EQ(4, a->movement_used);
  EXPECT_TRUE(a->has(UNIT_MOVED));
  EXPECT_EQ(1, cell(planet(), 44).icon2);
  unlink_unit_from_player(b);
  EXPECT_EQ(a, players[0].units);
  unit stray;
  remove_from_player_list(&stray, 0);  // not in the list: nothing changes
  EXPECT_EQ(a, players[0].units);
  // b goes back in at the head by hand. Its link must be set before the head is: the other way
  // round b would point to itself and a would be lost from the list.
  b->next_of_owner = players[0].units;
  players[0].units = b;
}

// A unit taken off its map, at the head of the list, at its end or between,
// first or not in its block of the place index, leaves the other units of
// the list in their order.
TEST_F(UnitLifecycle, UnitsTakenOffTheMapLeaveTheRestOfTheListInOrder) {
  // Hexes 0 to 117 in steps of 3 make 40 units, and hex 119 makes the 41st, which stands at the
  // head as the newest.
  for (int hex = 0; hex < 120; hex += 3) new_unit(&space_map, hex, T_FIGHTER);
  new_unit(&space_map, 119, T_FIGHTER);
  auto listed = [] {
    std::vector<unit*> v;
    for (unit* u = space_map.units; u != nullptr; u = u->next_on_map) v.push_back(u);
    return v;
  };
  ASSERT_EQ(41u, listed().size());
  for (int step = 0; step < 30; ++step) {
    std::vector<unit*> want = listed();
    // The four picks take turns: head, end, middle, second. With 41 units the first steps take
    // indexes 0, 39, 19 and 1. The list never falls below 12 before a removal, so each index is
    // valid.
    const size_t pick = step % 4 == 0 ? 0 : step % 4 == 1 ? want.size() - 1 : step % 4 == 2 ? want.size() / 2 : 1;
    destroy(want[pick]);
    want.erase(want.begin() + static_cast<std::ptrdiff_t>(pick));
    EXPECT_EQ(want, listed()) << step;
    EXPECT_TRUE(unit_places_match_lists()) << step;
  }
  EXPECT_EQ(11u, listed().size());
}

// A unit leaving its owner's list leaves the others in their order, whether
// it stands at the head, at the end or between, after units joined the list
// and after the list was ordered anew (as the computer's ordering relinks
// it, without a unit entering or leaving).
TEST_F(UnitLifecycle, UnitsLeavingTheOwnersListLeaveTheRestInOrder) {
  // Hexes 0 to 116 in steps of 4 make 30 units. With three joining and 24 leaving, 9 remain.
  for (int hex = 0; hex < 120; hex += 4) new_unit(&space_map, hex, T_FIGHTER);
  auto listed = [] {
    std::vector<unit*> v;
    for (unit* u = players[0].units; u != nullptr; u = u->next_of_owner) v.push_back(u);
    return v;
  };
  ASSERT_EQ(30u, listed().size());
  for (int step = 0; step < 24; ++step) {
    std::vector<unit*> want = listed();
    if (step % 6 == 5) {
      // Ordered anew: the list reversed.
      std::reverse(want.begin(), want.end());
      // The last unit's link must be cleared: it was the head before and still points to the old
      // second unit, which now points back to it, so a walk would go round for ever.
      for (size_t i = 0; i < want.size(); ++i) want[i]->next_of_owner = i + 1 < want.size() ? want[i + 1] : nullptr;
      players[0].units = want.front();
    }
    if (step % 8 == 3) {
      // This happens at steps 3, 11 and 19, on hexes 13, 45 and 77, which the multiples of 4 above
      // leave free. At step 11 the list has just been reversed, so the new unit must join ahead of
      // the new head.
      want.insert(want.begin(), new_unit(&space_map, 1 + 4 * step, T_FIGHTER));
      ASSERT_EQ(want, listed()) << step;
    }
    // Each reversal falls on a step that removes the head, so the unit leaving then is the one
    // that stood at the end before the links were rewritten.
    const size_t pick = step % 3 == 0 ? want.size() / 2 : step % 3 == 1 ? want.size() - 1 : 0;
    destroy(want[pick]);
    want.erase(want.begin() + static_cast<std::ptrdiff_t>(pick));
    EXPECT_EQ(want, listed()) << step;
  }
  EXPECT_EQ(9u, listed().size());
}

TEST_F(UnitLifecycle, CarriedUnitLeavesOnlyTallies) {
  unit* a = new_unit(&planet(), 44, T_INFANTRY);
  // A hex of -1 is what marks the unit as carried here; the list and the hex's ground pointer are
  // left as they were to show that the unlink does not touch them.
  a->hex = -1;
  unlink_unit_from_map(a);
  EXPECT_EQ(0, planet().tallies[0][TALLY_UNITS]);
  EXPECT_EQ(a, planet().units);  // list untouched for a unit without a hex
  EXPECT_EQ(a, hs(planet(), 44).ground);
  // The hex and the two counts that the unlink lowered are put back by hand, so the planet's
  // numbers agree with its list again.
  a->hex = 44;
  planet().tallies[0][TALLY_UNITS] = 1;
  planet().totals[TALLY_UNITS] = 1;
}

}  // namespace

#include "base/streams.h"
#include "platform/paths.h"

namespace {

using namespace worldtest;

class UnitDump : public World {};

TEST_F(UnitDump, DebugLines) {
  kvtest::TempDir dir;
  const std::string old_base = platform::base_dir();
  platform::set_base_dir(dir.path());
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* inf = new_unit(&planet(), 23, T_INFANTRY);
  unit* ship = new_unit(&space_map, 33, T_FIGHTER);
  file_stream* s = stream_open("dump.txt", "w");
  ASSERT_NE(nullptr, s);
  dump_unit_type(s, &unit_types[T_FIGHTER]);
  dump_unit(inf, s);
  dump_unit(ship, s);
  // The hex stays 23, so it is the carrier alone that turns "at hex" into "on transport".
  inf->carrier = ship;
  dump_unit(inf, s);
  inf->carrier = nullptr;
  // A null unit adds nothing: the expected text ends with the third unit.
  dump_unit(nullptr, s);
  s->close();
  const std::string text = dir.read("dump.txt");
  platform::set_base_dir(old_base);
  // Names come from the game's own tables, so only the layout is fixed here. The blanks matter: a
  // ground unit has more of them before its name, and a ship has one after the bracket.
  const std::string expected =
      std::string("Unit Type: SPACE ") + race_adjectives[0] + " " + space_class_names[0] + " " + space_unit_names[0] +
      " (1)\n" + "\nName:\t     " + ground_class_names[3] + " at hex 23 [2,3]\nGround:    1\nRace:      " +
      race_adjectives[0] + "\n\n" + "\nName:\t " + space_unit_names[0] + " at hex 33 [3,3] \nGround:    0\nRace:      " +
      race_adjectives[0] + "\n\n" + "\nName:\t     " + ground_class_names[3] + " on transport\nGround:    1\nRace:      " +
      race_adjectives[0] + "\n\n";
  EXPECT_EQ(expected, text);
}

}  // namespace
