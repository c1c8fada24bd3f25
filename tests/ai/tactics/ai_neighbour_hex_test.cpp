// The hex a computer's ground unit heads for beside its installations, asked
// on two planets in turn while the player's list changes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ai/space/ai_turns.h"
#include "ai/tactics/ai_search.h"
#include "rules/unit_destruction.h"
#include "tests/ai/ai_fixture.h"
#include "world/cargo.h"

namespace {

using aitest::AiWorld;

class NeighbourHex : public AiWorld {
 protected:
  void SetUp() override {
    AiWorld::SetUp();
    show(planet());
  }

  map_record& other() { return planet_maps[1]; }

  // Race 0's answer from the hex on the planet.
  int32_t asked(map_record& m, int hex) {
    game_state.ground_phase_planet = &m;
    int32_t out = -5;
    EXPECT_EQ(1, ai_pick_neighbour_hex(0, hex, &out));
    return out;
  }

  // Race 0's answers from every hex of the planet; walked: each after a change
  // of the list that is not told, so that every ask walks the list anew.
  std::vector<int32_t> answers(map_record& m, bool walked) {
    game_state.ground_phase_planet = &m;
    std::vector<int32_t> all;
    for (int h = 0; h <= m.last_hex; ++h) {
      if (walked) note_owner_list_change(race_slot[0]);
      int32_t out = -5;
      all.push_back(ai_pick_neighbour_hex(0, h, &out));
      all.push_back(out);
    }
    return all;
  }

  unit* building(map_record& m, int hex) {
    unit_type t = trooper(0, 18);
    t.installation = 1;
    return put(m, hex, t);
  }
};

// The player's installations kept from one planet's asks answer on the other
// planet as the walk of the whole list does, while units of other types join
// and leave the list on both planets and in space and the list is ordered
// again; installations added, lost and captured move the answers at once.
TEST_F(NeighbourHex, KeptInstallationsHoldWhileOtherUnitsJoinAndLeave) {
  std::vector<unit*> terra, luna;
  for (int hex : {88, 13, 57}) {
    trooper_at(0, 5, hex + 1);
    terra.push_back(building(planet(), hex));
  }
  for (int hex : {30, 102}) {
    trooper_at(0, 5, hex + 2);
    luna.push_back(building(other(), hex));
  }
  const int near_88 = hex_at(planet(), 88 / planet().rows + 3, 88 % planet().rows);
  ASSERT_EQ(3, dist(planet(), near_88, 88));
  EXPECT_EQ(88, asked(planet(), near_88));
  EXPECT_EQ(30, asked(other(), 30 + 3 * other().rows));
  std::vector<unit*> soldiers;
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a soldier made here", [&] { soldiers.push_back(trooper_at(0, 5, 70)); }},
      {"a soldier made on the other planet", [&] { soldiers.push_back(put(other(), 64, trooper(0, 5))); }},
      {"a ship made in space", [&] { ship_at(0, 3, 40); }},
      {"the list ordered", [&] { ai_order_ground_units(players[race_slot[0]]); }},
      {"a soldier lost", [&] { kill_unit(&unit_selection, soldiers[0], 1); }},
      {"another race's soldier", [&] { trooper_at(1, 5, 71); }},
      {"a building added on the other planet", [&] { luna.push_back(building(other(), 80)); }},
      {"a building added here", [&] { terra.push_back(building(planet(), 98)); }},
      {"a soldier made after it", [&] { trooper_at(0, 5, 72); }},
      {"a building lost", [&] { kill_unit(&unit_selection, terra[0], 1); }},
      {"a building captured", [&] { ASSERT_EQ(1, change_unit_owner(luna[0], 1)); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Both planets asked before the change, the other one last.
    answers(planet(), false);
    answers(other(), false);
    c.make();
    const std::vector<int32_t> kept = answers(planet(), false);
    const std::vector<int32_t> kept_other = answers(other(), false);
    EXPECT_EQ(answers(planet(), true), kept);
    EXPECT_EQ(answers(other(), true), kept_other);
  }
  // The buildings added stand two hexes from where the units ask: the one at
  // 88 is lost, the one at 30 another player's.
  EXPECT_EQ(98, asked(planet(), near_88));
  EXPECT_EQ(80, asked(other(), 30 + 3 * other().rows));
}

}  // namespace
