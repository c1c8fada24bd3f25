// The map folders that the builder writes.
#pragma once
#include <string>
#include <vector>

#include "tools/builder/maps/maps_gen.h"

namespace mkdata {

struct BattleSides {
  std::string folder;
  int race_a, race_b;
};

// The predefined battles' folders and races, in scenario order.
std::vector<BattleSides> battle_sides();
std::vector<MapSpec> battle_map_specs(const std::vector<BattleSides>& battles);
// "warsmal1" .. "warhuge4", five size classes of four maps.
std::vector<MapSpec> war_map_specs();

}  // namespace mkdata
