// One step of a storm of synthetic input for the screen tests: a random
// mouse move, left or right click, lone press or release (anywhere, also off
// the screen) or key from the list, then the clock moves on a little.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <random>

#include "tests/support/screen_fixture.h"

namespace kvtest {

void storm_step(std::mt19937& rng, TestClock& clock, const SDL_Keycode* keys, size_t key_count);

}  // namespace kvtest
