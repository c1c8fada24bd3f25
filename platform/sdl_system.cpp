/*
 * Initialises the requested SDL subsystems unless they already run; a failed video start is
 * retried with the dummy driver only when SDL_VIDEODRIVER is unset, so a driver chosen through the
 * environment is not overridden.
 */
#include "platform/sdl_system.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

bool sdl_start(uint32_t subsystems) {
  if (SDL_WasInit(subsystems) == subsystems) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(subsystems) == 0) return true;
  std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
  if ((subsystems & SDL_INIT_VIDEO) && !std::getenv("SDL_VIDEODRIVER")) {
    // No display: run without a window.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(subsystems) == 0) return true;
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
  }
  return false;
}

}  // namespace platform
