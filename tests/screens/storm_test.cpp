// Storms of keys, clicks, right double clicks and moves, also past the
// screen's edges, on the front screens: no crash, no numbered check, and
// their state stays in range.
#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "base/game_state.h"
#include "screens/battle_select.h"
#include "screens/briefing.h"
#include "screens/diplomacy_screen.h"
#include "screens/net_screens.h"
#include "screens/war_setup.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/world_reset.h"

namespace {

// Each test prepares what its screen needs, runs storm() on it and then checks the fields the
// events may have changed. The storm itself checks the event pump and the pointer.
class Storm : public kvtest::ScreenTest {
 protected:
  // Random events on the screen; it is shown again whenever it left. Clicks
  // inside the avoided rectangle are moved away (they would start a battle).
  void storm(screen* s, int events, int ax0 = 1, int ay0 = 1, int ax1 = 0, int ay1 = 0) {
    // The event count is also the seed, so a storm of the same length repeats the same random
    // numbers and a failure at step i can be reproduced.
    std::mt19937 rng(events);
    const SDL_Keycode keys[] = {SDLK_UP,   SDLK_DOWN, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_LEFT, SDLK_RIGHT,
                                SDLK_HOME, SDLK_a,    SDLK_F2,     SDLK_F9,       SDLK_F12,  SDLK_BACKSPACE};
    s->screen_show();
    for (int i = 0; i < events; ++i) {
      // x runs from -130 to 769 and y from -110 to 589, past all four edges. The cast comes before
      // the subtraction because rng() is unsigned and would wrap below zero.
      int x = static_cast<int>(rng() % 900) - 130, y = static_cast<int>(rng() % 700) - 110;
      // The default corners 1,1 and 0,0 form an empty rectangle, as no x is both at least 1 and at
      // most 0. A point inside a real one moves to the column just right of it.
      if (x >= ax0 && x <= ax1 && y >= ay0 && y <= ay1) x = ax1 + 1;
      switch (rng() % 6) {
        case 0: kvtest::mouse_move(x, y); break;
        case 1: kvtest::click(x, y); break;
        case 2:
          // Two clicks with no clock step between them make the right double click.
          kvtest::click(x, y, SDL_BUTTON_RIGHT);
          kvtest::click(x, y, SDL_BUTTON_RIGHT);
          break;
        case 3: kvtest::mouse_down(x, y); break;
        case 4: kvtest::mouse_up(x, y); break;
        default: kvtest::key(keys[rng() % std::size(keys)]); break;
      }
      clock.advance(rng() % 130);
      // A failed ASSERT returns from storm() only; the calling test goes on to its own checks and
      // cleanup.
      ASSERT_EQ(0, kvtest::fatal_code_of([] { pump_events(); })) << i;
      if (state_changed || current_screen != s) {
        // The request is cleared before the screen is shown again; left set, it would make every
        // later step look like a departure.
        state_changed = 0;
        s->screen_show();
      }
    }
    // The last random event may have left the button down, so it is released before the final
    // state is read.
    kvtest::mouse_up(10, 10);
    kvtest::pump();
    EXPECT_EQ(0, pump_busy);
    // Events lay outside the screen, yet the stored pointer has to stay within 640 x 480.
    EXPECT_GE(pointer_x, 0);
    EXPECT_LE(pointer_x, 639);
    EXPECT_GE(pointer_y, 0);
    EXPECT_LE(pointer_y, 479);
  }
};

TEST_F(Storm, OnTheBattleSelection) {
  storm(battle_select_screen, 800);
  auto* b = static_cast<battle_select_screen_class*>(battle_select_screen);
  EXPECT_GE(b->battle_page, 0);
  // The first battle of the page must exist, so the storm can't page on to an empty list.
  EXPECT_LT(b->battle_page * kBattlesPerPage, scenario_count);
  EXPECT_GE(game_state.scenario_index, 0);
  EXPECT_LT(game_state.scenario_index, scenario_count);
  EXPECT_GE(b->skill_button, 0);
  EXPECT_LE(b->skill_button, 4);
  EXPECT_GE(b->rp_button, 0);
  EXPECT_LE(b->rp_button, 4);
  EXPECT_GE(b->orders_first_line, 0);
  EXPECT_TRUE(b->orders_side == 1 || b->orders_side == 2);
}

TEST_F(Storm, OnTheBriefing) {
  const widget& begin = briefing_screen->form[8];
  // Two pixels are added on every side of the button, so clicks near its edge are kept away too.
  storm(briefing_screen, 800, begin.x - 2, begin.y - 2, begin.x + begin.w + 2, begin.y + begin.h + 2);
  auto* b = static_cast<briefing_screen_class*>(briefing_screen);
  EXPECT_TRUE(b->shown_side == 1 || b->shown_side == 2);
  EXPECT_GE(b->first_line, 0);
  // Depends on the release at the end of storm(), which must end any scrolling still held.
  EXPECT_EQ(0, b->scroll_held);
}

TEST_F(Storm, OnAMessageBox) {
  message_box_set_text(one_button_box, "A storm");
  storm(one_button_box, 400);
  EXPECT_EQ(nullptr, one_button_box->saved_screen);
}

TEST_F(Storm, OnTheWarSetup) {
  // Starts from the default record, so a value out of range afterwards comes from the storm.
  war_setup_defaults(game_state.war_setup);
  const widget& begin = war_setup_screen->form[2];
  storm(war_setup_screen, 1500, begin.x - 2, begin.y - 2, begin.x + begin.w + 2, begin.y + begin.h + 2);
  const war_setup_record& w = game_state.war_setup;
  for (int r = 0; r < 7; ++r) {
    EXPECT_LE(w.race_present[r], 1);
    EXPECT_LE(w.human[r], 1);
    EXPECT_GE(w.RP[r], 1);
    EXPECT_LE(w.RP[r], 4);
  }
  EXPECT_GE(w.density, 1);
  EXPECT_LE(w.density, 5);
  EXPECT_GE(w.mapsize, 1);
  EXPECT_LE(w.mapsize, 3);
  EXPECT_GE(w.starting_exp, 0);
  EXPECT_LE(w.starting_exp, 4);
  EXPECT_GE(w.space_tech, 1);
  EXPECT_LE(w.space_tech, 6);
  EXPECT_GE(w.ground_tech, 1);
  EXPECT_LE(w.ground_tech, 4);
  EXPECT_GE(w.random_ai_players, 0);
  EXPECT_LE(w.random_ai_players, 5);
  EXPECT_GE(w.ground_turns, 5);
  EXPECT_LE(w.ground_turns, 25);
  EXPECT_TRUE(w.diplomacy == 0 || w.diplomacy == 1);
  EXPECT_TRUE(w.expansion == 0 || w.expansion == 1);
  EXPECT_TRUE(w.genocide == 0 || w.genocide == 1);
  reset_world();  // a war begun by the storm
}

TEST_F(Storm, OnTheDiplomacyScreen) {
  kvtest::start_computer_war("warsmal1");
  // The slots move in their own order and the space map is current, which gives the screen a
  // defined side to move.
  for (int p = 0; p < num_players; ++p) space_map.turn_order[p] = p;
  turn_order_count = num_players;
  current_map = &space_map;
  // Marks all seven races as met by the race of player 0 before the screen opens.
  for (int r = 0; r < 7; ++r) game_state.races_met[players[0].race][r] = 1;
  storm(diplomacy_screen, 800);
  EXPECT_GE(players[0].rp, 0);
  reset_world();
}

TEST_F(Storm, OnTheNetworkScreens) {
  auto* c = static_cast<net_connect_screen_class*>(net_connect_screen);
  c->origin = 0;
  storm(net_connect_screen, 600);
  // After 600 events the screen must still be in phase 0 with no service selected.
  EXPECT_EQ(0, c->sessions_phase);
  EXPECT_EQ(-1, c->selected_service);
  storm(net_players_screen, 600);
}

}  // namespace
