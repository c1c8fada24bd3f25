// Starting to play a built world headless through the main loop: fast
// mode, the space view shown, the first game turn about to begin.
#pragma once

#include "base/game_state.h"
#include "app/main_loop.h"
#include "world/tactical_map.h"
#include "world/map.h"

namespace kvtest {

inline void begin_headless_play() {
  game_state.option_bits2 |= OPT2_FAST_MODE;
  set_shown_view(space_map.view);
  game_state.space_state = TC_SPACE_INIT;
  next_state = MS_PLAY;
  state_changed = 0;
}

}  // namespace kvtest
