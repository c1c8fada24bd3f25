// A predefined battle played hot-seat to the end of its second game turn by
// the real program with scripted window events, headless and in a window on
// a virtual X display: every side's turn opens with its status report, one
// unit moves by mouse, X, T and Y end the turn and the "End of turn" box
// hands over; then F3, the quick save (its slot read back through the game's
// reader) and the game menu's quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/game_text.h"
#include "platform/paths.h"
#include "screens/command_panel.h"
#include "screens/map_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/seams/screen_seams.h"
#include "tests/support/xvfb.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen_objects.h"
#include "world/savegame.h"
#include "world/map_screens.h"

namespace {

using kvtest::showing;

TEST(E2EChild, PlaysAHotSeatBattleForTwoTurns) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.AHotSeatBattleForTwoTurnsThenQuickSaveAndQuit";
  static kvtest::input_script script;
  kvtest::add_hot_seat_battle_steps(script, 15);  // the second battle of the page
  for (int turn = 1; turn <= 2; ++turn)
    for (int side = 0; side < 2; ++side)
      kvtest::add_side_turn_steps(script, std::to_string(turn) + "." + std::to_string(side));
  script.step("third turn", [] { return showing(status_report_screen) || showing(one_button_box); },
              kvtest::pass_handover);
  script.step("third report", [] { return showing(status_report_screen); },
              [] { kvtest::click_widget(status_report_screen, 1); });
  script.step("F3", kvtest::map_turn_of_human, [] { kvtest::key(SDLK_F3); });
  script.step("quick save", [] { return last_message_line == game_text[235] || last_message_line == game_text[236]; },
              [] {
                const int slot = panel_slot_of_command(67);
                if (slot >= 0) kvtest::click_widget(map_screen, MW_FIRST_FACE + slot);
              });
  script.step("quit", [] { return last_message_line == game_text[479] && !message_line_showing(); }, [dir] {
    std::ofstream(std::string(dir) + "/handovers") << kvtest::handovers_passed();
    kvtest::write_video_driver(std::string(dir) + "/driver");
    for (const char* k : {"x", "o", "l", "q", "y"}) kvtest::type_text(k);
  });
  kvtest::run_program_scripted(script, dir);
}

// The run's checks, whichever display it had.
void expect_two_turns_quick_saved_and_quit(const kvtest::TempDir& dir, int status, const char* driver) {
  EXPECT_EQ(0, status);
  EXPECT_EQ(driver, dir.read("driver"));
  const std::vector<std::string> trace = kvtest::read_trace(dir.file("trace"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ("quit", trace.back());
  EXPECT_EQ("4", dir.read("handovers"));  // one before every turn after the first
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
  // The quick save's slot, as the load screen reads it.
  platform::set_base_dir(dir.path());
  const save_slot_header header = read_save_slot_header(9);
  platform::set_base_dir(".");
  EXPECT_TRUE(header.valid);
  EXPECT_EQ("FAST SAVE", header.description);
}

TEST(EndToEnd, AHotSeatBattleForTwoTurnsThenQuickSaveAndQuit) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  const int status = kvtest::run_e2e_child("E2EChild.PlaysAHotSeatBattleForTwoTurns", dir.path());
  expect_two_turns_quick_saved_and_quit(dir, status, "dummy");
}

TEST(XvfbEndToEnd, AHotSeatBattleForTwoTurnsInTheWindow) {
  kvtest::VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  const int status = kvtest::run_e2e_child("E2EChild.PlaysAHotSeatBattleForTwoTurns", dir.path(), x.vars());
  expect_two_turns_quick_saved_and_quit(dir, status, "x11");
}

}  // namespace
