// Waits that keep the screen alive and the idle pump that long computations
// call, so that input, videos, music and the map animation go on.
//
// The pump's work lies in higher layers (input dispatch, the media player,
// the map view, the display); the frame registers them at start-up through
// set_idle_services. Until then a pass does nothing.
#pragma once
#include <cstdint>

#include "base/game_state.h"

struct idle_services {
  // Polls one input event and dispatches it.
  int (*poll_event)() = nullptr;
  // 1 when the mouse cursor needs redrawing.
  int (*cursor_dirty)() = nullptr;
  // Advances a running video by one frame and polls the CD music.
  void (*service_media)() = nullptr;
  // One animation step of the shown map view; 1 when it changed anything.
  int (*animate_map)() = nullptr;
  // Copies the whole screen, or only redraws the mouse cursor.
  void (*refresh_full)() = nullptr;
  void (*refresh_cursor)() = nullptr;
};
void set_idle_services(const idle_services& services);
// The services registered last.
const idle_services& registered_idle_services();

// Waits until more than ms milliseconds have passed (0 <= ms < 20000, check
// 3855), pumping when pump is non-zero. Returns at once in fast mode.
void wait_ms(int ms, int pump, int animate);
void delay_ms(int ms);
// One pass of input, video, music and map animation. 1 when the whole screen
// was refreshed, else 0. Nested calls do nothing; in fast mode only every
// hundredth call passes, the others return in line.
inline int idle_pump(int animate);
// idle_pump(1); called inside long computer-player loops.
inline void idle_tick();
// True when the next idle_pump call would run its pass (it is not nested
// and fast mode does not pass over it): what the pass may draw must be
// finished before that call.
inline bool idle_pump_due();
// Set while the idle pump runs its pass (its re-entry guard): widget callbacks
// and hot keys then ignore the input it polls.
extern int32_t in_idle_pump;
// The calls fast mode has passed over since its last pass.
extern int idle_fast_calls;
// A pass of the pump once the guard and fast mode let it run.
int idle_pass(int animate);

// In fast mode one call in this many runs the pass.
constexpr int kFastModeCallsPerPass = 100;

inline int idle_pump(int animate) {
  if (in_idle_pump) return 0;
  if (game_state.option_bits2 & OPT2_FAST_MODE) {
    if (++idle_fast_calls < kFastModeCallsPerPass) return 0;
    idle_fast_calls = 0;
  }
  return idle_pass(animate);
}
inline void idle_tick() { idle_pump(1); }
inline bool idle_pump_due() {
  return !in_idle_pump &&
         (!(game_state.option_bits2 & OPT2_FAST_MODE) || idle_fast_calls + 1 >= kFastModeCallsPerPass);
}

// The idle pump's re-entry guard; the main loop clears it after the abandon-
// game exception left a pass.
void idle_pump_clear_guard();
// Resets the fast-mode call counter and the guard.
void reset_idle_pump();
// Copies the whole back buffer to the display (the registered full refresh).
void refresh_screen();
