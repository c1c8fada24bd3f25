// The unit-command test world with the ground battles around it: the
// computer players pass (their ground turns are recorded), every seat keeps
// a ship in space so that nobody drops out by accident, and a driver plays
// the main loop's part: the play state steps the turn control, status
// reports and handovers close at once, a human side ends its turn as soon as
// the map screen runs, and a pending one-button box is answered.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ai/space/ai_turns.h"
#include "rules/conquest.h"
#include "rules/ground_control.h"
#include "rules/landing.h"
#include "rules/planet_entry.h"
#include "rules/turn_control.h"
#include "tests/rules/command_fixture.h"
#include "world/planet_state.h"

namespace groundtest {

// One side's ground turn as it began.
struct SideTurn {
  int planet;
  int round;        // the planet's round counter
  int side;         // the player slot to move
  int turn_index;
  int rounds_held;
  bool operator==(const SideTurn&) const = default;
};
inline std::vector<SideTurn> side_turns;
// Runs at the start of every side's turn (a test moves units there).
inline std::function<void(int side)> on_side_turn;

inline void note_side_turn() {
  map_record* p = current_map;
  const int side = map_current_player(p);
  side_turns.push_back({p->planet_index, p->round_counter, side, p->turn_index, p->rounds_held});
  if (on_side_turn) on_side_turn(side);
}

inline void computer_ground_turn() {
  note_side_turn();
  ai_ground_turn();
}
// A computer side that plays every round: its request to leave early is
// taken back.
inline void staying_computer_ground_turn() {
  computer_ground_turn();
  game_state.option_bits &= ~OPT_AI_LEAVES_EARLY;
}
// A computer side that passes its turns.
inline void passing_computer_ground_turn() { note_side_turn(); }

class Ground : public commandtest::Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    register_computer_players();
    reset_computer_players();  // as a new game does
    computer_player_drivers drivers = registered_computer_players();
    drivers.ground_turn = computer_ground_turn;
    set_computer_player_drivers(drivers);
    side_turns.clear();
    on_side_turn = nullptr;
    game_state.ground_rounds = 10;
    game_state.space_state = TC_SPACE_PLAYERS;
    game_state.player_state = TC_SPACE_DO_TURN;
    next_state = MS_PLAY;
    state_changed = 0;
    for (int slot = 0; slot < 4; ++slot) ship_of(players[slot].race, 0, 11 + slot);
  }
  void TearDown() override {
    on_side_turn = nullptr;
    set_computer_player_drivers({});
    next_state = MS_INTRO;
    state_changed = 0;
    Commands::TearDown();
  }

  // The computer sides' ground turns played by another driver.
  static void computer_ground_turns_by(void (*turn)()) {
    computer_player_drivers drivers = registered_computer_players();
    drivers.ground_turn = turn;
    set_computer_player_drivers(drivers);
  }

  // The player in the slot is the one to move on the space map.
  void space_player(int slot) {
    space_map.turn_order[0] = slot;
    space_map.turn_index = 0;
    game_state.space_player_kind = player_kind(slot);
  }
  // The space player enters the planet: a computer through its ground-phase
  // driver at the next step, a human at once, as the map commands do.
  void enter(map_record& p) {
    if (game_state.space_player_kind == PT_AI) {
      game_state.player_state = TC_GOTO_GROUND;
      next_state = MS_PLAY;
    } else {
      start_ground_phase(&unit_selection, &p);
    }
  }
  // A city of the race on the planet.
  city* city_of(map_record& p, int hex, int race) {
    hs(p, hex).flags |= HEX_CITY;
    city* c = new_city(&p, hex, race);
    c->name = "City " + std::to_string(hex);
    return c;
  }

  // Answers the pending one-button box as its button would.
  void answer_box() {
    pending_screen = nullptr;
    const int action = one_button_box->next_action;
    one_button_box->next_action = -1;
    switch (action) {
      case 4: next_state = MS_PLAY; break;
      case 9:
        if (game_state.game_over) check_victory(); else end_planet_battle();
        break;
      case 10:
        if (game_state.game_over) check_victory(); else end_turn();
        break;
      default: next_state = MS_PLAY; break;
    }
  }

  // Plays until stop() holds (checked before every step), the game leaves
  // play or a human's space turn reaches the map screen; returns the steps.
  int run(const std::function<bool()>& stop, int max_steps = 2000) {
    for (int i = 0; i < max_steps; ++i) {
      if (stop()) return i;
      if (pending_screen == one_button_box && one_button_box != nullptr) {
        answer_box();
        continue;
      }
      switch (next_state) {
        case MS_PLAY: turn_control_step(); break;
        case MS_STATUS_REPORT:
        case MS_HANDOVER: next_state = MS_PLAY; break;
        case MS_RUN_SCREEN:
          if (game_state.player_state != TC_GROUND_PHASE) return i;
          note_side_turn();  // a human side's turn: it ends at once
          game_state.ground_player_state = TC_GROUND_PLAYER_DONE;
          next_state = MS_PLAY;
          break;
        default: return i;
      }
    }
    ADD_FAILURE() << "the ground phase did not end";
    return max_steps;
  }
  // Plays the ground phase until the space player is back from the planet.
  int run_phase() {
    return run([] { return game_state.player_state == TC_BACK_FROM_GROUND; });
  }

  // The side turns of one planet round.
  static std::vector<int> sides_of_round(int round) {
    std::vector<int> sides;
    for (const SideTurn& t : side_turns)
      if (t.round == round) sides.push_back(t.side);
    return sides;
  }
};

}  // namespace groundtest
