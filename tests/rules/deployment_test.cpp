// Deployment hexes: where each kind of unit may be placed, the landing
// area, the walk's limits, the tint and the set queries.
#include "rules/deployment.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/rules/command_fixture.h"

namespace {

using commandtest::Commands;
using namespace worldtest;

class Deployment : public Commands {
 protected:
  void flag(map_record& m, int hex, uint32_t f) { hs(m, hex).flags |= f; }
  city* own_city(int hex, int race = 0) {
    city* c = new_city(&planet(), hex, race);
    c->name = "Town";
    flag(planet(), hex, HEX_CITY);
    return c;
  }
};

// Each case builds a small map, marks the hexes of one player's type (or a
// landing area) and compares the set with the hexes expected.
TEST_F(Deployment, WhereEachKindOfUnitMayBePlaced) {
  struct Case {
    const char* name;
    std::function<void()> build;
    int type;           // unit type marked for player 0 (-1: the landing area around 44)
    bool on_planet;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"a ship: empty hexes within 2 of an own docked planet, no Asteroid, Black Hole or its neighbours, "
       "not the planet hex",
       [this] {
         planet_maps[0].space_docks = 1;  // planet 0 at hex 44; planet 1 (hex 88) has no dock
         flag(space_map, 45, HEX_ASTEROID);
         flag(space_map, 63, HEX_BLACK_HOLE);
         flag(space_map, 53, HEX_NEXT_TO_BLACK_HOLE);
         place(space_map, 35, T_FIGHTER);
       },
       T_FIGHTER, false, {23, 24, 25, 33, 34, 36, 42, 43, 46, 54, 55, 56, 64, 65}},
      {"a ship: nothing around a planet of another race, even with a dock",
       [] {
         planet_maps[0].owner = 1;
         planet_maps[0].space_docks = 1;
       },
       T_FIGHTER, false, {}},
      {"a Space Dock: within 1 of an own planet without a dock whose dock flag is set",
       [] {
         planet_maps[0].flags |= 1u << 2;
         planet_maps[1].flags |= 1u << 2;
         planet_maps[1].space_docks = 1;
       },
       T_DOCK, false, {34, 35, 43, 45, 54, 55}},
      {"a Space Dock: not at a planet whose dock flag is clear", [] {}, T_DOCK, false, {}},
      {"a Military Complex: its three hexes free clear ground touching a city, with the sites to the left",
       [this] {
         own_city(44);
         flag(planet(), 56, HEX_FOREST);  // the lower hex of a complex at 45
       },
       T_COMPLEX, true, {23, 24, 25, 33, 36, 43, 54, 55}},
      {"an installation: around own cities, never on a city",
       [this] {
         own_city(44);
         own_city(43);
       },
       T_MINE, true, {33, 34, 35, 42, 45, 53, 54, 55}},
      {"an installation: also around an installation next to the city",
       [this] {
         own_city(44);
         place(planet(), 54, T_MINE);
       },
       T_MINE, true, {34, 35, 43, 45, 53, 55, 63, 64}},
      {"an installation: never near a city with 2 installations within two hexes",
       [this] {
         own_city(44);
         place(planet(), 54, T_MINE);
         place(planet(), 55, T_MINE);
       },
       T_MINE, true, {}},
      {"militia: within 2 of an own city, the city hex itself and rough ground included, no river",
       [this] {
         own_city(44);
         own_city(77, 1);  // a city of another race offers nothing
         flag(planet(), 45, HEX_FOREST);
         flag(planet(), 43, HEX_RIVER);
       },
       T_MILITIA, true, {23, 24, 25, 33, 34, 35, 36, 42, 44, 45, 46, 53, 54, 55, 56, 63, 64, 65}},
      {"militia: also within 1 of an own Factory",
       [this] {
         unit_type factory = make_type(0, 19, 1, 1, 5);
         factory.installation = 1;
         make(planet(), 66, factory);
       },
       T_MILITIA, true, {56, 57, 65, 67, 76, 77}},
      {"another ground unit: only around own Military Complexes, on clear ground",
       [this] {
         own_city(44);
         place(planet(), 66, T_COMPLEX);  // stands on 66, 76 and 77
         flag(planet(), 75, HEX_CRATER);
       },
       T_INFANTRY, true, {56, 57, 65, 67, 78, 85, 86, 87}},
      {"another ground unit: nowhere without a Military Complex", [this] { own_city(44); },
       T_INFANTRY, true, {}},
      {"landing: ordinary units do not exclude a hex; installations, cities and rough ground do",
       [this] {
         place(planet(), 45, T_INFANTRY_B);
         place(planet(), 43, T_MINE_B);
         own_city(54, 1);
         flag(planet(), 55, HEX_FOREST);
         flag(planet(), 56, HEX_LAKE);
       },
       -1, true, {23, 24, 25, 33, 34, 35, 36, 42, 45, 46, 53, 63, 64, 65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    c.build();
    map_record& m = c.on_planet ? planet() : space_map;
    if (c.type < 0) {
      reset_deploy_set(&m);
      EXPECT_EQ(static_cast<int>(c.expected.size()), mark_landing_area(44, &m, 0));
    } else {
      mark_deploy_hexes(0, &unit_types[c.type], &m);
    }
    EXPECT_EQ(c.expected, deploy_hexes(m));
  }
}

// The set is cleared before each marking, and a refused kind leaves it empty.
TEST_F(Deployment, EachMarkingStartsFromAnEmptySet) {
  planet_maps[0].space_docks = 1;
  mark_deploy_hexes(0, &unit_types[T_FIGHTER], &space_map);
  EXPECT_FALSE(deploy_hexes(space_map).empty());
  planet_maps[0].space_docks = 0;
  mark_deploy_hexes(0, &unit_types[T_FIGHTER], &space_map);
  EXPECT_TRUE(deploy_hexes(space_map).empty());
}

// Another planet within reach of a docked one is never offered: no unit can
// stand on a planet hex.
TEST_F(Deployment, APlanetHexIsNeverOffered) {
  planet_maps[0].space_docks = 1;
  flag(space_map, 46, HEX_PLANET);
  mark_deploy_hexes(0, &unit_types[T_FIGHTER], &space_map);
  const std::vector<int> hexes = deploy_hexes(space_map);
  EXPECT_EQ(hexes.end(), std::find(hexes.begin(), hexes.end(), 46));
  EXPECT_EQ(17u, hexes.size());
}

// The side columns of the walk take their row limits before the half-hex
// shift: near the bottom edge fewer hexes are tested than the radius walk
// lists.
TEST_F(Deployment, TheWalkKeepsTheOutermostRingUnmarked) {
  // Hex 88 is column 8, row 8 of 10 rows.
  const int* list = nullptr;
  EXPECT_EQ(5, the_rules.hexes_in_radius(&planet(), 88, 1, &list));
  EXPECT_EQ(3, count_deploy_area(&planet(), 88, 1, 1, 0));
  mark_deploy_area(&planet(), 88, nullptr, 1, 0, 1, 0, 0);
  EXPECT_EQ((std::vector<int>{78, 87, 98}), deploy_hexes(planet()));
}

// Only a local human's placement hexes are tinted on the map.
TEST_F(Deployment, ALocalHumansHexesAreTinted) {
  show(planet());
  city* c = new_city(&planet(), 44, 0);
  c->name = "Town";
  flag(planet(), 44, HEX_CITY);
  mark_deploy_hexes(0, &unit_types[T_MILITIA], &planet());
  EXPECT_TRUE(cell(planet(), 44).tint);
  EXPECT_TRUE(cell(planet(), 65).tint);
  EXPECT_FALSE(cell(planet(), 66).tint);
  unhighlight_deploy_hexes();
  EXPECT_FALSE(cell(planet(), 44).tint);
  highlight_deploy_hexes();
  EXPECT_TRUE(cell(planet(), 65).tint);

  fresh();
  show(planet());
  computer(0);
  c = new_city(&planet(), 44, 0);
  c->name = "Town";
  flag(planet(), 44, HEX_CITY);
  mark_deploy_hexes(0, &unit_types[T_MILITIA], &planet());
  EXPECT_TRUE(is_deploy_hex(44));
  EXPECT_FALSE(cell(planet(), 44).tint);
}

TEST_F(Deployment, TheSetQueries) {
  EXPECT_FATAL(3092, is_deploy_hex(44));
  EXPECT_FATAL(3095, is_deploy_hex_on_map(&planet(), 44));
  EXPECT_FATAL(602, mark_deploy_hexes(0, nullptr, &planet()));
  reset_deploy_set(&space_map);
  EXPECT_EQ(0, is_deploy_hex(44));
  bitset_set(45, space_map.deploy_set);
  EXPECT_EQ(1, is_deploy_hex(44));
  EXPECT_EQ(1, is_deploy_hex_on_map(&space_map, 44));
  reset_deploy_hexes();
  EXPECT_EQ(0, is_deploy_hex(44));
  // The list of a full set fills its 15625 entries and nothing beyond.
  std::vector<uint32_t> full(HEX_SET_WORDS, 0xFFFFFFFFu);
  std::vector<uint16_t> out(MAX_HEXES);
  EXPECT_EQ(MAX_HEXES, list_set_hexes(full.data(), out.data()));
  EXPECT_EQ(MAX_HEXES - 1, out.back());
}

// The transport screen's loadable units: neither installations nor militia.
TEST_F(Deployment, LoadableUnitHexes) {
  place(planet(), 44, T_INFANTRY);
  place(planet(), 45, T_MILITIA);
  place(planet(), 46, T_MINE);
  reset_deploy_set(&planet());
  bitset_set(11, planet().deploy_set);
  EXPECT_EQ(1, mark_loadable_unit_hexes(&planet()));
  EXPECT_EQ((std::vector<int>{10, 44}), deploy_hexes(planet()));
}

// A planet on the second-to-last row of an even column lies outside the
// play area: of the hexes around it only those whose own neighbours lead
// back to it may take its Space Dock, and each offered hex takes one.
TEST_F(Deployment, EveryOfferedSpaceDockSiteIsNextToItsPlanet) {
  map_record& luna = planet_maps[1];  // hex 88: column 8, row 8 of 10
  for (int hex = 0; hex <= space_map.last_hex; ++hex) {
    if (hex == 44) continue;
    // Move Luna to every hex of the map in turn.
    hs(space_map, luna.planet_hex).flags &= ~HEX_PLANET;
    hs(space_map, luna.planet_hex).object = nullptr;
    luna.planet_hex = hex;
    hs(space_map, hex).flags |= HEX_PLANET;
    hs(space_map, hex).object = &luna;
    luna.flags |= 1u << 2;
    luna.space_docks = 0;
    planet_maps[0].flags &= ~(1u << 2);
    mark_deploy_hexes(0, &unit_types[T_DOCK], &space_map);
    int offered = 0;
    for (int site = 0; site <= space_map.last_hex; ++site) {
      if (!is_deploy_hex_on_map(&space_map, site)) continue;
      ++offered;
      EXPECT_EQ(&luna, the_rules.planet_adjacent_to_hex(site)) << hex << " " << site;
    }
    EXPECT_EQ(offered, mark_space_dock_sites(&luna, nullptr, 0, 1)) << hex;
  }
  auto move_luna = [&](int hex) {
    hs(space_map, luna.planet_hex).flags &= ~HEX_PLANET;
    hs(space_map, luna.planet_hex).object = nullptr;
    luna.planet_hex = hex;
    hs(space_map, hex).flags |= HEX_PLANET;
    hs(space_map, hex).object = &luna;
  };
  // At 88 (column 8, row 8) no hex around it sees it: nothing is offered, and
  // the purchase check says so instead of letting new_unit end the game.
  move_luna(88);
  mark_deploy_hexes(0, &unit_types[T_DOCK], &space_map);
  EXPECT_TRUE(deploy_hexes(space_map).empty());
  // One row higher every hex around it may take the dock, and each counts for it.
  move_luna(87);
  mark_deploy_hexes(0, &unit_types[T_DOCK], &space_map);
  const std::vector<int> sites = deploy_hexes(space_map);
  EXPECT_EQ((std::vector<int>{77, 78, 86, 88, 97, 98}), sites);
  for (int site : sites) EXPECT_NE(nullptr, new_unit(&space_map, site, T_DOCK));
  EXPECT_EQ(6, luna.space_docks);
}

}  // namespace
