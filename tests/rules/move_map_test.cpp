#include "rules/move_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/idle.h"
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

class WideMoveMap : public movetest::WideMoves {
 protected:
  // Checks that the unit, selected at start with the given points, is
  // offered the hexes whose cheapest way in (every step at move_cost's price,
  // settled in order of price) its points pay for, each priced at that way;
  // gives the number of hexes offered.
  size_t expect_cheapest_ways(map_record& m, unit* u, int start, int points) {
    std::vector<int> price(static_cast<size_t>(m.last_hex + 1), 1000);
    price[static_cast<size_t>(start)] = 0;
    std::vector<bool> settled(price.size());
    for (;;) {
      int best = -1;
      for (int h = 0; h <= m.last_hex; ++h)
        if (!settled[static_cast<size_t>(h)] && price[static_cast<size_t>(h)] <= points &&
            (best < 0 || price[static_cast<size_t>(h)] < price[static_cast<size_t>(best)]))
          best = h;
      if (best < 0) break;
      settled[static_cast<size_t>(best)] = true;
      for (int k = 0; k < 6; ++k) {
        const int n = neighbour(m, best, k);
        if (n < 0) continue;
        int fuel = 0;
        const int through = price[static_cast<size_t>(best)] + move_cost(u, n, &fuel, 0);
        price[static_cast<size_t>(n)] = std::min(price[static_cast<size_t>(n)], through);
      }
    }
    std::vector<int> expected;
    for (int h = 0; h <= m.last_hex; ++h)
      if (h != start && price[static_cast<size_t>(h)] <= points) expected.push_back(h);
    std::vector<int> got = reachable_hexes(u);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(expected, got);
    for (int h : got) EXPECT_EQ(price[static_cast<size_t>(h)], mm(h).cost) << "hex " << h;
    return got.size();
  }
};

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
    expect_cheapest_ways(space_map, u, centre, u->type->movement - used);
  }
}

// On a planet's forests (2 points), craters (3) and mountains (all points
// left) the hexes offered to a ground unit are those whose cheapest way in
// its points pay for, each priced at that way; an air unit flies over them a
// point a step. Wherever the unit stands, with some points already used.
TEST_F(WideMoveMap, OnAPlanetTheOfferedHexesAreThoseTheCheapestWayReaches) {
  clear_move_range();
  tactical_map_free(planet().view);
  make_map(planet(), 0, 40, 30);
  enter(planet());
  map_record& m = planet();
  for (int h = 0; h <= m.last_hex; ++h) {
    if (h % 5 == 0) hs(m, h).flags |= HEX_FOREST;
    else if (h % 11 == 0) hs(m, h).flags |= HEX_MOUNTAIN;
    else if (h % 13 == 0) hs(m, h).flags |= HEX_CRATER;
  }
  struct spot {
    int col, row, type, used;
    size_t offered;  // how many hexes the unit is offered
  };
  const spot spots[] = {{20, 15, T_INFANTRY, 0, 44}, {21, 15, T_INFANTRY, 1, 24}, {1, 1, T_INFANTRY, 0, 14},
                        {39, 29, T_INFANTRY, 0, 10}, {2, 27, T_INFANTRY, 2, 7},   {20, 15, T_AIR, 0, 60},
                        {0, 0, T_AIR, 1, 13},        {38, 27, T_AIR, 0, 20}};
  for (const spot& at : spots) {
    const int start = at.col * m.rows + at.row;
    SCOPED_TRACE(start);
    unit* u = ready(m, start, at.type);
    u->movement_used = at.used;
    select(u);
    EXPECT_EQ(at.offered, expect_cheapest_ways(m, u, start, u->type->movement - at.used));
    take_off({u});
  }
}

// What each idle pass found on the searched map's view during a range
// search: the range hexes listed by then, and whether the view's tinted
// cells were exactly those.
struct tints_at_pass {
  int listed;
  bool as_listed;
};
std::vector<tints_at_pass> passes_seen;
const map_record* searched_map = nullptr;

int note_tints_at_pass() {
  const int listed = range_highlight_count();
  std::vector<bool> in_list(static_cast<size_t>(searched_map->last_hex + 1));
  for (int i = 0; i < listed; ++i) in_list[static_cast<size_t>(range_highlight_hexes()[i])] = true;
  bool same = true;
  for (int h = 0; h <= searched_map->last_hex; ++h)
    same = same && searched_map->view->cells[static_cast<size_t>(h)].range_tint == in_list[static_cast<size_t>(h)];
  passes_seen.push_back({listed, same});
  return 0;
}

// The idle pass of a computer's range search may draw the map: whenever it
// runs, every hex the range has listed so far is tinted and no other, on
// space and on planets, with every idle call passing or one in a hundred.
TEST_F(WideMoveMap, EachIdlePassOfAComputersRangeFindsTheListedHexesTinted) {
  struct Case {
    const char* name;
    bool planet;
    int type;
    bool fast;   // one idle call in a hundred passes, else every one
    int listed;  // hexes of the range listed at its end
  };
  const Case cases[] = {
      {"ship, every call passes", false, T_FIGHTER, false, 61},
      {"ship, fast mode", false, T_FIGHTER, true, 61},
      {"ground unit on a planet", true, T_INFANTRY, false, 53},
      {"air unit on a planet", true, T_AIR, false, 61},
  };
  const idle_services saved = registered_idle_services();
  idle_services noting = saved;
  noting.poll_event = note_tints_at_pass;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map_record& m = c.planet ? planet() : space_map;
    if (c.planet) {
      clear_move_range();
      tactical_map_free(planet().view);
      make_map(planet(), 0, 40, 30);
      enter(planet());
      for (int h = 0; h <= m.last_hex; ++h)
        if (h % 5 == 0) hs(m, h).flags |= HEX_FOREST;
    }
    unit* u = ready(m, 20 * m.rows + 15, c.type);
    searched_map = &m;
    passes_seen.clear();
    game_state.option_bits |= OPT_AI_TURN;
    if (c.fast)
      game_state.option_bits2 |= OPT2_FAST_MODE;
    else
      game_state.option_bits2 &= ~OPT2_FAST_MODE;
    reset_idle_pump();
    idle_fast_calls = 60;  // in fast mode the 40th call passes
    set_idle_services(noting);
    select(u);
    set_idle_services(saved);
    game_state.option_bits &= ~OPT_AI_TURN;
    game_state.option_bits2 |= OPT2_FAST_MODE;
    // Every listed hex is taken from the search's stack once at least, and
    // each idle call comes as an entry is taken.
    if (c.fast)
      EXPECT_EQ(1u, passes_seen.size());
    else
      EXPECT_GE(static_cast<int>(passes_seen.size()), c.listed);
    EXPECT_EQ(c.listed, range_highlight_count());
    int before = 0;
    for (const tints_at_pass& p : passes_seen) {
      EXPECT_TRUE(p.as_listed) << "at " << p.listed << " hexes listed";
      EXPECT_GE(p.listed, before);
      before = p.listed;
    }
    if (!passes_seen.empty()) {
      EXPECT_LT(passes_seen.front().listed, range_highlight_count());  // a pass came before the end
    }
    for (int h = 0; h <= m.last_hex; ++h) {
      const int32_t* end = range_highlight_hexes() + range_highlight_count();
      EXPECT_EQ(std::find(range_highlight_hexes(), end, h) != end, tinted(m, h)) << "hex " << h;
    }
    take_off({u});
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

// On a planet the hexes offered to a ground unit leave out its own hex,
// hexes held on the ground, lakes and landing zones, and keep a hex with
// only an air unit above; an air unit is offered lakes and hexes held on the
// ground, never a hex with an air unit.
TEST_F(MoveMap, OnAPlanetTheOfferedHexesAreTheFreeOnesOfTheUnitsLayer) {
  enter(planet());
  hs(planet(), 44).flags |= HEX_LANDING_ZONE;
  hs(planet(), 63).flags |= HEX_LAKE;
  unit* u = ready(planet(), 53, T_AA);
  ready(planet(), 54, T_AA);
  ready(planet(), 62, T_AIR);
  select(u);
  auto offered = [this](const unit* v) {
    std::vector<int> hexes = reachable_hexes(v);
    std::sort(hexes.begin(), hexes.end());
    return hexes;
  };
  auto has = [](const std::vector<int>& hexes, int h) { return std::binary_search(hexes.begin(), hexes.end(), h); };
  const std::vector<int> ground = offered(u);
  EXPECT_TRUE(has(ground, 62));
  EXPECT_TRUE(has(ground, 52));
  for (int h : {53, 54, 63, 44}) EXPECT_FALSE(has(ground, h)) << h;

  unit* air = ready(planet(), 64, T_AIR);
  select(air);
  const std::vector<int> above = offered(air);
  for (int h : {53, 54, 63}) EXPECT_TRUE(has(above, h)) << h;
  for (int h : {62, 64, 44}) EXPECT_FALSE(has(above, h)) << h;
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
