// The whole program, headless: a random war of two human races set up on the
// war setup screen, RP sent on the diplomacy screen, and out in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "screens/diplomacy_screen.h"
#include "tests/support/built_data.h"
#include "tests/support/child_process.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map.h"
#include "world/standins_world.h"

namespace {

constexpr const char* kDirVar = "KV_E2E_DIR";

void click_widget(screen* s, int index) {
  const widget& w = s->form[index];
  kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
  kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
}

bool showing(screen* s) { return current_screen && current_screen == s; }

int viewer_rp() {
  const int slot = map_current_player(current_map);
  return slot >= 0 ? players[slot].rp : -1;
}

TEST(E2EChild, SetsUpARandomWarAndSendsRp) {
  const char* dir = std::getenv(kDirVar);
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
  script.step("map", [] { return showing(map_screen) && viewer_rp() >= 100; }, [] {
    rp_before = viewer_rp();
    // The two races have met; then the map command opens the screen.
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) game_state.races_met[a][b] = 1;
    diplomacy_screen->screen_show();
  });
  script.step("diplomacy", [] { return showing(diplomacy_screen); },
              [] { click_widget(diplomacy_screen, 6 + 4); });  // send the first panel's offer
  script.step("sent", [] { return viewer_rp() < rp_before; }, [] { click_widget(diplomacy_screen, 4); });
  script.step("back on the map", [] { return showing(map_screen); }, [] { kvtest::close_window(); });
  kvtest::run_program_scripted(script, dir);
}

int run_child(const char* test, const kvtest::TempDir& dir) {
  return kvtest::run_test_in_child(test, {std::string(kDirVar) + "=" + dir.path(), "SDL_VIDEODRIVER=dummy",
                                          "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
}

TEST(EndToEnd, ARandomWarOfTwoHumansWithAGiftOfRp) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  EXPECT_EQ(0, run_child("E2EChild.SetsUpARandomWarAndSendsRp", dir));
  const std::vector<std::string> steps = {"intro", "title",  "battle selection", "war setup",       "two humans",
                                          "status report", "map", "diplomacy", "sent", "back on the map"};
  EXPECT_EQ(steps, kvtest::read_trace(dir.file("trace")));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
}

}  // namespace
