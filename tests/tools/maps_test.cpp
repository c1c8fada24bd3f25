// The map folders written by the data builder load through the game's own
// readers, and they are what battles and random wars need.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/game_state.h"
#include "base/game_text.h"
#include "platform/paths.h"
#include "tests/support/built_data.h"
#include "tests/support/fatal.h"
#include "media/media_files.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/space_map_file.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// Loads the built battle and war folders one at a time and checks the globals each load leaves
// behind: the space map, the planet maps and the player count. Every load() frees the maps before
// it and starts from a blank game state, so what a test reads from the maps is good only until its
// next load(). The counters walk the linked lists that hang from a map. The last test needs no
// maps in memory: it compares the files of two builder runs.
class BuiltMapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_base_dir(kvtest::shared_data_dir());
    free_loaded_maps();
    // Has to succeed before a map is loaded: the counters follow each unit to its type, and the
    // tests walk scenario_table without filling it themselves.
    ASSERT_EQ(0, kvtest::load_built_definitions());
  }
  void TearDown() override {
    // The maps go first, since their units point at the unit types that the next call unloads.
    free_loaded_maps();
    kvtest::unload_built_definitions();
  }
  // Loads one folder as a fresh game would; returns the fatal check or 0.
  int load(const std::string& folder, bool war, int scenario) {
    free_loaded_maps();
    // Blanks the whole record, so the fields set below must come after it; nothing from the folder
    // loaded before carries over.
    game_state = game_state_record{};
    game_state.custom_war = war ? 1 : 0;
    game_state.scenario_index = scenario;
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
    return kvtest::fatal_code_of(
        [&] { load_space_map(("maps\\" + folder + "\\kv_space.dat").c_str(), folder.c_str()); });
  }
  static int count_units(const map_record& m, int race) {
    int n = 0;
    for (unit* u = m.units; u; u = u->next_on_map) n += u->type->race == race;
    return n;
  }
  static int count_cities(const map_record& m) {
    int n = 0;
    for (city* c = m.cities; c; c = c->next_on_map) ++n;
    return n;
  }
  // As a member it is built before SetUp and destroyed after TearDown, so it is in place for the
  // loading and the unloading too.
  kvtest::FatalTrap trap_;

  static int count_zones(const map_record& m) {
    int n = 0;
    for (landing_zone* z = m.landing_zones; z; z = z->next) ++n;
    return n;
  }
};

TEST_F(BuiltMapsTest, EveryBattleLoadsWithBothSidesOnIt) {
  // Also keeps the loop from passing on an empty table with nothing checked.
  ASSERT_EQ(24, scenario_count);
  for (int k = 0; k < scenario_count; ++k) {
    const scenario_info& s = scenario_table[k];
    ASSERT_EQ(0, load(s.map_folder, false, k)) << s.map_folder;
    EXPECT_GE(num_planet_maps, 2) << s.map_folder;
    int planets_of[2] = {0, 0}, ground_units[2] = {0, 0};
    for (int p = 0; p < num_planet_maps; ++p) {
      const map_record& planet = planet_maps[p];
      EXPECT_GE(count_cities(planet), 1) << s.map_folder << " planet " << p;
      EXPECT_GE(count_zones(planet), 1) << s.map_folder << " planet " << p;
      planets_of[0] += planet.owner == s.first_race;
      planets_of[1] += planet.owner == s.second_race;
      ground_units[0] += count_units(planet, s.first_race);
      ground_units[1] += count_units(planet, s.second_race);
    }
    // Every planet must belong to one of the two sides. With 5 planets, 3 and 1 owned make 4, so
    // the fifth has some other owner and the battle fails.
    EXPECT_EQ(num_planet_maps, planets_of[0] + planets_of[1]) << s.map_folder;
    for (int side = 0; side < 2; ++side) {
      const int race = side ? s.second_race : s.first_race;
      EXPECT_GE(planets_of[side], 1) << s.map_folder << " race " << race;
      EXPECT_GE(count_units(space_map, race), 1) << s.map_folder << " race " << race;
      // Summed over all the battle's planets, so a side may own a planet without troops as long as
      // it has a ground unit somewhere.
      EXPECT_GE(ground_units[side], 1) << s.map_folder << " race " << race;
    }
    EXPECT_EQ(2, num_players) << s.map_folder;
  }
}

TEST_F(BuiltMapsTest, EveryWarMapLoadsNeutralAndSizedForItsClass) {
  // Listed from the smallest class to the largest; the size check at the end of each round depends
  // on this order.
  const char* stems[] = {"warsmal", "warmed", "warbig", "warlg", "warhuge"};
  int last_size = 0;
  for (const char* stem : stems) {
    int class_size = 0;
    for (int n = 1; n <= 4; ++n) {
      const std::string folder = stem + std::to_string(n);
      ASSERT_EQ(0, load(folder, true, 0)) << folder;
      // Each of the four maps overwrites it, so the classes are compared by the size of their map
      // number 4.
      class_size = space_map.columns * space_map.rows;
      EXPECT_EQ(0, num_players) << folder;
      EXPECT_EQ(nullptr, space_map.units) << folder;
      // Enough planets for seven races, and room for an expansion war.
      EXPECT_GE(num_planet_maps, 7) << folder;
      int big = 0;
      for (int p = 0; p < num_planet_maps; ++p) {
        EXPECT_EQ(nullptr, planet_maps[p].units) << folder;
        EXPECT_GE(count_cities(planet_maps[p]), 1) << folder;
        // Counts planets with three or more cities; seven of them give each race one.
        big += count_cities(planet_maps[p]) > 2;
      }
      EXPECT_GE(big, 7) << folder;
      // last_hex is the index of the last hex, not a count, so the loop includes it.
      for (int h = 0; h <= space_map.last_hex; ++h) {
        if (!(space_map.hexes[h].flags & HEX_PLANET)) {
          // Races are numbered 0 to 6, so owner 7 is none of them: open space on a war map belongs
          // to nobody.
          ASSERT_EQ(7, space_map.hexes[h].owner()) << folder;
        }
      }
    }
    EXPECT_GT(class_size, last_size) << stem;
    last_size = class_size;
  }
  // last_size is now that of warhuge4. Both ends are allowed: 125 x 120 gives 15000 and 125 x 125
  // gives 15625.
  EXPECT_GE(last_size, 15000);
  EXPECT_LE(last_size, 15625);
}

TEST_F(BuiltMapsTest, PlanetMapsUseEveryTerrainSetAndClass) {
  // The marks add up over all the battles, because no single battle has to show every set and
  // class. Set 0 and classes 7 and 13 may turn up but are not asked for below.
  bool sets[5] = {}, classes[17] = {};
  for (int k = 0; k < scenario_count; ++k) {
    ASSERT_EQ(0, load(scenario_table[k].map_folder, false, k));
    for (int p = 0; p < num_planet_maps; ++p) {
      sets[planet_maps[p].terrain_set] = true;
      for (const auto& cell : planet_maps[p].view->cells) classes[cell.terrain_class] = true;
    }
    for (const auto& cell : space_map.view->cells) classes[cell.terrain_class] = true;
  }
  for (int set = 1; set <= 4; ++set) EXPECT_TRUE(sets[set]) << set;
  for (int c : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16}) EXPECT_TRUE(classes[c]) << c;
}

// Every picture the built maps name lies within its shape file, as the map
// files give it (loaded without picture counts, so no terrain frame is
// moved into its file first): terrain, overlays, units and markers.
TEST_F(BuiltMapsTest, EveryPictureLiesWithinItsFile) {
  // The member saves the hook before the constructor's body clears it. The destructor puts it back
  // even when an ASSERT leaves the test early, so later tests find the hook as it was.
  struct no_picture_counts {
    decltype(map_view_hooks::picture_count) saved = map_view_hook_slots().picture_count;
    no_picture_counts() { map_view_hook_slots().picture_count = nullptr; }
    ~no_picture_counts() { map_view_hook_slots().picture_count = saved; }
  } unhooked;
  auto check_view = [&](const tactical_map* v, const std::string& where) {
    auto within = [&](int frame, const shape_name& file, const char* layer) {
      // A negative number or NO_FRAME means the layer has no picture here, so there is nothing to
      // look up.
      if (frame < 0 || frame == NO_FRAME) return;
      const int count = shape_cache_picture_count(file.c_str());
      // Pictures count from 0, so a file of 10 holds frames 0 to 9 and frame 10 fails.
      EXPECT_GT(count, frame) << where << " " << layer << " " << file;
    };
    for (const tactical_hex& c : v->cells) {
      within(c.terrain_frame, c.terrain_shapes, "terrain");
      within(c.overlay_frame, c.overlay_shapes, "overlay");
      within(c.unit_frame, c.unit_shapes, "unit");
      within(c.unit2_frame, c.unit2_shapes, "unit2");
      within(c.marker_frame, v->marker_shapes, "marker");
      // The same marker number is used with either file, so it has to fit both.
      within(c.marker_frame, v->alt_marker_shapes, "alternate marker");
    }
  };
  // The number is the battle's index, or -1 for a war folder; the loop below turns -1 into a war
  // load with scenario index 0.
  std::vector<std::pair<std::string, int>> folders;
  for (int k = 0; k < scenario_count; ++k) folders.emplace_back(scenario_table[k].map_folder, k);
  for (const char* stem : {"warsmal", "warmed", "warbig", "warlg", "warhuge"})
    for (int n = 1; n <= 4; ++n) folders.emplace_back(stem + std::to_string(n), -1);
  for (const auto& [folder, scenario] : folders) {
    ASSERT_EQ(0, load(folder, scenario < 0, scenario < 0 ? 0 : scenario)) << folder;
    check_view(space_map.view, folder + " space");
    for (int p = 0; p < num_planet_maps; ++p) check_view(planet_maps[p].view, folder + " planet " + std::to_string(p));
  }
}

TEST(BuiltMaps, TheBuilderIsDeterministic) {
  kvtest::TempDir again;
  ASSERT_TRUE(kvtest::run_mkdata(again.path()));
  namespace fs = std::filesystem;
  const fs::path first = fs::path(kvtest::shared_data_dir()) / "maps";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(first)) {
    // The walk also yields the folders themselves, which cannot be read as files.
    if (!entry.is_regular_file()) continue;
    const fs::path other = fs::path(again.path()) / "maps" / fs::relative(entry.path(), first);
    std::ifstream a(entry.path(), std::ios::binary), b(other, std::ios::binary);
    std::string da((std::istreambuf_iterator<char>(a)), {}), db((std::istreambuf_iterator<char>(b)), {});
    ASSERT_EQ(da, db) << entry.path();
    ++files;
  }
  // 24 battles and 5 x 4 war maps name 44 folders, so there must be more than one file a folder on
  // average; an empty walk fails here too.
  EXPECT_GT(files, 44);
}

}  // namespace
