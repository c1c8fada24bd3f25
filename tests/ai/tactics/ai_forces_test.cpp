// Forces, installations and transport room near a hex; the garrison planet;
// landing zones by distance; a planet's tallies of a race.
#include "ai/tactics/ai_forces.h"

#include <gtest/gtest.h>

#include <vector>

#include "ai/ai_util.h"
#include "rules/movement.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "tests/ai/ai_fixture.h"

namespace {

using aitest::AiWorld;

// Checks what the computer players measure around a hex: counts and strengths of forces,
// installations, cargo and free transport room, and beyond that the choice of a garrison planet,
// the sorting of landing zones and a planet's tallies. In the counting functions a race or class
// of -1 matches any. The counts are held against each other and against a plain walk over the
// map's unit list, also after units move, die, change type or lose their hex, since the places
// kept for units must follow each such change.
class Forces : public aitest::BigSpace {
 protected:
  unit* armed(int race, int cls, int hex, int ray, int missile) {
    unit_type t = ship(race, cls);
    t.ray_attack = ray;
    t.missile_attack = missile;
    return put(space_map, hex, t);
  }
};

TEST_F(Forces, WeightedStrength) {
  // The attacks add up to 4 + 6 = 10 and are scaled by the steps that are left: 10 steps with 2
  // lost and 3 damaged leave 5 and weigh 5. A unit of no steps weighs 0.
  struct Case {
    int steps, lost, damaged, want;
  } cases[] = {{10, 3, 0, 7}, {9, 2, 0, 7}, {10, 0, 0, 10}, {10, 2, 3, 5}, {0, 0, 0, 0}};
  int hex = at(5, 5);
  for (const Case& c : cases) {
    unit* u = armed(0, 3, hex++, 4, 6);
    u->strength = c.steps;
    u->lost_steps = c.lost;
    u->damaged_steps = c.damaged;
    EXPECT_EQ(c.want, weighted_strength(u)) << c.steps << " " << c.lost;
  }
  unit_type t = trooper(0, 5);
  t.soft_attack = 3;
  t.hard_attack = 2;
  // A ground unit weighs its soft and hard attack, 3 + 2 = 5; the ray attack of 50 must not enter.
  t.ray_attack = 50;
  EXPECT_EQ(5, weighted_strength(put(planet(), 44, t)));
}

TEST_F(Forces, CountsNearAHex) {
  // The layout gives the sums below: strength 2 on the centre, 2 and 3 on neighbouring hexes, 4
  // three rows away, and an unarmed dock 2 away. Within 1 that makes 3 units of strength 7, within
  // 3 it makes 5 units of strength 11, the dock adding to the count only.
  const int centre = at(10, 10);
  armed(0, 3, centre, 1, 1);
  armed(0, 4, beside(space_map, centre, SLOT_ABOVE), 2, 0);
  armed(1, 3, beside(space_map, centre, SLOT_LEFT_LOWER), 3, 0);
  armed(1, 3, at(10, 13), 4, 0);
  unit_type dock = ship(1, 26);
  dock.installation = 1;
  place_planet(1, at(12, 11));
  put(space_map, at(12, 10), dock);
  struct Case {
    const char* what;
    int race, cls, distance;
    int count, strength;
  } cases[] = {
      {"the hex itself", -1, -1, 0, 1, 2},
      {"on or next to it", -1, -1, 1, 3, 7},
      {"race 0", 0, -1, 1, 2, 4},
      {"class 4", -1, 4, 5, 1, 2},
      {"everything within 3, installations too", -1, -1, 3, 5, 11},
      {"race 1 within 3", 1, -1, 3, 3, 7},
  };
  for (const Case& c : cases) {
    // Starts at a value no sum can have, so a call that left the strength unwritten would be
    // noticed.
    int32_t strength = -1;
    EXPECT_EQ(c.count, count_forces_near(&space_map, c.race, c.cls, centre, c.distance, &strength)) << c.what;
    EXPECT_EQ(c.strength, strength) << c.what;
    EXPECT_EQ(c.count > 0 ? 1 : 0, unit_of_class_near(&space_map, c.race, c.cls, centre, c.distance)) << c.what;
  }
  // The dock belongs to race 1 and is 2 hexes away, so it is found for any race within 2, but not
  // for race 0, nor within 1.
  EXPECT_EQ(1, count_installations_near(&space_map, -1, centre, 2));
  EXPECT_EQ(0, count_installations_near(&space_map, 0, centre, 2));
  EXPECT_EQ(0, count_installations_near(&space_map, 1, centre, 1));
  int32_t s = 0;
  EXPECT_EQ(3642, kvtest::fatal_code_of([&] { count_forces_near(&space_map, -1, -1, -1, 1, &s); }));
  EXPECT_EQ(3639, kvtest::fatal_code_of([&] { count_forces_near(&space_map, -1, -1, centre, -1, &s); }));
  EXPECT_EQ(1883, kvtest::fatal_code_of([&] { unit_of_class_near(&space_map, 7, -1, centre, 1); }));
  EXPECT_EQ(1802, kvtest::fatal_code_of([&] { count_installations_near(&space_map, -1, centre, -1); }));
}

// One walk over several classes counts what the single counts sum to, for
// every race and distance, the border and the hex itself included.
TEST_F(Forces, CountsOfSeveralClassesSumTheSingleCounts) {
  const int centre = at(10, 10);
  // The calls below pass at most the first three classes. Ships of class 3 are on the map as well
  // and must be left out of those counts.
  const int classes[] = {8, 9, 25, 3};
  int n = 0;
  // Race goes by n % 3 and class by n % 4, so every pairing of the three races and four classes
  // occurs. The columns start at 0 to cover the border.
  for (int col = 0; col < 14; ++col)
    for (int row = 6; row < 15; row += 2, ++n) armed(n % 3, classes[n % 4], at(col, row + col % 2), 1, n % 3);
  armed(2, 9, centre, 1, 0);
  const int edge = at(0, 10);
  for (const int hex : {centre, edge})
    for (int race = -1; race < 3; ++race)
      for (int distance = 0; distance <= 4; ++distance)
        for (int count = 1; count <= 3; ++count) {
          int sum = 0;
          for (int i = 0; i < count; ++i) {
            int32_t s = 0;
            sum += count_forces_near(&space_map, race, classes[i], hex, distance, &s);
          }
          EXPECT_EQ(sum, count_forces_near_classes(&space_map, race, classes, count, hex, distance))
              << hex << " " << race << " " << distance << " " << count;
        }
  int32_t s = 0;
  // A -1 in the list of classes means any class, as it does in the single count, while -2 is a
  // fatal error.
  const int any[] = {-1};
  EXPECT_EQ(count_forces_near(&space_map, 1, -1, centre, 3, &s), count_forces_near_classes(&space_map, 1, any, 1, centre, 3));
  EXPECT_EQ(3642, kvtest::fatal_code_of([&] { count_forces_near_classes(&space_map, -1, classes, 2, -1, 1); }));
  EXPECT_EQ(3640, kvtest::fatal_code_of([&] {
    const int bad[] = {8, -2};
    count_forces_near_classes(&space_map, -1, bad, 2, centre, 1);
  }));
}

// The counts near a hex, and whether a unit stands near it, are those of the
// walk over the map's whole list, as ships are placed, move, die and come, a
// ship listed without a hex included (it counts from distance 2 on).
TEST_F(Forces, CountsAreTheWalksAfterPlacementsMovesAndDeaths) {
  // The yardstick: a plain walk over the unit list that keeps nothing between calls, returning the
  // count and the summed strength.
  auto walked = [&](int race, int cls, int hex, int distance) {
    int count = 0, sum = 0;
    for (const unit* u = space_map.units; u != nullptr; u = u->next_on_map) {
      if ((race != -1 && u->type->race != race) || (cls != -1 && u->type->unit_class != cls)) continue;
      // Distance 1 goes by the neighbour list and other distances by measured hexes. The two
      // differ at the border, so the yardstick has to make the same distinction.
      const bool near = distance == 1 ? the_rules.hex_same_or_adjacent(&space_map, u->hex, hex) != 0
                                      : the_rules.map_hex_distance(&space_map, hex, u->hex) <= distance;
      if (!near) continue;
      ++count;
      sum += weighted_strength(u);
    }
    return std::make_pair(count, sum);
  };
  auto expect_as_walked = [&](const char* when) {
    SCOPED_TRACE(when);
    int found = 0;
    const int classes[] = {3, 8};
    // Every 17th hex is asked about, which samples the map without walking it whole; the distances
    // run from the hex itself to 40.
    for (int hex = 0; hex <= space_map.last_hex; hex += 17)
      for (const int distance : {0, 1, 2, 3, 6, 11, 40})
        for (const int race : {-1, 0, 1})
          for (const int cls : {-1, 3}) {
            int32_t strength = -5;
            const auto [count, sum] = walked(race, cls, hex, distance);
            EXPECT_EQ(count, count_forces_near(&space_map, race, cls, hex, distance, &strength))
                << hex << " " << distance << " " << race << " " << cls;
            EXPECT_EQ(sum, strength) << hex << " " << distance << " " << race << " " << cls;
            for (int ask = 0; ask < 2; ++ask)  // the second answer as kept
              EXPECT_EQ(count > 0 ? 1 : 0, unit_of_class_near(&space_map, race, cls, hex, distance))
                  << hex << " " << distance << " " << race << " " << cls << " ask " << ask;
            EXPECT_EQ(walked(race, 3, hex, distance).first + walked(race, 8, hex, distance).first,
                      count_forces_near_classes(&space_map, race, classes, 2, hex, distance));
            found += count;
          }
    // Guards against a run in which all counts agree only because they are 0.
    EXPECT_GT(found, 0);
  };
  std::vector<unit*> ships;
  for (int i = 0; i < 120; ++i) {
    // Multiplying by 7919 and wrapping at the map's end scatters the ships instead of lining them
    // up. Taken hexes and planets are skipped, so a ship's index in the vector can be lower than
    // its i.
    const int hex = (i * 7919) % (space_map.last_hex + 1);
    const HexState& h = space_map.hexes[static_cast<size_t>(hex)];
    if (h.ground != nullptr || (h.flags & HEX_PLANET)) continue;
    ships.push_back(armed(i % 3, i % 4 ? 3 : 8, hex, 1 + i % 5, i % 2));
  }
  expect_as_walked("placed");
  for (size_t i = 0; i < ships.size(); i += 3) {
    unit* u = ships[i];
    // Starts on the ship's own hex, which is taken, so the search goes on at least once by 31
    // hexes and the ship really moves.
    int to = u->hex;
    while (space_map.hexes[static_cast<size_t>(to)].ground != nullptr) to = (to + 31) % (space_map.last_hex + 1);
    relocate_unit_layer(u, u->hex, to);
  }
  expect_as_walked("moved");
  // Indices 1, 5, 9 and so on are released here. The later steps use multiples of 4 and index 2,
  // so they never touch a released record.
  for (size_t i = 1; i < ships.size(); i += 4) {
    unlink_unit_from_map(ships[i]);
    unlink_unit_from_player(ships[i]);
    release_unit_record(ships[i]);
  }
  armed(2, 3, at(20, 20), 9, 0);
  expect_as_walked("destroyed and bought");
  // Ships of class 8 taken for class 3 of another race, as an upgrade or a
  // capture changes a type.
  const unit_type* retyped = &unit_types[add_type(ship(1, 3))];
  for (size_t i = 0; i < ships.size(); i += 4) {
    // Writing the type directly does not tell the kept places anything; unit_places_retype has to
    // be called after it, while the unit already has its new type.
    ships[i]->type = retyped;
    unit_places_retype(ships[i]);
  }
  expect_as_walked("types changed");
  // A listed ship without a hex, then back on the map.
  unit* lost = ships[2];
  // Map and unit are changed together: the hex forgets the ship, the ship gets -1, and only then
  // unit_places_follow takes over the new state. The ship stays in the map's unit list, so the
  // walk still meets it.
  space_map.hexes[static_cast<size_t>(lost->hex)].ground = nullptr;
  lost->hex = -1;
  unit_places_follow(lost);
  // An assertion, because comparing counts makes little sense once the kept places and the lists
  // disagree.
  ASSERT_TRUE(unit_places_match_lists());
  expect_as_walked("a ship without a hex");
  lost->hex = at(30, 5);
  while (space_map.hexes[static_cast<size_t>(lost->hex)].ground != nullptr) ++lost->hex;
  space_map.hexes[static_cast<size_t>(lost->hex)].ground = lost;
  unit_places_follow(lost);
  ASSERT_TRUE(unit_places_match_lists());
  expect_as_walked("back on the map");
}

TEST_F(Forces, DistanceOneNearTheBorderFollowsTheNeighbourList) {
  // A ship in column 1 is at distance 1 of a hex in column 0, but its
  // neighbour list leaves the border column out.
  const int edge = at(0, 10), inner = at(1, 10);
  // Makes sure of the premise: measured by distance the two hexes are 1 apart, so the 0 below
  // comes from the neighbour list and not from a ship too far away.
  ASSERT_EQ(1, dist(space_map, edge, inner));
  armed(1, 3, inner, 1, 0);
  int32_t s = 0;
  EXPECT_EQ(0, count_forces_near(&space_map, -1, -1, edge, 1, &s));
  EXPECT_EQ(1, count_forces_near(&space_map, -1, -1, edge, 2, &s));
  EXPECT_EQ(0, unit_of_class_near(&space_map, -1, -1, edge, 1));
  EXPECT_EQ(1, unit_of_class_near(&space_map, -1, -1, edge, 2));
}

TEST_F(Forces, TransportsAndTheirCargo) {
  unit_type hold = ship(0, 8);
  hold.capacity = 4;
  unit* full = put(space_map, at(10, 10), hold);
  unit* empty = put(space_map, at(10, 11), hold);
  unit_type hive = ship(0, 25);
  hive.capacity = 2;
  unit* h = put(space_map, at(10, 20), hive);
  unit_type soldier = trooper(0, 5);
  soldier.soft_attack = 2;
  soldier.hard_attack = 1;
  for (int i = 0; i < 3; ++i) load_unit(put(planet(), 40 + i, soldier), full);
  load_unit(put(planet(), 50, soldier), h);
  int32_t cargo = -1;
  // The answer is the number of units carried, not of transports: one of the two ships in reach
  // holds 3 and the other none. Each soldier weighs 2 + 1 = 3, so the cargo is 9. Within 10 the
  // class 25 ship 8 rows away adds its one soldier.
  EXPECT_EQ(3, transports_near_hex(0, at(10, 12), 2, &cargo));
  EXPECT_EQ(9, cargo);
  EXPECT_EQ(4, transports_near_hex(-1, at(10, 12), 10, &cargo));
  // With nothing found the cargo is set to 0, whereas a hex of -1 returns at once and leaves it as
  // it was, here -7.
  EXPECT_EQ(0, transports_near_hex(1, at(10, 12), 10, &cargo));
  EXPECT_EQ(0, cargo);
  cargo = -7;
  EXPECT_EQ(0, transports_near_hex(0, -1, 2, &cargo));
  EXPECT_EQ(-7, cargo);
  // The loaded ship has 4 - 3 = 1 place free and the empty one 4. Within 10 the class 25 ship adds
  // 2 - 1 = 1.
  EXPECT_EQ(1 + 4, free_transport_capacity_near(0, at(10, 12), 2));
  EXPECT_EQ(1 + 4 + 1, free_transport_capacity_near(0, at(10, 12), 10));
  load_unit(put(planet(), 51, soldier), full);
  EXPECT_EQ(0 + 4, free_transport_capacity_near(0, at(10, 12), 2));
  (void)empty;
  EXPECT_EQ(1874, kvtest::fatal_code_of([&] { free_transport_capacity_near(0, -1, 2); }));
  EXPECT_EQ(1873, kvtest::fatal_code_of([&] { free_transport_capacity_near(0, 5, 99999); }));
}

TEST_F(Forces, GarrisonPlanet) {
  unit_type hold = ship(0, 8);
  hold.capacity = 6;
  unit* transport = put(space_map, at(20, 20), hold);
  // One soldier on board, so each garrison limit in the table is its base number plus 1.
  load_unit(trooper_at(0, 5, 90), transport);
  own_planet(0, 0);  // far, big garrison
  own_planet(1, 0);  // near, small garrison
  place_planet(1, at(20, 23));
  planet_maps[0].tallies[0][TALLY_UNITS] = 13;
  planet_maps[0].tallies[0][TALLY_TECH_FACILITIES] = 1;
  planet_maps[0].tallies[0][TALLY_MILITARY_COMPLEXES] = 1;
  planet_maps[1].tallies[0][TALLY_UNITS] = 2;
  // The far planet is taken only if its garrison reaches the base for its installations plus the
  // cargo: with both kinds 12 + 1 = 13, so 13 passes and 12 does not. Below the limit the nearest
  // own planet is taken, although it has only 2 units. In turn 2 of a random war the limit is
  // waived, which also leads to the nearest.
  struct Case {
    const char* what;
    int custom_war, turn, far_units;
    int want_planet;
    int tech = 1, complex = 1;
  } cases[] = {
      {"turn 2 of a random war: any garrison", 1, 2, 13, 1},
      {"turn 4: 12 plus the cargo", 1, 4, 13, 0},
      {"turn 4: one too few, the nearest", 1, 4, 12, 1},
      {"a predefined battle in turn 2", 0, 2, 13, 0},
      {"a Tech Facility alone: 10 plus the cargo", 1, 4, 11, 0, 1, 0},
      {"a Tech Facility alone: one too few", 1, 4, 10, 1, 1, 0},
      {"a Military Complex alone: 8 plus the cargo", 1, 4, 9, 0, 0, 1},
      {"a Military Complex alone: one too few", 1, 4, 8, 1, 0, 1},
      {"neither: 6 plus the cargo", 1, 4, 7, 0, 0, 0},
      {"neither: one too few", 1, 4, 6, 1, 0, 0},
  };
  // The cases share one world, so each sets all the values it depends on.
  for (const Case& c : cases) {
    game_state.custom_war = c.custom_war;
    space_map.round_counter = c.turn;
    planet_maps[0].tallies[0][TALLY_UNITS] = c.far_units;
    planet_maps[0].tallies[0][TALLY_TECH_FACILITIES] = c.tech;
    planet_maps[0].tallies[0][TALLY_MILITARY_COMPLEXES] = c.complex;
    int32_t hex = -5;
    map_record* found = nullptr;
    EXPECT_EQ(1, ai_find_garrison_planet(0, transport, &hex, &found)) << c.what;
    EXPECT_EQ(&planet_maps[c.want_planet], found) << c.what;
    EXPECT_EQ(planet_maps[c.want_planet].planet_hex, hex) << c.what;
  }
  // With both own planets under invasion there is none to choose: the answer is 0 and neither
  // output is written, so a caller must not read them.
  planet_maps[0].flags |= MAP_INVASION_IN_PROGRESS;
  planet_maps[1].flags |= MAP_INVASION_IN_PROGRESS;
  int32_t hex = -5;
  map_record* found = nullptr;
  EXPECT_EQ(0, ai_find_garrison_planet(0, transport, &hex, &found));
  EXPECT_EQ(-5, hex);
  EXPECT_EQ(nullptr, found);
}

TEST_F(Forces, LandingZonesByDistance) {
  // Zones at distances 5, 2, 7, 2 from hex 44 of Terra.
  std::vector<int> hexes = {hex_at(planet(), 9, 4), hex_at(planet(), 4, 2), hex_at(planet(), 11, 4),
                            hex_at(planet(), 4, 6)};
  std::vector<int> want_d = {5, 2, 7, 2};
  for (size_t i = 0; i < hexes.size(); ++i) ASSERT_EQ(want_d[i], dist(planet(), 44, hexes[i])) << i;
  landing_zone* head = nullptr;
  // Built from the last zone to the first, so that the list starts out in the order of the vector.
  for (int i = 3; i >= 0; --i) head = new landing_zone{hexes[static_cast<size_t>(i)], head};
  planet().landing_zones = head;
  sort_landing_zones(&planet(), 44);
  std::vector<int> got;
  for (landing_zone* z = planet().landing_zones; z != nullptr; z = z->next) got.push_back(z->hex);
  // The two zones at distance 2 keep their order, index 1 before index 3, so the sort must be
  // stable.
  EXPECT_EQ((std::vector<int>{hexes[1], hexes[3], hexes[0], hexes[2]}), got);
  EXPECT_EQ(1887, kvtest::fatal_code_of([&] { sort_landing_zones(&planet(), 120); }));
}

TEST_F(Forces, PlanetRaceBlock) {
  // Each tally gets its place in the output as its value, so an exchange of two of them would show
  // in the comparison.
  int32_t* t = planet().tallies[1];
  t[TALLY_INSTALLATIONS] = 1;
  t[TALLY_MILITIA] = 2;
  t[TALLY_UNITS] = 3;
  t[TALLY_MILITARY_COMPLEXES] = 4;
  t[TALLY_TECH_FACILITIES] = 5;
  t[TALLY_CITIES] = 6;
  planet().totals[TALLY_CITIES] = 9;
  int32_t out[6] = {};
  get_planet_race_block(&planet(), 1, out);
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}), std::vector<int32_t>(out, out + 6));
  // A race number of 7 is no error here: the planet's totals are given instead of one race's
  // tallies, hence 9 cities and not 6.
  get_planet_race_block(&planet(), 7, out);
  EXPECT_EQ(9, out[5]);
  EXPECT_EQ(4149, kvtest::fatal_code_of([&] { get_planet_race_block(nullptr, 0, out); }));
}

}  // namespace
