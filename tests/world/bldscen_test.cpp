/*
 * Builds battles from scenario data and small handmade map folders, then checks the players, maps,
 * units and relations they leave in global state. Definitions have to be loaded before a battle
 * starts, and its maps are freed or the world is reset before the next one is built. Most checks
 * walk the shared tables: the player slots, each player's unit list and the planet maps. Others
 * call the lookup and renaming helpers directly with tables altered by hand, and put those tables
 * back afterwards. Calls that may end in a fatal check are run through a catcher that turns the
 * check into a code.
 */
#include "world/bldscen.h"

#include <gtest/gtest.h>

#include "base/streams.h"

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "base/game_state.h"
#include "base/game_text.h"
#include "base/random.h"
#include "platform/paths.h"
#include "rules/ground_control.h"
#include "rules/landing.h"
#include "rules/relations.h"
#include "rules/transport_display.h"
#include "tests/support/built_data.h"
#include "tests/support/fatal.h"
#include "tests/world/map_file_fixture.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/space_map_file.h"
#include "world/world_reset.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/unit_types.h"

// Runs the statement in a lambda and fails the test if it raises a fatal check; a code of 0 means
// that none was raised. Several statements can be passed with semicolons between them, but a comma
// outside parentheses would split the macro argument. As an ASSERT it returns from the enclosing
// function, so it fits only functions that return void.
#define ASSERT_NO_FATAL(stmt) ASSERT_EQ(0, ::kvtest::fatal_code_of([&] { stmt; }))

namespace {

std::string slurp(const std::string& path) {
  // Binary mode keeps the bytes unchanged, which the data files copied below need. A file that
  // cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A world built from the data that mkdata writes.
class BuildScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL(free_loaded_maps());
    set_game_defaults();
    // With 100 percent, computer players receive their full starting points unless a test sets
    // another share after this.
    game_state.ai_rp_percent = 100;
    // A fixed seed makes the random choices of the build repeat from run to run.
    random_seed(4321);
    ASSERT_EQ(0, kvtest::load_built_definitions());
  }
  void TearDown() override {
    // The code is ignored so that the rest of the clean-up runs in any case. Maps go before the
    // definitions, because the units on them point to unit types.
    kvtest::fatal_code_of([] { free_loaded_maps(); });
    clear_relations();
    kvtest::unload_built_definitions();
  }
};

// Equal names collapse in the set, so its size matches num_planet_maps only when no two planets
// share a name.
std::set<std::string> planet_names() {
  std::set<std::string> names;
  for (int i = 0; i < num_planet_maps; ++i) names.insert(planet_maps[i].name);
  return names;
}

int count_units() {
  int n = 0;
  for (int s = 0; s < num_players; ++s)
    for (const unit* u = players[s].units; u; u = u->next_of_owner) ++n;
  return n;
}

TEST_F(BuildScenario, ScenarioZero) {
  game_state.scenario_index = 0;
  // This replaces the fixture's 100 so that the scaling of a computer player's points shows in the
  // result.
  game_state.ai_rp_percent = 50;
  const scenario_info& s = scenario_table[0];
  clear_relations();  // what the end of an earlier game leaves
  ASSERT_NO_FATAL(start_battle());

  EXPECT_EQ(2, num_players);
  EXPECT_EQ(0, game_state.custom_war);
  EXPECT_EQ(10, game_state.ground_rounds);
  EXPECT_EQ(s.turn_limit, game_state.turn_limit);
  // The ground base is capped at 4 and the space base is not: tech level 6 gives 4 for ground and
  // 5 for space.
  EXPECT_EQ(std::min(s.tech_level - 1, 4), game_state.ground_tech_base);
  EXPECT_EQ(s.tech_level - 1, game_state.space_tech_base);
  EXPECT_EQ(0u, game_state.option_bits & (OPT_BUILDING_SCENARIO | OPT_WORLD_EMPTY));
  const bool any_human = s.human[s.first_race] || s.human[s.second_race];
  EXPECT_EQ(any_human ? 0u : OPT2_NO_HUMAN, game_state.option_bits2 & OPT2_NO_HUMAN);

  std::set<int> races;
  // Either race may sit in either slot, so each slot is checked through its own race and the pair
  // is compared as a set.
  for (int slot = 0; slot < 2; ++slot) {
    const player& p = players[slot];
    races.insert(p.race);
    EXPECT_EQ(slot, race_slot[p.race]);
    EXPECT_EQ(1, race_has_player[p.race]);
    EXPECT_EQ(s.human[p.race], p.human);
    // The share is taken with integer division, multiplying first: 75 points at 50 percent become
    // 3750 / 100 = 37.
    const int rp = p.human ? s.starting_rp[p.race] : s.starting_rp[p.race] * 50 / 100;
    EXPECT_EQ(rp, p.rp);
    EXPECT_EQ(PLAYER_MARKERS, p.display_flags);
    EXPECT_EQ(0, p.out);
    // The home planet is the head of the player's planet list; a player may start without a
    // planet.
    if (p.planets) {
      EXPECT_EQ(p.planets->planet_index, p.home_planet);
    }
  }
  EXPECT_EQ((std::set<int>{s.first_race, s.second_race}), races);
  EXPECT_EQ(1, relation_cell(s.first_race, s.second_race).at_war);
  EXPECT_EQ(0, relation_cell(s.first_race, s.second_race).allied);
  // Every game starts from the starting relations.
  for (int b = 0; b < NUM_RACES; ++b)
    for (int a = 0; a < b; ++a) EXPECT_EQ(50, relation_cell(a, b).attitude);

  EXPECT_EQ(&space_map, current_map);
  // current_hexes points straight into the storage of the space map's vector, so the two have to
  // be switched together whenever the current map changes.
  EXPECT_EQ(space_map.hexes.data(), current_hexes);
  EXPECT_EQ(-1, game_state.current_planet);
  EXPECT_EQ(MAP_MAGIC, space_map.magic);
  ASSERT_GT(num_planet_maps, 0);
  for (int i = 0; i < num_planet_maps; ++i) {
    EXPECT_EQ(MAP_MAGIC, planet_maps[i].magic);
    EXPECT_NE(nullptr, planet_maps[i].cities);
  }
  EXPECT_EQ(static_cast<size_t>(num_planet_maps), planet_names().size());

  EXPECT_GT(count_units(), 0);
  for (int slot = 0; slot < 2; ++slot)
    for (const unit* u = players[slot].units; u; u = u->next_of_owner) {
      EXPECT_EQ(players[slot].race, u->type->race);
      EXPECT_GE(u->type->tech_level, 1);
      EXPECT_LE(u->type->tech_level, 6);
    }
}

TEST_F(BuildScenario, NextGameStartsFromStartingRelations) {
  game_state.scenario_index = 0;
  const scenario_info& s = scenario_table[0];
  ASSERT_NO_FATAL(start_battle());
  // This game's grudges and the scenario's war...
  declare_war(2, 5);
  the_rules.store_int(1);
  game_state.set_aside_race = 3;
  ASSERT_NO_FATAL(reset_world());
  // ...are gone once the world is reset: the matrix is the starting one.
  EXPECT_EQ(0, the_rules.use_saved_sight);
  EXPECT_EQ(-1, game_state.set_aside_race);
  EXPECT_EQ(50, relation_cell(2, 5).attitude);
  // The matrix left by the reset is kept aside, then rebuilt from nothing by clearing and
  // initialising. Comparing all the bytes also covers pairs that the single checks above do not
  // name.
  diplomacy_cell after_reset[8][8];
  std::memcpy(after_reset, diplomacy_matrix, sizeof after_reset);
  clear_relations();
  init_relations();
  EXPECT_EQ(0, std::memcmp(after_reset, diplomacy_matrix, sizeof after_reset));
  ASSERT_NO_FATAL(free_loaded_maps());
  ASSERT_NO_FATAL(start_battle());
  EXPECT_EQ(1, relation_cell(s.first_race, s.second_race).at_war);
  // The scenario might itself set races 2 and 5 against each other, and then a war between them is
  // right. relation_cell is compared with the smaller and larger race for that reason.
  const bool battle_pair = std::min(s.first_race, s.second_race) == 2 && std::max(s.first_race, s.second_race) == 5;
  EXPECT_EQ(battle_pair ? 1 : 0, relation_cell(2, 5).at_war);
}

// The computer players' state starts afresh with every battle built.
static int ai_resets_seen = 0;
TEST_F(BuildScenario, EveryBuildResetsTheComputerPlayers) {
  ai_resets_seen = 0;
  // The hook is called once in each build, and the world reset between the two adds no call of its
  // own: the count goes from 1 to 2.
  set_ai_state_reset([] { ++ai_resets_seen; });
  game_state.scenario_index = 0;
  ASSERT_NO_FATAL(start_battle());
  EXPECT_EQ(1, ai_resets_seen);
  ASSERT_NO_FATAL(reset_world());
  ASSERT_NO_FATAL(start_battle());
  EXPECT_EQ(2, ai_resets_seen);
  set_ai_state_reset(nullptr);
  // With the hook taken out, a reset of the computer players must still pass without a fatal
  // check.
  ASSERT_NO_FATAL(reset_ai_state());
}

TEST_F(BuildScenario, WorldResetLeavesNothingOfTheGameBehind) {
  game_state.scenario_index = 0;
  ASSERT_NO_FATAL(start_battle());
  ASSERT_GT(num_planet_maps, 0);
  ASSERT_NE(nullptr, space_map.units);
  // A landing and a planet battle under way when the game ends.
  landing_state.transport = space_map.units;
  landing_state.planet = &planet_maps[0];
  landing_state.zone_hex = 5;
  landing_state.landed = 1;
  transport_panels.capacity = "Capacity: 6   Remaining: 6";
  planet_battle_decided = 1;
  fallen_owner_race = 2;
  ASSERT_NO_FATAL(reset_world());
  EXPECT_NE(0u, game_state.option_bits & OPT_WORLD_EMPTY);
  EXPECT_EQ(nullptr, landing_state.transport);
  EXPECT_EQ(nullptr, landing_state.planet);
  // A missing hex or race is -1 rather than 0, since 0 is a valid race number and a valid index.
  EXPECT_EQ(-1, landing_state.zone_hex);
  EXPECT_EQ(0, landing_state.landed);
  EXPECT_EQ("", transport_panels.capacity);
  EXPECT_EQ(0, planet_battle_decided);
  EXPECT_EQ(-1, fallen_owner_race);
  EXPECT_EQ(0, num_planet_maps);
  EXPECT_EQ(0, num_players);
  EXPECT_EQ(nullptr, space_map.units);
  EXPECT_EQ(nullptr, space_map.view);
  EXPECT_EQ(nullptr, current_map);
  EXPECT_EQ(0, game_state.next_unit_id);
  EXPECT_EQ(-1, game_state.current_planet);
  for (const auto& row : space_serials)
    for (int32_t s : row) EXPECT_EQ(0, s);
  // A second reset of an empty world does nothing, and the next battle builds.
  ASSERT_NO_FATAL(reset_world());
  ASSERT_NO_FATAL(start_battle());
  EXPECT_GT(num_planet_maps, 0);
}

TEST_F(BuildScenario, CyclingOverlaysStayBelowFrame200) {
  game_state.scenario_index = 0;
  ASSERT_NO_FATAL(start_battle());
  tactical_hex& cell = space_map.view->cells[0];
  cell.overlay_shown = true;
  // The limit is exclusive: 199 is the last frame accepted, and 200 already ends in the check.
  cell.overlay_frame = 199;
  ASSERT_NO_FATAL(tactical_map_check_cycling(space_map.view));
  cell.overlay_frame = 200;
  EXPECT_FATAL(3670, tactical_map_check_cycling(space_map.view));
}

TEST_F(BuildScenario, RpOnlyStartsWithoutUnits) {
  game_state.scenario_index = 0;
  game_state.option_bits2 |= OPT2_RP_ONLY;
  ASSERT_NO_FATAL(start_battle());
  // Ground units may still be placed, so the lists need not be empty; each unit found has to be of
  // a ground type.
  for (int slot = 0; slot < 2; ++slot)
    for (const unit* u = players[slot].units; u; u = u->next_of_owner)
      EXPECT_TRUE(u->type->ground) << "no space unit is placed";
}

TEST_F(BuildScenario, EveryBattleBuilds) {
  ASSERT_EQ(kNumScenarios, scenario_count);
  for (int i = 0; i < scenario_count; ++i) {
    // The scenario number is added to each failure message, as the checks are the same for all
    // battles.
    SCOPED_TRACE(i);
    game_state.scenario_index = i;
    const scenario_info& s = scenario_table[i];
    ASSERT_NO_FATAL(start_battle());
    EXPECT_EQ(2, num_players);
    EXPECT_GT(num_planet_maps, 0);
    EXPECT_EQ(static_cast<size_t>(num_planet_maps), planet_names().size());
    for (int slot = 0; slot < 2; ++slot) {
      EXPECT_TRUE(players[slot].race == s.first_race || players[slot].race == s.second_race);
      for (const unit* u = players[slot].units; u; u = u->next_of_owner) EXPECT_EQ(players[slot].race, u->type->race);
    }
    for (int p = 0; p < num_planet_maps; ++p) {
      const map_record& m = planet_maps[p];
      // An invasion needs two races on the planet, so both numbers must have been replaced by 0 or
      // more. The invader is then the one of the two that is not the owner.
      int a = -1, b = -1;
      the_rules.races_on_planet(&m, &a, &b);
      EXPECT_EQ(a >= 0 && b >= 0, m.invasion_in_progress());
      if (m.invasion_in_progress()) {
        EXPECT_EQ(m.owner == a ? b : a, m.invader);
      }
    }
    // The maps of this battle are freed before the next one is built over the same global tables.
    ASSERT_NO_FATAL(free_loaded_maps());
  }
}

TEST_F(BuildScenario, FindUnitTypeFollowsFallbacks) {
  // Infantry (ground class 5) of a race without Infantry tries Killer (29)
  // next and then gives up.
  for (int level = 0; level < 7; ++level) {
    // The table is indexed by race, class and level. Emptying both classes of race 4 at all seven
    // levels leaves only the entries that this test puts in.
    ground_type_table[4][5][level] = -1;
    ground_type_table[4][29][level] = -1;
  }
  // Level 2 is wanted, so the search tries levels 2, 1 and 3 of class 5 and then goes on to class
  // 29. With all of them empty the answer is -1, not a fatal check.
  EXPECT_EQ(-1, find_unit_type(1, 4, 5, 2));
  ground_type_table[4][29][3] = 7;
  EXPECT_EQ(7, find_unit_type(1, 4, 5, 2));  // Killer one level up
  ground_type_table[4][5][1] = 9;
  // The 7 at class 29 is still in the table, but an entry of the wanted class one level away comes
  // before the fallback class.
  EXPECT_EQ(9, find_unit_type(1, 4, 5, 2));  // Infantry one level down first
  // The same level first, then the one below, then the one above.
  ground_type_table[4][5][3] = 11;
  EXPECT_EQ(9, find_unit_type(1, 4, 5, 2));
  ground_type_table[4][5][1] = -1;
  EXPECT_EQ(11, find_unit_type(1, 4, 5, 2));
  ground_type_table[4][5][1] = 9;
  ground_type_table[4][5][2] = 13;
  EXPECT_EQ(13, find_unit_type(1, 4, 5, 2));
  // Bad arguments are told apart from a search that finds nothing: race 7, level 7 and class -1
  // each have their own check.
  EXPECT_FATAL(3314, find_unit_type(1, 7, 5, 2));
  EXPECT_FATAL(3315, find_unit_type(1, 4, 5, 7));
  EXPECT_FATAL(3316, find_unit_type(1, 4, -1, 2));
}

TEST_F(BuildScenario, ThirdRaceUnitsJoinTheComputerSide) {
  game_state.scenario_index = 0;
  scenario_info& s = scenario_table[0];
  // The loop ends at the first type of a race outside the battle that has a tech level from 1 to 6
  // and is no installation.
  int third = -1;
  for (int i = 0; i < num_unit_types && third < 0; ++i) {
    const unit_type& t = unit_types[i];
    if (t.race != s.first_race && t.race != s.second_race && t.race >= 0 && t.tech_level >= 1 &&
        t.tech_level <= 6 && !t.installation)
      third = i;
  }
  ASSERT_GE(third, 0);
  // Each battle race in turn is made the computer side by marking only the other one as human. The
  // type number is changed in place and may come back negative when there is no counterpart, so
  // the comparison is made only for a valid one.
  for (int computer : {s.first_race, s.second_race}) {
    s.human[s.first_race] = computer != s.first_race;
    s.human[s.second_race] = computer != s.second_race;
    int type = third;
    remap_unit_type_to_battle(&type);
    if (type >= 0) {
      EXPECT_EQ(computer, unit_types[type].race);
      EXPECT_EQ(unit_types[third].ground, unit_types[type].ground);
    }
  }
  // A battle race's own type stays; impossible tech levels are dropped.
  int own = ground_type_table[s.first_race][5][1];
  if (own >= 0) {
    int type = own;
    remap_unit_type_to_battle(&type);
    EXPECT_EQ(own, type);
  }
  const int level = unit_types[third].tech_level;
  // 0 and 7 lie just outside the usable levels 1 to 6, and either one turns the type number into
  // -1.
  for (int bad : {0, 7}) {
    unit_types[third].tech_level = bad;
    int type = third;
    remap_unit_type_to_battle(&type);
    EXPECT_EQ(-1, type);
  }
  // The level and the human flags were changed in shared tables. The level is put back by hand,
  // and the scenario table is built anew.
  unit_types[third].tech_level = level;
  build_scenario_table();
}

TEST_F(BuildScenario, DuplicatePlanetNamesNeverSurvive) {
  num_planet_maps = 30;
  for (int i = 0; i < num_planet_maps; ++i) planet_maps[i].name = i % 2 ? "QUORVEN" : "TWIN";
  for (uint32_t seed = 1; seed < 20; ++seed) {
    random_seed(seed);
    // The previous round has renamed the planets, so each seed starts again from fifteen copies of
    // each of the two names.
    for (int i = 0; i < num_planet_maps; ++i) planet_maps[i].name = i % 2 ? "QUORVEN" : "TWIN";
    rename_duplicate_planets();
    EXPECT_EQ(30u, planet_names().size());
  }
  // Two equal names: the first normally takes a spare name after one draw.
  num_planet_maps = 2;
  planet_maps[0].name = planet_maps[1].name = "ALPHA";
  random_seed(3);
  // This draw foretells the one that the renaming will make: seeding with 3 again repeats the
  // sequence, so the first planet should get spare name r. Seeding also restarts the draw count,
  // which is why one draw is expected at the end.
  const int r = random_range(0, kSparePlanetNames - 1);
  random_seed(3);
  rename_duplicate_planets();
  EXPECT_EQ(spare_planet_names[r], planet_maps[0].name);
  // Once the first planet has a new name the second is unique, so it keeps its own.
  EXPECT_EQ("ALPHA", planet_maps[1].name);
  EXPECT_EQ(1, random_draws);
  // The names were put into records that were never loaded, so the records are blanked before the
  // fixture frees the maps.
  for (int i = 0; i < 30; ++i) planet_maps[i] = map_record{};
  num_planet_maps = 0;
}

// Small map folders written byte by byte.
class BuildScenarioFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The base folder is switched first, so that the definitions below are read from the temporary
    // folder, where the two copied files provide them.
    platform::set_base_dir(dir_.path());
    dir_.write("shapes/kv_units.dat", slurp(kvtest::shared_data_dir() + "/shapes/kv_units.dat"));
    dir_.write("shapes/citynam.txt", slurp(kvtest::shared_data_dir() + "/shapes/citynam.txt"));
    set_game_defaults();
    select_game_text(0);
    build_scenario_table();
    ASSERT_NO_FATAL(load_unit_definitions(); build_unit_type_tables());
  }
  void TearDown() override {
    kvtest::fatal_code_of([] { free_loaded_maps(); });
    clear_relations();
    reset_unit_types();
    // The temporary folder goes away with the fixture, so the base folder must not stay pointed at
    // it.
    platform::set_base_dir(".");
  }
  kvtest::TempDir dir_;
};

TEST_F(BuildScenarioFolder, PlanetWithoutCitiesIsFatal) {
  std::vector<maptest::SpaceHex> hexes(12 * 10);
  // The space map has 12 * 10 = 120 hexes, and hex 44 holds its one planet. The file name given
  // here has to match the planet file written below.
  hexes[44] = maptest::planet_hex(0, "p1.dat", "BARREN");
  dir_.write("maps/t/kv_space.dat", maptest::space_file(12, 10, hexes));
  // The empty list at the end leaves the planet without cities, which is what the build has to
  // refuse by name.
  dir_.write("maps/t/p1.dat", maptest::planet_file(12, 10, 3, {}));
  game_state.custom_war = 1;
  EXPECT_FATAL(3733, start_custom_war("t"));
  EXPECT_STREQ("No cities on planet BARREN", kv::exception_hint_text());
}

TEST_F(BuildScenarioFolder, EveryPlanetWithoutCitiesIsLoggedBeforeTheFirstEndsIt) {
  std::vector<maptest::SpaceHex> hexes(12 * 10);
  hexes[44] = maptest::planet_hex(0, "p1.dat", "BARREN");
  hexes[55] = maptest::planet_hex(0, "p2.dat", "DUSTY");
  dir_.write("maps/t/kv_space.dat", maptest::space_file(12, 10, hexes));
  dir_.write("maps/t/p1.dat", maptest::planet_file(12, 10, 3, {}));
  dir_.write("maps/t/p2.dat", maptest::planet_file(12, 10, 3, {}));
  game_state.custom_war = 1;
  file_stream* saved = log_stream;
  // The log is turned to a file in the temporary folder for this one call.
  log_stream = stream_open("kvdos.out", "w");
  ASSERT_NE(nullptr, log_stream);
  EXPECT_FATAL(3733, start_custom_war("t"));
  // Closing comes before reading so that buffered lines are in the file, and the earlier stream is
  // put back.
  log_stream->close();
  log_stream = saved;
  // The hint names only the first planet, while the log lists both in the order they were found.
  EXPECT_STREQ("No cities on planet BARREN", kv::exception_hint_text());
  EXPECT_EQ("No cities on planet BARREN\nNo cities on planet DUSTY\n", dir_.read("kvdos.out"));
}

TEST_F(BuildScenarioFolder, FolderWithoutPlanetsIsFatal) {
  // A map with its size but no planet hexes fails with a check of its own, different from the one
  // for missing cities.
  dir_.write("maps/t/kv_space.dat", maptest::space_file(12, 10, {}));
  EXPECT_FATAL(4152, start_custom_war("t"));
}

}  // namespace
