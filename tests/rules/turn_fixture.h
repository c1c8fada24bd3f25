// The small test world with the turn engine around it: the screens exist, the
// computer players pass, the map screen shows the space view, and every
// player owns a planet record so that nobody drops out by accident.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ai/space/ai_turns.h"
#include "rules/relations.h"
#include "rules/turn_control.h"
#include "rules/turn_sequence.h"
#include "rules/victory.h"
#include "platform/paths.h"
#include "tests/support/built_data.h"
#include "tests/support/fatal.h"
#include "tests/world/world_fixture.h"
#include "ui/screen_objects.h"
#include "world/savegame.h"

namespace turntest {

struct Seat {
  int human;
  int out;
  int neutral;
};

class Turns : public worldtest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    // The game folder of the built data: ion storms play their sound.
    old_base_ = platform::base_dir();
    platform::set_base_dir(kvtest::shared_data_dir());
    clear_relations();
    init_relations();
    screens_ = std::make_unique<kvtest::BuiltScreens>();
    register_computer_players();
    set_shown_view(space_map.view);
    planet_maps[1].owner = 1;
    seats({{1, 0, 0}, {1, 0, 0}});
    game_state.turn_limit = 30;
    game_state.ground_rounds = 10;
    game_state.space_state = TC_SPACE_PLAYERS;
    game_state.player_state = TC_SPACE_PLAYER_INIT;
    next_state = MS_PLAY;
    state_changed = 0;
    reset_auto_save_counter();
    winner_slot = -1;
  }
  void TearDown() override {
    set_computer_player_drivers({});
    screens_.reset();
    clear_relations();
    next_state = MS_INTRO;
    state_changed = 0;
    platform::set_base_dir(old_base_);
    World::TearDown();
  }
  std::string old_base_;

  // Players 0..n-1 of races 0..n-1; each owns planet record `slot`.
  void seats(const std::vector<Seat>& list) {
    num_players = static_cast<int>(list.size());
    for (int r = 0; r < NUM_RACES; ++r) {
      race_slot[r] = -1;
      race_has_player[r] = 0;
    }
    for (int s = 0; s < num_players; ++s) {
      player& p = players[s];
      p.race = s;
      p.human = list[static_cast<size_t>(s)].human;
      p.out = list[static_cast<size_t>(s)].out;
      p.neutral = list[static_cast<size_t>(s)].neutral;
      p.planets = p.out ? nullptr : &planet_maps[s];
      race_slot[s] = s;
      race_has_player[s] = 1;
      space_map.turn_order[s] = s;
    }
    turn_order_count = num_players;
    space_map.turn_index = 0;
  }

  // Runs the play state the way the main loop and a human at the map screen
  // would: status report and handover close at once, and a human ends the
  // turn as soon as the map screen runs. Stops when stop() holds, when a
  // game-over state comes up or after max steps; returns the steps taken.
  int play(int max_steps, const std::function<bool()>& stop) {
    for (int i = 0; i < max_steps; ++i) {
      if (stop()) return i;
      switch (next_state) {
        case MS_PLAY: turn_control_step(); break;
        case MS_STATUS_REPORT:
        case MS_HANDOVER:
          screens.push_back(next_state);
          next_state = MS_PLAY;
          break;
        case MS_RUN_SCREEN:
          game_state.player_state = TC_SPACE_PLAYER_DONE;
          next_state = MS_PLAY;
          break;
        default: return i;
      }
    }
    return max_steps;
  }

  std::vector<int32_t> screens;
  std::unique_ptr<kvtest::BuiltScreens> screens_;
};

}  // namespace turntest
