// Entering a planet's ground phase from the space map: where the invasion
// stands, the main state and the turn control that follow, and the map that
// is shown.
#include "rules/planet_entry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/main_loop.h"
#include "rules/relations.h"
#include "tests/rules/ground_fixture.h"
#include "ui/event_pump.h"

namespace {

using groundtest::Ground;
using namespace worldtest;

class PlanetEntry : public Ground {
 protected:
  // Slot 0 (race 0, the owner of Terra) is the space player; race 1 invades.
  void two_races() {
    place(planet(), 55, T_INFANTRY);
    place(planet(), 57, T_INFANTRY_B);
  }
  void in_battle() {
    two_races();
    planet().invader = 1;
    set_planet_battle_flag(&planet(), true);
  }
};

TEST_F(PlanetEntry, TheEntryCases) {
  struct Case {
    const char* name;
    bool human;
    bool landing_more;
    std::function<void()> build;
    int32_t player_state;  // TC_SPACE_DO_TURN: unchanged
    int32_t main_state;
    bool battle;
    int invader;
    bool war_declared = false;
  };
  const Case cases[] = {
      {"human, battle starting", true, false, [this] { two_races(); }, TC_GOTO_GROUND, MS_PLAY, true, 1, true},
      {"human, battle continuing", true, false, [this] { in_battle(); }, TC_GOTO_GROUND, MS_PLAY, true, 1},
      {"human, battle continuing while landing more transports", true, true, [this] { in_battle(); },
       TC_SPACE_DO_TURN, MS_INVASION_RESULT, true, 1},
      {"human, held by its owner", true, false, [this] { place(planet(), 55, T_INFANTRY); }, TC_GOTO_GROUND,
       MS_PLAY, false, -1},
      {"human, held by its owner while landing more transports", true, true,
       [this] { place(planet(), 55, T_INFANTRY); }, TC_SPACE_DO_TURN, MS_INVASION_RESULT, false, -1},
      {"human, a battle whose rounds are used up", true, false,
       [this] {
         in_battle();
         planet().round_counter = 10;
       },
       TC_SPACE_DO_TURN, MS_INVASION_RESULT, true, 1},
      {"human, only the other race is left", true, false,
       [this] {
         place(planet(), 57, T_INFANTRY_B);
         planet().invader = 1;
       },
       TC_SPACE_DO_TURN, MS_INVASION_RESULT, false, 1},
      {"computer, its race alone", false, false, [this] { place(planet(), 55, T_INFANTRY); }, TC_SPACE_DO_TURN,
       MS_PLAY, false, -1},
      {"computer, two races", false, false, [this] { two_races(); }, TC_SPACE_DO_TURN, MS_PLAY, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    players[0].human = c.human ? 1 : 0;
    players[1].human = 0;
    c.build();
    if (c.landing_more) game_state.option_bits |= OPT_LANDING_MODE;
    space_player(0);
    game_state.player_state = TC_SPACE_DO_TURN;
    next_state = MS_PLAY;
    state_changed = 0;
    right_dragging = 1;  // the right button is held down while the planet is entered
    start_ground_phase(&unit_selection, &planet());
    EXPECT_EQ(c.player_state, game_state.player_state);
    EXPECT_EQ(c.main_state, next_state);
    EXPECT_EQ(c.human ? 1 : 0, state_changed);
    EXPECT_EQ(c.battle, planet().invasion_in_progress());
    EXPECT_EQ(c.invader, planet().invader);
    EXPECT_EQ(&planet(), game_state.ground_phase_planet);
    EXPECT_EQ(0u, game_state.option_bits & OPT_LANDING_MODE);
    if (c.human) {
      // A human watches the planet: it is the current and the shown map.
      EXPECT_EQ(&planet(), current_map);
      EXPECT_EQ(planet().view, shown_view());
      EXPECT_EQ(0, right_dragging);  // a drag on the space map ends there
    } else {
      EXPECT_NE(0u, game_state.option_bits & OPT_AI_ON_PLANET);
    }
    // A battle that starts here declares war both ways.
    EXPECT_EQ(c.battle && c.war_declared, relation_cell(0, 1).at_war == 1);
    EXPECT_EQ(c.battle ? 1 : 0, cell(space_map, planet().planet_hex).icon2);  // the battle icon
  }
}

// A human enters a planet held wholly by its own race: the invasion is
// over, no war is declared and the ground phase begins.
TEST_F(PlanetEntry, AnOwnPlanetDeclaresNoWar) {
  place(planet(), 55, T_INFANTRY);
  planet().round_counter = 3;
  space_player(0);
  const diplomacy_cell before = relation_cell(0, 1);
  start_ground_phase(&unit_selection, &planet());
  EXPECT_EQ(TC_GOTO_GROUND, game_state.player_state);
  EXPECT_EQ(MS_PLAY, next_state);
  EXPECT_EQ(0, planet().round_counter);  // the held planet's count starts again
  EXPECT_EQ(before.at_war, relation_cell(0, 1).at_war);
  EXPECT_EQ(before.relation, relation_cell(0, 1).relation);
}

// Only one race is present but the owner holds nothing there: the
// invasion-result state decides, here the invader's fall of the planet.
TEST_F(PlanetEntry, ThePlanetWithoutItsOwnersUnitsGoesToTheInvasionResult) {
  place(planet(), 57, T_INFANTRY_B);
  city_of(planet(), 33, 1);
  planet().invader = 1;
  planet().turn_order[0] = 0;
  planet().turn_index = 0;
  space_player(0);
  start_ground_phase(&unit_selection, &planet());
  ASSERT_EQ(MS_INVASION_RESULT, next_state);
  main_loop_step(&next_state);
  EXPECT_EQ(MS_RUN_SCREEN, next_state);
  EXPECT_EQ(TC_PLANET_CONQUERED, game_state.ground_player_state);
  EXPECT_EQ(one_button_box, pending_screen);
  EXPECT_STREQ("The Rivezevars have conquered Terra!", one_button_box->text);
}

// A computer space player enters a planet nobody local watches: the space
// map stays on screen while the planet is the current map; the war between
// the two races is declared before the first ground turn.
TEST_F(PlanetEntry, AComputerEntersAPlanetNobodyWatches) {
  for (int s = 0; s < 4; ++s) players[s].human = 0;
  players[3].human = 1;  // a local human elsewhere in the game
  two_races();
  int at_war_on_first_turn = -1;
  groundtest::on_side_turn = [&](int) {
    if (at_war_on_first_turn < 0) at_war_on_first_turn = relation_cell(0, 1).at_war;
  };
  space_player(0);
  enter(planet());
  turn_control_step();
  EXPECT_EQ(&planet(), current_map);
  EXPECT_EQ(planet().hexes.data(), current_hexes);
  EXPECT_EQ(space_map.view, current_view);
  EXPECT_EQ(space_map.view, shown_view());
  EXPECT_EQ(-1, game_state.current_planet);
  run_phase();
  EXPECT_EQ(1, at_war_on_first_turn);
  EXPECT_EQ(space_map.view, shown_view());
}

TEST_F(PlanetEntry, Checks) {
  space_player(0);
  EXPECT_FATAL(3530, start_ground_phase(&unit_selection, nullptr));
  map_record bad;
  EXPECT_FATAL(3531, start_ground_phase(&unit_selection, &bad));
  // A human whose race has nothing on a planet whose battle starts.
  unit* b = place(planet(), 55, T_INFANTRY_B);
  unit* c = make(planet(), 57, trooper(2, 3));
  EXPECT_FATAL(3532, start_ground_phase(&unit_selection, &planet()));
  // The guard was cleared on the way out: the next entry works.
  kill_unit(&unit_selection, c, 0);
  kill_unit(&unit_selection, b, 0);
  place(planet(), 57, T_INFANTRY);
  EXPECT_NO_FATAL(start_ground_phase(&unit_selection, &planet()));
  players[0].human = 0;
  space_player(0);
  planet().round_counter = 10;
  EXPECT_FATAL(3235, ai_enter_planet(&unit_selection, &planet()));
  planet().round_counter = 0;
  EXPECT_NO_FATAL(ai_enter_planet(&unit_selection, &planet()));
}

}  // namespace
