// One human against computer players with the default options (computer
// moves hidden, automatic saves; only the waits skipped), played through
// the main loop from the battle selection or the war setup: the human ends
// every turn at once, and at the start of each of its turns, after the
// computers' hidden turns, the space map must draw every ship in the human's
// sight where it stands and no ship where none stands. A whole predefined
// battle, to its end, and the first turns of a random war on the small map
// "warsmal1".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ai/space/ai_turns.h"
#include "app/main_loop.h"
#include "base/bitset.h"
#include "base/game_state.h"
#include "rules/turn_control.h"
#include "screens/battle_select.h"
#include "screens/command_panel.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/seams/pump_seams.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/scenarios.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/world_reset.h"

namespace {

using kvtest::click_widget;
using kvtest::showing;

class HiddenComputerMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy of the data: the automatic saves go to its "save" folder.
    kvtest::copy_shared_data(dir.path());
    kvtest::start_screens(dir.path());
    register_computer_players();
    set_computer_player_drivers(registered_computer_players());
    // Time runs 10 ms a reading of the clock: every wait of the game
    // passes as it does for a player, only sooner.
    // The preference that skips the game's waits keeps the run short; what
    // the cells show does not depend on it.
    game_state.option_bits2 |= OPT2_FAST_MODE;
  }
  void TearDown() override {
    set_pump_observer(nullptr);
    kvtest::fatal_code_of([] { reset_world(); });
    kvtest::stop_played_war();
  }

  // What a cell in the human's sight gets wrong, one line a hex: a ship with
  // no picture or the wrong one, a picture with no ship. Counts the
  // computers' ships in sight.
  std::vector<std::string> sight_mismatches() {
    std::vector<std::string> wrong;
    tactical_map* view = space_map.view;
    for (int hex = 0; hex <= space_map.last_hex; ++hex) {
      if (space_map.in_sight == nullptr || !bitset_test(hex + 1, space_map.in_sight)) continue;
      const unit* ship = space_map.hexes[static_cast<size_t>(hex)].ground;
      if (ship != nullptr && is_installation(ship)) continue;  // drawn as the hex's overlay
      const bool there = ship != nullptr && the_rules.subether_ship_revealed(hex, 0);
      int frame = NO_FRAME, frame2 = NO_FRAME, visible = 0;
      tactical_hex_get_units(view, hex, &frame, &frame2, &visible);
      const bool drawn = visible != 0 && frame != NO_FRAME;
      const std::string at = "turn " + std::to_string(space_map.round_counter) + " hex " + std::to_string(hex);
      if (there && !players[ship->owner].human) ++computer_ships_seen;
      if (there && !drawn) wrong.push_back(at + ": a ship without its picture");
      if (!there && drawn) wrong.push_back(at + ": a picture without a ship");
      if (there && drawn && frame != ship->type->shape) wrong.push_back(at + ": another ship's picture");
    }
    return wrong;
  }

  // Runs the main loop from `start` until the title comes back or the game
  // turn `turns` begins. Returns the human turns checked on the space map.
  int play_and_check(int32_t start, int turns) {
    static HiddenComputerMoves* self;
    self = this;
    set_pump_observer([] { self->observe(); });
    next_state = start;
    state_changed = 0;
    int passes = 0;
    while (next_state != MS_TITLE && (space_map.round_counter < turns || next_state != MS_PLAY) && passes < 200000) {
      pressed_on = nullptr;  // a screen shown again takes its key again
      main_loop_step(&next_state);
      ++passes;
    }
    EXPECT_LT(passes, 200000);
    set_pump_observer(nullptr);
    return checks;
  }

  // A local human's turn on the map screen, its keys ready, on any map.
  static bool human_turn_on_map() {
    if (!showing(map_screen) || current_map == nullptr) return false;
    const int slot = map_current_player(current_map);
    return slot >= 0 && players[slot].human && !(game_state.option_bits & OPT_AI_TURN) &&
           command_panel.hot_keys[0] != '\0';
  }

  void observe() {
    const bool world_empty = (game_state.option_bits & OPT_WORLD_EMPTY) != 0;
    if (showing(battle_select_screen) && world_empty) {
      // The first battle with its sides as offered: side 1 human, side 2
      // computer.
      if (!begun && game_state.scenario_index == 0) click_widget(battle_select_screen, 24);  // Begin
      begun = true;
      return;
    }
    if (showing(war_setup_screen) && world_empty) {
      const war_setup_record& w = game_state.war_setup;
      if (setup_clicks == 0) {
        click_widget(war_setup_screen, 66);  // race 0 human
        for (int r = 1; r < 7; ++r) click_widget(war_setup_screen, 67 + 2 * r);  // races 1-6 computers
        ++setup_clicks;
      } else if (setup_clicks == 1 && w.human[0] && w.race_present[6]) {
        click_widget(war_setup_screen, 2);  // Begin
        ++setup_clicks;
      }
      return;
    }
    if (showing(end_screen)) {
      if (pressed_on != end_screen) click_widget(end_screen, 2);  // Continue
      pressed_on = end_screen;
      ended = true;
      return;
    }
    if (human_turn_on_map()) {
      last_turn = space_map.round_counter;
      const std::string turn = std::to_string(space_map.round_counter) + "/" +
                               std::to_string(current_map->planet_index) + "/" +
                               std::to_string(current_map->round_counter);
      if (turn == ended_turn) return;
      ended_turn = turn;
      if (current_map == &space_map) {
        ++checks;
        for (const std::string& line : sight_mismatches()) mismatches.push_back(line);
      }
      for (const char* k : {"x", "t", "y"}) kvtest::type_text(k);
      return;
    }
    if (current_screen != nullptr && current_screen != map_screen && current_screen != pressed_on) {
      pressed_on = current_screen;
      if (current_screen == static_cast<screen*>(one_button_box) && game_state.game_over) ended = true;
      kvtest::key(SDLK_RETURN);
    }
  }

  kvtest::TempDir dir;
  bool begun = false;
  int setup_clicks = 0;
  bool ended = false;
  int last_turn = -1;
  std::string ended_turn;
  int checks = 0;
  int computer_ships_seen = 0;
  screen* pressed_on = nullptr;
  std::vector<std::string> mismatches;
};

TEST_F(HiddenComputerMoves, ABattleShowsTheShipsInSightAfterEveryComputerTurn) {
  ASSERT_NE(0u, game_state.option_bits & OPT_HIDE_AI_MOVES);  // the defaults
  ASSERT_NE(0u, game_state.option_bits & OPT_AUTOSAVE);
  game_state.scenario_index = 0;
  const int limit = scenario_table[0].turn_limit;
  const int checked = play_and_check(MS_BATTLE_SELECT, 9999);
  // The battle was played to its end and back to the title.
  EXPECT_TRUE(ended);
  EXPECT_EQ(MS_TITLE, next_state);
  EXPECT_GE(checked, 5);
  EXPECT_GE(last_turn, 4);
  EXPECT_LE(last_turn, limit);
  EXPECT_EQ(std::vector<std::string>{}, mismatches);
  EXPECT_GT(computer_ships_seen, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("save/game7.sav")));  // the automatic saves ran
}

TEST_F(HiddenComputerMoves, ARandomWarShowsTheShipsInSightAfterEveryComputerTurn) {
  ASSERT_NE(0u, game_state.option_bits & OPT_HIDE_AI_MOVES);
  ASSERT_EQ(1, game_state.war_setup.mapsize);  // the small maps
  // Every small map of the copy is "warsmal1", whichever the war draws.
  for (const char* other : {"warsmal2", "warsmal3", "warsmal4"}) {
    std::filesystem::remove_all(dir.file(std::string("maps/") + other));
    std::filesystem::copy(dir.file("maps/warsmal1"), dir.file(std::string("maps/") + other),
                          std::filesystem::copy_options::recursive);
  }
  EXPECT_GE(play_and_check(MS_WAR_SETUP, 12), 11);
  EXPECT_EQ(1, game_state.custom_war);
  EXPECT_EQ(7, num_players);
  EXPECT_GT(computer_ships_seen, 0);
  EXPECT_EQ(std::vector<std::string>{}, mismatches);
}

}  // namespace
