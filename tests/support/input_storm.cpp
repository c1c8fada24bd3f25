/*
 * Draws each choice from the caller's generator, so an equal seed and key list repeat the same
 * steps.
 */
#include "tests/support/input_storm.h"

namespace kvtest {

void storm_step(std::mt19937& rng, TestClock& clock, const SDL_Keycode* keys, size_t key_count) {
  // x runs from -80 to 719 and y from -60 to 539, past all four edges of a 640 by 480 screen.
  const int x = static_cast<int>(rng() % 800) - 80, y = static_cast<int>(rng() % 600) - 60;
  switch (rng() % 6) {
    case 0: mouse_move(x, y); break;
    case 1: click(x, y); break;
    case 2: click(x, y, SDL_BUTTON_RIGHT); break;
    case 3: mouse_down(x, y); break;
    case 4: mouse_up(x, y); break;
    default:
      // With an empty list the remainder would divide by zero; such a step only advances the
      // clock.
      if (key_count > 0) key(keys[rng() % key_count]);
      break;
  }
  clock.advance(rng() % 100);
}

}  // namespace kvtest
