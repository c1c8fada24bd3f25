// Start-up of the SDL library for the window, events and sound, shared by
// the platform files.
#pragma once
#include <cstdint>

namespace platform {

// Starts the SDL subsystems (SDL_INIT_* bits) once. Video falls back to the
// headless driver when no display can be reached. False when they cannot start.
bool sdl_start(uint32_t subsystems);
// Shows the last picture again (the window was exposed or resized).
void video_redraw();

}  // namespace platform
