// What the map builder needs to know about the unit definitions: which map
// shape numbers stand for which unit types once the game has built its
// shape look-up tables, so that pre-placed units come out as intended.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

struct MapUnitType {
  int race = -1;
  int cls = 0;
  int level = 0;
  int shape = 0;  // 1-based, as in the unit file
  int ground = 0;
  int installation = 0;
};

class MapUnitCatalog {
 public:
  // Parses the bytes of the unit-definition file; false when malformed.
  bool parse(const std::vector<uint8_t>& bytes);
  bool empty() const { return types_.empty(); }

  // 0-based map shape numbers whose unit type (after the game's look-up)
  // is a combat unit of this race and kind: no installation, no air unit,
  // tech level 1 to 6. Sorted ascending.
  std::vector<int> combat_shapes(int race, bool ground) const;
  // A 0-based map shape number that the game turns into the race's
  // level-1 installation of this class when placed on a hex the race owns;
  // -1 when the race has no such installation.
  int installation_shape(int race, bool ground, int cls) const;

 private:
  int resolve(bool ground, int shape0) const;  // type index or -1
  int table(bool ground, int race, int cls, int level) const;

  std::vector<MapUnitType> types_;
  std::vector<int> space_shape_to_unit_;
  std::vector<int> ground_shape_to_unit_;
};

}  // namespace mkdata
