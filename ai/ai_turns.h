// The computer players' turn drivers. For now a computer player moves no
// unit: its space turn is its purchase turn, it enters every planet on which
// it still has ground rounds to play, and its ground turn there only buys for
// a planet fought over.
#pragma once

// The space turn of the space map's current player (its purchases); leaves
// player_state at TC_GOTO_GROUND and next_state at MS_PLAY.
void ai_space_turn();
// Enters the next planet on which the player still has a ground phase; with
// none left sets player_state TC_SPACE_PLAYER_DONE.
void ai_goto_ground();
// The ground turn of the computer side to move on the current map (its
// purchases for the planet when it is fought over); it leaves
// the turn-control states to the turn control.
void ai_ground_turn();
// Registers the three drivers with the turn control, the nearest-unit
// search with ground combat and the reset of the computer players' state
// with scenario building (start-up).
void register_computer_players();
