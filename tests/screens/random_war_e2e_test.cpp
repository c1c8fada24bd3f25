// The whole program with scripted window events, headless and in a window on
// a virtual X display: a random war of two human races set up on the war
// setup screen, RP sent on the diplomacy screen, the race statistics opened
// on their unit tables and left, and out through the game menu in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "screens/diplomacy_screen.h"
#include "screens/race_stats_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/xvfb.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map.h"
#include "world/map_screens.h"

namespace {

using kvtest::click_widget;
using kvtest::showing;

int viewer_rp() {
  const int slot = map_current_player(current_map);
  return slot >= 0 ? players[slot].rp : -1;
}
race_stats_screen_class* stats() { return static_cast<race_stats_screen_class*>(race_stats_screen); }

TEST(E2EChild, SetsUpARandomWarAndSendsRp) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.ARandomWarOfTwoHumansWithAGiftOfRp";
  static kvtest::input_script script;
  static int rp_before = -1;
  kvtest::add_intro_step(script);
  script.step("title", [] { return showing(title_screen); }, [] { click_widget(title_screen, 1); });
  script.step("battle selection", [] { return showing(battle_select_screen); },
              [] { click_widget(battle_select_screen, 23); });
  script.step("war setup", [] { return showing(war_setup_screen); }, [] {
    for (int r = 0; r < 7; ++r) click_widget(war_setup_screen, 59 + r);  // every race off
    click_widget(war_setup_screen, 33);  // small map
    click_widget(war_setup_screen, 66);  // race 0 human
    click_widget(war_setup_screen, 68);  // race 1 human
  });
  script.step("two humans", [] { return game_state.war_setup.human[1] == 1 && game_state.war_setup.race_present[1]; },
              [] { click_widget(war_setup_screen, 2); });
  script.step("status report", [] { return showing(status_report_screen); }, [] { kvtest::key(SDLK_RETURN); });
  script.step("map", [] { return kvtest::map_turn_of_human() && viewer_rp() >= 100; }, [] {
    rp_before = viewer_rp();
    // The two races have met (a new war has them apart); then the main
    // panel's Diplomacy.
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) game_state.races_met[a][b] = 1;
    kvtest::type_text("d");
  });
  script.step("diplomacy", [] { return showing(diplomacy_screen); },
              [] { click_widget(diplomacy_screen, 6 + 4); });  // send the first panel's offer
  script.step("sent", [] { return viewer_rp() < rp_before; }, [] { click_widget(diplomacy_screen, 4); });
  script.step("back on the map", kvtest::map_turn_of_human, [] { kvtest::type_text("c"); });  // Race Statistics
  script.step("race statistics", [] { return showing(race_stats_screen); },
              [] { click_widget(race_stats_screen, 3); });  // the unit tables
  script.step("unit tables", [] { return stats()->tab[stats()->viewer] == 23; },
              [] { click_widget(race_stats_screen, 6); });  // Exit
  script.step("quit", kvtest::map_turn_of_human, [dir] {
    kvtest::write_video_driver(std::string(dir) + "/driver");
    for (const char* k : {"o", "l", "q", "y"}) kvtest::type_text(k);
  });
  kvtest::run_program_scripted(script, dir);
}

void random_war(const std::vector<std::string>& display_vars, const char* driver) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  EXPECT_EQ(0, kvtest::run_e2e_child("E2EChild.SetsUpARandomWarAndSendsRp", dir.path(), display_vars));
  const std::vector<std::string> steps = {"intro",     "title", "battle selection", "war setup",       "two humans",
                                          "status report", "map", "diplomacy", "sent", "back on the map",
                                          "race statistics", "unit tables", "quit"};
  EXPECT_EQ(steps, kvtest::read_trace(dir.file("trace")));
  EXPECT_EQ(driver, dir.read("driver"));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
}

TEST(EndToEnd, ARandomWarOfTwoHumansWithAGiftOfRp) { random_war(kvtest::headless_vars(), "dummy"); }

TEST(XvfbEndToEnd, ARandomWarOfTwoHumansWithAGiftOfRpInTheWindow) {
  kvtest::VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  random_war(x.vars(), "x11");
}

}  // namespace
