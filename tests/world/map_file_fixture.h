// Small map folders written byte by byte for the map reader tests, and a
// world that is set up and torn down around each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fatal.h"
#include "tools/builder/mkdata.h"

namespace maptest {

constexpr uint32_t owner_flags(int race) { return static_cast<uint32_t>(race) << 17; }

struct SpaceHex {
  int32_t picture = 0;
  int32_t unit = -1;
  uint32_t flags = owner_flags(7);
  int32_t planet_picture = 0;
  std::string text1;  // planet file or shape name
  std::string text2;  // planet display name
};

struct PlanetHex {
  int32_t picture = 0;
  int32_t unit = -1;
  uint32_t flags = owner_flags(7);
  int32_t extra = 0;
};

// The bytes of a space map file: hexes missing from the list are plain space.
std::string space_file(int columns, int rows, std::vector<SpaceHex> hexes);
std::string planet_file(int columns, int rows, int terrain_set, std::vector<PlanetHex> hexes);
inline SpaceHex planet_hex(int owner, const std::string& file, const std::string& name, int picture = 1) {
  SpaceHex h;
  h.flags = (1u << 7) | owner_flags(owner);
  h.planet_picture = picture;
  h.text1 = file;
  h.text2 = name;
  return h;
}

// Unit types of the test world (index = type, 0-based map shape = index):
//   0 race 2 space Cruiser, 1 race 3 space Cruiser, 2 race 2 Space Dock,
//   3 race 3 Space Dock, 4 race 2 Infantry, 5 race 3 Infantry,
//   6 race 2 Tech Facility, 7 race 2 Factory, 8 race 3 Factory,
//   9 race 5 space Cruiser (a third race), 10 race 3 ground Infantry cost 3000.
enum TestType {
  kCruiser2, kCruiser3, kDock2, kDock3, kInfantry2, kInfantry3, kTechFacility2, kFactory2, kFactory3,
  kCruiser5, kRichInfantry3, kNumTestTypes
};

class MapFileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void write(const std::string& rel, const std::string& bytes) { dir_.write(rel, bytes); }
  // Writes a one-planet folder "maps\t\" around the given space hexes.
  int load(const char* folder = "t");
  int fatal_of_load(const char* folder = "t") {
    return kvtest::fatal_code_of([&] { load(folder); });
  }

  kvtest::TempDir dir_;
  kvtest::FatalTrap trap_;
};

// Frees everything the map readers created.
void free_world();

}  // namespace maptest
