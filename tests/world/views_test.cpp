/*
 * Checks which map and view the globals point to as the game moves between space and the planets,
 * and which scroll position each player's view remembers. Tests start from the state World::SetUp
 * leaves: the space map current, no view shown and two human players. They usually switch with
 * set_current_map, or with show when a view has to be up as well, and then read back the globals,
 * the view's scroll and the stored records.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

#include "base/bitset.h"
#include "base/memory.h"
#include "tests/support/seams/screen_seams.h"
#include "tests/world/world_fixture.h"

namespace {

using namespace worldtest;

class Views : public World {
 protected:
  // Makes the map current first and then shows its view, so that the two agree before the step
  // under test.
  void show(map_record& m) {
    set_current_map(&m);
    set_shown_view(m.view);
  }
  const tactical_scroll* record(map_record& m, int slot) { return m.view_slots[slot].records[0]; }
};

TEST_F(Views, SetCurrentMapSwitchesTheGlobals) {
  set_current_map(&planet());
  EXPECT_EQ(&planet(), current_map);
  EXPECT_EQ(planet().view, current_view);
  EXPECT_EQ(planet().hexes.data(), current_hexes);
  EXPECT_EQ(0, game_state.current_planet);
  set_current_map(&space_map);
  EXPECT_EQ(-1, game_state.current_planet);
}

// The game shows one map at a time: when a view is shown, the new current
// map's view is shown in its place; with none shown nothing is.
TEST_F(Views, TheShownViewFollowsTheCurrentMap) {
  set_current_map(&planet());
  EXPECT_EQ(nullptr, shown_view());
  set_shown_view(planet().view);
  set_current_map(&space_map);
  EXPECT_EQ(space_map.view, shown_view());
  set_current_map(&planet());
  EXPECT_EQ(planet().view, shown_view());
}

TEST_F(Views, SameMapOnlyDeselects) {
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* u = new_unit(&space_map, 20, T_FIGHTER);
  game_state.selected_unit = u;
  game_state.current_planet = 7;  // would be rewritten by a real switch
  // The space map is already current from SetUp, so the selection goes but the 7 survives: the
  // globals were not rewritten.
  set_current_map(&space_map);
  EXPECT_EQ(nullptr, game_state.selected_unit);
  EXPECT_EQ(7, game_state.current_planet);
}

TEST_F(Views, GridFollowsThePlayerToMove) {
  players[0].display_flags |= PLAYER_HEXSIDES;
  set_current_map(&planet());  // planet turn order: slot 0
  EXPECT_TRUE(planet().view->hexsides);
  players[0].display_flags &= ~PLAYER_HEXSIDES;
  set_current_map(&space_map);
  EXPECT_FALSE(space_map.view->hexsides);
}

TEST_F(Views, PositionsPerPlayer) {
  show(planet());
  game_state.viewing_slot = 0;
  restore_view_position();  // nothing remembered: the default {0, 0, 1, 1}
  ASSERT_NE(nullptr, record(planet(), 0));
  EXPECT_EQ(1, record(planet(), 0)->first_col);
  EXPECT_EQ(1, record(planet(), 0)->first_row);
  // The last two numbers are the first column and row, so this position reads back as column 5,
  // row 6.
  planet().view->scroll = {3, 4, 5, 6};
  save_view_position();
  EXPECT_EQ(5, record(planet(), 0)->first_col);
  // The second local human has a position of his own.
  game_state.viewing_slot = 1;
  save_view_position();  // first time: the default is applied and kept
  EXPECT_EQ(1, record(planet(), 1)->first_col);
  EXPECT_EQ(1, planet().view->scroll.first_col);
  game_state.viewing_slot = 0;
  restore_view_position();
  EXPECT_EQ(5, planet().view->scroll.first_col);
  EXPECT_EQ(6, planet().view->scroll.first_row);
}

TEST_F(Views, InitialPositionsCentreOnHomes) {
  players[0].planets = &planet();
  planet().owner = 0;
  city* c = new_city(&planet_maps[1], 57, 1);
  c->name = "Far";
  init_view_positions();
  ASSERT_NE(nullptr, record(space_map, 0));
  // Centred on the planet's hex 44 (column 4) within the view's limits.
  const tactical_map* sv = space_map.view;
  // Hexes are numbered down the columns, ten rows to each, so 44 / 10 gives column 4 and the
  // city's 57 / 10 gives column 5 further down.
  EXPECT_EQ(std::clamp(4 - sv->visible_columns / 2, 1, sv->max_first_column), record(space_map, 0)->first_col);
  EXPECT_EQ(nullptr, record(space_map, 1));      // no planet
  ASSERT_NE(nullptr, record(planet_maps[1], 1));
  const tactical_map* pv = planet_maps[1].view;
  EXPECT_EQ(std::clamp(5 - pv->visible_columns / 2, 1, pv->max_first_column), record(planet_maps[1], 1)->first_col);
  EXPECT_EQ(nullptr, record(planet(), 1));  // no city there
  players[1].human = 0;
  // The earlier call left a record in slot 1; unless it is cleared, the null check below would
  // fail on that old record.
  clear_view_slots(&planet_maps[1]);
  init_view_position(&planet_maps[1], 1);  // computer players get none
  EXPECT_EQ(nullptr, record(planet_maps[1], 1));
  // Player 0's planets still start with this planet though its owner is now 1, and that
  // contradiction is the fatal error expected.
  planet().owner = 1;
  EXPECT_FATAL(4040, init_view_position(&space_map, 0));
}

TEST_F(Views, BackToSpaceReselects) {
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* viewer = new_unit(&space_map, 20, T_FIGHTER);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  show(planet());
  game_state.option_bits |= OPT_PLANET_TERRAIN_VIEW;
  game_state.planet_view_unit = viewer;
  go_to_space_view(1);
  EXPECT_EQ(&space_map, current_map);
  EXPECT_FALSE(game_state.option_bits & OPT_PLANET_TERRAIN_VIEW);
  EXPECT_EQ(viewer, game_state.selected_unit);
  // Landing mode: a transport next to the planet left is selected.
  set_current_map(&planet());
  game_state.option_bits |= OPT_LANDING_MODE;
  // No transport exists yet, so landing mode has nothing to select; the planet is then made
  // current again for the second try.
  EXPECT_FATAL(473, go_to_space_view(0));
  set_current_map(&planet());
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  // Hex 45 is in the same column as the planet's hex 44, one row on, so the two are neighbours.
  unit* t = new_unit(&space_map, 45, T_TRANSPORT);
  t->movement_used = 0;
  go_to_space_view(0);
  EXPECT_EQ(t, game_state.selected_unit);
}

TEST_F(Views, BackToSpaceEndsTheRightDragAndClearsTheNameLine) {
  show(planet());
  right_dragging = 1;
  map_panels.name_line = "Terra";
  go_to_space_view(0);
  EXPECT_EQ(0, right_dragging);
  EXPECT_EQ("", map_panels.name_line);
  // Already in space: nothing is touched.
  right_dragging = 1;
  go_to_space_view(0);
  EXPECT_EQ(1, right_dragging);
  right_dragging = 0;
}

TEST_F(Views, EnsureSpaceMapAndPanes) {
  set_shown_view(space_map.view);
  // Assigned directly and not through set_current_map, so that the space view stays shown while
  // the planet counts as current.
  current_map = &planet();
  ensure_space_map_current();
  EXPECT_EQ(&space_map, current_map);
  EXPECT_EQ(space_map.hexes.data(), current_hexes);
  set_map_panes(1, 2, 300, 200);
  EXPECT_EQ(300, planet_maps[1].view->pane_w);
  EXPECT_EQ(200, space_map.view->pane_h);
}

TEST_F(Views, CopyHexSet) {
  std::vector<uint32_t> set(HEX_SET_WORDS, 0);
  bitset_set(15625, set.data());
  uint32_t* saved = copy_hex_set(set.data());
  EXPECT_EQ(saved, game_state.saved_sight_set);
  EXPECT_EQ(-1, bitset_test(15625, saved));
  // A second copy goes into the buffer already held in saved_sight_set, so the pointer stays the
  // same.
  EXPECT_EQ(saved, copy_hex_set(set.data()));
  mem_free_sized(saved, HEX_SET_WORDS * 4, 1);
  // TearDown frees this set when the field is not null, so after freeing it by hand the field has
  // to be emptied.
  game_state.saved_sight_set = nullptr;
}

}  // namespace
