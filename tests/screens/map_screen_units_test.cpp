// The map screen's unit commands on a predefined battle: commands with no
// unit selected, the unit's options once the selection is gone, the next
// and previous unit, right double clicks, presses off the cells and Set Path
// for a group.
#include "screens/map_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/go_to_planner.h"
#include "rules/map_click.h"
#include "screens/map_commands.h"
#include "screens/unit_info_screen.h"
#include "tests/screens/map_screen_fixture.h"
#include "ui/message_line.h"
#include "ui/overview_map.h"
#include "world/game_rules.h"

namespace {

using kvtest::MapScreen;

TEST_F(MapScreen, UnitCommandsWithoutASelectedUnitDoNothing) {
  for (int id : {34, 35, 36, 38, 42, 43})
    EXPECT_EQ(0, kvtest::fatal_code_of([id] { do_map_command(id); })) << id;
  EXPECT_EQ(0, kvtest::fatal_code_of([] { do_map_command(28); }));
  EXPECT_EQ(0, kvtest::fatal_code_of([] { do_map_command(99); }));
  EXPECT_EQ(986, kvtest::fatal_code_of([] { do_map_command(10); }));
  EXPECT_EQ(989, kvtest::fatal_code_of([] { do_map_command(37); }));
  EXPECT_EQ(3637, kvtest::fatal_code_of([] { set_command_panel(PANEL_UNIT_OPTIONS); }));
}

TEST_F(MapScreen, TheUnitsOptionsLeftWithTheSelectionGoneComeBackAsThePanelOfNoSelection) {
  set_command_panel(PANEL_MAIN);
  const std::string main_caption = s->caption_text;
  const std::string main_keys = command_panel.hot_keys;
  std::vector<unit*> ships = own_ships(map_current_player(&space_map));
  ASSERT_FALSE(ships.empty());
  unit* ship = ships.front();
  click_hex(ship->hex);
  ASSERT_EQ(ship, game_state.selected_unit);
  type("o");
  ASSERT_EQ(PANEL_UNIT_OPTIONS, command_panel.last_mode);
  ASSERT_EQ(7, face(0).user_value);  // X: back to the unit panel
  // A right double click on the selected ship (right-drag scrolling on, so
  // the first click keeps it) opens its information over the options.
  right_drag_scrolling = 1;
  int x = 0, y = 0;
  ASSERT_TRUE(kvtest::point_of_hex(ship->hex, &x, &y));
  kvtest::click(x, y, SDL_BUTTON_RIGHT);
  kvtest::click(x, y, SDL_BUTTON_RIGHT);
  kvtest::pump();
  right_drag_scrolling = 0;
  ASSERT_EQ(unit_info_screen, current_screen);
  // Meanwhile the rules clear the selection (as a go-to order without a
  // path does); X back on the map then shows the panel of no selection.
  clear_move_range();
  ASSERT_EQ(nullptr, game_state.selected_unit);
  EXPECT_EQ(0, kvtest::fatal_code_of([this] { type("x"); }));
  EXPECT_EQ(map_screen, current_screen);
  EXPECT_EQ(PANEL_MAIN, command_panel.last_mode);
  EXPECT_EQ(main_caption, s->caption_text);
  EXPECT_EQ(main_keys, command_panel.hot_keys);
  // And the panel keeps working: O opens the options.
  type("o");
  EXPECT_EQ(PANEL_OPTIONS, command_panel.last_mode);
}

TEST_F(MapScreen, NSelectsTheNextUnitInListOrderAndPThePreviousOne) {
  const std::vector<unit*> ships = own_ships(0);
  ASSERT_GE(ships.size(), 3u);
  click_hex(ships[0]->hex);
  ASSERT_EQ(ships[0], game_state.selected_unit);
  type("n");
  EXPECT_EQ(ships[1], game_state.selected_unit);
  type("n");
  EXPECT_EQ(ships[2], game_state.selected_unit);
  type("p");
  EXPECT_EQ(ships[1], game_state.selected_unit);
  type("pp");  // from the first back round to the last
  EXPECT_EQ(ships.back(), game_state.selected_unit);
}

// Selecting the next or the previous unit clears a message on the line.
TEST_F(MapScreen, NAndPClearTheMessageLine) {
  const std::vector<unit*> ships = own_ships(0);
  ASSERT_GE(ships.size(), 2u);
  click_hex(ships[0]->hex);
  for (const char* key : {"n", "p"}) {
    message_line_show("a message", 0);
    ASSERT_TRUE(message_line_showing());
    type(key);
    EXPECT_FALSE(message_line_showing()) << key;
  }
}

TEST_F(MapScreen, RightDoubleClickOnAUnitWhileAnInstallationIsSelectedOpensTheUnitsInformation) {
  unit* installation = nullptr;
  for (unit* u = players[0].units; u && !installation; u = u->next_of_owner)
    if (u->map == &space_map && is_installation(u)) installation = u;
  ASSERT_NE(nullptr, installation);
  // Another own ship in view beside it.
  click_hex(installation->hex);
  ASSERT_EQ(installation, game_state.selected_unit);
  unit* ship = nullptr;
  for (unit* u : own_ships(0)) {
    int x, y;
    if (!ship && kvtest::point_of_hex(u->hex, &x, &y)) ship = u;
  }
  ASSERT_NE(nullptr, ship);
  kvtest::key_down(SDLK_LSHIFT);
  kvtest::key(SDLK_F1, KMOD_LSHIFT);  // right-drag scrolling on
  kvtest::key_up(SDLK_LSHIFT);
  kvtest::pump();
  ASSERT_EQ(1, right_drag_scrolling);
  int x = 0, y = 0;
  ASSERT_TRUE(kvtest::point_of_hex(ship->hex, &x, &y));
  EXPECT_EQ(0, kvtest::fatal_code_of([&] {
    kvtest::click(x, y, SDL_BUTTON_RIGHT);
    kvtest::click(x, y, SDL_BUTTON_RIGHT);
    kvtest::pump();
  }));
  right_drag_scrolling = 0;
  EXPECT_EQ(ship, game_state.selected_unit);
  EXPECT_EQ(unit_info_screen, current_screen);
  EXPECT_EQ(ship, unit_info_state.shown);
}

TEST_F(MapScreen, APressOffEveryCellDoesNothing) {
  tactical_map* v = current_view;
  ASSERT_NE(nullptr, v);
  const int first_column = v->scroll.first_col, first_row = v->scroll.first_row;
  // The map area's right strip lies beyond the 510-pixel pane.
  kvtest::click(535, 200);
  kvtest::click(535, 200, SDL_BUTTON_RIGHT);
  kvtest::pump();
  EXPECT_EQ(nullptr, game_state.selected_unit);
  EXPECT_EQ(first_column, v->scroll.first_col);
  EXPECT_EQ(first_row, v->scroll.first_row);
}

// Ctrl-clicks on two ships gather them; after the destination is chosen on
// the strategic map, Set Path gives each of them a route there.
TEST_F(MapScreen, SetPathGivesEveryShipOfTheCtrlClickedGroupARoute) {
  std::vector<unit*> ships;
  for (unit* u = players[0].units; u && ships.size() < 2; u = u->next_of_owner) {
    if (u->map != &space_map || is_installation(u)) continue;
    if (!ships.empty() && ships[0]->hex == u->hex) continue;
    ships.push_back(u);
  }
  ASSERT_EQ(2u, ships.size());
  auto ctrl_click = [](unit* u) {
    int x, y;
    if (!kvtest::point_of_hex(u->hex, &x, &y)) {
      center_on_hex(current_view, u->hex, 0);
      draw_tactical_map(current_view, 0, 0, 0, 0);
    }
    ASSERT_TRUE(kvtest::point_of_hex(u->hex, &x, &y));
    kvtest::key_down(SDLK_LCTRL, KMOD_LCTRL);
    kvtest::pump(1);
    kvtest::click(x, y);
    kvtest::pump();
    kvtest::key_up(SDLK_LCTRL, 0);
    kvtest::pump(1);
    EXPECT_EQ(u, game_state.selected_unit);
  };
  ctrl_click(ships[0]);
  ctrl_click(ships[1]);
  ASSERT_EQ(2, go_to_group.count);
  do_map_command(2);
  ASSERT_EQ(PANEL_GO_TO, command_panel.last_mode);
  // The first free hex a few columns away that a route reaches.
  int destination = -1;
  for (int hex = 0; hex <= space_map.last_hex && destination < 0; ++hex) {
    const HexState& h = space_map.hexes[static_cast<size_t>(hex)];
    if (h.ground || h.air || (h.flags & HEX_PLANET) || the_rules.map_hex_distance(&space_map, hex, ships[1]->hex) < 4) continue;
    if (overview_go_to(hex) == 0) destination = hex;
  }
  ASSERT_GE(destination, 0);
  const int slot = panel_slot_of_command(53);
  ASSERT_GE(slot, 0);
  click_face(slot);
  EXPECT_FALSE(game_state.option_bits & (OPT_STRATEGIC_MAP | OPT_LONG_RANGE_NAV));
  EXPECT_EQ(PANEL_UNIT, command_panel.last_mode);  // back from the strategic map to the unit's commands
  for (unit* u : ships) {
    ASSERT_TRUE(u->has(UNIT_HAS_PATH)) << u->id;
    ASSERT_GT(go_to_path_length(u), 0);
    EXPECT_EQ(destination, u->path[static_cast<size_t>(go_to_path_length(u) - 1)]) << u->id;
  }
  go_to_group.count = 0;
}


}  // namespace
