// A predefined battle of two computer sides, run by the real program with
// scripted window events, headless and in a window on a virtual X display:
// Enter pressed while a computer side moves (taken by the idle pump's input
// poll inside the computer's turn) abandons the battle, the world is
// cleared and the battle selection comes back; its Exit then leads to the
// title and out with exit status 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "screens/battle_select.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/xvfb.h"
#include "ui/screen_objects.h"

namespace {

using kvtest::showing;

battle_select_screen_class* selection() { return static_cast<battle_select_screen_class*>(battle_select_screen); }
bool world_empty() { return (game_state.option_bits & OPT_WORLD_EMPTY) != 0; }

TEST(E2EChild, AbandonsAComputerBattleWithEnter) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.EnterAbandonsAComputerBattle";
  static kvtest::input_script script;
  kvtest::add_intro_step(script);
  script.step("title", [] { return showing(title_screen); }, [] { kvtest::click_widget(title_screen, 1); });
  script.step("battle selection", [] { return showing(battle_select_screen); },
              [] { kvtest::click_widget(battle_select_screen, 29); });  // side 1 computer
  script.step("two computers", [] {
    return showing(battle_select_screen) && selection()->side_human[0] == 0 && selection()->side_human[1] == 0;
  }, [] { kvtest::click_widget(battle_select_screen, 24); });  // Begin
  script.step("briefing", [] { return showing(briefing_screen); }, [] { kvtest::key(SDLK_RETURN); });
  script.step_in_idle_pump("computer turn", [] {
    return (game_state.option_bits2 & OPT2_NO_HUMAN) && (game_state.option_bits & OPT_AI_TURN) && !world_empty();
  }, [] { kvtest::key(SDLK_RETURN); });
  script.step("battle selection again", [] { return showing(battle_select_screen) && world_empty(); }, [dir] {
    kvtest::write_video_driver(std::string(dir) + "/driver");
    kvtest::click_widget(battle_select_screen, 26);  // Exit
  });
  kvtest::add_title_exit_step(script);
  kvtest::run_program_scripted(script, dir);
}

void expect_abandoned_and_quit(const kvtest::TempDir& dir, int status, const char* driver) {
  EXPECT_EQ(0, status);
  EXPECT_EQ(driver, dir.read("driver"));
  EXPECT_EQ((std::vector<std::string>{"intro", "title", "battle selection", "two computers", "briefing",
                                      "computer turn", "battle selection again", "title"}),
            kvtest::read_trace(dir.file("trace")));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION")) << dir.read("log/kvdos.out");
}

TEST(EndToEnd, EnterAbandonsAComputerBattle) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  const int status = kvtest::run_e2e_child("E2EChild.AbandonsAComputerBattleWithEnter", dir.path());
  expect_abandoned_and_quit(dir, status, "dummy");
}

TEST(XvfbEndToEnd, EnterAbandonsAComputerBattleInTheWindow) {
  kvtest::VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  const int status = kvtest::run_e2e_child("E2EChild.AbandonsAComputerBattleWithEnter", dir.path(), x.vars());
  expect_abandoned_and_quit(dir, status, "x11");
}

}  // namespace
