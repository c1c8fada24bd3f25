// The map screen with synthetic input on a predefined battle: the command
// buttons and their armed press, the hot keys of each panel, the map
// commands that change options and volumes, the status lines, the key-help
// overlay, the quick save's message and presses that must do nothing.
#include "screens/map_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/exception.h"
#include "base/game_text.h"
#include "media/bitmap.h"
#include "media/font.h"
#include "media/media_files.h"
#include "platform/paths.h"
#include "rules/landing.h"
#include "rules/go_to_planner.h"
#include "rules/map_click.h"
#include "rules/move_map.h"
#include "rules/relations.h"
#include "tests/support/seams/screen_seams.h"
#include "ui/overview_map.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "world/game_rules.h"
#include "screens/command_panel.h"
#include "screens/map_commands.h"
#include "screens/unit_info_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/empty_screen.h"
#include "tests/support/fatal.h"
#include "tests/support/hot_seat_battle.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/message_line.h"
#include "ui/screen_objects.h"
#include "ui/tactical_map_draw.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "world/bldscen.h"
#include "world/map.h"
#include "world/space_map_file.h"
#include "world/map_screens.h"
#include "world/savegame_format.h"
#include "world/unit.h"
#include "world/rp_amount.h"
#include "world/views.h"

namespace {

class MapScreen : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    game_state.option_bits &= ~(OPT_AI_TURN | OPT_STRATEGIC_MAP | OPT_LONG_RANGE_NAV | OPT_LANDING_MODE);
    game_state.selected_unit = nullptr;
    ASSERT_EQ(0, kvtest::start_hot_seat_battle());
    s = static_cast<map_screen_class*>(map_screen);
    back_to_map();
    set_command_panel(PANEL_MAIN);
    ASSERT_EQ(map_screen, current_screen);
  }
  void TearDown() override {
    game_state.selected_unit = nullptr;
    key_help_on = 0;
    landing_state = landing_state_record{};
    set_shown_view(nullptr);
    EXPECT_EQ(0, kvtest::fatal_code_of([] { free_loaded_maps(); }));
    clear_relations();
    reset_command_panel();
    kvtest::ScreenTest::TearDown();
  }
  widget& face(int slot) { return s->form[MW_FIRST_FACE + slot]; }
  void click_face(int slot) {
    const widget& w = face(slot);
    kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  void type(const char* keys) {
    for (const char* k = keys; *k; ++k) {
      char one[2] = {*k, 0};
      kvtest::type_text(one);
      kvtest::pump(1);
    }
  }
  std::string status() { return s->status_text; }
  // Clicks a hex of the shown view, brought into the pane first.
  void click_hex(int hex, int button = SDL_BUTTON_LEFT) {
    int x = 0, y = 0;
    if (!kvtest::point_of_hex(hex, &x, &y)) {
      center_on_hex(current_view, hex, 0);
      draw_tactical_map(current_view, 0, 0, 0, 0);
    }
    ASSERT_TRUE(kvtest::point_of_hex(hex, &x, &y)) << hex;
    kvtest::click(x, y, button);
    kvtest::pump();
  }
  // The side's units on the space map that are no installations, in the
  // order of its unit list.
  static std::vector<unit*> own_ships(int slot) {
    std::vector<unit*> out;
    for (unit* u = players[slot].units; u; u = u->next_of_owner)
      if (u->map == &space_map && !is_installation(u)) out.push_back(u);
    return out;
  }
  map_screen_class* s = nullptr;
};

TEST_F(MapScreen, TheFacesStandInTheirSlotsFromTheTopDownInStepsOf28) {
  for (int k = 0; k < kPanelSlots; ++k) {
    EXPECT_EQ(545, face(k).x) << k;
    EXPECT_EQ(87 + 28 * k, face(k).y) << k;
  }
  // The main panel on the space map: options, strategic map, the greyed
  // air/ground switch, hexsides, inventory, ship info, planets, diplomacy
  // greyed in a predefined battle, statistics, purchase, end turn; the quick
  // save in slot 5.
  const int expected[kPanelSlots] = {1, 15, 125, 26, 65, 67, 14, 66, 116, 17, 18, 12};
  for (int k = 0; k < kPanelSlots; ++k) EXPECT_EQ(expected[k], face(k).user_value) << k;
  EXPECT_STREQ("OSYUBPCQT", command_panel.hot_keys);
  EXPECT_STREQ(game_text[129], s->caption_text);
}

TEST_F(MapScreen, ALetterOfTheMainPanelOpensTheOptionsAndXGoesBack) {
  type("o");
  EXPECT_EQ(PANEL_OPTIONS, command_panel.last_mode);
  EXPECT_EQ(8, face(0).user_value);
  EXPECT_EQ(3, face(3).user_value - 64);  // the quick save on the space map
  type("x");  // on the map screen X is the options panel's "Go To Main Menu"
  EXPECT_EQ(PANEL_MAIN, command_panel.last_mode);
  EXPECT_EQ(1, face(0).user_value);
}

TEST_F(MapScreen, APressArmsTheButtonAndTheReleaseAnywhereRunsIt) {
  auto pane = [] {
    std::string rows;
    for (int y = kMapPaneY; y < kMapPaneY + kMapPaneHeight; ++y)
      rows.append(reinterpret_cast<const char*>(back_buffer.data) + y * 640 + kMapPaneX, kMapPaneWidth);
    return rows;
  };
  const std::string map_before = pane();
  const widget& w = face(0);
  kvtest::mouse_move(w.x + 5, w.y + 5);
  kvtest::mouse_down(w.x + 5, w.y + 5);
  kvtest::pump();
  EXPECT_EQ(&face(0), s->armed_face);
  EXPECT_EQ(0, s->form[MW_FIRST_FRAME].no_shape);  // the pressed frame shows
  EXPECT_EQ(PANEL_MAIN, command_panel.last_mode);
  kvtest::mouse_move(300, 200);
  kvtest::mouse_up(300, 200);
  kvtest::pump();
  EXPECT_EQ(nullptr, s->armed_face);
  EXPECT_EQ(1, s->form[MW_FIRST_FRAME].no_shape);
  EXPECT_EQ(PANEL_OPTIONS, command_panel.last_mode);
  EXPECT_TRUE(map_before == pane());  // the button's redraw leaves the map alone
}

TEST_F(MapScreen, AGreyedButtonClicksButRunsNothingAndItsLetterIsNoKey) {
  const widget& w = face(2);
  kvtest::mouse_move(w.x + 5, w.y + 5);
  kvtest::pump();
  EXPECT_EQ(game_text[153], status());  // the greyed button's text
  click_face(2);
  EXPECT_EQ(PANEL_MAIN, command_panel.last_mode);
  EXPECT_EQ(125, face(2).user_value);
  const uint32_t bits = game_state.option_bits;
  type("jd");  // the letters of the greyed air/ground and diplomacy buttons
  EXPECT_EQ(bits, game_state.option_bits);
  EXPECT_EQ(PANEL_MAIN, command_panel.last_mode);
}

TEST_F(MapScreen, AToggleButtonNamesItsOppositeAtOnce) {
  game_state.option_bits2 &= ~OPT2_FAST_MODE;
  type("o");
  const int slot = panel_slot_of_command(29);
  ASSERT_GE(slot, 0);
  const widget& w = face(slot);
  kvtest::mouse_move(w.x + 5, w.y + 5);
  kvtest::pump();
  EXPECT_EQ(game_text[186], status());
  click_face(slot);
  EXPECT_TRUE(game_state.option_bits2 & OPT2_FAST_MODE);
  EXPECT_EQ(game_text[187], status());
}

TEST_F(MapScreen, SupplyOnAndOffBothRefillEveryUnit) {
  unit* u = players[0].units;
  ASSERT_NE(nullptr, u);
  for (int toggle = 0; toggle < 2; ++toggle) {
    u->fuel = 0;
    u->ammo = 0;
    const uint32_t before = game_state.option_bits & OPT_SUPPLY;
    do_map_command(30);
    EXPECT_NE(before, game_state.option_bits & OPT_SUPPLY);
    EXPECT_GT(u->fuel, 0);
  }
}

// Ten steps down reach 0 and switch the effects off; a step up switches them on.
struct VolumeCase {
  int panel_command;  // opens the panel
  int32_t game_state_record::*volume;
  uint32_t bit;
};

class Volumes : public MapScreen, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(Volumes, TenStepsDownFromFullReachZeroAndOneStepUpSwitchesOn) {
  const VolumeCase c = GetParam();
  game_state.*c.volume = 100;
  game_state.option_bits |= c.bit;
  do_map_command(c.panel_command);
  EXPECT_EQ(std::string::npos, std::string(command_panel.hot_keys).find('^'));  // at 100 no up arrow
  for (int i = 0; i < 10; ++i) EXPECT_EQ(1, map_cursor_keys(2)) << i;  // down arrow
  EXPECT_EQ(0, game_state.*c.volume);
  EXPECT_FALSE(game_state.option_bits & c.bit);
  EXPECT_EQ(0, map_cursor_keys(2));  // at 0 no down arrow
  EXPECT_EQ(1, map_cursor_keys(1));
  EXPECT_EQ(10, game_state.*c.volume);
  EXPECT_TRUE(game_state.option_bits & c.bit);
  EXPECT_EQ(0, map_cursor_keys(3));  // left: not bound
}

INSTANTIATE_TEST_SUITE_P(SoundAndMusic, Volumes,
                         ::testing::Values(VolumeCase{5, &game_state_record::sound_volume, OPT_SOUND},
                                           VolumeCase{4, &game_state_record::music_volume, OPT_MUSIC}));

TEST_F(MapScreen, EndTurnAsksAndYesEndsTheSidesTurn) {
  game_state.player_state = 0;
  next_state = MS_RUN_SCREEN;
  type("t");
  EXPECT_STREQ("YN", command_panel.hot_keys);
  EXPECT_STREQ(game_text[142], s->caption_text);
  type("n");
  EXPECT_EQ(PANEL_MAIN, command_panel.last_mode);
  type("ty");
  EXPECT_EQ(MS_PLAY, next_state);
  EXPECT_EQ(TC_SPACE_PLAYER_DONE, game_state.player_state);
}

TEST_F(MapScreen, HShowsTheHotKeysAndAgainHidesThem) {
  type("h");
  EXPECT_EQ(1, key_help_on);
  EXPECT_NE(kvtest::shown_pixel(30, 34) + 1, 0);
  type("h");
  EXPECT_EQ(0, key_help_on);
  set_command_panel(PANEL_KEEP);
  EXPECT_STREQ("", command_panel.hot_keys);
  type("h");  // "(No Hot Keys)"
  EXPECT_EQ(1, key_help_on);
  type("o");  // no key of mode 6
  EXPECT_EQ(PANEL_KEEP, command_panel.last_mode);
}

TEST_F(MapScreen, AQuestionGoesBackToThePanelBeforeItAndASelectedUnitGetsItsPanel) {
  set_command_panel(PANEL_OPTIONS);
  panel_ask(game_text[312], 48, 3);
  EXPECT_STREQ("YN", command_panel.hot_keys);
  set_command_panel(PANEL_LAST);
  EXPECT_EQ(8, face(0).user_value);  // the options panel again
  unit* own = nullptr;
  for (unit* u = players[0].units; u && !own; u = u->next_of_owner)
    if (u->map == &space_map && !is_installation(u)) own = u;
  ASSERT_NE(nullptr, own);
  game_state.selected_unit = own;
  set_command_panel(PANEL_MAIN);
  EXPECT_STREQ(game_text[130], s->caption_text);
  EXPECT_EQ(PANEL_UNIT, command_panel.last_mode);
  EXPECT_EQ(44, face(11).user_value);
  // Examine opens the unit information; X there goes back to the map.
  type("i");
  EXPECT_EQ(unit_info_screen, current_screen);
  EXPECT_TRUE(game_state.option_bits2 & OPT2_UNIT_INFO_OPEN);
  type("x");
  EXPECT_EQ(map_screen, current_screen);
  EXPECT_FALSE(game_state.option_bits2 & OPT2_UNIT_INFO_OPEN);
}

TEST_F(MapScreen, XLeavingAScreenOverTheMapIsUsedUpThereAndOnTheMapGoesToThePanel) {
  game_state.selected_unit = nullptr;
  set_command_panel(PANEL_OPTIONS);
  EXPECT_EQ(8, face(0).user_value);  // X: back to the main panel
  type("b");
  ASSERT_EQ(ship_info_screen, current_screen);
  type("x");
  EXPECT_EQ(map_screen, current_screen);
  EXPECT_EQ(8, face(0).user_value) << "the options panel is still up";
  type("x");
  EXPECT_NE(8, face(0).user_value) << "on the map X runs the panel's command";
}

TEST_F(MapScreen, TheRpLineShowsTheSideToMoveAndMinusOneEmptiesIt) {
  const int slot = map_current_player(&space_map);
  ASSERT_GE(slot, 0);
  players[slot].rp = 1234;
  show_rp_line(slot, 1);
  EXPECT_STREQ("1234 RP", s->rp_text);
  // The most RP a player can hold fit the line.
  players[slot].rp = kMaxRp;
  show_rp_line(slot, 1);
  EXPECT_STREQ("2000000000 RP", s->rp_text);
  const widget& line = s->form[MW_RP_LINE];
  EXPECT_LE(line.text_x + text_width(line.font, s->rp_text), line.w);
  show_rp_line(-1, 1);
  EXPECT_STREQ("", s->rp_text);
  EXPECT_EQ(nullptr, s->form[MW_RP_LINE].text);
}

TEST_F(MapScreen, TheTooltipShowsAiRunningForAComputerSideAndSpaceForUnexploredHexes) {
  const int slot = map_current_player(&space_map);
  ASSERT_GE(slot, 0);
  int hex = -1;
  for (int h = 0; h <= space_map.last_hex && hex < 0; ++h)
    if (!(space_map.hexes[static_cast<size_t>(h)].explored & (1u << players[slot].race))) hex = h;
  ASSERT_GE(hex, 0);
  show_hex_tooltip(hex, 4, 7, 9, 0);
  EXPECT_EQ(std::string(terrain_names[0]) + " (7,9)", status());
  players[slot].human = 0;
  show_hex_tooltip(hex, 4, 7, 9, 0);
  EXPECT_EQ(game_text[7], status());
  game_state.option_bits |= OPT_PLANET_TERRAIN_VIEW;
  show_hex_tooltip(-1, -1, 0, 0, 0);
  EXPECT_EQ("", status());
  game_state.option_bits &= ~OPT_PLANET_TERRAIN_VIEW;
}

TEST_F(MapScreen, OnlyTheBuiltMapScreenTakesTheLinesAnotherScreenInItsPlaceTakesNone) {
  EXPECT_EQ(s, built_map_screen());
  set_status_line("shown", 0);
  EXPECT_EQ("shown", status());
  empty_screen stand_in;
  screen* const built = map_screen;
  map_screen = &stand_in;
  current_screen = &stand_in;
  EXPECT_EQ(nullptr, built_map_screen());
  set_status_line("not shown", 0);
  map_screen_ai_ticker();
  map_screen = nullptr;
  EXPECT_EQ(nullptr, built_map_screen());
  map_screen = built;
  current_screen = built;
  EXPECT_EQ("shown", status());
}

TEST_F(MapScreen, TheAiTickerGrowsToEightDotsOneStepPer500Ms) {
  reset_map_screen();
  clock.advance(500);
  std::string lines[10];
  for (int i = 0; i < 10; ++i) {
    map_screen_ai_ticker();
    lines[i] = status();
    map_screen_ai_ticker();  // too soon: nothing changes
    EXPECT_EQ(lines[i], status());
    clock.advance(500);
  }
  EXPECT_EQ(game_text[7], lines[0]);
  EXPECT_EQ(std::string(8, '.') + game_text[7] + std::string(8, '.'), lines[8]);
  EXPECT_EQ(lines[0], lines[9]);
}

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

TEST_F(MapScreen, QuickSaveShowsSavingGameAndClearsTheLine) {
  last_message_line.clear();
  do_map_command(67);
  EXPECT_EQ(game_text[479], last_message_line);
  EXPECT_FALSE(message_line_showing());
  EXPECT_FALSE(game_state.option_bits & OPT_MESSAGE_LINE);
}

// The message line as shown holds something besides the black of its box.
bool message_box_shows_text() {
  for (int y = 432; y < 457; ++y)
    for (int x = 24; x < 534; ++x)
      if (kvtest::shown_pixel(x, y) != 0) return true;
  return false;
}

TEST_F(MapScreen, AQuickSaveThatFailsTellsThePlayerTheGameCouldNotBeSaved) {
  // A copy of the data where "save" is a file instead of a folder: the save
  // fails for any user, root included.
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  std::filesystem::remove_all(dir.file("save"));
  dir.write("save", "not a folder");
  const std::string base = platform::base_dir();
  platform::set_base_dir(dir.path());
  EXPECT_NO_FATAL(click_face(5));  // the quick save of the main panel
  EXPECT_EQ(savefmt::kSaveFailedMessage, last_message_line);
  EXPECT_TRUE(message_line_showing());
  EXPECT_TRUE(message_box_shows_text());
  // A quick save that works leaves the line empty.
  std::filesystem::remove(dir.file("save"));
  EXPECT_NO_FATAL(click_face(5));
  platform::set_base_dir(base);
  EXPECT_TRUE(std::filesystem::exists(dir.file("save/game9.sav")));
  EXPECT_FALSE(message_line_showing());
  EXPECT_FALSE(message_box_shows_text());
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

TEST_F(MapScreen, AStormOfInputInEveryPanelModeStaysWithinTheRules) {
  std::mt19937 rng(7);
  // The panel modes (the landing and unit options panels need a landing or a
  // selected unit), then the strategic map (100), then a computer's turn (101).
  for (int mode : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 100, 101}) {
    game_state.option_bits &= ~OPT_AI_TURN;
    if (mode == 100) {
      if (!(game_state.option_bits & OPT_STRATEGIC_MAP)) do_map_command(15);
      ASSERT_TRUE(game_state.option_bits & OPT_STRATEGIC_MAP);
    } else if (mode == 101) {
      if (game_state.option_bits & OPT_STRATEGIC_MAP) do_map_command(15);
      game_state.option_bits |= OPT_AI_TURN;
      set_command_panel(PANEL_AI);
    } else {
      set_command_panel(mode);
    }
    for (int i = 0; i < 40; ++i) {
      const int x = static_cast<int>(rng() % 640), y = static_cast<int>(rng() % 480);
      switch (rng() % 5) {
        // Clicks on the map and its edges (the buttons are reached by their keys).
        case 0: kvtest::click(x % 540, y); break;
        case 1: kvtest::click(x % 540, y, SDL_BUTTON_RIGHT); break;
        case 2: kvtest::mouse_move(x, y); break;
        case 3: {
          // Letters that neither quit nor leave the battle.
          const char keys[] = "OSYUPCFMAHNXJ";
          char one[2] = {keys[rng() % (sizeof keys - 1)], 0};
          kvtest::type_text(one);
          break;
        }
        default: kvtest::key(rng() % 2 ? SDLK_UP : SDLK_PAGEDOWN); break;
      }
      EXPECT_EQ(0, kvtest::fatal_code_of([] { kvtest::pump(1); })) << mode << " " << i;
      game_state.option_bits &= ~OPT_LANDING_MODE;
      if (current_screen != map_screen) back_to_map();
      tactical_map* v = current_view;
      ASSERT_NE(nullptr, v);
      EXPECT_GE(v->scroll.first_col, 1);
      EXPECT_GE(v->scroll.first_row, 1);
      EXPECT_LE(v->scroll.first_col, v->max_first_column);
      EXPECT_LE(v->scroll.first_row, v->max_first_row);
    }
  }
}

// The map screen's pictures come from one file: missing, or not a shape
// file, it is a numbered fatal error whose hint names it.
TEST(MapScreenPictures, AMissingOrBrokenFileIsANumberedFatalErrorNamingIt) {
  for (const bool missing : {true, false}) {
    kvtest::TempDir dir;
    kvtest::copy_shared_data(dir.path());
    const std::string file = dir.file("shapes/tacscr.shp");
    if (missing)
      std::filesystem::remove(file);
    else
      std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a shape file";
    kvtest::start_screens(dir.path());
    reset_shape_cache();
    EXPECT_NE(0, kvtest::fatal_code_of([] { map_screen->screen_show(); })) << missing;
    const char* hint = kv::exception_hint_text();
    EXPECT_NE(nullptr, hint && std::strstr(hint, "tacscr") ? hint : nullptr) << missing;
    kvtest::stop_screens();
    reset_shape_cache();
  }
}

}  // namespace
