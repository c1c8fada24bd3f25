// Generator of original map folders: one space map file "kv_space.dat" and
// one planet map file per planet, from a fixed seed.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/builder/maps/maps_units.h"

namespace mkdata {

struct MapSpec {
  std::string folder;
  bool war = false;   // neutral random-war map: no units, no space owners
  int race_a = 0;     // battle races (ignored for war maps)
  int race_b = 1;
  int columns = 30;
  int rows = 24;
  int planets = 6;
  int asteroids = 10;
  int black_holes = 2;
  int clouds = 2;     // number of patches of each kind
  int nebulae = 2;
  int rifts = 1;
  uint32_t seed = 1;
};

struct MapFile {
  std::string name;  // file name inside the folder
  std::vector<uint8_t> bytes;
};

// Every file of the folder, the space map first. units may be empty: the
// maps then carry no pre-placed units.
std::vector<MapFile> generate_map_folder(const MapSpec& desc, const MapUnitCatalog& units);

}  // namespace mkdata
