// The map screen's lines on a predefined battle: the RP line, the tooltip,
// the status line of the built screen alone, the computer's ticker and the
// quick save's message.
#include "screens/map_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/game_text.h"
#include "media/font.h"
#include "platform/paths.h"
#include "screens/map_commands.h"
#include "tests/screens/map_screen_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/empty_screen.h"
#include "tests/support/seams/screen_seams.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "world/game_rules.h"
#include "world/rp_amount.h"
#include "world/savegame_format.h"

namespace {

using kvtest::MapScreen;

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


}  // namespace
