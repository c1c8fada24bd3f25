// The place index tests' world: a space map of several blocks each way,
// ships placed on free hexes along a fixed sequence, and what the index
// stands for, worked out from the map's whole list.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/bitset.h"
#include "tests/world/world_fixture.h"
#include "world/hexgeom.h"
#include "world/unit_places.h"

namespace worldtest {

class UnitPlaces : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
    // A space map of several blocks each way.
    tactical_map_free(space_map.view);
    make_map(space_map, -1, kColumns, kRows);
    current_map = &space_map;
    current_hexes = space_map.hexes.data();
    current_view = space_map.view;
  }

  static constexpr int kColumns = 41, kRows = 33;

  // What the index stands for: the map's list read whole.
  static std::vector<unit*> walk(const map_record& m, int hex, int radius) {
    std::vector<unit*> out;
    for (unit* u = m.units; u != nullptr; u = u->next_on_map)
      if (u->hex >= 0 && the_rules.map_hex_distance(&m, hex, u->hex) <= radius) out.push_back(u);
    return out;
  }

  // The nearest unit of the map's list that `take` takes, below a limit:
  // the first within 1, else the first at the least distance; its hex, or -1.
  template <typename Take>
  static int32_t walk_nearest_of(const map_record& m, int hex, int limit, Take take) {
    int best = limit;
    int32_t result = -1;
    for (unit* u = m.units; u != nullptr; u = u->next_on_map) {
      if (u->hex < 0 || !take(u)) continue;
      const int d = the_rules.map_hex_distance(&m, hex, u->hex);
      if (d >= best) continue;
      best = d;
      result = u->hex;
      if (d <= 1) break;
    }
    return result;
  }

  // The units of the map's list on hexes of a set (bit h + 1 for hex h).
  static std::vector<unit*> walk_set_of(const map_record& m, const std::vector<uint32_t>& set) {
    std::vector<unit*> out;
    for (unit* u = m.units; u != nullptr; u = u->next_on_map)
      if (u->hex >= 0 && bitset_test(u->hex + 1, set.data())) out.push_back(u);
    return out;
  }

  // Every centre of a grid over the map and radii from none to the whole map.
  void expect_as_walked(map_record& m, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(unit_places_match_lists());
    // The units of some races, in no order: those of the list walked.
    for (const uint32_t races : {race_mask_bit(0), race_mask_bit(1), race_mask_bit(0) | race_mask_bit(1), 0u}) {
      std::vector<unit*> of_races, walked;
      ASSERT_TRUE(units_of_races(&m, races, of_races));
      for (unit* u = m.units; u != nullptr; u = u->next_on_map)
        if (race_mask_bit(u->type->race) & races) walked.push_back(u);
      std::sort(of_races.begin(), of_races.end());
      std::sort(walked.begin(), walked.end());
      EXPECT_EQ(walked, of_races) << "races " << races;
    }
    for (int h = 0; h <= m.last_hex; h += 37)
      for (int radius : {0, 1, 2, 5, 9, 16, 60}) {
        std::vector<unit*> near;
        ASSERT_TRUE(units_near_hex(&m, h, radius, near));
        EXPECT_EQ(walk(m, h, radius), near) << "hex " << h << " radius " << radius;
      }
  }

  // A hex of the map with nothing in it, picked along a fixed sequence.
  int free_hex(map_record& m) {
    for (;;) {
      seed_ = seed_ * 1103515245u + 12345u;
      const int h = static_cast<int>((seed_ >> 8) % static_cast<uint32_t>(m.last_hex + 1));
      if (m.hexes[static_cast<size_t>(h)].ground == nullptr && !(m.hexes[static_cast<size_t>(h)].flags & HEX_PLANET))
        return h;
    }
  }

  void destroy(unit* u) {
    unlink_unit_from_map(u);
    unlink_unit_from_player(u);
    release_unit_record(u);
  }

  uint32_t seed_ = 7;
};

}  // namespace worldtest
