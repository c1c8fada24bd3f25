#include "rules/move_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rules/move_fixture.h"
#include "tests/support/built_data.h"
#include "world/unit_places.h"

namespace {

using movetest::Moves;
using namespace worldtest;

class MoveMap : public Moves {};

// ---- The price of a step ----------------------------------------------------

TEST_F(MoveMap, MoveCostTable) {
  struct Case {
    const char* name;
    bool planet;
    uint32_t flags;  // of hex 63
    bool explored;   // hex 63 explored by race 0
    bool black_hole_explored;  // the Black Hole at 73 explored by race 0
    int type;
    int force;
    bool computer_turn;
    int used;
    int points;
    int fuel;
  };
  const Case cases[] = {
      {"open space", false, 0, true, false, T_FIGHTER, 0, false, 1, 1, 1},
      {"unexplored open space", false, 0, false, false, T_FIGHTER, 0, false, 1, 1, 1},
      {"Nebula", false, HEX_NEBULA, true, false, T_FIGHTER, 0, false, 1, 2, 2},
      {"Cloud", false, HEX_CLOUD, true, false, T_FIGHTER, 0, false, 1, 2, 2},
      {"unexplored Nebula", false, HEX_NEBULA, false, false, T_FIGHTER, 0, false, 1, 1, 1},
      {"unexplored Nebula, forced", false, HEX_NEBULA, false, false, T_FIGHTER, 1, false, 1, 2, 2},
      {"Rift: all remaining points", false, HEX_RIFT, true, false, T_FIGHTER, 0, false, 1, 3, 3},
      {"Rift with no points left", false, HEX_RIFT, true, false, T_FIGHTER, 0, false, 4, 1, 3},
      {"Black Hole", false, HEX_BLACK_HOLE, true, false, T_FIGHTER, 0, false, 1, 100, 99999},
      {"Asteroid", false, HEX_ASTEROID, true, false, T_FIGHTER, 0, false, 1, 100, 99999},
      {"unexplored planet", false, HEX_PLANET, false, false, T_FIGHTER, 0, false, 1, 1, 1},
      {"unexplored planet, forced", false, HEX_PLANET, false, false, T_FIGHTER, 1, false, 1, 100, 99999},
      {"unexplored planet in a computer turn", false, HEX_PLANET, false, false, T_FIGHTER, 0, true, 1, 100, 99999},
      {"next to a known black hole", false, HEX_NEXT_TO_BLACK_HOLE, true, true, T_FIGHTER, 0, false, 1, 3, 10},
      {"next to an unknown black hole", false, HEX_NEXT_TO_BLACK_HOLE, true, false, T_FIGHTER, 0, false, 1, 1, 1},
      {"next to a black hole, unexplored, forced", false, HEX_NEXT_TO_BLACK_HOLE, false, false, T_FIGHTER, 1, false,
       0, 4, 10},
      {"Nebula next to an unknown black hole", false, HEX_NEXT_TO_BLACK_HOLE | HEX_NEBULA, true, false, T_FIGHTER, 0,
       false, 1, 2, 2},
      {"Rift next to a known black hole", false, HEX_NEXT_TO_BLACK_HOLE | HEX_RIFT, true, true, T_FIGHTER, 0, false,
       2, 2, 10},
      {"Clear", true, 0, false, false, T_AA, 0, false, 0, 1, 1},
      {"Road", true, HEX_ROAD, false, false, T_AA, 0, false, 0, 1, 1},
      {"City", true, HEX_CITY, false, false, T_AA, 0, false, 0, 1, 1},
      {"Forest", true, HEX_FOREST, false, false, T_AA, 0, false, 0, 2, 2},
      {"Forest, forced", true, HEX_FOREST, false, false, T_AA, 1, false, 0, 2, 2},
      {"Mountain: all remaining points", true, HEX_MOUNTAIN, false, false, T_AA, 0, false, 1, 3, 3},
      {"River: all remaining points", true, HEX_RIVER, false, false, T_AA, 0, false, 0, 4, 3},
      {"Crater", true, HEX_CRATER, false, false, T_AA, 0, false, 0, 3, 3},
      {"Forest before Mountain", true, HEX_FOREST | HEX_MOUNTAIN, false, false, T_AA, 0, false, 0, 2, 2},
      {"air unit over a Mountain", true, HEX_MOUNTAIN, false, false, T_AIR, 0, false, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map_record& m = c.planet ? planet() : space_map;
    for (HexState& h : m.hexes) {
      h.flags &= ~0x1FFFCu;  // every terrain and object bit
      h.explored = 0;
    }
    HexState& h = hs(m, 63);
    h.flags |= c.flags;
    if (c.explored) h.explored = 1;
    if (c.flags & HEX_NEXT_TO_BLACK_HOLE) {
      hs(m, 73).flags |= HEX_BLACK_HOLE;  // slot 4 of hex 63, its only Black Hole
      if (c.black_hole_explored) hs(m, 73).explored = 1;
    }
    game_state.option_bits = c.computer_turn ? OPT_AI_TURN : 0;
    unit* u = ready(m, 53, c.type);
    u->movement_used = c.used;
    int fuel = -1;
    EXPECT_EQ(c.points, move_cost(u, 63, &fuel, c.force));
    EXPECT_EQ(c.fuel, fuel);
    unlink_unit_from_map(u);
  }
}

// ---- The range ----------------------------------------------------------------

TEST_F(MoveMap, AUnitWithNoMovementLeftReachesNothing) {
  explore_all(0);
  unit* u = ship(53);
  u->movement_used = 4;
  select(u);
  EXPECT_EQ(1, range_highlight_count());
  EXPECT_TRUE(tinted(space_map, 53));
  EXPECT_EQ(u, range_unit());
  for (int n : {52, 54, 42, 43, 62, 63}) {
    EXPECT_EQ(1, mm(n).cost) << n;
    EXPECT_EQ(53, mm(n).predecessor) << n;
    EXPECT_FALSE(reachable(n)) << n;
    EXPECT_FALSE(tinted(space_map, n)) << n;
  }
  EXPECT_TRUE(reachable_hexes(u).empty());
}

TEST_F(MoveMap, ImpassableHexesOnceExplored) {
  struct Case {
    const char* name;
    uint32_t flag;
    bool explored;
    int cost;  // of hex 54 after the range search
    bool offered;
  };
  const Case cases[] = {
      {"unexplored planet: 1 point", HEX_PLANET, false, 1, true},
      {"unexplored Asteroid: 1 point", HEX_ASTEROID, false, 1, true},
      {"unexplored Black Hole: 1 point", HEX_BLACK_HOLE, false, 1, true},
      {"explored planet: never examined", HEX_PLANET, true, 0, false},
      {"explored Asteroid: never examined", HEX_ASTEROID, true, 0, false},
      {"explored Black Hole: 100 points", HEX_BLACK_HOLE, true, 100, false},
  };
  unit* u = ship(53);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hs(space_map, 54).flags = (hs(space_map, 54).flags & ~(HEX_PLANET | HEX_ASTEROID | HEX_BLACK_HOLE)) | c.flag;
    hs(space_map, 54).explored = c.explored ? 1 : 0;
    select(u);
    EXPECT_EQ(c.cost, mm(54).cost);
    EXPECT_EQ(c.offered, reachable(54));
    EXPECT_EQ(c.offered, tinted(space_map, 54));
    if (c.cost == 100) {
      EXPECT_EQ(159, mm(54).fuel);  // 99999 fuel adds its low byte
    }
  }
}

TEST_F(MoveMap, NextToAKnownBlackHoleTheUnitEntersAndGoesNoFurther) {
  explore_all(0);
  hs(space_map, 63).flags |= HEX_NEXT_TO_BLACK_HOLE;
  hs(space_map, 73).flags |= HEX_BLACK_HOLE;
  unit* u = ship(53);
  select(u);
  EXPECT_TRUE(reachable(63));
  EXPECT_EQ(4, mm(63).cost);  // all the unit's points
  EXPECT_EQ(10, mm(63).fuel);
  for (int n : {62, 64, 54, 73, 74}) EXPECT_FALSE(mm(n).predecessor == 63 && reachable(n)) << n;
}

TEST_F(MoveMap, OwnUnitsArePassedButNotOffered) {
  enter(planet());
  unit* u = ready(planet(), 53, T_AA);
  ready(planet(), 54, T_AA);    // an own ground unit in the way
  ready(planet(), 62, T_AIR);   // an own air unit: the AA may stop under it
  select(u);
  EXPECT_TRUE(reachable(54));
  EXPECT_FALSE(tinted(planet(), 54));
  EXPECT_EQ(0, hex_reachable(54));
  EXPECT_EQ(54, mm(55).predecessor);  // the cheapest way goes through it
  EXPECT_EQ(2, mm(55).cost);
  EXPECT_EQ(1, hex_reachable(62));

  unit* air = ready(planet(), 64, T_AIR);
  select(air);
  EXPECT_EQ(0, hex_reachable(62));  // any air unit there
  EXPECT_EQ(1, hex_reachable(54));  // the ground unit's hex is free above
}

TEST_F(MoveMap, ZonesOfControlOfSeenAndHiddenShips) {
  // Ships of another player in sight block and stop the search in the hexes
  // next to them; a hidden one stops neither the search nor the range.
  struct Case {
    const char* name;
    bool in_sight;
    bool allied;  // both players computers: their races are allied
    int cost_72;
    bool enemy_hex_offered;
  };
  const Case cases[] = {
      {"seen, hostile", true, false, 3, false},
      {"seen, allied", true, true, 3, false},
      {"hidden", false, false, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    players[0].human = players[1].human = c.allied ? 0 : 1;
    EXPECT_EQ(c.allied ? 1 : 0, the_rules.are_allied(0, 1));
    sight_sets_reset();
    unit* u = ship(53);
    unit* enemy = ship(73, T_TRANSPORT_B);
    if (c.in_sight) put_in_sight(73);
    select(u);
    EXPECT_TRUE(reachable(62));  // next to the enemy
    EXPECT_EQ(c.cost_72, mm(72).cost);
    EXPECT_EQ(c.enemy_hex_offered, hex_reachable(73) != 0);
    EXPECT_NE(0, mm(62).unit_marks & MM_NEXT_TO_FOREIGN_SURFACE);
    EXPECT_EQ(c.in_sight, (mm(62).search_marks & MS_NEXT_TO_BLOCKING) != 0);
    EXPECT_EQ(!c.in_sight, (mm(62).search_marks & MS_NEXT_TO_HIDDEN) != 0);
    take_off({enemy, u});
  }
}

// The range search reads the zones of control only near its unit, and they
// are made there from the units near it alone: within the budget and one
// hex they are the marks of the walk over every unit of the map, after
// placements, moves, deaths and changes of sight.
class WideMoveMap : public MoveMap {
 protected:
  void SetUp() override {
    MoveMap::SetUp();
    uint32_t* sight = space_map.in_sight;
    tactical_map_free(space_map.view);
    make_map(space_map, -1, 40, 30);
    space_map.in_sight = sight;
    current_map = &space_map;
    current_hexes = space_map.hexes.data();
    current_view = space_map.view;
    set_shown_view(space_map.view);
    explore_all(0);
  }

  // The hex `steps` hexes from the hex, always through the same slot.
  int away(map_record& m, int hex, int slot, int steps) {
    for (int i = 0; i < steps; ++i) hex = neighbour(m, hex, slot);
    return hex;
  }

  // Selects the unit and compares the marks it was given with the walk's;
  // returns how many hexes within reach are next to another side's unit.
  int expect_marks_of_whole_walk(map_record& m, unit* u) {
    select(u);
    const std::vector<move_map_entry> near(move_map, move_map + MAX_HEXES);
    mark_zones_of_control(u);
    const int reach = u->type->movement - u->movement_used + 1;
    constexpr uint8_t zone = MS_NEXT_TO_BLOCKING | MS_NEXT_TO_FOREIGN_AIR | MS_NEXT_TO_HIDDEN | MS_START;
    int next_to_foreign = 0;
    for (int h = 0; h <= m.last_hex; ++h) {
      if (the_rules.map_hex_distance(&m, u->hex, h) > reach) continue;
      const move_map_entry& e = near[static_cast<size_t>(h)];
      EXPECT_EQ(mm(h).unit_marks, e.unit_marks) << "hex " << h;
      EXPECT_EQ(mm(h).search_marks & zone, e.search_marks & zone) << "hex " << h;
      if (e.unit_marks & MM_NEXT_TO_FOREIGN) ++next_to_foreign;
    }
    select(u);
    return next_to_foreign;
  }
};

TEST_F(WideMoveMap, ShipsNearAndFarMarkAsInTheWholeWalk) {
  const int centre = 20 * 30 + 15;
  unit* u = ship(centre);
  // Other sides' ships on the edge of the reach (4 points: reach 5) and
  // beyond it, seen and hidden, and own ships.
  std::vector<unit*> others;
  for (int slot = 0; slot < 6; ++slot)
    for (int steps : {2, 5, 6, 7, 9}) {
      const int h = away(space_map, centre, slot, steps);
      if (space_map.hexes[static_cast<size_t>(h)].ground != nullptr) continue;
      const bool own = (slot + steps) % 4 == 0;
      others.push_back(ship(h, own ? T_FIGHTER : T_TRANSPORT_B));
      if ((slot + steps) % 3 != 0) put_in_sight(h);
    }
  EXPECT_GT(expect_marks_of_whole_walk(space_map, u), 0);

  // A hidden ship comes into sight, a seen one drops out of it.
  put_in_sight(away(space_map, centre, 0, 6));
  bitset_reset(away(space_map, centre, 3, 5) + 1, space_map.in_sight);
  EXPECT_GT(expect_marks_of_whole_walk(space_map, u), 0);

  // Far ships come near, near ones go far, some are destroyed.
  for (size_t i = 0; i < others.size(); i += 3) {
    unit* o = others[i];
    const int to = the_rules.map_hex_distance(&space_map, centre, o->hex) > 5 ? away(space_map, o->hex, 1, 3)
                                                                              : away(space_map, o->hex, 0, 8);
    if (space_map.hexes[static_cast<size_t>(to)].ground == nullptr) relocate_unit_layer(o, o->hex, to);
  }
  for (size_t i = 1; i < others.size(); i += 4) {
    unlink_unit_from_map(others[i]);
    unlink_unit_from_player(others[i]);
    release_unit_record(others[i]);
  }
  EXPECT_GT(expect_marks_of_whole_walk(space_map, u), 0);

  // The mover goes on; its points spent shrink the reach.
  const std::vector<int> to = reachable_hexes(u);
  ASSERT_FALSE(to.empty());
  move_selected_unit(to.back(), 0, 0);
  expect_marks_of_whole_walk(space_map, u);
  u->movement_used = 0;
  expect_marks_of_whole_walk(space_map, u);
}

// A hidden ship of the other side sharing its hex with an own ship: the one
// nearer the head of the map's list is marked first, and the hidden ship
// blocks only when the own ship's marks came first.
TEST_F(WideMoveMap, AHiddenShipSharingItsHexMarksAsInTheWholeWalkWhicheverIsListedFirst) {
  const int centre = 20 * 30 + 15;
  unit* u = ship(centre);
  const int shared = away(space_map, centre, 1, 3);
  const int next_to = neighbour(space_map, shared, 1);
  for (const bool own_ahead : {true, false}) {
    SCOPED_TRACE(own_ahead);
    // Made later, nearer the head.
    unit* behind = ship(shared, own_ahead ? T_TRANSPORT_B : T_FIGHTER);
    unit* ahead = ship(shared, own_ahead ? T_FIGHTER : T_TRANSPORT_B);
    EXPECT_GT(expect_marks_of_whole_walk(space_map, u), 0);
    EXPECT_EQ(own_ahead, (mm(next_to).search_marks & MS_NEXT_TO_BLOCKING) != 0);
    EXPECT_EQ(!own_ahead, (mm(next_to).search_marks & MS_NEXT_TO_HIDDEN) != 0);
    take_off({behind, ahead});
  }
}

TEST_F(WideMoveMap, GroundAndAirUnitsAndAComplexMarkAsInTheWholeWalk) {
  enter(planet());
  unit* u = ready(planet(), 5 * 10 + 5, T_INFANTRY);
  ready(planet(), away(planet(), u->hex, 2, 4), T_COMPLEX_B);  // its two extra hexes nearer
  ready(planet(), away(planet(), u->hex, 0, 3), T_AIR_B);
  ready(planet(), away(planet(), u->hex, 1, 2), T_INFANTRY_B);
  ready(planet(), away(planet(), u->hex, 2, 2), T_AIR);
  ready(planet(), away(planet(), u->hex, 3, 1), T_MINE_B);
  EXPECT_GT(expect_marks_of_whole_walk(planet(), u), 0);
  u->movement_used = 3;
  EXPECT_GT(expect_marks_of_whole_walk(planet(), u), 0);
}

// On a planet the marks within reach come from the units within a hex more;
// a ship of another side there (none stands on a planet in a war) may take
// its blocking from a Military Complex one hex farther out.
TEST_F(WideMoveMap, OnAPlanetUnitsAtTheEdgeOfTheReachMarkAsInTheWholeWalk) {
  tactical_map_free(planet().view);
  make_map(planet(), 0, 40, 30);
  enter(planet());
  const int centre = 20 * 30 + 15;
  unit* u = ready(planet(), centre, T_INFANTRY);  // 4 points: reach 5
  const int types[] = {T_INFANTRY_B, T_INFANTRY, T_AIR_B, T_COMPLEX_B, T_AIR, T_COMPLEX, T_MINE_B};
  // The hex's slot of the type's layer is free (a complex's extra hexes too).
  auto free_for = [&](int hex, int type) {
    const bool air = type == T_AIR || type == T_AIR_B;
    std::vector<int> hexes{hex};
    if (type == T_COMPLEX || type == T_COMPLEX_B)
      for (int slot : {SLOT_RIGHT_UPPER, SLOT_RIGHT_LOWER}) hexes.push_back(neighbour(planet(), hex, slot));
    for (int h : hexes)
      if (h < 0 || (air ? hs(planet(), h).air : hs(planet(), h).ground) != nullptr) return false;
    return true;
  };
  std::vector<unit*> others;
  int k = 0;
  for (int slot = 0; slot < 6; ++slot)
    for (int steps : {4, 5, 6, 7, 8}) {
      const int hex = away(planet(), centre, slot, steps), type = types[k++ % 7];
      if (free_for(hex, type)) others.push_back(ready(planet(), hex, type));
    }
  EXPECT_GT(expect_marks_of_whole_walk(planet(), u), 0);

  // Units come nearer and go farther, some are destroyed.
  for (size_t i = 0; i < others.size(); i += 3) {
    unit* o = others[i];
    if (is_installation(o)) continue;
    const bool far = the_rules.map_hex_distance(&planet(), centre, o->hex) > 5;
    const int to = far ? away(planet(), o->hex, static_cast<int>(i / 3) % 6, 2) : away(planet(), o->hex, 1, 3);
    if (to >= 0 && free_for(to, o->type == &unit_types[T_AIR] || o->type == &unit_types[T_AIR_B] ? T_AIR : T_INFANTRY))
      relocate_unit_layer(o, o->hex, to);
  }
  for (size_t i = 1; i < others.size(); i += 4) {
    unlink_unit_from_map(others[i]);
    unlink_unit_from_player(others[i]);
    release_unit_record(others[i]);
    others[i] = nullptr;
  }
  EXPECT_GT(expect_marks_of_whole_walk(planet(), u), 0);
  const std::vector<int> to = reachable_hexes(u);
  ASSERT_FALSE(to.empty());
  move_selected_unit(to.back(), 0, 0);
  expect_marks_of_whole_walk(planet(), u);
  u->movement_used = 0;
  EXPECT_GT(expect_marks_of_whole_walk(planet(), u), 0);
  clear_move_range();
  for (unit* o : others)
    if (o != nullptr) unlink_unit_from_map(o);

  // An own complex seven hexes off with an extra hex six off, where a ship
  // of the other side stands: the ship blocks, and its neighbours five off
  // are next to a blocking unit, only when the complex is listed ahead.
  const int complex_hex = away(planet(), u->hex, 2, 7);
  int shared = NO_HEX;
  for (int slot : {SLOT_RIGHT_UPPER, SLOT_RIGHT_LOWER}) {
    const int h = neighbour(planet(), complex_hex, slot);
    if (the_rules.map_hex_distance(&planet(), u->hex, h) == 6) shared = h;
  }
  ASSERT_NE(NO_HEX, shared);
  int next_to = NO_HEX;
  for (int slot = 0; slot < 6; ++slot) {
    const int h = neighbour(planet(), shared, slot);
    if (the_rules.map_hex_distance(&planet(), u->hex, h) == 5) next_to = h;
  }
  ASSERT_NE(NO_HEX, next_to);
  // A ship cannot be made on a planet: one is made in space and listed on
  // the planet at the head of its list, as a saved game could have it.
  auto ship_on_planet = [&](int hex) {
    unit* s = ship(0, T_TRANSPORT_B);
    unlink_unit_from_map(s);
    s->map = &planet();
    s->hex = hex;
    s->next_on_map = planet().units;
    planet().units = s;
    unit_places_enter(s);
    return s;
  };
  for (const bool complex_ahead : {true, false}) {
    SCOPED_TRACE(complex_ahead);
    // Made later, nearer the head.
    unit* behind = complex_ahead ? ship_on_planet(shared) : ready(planet(), complex_hex, T_COMPLEX);
    unit* ahead = complex_ahead ? ready(planet(), complex_hex, T_COMPLEX) : ship_on_planet(shared);
    EXPECT_GT(expect_marks_of_whole_walk(planet(), u), 0);
    EXPECT_EQ(complex_ahead, (mm(next_to).search_marks & MS_NEXT_TO_BLOCKING) != 0);
    EXPECT_EQ(!complex_ahead, (mm(next_to).search_marks & MS_NEXT_TO_HIDDEN) != 0);
    take_off({behind, ahead});
  }
}

// On open explored space every step costs a point: a ship reaches the hexes
// its points can step to through the play area's neighbours, wherever it
// stands, in odd and even columns, at the edges and in the corners.
TEST_F(WideMoveMap, AShipReachesWhatItsPointsStepToAnywhereOnTheMap) {
  const int rows = space_map.rows;
  const int spots[][2] = {{20, 15}, {21, 15}, {2, 2},   {3, 2},  {1, 1},  {0, 0},
                          {39, 29}, {38, 26}, {37, 27}, {2, 27}, {37, 3}, {20, 1}};
  for (const auto& spot : spots) {
    const int at = spot[0] * rows + spot[1];
    SCOPED_TRACE(at);
    unit* u = ship(at);
    select(u);
    const int steps = std::min(u->type->movement - u->movement_used, u->fuel);
    ASSERT_GT(steps, 1);
    // The hexes within the steps, found ring by ring.
    std::vector<int> expected, ring = {at};
    std::vector<bool> seen(static_cast<size_t>(space_map.last_hex + 1));
    seen[static_cast<size_t>(at)] = true;
    for (int s = 0; s < steps; ++s) {
      std::vector<int> next;
      for (int h : ring)
        for (int k = 0; k < 6; ++k) {
          const int n = neighbour(space_map, h, k);
          if (n < 0 || seen[static_cast<size_t>(n)]) continue;
          seen[static_cast<size_t>(n)] = true;
          next.push_back(n);
        }
      expected.insert(expected.end(), next.begin(), next.end());
      ring = next;
    }
    std::vector<int> got = reachable_hexes(u);
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, got);
    take_off({u});
  }
}

// Through Nebulas (2 points) and Rifts (all points left) the hexes offered
// are those whose cheapest way in costs no more than the points left, and
// each is priced at that cheapest way.
TEST_F(WideMoveMap, OnMixedSpaceTheOfferedHexesAreThoseTheCheapestWayReaches) {
  const int centre = 20 * 30 + 15;
  for (int h = 0; h <= space_map.last_hex; ++h) {
    if (h == centre) continue;
    if (h % 7 == 0) hs(space_map, h).flags |= HEX_RIFT;
    else if (h % 3 == 0) hs(space_map, h).flags |= HEX_NEBULA;
  }
  unit* u = ship(centre);
  for (int used : {0, 1, 2}) {
    SCOPED_TRACE(used);
    u->movement_used = used;
    select(u);
    const int points = u->type->movement - used;
    // The cheapest price of every hex, settled in order of price.
    std::vector<int> price(static_cast<size_t>(space_map.last_hex + 1), 1000);
    price[static_cast<size_t>(centre)] = 0;
    std::vector<bool> settled(price.size());
    for (;;) {
      int best = -1;
      for (int h = 0; h <= space_map.last_hex; ++h)
        if (!settled[static_cast<size_t>(h)] && price[static_cast<size_t>(h)] <= points &&
            (best < 0 || price[static_cast<size_t>(h)] < price[static_cast<size_t>(best)]))
          best = h;
      if (best < 0) break;
      settled[static_cast<size_t>(best)] = true;
      for (int k = 0; k < 6; ++k) {
        const int n = neighbour(space_map, best, k);
        if (n < 0) continue;
        int fuel = 0;
        const int through = price[static_cast<size_t>(best)] + move_cost(u, n, &fuel, 0);
        price[static_cast<size_t>(n)] = std::min(price[static_cast<size_t>(n)], through);
      }
    }
    std::vector<int> expected;
    for (int h = 0; h <= space_map.last_hex; ++h)
      if (h != centre && price[static_cast<size_t>(h)] <= points) expected.push_back(h);
    std::vector<int> got = reachable_hexes(u);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(expected, got);
    for (int h : got) EXPECT_EQ(price[static_cast<size_t>(h)], mm(h).cost) << "hex " << h;
  }
}

TEST_F(MoveMap, UnitInformationScreenOpenOnlyTheOwnHex) {
  unit* u = ship(53);
  game_state.option_bits2 |= OPT2_UNIT_INFO_OPEN;
  select(u);
  EXPECT_EQ(1, range_highlight_count());
  EXPECT_EQ(53, range_highlight_hexes()[0]);
  for (int n : {52, 54, 42, 43, 62, 63}) EXPECT_FALSE(reachable(n)) << n;
  EXPECT_TRUE(reachable_hexes(u).empty());
}

TEST_F(MoveMap, LandingZonesAndLakes) {
  enter(planet());
  hs(planet(), 54).flags |= HEX_LANDING_ZONE;
  hs(planet(), 63).flags |= HEX_LAKE;
  for (int type : {T_AA, T_AIR}) {
    SCOPED_TRACE(type);
    unit* u = ready(planet(), 53, type);
    select(u);
    EXPECT_EQ(0, mm(54).cost);  // never entered
    EXPECT_FALSE(reachable(54));
    EXPECT_EQ(type == T_AIR, reachable(63));  // only the air unit crosses the lake
    take_off({u});
  }
}

TEST_F(MoveMap, MilitaryComplexTintsItsThreeHexes) {
  enter(planet());
  unit* mc = ready(planet(), 53, T_COMPLEX);
  mc->movement_used = mc->type->movement;
  select(mc);
  ASSERT_EQ(3, range_highlight_count());
  EXPECT_EQ((std::vector<int>{53, 62, 63}),
            std::vector<int>(range_highlight_hexes(), range_highlight_hexes() + 3));
  for (int h : {53, 62, 63}) EXPECT_TRUE(tinted(planet(), h));
  clear_move_range();
  for (int h : {53, 62, 63}) EXPECT_FALSE(tinted(planet(), h));
}

TEST_F(MoveMap, ReachableHexesOnlyForTheSelectedRangeUnit) {
  unit* u = ship(53);
  unit* other = ship(33);
  select(u);
  const std::vector<int> offered = reachable_hexes(u);
  EXPECT_FALSE(offered.empty());
  for (int h : offered) {
    EXPECT_EQ(1, hex_reachable(h)) << h;
    EXPECT_EQ(1, hex_free_for_unit(u, h)) << h;
  }
  EXPECT_TRUE(reachable_hexes(other).empty());
  const int32_t* list = nullptr;
  EXPECT_EQ(0, list_reachable_hexes(other, &list));
  ASSERT_NE(nullptr, list);
  game_state.selected_unit = nullptr;
  EXPECT_EQ(0, list_reachable_hexes(u, &list));
  EXPECT_EQ(0, hex_reachable(offered[0]));  // no unit selected
}

TEST_F(MoveMap, ANewRangeNeedsTheOldOneCleared) {
  unit* u = ship(53);
  select(u);
  EXPECT_FATAL(3570, compute_move_range(u, 0));
  EXPECT_NO_FATAL(compute_move_range(u, 1));  // a refresh clears it first
  EXPECT_EQ(u, range_unit());
}

TEST_F(MoveMap, ClearingForgetsRangeAndSelection) {
  unit* u = ship(53);
  select(u);
  ASSERT_GT(range_highlight_count(), 1);
  const std::vector<int32_t> listed(range_highlight_hexes(), range_highlight_hexes() + range_highlight_count());
  clear_move_range();
  EXPECT_EQ(0, range_highlight_count());
  EXPECT_EQ(nullptr, range_view());
  EXPECT_EQ(nullptr, range_unit());
  EXPECT_EQ(nullptr, game_state.selected_unit);
  for (int h : listed) EXPECT_FALSE(tinted(space_map, h)) << h;
}

TEST_F(MoveMap, TheBuiltUnitSetKeepsItsSumsInEightBits) {
  unit_types = nullptr;  // the fixture's table is not the reader's to free
  num_unit_types = 0;
  ASSERT_EQ(0, kvtest::load_built_definitions());
  int largest_movement = 0;
  for (int i = 0; i < num_unit_types; ++i) {
    const unit_type& t = unit_types[i];
    EXPECT_LT(t.movement, 256) << i;
    EXPECT_LT(t.max_fuel, 256) << i;
    EXPECT_GE(t.movement, 0) << i;
    largest_movement = std::max(largest_movement, t.movement);
  }
  EXPECT_GT(largest_movement, 0);
  kvtest::unload_built_definitions();
  unit_types = types_.data();
  num_unit_types = T_COUNT;
}

}  // namespace
