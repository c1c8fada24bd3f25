// The turn control: whose turn it is and what that player does next. The
// play state of the main loop calls turn_control_step once per pass; a step
// does one piece of work and either moves a state variable of game_state on
// or hands control to a screen through next_state.
#pragma once
#include <cstdint>

struct map_record;
struct game_state_record;

// One step of the game-turn machine (space_state).
void turn_control_step();
// One step of the space-player machine (player_state), while space_state is 1.
void space_player_control();
// PT_LOCAL_HUMAN, PT_REMOTE_HUMAN or PT_AI; PT_AI for a slot outside the table.
int player_kind(int slot);
// The trace line of a player kind, as the turn machines write it.
void trace_player_kind(int kind);
// After a message box announced an elimination: ends the turn of the side to
// move on the current map when that side is out, else lets it go on.
void end_turn();
// 1 when a local human's turn on the map begins with the handover box (several
// local humans, and not the very first turn of the map's round 0).
int handover_due(const map_record* map);
// 1 when the six turn-control values lie where the machines can step on from
// them: space_state 0..2; while players move, player_state 3..8 and the space
// player's kind a player kind; during a ground phase ground_state 9..11; while
// the sides move, ground_player_state 12..16 and the side's kind a player
// kind. Values a machine does not read at that moment are not tested.
int turn_control_states_valid(const game_state_record& state);

// The computer players' turn drivers. The computer players register them at
// start-up; the turn control calls them at TC_SPACE_DO_TURN, TC_GOTO_GROUND
// and (the ground machine) TC_GROUND_DO_TURN.
struct computer_player_drivers {
  void (*space_turn)() = nullptr;
  void (*goto_ground)() = nullptr;
  void (*ground_turn)() = nullptr;
};
void set_computer_player_drivers(const computer_player_drivers& drivers);
const computer_player_drivers& registered_computer_players();
