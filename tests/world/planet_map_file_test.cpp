/*
 * Checks how a planet's map file becomes a planet record, its drawn cells, its cities, landing
 * zones and units. Most tests write a small space map with one planet on its middle hex and a
 * planet file beside it, then run the whole space map load, which reads the planet file on the
 * way. The results are looked up in the global planet table at index 0, so a test that loads
 * several times frees the world between loads. Failures are compared by their fatal code.
 */
#include "world/planet_map_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/game_state.h"
#include "tests/world/map_file_fixture.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/space_map_file.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

using maptest::owner_flags;
using maptest::planet_file;
using maptest::planet_hex;
using maptest::PlanetHex;
using maptest::space_file;

// Bits as they stand in the file; the flags kept in memory have names of their own and are
// compared separately.
constexpr uint32_t kForest = 1u << 0, kMountain = 1u << 1, kCrater = 1u << 2, kRiver = 1u << 3, kLake = 1u << 4,
                   kCity = 1u << 5, kZone = 1u << 6;

// Most cases set two neighbouring bits, and the higher one decides: forest with mountain gives
// mountain, and city with landing zone gives landing zone.
TEST(PlanetTerrainClass, LastMatchWins) {
  struct Case {
    uint32_t flags;
    int cls;
  } cases[] = {
      {0, TERRAIN_CLEAR},
      {kForest, TERRAIN_FOREST},
      {kForest | kMountain, TERRAIN_MOUNTAIN},
      {kMountain | kCrater, TERRAIN_CRATER},
      {kCrater | kRiver, TERRAIN_RIVER},
      {kRiver | kLake, TERRAIN_LAKE},
      {kLake | kCity, TERRAIN_CITY},
      {kCity | kZone, TERRAIN_LANDING_ZONE},
      {1u << 7, TERRAIN_CLEAR},  // no road bit in the files
  };
  for (const Case& c : cases) EXPECT_EQ(c.cls, planet_terrain_class(c.flags)) << c.flags;
}

// Unlike the terrain class, the flags keep every terrain bit at once, while bit 7 adds nothing.
TEST(PlanetHexFlags, MapsEveryTerrainBit) {
  EXPECT_EQ(HEX_FOREST | HEX_MOUNTAIN | HEX_CRATER | HEX_RIVER | HEX_LAKE | HEX_CITY | HEX_LANDING_ZONE,
            planet_hex_terrain_flags(kForest | kMountain | kCrater | kRiver | kLake | kCity | kZone | (1u << 7)));
}

// By default the hex has owner 7, which leaves ownership to the planet, and -1 for no unit.
PlanetHex hex_of(uint32_t flags, int32_t picture = 0, int32_t extra = 0, int owner = 7, int32_t unit = -1) {
  return PlanetHex{picture, unit, flags | owner_flags(owner), extra};
}

class PlanetMapFileTest : public maptest::MapFileTest {
 protected:
  void SetUp() override {
    MapFileTest::SetUp();
    // Has to follow the base SetUp, which replaces the whole game state and would wipe the option.
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
  }
  // One planet of owner race 2 (or as given) whose map is these hexes.
  int load_planet(int columns, int rows, int terrain_set, const std::vector<PlanetHex>& hexes, int owner = 2) {
    // The fifth hex of the 3 x 3 space map, index 4, holds the planet.
    write("maps/t/kv_space.dat", space_file(3, 3, {{}, {}, {}, {}, planet_hex(owner, "p.dat", "ROCK")}));
    write("maps/t/p.dat", planet_file(columns, rows, terrain_set, hexes));
    return load();
  }
  int fatal_of_planet(int columns, int rows, int terrain_set, const std::vector<PlanetHex>& hexes, int owner = 2) {
    return kvtest::fatal_code_of([&] { load_planet(columns, rows, terrain_set, hexes, owner); });
  }
  const map_record& planet() { return planet_maps[0]; }
  const tactical_hex& cell(int hex) { return planet_maps[0].view->cells[static_cast<size_t>(hex)]; }
  // Keeps the order of the list, as one test relies on it; the cities below are sorted, so their
  // list order is not pinned.
  std::vector<int> zones() {
    std::vector<int> out;
    for (landing_zone* z = planet_maps[0].landing_zones; z; z = z->next) out.push_back(z->hex);
    return out;
  }
  std::vector<int> cities() {
    std::vector<int> out;
    for (city* c = planet_maps[0].cities; c; c = c->next_on_map) out.push_back(c->hex);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(PlanetMapFileTest, ReadsIdentityZonesAndCities) {
  std::vector<PlanetHex> hexes(16);
  // A landing zone or city hex carries one extra word, here the picture number 1.
  hexes[2] = hex_of(kZone, 0, 1);
  // Both bits are set, yet there is still one extra word. If the reader took two, every hex after
  // this one would be shifted.
  hexes[5] = hex_of(kZone | kCity, 0, 2);  // a landing zone for drawing, still a city
  hexes[6] = hex_of(kForest);              // read after exactly one extra word
  hexes[9] = hex_of(kZone, 0, -1);         // no picture, still a landing zone
  hexes[10] = hex_of(kCity | kLake, 0, 7, 3);
  ASSERT_EQ(0, load_planet(4, 4, 3, hexes));

  EXPECT_EQ(1, num_planet_maps);
  EXPECT_EQ(0, planet().planet_index);
  EXPECT_EQ("ROCK", planet().name);
  EXPECT_EQ(4, planet().planet_hex);
  EXPECT_EQ(2, planet().owner);
  EXPECT_EQ(2, planet().first_owner);
  EXPECT_EQ(-1, planet().invader);  // a planet read without a battle has no invader
  EXPECT_EQ(3, planet().terrain_set);
  EXPECT_EQ(15, planet().last_hex);
  EXPECT_EQ(&planet_maps[0], players[race_slot[2]].planets);

  // Each zone is put at the head of the list as it is read, so hexes 2, 5 and 9 come out reversed.
  EXPECT_EQ((std::vector<int>{9, 5, 2}), zones());  // last of the file first
  EXPECT_EQ((std::vector<int>{5, 10}), cities());
  EXPECT_EQ(TERRAIN_LANDING_ZONE, cell(5).terrain_class);
  EXPECT_EQ("shapes\\lzone.shp", cell(5).overlay_shapes);
  // The frame includes the hex's current phase, so the phase is taken off to compare the base
  // frame that picture 2 leads to.
  EXPECT_EQ(8, cell(5).overlay_frame - cell(5).phase);
  EXPECT_TRUE(cell(5).overlay_shown);
  EXPECT_TRUE(cell(5).phased);
  EXPECT_EQ(TERRAIN_FOREST, cell(6).terrain_class);
  EXPECT_EQ("shapes\\efor1.shp", cell(6).terrain_shapes);
  // A picture of -1 leaves the overlay empty, but the hex flag below must still be there for the
  // rules.
  EXPECT_EQ("", cell(9).overlay_shapes);
  EXPECT_TRUE(planet_maps[0].hexes[9].flags & HEX_LANDING_ZONE);
  EXPECT_EQ(TERRAIN_CITY, cell(10).terrain_class);
  EXPECT_EQ("shapes\\ctytile.shp", cell(10).overlay_shapes);
  EXPECT_EQ(7, cell(10).overlay_frame);
  EXPECT_EQ(4, cell(10).level);  // owner race 3 + 1
  EXPECT_EQ(3, planet_maps[0].hexes[10].owner());
  EXPECT_EQ(2, planet_maps[0].hexes[0].owner());  // 7 means the planet's owner
  // No unit was placed: the owner of hex 10 alone is enough to mark race 3 as having a player.
  EXPECT_EQ(1, race_has_player[3]);
}

// The same terrain bit leads to different art in each terrain set. A set may draw it as its own
// tile, as an overlay on the base tile, as for the river of set 1, or as the plain base tile, as
// for the river of set 2. Where two bits are set, the case also pins which one wins the picture.
TEST_F(PlanetMapFileTest, TerrainLayersByTerrainSet) {
  struct Case {
    int set;
    uint32_t flags;
    const char* terrain;
    int frame;  // -2: random base frame
    const char* overlay;
  } cases[] = {
      {1, kCrater | kMountain, "shapes\\mrscrat1.shp", 5, ""},
      {1, kMountain, "shapes\\marsmnt1.shp", 5, ""},
      {1, kRiver, "shapes\\marshex.shp", -2, "shapes\\mrsriv1.shp"},
      {1, kForest, "shapes\\marshex.shp", 5, ""},
      {2, kMountain | kForest, "shapes\\vmnt1.shp", 5, ""},
      {2, kForest, "shapes\\vfor1.shp", 5, ""},
      {2, kLake, "shapes\\vlake1.shp", 5, ""},
      {2, kRiver, "shapes\\venushex.shp", 5, ""},
      {3, kMountain, "shapes\\emnt1.shp", 5, ""},
      {3, kLake, "shapes\\elake1.shp", 5, ""},
      {3, kRiver, "shapes\\eriv1.shp", 5, ""},
      {3, 0, "shapes\\earthhex.shp", 5, ""},
      {4, kCrater, "shapes\\moncrat1.shp", 5, ""},
      {4, kMountain, "shapes\\moonmnt1.shp", 5, ""},
      {4, kRiver, "shapes\\moonhex.shp", 5, ""},
      {7, kMountain, "", NO_FRAME, ""},
  };
  for (const Case& c : cases) {
    std::vector<PlanetHex> hexes(9);
    hexes[4] = hex_of(kCity, 0, 0);
    // The file's picture number is 5, which is expected as the frame of the tile or of the
    // overlay.
    hexes[3] = hex_of(c.flags, 5);
    ASSERT_EQ(0, load_planet(3, 3, c.set, hexes)) << c.terrain;
    EXPECT_EQ(c.terrain, cell(3).terrain_shapes) << c.set << " " << c.flags;
    if (c.frame != -2) {
      EXPECT_EQ(c.frame, cell(3).terrain_frame) << c.terrain;
    }
    EXPECT_EQ(c.overlay, cell(3).overlay_shapes) << c.terrain;
    if (*c.overlay) {
      EXPECT_EQ(5, cell(3).overlay_frame);
      EXPECT_TRUE(cell(3).overlay_shown);
    }
    // A set without art, 7 here, leaves the class at 0 even for a mountain hex.
    EXPECT_EQ(*c.terrain ? planet_terrain_class(c.flags) : 0, cell(3).terrain_class);
    // The river flag must survive in every set, also where the tile shows no river.
    EXPECT_EQ((c.flags & kRiver) != 0, (planet_maps[0].hexes[3].flags & HEX_RIVER) != 0);
    // Without this the next case would load on top of the planets of this one, while the checks
    // look at index 0.
    maptest::free_world();
  }
}

TEST_F(PlanetMapFileTest, ErrorsAreNumbered) {
  // A good file has 64 bytes: a header of 12, four hexes of 12 and the city's extra word of 4. The
  // truncated cases cut it inside the header at 8, just before the extra word at 24, and inside
  // the last hex at 61.
  const std::string good = planet_file(2, 2, 1, {hex_of(kCity, 0, 1)});
  struct Case {
    std::string bytes;
    int owner, code;
  } cases[] = {
      {planet_file(2, 2, 1, {hex_of(kCity, 0, 1)}), 7, 585},  // city of nobody
      {planet_file(2, 2, 1, {hex_of(kCity, 0, 200)}), 2, 3665},
      {planet_file(2, 2, 1, {hex_of(kCity), hex_of(kZone, 0, 50)}), 2, 3666},
      {planet_file(2, 2, 1, {hex_of(kCity), hex_of(kRiver, 200)}), 2, 3667},
      {planet_file(2, 2, 3, {hex_of(kCity), hex_of(kForest, 200)}), 2, kBadMapFrame},  // a terrain frame
      {planet_file(2, 2, 4, {hex_of(kCity), hex_of(0, -3)}), 2, kBadMapFrame},
      {good.substr(0, 8), 2, kPlanetMapTruncated},
      {good.substr(0, 12 + 12), 2, kPlanetMapTruncated},  // the city's extra word is missing
      {good.substr(0, good.size() - 3), 2, kPlanetMapTruncated},
      {planet_file(0, 4, 1, {}), 2, kBadPlanetMapSize},
      {planet_file(200, 100, 1, {}), 2, kBadPlanetMapSize},
      {std::string(kPlanetFileMax + 1, '\0'), 2, 500},
      {planet_file(2, 2, 1, {hex_of(kCity, 0, 0, 7, 9999)}), 2, 241},
  };
  for (const Case& c : cases) {
    // Rewritten for each case because the planet's owner is stored in the space map, not in the
    // planet file. A city hex with owner 7 on a planet with owner 7 has nobody to belong to.
    write("maps/t/kv_space.dat", space_file(3, 3, {{}, {}, {}, {}, planet_hex(c.owner, "p.dat", "ROCK")}));
    write("maps/t/p.dat", c.bytes);
    EXPECT_EQ(c.code, fatal_of_load()) << c.code;
    maptest::free_world();
  }
  // The space map is sound but names a planet file that does not exist, which has a code of its
  // own.
  write("maps/t/kv_space.dat", space_file(3, 3, {{}, {}, {}, {}, planet_hex(2, "none.dat", "ROCK")}));
  EXPECT_EQ(498, fatal_of_load());
}

TEST_F(PlanetMapFileTest, FatalHintNamesTheFile) {
  write("maps/t/kv_space.dat", space_file(3, 3, {{}, {}, {}, {}, planet_hex(2, "p.dat", "ROCK")}));
  // Twenty bytes hold the header and two words of the first hex, so the read fails inside the
  // planet file and not in the space map.
  write("maps/t/p.dat", planet_file(2, 2, 1, {}).substr(0, 20));
  EXPECT_EQ(kPlanetMapTruncated, fatal_of_load());
  ASSERT_NE(nullptr, kv::exception_hint_text());
  // The hint holds the path with backslashes, as the loader builds it, although the test wrote the
  // file with forward slashes.
  EXPECT_NE(std::string::npos, std::string(kv::exception_hint_text()).find("maps\\t\\p.dat"));
}

TEST_F(PlanetMapFileTest, PlanetOfNoRaceStaysOutOfThePlanetLists) {
  std::vector<PlanetHex> hexes(9);
  // The city has an owner of its own, race 3; with the default it would take the planet's owner 7
  // and stop the load.
  hexes[4] = hex_of(kCity, 0, 0, 3);
  ASSERT_EQ(0, load_planet(3, 3, 2, hexes, 7));
  EXPECT_EQ(7, planet().owner);
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) EXPECT_EQ(nullptr, players[slot].planets) << slot;
  EXPECT_EQ((std::vector<int>{4}), cities());
}

TEST_F(PlanetMapFileTest, TechFacilityOnOwnedHexBecomesTheFactory) {
  std::vector<PlanetHex> hexes(9);
  hexes[4] = hex_of(kCity, 0, 0);
  // Owner 7 resolves to the planet's race 2, the race of the facility, so the hex counts as owned
  // and the type changes from 6 to 7. The infantry on hex 5 shows that other types stay as they
  // are.
  hexes[3] = hex_of(0, 0, 0, 7, maptest::kTechFacility2);
  hexes[5] = hex_of(0, 0, 0, 7, maptest::kInfantry2);
  ASSERT_EQ(0, load_planet(3, 3, 3, hexes));
  ASSERT_NE(nullptr, planet_maps[0].hexes[3].ground);
  EXPECT_EQ(maptest::kFactory2, unit_type_index(planet_maps[0].hexes[3].ground->type));
  ASSERT_NE(nullptr, planet_maps[0].hexes[5].ground);
  EXPECT_EQ(maptest::kInfantry2, unit_type_index(planet_maps[0].hexes[5].ground->type));
  // Explored holds one bit for each race; bit 2 is set on the planet's hex in space, not on the
  // planet's own map.
  EXPECT_TRUE(space_map.hexes[4].explored & (1u << 2));  // explored by the unit's race
}

// The planet belongs to race 2 and both infantry units to race 3. The first one names the invader,
// and the second must still be placed.
TEST_F(PlanetMapFileTest, FirstForeignCombatUnitMakesTheInvader) {
  std::vector<PlanetHex> hexes(9);
  hexes[4] = hex_of(kCity, 0, 0);
  hexes[3] = hex_of(0, 0, 0, 7, maptest::kInfantry3);
  hexes[5] = hex_of(0, 0, 0, 7, maptest::kInfantry3);
  ASSERT_EQ(0, load_planet(3, 3, 3, hexes));
  EXPECT_EQ(3, planet_maps[0].invader);
  EXPECT_EQ(1, race_has_player[3]);
  EXPECT_NE(nullptr, planet_maps[0].hexes[5].ground);
}

// Units are turned into points and not created: 2 x 3000 = 6000, held at the cap of 5000.
TEST_F(PlanetMapFileTest, RpOnlyAddsCostsUpToTheCap) {
  game_state.option_bits2 |= OPT2_RP_ONLY;
  std::vector<PlanetHex> hexes(9);
  hexes[4] = hex_of(kCity, 0, 0);
  hexes[3] = hex_of(0, 0, 0, 7, maptest::kRichInfantry3);
  hexes[5] = hex_of(0, 0, 0, 7, maptest::kRichInfantry3);
  ASSERT_EQ(0, load_planet(3, 3, 3, hexes, 3));
  EXPECT_EQ(nullptr, planet_maps[0].units);
  EXPECT_EQ(5000, players[race_slot[3]].rp);
}

// A random war takes the terrain, cities and landing zones from the file but skips the infantry on
// hex 3.
TEST_F(PlanetMapFileTest, RandomWarReadsTerrainButNoUnits) {
  game_state.custom_war = 1;
  std::vector<PlanetHex> hexes(9);
  hexes[4] = hex_of(kCity, 0, 0);
  hexes[2] = hex_of(kZone, 0, 0);
  hexes[3] = hex_of(0, 0, 0, 7, maptest::kInfantry2);
  ASSERT_EQ(0, load_planet(3, 3, 3, hexes));
  EXPECT_EQ(nullptr, planet_maps[0].units);
  EXPECT_EQ((std::vector<int>{4}), cities());
  EXPECT_EQ((std::vector<int>{2}), zones());
}

}  // namespace
