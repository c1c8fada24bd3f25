// Writes the map folders under "maps\": one for every predefined battle and
// the twenty neutral random-war maps.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/builder/maps/maps_gen.h"
#include "tools/builder/mkdata.h"
#include "tools/builder/maps/maps.h"

namespace mkdata {

// Sizes and counts follow from the battle's index alone, so moving a battle in the list changes
// its map. The remainders bound them: 24 to 53 columns, 20 to 41 rows, 4 to 12 planets, 0 to 3
// black holes. Battle 5 gets 24 + 35 % 30 = 29 columns, 20 + 25 % 22 = 23 rows, 4 + 15 % 9 = 10
// planets and seed 1005.
std::vector<MapSpec> battle_map_specs(const std::vector<BattleSides>& battles) {
  std::vector<MapSpec> specs;
  for (size_t i = 0; i < battles.size(); ++i) {
    const int k = static_cast<int>(i);
    MapSpec s;
    s.folder = battles[i].folder;
    s.race_a = battles[i].race_a;
    s.race_b = battles[i].race_b;
    s.columns = 24 + (k * 7) % 30;
    s.rows = 20 + (k * 5) % 22;
    s.planets = 4 + (k * 3) % 9;
    s.asteroids = 4 + (k * 5) % 20;
    s.black_holes = k % 4;
    s.nebulae = 1 + k % 3;
    s.clouds = 1 + (k + 1) % 3;
    s.rifts = k % 2 + 1;
    s.seed = 1000 + static_cast<uint32_t>(k);
    specs.push_back(s);
  }
  return specs;
}

std::vector<MapSpec> war_map_specs() {
  struct SizeClass {
    const char* stem;
    int columns, rows, planets, asteroids, black_holes, patches;
  };
  // The largest class fills the whole 15625-hex limit.
  static const SizeClass kSizes[] = {
      {"warsmal", 30, 24, 10, 12, 2, 2},   {"warmed", 46, 36, 16, 25, 4, 3},
      {"warbig", 64, 50, 24, 45, 8, 5},    {"warlg", 90, 72, 36, 80, 14, 7},
      {"warhuge", 125, 125, 52, 150, 24, 9},
  };
  std::vector<MapSpec> specs;
  // Runs on through all twenty maps, so "warbig1" gets 5008; a size class inserted in the middle
  // would reseed every map after it.
  uint32_t seed = 5000;
  for (const SizeClass& c : kSizes)
    for (int n = 1; n <= 4; ++n) {
      MapSpec s;
      s.folder = std::string(c.stem) + std::to_string(n);
      s.war = true;
      s.columns = c.columns;
      s.rows = c.rows;
      s.planets = c.planets;
      s.asteroids = c.asteroids;
      s.black_holes = c.black_holes;
      s.nebulae = c.patches;
      s.clouds = c.patches;
      s.rifts = c.patches / 2 + 1;
      s.seed = seed++;
      specs.push_back(s);
    }
  return specs;
}

namespace {

bool read_unit_file(const Output& out, MapUnitCatalog& units) {
  std::ifstream f(out.root() + "/shapes/kv_units.dat", std::ios::binary);
  if (!f) return false;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return units.parse(bytes);
}

bool write_maps(const Output& out) {
  MapUnitCatalog units;
  if (!read_unit_file(out, units))
    std::fprintf(stderr, "mkdata: maps: no unit definitions, battle maps carry no units\n");
  std::vector<MapSpec> specs = battle_map_specs(battle_sides());
  std::vector<MapSpec> wars = war_map_specs();
  specs.insert(specs.end(), wars.begin(), wars.end());
  // The first failed write ends the run and is reported to main; map files written before it stay
  // on disk.
  for (const MapSpec& s : specs)
    for (const MapFile& f : generate_map_folder(s, units))
      if (!out.write("maps\\" + s.folder + "\\" + f.name, f.bytes)) return false;
  return true;
}

// After the unit definitions, whose shape numbers the maps use.
Register reg{"maps", 60, &write_maps};

}  // namespace
}  // namespace mkdata
