// A computer race's planet defence: the forces around the nearest hostile
// unit of a threatened planet are weighed; the race's ships fall back to a
// planet farther off or further ships are called in; hunters go after the
// hostile units marked weak.
#include "ai/space/ai_planet_threats.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ai/ai_census.h"
#include "ai/ai_util.h"
#include "ai/space/ai_unit_order.h"
#include "tests/ai/space/ai_fleet_fixture.h"
#include "world/unit_places.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class PlanetThreats : public aitest::FleetWorld {
 protected:
  void SetUp() override {
    FleetWorld::SetUp();
    // Race 1 holds Terra at (20, 10) and Luna far off at (5, 25).
    space(40, 30, at(20, 10), at(5, 25));
    computer_to_move(1);
    players[race_slot[0]].planets = nullptr;
    own_planet(1, 1);
    own_planet(0, 1);
  }
  // A ship of the race with the effective steps, no weapons.
  unit* steps_ship(int race, int cls, int hex, int steps = 10) {
    unit* u = vessel(race, cls, hex);
    u->damaged_steps = 10 - steps;
    return u;
  }
  static int top(const unit* u) { return u->destination_stack[0]; }
  // n race 0 ships of 10 steps: the threat at the hex, the others east of
  // it within 4 hexes and farther from Terra.
  void enemies_around(int threat, int n) {
    steps_ship(0, 3, threat);
    const int terra = at(20, 10);
    for (int h = 0; h <= space_map.last_hex && n > 1; ++h) {
      if (h == threat || h / space_map.rows <= threat / space_map.rows || dist(space_map, h, threat) > 4) continue;
      if (dist(space_map, h, terra) <= dist(space_map, threat, terra)) continue;
      steps_ship(0, 3, h);
      --n;
    }
  }
};

TEST_F(PlanetThreats, AThreatWithin3HexesIsWeighed) {
  for (int d : {3, 4}) {
    fresh();
    const int threat = at(20, 10 + d);
    steps_ship(0, 3, threat);
    unit* called = steps_ship(1, 0, threat + 5);  // a Battleship 5 from the threat
    ai_planet_threats(1);
    EXPECT_EQ(d == 3 ? threat : -1, top(called)) << d;
  }
}

TEST_F(PlanetThreats, FallBackOrPullIn) {
  struct Case {
    const char* what;
    int own, enemies;
    bool falls_back;
  } cases[] = {
      {"O = 2, E = 5: pulls in", 2, 5, false},
      {"O = 2, E = 6: falls back", 2, 6, true},
      {"O = 0: pulls in", 0, 1, false},
      {"O = 4, E = 5: holds", 4, 5, false},
  };
  for (const Case& c : cases) {
    fresh();
    const int threat = at(20, 13);
    enemies_around(threat, c.enemies);
    std::vector<unit*> near;
    for (int i = 0; i < c.own; ++i) near.push_back(steps_ship(1, 3, at(19 - i, 13)));
    unit* far = steps_ship(1, 0, at(20, 19));  // a Battleship 6 from the threat
    ai_planet_threats(1);
    for (unit* u : near) EXPECT_EQ(c.falls_back ? at(20, 10) : -1, top(u)) << c.what;
    EXPECT_EQ(c.falls_back || c.own == 4 ? -1 : threat, top(far)) << c.what;
  }
}

TEST_F(PlanetThreats, ClassesCalledIn) {
  struct Case {
    int cls;
    bool pulled;
  } cases[] = {{13, false}, {16, false}, {18, false}, {20, false}, {12, false}, {26, false},
               {8, true},   {15, true},  {3, true},   {0, true}};
  for (const Case& c : cases) {
    fresh();
    const int threat = at(20, 13);
    steps_ship(0, 3, threat);
    unit* u = steps_ship(1, c.cls, at(20, 18));
    ai_planet_threats(1);
    EXPECT_EQ(c.pulled ? threat : -1, top(u)) << c.cls;
  }
}

TEST_F(PlanetThreats, WhoIsCalledIn) {
  const int threat = at(20, 13);
  enemies_around(threat, 5);
  unit* too_near = steps_ship(1, 3, at(20, 15));   // 2 from the threat
  unit* too_far = steps_ship(1, 3, at(20, 20));    // 7: beyond movement + 2
  unit* busy = steps_ship(1, 3, at(20, 17));
  busy->destination_stack[0] = at(30, 20);
  unit* busy_battleship = steps_ship(1, 0, at(20, 18));
  busy_battleship->destination_stack[0] = at(30, 20);
  ai_planet_threats(1);
  EXPECT_EQ(-1, top(too_near));
  EXPECT_EQ(-1, top(too_far));
  EXPECT_EQ(at(30, 20), top(busy));
  EXPECT_EQ(threat, top(busy_battleship));
}

TEST_F(PlanetThreats, ThePullStopsOnceTwoTotalsAreMatched) {
  const int threat = at(20, 13);
  steps_ship(0, 3, threat, 10);  // E 1, steps 10, strength 0
  // Made last to first: the list holds the newest first.
  unit* third = steps_ship(1, 3, at(19, 18), 10);
  unit* second = steps_ship(1, 3, at(20, 19), 10);
  unit* first = steps_ship(1, 3, at(20, 18), 4);
  ai_planet_threats(1);
  // The first matches count and strength.
  EXPECT_EQ(threat, top(first));
  EXPECT_EQ(-1, top(second));
  EXPECT_EQ(-1, top(third));
}

TEST_F(PlanetThreats, NoRefugeMoreThan2FromTheThreat) {
  players[race_slot[1]].planets = nullptr;
  own_planet(0, 1);  // Terra alone
  const int threat = at(20, 12);
  for (int i = 0; i < 6; ++i) steps_ship(0, 3, i == 0 ? threat : at(24 + i, 12), 10);
  unit* u = steps_ship(1, 3, at(21, 12), 1);
  ai_planet_threats(1);
  EXPECT_EQ(-1, top(u));
}

TEST_F(PlanetThreats, HuntsForWeakUnits) {
  struct Case {
    const char* what;
    int weak_steps, hunter_steps;
    bool hunted, mark_kept;
  } cases[] = {
      {"6 effective steps: mark cleared", 6, 10, false, false},
      {"5 steps and a hunter of 1", 5, 1, true, true},
      {"no unit of the race to hunt it", 5, 0, false, false},
  };
  for (const Case& c : cases) {
    fresh();
    unit* weak = steps_ship(0, 3, at(30, 5), c.weak_steps);
    weak->set(UNIT_WEAK, true);
    unit* hunter = c.hunter_steps > 0 ? steps_ship(1, 3, at(30, 9), c.hunter_steps) : nullptr;
    ScriptedRandom random({kNo});
    ai_hunt_weak_units(1);
    if (hunter != nullptr) {
      EXPECT_EQ(c.hunted ? weak->hex : -1, top(hunter)) << c.what;
    }
    EXPECT_EQ(c.mark_kept, weak->has(UNIT_WEAK)) << c.what;
  }
}

// A hunt that found no weak unit in a list does not hide the marks set
// later, the units that join the list marked, nor a mark the hunt left.
TEST_F(PlanetThreats, MarksSetAfterAHuntThatFoundNoneAreHunted) {
  unit* weak = steps_ship(0, 3, at(30, 5), 5);
  unit* seen = steps_ship(0, 3, at(34, 5), 5);
  unit* hunter = steps_ship(1, 3, at(30, 9), 1);
  ScriptedRandom random({kNo, kNo, kNo, kNo, kNo, kNo});
  ai_hunt_weak_units(1);
  EXPECT_EQ(-1, top(hunter)) << "nothing marked";
  // Marked by the computer's rating: in the first list, not in sight.
  unit* rated[] = {weak, seen};
  unit* in_sight[] = {seen};
  int in_sight_count = 1;
  mark_weak_units(rated, 2, in_sight, &in_sight_count);
  ASSERT_TRUE(weak->has(UNIT_WEAK));
  ai_hunt_weak_units(1);
  EXPECT_EQ(weak->hex, top(hunter)) << "marked after the hunt";
  EXPECT_TRUE(weak->has(UNIT_WEAK));
  // The mark the hunt left is hunted again where the unit went.
  const int to = at(31, 5);
  hs(space_map, weak->hex).ground = nullptr;
  weak->hex = to;
  hs(space_map, to).ground = weak;
  unit_places_follow(weak);
  ai_hunt_weak_units(1);
  EXPECT_EQ(to, top(hunter)) << "the mark left, the unit moved";
  // Cleared by a hunt that finds it too strong, marked again once it lost steps.
  weak->damaged_steps = 3;
  ai_hunt_weak_units(1);
  EXPECT_FALSE(weak->has(UNIT_WEAK)) << "7 steps: cleared";
  ai_hunt_weak_units(1);
  weak->damaged_steps = 6;
  in_sight_count = 1;
  mark_weak_units(rated, 2, in_sight, &in_sight_count);
  hunter->destination_stack[0] = -1;
  ai_hunt_weak_units(1);
  EXPECT_EQ(to, top(hunter)) << "marked again after two hunts found none";
  // A new unit of the list, marked before the next hunt.
  kill_unit(&unit_selection, weak, 0);
  ai_hunt_weak_units(1);
  unit* fresh_weak = steps_ship(0, 3, at(30, 5), 4);
  unit* rated_again[] = {fresh_weak};
  in_sight_count = 1;
  mark_weak_units(rated_again, 1, in_sight, &in_sight_count);
  hunter->destination_stack[0] = -1;
  ai_hunt_weak_units(1);
  EXPECT_EQ(fresh_weak->hex, top(hunter)) << "a new unit marked";
}

TEST_F(PlanetThreats, CountsForcesNearAHex) {
  steps_ship(0, 3, at(20, 13), 7);
  steps_ship(2, 3, at(20, 16), 5);
  steps_ship(2, 3, at(20, 18), 5);  // 5 away
  steps_ship(1, 3, at(20, 14), 10);
  int32_t n = 0, s = 0, t = 0;
  EXPECT_EQ(1, count_forces_near_hex(&space_map, 1, -1, 4, at(20, 13), &n, &s, &t));
  EXPECT_EQ(2, n);
  EXPECT_EQ(12, s);
  EXPECT_EQ(1, count_forces_near_hex(&space_map, 1, 1, 4, at(20, 13), &n, &s, &t));
  EXPECT_EQ(1, n);
  EXPECT_EQ(0, count_forces_near_hex(&space_map, 1, 6, 4, at(20, 13), &n, &s, &t));
}

// The counts of each side near a hex are those of a walk of every player's
// whole list, after ships are made, moved and killed, with a hex at the edge
// and one far from every ship.
TEST_F(PlanetThreats, ForcesNearAHexAreTheWalksAfterPlacementsMovesAndDeaths) {
  auto walked = [](int race, int filter, int radius, int hex) {
    std::vector<int32_t> f(3, 0);
    for (int s = 0; s < num_players; ++s) {
      const int r = players[s].race;
      if (!valid_race(r) || (filter == -1 ? r == race : r != filter)) continue;
      for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner) {
        if (u->map != &space_map || dist(space_map, hex, u->hex) > radius) continue;
        f[0] += 1;
        f[1] += effective_strength(u);
        f[2] += weighted_strength(u);
      }
    }
    return f;
  };
  std::vector<unit*> ships;
  for (int k = 0; k < 24; ++k)
    ships.push_back(steps_ship(k % 3, 3, at(14 + (k * 7) % 13, 8 + (k * 5) % 11), 3 + k % 8));
  const std::vector<int> hexes = {at(20, 13), at(15, 9), at(0, 0), at(39, 29), at(26, 18), at(2, 27)};
  auto expect_walk = [&](const char* when) {
    for (int hex : hexes)
      for (int radius : {1, 2, 4})
        for (auto [race, filter] : {std::pair{1, -1}, {1, 1}, {0, -1}, {2, 2}, {1, 6}}) {
          int32_t n = -1, steps = -1, strength = -1;
          const int any = count_forces_near_hex(&space_map, race, filter, radius, hex, &n, &steps, &strength);
          EXPECT_EQ(walked(race, filter, radius, hex), (std::vector<int32_t>{n, steps, strength}))
              << when << " hex " << hex << " radius " << radius << " race " << race << " filter " << filter;
          EXPECT_EQ(n > 0 ? 1 : 0, any);
        }
  };
  expect_walk("as placed");
  for (size_t k = 0; k < ships.size(); k += 3) {
    unit* u = ships[k];
    const int to = at(20 + static_cast<int>(k) % 5, 12 + static_cast<int>(k) % 4);
    if (hs(space_map, to).ground != nullptr) continue;
    hs(space_map, u->hex).ground = nullptr;
    u->hex = to;
    hs(space_map, to).ground = u;
    unit_places_follow(u);
  }
  expect_walk("after moves");
  for (size_t k = 1; k < ships.size(); k += 4) kill_unit(&unit_selection, ships[k], 0);
  steps_ship(2, 3, at(20, 14), 6);
  expect_walk("after deaths and a new ship");
  int32_t n = 0, steps = 0, strength = 0;
  EXPECT_EQ(0, count_forces_near_hex(&space_map, 1, -1, 1, at(2, 27), &n, &steps, &strength));
  EXPECT_EQ(0, n);
}

}  // namespace
