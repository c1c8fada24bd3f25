/*
 * Builds map and unit files in memory and sets up a clean world for the map reader tests. A test
 * composes hexes, turns them into bytes with the file builders, writes them into the temporary
 * folder and calls load, which runs the real space map reader on that folder. SetUp has to write
 * and load the unit types before any map is read, since maps name their units by type index.
 */
#include "tests/world/map_file_fixture.h"

#include <algorithm>

#include "base/game_state.h"
#include "base/game_text.h"
#include "base/random.h"
#include "platform/paths.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/space_map_file.h"
#include "world/space_event.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace maptest {

// The list is padded with plain hexes or cut to columns x rows, so the header and the hex count
// agree. A size of zero or less gives a file with a header only.
std::string space_file(int columns, int rows, std::vector<SpaceHex> hexes) {
  hexes.resize(static_cast<size_t>(std::max(0, columns * rows)));
  mkdata::Bytes b;
  b.i32(columns);
  b.i32(rows);
  b.i32(9);  // terrain set: ignored for the space map
  for (const SpaceHex& h : hexes) {
    b.i32(h.picture);
    b.i32(h.unit);
    b.u32(h.flags);
    // The extra data depends on the flags, tested in this order: bit 7 adds a picture and two
    // names, bit 13 adds nothing even with bit 8 or 9 set, and bit 8 or 9 alone adds one name.
    if (h.flags & (1u << 7)) {
      b.i32(h.planet_picture);
      b.fixed_string(h.text1, 16);
      b.fixed_string(h.text2, 16);
    } else if (h.flags & (1u << 13)) {
    } else if (h.flags & ((1u << 9) | (1u << 8))) {
      b.fixed_string(h.text1, 16);
    }
  }
  return std::string(b.data.begin(), b.data.end());
}

std::string planet_file(int columns, int rows, int terrain_set, std::vector<PlanetHex> hexes) {
  hexes.resize(static_cast<size_t>(std::max(0, columns * rows)));
  mkdata::Bytes b;
  b.i32(columns);
  b.i32(rows);
  b.i32(terrain_set);
  for (const PlanetHex& h : hexes) {
    b.i32(h.picture);
    b.i32(h.unit);
    b.u32(h.flags);
    // One extra word follows even when both bits are set.
    if (h.flags & ((1u << 5) | (1u << 6))) b.i32(h.extra);
  }
  return std::string(b.data.begin(), b.data.end());
}

namespace {

// The rows must stay in the order of TestType, because a row's position becomes the type's index.
std::string unit_file() {
  struct Row {
    int race, cls, level, ground, installation, cost;
  };
  const Row rows[kNumTestTypes] = {
      {2, 3, 1, 0, 0, 100}, {3, 3, 1, 0, 0, 100}, {2, 26, 1, 0, 1, 300}, {3, 26, 1, 0, 1, 300},
      {2, 5, 1, 1, 0, 50},  {3, 5, 1, 1, 0, 50},  {2, 22, 1, 1, 1, 400}, {2, 19, 1, 1, 1, 200},
      {3, 19, 1, 1, 1, 200}, {5, 3, 1, 0, 0, 100}, {3, 5, 2, 1, 0, 3000},
  };
  mkdata::Bytes b;
  b.i32(kNumTestTypes);
  for (int i = 0; i < kNumTestTypes; ++i) {
    unit_type t{};
    t.race = rows[i].race;
    t.unit_class = rows[i].cls;
    t.tech_level = rows[i].level;
    t.shape = i + 1;  // 1-based in the file
    t.ground = rows[i].ground;
    t.installation = rows[i].installation;
    t.cost = rows[i].cost;
    t.movement = 3;
    t.spotting = 2;
    t.range = 1;
    std::vector<uint8_t> rec = unit_type_layout().write(t);
    b.raw(rec.data(), rec.size());
  }
  return std::string(b.data.begin(), b.data.end());
}

}  // namespace

void free_world() { free_loaded_maps(); }

// Old maps are freed before the game state is reset, and the unit file must exist under the new
// base folder before the definitions are loaded.
void MapFileTest::SetUp() {
  platform::set_base_dir(dir_.path());
  ASSERT_EQ(0, kvtest::fatal_code_of([] { free_world(); }));
  game_state = game_state_record{};
  game_state.scenario_index = 0;
  select_game_text(0);
  build_scenario_table();
  random_seed(1234);
  write("shapes/kv_units.dat", unit_file());
  ASSERT_EQ(0, kvtest::fatal_code_of([] {
    load_unit_definitions();
    build_unit_type_tables();
  }));
}

// Maps go first, because their units point into the type table that is reset next.
void MapFileTest::TearDown() {
  free_world();
  reset_unit_types();
  platform::set_base_dir(".");
}

int MapFileTest::load(const char* folder) {
  return load_space_map((std::string("maps\\") + folder + "\\kv_space.dat").c_str(), folder);
}

}  // namespace maptest
