// The whole program, headless, from its start to its end: the real start-up
// and main loop in a process of their own, driven by scripted window events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "app/startup.h"
#include "platform/paths.h"
#include "screens/battle_select.h"
#include "screens/briefing.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map.h"
#include "world/map_screens.h"

namespace {

using kvtest::click_widget;

// The global is read on each call, so a step's lambda sees the screen as it is when the step is
// tested, not when the script was built.
battle_select_screen_class* selection() { return static_cast<battle_select_screen_class*>(battle_select_screen); }
briefing_screen_class* briefing() { return static_cast<briefing_screen_class*>(briefing_screen); }

// The child half of the first test below. Each step pairs a condition with the input to send once
// it holds, so every condition proves the effect of the input before it.
TEST(E2EChild, PlaysFromTheIntroToTheBattle) {
  // The parent passes its directory through this variable. In an ordinary run of the test binary
  // it is unset and the test skips.
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.FromTheIntroToABattleAndOutByClosingTheWindow";
  static kvtest::input_script script;
  kvtest::add_intro_step(script);
  // Two null pointers compare equal, so without the first check this could pass before any screen
  // exists.
  script.step("title", [] { return current_screen && current_screen == title_screen; },
              [] { click_widget(title_screen, 1); });
  script.step("battle selection", [] { return current_screen && current_screen == battle_select_screen; },
              [] { click_widget(battle_select_screen, 15); });  // the second battle of the page
  // The index counts from 0, so the second battle of the page is 1.
  script.step("battle picked", [] { return game_state.scenario_index == 1; },
              [] { click_widget(battle_select_screen, 37); });  // side 2 human
  // side_human counts from 0 too: side 2 is entry 1.
  script.step("side 2 human", [] { return selection()->side_human[1] == 1 && current_screen == battle_select_screen; },
              [] { kvtest::key(SDLK_PAGEDOWN); });
  // The press lands 5 pixels inside the button and the release at 520, 160. The next step expects
  // the briefing, so the press must be enough to arm the button.
  script.step("orders paged down", [] { return selection()->orders_first_line > 0; }, [] {
    const widget& begin = battle_select_screen->form[24];
    kvtest::mouse_move(begin.x + 5, begin.y + 5);
    kvtest::mouse_down(begin.x + 5, begin.y + 5);
    kvtest::mouse_move(520, 160);  // let go elsewhere
    kvtest::mouse_up(520, 160);
  });
  script.step("briefing", [] { return current_screen && current_screen == briefing_screen; },
              [] { click_widget(briefing_screen, 2); });
  script.step("portraits switched", [] { return briefing()->shown_side == 2; }, [] { kvtest::key(SDLK_RETURN); });
  script.step("status report", [] { return current_screen && current_screen == status_report_screen; },
              [] { kvtest::key(SDLK_RETURN); });
  // The map count is checked as well, so the window closes on a loaded battle and not just on the
  // map screen.
  script.step("battle", [] { return current_screen && current_screen == map_screen && num_planet_maps > 0; },
              [] { kvtest::close_window(); });
  kvtest::run_program_scripted(script, dir);
}

TEST(E2EChild, LeavesByExitGame) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.ExitGameEndsTheProgramInOrder";
  static kvtest::input_script script;
  kvtest::add_exit_game_steps(script);
  kvtest::run_program_scripted(script, dir);
}

// The child is named by its full gtest name, which must change here if the test is renamed.
TEST(EndToEnd, FromTheIntroToABattleAndOutByClosingTheWindow) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  EXPECT_EQ(0, kvtest::run_e2e_child("E2EChild.PlaysFromTheIntroToTheBattle", dir.path()));
  // These must match the script's step names in order; a shorter trace shows where the run
  // stopped.
  const std::vector<std::string> steps = {"intro",      "title",     "battle selection", "battle picked",
                                          "side 2 human", "orders paged down", "briefing", "portraits switched",
                                          "status report", "battle"};
  EXPECT_EQ(steps, kvtest::read_trace(dir.file("trace")));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
  EXPECT_EQ(156u, dir.read("log/prefdos.dat").size());
}

// The same checks for a run that leaves from the title, so its trace ends after two steps.
TEST(EndToEnd, ExitGameEndsTheProgramInOrder) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  EXPECT_EQ(0, kvtest::run_e2e_child("E2EChild.LeavesByExitGame", dir.path()));
  EXPECT_EQ((std::vector<std::string>{"intro", "title"}), kvtest::read_trace(dir.file("trace")));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
  EXPECT_EQ(156u, dir.read("log/prefdos.dat").size());
}

}  // namespace
