// The whole program, headless: a predefined battle of two humans, a save into slot 3 with a typed name and out; then a second run
// that is refused a damaged slot, loads slot 3 from the battle selection,
// and quits in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "screens/battle_select.h"
#include "screens/saveload_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map.h"
#include "world/savegame.h"
#include "world/standins_world.h"

namespace {

constexpr const char* kDirVar = "KV_E2E_DIR";

void click_widget(screen* s, int index) {
  const widget& w = s->form[index];
  kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
  kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
}
bool showing(screen* s) { return current_screen && current_screen == s; }
int side_to_move() { return map_current_player(&space_map); }
saveload_screen* loader() { return static_cast<saveload_screen*>(load_screen); }

// From the title to the map of the first battle with both sides human.
void add_battle_steps(kvtest::input_script& script) {
  kvtest::add_intro_step(script);
  script.step("title", [] { return showing(title_screen); }, [] { click_widget(title_screen, 1); });
  script.step("battle selection", [] { return showing(battle_select_screen); },
              [] { click_widget(battle_select_screen, 37); });  // side 2 human
  script.step("two humans", [] {
    return static_cast<battle_select_screen_class*>(battle_select_screen)->side_human[1] == 1;
  }, [] { click_widget(battle_select_screen, 24); });  // Begin
  script.step("briefing", [] { return showing(briefing_screen); }, [] { kvtest::key(SDLK_RETURN); });
}

// Enter through the handover box and the status report to the map.
void add_to_map_steps(kvtest::input_script& script, const char* name) {
  script.step(name, [] { return showing(status_report_screen) || showing(two_button_box) || showing(one_button_box); },
              [] { kvtest::key(SDLK_RETURN); });
}

TEST(E2EChild, PlaysATurnAndSavesIntoSlot3) {
  const char* dir = std::getenv(kDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.SavedInSlot3AndLoadedFromTheBattleSelection";
  static kvtest::input_script script;
  add_battle_steps(script);
  add_to_map_steps(script, "status report");
  script.step("map", [] { return showing(map_screen) && side_to_move() >= 0; }, [] {
    static_cast<saveload_screen*>(save_screen)->origin = 0;
    save_screen->screen_show();  // the map's Save Game
  });
  script.step("save screen", [] { return showing(save_screen); }, [] {
    click_widget(save_screen, 1 + 3 * 3);
    kvtest::type_text("Hotseat");
  });
  script.step("named", [] { return static_cast<saveload_screen*>(save_screen)->naming == 3; },
              [] { click_widget(save_screen, 32); });
  script.step("saved", [] { return showing(map_screen); }, [] { kvtest::close_window(); });
  kvtest::run_program_scripted(script, dir);
}

TEST(E2EChild, LoadsSlot3FromTheBattleSelection) {
  const char* dir = std::getenv(kDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.SavedInSlot3AndLoadedFromTheBattleSelection";
  static kvtest::input_script script;
  kvtest::add_intro_step(script);
  script.step("title", [] { return showing(title_screen); }, [] { click_widget(title_screen, 1); });
  script.step("battle selection", [] { return showing(battle_select_screen); },
              [] { click_widget(battle_select_screen, 22); });  // Load
  script.step("load screen", [] { return showing(load_screen) && loader()->unusable[3] == 0; }, [] {
    click_widget(load_screen, 1 + 3 * 4);  // the damaged slot
    click_widget(load_screen, 32);
  });
  script.step("refused", [] { return showing(one_button_box); }, [] { kvtest::key(SDLK_RETURN); });
  script.step("load screen again", [] { return showing(load_screen); }, [] {
    click_widget(load_screen, 1 + 3 * 3);
    click_widget(load_screen, 32);
  });
  // The loaded game goes on where it was saved: the map, or the box that
  // hands the turn to its side first.
  script.step("loaded",
              [] {
                return (game_state.option_bits & OPT_WORLD_EMPTY) == 0 && space_map.units != nullptr &&
                       (showing(map_screen) || showing(one_button_box));
              },
              [] { kvtest::close_window(); });
  kvtest::run_program_scripted(script, dir);
}

int run_child(const char* test, const kvtest::TempDir& dir) {
  return kvtest::run_test_in_child(test, {std::string(kDirVar) + "=" + dir.path(), "SDL_VIDEODRIVER=dummy",
                                          "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
}

TEST(EndToEnd, SavedInSlot3AndLoadedFromTheBattleSelection) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  EXPECT_EQ(0, run_child("E2EChild.PlaysATurnAndSavesIntoSlot3", dir));
  EXPECT_EQ((std::vector<std::string>{"intro", "title", "battle selection", "two humans", "briefing", "status report",
                                      "map", "save screen", "named", "saved"}),
            kvtest::read_trace(dir.file("trace")));
  const std::string saved = dir.read("save/game3.sav");
  ASSERT_GE(saved.size(), 36u);
  EXPECT_EQ("Hotseat", saved.substr(12, 7));
  // A slot with a sound header and a damaged body.
  dir.write("save/game4.sav", saved.substr(0, 36) + std::string(3000, '\x7f'));
  std::filesystem::remove(dir.file("trace"));
  EXPECT_EQ(0, run_child("E2EChild.LoadsSlot3FromTheBattleSelection", dir));
  EXPECT_EQ((std::vector<std::string>{"intro", "title", "battle selection", "load screen", "refused",
                                      "load screen again", "loaded"}),
            kvtest::read_trace(dir.file("trace")));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION")) << dir.read("log/kvdos.out");
}

}  // namespace
