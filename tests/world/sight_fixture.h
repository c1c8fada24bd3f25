// The space map's sight as a test sets it up: the viewer in slot 0, the
// planets another race's, the space view shown; ships placed as a scenario
// builder places them, and the hexes in sight and hidden read back.
#pragma once

#include <set>
#include <vector>

#include "base/bitset.h"
#include "tests/world/world_fixture.h"
#include "world/hexgeom.h"
#include "world/sight.h"

namespace worldtest {

class Sight : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    game_state.viewing_slot = 0;
    planet_maps[0].owner = planet_maps[1].owner = 1;
    sight_sets_reset();
    set_shown_view(space_map.view);
  }
  void TearDown() override {
    sight_sets_reset();
    World::TearDown();
  }
  unit* ship(int hex, int type = T_FIGHTER) {
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
    unit* u = new_unit(&space_map, hex, type);
    game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
    return u;
  }
  std::set<int> in_sight() const {
    std::set<int> hexes;
    for (int h = 0; h <= space_map.last_hex; ++h)
      if (bitset_test(h + 1, space_map.in_sight)) hexes.insert(h);
    return hexes;
  }
  // The hexes whose units hiding leaves unseen, every hex shown before.
  static std::set<int> hidden_now() {
    for (int h = 0; h <= space_map.last_hex; ++h) tactical_hex_set_units_visible(space_map.view, h, 1);
    hide_unrevealed_units();
    std::set<int> hidden;
    for (int h = 0; h <= space_map.last_hex; ++h)
      if (!tactical_hex_units_visible(space_map.view, h)) hidden.insert(h);
    return hidden;
  }
  // The centre and its radius walk.
  std::set<int> area(int centre, int radius) const {
    std::vector<int> walk(2000);
    walk.resize(static_cast<size_t>(radius_walk(&space_map, centre, radius, walk.data(), 2000)));
    std::set<int> hexes(walk.begin(), walk.end());
    hexes.insert(centre);
    return hexes;
  }
};

}  // namespace worldtest
