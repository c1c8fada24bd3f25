#include "world/sight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/bitset.h"
#include "base/memory.h"
#include "rules/movement.h"
#include "world/census.h"
#include "tests/world/sight_fixture.h"
#include "world/hexgeom.h"
#include "world/planet_state.h"
#include "world/random_war.h"

namespace {

using namespace worldtest;
using worldtest::Sight;

TEST_F(Sight, AShipWithSpottingZeroSeesOnlyItsOwnHex) {
  unit* u = ship(53);
  ASSERT_EQ(0, u->type->spotting);
  unit_spot(u, 1, 0, 1, 1);
  EXPECT_EQ(std::set<int>{53}, in_sight());
  EXPECT_TRUE(cell(space_map, 53).tint);
  EXPECT_FALSE(cell(space_map, 54).tint);
}

TEST_F(Sight, ARaceSeesWhatItsShipsAndPlanetsSee) {
  types_[T_FIGHTER].spotting = 1;
  ship(53);
  unit* carried = ship(33);
  hs(space_map, 33).ground = nullptr;
  carried->hex = -1;  // on board: it sees nothing
  ship(97, T_TRANSPORT_B);  // another race's ship
  planet_maps[1].owner = 0;  // at hex 88
  race_spot_all(0);
  std::set<int> expected = area(53, 1);
  const std::set<int> planet = area(88, 4);
  expected.insert(planet.begin(), planet.end());
  EXPECT_EQ(expected, in_sight());
  for (int h : expected) EXPECT_NE(0, hs(space_map, h).explored & 1) << h;
  EXPECT_EQ(0, newly_seen_count());  // building sight tracks nothing
}

TEST_F(Sight, TheWalkOfALargeSpottingRadius) {
  // Beyond the shared radius list (radius 5): every hex within the radius
  // inside the walk's limits.
  tactical_map_free(space_map.view);
  uint32_t* sight_set = space_map.in_sight;
  make_map(space_map, -1, 30, 30);
  space_map.in_sight = sight_set;
  sight_sets_reset();
  current_hexes = space_map.hexes.data();
  current_view = space_map.view;
  set_shown_view(space_map.view);
  types_[T_FIGHTER].spotting = 8;
  const int centre = 15 * 30 + 14;
  unit* u = ship(centre);
  unit_spot(u, 0, 0, 0, 0);
  std::set<int> expected;
  for (int h = 0; h <= space_map.last_hex; ++h) {
    const int col = h / 30, row = h % 30;
    const bool inside = col == 15 ? row >= 1 && row <= 28 : col >= 1 && col <= 28 && row >= 1 && row <= 29;
    if (inside && the_rules.map_hex_distance(&space_map, centre, h) <= 8) expected.insert(h);
  }
  EXPECT_EQ(expected, in_sight());
  EXPECT_EQ(3u * 8u * 9u + 1u, expected.size());
}

TEST_F(Sight, AHexAlreadyInSightIsNotListedAgain) {
  types_[T_FIGHTER].spotting = 1;
  unit* u = ship(53);
  unit_spot(u, 1, 1, 0, 0);
  const int first = newly_seen_count();
  EXPECT_EQ(7, first);
  EXPECT_EQ(1, hex_newly_seen(54));
  u->hex = 54;  // it passes on, and back
  unit_spot(u, 1, 1, 0, 0);
  const int second = newly_seen_count();
  EXPECT_GT(second, first);
  u->hex = 53;
  unit_spot(u, 1, 1, 0, 0);
  EXPECT_EQ(second, newly_seen_count());
  std::set<int> listed(newly_seen_hexes(), newly_seen_hexes() + newly_seen_count());
  EXPECT_EQ(static_cast<size_t>(second), listed.size());
  EXPECT_EQ(in_sight(), listed);

  sight_sets_reset();  // a new sight pass starts with an empty list
  EXPECT_EQ(0, newly_seen_count());
  EXPECT_EQ(0, hex_newly_seen(54));
}

TEST_F(Sight, ExploredBitsOnlyGrow) {
  types_[T_FIGHTER].spotting = 1;
  unit* u = ship(53);
  race_spot_all(0);
  EXPECT_NE(0, hs(space_map, 52).explored & 1);
  hs(space_map, 53).ground = nullptr;
  u->hex = 57;
  hs(space_map, 57).ground = u;
  race_spot_all(0);
  EXPECT_FALSE(in_sight().count(52));
  EXPECT_NE(0, hs(space_map, 52).explored & 1);  // still explored
  EXPECT_NE(0, hs(space_map, 58).explored & 1);
}

TEST_F(Sight, WhatAnExploringMarkShows) {
  unit* enemy = ship(63, T_TRANSPORT_B);
  ship(54, T_DOCK);
  planet_maps[0].flags |= MAP_INVASION_IN_PROGRESS;  // its hex is 44
  for (int h : {63, 54, 44}) mark_hex_seen(h, 0, 1, 1, 0, 1);
  EXPECT_EQ(SEEN_MARK, enemy->seen_by[0]);
  EXPECT_TRUE(cell(space_map, 63).units_visible);
  for (int h : {63, 54, 44}) {
    EXPECT_NE(0, hs(space_map, h).explored & 1) << h;
    EXPECT_TRUE(cell(space_map, h).overlay_shown) << h;
  }
  EXPECT_EQ(types_[T_DOCK].shape, cell(space_map, 54).overlay_frame - cell(space_map, 54).phase);
  EXPECT_TRUE(cell(space_map, 54).phased);
  EXPECT_EQ(0, cell(space_map, 44).icon1);
  EXPECT_EQ(1, cell(space_map, 44).icon2);  // the planet's battle icon
}

TEST_F(Sight, ShadingOnlyWhileTheSpaceViewIsShown) {
  for (int h : {12, 13, 25}) mark_hex_seen(h, 0, 0, 0, 0, 0);
  shade_sight();
  for (int h : {12, 13, 25}) EXPECT_TRUE(cell(space_map, h).tint) << h;
  EXPECT_FALSE(cell(space_map, 14).tint);
  set_shown_view(planet().view);
  unshade_sight();
  EXPECT_TRUE(cell(space_map, 12).tint);
  set_shown_view(space_map.view);
  current_map = &planet();  // a planet is current: the space view is still cleared
  current_view = planet().view;
  unshade_space_sight();
  EXPECT_FALSE(cell(space_map, 12).tint);
  EXPECT_EQ(&planet(), current_map);
  EXPECT_EQ(planet().view, current_view);
}

TEST_F(Sight, UndoingSightNeedsASpaceUnit) {
  unit* u = ship(53);
  mark_hex_seen(54, 1, 1, 0, 0, 0);
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* ground = new_unit(&planet(), 53, T_INFANTRY);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  forget_new_sight(ground);  // nothing for a ground unit
  EXPECT_EQ(1, newly_seen_count());
  forget_new_sight(u);
  EXPECT_EQ(0, newly_seen_count());
  EXPECT_FALSE(in_sight().count(54));
  EXPECT_FALSE(cell(space_map, 54).tint);
}

// What a race's whole sight leaves, hex by hex and unit by unit.
struct SightMarks {
  std::set<int> seen;
  std::vector<std::tuple<int, bool, bool, int, int, bool, int, int, std::string>> cells;
  std::vector<int> seen_by;
  std::vector<int> met;
  bool operator==(const SightMarks&) const = default;
};

TEST_F(Sight, AWholeSightPassMarksAsItsShipsAndPlanetsOneByOne) {
  types_[T_FIGHTER].spotting = 2;
  types_[T_DOCK].spotting = 1;
  for (int h : {53, 54}) ship(h);
  unit* dock = ship(43, T_DOCK);  // in the sight of every fighter, the dock itself and the planet
  unit* enemy = ship(63, T_TRANSPORT_B);
  unit* far_enemy = ship(107, T_TRANSPORT_B);
  // A ship of the other race's design in the viewer's list sees for its design's race.
  unit* foreign = ship(86, T_TRANSPORT_B);
  unlink_unit_from_player(foreign);
  foreign->next_of_owner = players[0].units;
  players[0].units = foreign;
  foreign->owner = 0;
  planet_maps[0].owner = 0;  // at hex 44
  planet_maps[0].flags |= MAP_INVASION_IN_PROGRESS;
  const std::vector<unit*> units = {dock, enemy, far_enemy, foreign};

  const std::vector<HexState> hexes = space_map.hexes;
  const std::vector<tactical_hex> cells = space_map.view->cells;
  auto restore = [&] {
    space_map.hexes = hexes;
    space_map.view->cells = cells;
    for (unit* u : units)
      for (auto& s : u->seen_by) s = 0;
    for (auto& row : game_state.races_met)
      for (int32_t& m : row) m = 0;
    // The phase stagger back to 0, read from a cell out of sight.
    tactical_hex_set_phased(space_map.view, 0, 1);
    for (int k = (cell(space_map, 0).phase + 1) % 4; k != 0; k = (k + 1) % 4)
      tactical_hex_set_phased(space_map.view, 0, 1);
    space_map.view->cells[0] = cells[0];
  };
  auto marks = [&] {
    SightMarks m;
    m.seen = in_sight();
    for (int h = 0; h <= space_map.last_hex; ++h) {
      const tactical_hex& c = cell(space_map, h);
      m.cells.emplace_back(hs(space_map, h).explored, c.overlay_shown, c.units_visible, c.icon1, c.icon2, c.phased,
                           c.phase, c.overlay_frame, std::string(c.overlay_shapes.c_str()));
    }
    for (unit* u : units)
      for (const auto s : u->seen_by) m.seen_by.push_back(s);
    for (auto& row : game_state.races_met)
      for (int32_t v : row) m.met.push_back(v);
    return m;
  };

  restore();
  race_spot_all(0);
  const SightMarks pass = marks();
  restore();
  sight_sets_reset();
  for (unit* u = players[0].units; u != nullptr; u = u->next_of_owner)
    if (u->hex >= 0) unit_spot(u, 0, 0, 1, 1);
  planet_spot(&planet_maps[0], 0, 0, 1, 0);
  const SightMarks one_by_one = marks();
  EXPECT_TRUE(pass == one_by_one);
  EXPECT_EQ(one_by_one.seen, pass.seen);
  EXPECT_EQ(one_by_one.cells, pass.cells);
  EXPECT_EQ(one_by_one.seen_by, pass.seen_by);

  // What the viewer sees: the enemy in sight, not the far one; the dock
  // shown at the phase of its last showing; the planet's battle icon; the
  // foreign design's hexes explored for its race.
  EXPECT_EQ(SEEN_MARK, enemy->seen_by[0]);
  EXPECT_EQ(0, far_enemy->seen_by[0]);
  EXPECT_EQ(1, game_state.races_met[0][1]);
  EXPECT_TRUE(cell(space_map, 43).phased);
  EXPECT_TRUE(cell(space_map, 43).overlay_shown);
  EXPECT_NE(0, cell(space_map, 43).phase);  // not the first showing's
  EXPECT_EQ(1, cell(space_map, 44).icon2);
  EXPECT_NE(0, hs(space_map, 86).explored & 2);
  EXPECT_EQ(0, hs(space_map, 53).explored & 2);
}

// A move step's sight (no reveal, no exploring) leaves what marking its
// hexes one by one leaves: the hexes in sight, the newly seen list in its
// order, the tints; with and without tint and tracking, on a locked view,
// while another view is shown, and before any sight set was made.
TEST_F(Sight, AMoveStepsSightMarksAsItsHexesOneByOne) {
  types_[T_FIGHTER].spotting = 2;
  unit* u = ship(64);
  unit* other = ship(42);
  tactical_map* planet_view = planet_maps[0].view;
  struct Case {
    int tint, track_new;
    bool locked, other_shown, no_set;
  } cases[] = {{1, 1, false, false, false}, {0, 1, false, false, false}, {1, 0, false, false, false},
               {0, 0, false, false, false}, {1, 1, true, false, false},  {1, 1, false, true, false},
               {1, 0, false, false, true},  {0, 0, false, false, true}};
  struct Marks {
    std::set<int> seen;
    std::vector<int> listed;
    std::vector<int> tinted;
  };
  auto marks = [&] {
    Marks m;
    if (space_map.in_sight != nullptr) m.seen = in_sight();
    m.listed.assign(newly_seen_hexes(), newly_seen_hexes() + newly_seen_count());
    for (int h = 0; h <= space_map.last_hex; ++h)
      if (cell(space_map, h).tint) m.tinted.push_back(h);
    return m;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tint * 10000 + c.track_new * 1000 + c.locked * 100 + c.other_shown * 10 + c.no_set);
    auto start = [&] {
      for (tactical_hex& cell : space_map.view->cells) cell.tint = false;
      tactical_map_lock(space_map.view, 0);
      sight_sets_reset();
      unit_spot(other, 0, 0, 0, 0);  // part of the area is in sight already
      if (c.no_set) {
        mem_free_sized(space_map.in_sight, bitset_words(MAX_HEXES) * 4, 0);
        space_map.in_sight = nullptr;
      }
      tactical_map_lock(space_map.view, c.locked ? 1 : 0);
      set_shown_view(c.other_shown && planet_view != nullptr ? planet_view : space_map.view);
    };
    start();
    unit_spot(u, c.tint, c.track_new, 0, 0);
    const Marks step = marks();
    start();
    std::vector<int> walk(100);
    walk.resize(static_cast<size_t>(radius_walk(&space_map, 64, 2, walk.data(), 100)));
    mark_hex_seen(64, c.track_new, c.tint, 0, 0, 0);
    for (int h : walk) mark_hex_seen(h, c.track_new, c.tint, 0, 0, 0);
    const Marks by_hex = marks();
    tactical_map_lock(space_map.view, 0);
    set_shown_view(space_map.view);
    EXPECT_EQ(by_hex.seen, step.seen);
    EXPECT_EQ(by_hex.listed, step.listed);
    EXPECT_EQ(by_hex.tinted, step.tinted);
    // What the player sees: the area in sight, tinted when asked on an
    // unlocked view, listed when tracked where it was not in sight before.
    const std::set<int> now = area(64, 2), before = c.no_set ? std::set<int>{} : area(42, 2);
    std::set<int> both = now, fresh;
    both.insert(before.begin(), before.end());
    for (int h : now)
      if (before.count(h) == 0) fresh.insert(h);
    ASSERT_EQ(19u, now.size());
    if (!c.no_set) {
      ASSERT_LT(fresh.size(), now.size());
    }
    EXPECT_EQ(both, step.seen);
    EXPECT_EQ(c.tint && !c.locked ? std::vector<int>(now.begin(), now.end()) : std::vector<int>{}, step.tinted);
    EXPECT_EQ(c.track_new ? fresh : std::set<int>{}, std::set<int>(step.listed.begin(), step.listed.end()));
    EXPECT_EQ(c.track_new ? fresh.size() : 0u, step.listed.size());
  }
}

// A ship's revealing and exploring sight, and a race's whole sight pass,
// leave what marking their hexes one by one leaves: the hexes in sight and
// explored, the cells' marks, the cells noted as written in their order, the
// ships seen and races met. Over empty hexes, ships revealed and concealed,
// a Space Dock and a planet; on an unlocked and a locked view, before any
// sight set was made, for a ship of another race's design, and after a
// placement, a move and a death.
TEST_F(Sight, ARevealingSightMarksAsItsHexesOneByOne) {
  types_[T_FIGHTER].spotting = 2;
  types_[T_TRANSPORT_B].spotting = 1;
  types_[T_TRANSPORT].unit_class = kSpaceClassSubether;
  types_[T_TRANSPORT].race = 1;  // the enemy's Subether Ship
  build_type_census();
  current_map = &space_map;
  unit* u = ship(64);
  ship(43, T_DOCK);  // the viewer's dock, within 2 of 64
  unit* enemy = ship(54, T_TRANSPORT_B);
  unit* hidden = ship(66, T_TRANSPORT);      // 2 from 64, no ship of the viewer beside it
  unit* foreign = ship(86, T_TRANSPORT_B);   // the viewer's, of the other race's design
  unlink_unit_from_player(foreign);
  foreign->next_of_owner = players[0].units;
  players[0].units = foreign;
  foreign->owner = 0;
  planet_maps[0].flags |= MAP_INVASION_IN_PROGRESS;  // its hex is 44
  std::vector<unit*> units = {enemy, hidden, foreign};
  bool enemy_gone = false;
  tactical_map* view = space_map.view;
  const std::vector<HexState> hexes = space_map.hexes;
  const std::vector<tactical_hex> cells = view->cells;
  struct Marks {
    std::set<int> seen;
    std::vector<std::tuple<int, bool, bool, int, int, bool, int, int>> cells;
    std::vector<int> written;
    std::vector<int> seen_by, met;
    bool operator==(const Marks&) const = default;
  };
  auto marks = [&] {
    Marks m;
    if (space_map.in_sight != nullptr) m.seen = in_sight();
    for (int h = 0; h <= space_map.last_hex; ++h) {
      const tactical_hex& c = cell(space_map, h);
      m.cells.emplace_back(hs(space_map, h).explored, c.overlay_shown, c.units_visible, c.icon1, c.icon2, c.phased,
                           c.phase, c.overlay_frame);
    }
    m.written = view->written;
    for (unit* s : units)
      for (const auto v : s->seen_by) m.seen_by.push_back(v);
    for (auto& row : game_state.races_met)
      for (int32_t v : row) m.met.push_back(v);
    return m;
  };
  struct Case {
    const char* what;
    std::function<void()> before;
    bool locked, no_set, beside;
  };
  const std::vector<Case> cases = {
      {"an unlocked view", [] {}, false, false, false},
      {"a locked view", [] {}, true, false, false},
      {"no sight set yet", [] {}, false, true, false},
      {"a ship placed in sight", [&] { units.push_back(ship(65, T_TRANSPORT_B)); }, false, false, false},
      {"the viewer's ship moved beside the concealed one", [&] { relocate_unit_layer(u, 64, 67); }, false, false,
       true},
      {"a ship gone", [&] {
         unlink_unit_from_map(enemy);
         unlink_unit_from_player(enemy);
         enemy_gone = true;
       }, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    const std::vector<HexState> placed = space_map.hexes;
    auto start = [&] {
      for (int h = 0; h <= space_map.last_hex; ++h) {
        hs(space_map, h) = placed[static_cast<size_t>(h)];
        hs(space_map, h).explored = hexes[static_cast<size_t>(h)].explored;
      }
      view->cells = cells;
      for (unit* s : units)
        for (auto& v : s->seen_by) v = 0;
      for (auto& row : game_state.races_met)
        for (int32_t& v : row) v = 0;
      // The phase stagger back to 0, read from a cell out of sight.
      tactical_hex_set_phased(view, 0, 1);
      for (int k = (cell(space_map, 0).phase + 1) % 4; k != 0; k = (k + 1) % 4) tactical_hex_set_phased(view, 0, 1);
      view->cells[0] = cells[0];
      tactical_map_lock(view, 0);
      sight_sets_reset();
      if (c.no_set) {
        mem_free_sized(space_map.in_sight, bitset_words(MAX_HEXES) * 4, 0);
        space_map.in_sight = nullptr;
      }
      tactical_map_lock(view, c.locked ? 1 : 0);
      forget_cell_writes(view, 0, view->columns - 1, 0, view->rows - 1);
    };
    // The ship's hex, then its radius walk.
    auto sight_of = [&](const unit* s) {
      std::vector<int> walk(100);
      walk.resize(static_cast<size_t>(radius_walk(&space_map, s->hex, s->type->spotting, walk.data(), 100)));
      walk.insert(walk.begin(), s->hex);
      return walk;
    };

    start();
    unit_spot(u, 0, 0, 1, 1);
    unit_spot(foreign, 0, 0, 1, 1);
    const Marks spotted = marks();
    start();
    for (const unit* s : {u, foreign})
      for (int h : sight_of(s)) mark_hex_seen(h, 0, 0, 1, s->type->race, 1);
    const Marks by_hex = marks();
    EXPECT_TRUE(spotted == by_hex);
    EXPECT_EQ(by_hex.cells, spotted.cells);
    EXPECT_EQ(by_hex.written, spotted.written);
    EXPECT_FALSE(by_hex.written.empty());

    // The pass marks a hex once for the viewer's race and a dock's showing
    // again at each ship that sees it, the foreign design's hexes for its
    // race at each, in the order of the viewer's list.
    start();
    race_spot_all(0);
    const Marks pass = marks();
    start();
    std::set<int> marked;
    for (const unit* s = players[0].units; s != nullptr; s = s->next_of_owner) {
      if (s->hex < 0 || s->map != &space_map) continue;
      for (int h : sight_of(s)) {
        const unit* there = hs(space_map, h).ground;
        if (s->type->race != 0)
          mark_hex_seen(h, 0, 0, 1, s->type->race, 1);
        else if (marked.insert(h).second)
          mark_hex_seen(h, 0, 0, 1, 0, 1);
        else if (there != nullptr && there->type == &types_[T_DOCK])
          show_space_dock_if_seen(h, 0);
      }
    }
    EXPECT_TRUE(pass == marks());

    // The pass made again for the same slot, after what the start of a turn
    // marks between (the planets' cycling and icons, the ships' icons),
    // leaves what a whole pass leaves; after a mark of a move step between,
    // or a pass of another slot, it is the whole pass.
    const auto planets_and_ships_marked = [&] {
      for (int i = 0; i < num_planet_maps; ++i) {
        tactical_hex_set_cycling(view, planet_maps[i].planet_hex, 0);
        tactical_hex_set_icons(view, planet_maps[i].planet_hex, 0, 0);
      }
      for (const unit* s = players[0].units; s != nullptr; s = s->next_of_owner)
        if (s->hex >= 0 && s->map == &space_map) tactical_hex_set_icons(view, s->hex, 1, 1);
    };
    struct Between {
      const char* what;
      std::function<void()> step;
    };
    const std::vector<Between> betweens = {
        {"the turn's marks", planets_and_ships_marked},
        {"a move step's sight", [&] { unit_spot(enemy, 1, 1, 0, 0); }},
        {"another slot's pass", [&] { race_spot_all(1); }},
    };
    for (const Between& b : betweens) {
      SCOPED_TRACE(b.what);
      Marks again, whole;
      for (Marks* m : {&again, &whole}) {
        start();
        tactical_map_clear_marks(view);
        race_spot_all(0);
        b.step();
        if (m == &again)
          race_spot_all_again(0);
        else
          race_spot_all(0);
        *m = marks();
      }
      EXPECT_TRUE(again == whole);
      EXPECT_EQ(whole.cells, again.cells);
    }

    // What the viewer sees: the enemy when in sight, the concealed ship only
    // with the viewer's ship beside it, the dock shown and the planet's
    // battle icon while in sight, and every hex of the sight cycling.
    start();
    unit_spot(u, 0, 0, 1, 1);
    const std::vector<int> seen = sight_of(u);
    const auto sees = [&](int h) { return std::find(seen.begin(), seen.end(), h) != seen.end(); };
    EXPECT_EQ(!enemy_gone && sees(enemy->hex) ? SEEN_MARK : 0, enemy->seen_by[0]);
    EXPECT_EQ(c.beside, the_rules.hex_same_or_adjacent(&space_map, u->hex, hidden->hex) != 0);
    EXPECT_EQ(c.beside ? SEEN_MARK : 0, hidden->seen_by[0]);
    for (int h : seen) EXPECT_EQ(!c.locked, cell(space_map, h).overlay_shown) << h;
    EXPECT_EQ(!c.locked && sees(43), cell(space_map, 43).phased);
    EXPECT_EQ(sees(44) ? 1 : 0, cell(space_map, 44).icon2);
    EXPECT_EQ(!c.beside, sees(43) && sees(44));
  }
  release_unit_record(enemy);  // off the map and its player's list
}

// The count of exploration changes grows exactly when an explored bit is
// set: sight over hexes known already leaves it, as it leaves the bits.
TEST_F(Sight, TheExplorationCountGrowsWhenAHexIsExplored) {
  types_[T_FIGHTER].spotting = 1;
  unit* u = ship(53);
  const auto bits = [] {
    std::vector<uint8_t> b;
    for (const HexState& h : space_map.hexes) b.push_back(h.explored);
    return b;
  };
  struct Case {
    const char* what;
    std::function<void()> step;
    bool explores;
  };
  const std::vector<Case> cases = {
      {"a ship's first sight pass", [] { race_spot_all(0); }, true},
      {"the same pass again", [] { race_spot_all(0); }, false},
      {"a hex seen again", [] { mark_hex_seen(52, 0, 0, 0, 0, 1); }, false},
      {"a hex seen without exploring", [] { mark_hex_seen(90, 0, 0, 0, 0, 0); }, false},
      {"a far hex explored", [] { mark_hex_seen(90, 0, 0, 0, 0, 1); }, true},
      {"by another race too", [] { mark_hex_seen(90, 0, 0, 0, 1, 1); }, true},
      {"the ship moved on", [&] {
         hs(space_map, 53).ground = nullptr;
         u->hex = 57;
         hs(space_map, 57).ground = u;
         race_spot_all(0);
       }, true},
  };
  for (const Case& c : cases) {
    const uint64_t count = space_exploration_changes;
    const std::vector<uint8_t> before = bits();
    c.step();
    EXPECT_EQ(c.explores, before != bits()) << c.what;
    EXPECT_EQ(c.explores, count != space_exploration_changes) << c.what;
  }
  // Hexes that trade places take their bits with them.
  const uint64_t count = space_exploration_changes;
  swap_hex_states(100, 111);
  EXPECT_NE(count, space_exploration_changes);
}

}  // namespace
