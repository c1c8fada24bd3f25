// The space map the tests of the computer players' searches and distance
// sorts share.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tests/ai/ai_fixture.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"

namespace aitest {

// A space map of 40 x 30 hexes; planets 0 and 1 far in the corners.
class Search : public aitest::BigSpace {
 protected:
  void unexplore(int hex, int race) {
    space_map.hexes[static_cast<size_t>(hex)].explored &= static_cast<uint8_t>(~(1u << race));
  }
  // The unit moves on the space map, the place index not told.
  static void shift(unit* u, int hex) {
    space_map.hexes[static_cast<size_t>(u->hex)].ground = nullptr;
    u->hex = hex;
    space_map.hexes[static_cast<size_t>(hex)].ground = u;
    unit_places_follow(u);  // as every move of the game tells the place index
  }
};

}  // namespace aitest
