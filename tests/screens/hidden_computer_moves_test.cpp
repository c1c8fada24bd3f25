// One human against computer players with the default options, computer
// moves hidden, played through the main loop: the human ends every turn at
// once, and at the start of each of its turns the space map must draw every
// ship in the human's sight where it stands and no ship where none stands.
// A predefined battle and a random war on a small map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/space/ai_turns.h"
#include "base/bitset.h"
#include "base/game_state.h"
#include "app/main_loop.h"
#include "base/random.h"
#include "rules/relations.h"
#include "rules/turn_control.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/headless_play.h"
#include "tests/support/screen_fixture.h"
#include "screens/command_panel.h"
#include "tests/support/seams/pump_seams.h"
#include "ui/event_pump.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/bldscen.h"
#include "world/city_names.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/space_map_file.h"
#include "world/random_war.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/world_reset.h"

namespace {

class HiddenComputerMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::fatal_code_of([] { free_loaded_maps(); });
    kvtest::start_screens();
    register_computer_players();
    set_computer_player_drivers(registered_computer_players());
    // The autosave would write into the shared data folder; it has no part
    // in what the map shows.
    game_state.option_bits &= ~OPT_AUTOSAVE;
    random_seed(7);
  }
  void TearDown() override {
    set_pump_observer(nullptr);
    kvtest::fatal_code_of([] { reset_world(); });
    kvtest::stop_played_war();
  }

  // What a cell in the human's sight gets wrong, one line a hex: a ship with
  // no picture or the wrong one, a picture with no ship.
  static std::vector<std::string> sight_mismatches() {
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
      if (there && !drawn) wrong.push_back(at + ": a ship without its picture");
      if (!there && drawn) wrong.push_back(at + ": a picture without a ship");
      if (there && drawn && frame != ship->type->shape) wrong.push_back(at + ": another ship's picture");
    }
    return wrong;
  }

  // Plays until the game turn `turns` begins: each human turn is checked on
  // the map and ended with X, T, Y; the status report and boxes are passed
  // with Enter. Returns the human turns checked.
  int play_and_check(int turns) {
    static HiddenComputerMoves* self;
    self = this;
    ended_turn.clear();
    checks = 0;
    set_pump_observer([] { self->observe(); });
    kvtest::begin_headless_play();
    int passes = 0;
    while (space_map.round_counter < turns && passes < 5000 &&
           (next_state == MS_PLAY || next_state == MS_RUN_SCREEN || next_state == MS_STATUS_REPORT ||
            next_state == MS_HANDOVER || next_state == MS_INVASION_RESULT)) {
      pressed_on = nullptr;  // a screen shown again takes Enter again
      main_loop_step(&next_state);
      ++passes;
    }
    EXPECT_LT(passes, 5000);
    return checks;
  }

  // A local human's turn on the map screen, its keys ready, on any map.
  static bool human_turn_on_map() {
    if (!kvtest::showing(map_screen) || current_map == nullptr) return false;
    const int slot = map_current_player(current_map);
    return slot >= 0 && players[slot].human && !(game_state.option_bits & OPT_AI_TURN) &&
           command_panel.hot_keys[0] != '\0';
  }

  void observe() {
    if (human_turn_on_map()) {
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
      kvtest::key(SDLK_RETURN);
    }
  }

  std::string ended_turn;
  int checks = 0;
  screen* pressed_on = nullptr;
  std::vector<std::string> mismatches;
};

TEST_F(HiddenComputerMoves, ABattleShowsTheShipsInSightAfterEveryComputerTurn) {
  ASSERT_NE(0u, game_state.option_bits & OPT_HIDE_AI_MOVES);  // the default
  game_state.scenario_index = 0;
  start_battle();
  players[0].human = 1;
  players[1].human = 0;
  game_state.option_bits2 &= ~OPT2_NO_HUMAN;
  EXPECT_GE(play_and_check(6), 5);
  EXPECT_EQ(std::vector<std::string>{}, mismatches);
}

TEST_F(HiddenComputerMoves, ARandomWarShowsTheShipsInSightAfterEveryComputerTurn) {
  ASSERT_NE(0u, game_state.option_bits & OPT_HIDE_AI_MOVES);
  war_setup_record& w = game_state.war_setup;
  for (int r = 0; r < NUM_RACES; ++r) {
    w.race_present[r] = r < 4;
    w.race_present2[r] = 0;
    w.human[r] = r == 0;
    w.RP[r] = 2;
  }
  w.density = 5;
  w.expansion = 0;
  w.genocide = 0;
  w.random_ai_players = 0;
  start_custom_war("warsmal1");
  make_random_war();
  for (int p = 0; p < num_players; ++p) meet_all_players(p);
  assign_city_names(0);
  game_state.option_bits2 &= ~OPT2_NO_HUMAN;
  EXPECT_GE(play_and_check(6), 5);
  EXPECT_EQ(std::vector<std::string>{}, mismatches);
}

}  // namespace
