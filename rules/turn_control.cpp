/*
 * Moves a game turn forward through nested state machines whose variables live in game_state.
 * turn_control_step runs the game turn, space_player_control one player's turn inside it, and
 * ground_turn_control takes over while player_state is TC_GROUND_PHASE. The player's kind is
 * settled when the turn opens and then selects the human or the computer machine. A human's steps
 * mostly end by naming a screen in next_state; a computer's act through registered drivers. When a
 * player is done, next_space_player starts another one or sends the game turn to its conclusion.
 */
#include "rules/turn_control.h"

#include "base/game_state.h"
#include "base/scoped_flag.h"
#include "rules/ground_control.h"
#include "rules/turn_sequence.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/screen_hooks.h"
#include "world/unit.h"
#include "world/views.h"

namespace {

// The pointers are null until drivers are registered, and call() skips a null one.
computer_player_drivers g_drivers;


bool in_range(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
bool is_player_kind(int32_t kind) { return in_range(kind, PT_LOCAL_HUMAN, PT_AI); }

bool space_player_out() {
  const int slot = map_current_player(&space_map);
  // A map without a current player counts as out, which also keeps a negative slot away from the
  // table.
  return slot < 0 || players[slot].out != 0;
}

void call(void (*driver)()) {
  if (driver != nullptr) driver();
}

// The space-player machine of a human, local or (in a network game) remote.
void human_space_player(bool local) {
  game_state_record& g = game_state;
  const char* who = local ? "CONTROL" : "REMOTE CONTROL";
  switch (g.player_state) {
    case TC_SPACE_PLAYER_INIT:
      log_control("%s - TC_SPACE_PLAYER_INIT\n", who);
      // The state moves on before a screen opens, so play resumes at the turn itself once the
      // handover or status report closes. A remote player gets neither screen.
      g.player_state = TC_SPACE_DO_TURN;
      if (!local) break;
      if (handover_due(&space_map)) {
        screen_hook::set_one_button_box_next_action(NEXT_STATUS_REPORT);
        next_state = MS_HANDOVER;
      } else {
        next_state = MS_STATUS_REPORT;
      }
      break;
    case TC_SPACE_DO_TURN:
      log_control("%s - TC_SPACE_DO_TURN\n", who);
      space_turn_do();
      next_state = MS_RUN_SCREEN;
      break;
    case TC_GOTO_GROUND:
      log_control("%s - TC_GOTO_GROUND\n", who);
      // ground_turn_control runs within this same step, so both states must be set before the
      // call. Later steps of the ground phase reach it through space_player_control.
      g.ground_state = TC_GROUND_INIT;
      g.player_state = TC_GROUND_PHASE;
      ground_turn_control();
      break;
    case TC_BACK_FROM_GROUND:
      log_control("%s - TC_BACK_FROM_GROUND\n", who);
      // The ground phase can put the player out of the game. The turn then passes on without
      // end_space_player_turn.
      if (space_player_out()) {
        go_to_space_view(0);
        next_space_player();
        break;
      }
      g.player_state = TC_SPACE_DO_TURN;
      if (local) set_viewing_slot(the_rules.viewing_player());
      go_to_space_view(0);
      if (local) set_viewing_slot(the_rules.viewing_player());
      screen_hook::back_to_map();
      next_state = MS_RUN_SCREEN;
      if (local) state_changed = 1;
      break;
    case TC_SPACE_PLAYER_DONE:
      log_control("%s - TC_SPACE_PLAYER_DONE\n", who);
      end_space_player_turn();
      next_space_player();
      break;
    default: break;
  }
}

// The space-player machine of a computer player: no screen between the steps.
void computer_space_player() {
  game_state_record& g = game_state;
  switch (g.player_state) {
    case TC_SPACE_PLAYER_INIT:
      log_control("AI CONTROL - TC_SPACE_PLAYER_INIT\n");
      g.player_state = TC_SPACE_DO_TURN;
      break;
    case TC_SPACE_DO_TURN:
      log_control("AI CONTROL - TC_SPACE_DO_TURN\n");
      space_turn_do();
      {
        // The inner block ends the life of this object right after the driver call, so the flag
        // does not reach the following steps. player_state is not changed here: moving on from
        // TC_SPACE_DO_TURN is up to the driver.
        scoped_bits running(g.option_bits, OPT_AI_TURN);
        call(g_drivers.space_turn);
      }
      break;
    case TC_GOTO_GROUND:
      log_control("AI CONTROL - TC_GOTO_GROUND\n");
      g.ground_state = TC_GROUND_INIT;
      // Both states are set before the call, so a driver that wants no ground phase can overwrite
      // them.
      g.player_state = TC_GROUND_PHASE;
      call(g_drivers.goto_ground);
      break;
    case TC_BACK_FROM_GROUND:
      log_control("AI CONTROL - TC_BACK_FROM_GROUND\n");
      if (space_player_out()) {
        go_to_space_view(0);
        next_space_player();
      } else {
        // Unlike a human, who returns to the space turn, a computer player goes back to the ground
        // choice, so its driver is asked again after each ground phase.
        g.player_state = TC_GOTO_GROUND;
      }
      break;
    case TC_SPACE_PLAYER_DONE:
      log_control("AI CONTROL - TC_SPACE_PLAYER_DONE\n");
      end_space_player_turn();
      next_space_player();
      break;
    default: break;
  }
}

}  // namespace

void set_computer_player_drivers(const computer_player_drivers& drivers) { g_drivers = drivers; }
const computer_player_drivers& registered_computer_players() { return g_drivers; }

// In a network game only local_net_slot is local, and it is so whatever its human flag says.
// Elsewhere every human plays at this machine.
int player_kind(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS) return PT_AI;
  if (game_state.option_bits & OPT_NETWORK) {
    if (slot == game_state.local_net_slot) return PT_LOCAL_HUMAN;
    return players[slot].human ? PT_REMOTE_HUMAN : PT_AI;
  }
  return players[slot].human ? PT_LOCAL_HUMAN : PT_AI;
}

void trace_player_kind(int kind) {
  switch (kind) {
    case PT_LOCAL_HUMAN: log_control("------- - PT_LOCAL_HUMAN ------\n"); break;
    case PT_REMOTE_HUMAN: log_control("------- - PT_REMOTE_HUMAN ------\n"); break;
    default: log_control("------- - PT_AI ------\n"); break;
  }
}

int handover_due(const map_record* map) {
  if (map == nullptr) return 0;
  if (!(game_state.option_bits & OPT_HOTSEAT) || (game_state.option_bits & OPT_NETWORK)) return 0;
  // Round 0 with turn_index 0 gives 0; round 0 with turn_index 1, or any later round, gives 1.
  return (map->round_counter > 0 || map->turn_index > 0) ? 1 : 0;
}

void turn_control_step() {
  game_state_record& g = game_state;
  switch (g.space_state) {
    case TC_SPACE_INIT:
      log_control("CONTROL - TC_SPACE_INIT\n");
      begin_game_turn();
      // A game turn in which nobody may move goes straight to its end.
      g.space_state = map_current_player(&space_map) >= 0 ? TC_SPACE_PLAYERS : TC_SPACE_CONCLUDE;
      g.player_state = TC_SPACE_PLAYER_INIT;
      break;
    case TC_SPACE_PLAYERS: space_player_control(); break;
    case TC_SPACE_CONCLUDE:
      log_control("CONTROL - TC_SPACE_CONCLUDE\n");
      end_game_turn();
      g.space_state = TC_SPACE_INIT;
      break;
    default: log_control("CONTROL - space_state = %d", g.space_state); break;
  }
}

void space_player_control() {
  game_state_record& g = game_state;
  // A ground phase is handled before the space player's kind is looked at, because the side to
  // move there has a kind of its own.
  if (g.player_state == TC_GROUND_PHASE) {
    ground_turn_control();
    return;
  }
  if (g.player_state == TC_SPACE_PLAYER_INIT) {
    log_control("(CONTROL) - TC_SPACE_PLAYER_INIT\n");
    // Both machines leave TC_SPACE_PLAYER_INIT in this same step, so the opening work runs once
    // per turn. The kind is stored for the steps after it.
    begin_space_turn();
    g.space_player_kind = player_kind(map_current_player(&space_map));
  }
  trace_player_kind(g.space_player_kind);
  switch (g.space_player_kind) {
    case PT_LOCAL_HUMAN: human_space_player(true); break;
    case PT_REMOTE_HUMAN: human_space_player(false); break;
    case PT_AI: computer_space_player(); break;
    default: break;
  }
}

// The current map decides which machine is told that its player is done. If the side is still in
// the game, no turn state changes and play goes on where it stopped.
void end_turn() {
  map_record* map = current_map;
  const int slot = map_current_player(map);
  screen_hook::back_to_map();
  if (slot >= 0 && players[slot].out) {
    if (map->is_space())
      game_state.player_state = TC_SPACE_PLAYER_DONE;
    else
      game_state.ground_player_state = TC_GROUND_PLAYER_DONE;
  }
  next_state = MS_PLAY;
  state_changed = 1;
}

// The tests run from the outer machine inwards and stop once the inner values are not in use: with
// space_state at TC_SPACE_INIT even a player_state of 99 passes.
int turn_control_states_valid(const game_state_record& s) {
  if (!in_range(s.space_state, TC_SPACE_INIT, TC_SPACE_CONCLUDE)) return 0;
  if (s.space_state != TC_SPACE_PLAYERS) return 1;
  if (!in_range(s.player_state, TC_SPACE_PLAYER_INIT, TC_SPACE_PLAYER_DONE)) return 0;
  // At TC_SPACE_PLAYER_INIT the kind may hold anything, since space_player_control overwrites it
  // before reading it.
  if (s.player_state != TC_SPACE_PLAYER_INIT && !is_player_kind(s.space_player_kind)) return 0;
  if (s.player_state != TC_GROUND_PHASE) return 1;
  if (!in_range(s.ground_state, TC_GROUND_INIT, TC_GROUND_CONCLUDE)) return 0;
  if (s.ground_state != TC_GROUND_SIDES) return 1;
  if (!in_range(s.ground_player_state, TC_GROUND_PLAYER_INIT, TC_GROUND_PLAYER_DONE)) return 0;
  return s.ground_player_state == TC_GROUND_PLAYER_INIT || is_player_kind(s.ground_player_kind) ? 1 : 0;
}
