// The top level of the program: a state machine over next_state.
#pragma once
#include <cstdint>

#include "base/abandon_game.h"
#include "base/game_state.h"

// Performs the action of *state over and over; never returns.
[[noreturn]] void main_loop(int32_t* state);
// One pass: performs the action of the state *state holds now.
void main_loop_step(int32_t* state);
// Pumps events until a screen or rule sets state_changed.
void run_screen_loop(int32_t* state);
