// The computer players' searches on the ground-phase planet: the enemy
// search's air rule, cities, landing zones, the installation near a hex and
// the units of a hex.
#include "ai/tactics/ai_search.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/space/ai_turns.h"
#include "rules/unit_destruction.h"
#include "tests/ai/ai_fixture.h"
#include "world/cargo.h"

namespace {

using aitest::AiWorld;

class GroundSearch : public AiWorld {
 protected:
  void SetUp() override {
    AiWorld::SetUp();
    show(planet());
    game_state.ground_phase_planet = &planet();
  }
};

TEST_F(GroundSearch, TheAirRuleOfTheEnemySearch) {
  unit* flyer = trooper_at(1, 23, 46);
  ASSERT_TRUE(flyer->has(UNIT_AIR));
  trooper_at(1, 5, 60);
  int32_t out = -5;
  // From an empty hex the flyer is nearest.
  ai_nearest_enemy_unit(&planet(), 0, -1, 44, &out);
  EXPECT_EQ(46, out);
  // From a hex whose shown ground unit is not AA, flyers are no candidates.
  trooper_at(0, 5, 44);
  ai_nearest_enemy_unit(&planet(), 0, -1, 44, &out);
  EXPECT_EQ(60, out);
  trooper_at(0, 9, 34);
  ai_nearest_enemy_unit(&planet(), 0, -1, 34, &out);
  EXPECT_EQ(46, out);
}

TEST_F(GroundSearch, CitiesLandingZonesAndInstallations) {
  new_city(&planet(), 22, 0);
  new_city(&planet(), 77, 0);
  new_city(&planet_maps[1], 50, 0);  // another planet
  int32_t out = -5;
  EXPECT_EQ(1, ai_nearest_own_city(0, 78, &out));
  EXPECT_EQ(77, out);
  EXPECT_EQ(0, ai_nearest_own_city(1, 70, &out));
  EXPECT_EQ(70, out);
  EXPECT_EQ(0, ai_nearest_landing_zone(70, &out));
  EXPECT_EQ(70, out);
  planet().landing_zones = new landing_zone{91, new landing_zone{13, nullptr}};
  EXPECT_EQ(1, ai_nearest_landing_zone(70, &out));
  EXPECT_EQ(91, out);
  EXPECT_EQ(1842, kvtest::fatal_code_of([&] { ai_nearest_landing_zone(500, &out); }));
  game_state.ground_phase_planet = nullptr;
  EXPECT_EQ(1840, kvtest::fatal_code_of([&] { ai_nearest_landing_zone(5, &out); }));
}

TEST_F(GroundSearch, NeighbourHexNearInstallations) {
  trooper_at(0, 18, 88);  // own Mine, further away
  int32_t out = -5;
  EXPECT_EQ(1, ai_pick_neighbour_hex(0, 44, &out));
  EXPECT_EQ(88, out);
  unit* foreign = trooper_at(1, 19, beside(planet(), 44, SLOT_RIGHT_LOWER));
  EXPECT_EQ(1, ai_pick_neighbour_hex(0, 44, &out));
  EXPECT_EQ(foreign->hex, out);
  EXPECT_EQ(0, ai_pick_neighbour_hex(2, 20, &out));
  EXPECT_EQ(20, out);
}

// The walk over the player's installations stops at the first 2 hexes away,
// even before one on the hex itself.
TEST_F(GroundSearch, NeighbourHexStopsAtDistanceTwo) {
  for (bool two_first : {true, false}) {
    fresh();
    const int two_away = hex_at(planet(), 6, 4);
    unit* a = nullptr;
    unit* b = nullptr;
    if (two_first) {
      a = trooper_at(0, 18, two_away);
      b = trooper_at(0, 18, 44);
    } else {
      b = trooper_at(0, 18, 44);
      a = trooper_at(0, 18, two_away);
    }
    ASSERT_EQ(2, dist(planet(), 44, two_away));
    const bool a_first_in_list = [&] {
      for (const unit* u = players[race_slot[0]].units; u != nullptr; u = u->next_of_owner) {
        if (u == a) return true;
        if (u == b) return false;
      }
      return false;
    }();
    int32_t out = -5;
    EXPECT_EQ(1, ai_pick_neighbour_hex(0, 44, &out));
    EXPECT_EQ(a_first_in_list ? two_away : 44, out) << two_first;
  }
}

// With the installations kept from the last ask, the search answers from
// every hex as the walk of the player's list does, twice over, after
// installations are added, lost and captured and the list is ordered again.
TEST_F(GroundSearch, KeptInstallationsAnswerAsTheWholeWalk) {
  std::vector<unit*> installations;
  for (int hex : {88, 13, 57, 102}) {
    trooper_at(0, 5, hex + 1);  // other own units between them in the lists
    installations.push_back(trooper_at(0, 18, hex));
  }
  trooper_at(1, 19, 35);
  unit_type captured = trooper(1, 18);
  captured.installation = 1;
  ground_type_table[1][18][captured.tech_level] = add_type(captured);
  // Every hex asked in turn: the later asks find the first one's walk kept;
  // walked, every ask walks the list anew.
  auto answers = [this](bool walked) {
    std::vector<int32_t> all;
    for (int h = 0; h <= planet().last_hex; ++h) {
      if (walked) note_owner_list_change(race_slot[0]);
      int32_t out = -5;
      all.push_back(ai_pick_neighbour_hex(0, h, &out));
      all.push_back(out);
    }
    return all;
  };
  const std::vector<int32_t> first = answers(true);
  EXPECT_EQ(first, answers(false));
  EXPECT_EQ(first, answers(false));
  const unit_type elsewhere = trooper(1, 5);
  struct Change {
    const char* what;
    std::function<void()> make;
    bool moves_answers;
  };
  const Change changes[] = {
      {"added", [&] { installations.push_back(trooper_at(0, 18, 66)); }, true},
      {"ordered", [&] { ai_order_ground_units(players[race_slot[0]]); }, false},
      {"another race's unit on another planet", [&] { put(planet_maps[1], 30, elsewhere); }, false},
      {"lost", [&] { kill_unit(&unit_selection, installations[0], 1); }, true},
      {"captured", [&] { ASSERT_EQ(1, change_unit_owner(installations[1], 1)); }, true},
  };
  std::vector<int32_t> before = first;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    answers(false);  // kept before the change
    c.make();
    const std::vector<int32_t> kept = answers(false);
    EXPECT_EQ(answers(true), kept);
    EXPECT_EQ(c.moves_answers, before != kept);
    before = kept;
  }
}

TEST_F(GroundSearch, UnitAtHexAndItsLayers) {
  unit* ground = trooper_at(1, 5, 44);
  unit* air = trooper_at(1, 23, 44);
  unit* got = nullptr;
  EXPECT_EQ(1, unit_at_hex(44, &got, &planet(), 1));
  EXPECT_EQ(ground, got);
  EXPECT_EQ(1, unit_at_hex(44, &got, &planet(), 0));
  EXPECT_EQ(air, got);
  EXPECT_EQ(1940, kvtest::fatal_code_of([&] { unit_at_hex(44, &got, &planet(), 2); }));
  EXPECT_EQ(1939, kvtest::fatal_code_of([&] { unit_at_hex(120, &got, &planet(), 1); }));
  EXPECT_EQ(1926, kvtest::fatal_code_of([&] { unit_at_hex(45, &got, &planet(), 1); }));
}

}  // namespace
