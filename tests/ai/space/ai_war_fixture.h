// Computer-only wars played through the main loop with a watched ground
// turn: the test's start-up and clean-up, the answer to the end box, and
// the world checks after a ground turn (no unit listed on a map off it or
// missing from its hex, no stray unit in a hex's slots, every carried unit
// in its carrier's cargo chain, every planet owned by a race that plays).
// Header only.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "ai/space/ai_turns.h"
#include "base/game_state.h"
#include "app/main_loop.h"
#include "tests/support/seams/pump_seams.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "rules/relations.h"
#include "rules/turn_control.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"
#include "world/tactical_map.h"
#include "world/census.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/space_map_file.h"
#include "world/unit.h"

namespace aitest {

// Calls fault(text) for each broken rule found.
template <class Fault>
void check_war_world(Fault fault) {
  auto check_map = [&](map_record& m) {
    for (unit* u = m.units; u != nullptr; u = u->next_on_map) {
      if (!u->live() || u->map != &m || !hex_on_map(&m, u->hex)) {
        fault("a unit listed on " + m.name + " off it");
        continue;
      }
      const HexState& s = m.hexes[static_cast<size_t>(u->hex)];
      if (s.ground != u && s.air != u) fault("a unit of " + m.name + " missing from its hex");
    }
    for (int h = 0; h <= m.last_hex; ++h) {
      const HexState& s = m.hexes[static_cast<size_t>(h)];
      for (const unit* u : {s.ground, s.air})
        if (u != nullptr && (!u->live() || u->map != &m || (u->hex != h && !is_military_complex(u))))
          fault("a hex of " + m.name + " holds a stray unit");
    }
  };
  check_map(space_map);
  for (int i = 0; i < num_planet_maps; ++i) {
    map_record& p = planet_maps[i];
    check_map(p);
    if (p.owner < 0 || p.owner >= NUM_RACES || race_slot[p.owner] < 0) fault(p.name + " has no valid owner");
  }
  for (int s = 0; s < num_players; ++s)
    for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner) {
      if (u->carrier == nullptr) continue;
      bool chained = false;
      for (const unit* c = u->carrier->next_in_cargo; c != nullptr; c = c->next_in_cargo) chained |= c == u;
      if (!chained || u->map != nullptr || u->hex != -1) fault("a carried unit outside its transport's chain");
    }
}

// The computer players' drivers, with the ground turn replaced by the
// test's own when it gives one (which calls ai_ground_turn and looks at the
// world).
class ComputerGroundWar : public ::testing::Test {
 protected:
  explicit ComputerGroundWar(void (*ground_turn)() = nullptr) : ground_turn_(ground_turn) {}
  void SetUp() override {
    kvtest::fatal_code_of([] { free_loaded_maps(); });
    kvtest::start_screens();
    register_computer_players();
    if (ground_turn_ != nullptr) {
      computer_player_drivers drivers = registered_computer_players();
      drivers.ground_turn = ground_turn_;
      set_computer_player_drivers(drivers);
    }
    game_state.ai_rp_percent = 100;
  }
  void TearDown() override { kvtest::stop_played_war(); }
  // Plays the built war from its first game turn in fast mode, through the
  // main loop's play state, to its end (at most `passes` steps); expects no
  // failed check and a victory check at the end.
  static void play_to_the_end(int passes) {
    game_state.option_bits2 |= OPT2_FAST_MODE;
    set_shown_view(space_map.view);
    game_state.space_state = TC_SPACE_INIT;
    next_state = MS_PLAY;
    state_changed = 0;
    int steps = 0;
    const int fatal = kvtest::fatal_code_of([&] {
      while (next_state == MS_PLAY && steps++ < passes) main_loop_step(&next_state);
    });
    EXPECT_EQ(0, fatal);
    EXPECT_TRUE(next_state == MS_NO_VICTORY || next_state == MS_MAJOR_VICTORY || next_state == MS_MINOR_VICTORY)
        << next_state;
  }
  // The end box is answered (and after a victory the end screen too): back
  // to the title through an empty world.
  static void back_to_title() {
    // The end screen is left by its button, as a player leaves it.
    set_pump_events_hook([] {
      if (current_screen != nullptr && current_screen == end_screen)
        end_screen->screen_on_release(end_screen->form[2].user_value);  // Continue
      else
        state_changed = 1;
    });
    for (int step = 0; step < 4 && next_state != MS_TITLE; ++step) main_loop_step(&next_state);
    set_pump_events_hook(nullptr);
  }

 private:
  void (*ground_turn_)();
};

}  // namespace aitest
