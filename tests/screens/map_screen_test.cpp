// The map screen with synthetic input on a predefined battle: the command
// buttons and their armed press, the hot keys of each panel, the map
// commands that change options and volumes, the key-help overlay, a storm
// of input in every panel mode and the screen's pictures.
#include "screens/map_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/exception.h"
#include "base/game_text.h"
#include "media/display.h"
#include "media/media_files.h"
#include "screens/map_commands.h"
#include "tests/screens/map_screen_fixture.h"
#include "tests/support/child_process.h"
#include "ui/map_screen_services.h"

namespace {

using kvtest::MapScreen;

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
