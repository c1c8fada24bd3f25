// The computer players' turn drivers. For now every computer player passes:
// it takes its space turn without moving or buying, enters every planet on
// which it still has ground rounds to play, and plays no ground turn there.
#pragma once

// The whole space turn of the space map's current player; leaves
// player_state at TC_GOTO_GROUND and next_state at MS_PLAY.
void ai_space_turn();
// Enters the next planet on which the player still has a ground phase; with
// none left sets player_state TC_SPACE_PLAYER_DONE.
void ai_goto_ground();
// The ground turn of the computer side to move on the current map; it leaves
// the turn-control states to the turn control (for now it returns at once).
void ai_ground_turn();
// Registers the three drivers with the turn control, the nearest-unit
// search with ground combat and the reset of the computer players' state
// with scenario building (start-up).
void register_computer_players();
