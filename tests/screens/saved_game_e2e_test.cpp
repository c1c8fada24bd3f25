// The whole program with scripted window events, headless and in a window on
// a virtual X display: a predefined battle of two humans, a hot-seat turn
// played, a save into slot 3 with a typed name, and the game menu's quit;
// then a second run that is refused a damaged slot, loads slot 3 from the
// battle selection, plays on where the save left off, is refused the damaged
// slot again from the map with its game going on, and quits in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "screens/saveload_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/xvfb.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"

namespace {

using kvtest::click_widget;
using kvtest::showing;

constexpr int kLoadButton = 32, kCancelButton = 33;
int slot_button(int slot) { return 1 + 3 * slot; }

saveload_screen* loader() { return static_cast<saveload_screen*>(load_screen); }
int side_to_move() { return map_current_player(&space_map); }

// The game menu from the main panel: Options, then Game.
void open_game_menu() {
  for (const char* k : {"x", "o", "l"}) kvtest::type_text(k);
}
void quit_in_order() {
  open_game_menu();
  kvtest::type_text("q");
  kvtest::type_text("y");
}

// Where the game stands: the side to move, the round, and the unit the last
// turn moved with its hex.
std::string game_position() {
  const unit* u = kvtest::moved_unit();
  return std::to_string(side_to_move()) + " " + std::to_string(space_map.round_counter) + " " +
         std::to_string(u ? u->id : -1) + " " + std::to_string(u ? u->hex : -1);
}
// The same after a load: the unit found again by its id.
std::string loaded_position(int id) {
  int hex = -1;
  for (const unit* u = space_map.units; u; u = u->next_on_map)
    if (u->id == id) hex = u->hex;
  return std::to_string(side_to_move()) + " " + std::to_string(space_map.round_counter) + " " + std::to_string(id) +
         " " + std::to_string(hex);
}

TEST(E2EChild, PlaysATurnAndSavesIntoSlot3) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.SavedInSlot3AndLoadedFromTheBattleSelection";
  static kvtest::input_script script;
  kvtest::add_hot_seat_battle_steps(script);
  kvtest::add_side_turn_steps(script, "1.0");  // the first side moves and hands over
  kvtest::add_turn_start_steps(script, "1.1");
  script.step("map", kvtest::map_turn_of_human, [] {
    open_game_menu();
    kvtest::type_text("s");  // Save Game
  });
  script.step("save screen", [] { return showing(save_screen); }, [] {
    click_widget(save_screen, slot_button(3));
    kvtest::type_text("Hotseat");
  });
  script.step("named", [] { return static_cast<saveload_screen*>(save_screen)->naming == 3; },
              [] { click_widget(save_screen, kLoadButton); });
  script.step("saved", kvtest::map_turn_of_human, [dir] {
    std::ofstream(std::string(dir) + "/position") << game_position();
    quit_in_order();
  });
  kvtest::run_program_scripted(script, dir);
}

TEST(E2EChild, LoadsSlot3FromTheBattleSelection) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.SavedInSlot3AndLoadedFromTheBattleSelection";
  static kvtest::input_script script;
  kvtest::add_intro_step(script);
  script.step("title", [] { return showing(title_screen); }, [] { click_widget(title_screen, 1); });
  script.step("battle selection", [] { return showing(battle_select_screen); },
              [] { click_widget(battle_select_screen, 22); });  // Load
  script.step("load screen", [] { return showing(load_screen) && loader()->unusable[3] == 0; }, [] {
    click_widget(load_screen, slot_button(4));  // the damaged slot
    click_widget(load_screen, kLoadButton);
  });
  script.step("refused", [] { return showing(one_button_box); }, [] { kvtest::key(SDLK_RETURN); });
  script.step("load screen again", [] { return showing(load_screen); }, [] {
    click_widget(load_screen, slot_button(3));
    click_widget(load_screen, kLoadButton);
  });
  // The game goes on where it was saved: the same side's turn on the map.
  script.step("loaded", [] { return (game_state.option_bits & OPT_WORLD_EMPTY) == 0 && kvtest::map_turn_of_human(); },
              [dir] {
                int id = -1;
                std::ifstream(std::string(dir) + "/position") >> id >> id >> id;
                std::ofstream(std::string(dir) + "/loaded") << loaded_position(id);
              });
  kvtest::add_move_steps(script, "1.1");  // the side the save left to move
  kvtest::add_turn_start_steps(script, "2.0");
  script.step("map 2.0", kvtest::map_turn_of_human, [dir] {
    std::ofstream(std::string(dir) + "/before_refusal") << game_position();
    open_game_menu();
    kvtest::type_text("l");  // Load Game
  });
  script.step("load screen from the map", [] { return showing(load_screen); }, [] {
    click_widget(load_screen, slot_button(4));
    click_widget(load_screen, kLoadButton);
  });
  script.step("refused again", [] { return showing(one_button_box); }, [] { kvtest::key(SDLK_RETURN); });
  script.step("cancelled", [] { return showing(load_screen); }, [] { click_widget(load_screen, kCancelButton); });
  script.step("game goes on", kvtest::map_turn_of_human,
              [dir] { std::ofstream(std::string(dir) + "/after_refusal") << game_position(); });
  kvtest::add_move_steps(script, "2.0", false);
  script.step("quit", kvtest::map_turn_of_human, [dir] {
    kvtest::write_video_driver(std::string(dir) + "/driver");
    quit_in_order();
  });
  kvtest::run_program_scripted(script, dir);
}

// Both runs on one display; the checks of each.
void save_then_load(const std::vector<std::string>& display_vars, const char* driver) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  EXPECT_EQ(0, kvtest::run_e2e_child("E2EChild.PlaysATurnAndSavesIntoSlot3", dir.path(), display_vars));
  const std::vector<std::string> trace = kvtest::read_trace(dir.file("trace"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ("saved", trace.back());
  const std::string saved = dir.read("save/game3.sav");
  ASSERT_GE(saved.size(), 36u);
  EXPECT_EQ("Hotseat", saved.substr(12, 7));
  // A slot with a sound header and a damaged body.
  dir.write("save/game4.sav", saved.substr(0, 36) + std::string(3000, '\x7f'));
  std::filesystem::remove(dir.file("trace"));
  EXPECT_EQ(0, kvtest::run_e2e_child("E2EChild.LoadsSlot3FromTheBattleSelection", dir.path(), display_vars));
  const std::vector<std::string> trace2 = kvtest::read_trace(dir.file("trace"));
  ASSERT_FALSE(trace2.empty());
  EXPECT_EQ("quit", trace2.back());
  EXPECT_EQ(dir.read("position"), dir.read("loaded"));  // side, round and the moved unit's hex
  EXPECT_FALSE(dir.read("before_refusal").empty());
  EXPECT_EQ(dir.read("before_refusal"), dir.read("after_refusal"));
  EXPECT_EQ(driver, dir.read("driver"));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION")) << dir.read("log/kvdos.out");
}

TEST(EndToEnd, SavedInSlot3AndLoadedFromTheBattleSelection) { save_then_load(kvtest::headless_vars(), "dummy"); }

TEST(XvfbEndToEnd, SavedInSlot3AndLoadedFromTheBattleSelectionInTheWindow) {
  kvtest::VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  save_then_load(x.vars(), "x11");
}

}  // namespace
