/*
 * Drives main_loop_step one call at a time from a chosen state and checks the state it leaves
 * behind. The fixture builds the real screens from the shared data but cuts the loop off from its
 * surroundings: a step hook logs named steps in place of running them, a pump hook ends a screen
 * loop on its first pass, and an exit hook turns a program exit into a C++ exception. A test sets
 * the globals its state reads, calls step(), then compares next_state with the logged steps, the
 * screens shown and the box texts. All of this state is global, so SetUp and TearDown must put it
 * back around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/game_text.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "platform/process.h"
#include "tests/support/fatal.h"
#include "platform/paths.h"
#include "tests/support/seams/pump_seams.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "world/cargo.h"
#include "world/map.h"

namespace {

// Thrown by the exit hook so that a program exit unwinds to the test's catch block with its
// status, where a real exit would end the whole test run.
struct Exited {
  int status;
};

class MainLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screens read their shape files when they are built.
    platform::set_base_dir(kvtest::shared_data_dir());
    set_game_defaults();
    select_game_text(0);
    clear_world_tables();
    create_screens();
    platform::set_exit_hook([](int status) { throw Exited{status}; });
    // The name is logged before the throw, so an abandoned turn control step still appears in
    // steps ahead of the clean-up that follows it.
    kv::set_step_hook([this](const char* step) {
      steps.push_back(step);
      if (abandon && std::string(step) == "turn_control_step") throw abandon_game{};
      return true;  // nothing outside the loop runs
    });
    // By default the first pass of a screen loop ends it with next state 99.
    set_pump_events_hook([this] {
      // The screen is noted before the loop is told to end. 99 is a marker: a test that gets it
      // back knows that the state came from this hook and that a screen loop ran.
      shown.push_back(current_screen);
      ++pumps;
      next_state = 99;
      state_changed = 1;
    });
    next_state = MS_INTRO;
    state_changed = 0;
  }
  // The step and pump hooks capture this fixture, so they are removed before it is destroyed; a
  // later call would otherwise reach a dead object.
  void TearDown() override {
    set_pump_events_hook(nullptr);
    kv::set_step_hook(nullptr);
    platform::set_exit_hook(nullptr);
    free_screens();
    clear_world_tables();
    platform::set_base_dir(".");
    next_state = MS_INTRO;
    state_changed = 0;
  }
  // Passes the address of the global next_state, so the loop and the pump hook write the same
  // variable and the result is whatever was written last.
  int32_t step(int32_t state) {
    next_state = state;
    main_loop_step(&next_state);
    return next_state;
  }
  // A planet battle: the space map's player to move is slot 0, the planet's
  // slot 1; each player owns a planet, so that nobody drops out.
  map_record* planet_battle(int space_race, int planet_race) {
    space_map.planet_index = -1;
    map_record* planet = &planet_maps[0];
    planet->magic = MAP_MAGIC;
    planet->planet_index = 0;
    players[1].planets = planet;
    players[0].planets = &planet_maps[1];
    game_state.option_bits2 |= OPT2_FAST_MODE;
    planet->name = "Ares";
    planet->turn_order[0] = 1;
    space_map.turn_order[0] = 0;
    turn_order_count = 1;
    players[0].race = space_race;
    players[1].race = planet_race;
    num_players = 2;
    current_map = planet;
    return planet;
  }
  std::vector<std::string> steps;
  std::vector<screen*> shown;
  int pumps = 0;
  bool abandon = false;
};

TEST_F(MainLoop, ScreenStatesShowTheirScreenAndRunItsLoop) {
  struct Case {
    int32_t state;
    screen* const* shows;
  };
  const Case cases[] = {
      {MS_INTRO, &intro_screen},           {MS_BATTLE_SELECT, &battle_select_screen},
      {MS_LOAD_GAME, &load_screen},        {MS_WAR_SETUP, &war_setup_screen},
      {MS_BRIEFING, &briefing_screen},     {MS_NET_CONNECT, &net_connect_screen},
      {MS_END_SCREEN, &end_screen},        {MS_TITLE, &title_screen},
      {MS_STATUS_REPORT, &status_report_screen},
  };
  for (const Case& c : cases) {
    shown.clear();
    // A stale flag from an earlier screen must not end the new loop early: the screen still gets
    // its one pump pass, and the flag is 0 again afterwards.
    state_changed = 1;
    EXPECT_EQ(99, step(c.state)) << c.state;
    ASSERT_EQ(1u, shown.size()) << c.state;
    EXPECT_EQ(*c.shows, shown[0]) << c.state;
    EXPECT_EQ(0, state_changed) << c.state;
  }
}

// A screen loop would have come back with 99, so getting the same number back with no pumps shows
// that the state ran none, for unlisted and negative numbers too.
TEST_F(MainLoop, StatesThatDoNothing) {
  for (int32_t s : {int32_t{MS_NOTICE}, int32_t{MS_IDLE}, int32_t{20}, int32_t{1000}, int32_t{-5}}) {
    EXPECT_EQ(s, step(s));
    EXPECT_EQ(0, pumps);
  }
}

// Only state_changed ends a screen loop. Passes 1 and 2 leave it 0, so the loop goes on although
// next_state already names the title; pass 3 sets it and the loop returns.
TEST_F(MainLoop, NextStateWithoutStateChangedKeepsTheScreenRunning) {
  set_pump_events_hook([this] {
    ++pumps;
    next_state = MS_TITLE;  // a handler that forgets state_changed
    if (pumps == 3) state_changed = 1;
  });
  EXPECT_EQ(MS_TITLE, step(MS_BATTLE_SELECT));
  EXPECT_EQ(3, pumps);
  EXPECT_EQ(0, state_changed);
}

TEST_F(MainLoop, PlayStepsTheTurnControlOncePerPass) {
  EXPECT_EQ(MS_PLAY, step(MS_PLAY));
  EXPECT_EQ(std::vector<std::string>{"turn_control_step"}, steps);
  EXPECT_EQ(0, pumps);
}

// The exception must be caught inside main_loop_step. custom_war then picks the way back, 1 to the
// war setup and 0 to the battle selection, and the sounds stop before the world is reset.
TEST_F(MainLoop, AbandonGameReturnsToTheSetupWithAnEmptyWorld) {
  abandon = true;
  struct Case {
    int custom_war;
    int32_t next;
  };
  for (const Case& c : {Case{1, MS_WAR_SETUP}, Case{0, MS_BATTLE_SELECT}}) {
    steps.clear();
    game_state.custom_war = c.custom_war;
    EXPECT_EQ(c.next, step(MS_PLAY));
    const std::vector<std::string> expected = {"turn_control_step", "stop_sounds", "reset_world"};
    EXPECT_EQ(expected, steps);
  }
}

// Only Exited is caught here, so the runtime_error has to be turned into an exit inside the loop.
// The status starts at -1 to tell an exit with 0 from no exit at all.
TEST_F(MainLoop, AnyExceptionFromTheTitleScreenEndsTheProgramInOrder) {
  set_pump_events_hook([] { throw std::runtime_error("escaped"); });
  int status = -1;
  try {
    step(MS_TITLE);
  } catch (const Exited& e) {
    status = e.status;
  }
  EXPECT_EQ(0, status);
  EXPECT_EQ("display_shutdown", steps.back());
}

TEST_F(MainLoop, VictoryStatesLeadToTheEndScreenOrBackToTitle) {
  EXPECT_EQ(MS_END_SCREEN, step(MS_MAJOR_VICTORY));
  EXPECT_EQ(MS_END_SCREEN, step(MS_MINOR_VICTORY));
  EXPECT_EQ(MS_BACK_TO_TITLE, step(MS_NO_VICTORY));
  game_state.game_over = 1;
  // Drops what the victory states logged, so that the comparison below covers the way back to the
  // title alone.
  steps.clear();
  EXPECT_EQ(MS_TITLE, step(MS_BACK_TO_TITLE));
  EXPECT_EQ(0, game_state.game_over);
  const std::vector<std::string> expected = {"reset_world", "animation_timers_stop"};
  EXPECT_EQ(expected, steps);
}

// The picture starts at 4 to show that the handover overwrites it with -1, while the next action
// stored earlier has to survive.
TEST_F(MainLoop, HandoverShowsTheEndOfTurnBox) {
  one_button_box->next_action = 3;  // stored by the turn control
  one_button_box->race_picture = 4;
  EXPECT_EQ(99, step(MS_HANDOVER));
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(one_button_box, shown[0]);
  EXPECT_STREQ("End of turn", one_button_box->text);
  EXPECT_EQ(-1, one_button_box->race_picture);
  EXPECT_EQ(3, one_button_box->next_action);
}

// The network flag turns the report into MS_RUN_SCREEN without a single pump; the screen loop is
// left to a later step.
TEST_F(MainLoop, StatusReportInANetworkGameWaitsForThePlayers) {
  game_state.option_bits |= OPT_NETWORK;
  EXPECT_EQ(MS_RUN_SCREEN, step(MS_STATUS_REPORT));
  EXPECT_EQ(0, pumps);
}

TEST_F(MainLoop, RunScreenRunsWhateverScreenIsCurrent) {
  current_screen = end_screen;
  EXPECT_EQ(99, step(MS_RUN_SCREEN));
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(end_screen, shown[0]);
}

// Race 3 is to move on a planet that race 5 owns, which makes it the invader. It has no units or
// cities there, so the invasion fails and the box carries the owner's picture.
TEST_F(MainLoop, InvasionOfAnInvaderWithNothingLeftHasFailed) {
  map_record* planet = planet_battle(0, 3);
  planet->owner = 5;
  EXPECT_EQ(MS_RUN_SCREEN, step(MS_INVASION_RESULT));
  EXPECT_STREQ("The invasion of Ares has failed!", one_button_box->text);
  EXPECT_EQ(5, one_button_box->race_picture);
  EXPECT_EQ(9, one_button_box->next_action);
  EXPECT_EQ(one_button_box, current_screen);
  EXPECT_EQ(0u, planet->flags & MAP_INVASION_IN_PROGRESS);
}

// The race to move is now the owner itself, so no failure is announced; the check leaves the
// invasion flag set instead.
TEST_F(MainLoop, InvasionResultOfAnOwnerWithNothingLeftChecksTheInvasion) {
  map_record* planet = planet_battle(0, 3);
  planet->owner = 3;
  EXPECT_EQ(MS_RUN_SCREEN, step(MS_INVASION_RESULT));
  EXPECT_NE(0u, planet->flags & MAP_INVASION_IN_PROGRESS);
  EXPECT_STREQ("", one_button_box->text);
}

TEST_F(MainLoop, InvasionResultOfARaceStillOnThePlanetDoesNothing) {
  map_record* planet = planet_battle(0, 3);
  planet->owner = 5;
  // One city is enough to count as still being on the planet, so neither the flag nor the box
  // changes.
  city held;
  held.owner = 3;
  planet->cities = &held;
  EXPECT_EQ(MS_RUN_SCREEN, step(MS_INVASION_RESULT));
  // The city lives on the stack and must leave the planet's list before the test returns and
  // TearDown clears the tables.
  planet->cities = nullptr;
  EXPECT_EQ(0u, planet->flags & MAP_INVASION_IN_PROGRESS);
  EXPECT_STREQ("", one_button_box->text);
}

TEST_F(MainLoop, LeavePlanet) {
  struct Case {
    const char* name;
    int space_out, space_human, planet_human;
    int32_t next;
    bool back_from_ground;
  };
  const Case cases[] = {
      {"space side out", 1, 1, 1, MS_PLAY, true},
      {"computer planet side", 0, 1, 0, MS_PLAY, true},
      {"both human", 0, 1, 1, MS_RUN_SCREEN, false},
      {"computer space side, human planet side", 0, 0, 1, MS_PLAY, true},
  };
  for (const Case& c : cases) {
    // Makes the planet the current map again for each case, so the last check proves that this
    // step switched to the space map. Only with both sides human and the space side still in play
    // does the loop stop at a screen, with player_state untouched.
    planet_battle(1, 2);
    players[0].out = c.space_out;
    players[0].human = c.space_human;
    players[1].human = c.planet_human;
    game_state.player_state = TC_GROUND_PHASE;
    EXPECT_EQ(c.next, step(MS_LEAVE_PLANET)) << c.name;
    EXPECT_EQ(c.back_from_ground ? TC_BACK_FROM_GROUND : TC_GROUND_PHASE, game_state.player_state) << c.name;
    if (!c.back_from_ground) {
      EXPECT_EQ(&space_map, current_map) << c.name;
    }
  }
}

}  // namespace
