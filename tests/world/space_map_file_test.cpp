/*
 * Checks how a binary space map file becomes hexes, overlays, planets and units in the global
 * world state. The first tests call the pure helpers for flags and names; the rest write a map
 * file, load it and inspect space_map, planet_maps and the hex lists, or compare the number of the
 * fatal error. Because loads fill shared globals, a test that loads more than once calls
 * free_world in between. The last tests cover freeing itself: unit records return to a free list
 * and hex sets are released.
 */
#include "world/space_map_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/bitset.h"
#include "base/game_state.h"
#include "tests/world/map_file_fixture.h"
#include "world/tactical_map.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

using maptest::owner_flags;
using maptest::planet_file;
using maptest::planet_hex;
using maptest::space_file;
using maptest::SpaceHex;

// These are bit positions in the file's flag word. They are not the HEX_ flags kept in memory;
// space_hex_flags translates one into the other.
constexpr uint32_t kPlanet = 1u << 7, kDecoration = 1u << 8, kAsteroid = 1u << 9, kRift = 1u << 10,
                   kCloud = 1u << 11, kNebula = 1u << 12, kBlackHole = 1u << 13;

// Most rows pair a terrain with the next weaker one, which pins the whole order: rift, cloud,
// nebula, asteroid, black hole, planet, from weakest to strongest. A planet on a black hole
// therefore classes as orbit.
TEST(SpaceTerrainClass, LastMatchWins) {
  struct Case {
    uint32_t flags;
    int cls;
  } cases[] = {
      {0, TERRAIN_SPACE},
      {kDecoration, TERRAIN_SPACE},
      {kRift, TERRAIN_RIFT},
      {kCloud | kRift, TERRAIN_CLOUD},
      {kNebula | kCloud, TERRAIN_NEBULA},
      {kAsteroid | kNebula, TERRAIN_ASTEROID},
      {kBlackHole | kAsteroid, TERRAIN_BLACK_HOLE},
      {kPlanet | kBlackHole, TERRAIN_ORBIT},
      {owner_flags(3) | (1u << 20), TERRAIN_SPACE},  // owner and unknown bits do not count
  };
  for (const Case& c : cases) EXPECT_EQ(c.cls, space_terrain_class(c.flags)) << std::hex << c.flags;
}

TEST(SpaceHexFlags, CopiesTerrainAndBothOwners) {
  // The single owner in the file, here 5, must land in both owner fields of the hex.
  uint32_t f = space_hex_flags(kPlanet | kAsteroid | kRift | kCloud | kNebula | kBlackHole | owner_flags(5));
  EXPECT_EQ(HEX_PLANET | HEX_ASTEROID | HEX_RIFT | HEX_CLOUD | HEX_NEBULA | HEX_BLACK_HOLE |
                (5u << HEX_OWNER_SHIFT) | (5u << HEX_OWNER2_SHIFT),
            f);
  // A decoration has no flag in memory, and owner 0 sets no bits, so nothing remains.
  EXPECT_EQ(0u, space_hex_flags(kDecoration | owner_flags(0)));
}

// The comparison is case sensitive: Ast_8.shp becomes Ast_7.shp, while ast_8.shp keeps its own
// name.
TEST(AsteroidShapePath, OnlyTheExactEighthNameIsReplaced) {
  EXPECT_EQ("shapes\\Ast_7.shp", asteroid_shape_path("Ast_8.shp"));
  EXPECT_EQ("shapes\\ast_8.shp", asteroid_shape_path("ast_8.shp"));
  EXPECT_EQ("shapes\\Ast_3.shp", asteroid_shape_path("Ast_3.shp"));
}

// Length counts as well as characters: the 15-character name passes and the 16-character one is
// refused, though neither holds a separator or a colon.
TEST(MapNames, OnlyPlainNamesBecomePaths) {
  EXPECT_TRUE(map_name_is_plain("pl00.dat"));
  EXPECT_TRUE(map_name_is_plain("fifteen_chars.d"));
  for (const char* bad : {"", "..", ".", "..\\x.dat", "a/b.dat", "c:x.dat", "sixteen_chars.da"})
    EXPECT_FALSE(map_name_is_plain(bad)) << bad;
}

class SpaceMapFileTest : public maptest::MapFileTest {
 protected:
  void SetUp() override {
    MapFileTest::SetUp();
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
    // Planet hexes in the tests below name p.dat, so the planet file has to be in the folder
    // before a space map that refers to it is loaded.
    write("maps/t/p.dat", planet_file(4, 4, 1, {{0, -1, (1u << 5) | owner_flags(7), 0}}));
  }
  // Reads the drawing side of a hex, which is stored apart from space_map.hexes but uses the same
  // index. Call it only after a load has set the view.
  const tactical_hex& cell(int hex) { return space_map.view->cells[static_cast<size_t>(hex)]; }
};

TEST_F(SpaceMapFileTest, ReadsTerrainListsAndOverlays) {
  // 4 columns x 5 rows; hex = column * 5 + row.
  std::vector<SpaceHex> hexes(20);
  hexes[1].flags = kNebula | owner_flags(7);
  hexes[1].picture = 3;
  hexes[2].flags = kAsteroid | kNebula | owner_flags(7);
  hexes[2].picture = 4;
  hexes[2].text1 = "Ast_8.shp";
  hexes[3].flags = kRift | owner_flags(7);
  hexes[3].picture = 2;
  hexes[6].flags = kCloud | owner_flags(7);
  hexes[7].flags = kDecoration | owner_flags(7);
  hexes[7].text1 = "deco.shp";
  hexes[8].flags = kAsteroid | owner_flags(7);
  hexes[8].text1 = "ast_8.shp";
  // Planet and black hole share hex 11 on purpose: the hex must appear in the black hole list and
  // still get its planet map.
  hexes[11] = planet_hex(2, "p.dat", "");
  hexes[11].flags |= kBlackHole;
  hexes[12].flags = kBlackHole | owner_flags(7);
  write("maps/t/kv_space.dat", space_file(4, 5, hexes));
  ASSERT_EQ(0, load());

  EXPECT_EQ(-1, space_map.planet_index);
  EXPECT_EQ("Space", space_map.name);
  EXPECT_EQ(0, space_map.terrain_set);
  EXPECT_EQ(19, space_map.last_hex);
  ASSERT_EQ(2, num_asteroid_hexes);
  EXPECT_EQ(2, asteroid_hexes[0]);
  EXPECT_EQ(8, asteroid_hexes[1]);
  ASSERT_EQ(2, num_black_hole_hexes);
  EXPECT_EQ(11, black_hole_hexes[0]);
  EXPECT_EQ(12, black_hole_hexes[1]);
  std::vector<int> objects(object_hexes, object_hexes + num_object_hexes);
  // The list runs in ascending hex order and holds a hex once even if it has several features, as
  // hexes 2 and 11 do.
  EXPECT_EQ((std::vector<int>{1, 2, 3, 6, 8, 11, 12}), objects);  // no decoration

  EXPECT_EQ(TERRAIN_NEBULA, cell(1).terrain_class);
  EXPECT_EQ("shapes\\neb1.shp", cell(1).overlay_shapes);
  EXPECT_EQ(3, cell(1).overlay_frame);
  EXPECT_EQ(TERRAIN_ASTEROID, cell(2).terrain_class);  // the asteroid replaces the nebula overlay
  EXPECT_EQ("shapes\\Ast_7.shp", cell(2).overlay_shapes);
  // The asteroid's picture was 4, yet its overlay frame is 0; the nebula on hex 1 does use its
  // picture, 3, as the frame.
  EXPECT_EQ(0, cell(2).overlay_frame);
  EXPECT_EQ("shapes\\ast_8.shp", cell(8).overlay_shapes);
  EXPECT_EQ("shapes\\str1.shp", cell(3).overlay_shapes);
  EXPECT_EQ(TERRAIN_CLOUD, cell(6).terrain_class);
  EXPECT_EQ("", cell(6).overlay_shapes);
  EXPECT_EQ("shapes\\deco.shp", cell(7).overlay_shapes);
  EXPECT_EQ("shapes\\stars.shp", cell(0).terrain_shapes);
  EXPECT_EQ("shapes\\blackh.shp", cell(12).overlay_shapes);
  EXPECT_NE(nullptr, space_map.hexes[2].object);  // asteroid event record

  // The planet that is also a black hole: planet data, orbit class.
  ASSERT_EQ(1, num_planet_maps);
  EXPECT_EQ(TERRAIN_ORBIT, cell(11).terrain_class);
  EXPECT_EQ("shapes\\planets\\pln_1.shp", cell(11).overlay_shapes);
  // The object pointer of a hex depends on its content: an event record for an asteroid, the
  // planet's map for a planet.
  EXPECT_EQ(&planet_maps[0], space_map.hexes[11].object);
  EXPECT_EQ("QUORVEN", planet_maps[0].name);
  EXPECT_EQ(1, planet_maps[0].picture);
  EXPECT_EQ(11, planet_maps[0].planet_hex);
  EXPECT_EQ(2, space_map.hexes[11].owner());
  EXPECT_EQ(2u, (space_map.hexes[11].flags >> HEX_OWNER2_SHIFT) & 7u);
  // Neighbours of both black holes inside the play area are marked (column 3
  // is the outermost ring, so hexes 16 and 17 are not).
  for (int n : {6, 7, 8, 11, 12}) EXPECT_TRUE(space_map.hexes[n].flags & HEX_NEXT_TO_BLACK_HOLE) << n;
  for (int n : {0, 10, 13, 16, 17}) EXPECT_FALSE(space_map.hexes[n].flags & HEX_NEXT_TO_BLACK_HOLE) << n;
}

// Sixteen characters fill the name field completely, leaving no room for a terminator, so the
// reader must stop at the field's end and not search for a zero byte.
TEST_F(SpaceMapFileTest, DisplayNameMayUseAllSixteenCharacters) {
  std::vector<SpaceHex> hexes(9);
  hexes[4] = planet_hex(3, "p.dat", "ABCDEFGHIJKLMNOP");
  write("maps/t/kv_space.dat", space_file(3, 3, hexes));
  ASSERT_EQ(0, load());
  EXPECT_EQ("ABCDEFGHIJKLMNOP", planet_maps[0].name);
}

TEST_F(SpaceMapFileTest, ReadErrorsAreNumbered) {
  // The planet is the fifth entry, hex 4, so its extra data begins at byte 12 + 5 * 12 = 72, after
  // the header and five hex records. The cuts below count from there.
  std::string good = space_file(3, 3, {{}, {}, {}, {}, planet_hex(2, "p.dat", "A")});
  std::string asteroid = space_file(3, 3, {{0, -1, kAsteroid | owner_flags(7), 0, "Ast_1.shp", ""}});
  const auto planet_and = [](uint32_t flags) {
    SpaceHex h = planet_hex(2, "p.dat", "A");
    h.flags |= flags;
    return h;
  };
  // Each cut ends inside a different field, so each read has its own code. Lengths 2, 6 and 10
  // break the three 4-byte header values; 12 + 12 + 5 = 29 ends in the second hex record. Past
  // byte 72, a cut after 2 bytes breaks a 4-byte value, after 4 + 10 the file name, and after 4 +
  // 16 + 3 the display name.
  struct Case {
    std::string bytes;
    int code;
  } cases[] = {
      {good.substr(0, 2), 3439},
      {good.substr(0, 6), 3440},
      {good.substr(0, 10), 3441},
      {good.substr(0, 12 + 12 + 5), 3442},
      {good.substr(0, 12 + 5 * 12 + 2), 3444},
      {good.substr(0, 12 + 5 * 12 + 4 + 10), 3445},
      {good.substr(0, 12 + 5 * 12 + 4 + 16 + 3), 3451},
      {asteroid.substr(0, 12 + 12 + 8), 3446},
      {space_file(0, 5, {}), kBadSpaceMapSize},
      {space_file(3, -2, {}), kBadSpaceMapSize},
      {space_file(126, 125, {}), kBadSpaceMapSize},
      // A nebula or rift picture is an overlay frame.
      {space_file(2, 2, {{200, -1, kNebula | owner_flags(7), 0, "", ""}}), kBadMapFrame},
      {space_file(2, 2, {{-1, -1, kRift | owner_flags(7), 0, "", ""}}), kBadMapFrame},
      // An asteroid's hex holds its event: neither a planet nor a black hole
      // may share it (a planet and a black hole may, as an orbit).
      {space_file(3, 3, {{}, planet_and(kAsteroid)}), kAsteroidSharesHex},
      {space_file(3, 3, {{}, planet_and(kAsteroid | kBlackHole)}), kAsteroidSharesHex},
      {space_file(3, 3, {{0, -1, kAsteroid | kBlackHole | owner_flags(7), 0, "Ast_1.shp", ""}}), kAsteroidSharesHex},
  };
  for (const Case& c : cases) {
    write("maps/t/kv_space.dat", c.bytes);
    EXPECT_EQ(c.code, fatal_of_load()) << c.code;
    // A load that fails midway can leave part of a world behind, so it is freed before the next
    // case.
    maptest::free_world();
  }
  // A file that cannot be found reports the same code as one too short for its first header value.
  EXPECT_EQ(3439, fatal_of_load("missing"));
}

// 125 x 125 is 15625 hexes, so the last index is 15624. One more column is refused in the error
// table above.
TEST_F(SpaceMapFileTest, TheLargestMapLoads) {
  write("maps/t/kv_space.dat", space_file(125, 125, {}));
  ASSERT_EQ(0, load());
  EXPECT_EQ(15624, space_map.last_hex);
}

TEST_F(SpaceMapFileTest, DecorationNameThatCannotBeReadIsFatal) {
  std::string bytes = space_file(2, 2, {{0, -1, kDecoration | owner_flags(7), 0, "d.shp", ""}});
  // A decoration's name directly follows its hex record, so this cut leaves 3 bytes of it.
  write("maps/t/kv_space.dat", bytes.substr(0, 12 + 12 + 3));
  EXPECT_EQ(3445, fatal_of_load());
}

// Each limit is tested from both sides: 199 asteroids and 39 black holes load, one more of either
// is fatal. Code 0 means that the load succeeded.
TEST_F(SpaceMapFileTest, AsteroidAndBlackHoleLimits) {
  struct Case {
    uint32_t flag;
    int count, code;
  } cases[] = {{kAsteroid, 199, 0}, {kAsteroid, 200, 792}, {kBlackHole, 39, 0}, {kBlackHole, 40, 543}};
  for (const Case& c : cases) {
    std::vector<SpaceHex> hexes(static_cast<size_t>(c.count));
    for (SpaceHex& h : hexes) {
      h.flags = c.flag | owner_flags(7);
      h.text1 = "Ast_1.shp";
    }
    write("maps/t/kv_space.dat", space_file(20, 20, hexes));
    // Clears the hint of an earlier case, which would otherwise satisfy the check below even if
    // this failure set none.
    kv::reset_exception_state();
    EXPECT_EQ(c.code, fatal_of_load()) << c.count;
    if (c.code != 0) {  // the hint names the file
      ASSERT_NE(nullptr, kv::exception_hint_text());
      EXPECT_NE(std::string::npos, std::string(kv::exception_hint_text()).find("kv_space.dat"));
    }
    maptest::free_world();
  }
}

TEST_F(SpaceMapFileTest, The121stPlanetIsFatal) {
  // An 11 x 11 map has exactly 121 hexes, so each one carries a planet.
  std::vector<SpaceHex> hexes(121, planet_hex(2, "p.dat", "X"));
  write("maps/t/kv_space.dat", space_file(11, 11, hexes));
  EXPECT_EQ(kTooManyPlanets, fatal_of_load());
  // The count stays at 120, so the limit is checked before the extra planet is counted.
  EXPECT_EQ(120, num_planet_maps);
}

// The last name stays in the folder but is 16 characters long, so it fails on length alone. The
// folder argument is checked too, both when loading and when only a path is built.
TEST_F(SpaceMapFileTest, NamesThatLeaveTheFolderAreRefused) {
  for (const char* name : {"..\\..\\x.dat", "/etc/passwd", "c:\\x.dat", "sixteen_chars.da"}) {
    write("maps/t/kv_space.dat", space_file(3, 3, {{}, {}, {}, {}, planet_hex(2, name, "A")}));
    EXPECT_EQ(kMapPathOutside, fatal_of_load()) << name;
    maptest::free_world();
  }
  EXPECT_EQ(kMapPathOutside, kvtest::fatal_code_of([] { load_space_map("maps\\..\\kv_space.dat", ".."); }));
  EXPECT_EQ(kMapPathOutside, kvtest::fatal_code_of([] { map_folder_path("..", "kv_space.dat"); }));
}

class SpaceUnitsTest : public SpaceMapFileTest {
 protected:
  // A planet of race 2 at hex 7 of a 5 x 5 map, plus the given hexes.
  void write_map(std::vector<SpaceHex> hexes) {
    // Resizing first makes sure that entry 7 exists even for a shorter list, and fills out the 25
    // hexes of the map.
    hexes.resize(25);
    hexes[7] = planet_hex(2, "p.dat", "HOME");
    write("maps/t/kv_space.dat", space_file(5, 5, hexes));
  }
  static SpaceHex unit_at(int shape, int owner = 7) {
    SpaceHex h;
    h.unit = shape;
    h.flags = owner_flags(owner);
    return h;
  }
  int units_on_space_map() {
    int n = 0;
    for (unit* u = space_map.units; u; u = u->next_on_map) ++n;
    return n;
  }
};

TEST_F(SpaceUnitsTest, PlacesUnitsAndCountsDocks) {
  std::vector<SpaceHex> hexes(25);
  hexes[12] = unit_at(maptest::kCruiser3);
  // The file names race 3's dock but the hex belongs to race 2, so race 2's dock is what gets
  // placed. Hex 8 adjoins the planet on hex 7, which is why that planet counts it.
  hexes[8] = unit_at(maptest::kDock3, 2);  // owned hex: the owner's own level-1 dock
  hexes[7].unit = maptest::kCruiser2;      // a unit on the planet hex is ignored
  write_map(hexes);
  ASSERT_EQ(0, load());
  EXPECT_EQ(2, units_on_space_map());
  unit* dock = space_map.hexes[8].ground;
  ASSERT_NE(nullptr, dock);
  EXPECT_EQ(maptest::kDock2, unit_type_index(dock->type));
  EXPECT_EQ(1, planet_maps[0].space_docks);
  std::vector<int> objects(object_hexes, object_hexes + num_object_hexes);
  // Hex 12 is missing because a ship alone does not list its hex.
  EXPECT_EQ((std::vector<int>{7, 8}), objects);  // the installation's hex is listed
  EXPECT_EQ(1, race_has_player[3]);
}

TEST_F(SpaceUnitsTest, ThirdRaceUnitsJoinABattleRaceAndRandomWarsHaveNone) {
  std::vector<SpaceHex> hexes(25);
  hexes[13] = unit_at(maptest::kCruiser5);
  write_map(hexes);
  ASSERT_EQ(0, load());
  EXPECT_EQ(1, units_on_space_map());
  ASSERT_NE(nullptr, space_map.hexes[13].ground);
  // Race 3 is the computer side of the battle, so the unit becomes its.
  EXPECT_EQ(maptest::kCruiser3, unit_type_index(space_map.hexes[13].ground->type));
  EXPECT_EQ(0, race_has_player[5]);
  maptest::free_world();
  // The same file is loaded again with only this setting changed, so the missing unit can come
  // from nothing else.
  game_state.custom_war = 1;
  ASSERT_EQ(0, load());
  EXPECT_EQ(0, units_on_space_map());
}

TEST_F(SpaceUnitsTest, StartingWithRpOnlyPaysTheCost) {
  game_state.option_bits2 |= OPT2_RP_ONLY;
  std::vector<SpaceHex> hexes(25);
  hexes[12] = unit_at(maptest::kCruiser2);
  hexes[13] = unit_at(maptest::kCruiser2);
  write_map(hexes);
  ASSERT_EQ(0, load());
  EXPECT_EQ(0, units_on_space_map());
  // The human side starts with the scenario's RP; each unit adds its cost.
  EXPECT_EQ(scenario_table[0].starting_rp[2] + 200, players[race_slot[2]].rp);
}

TEST_F(SpaceUnitsTest, UnitErrorsAreNumbered) {
  struct Case {
    int hex;
    SpaceHex h;
    int code;
  } cases[] = {
      {12, unit_at(maptest::kNumTestTypes + 7), 155},
      {20, unit_at(maptest::kDock2), 327},  // not next to a planet
  };
  for (const Case& c : cases) {
    std::vector<SpaceHex> hexes(25);
    hexes[static_cast<size_t>(c.hex)] = c.h;
    write_map(hexes);
    EXPECT_EQ(c.code, fatal_of_load()) << c.code;
    maptest::free_world();
  }
}

}  // namespace

// Freeing the maps also frees the units that no map lists (carried in a
// transport) and the maps' hex sets.
// The records a freed world gives back run up through memory from the head
// of the free list, so that the next world takes them in address order.
TEST_F(SpaceUnitsTest, FreedUnitRecordsRunUpThroughMemory) {
  std::vector<SpaceHex> hexes(25);
  for (int h : {3, 12, 16, 18, 21, 24}) hexes[static_cast<size_t>(h)] = unit_at(maptest::kCruiser3);
  write_map(hexes);
  ASSERT_EQ(0, load());
  std::vector<const unit*> live;
  for (const unit* u = space_map.units; u; u = u->next_on_map) live.push_back(u);
  ASSERT_EQ(6u, live.size());
  // The map's list in an order of its own, neither that of the addresses
  // nor the reverse.
  std::sort(live.begin(), live.end());
  unit* order[6];
  // Stepping by 5 modulo 6 visits each record once, because 5 and 6 share no factor: the order is
  // 2, 1, 0, 5, 4, 3. Giving records back in plain list order, or in its reverse, would therefore
  // not produce the sorted result.
  for (size_t k = 0; k < 6; ++k) order[k] = const_cast<unit*>(live[(k * 5 + 2) % 6]);
  space_map.units = order[0];
  for (size_t k = 0; k < 6; ++k) order[k]->next_on_map = k + 1 < 6 ? order[k + 1] : nullptr;
  maptest::free_world();
  std::vector<const unit*> head;
  // Free records are chained through next_of_owner, not next_on_map. Only the first six matter, as
  // the list may continue with records that were free before.
  for (const unit* u = unit_free_list; u != nullptr && head.size() < live.size(); u = u->next_of_owner)
    head.push_back(u);
  EXPECT_EQ(live, head);
}

TEST_F(SpaceUnitsTest, FreeingTheWorldReleasesCarriedUnitsAndHexSets) {
  std::vector<SpaceHex> hexes(25);
  hexes[12] = unit_at(maptest::kCruiser3);
  write_map(hexes);
  ASSERT_EQ(0, load());
  unit* carried = space_map.hexes[12].ground;
  ASSERT_NE(nullptr, carried);
  // Imitates a unit inside a transport: it is off the map's list and has no map or hex, so walking
  // the maps cannot find it.
  unlink_unit_from_map(carried);
  carried->map = nullptr;
  carried->hex = -1;
  space_map.in_sight = bitset_alloc(MAX_HEXES);
  planet_maps[0].deploy_set = bitset_alloc(MAX_HEXES);
  maptest::free_world();
  // Reading the record after the release works because it goes to the free list and keeps its
  // memory. The cleared magic and the special hex value mark it as freed.
  EXPECT_EQ(0u, carried->magic);
  EXPECT_EQ(FREED_UNIT_HEX, carried->hex);
  bool on_free_list = false;
  for (unit* u = unit_free_list; u != nullptr && !on_free_list; u = u->next_of_owner) on_free_list = u == carried;
  EXPECT_TRUE(on_free_list);
  EXPECT_EQ(nullptr, space_map.in_sight);
  EXPECT_EQ(nullptr, planet_maps[0].deploy_set);
}
