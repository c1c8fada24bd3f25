#include "rules/move_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "tests/rules/move_fixture.h"
#include "tests/support/built_data.h"
#include "world/cargo.h"
#include "world/unit_places.h"

namespace {

using movetest::Moves;
using movetest::WideMoves;
using namespace worldtest;

class MoveMapZones : public Moves {};

TEST_F(MoveMapZones, ZonesOfControlOfSeenAndHiddenShips) {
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
class WideMoveMapZones : public WideMoves {
 protected:
  // The hex `steps` hexes from the hex, always through the same slot (NO_HEX
  // past the edge).
  int away(map_record& m, int hex, int slot, int steps) {
    for (int i = 0; i < steps && hex >= 0; ++i) hex = neighbour(m, hex, slot);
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

// A range search clears what the searches and steps before it wrote,
// wherever they were: the table it leaves is the one it makes from a clear
// table, after searches elsewhere (at the edges too), steps written one by
// one, a whole walk, moves, deaths and changes of sight.
TEST_F(WideMoveMapZones, ASearchLeavesTheTableItMakesFromAClearOne) {
  // Selects the unit, compares every entry with a search from a clear table
  // and gives the number of hexes offered.
  auto expect_as_from_clear = [&](unit* u) {
    select(u);
    const std::vector<move_map_entry> left(move_map, move_map + MAX_HEXES);
    const std::vector<int> offered = reachable_hexes(u);
    std::memset(move_map, 0, sizeof move_map);
    select(u);
    int differing = 0, first = -1;
    for (int h = 0; h < MAX_HEXES; ++h)
      if (std::memcmp(&left[static_cast<size_t>(h)], &move_map[h], sizeof move_map[h]) != 0 && differing++ == 0)
        first = h;
    EXPECT_EQ(0, differing) << "first at hex " << first;
    EXPECT_EQ(offered, reachable_hexes(u));
    return static_cast<int>(offered.size());
  };
  unit* west = ship(6 * 30 + 15);
  unit* east = ship(33 * 30 + 15);
  unit* top = ship(20 * 30 + 1);
  unit* corner = ship(38 * 30 + 27);
  std::vector<unit*> others;
  for (unit* u : {west, east, top, corner})
    for (int slot = 0; slot < 6; ++slot) {
      const int h = away(space_map, u->hex, slot, 2 + slot % 3);
      if (h < 0 || space_map.hexes[static_cast<size_t>(h)].ground != nullptr) continue;
      others.push_back(ship(h, T_TRANSPORT_B));
      if (slot % 2 == 0) put_in_sight(h);
    }
  for (unit* u : {west, east, top, corner, west}) EXPECT_GT(expect_as_from_clear(u), 0);

  // A go-to order's steps across the map and a hex newly seen, told one by
  // one; then a whole walk of the map.
  for (int col = 1; col < 39; ++col) {
    move_map[col * 30 + 25].predecessor = static_cast<int16_t>(col * 30 + 24);
    note_move_map_write(col * 30 + 25);
  }
  mark_hex_blocking(30 * 30 + 3);
  EXPECT_GT(expect_as_from_clear(east), 0);
  mark_zones_of_control(west);
  EXPECT_GT(expect_as_from_clear(top), 0);

  // The units move, die and drop out of sight.
  select(east);
  const std::vector<int> to = reachable_hexes(east);
  ASSERT_FALSE(to.empty());
  move_selected_unit(to.front(), 0, 0);
  EXPECT_GT(expect_as_from_clear(west), 0);
  east->movement_used = 0;
  for (size_t i = 0; i < others.size(); i += 3) {
    unlink_unit_from_map(others[i]);
    unlink_unit_from_player(others[i]);
    release_unit_record(others[i]);
  }
  bitset_reset(others[1]->hex + 1, space_map.in_sight);
  for (unit* u : {east, corner, top, west}) EXPECT_GT(expect_as_from_clear(u), 0) << u->hex;

  // On a planet, from one side of it to the other.
  clear_move_range();
  tactical_map_free(planet().view);
  make_map(planet(), 0, 40, 30);
  enter(planet());
  unit* left = ready(planet(), 3 * 30 + 4, T_INFANTRY);
  unit* right = ready(planet(), 36 * 30 + 26, T_INFANTRY);
  ready(planet(), away(planet(), left->hex, 1, 2), T_INFANTRY_B);
  ready(planet(), away(planet(), right->hex, 2, 3), T_AIR_B);
  for (unit* u : {left, right, left}) EXPECT_GT(expect_as_from_clear(u), 0);
}

TEST_F(WideMoveMapZones, ShipsNearAndFarMarkAsInTheWholeWalk) {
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
TEST_F(WideMoveMapZones, AHiddenShipSharingItsHexMarksAsInTheWholeWalkWhicheverIsListedFirst) {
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

TEST_F(WideMoveMapZones, GroundAndAirUnitsAndAComplexMarkAsInTheWholeWalk) {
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

// The units of a side selected one after another on a planet are given the
// marks of the whole walk over the planet's units each time: while every
// unit stands still, after a unit of the other side moves, dies or is
// placed, after an installation changes hands and when a unit of the other
// side is selected in between.
TEST_F(WideMoveMapZones, UnitsOfASideSelectedInTurnOnAPlanetGetTheMarksOfTheWholeWalk) {
  tactical_map_free(planet().view);
  make_map(planet(), 0, 40, 30);
  enter(planet());
  const int centre = 20 * 30 + 15;
  unit* a = ready(planet(), centre, T_INFANTRY);
  unit* b = ready(planet(), away(planet(), centre, 0, 3), T_INFANTRY);
  unit* c = ready(planet(), away(planet(), centre, 3, 3), T_AIR);
  unit* enemy = ready(planet(), away(planet(), centre, 1, 2), T_INFANTRY_B);
  unit* mine = ready(planet(), away(planet(), centre, 4, 1), T_MINE_B);
  unit* their_air = ready(planet(), away(planet(), centre, 2, 4), T_AIR_B);
  // Each unit of the side in turn, twice over: the number of hexes within
  // reach next to another side's unit, for each.
  auto each_in_turn = [&] {
    std::vector<int> next_to;
    for (int round = 0; round < 2; ++round)
      for (unit* u : {a, b, c}) next_to.push_back(expect_marks_of_whole_walk(planet(), u));
    return next_to;
  };
  const int beside_enemy = away(planet(), enemy->hex, SLOT_BELOW, 1);
  const std::vector<int> still = each_in_turn();
  EXPECT_GT(still[0], 0);
  EXPECT_EQ(std::vector<int>(still.begin(), still.begin() + 3), std::vector<int>(still.begin() + 3, still.end()));
  select(a);
  EXPECT_NE(0, mm(beside_enemy).unit_marks & MM_NEXT_TO_FOREIGN);
  EXPECT_NE(0, mm(mine->hex).unit_marks & MM_FOREIGN_SURFACE);

  // The enemy walks off past every reach: the hexes it was next to are free.
  relocate_unit_layer(enemy, enemy->hex, away(planet(), enemy->hex, SLOT_RIGHT_LOWER, 12));
  each_in_turn();
  select(a);
  EXPECT_EQ(0, mm(beside_enemy).unit_marks & MM_NEXT_TO_FOREIGN);

  // It dies, and another is placed next to b.
  unlink_unit_from_map(enemy);
  unlink_unit_from_player(enemy);
  release_unit_record(enemy);
  unit* placed = ready(planet(), away(planet(), b->hex, 0, 2), T_INFANTRY_B);
  each_in_turn();
  select(b);
  EXPECT_NE(0, mm(away(planet(), placed->hex, SLOT_LEFT_LOWER, 1)).unit_marks & MM_NEXT_TO_FOREIGN);

  // The mine becomes the side's own: it blocks, but as an own unit.
  ASSERT_EQ(1, change_unit_owner(mine, 0));
  each_in_turn();
  select(a);
  EXPECT_EQ(0, mm(mine->hex).unit_marks & MM_FOREIGN_SURFACE);
  EXPECT_NE(0, mm(mine->hex).unit_marks & MM_BLOCKING);

  // The other side's unit in between sees the side's units as foreign.
  for (unit* u : {a, their_air, b, their_air, c}) expect_marks_of_whole_walk(planet(), u);
  select(their_air);
  EXPECT_NE(0, mm(a->hex).unit_marks & MM_FOREIGN_SURFACE);
  select(a);
  EXPECT_EQ(0, mm(a->hex).unit_marks & MM_FOREIGN_SURFACE);
}

// The marks kept for one planet are made again for the next planet whose
// units are selected, and for the first one again when its units are
// selected once more: no mark of a unit of the other planet stays, though a
// hex of the one is a hex of the other, and none of a unit that has gone.
TEST_F(WideMoveMapZones, UnitsOfASideSelectedOnOnePlanetThenAnotherGetTheMarksOfEachWholeWalk) {
  map_record& big = planet_maps[0];
  map_record& small = planet_maps[1];
  tactical_map_free(big.view);
  make_map(big, 0, 40, 30);
  // The big planet's units stand where the small planet has hexes too.
  const int centre = 3 * 30 + 8;
  enter(big);
  unit* a = ready(big, centre, T_INFANTRY);
  unit* b = ready(big, away(big, centre, 0, 3), T_AIR);
  unit* enemy = ready(big, away(big, centre, 1, 2), T_INFANTRY_B);
  unit* their_complex = ready(big, away(big, centre, 4, 3), T_COMPLEX_B);
  // The small planet's units stand on hexes the big planet's marks cover.
  enter(small);
  unit* c = ready(small, centre, T_INFANTRY);
  unit* d = ready(small, away(small, centre, 2, 2), T_INFANTRY);
  ASSERT_NE(0, big.rows - small.rows);

  auto each_in_turn = [&](map_record& m, std::initializer_list<unit*> side) {
    enter(m);
    std::vector<int> next_to;
    for (int round = 0; round < 2; ++round)
      for (unit* u : side) next_to.push_back(expect_marks_of_whole_walk(m, u));
    return next_to;
  };
  const std::vector<int> on_big = each_in_turn(big, {a, b});
  EXPECT_GT(on_big[0], 0);
  const std::vector<int> on_small = each_in_turn(small, {c, d});
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), on_small);
  enter(small);
  select(c);
  for (int h = 0; h <= small.last_hex; ++h) {
    EXPECT_EQ(0, mm(h).unit_marks & (MM_NEXT_TO_FOREIGN | MM_FOREIGN_SURFACE | MM_BUILDING)) << "hex " << h;
    EXPECT_EQ(0, mm(h).search_marks & (MS_NEXT_TO_BLOCKING | MS_NEXT_TO_HIDDEN)) << "hex " << h;
  }

  // Back on the big planet the enemy has died and the complex changed hands.
  unlink_unit_from_map(enemy);
  unlink_unit_from_player(enemy);
  release_unit_record(enemy);
  ASSERT_EQ(1, change_unit_owner(their_complex, 0));
  EXPECT_EQ(std::vector<int>(4, 0), each_in_turn(big, {a, b}));
  enter(big);
  select(a);
  EXPECT_NE(0, mm(their_complex->hex).unit_marks & MM_BLOCKING);
  EXPECT_EQ(0, mm(their_complex->hex).unit_marks & MM_FOREIGN_SURFACE);
  EXPECT_EQ(std::vector<int>(4, 0), each_in_turn(small, {c, d}));
}

// A planet so full of units that the hexes their marks were written in are
// not all listed: the next making clears the whole table, and the one after
// it, with most units gone, again only the hexes written.
TEST_F(WideMoveMapZones, UnitsOfASideOnAPlanetFullOfUnitsGetTheMarksOfTheWholeWalk) {
  tactical_map_free(planet().view);
  make_map(planet(), 0, 40, 30);
  enter(planet());
  const int centre = 20 * 30 + 15;
  unit* a = ready(planet(), centre, T_INFANTRY);
  unit* b = ready(planet(), away(planet(), centre, 0, 3), T_INFANTRY);
  // Every hex of the play area off the side's units holds a foreign unit:
  // far more marked hexes than the list holds.
  std::vector<unit*> others;
  for (int col = 2; col < 38; ++col)
    for (int row = 2; row < 27; ++row) {
      const int hex = col * 30 + row;
      if (the_rules.map_hex_distance(&planet(), centre, hex) > 1 &&
          the_rules.map_hex_distance(&planet(), b->hex, hex) > 1 && hs(planet(), hex).ground == nullptr)
        others.push_back(ready(planet(), hex, T_INFANTRY_B));
    }
  ASSERT_GT(others.size() * 7, 4096u);
  auto each_in_turn = [&] {
    std::vector<int> next_to;
    for (int round = 0; round < 2; ++round)
      for (unit* u : {a, b}) next_to.push_back(expect_marks_of_whole_walk(planet(), u));
    return next_to;
  };
  const std::vector<int> full = each_in_turn();
  EXPECT_GT(full[0], 0);
  // All but one of the foreign units die: the next making clears every
  // hex the full planet's marks were written in.
  unit* last = others.back();
  others.pop_back();
  for (unit* o : others) {
    unlink_unit_from_map(o);
    unlink_unit_from_player(o);
    release_unit_record(o);
  }
  each_in_turn();
  select(a);
  for (int h = 0; h <= planet().last_hex; ++h) {
    if (the_rules.map_hex_distance(&planet(), last->hex, h) > 1) {
      EXPECT_EQ(0, mm(h).unit_marks & (MM_NEXT_TO_FOREIGN | MM_FOREIGN_SURFACE)) << "hex " << h;
    }
  }
  // The last one dies too: none is left after a making from the list.
  unlink_unit_from_map(last);
  unlink_unit_from_player(last);
  release_unit_record(last);
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), each_in_turn());
}

// On a planet the marks within reach come from the units within a hex more;
// a ship of another side there (none stands on a planet in a war) may take
// its blocking from a Military Complex one hex farther out.
TEST_F(WideMoveMapZones, OnAPlanetUnitsAtTheEdgeOfTheReachMarkAsInTheWholeWalk) {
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

}  // namespace
