/*
 * Runs the waits and the idle pass on top of callbacks registered by higher layers. A wait loops
 * over idle_pump, which applies the guard and the fast-mode count before it enters idle_pass; a
 * callback left null is skipped.
 */
#include "base/idle.h"

#include <cstdint>

#include "base/exception.h"
#include "base/game_state.h"
#include "platform/clock.h"

int32_t in_idle_pump = 0;
int idle_fast_calls = 0;

namespace {
idle_services g_services;

bool fast_mode() { return (game_state.option_bits2 & OPT2_FAST_MODE) != 0; }
}  // namespace

void set_idle_services(const idle_services& services) { g_services = services; }
const idle_services& registered_idle_services() { return g_services; }

void wait_ms(int ms, int pump, int animate) {
  KV_CHECK(ms >= 0 && ms < 20000, 3855);
  if (fast_mode()) return;
  uint32_t start = platform::now_ms();
  // The unsigned difference stays right when the clock wraps. The body runs at least once, so even
  // a wait of 0 ms pumps.
  do {
    if (pump) idle_pump(animate);
  } while (platform::now_ms() - start <= static_cast<uint32_t>(ms));
}

void delay_ms(int ms) { wait_ms(ms, 1, 1); }

int idle_pass(int animate) {
  // Callbacks may call idle_pump themselves; the guard makes those calls return 0 instead of
  // recursing.
  in_idle_pump = 1;
  if (g_services.poll_event) g_services.poll_event();
  const bool cursor_only = g_services.cursor_dirty && g_services.cursor_dirty() != 0;
  bool full = false;
  if (g_services.service_media) g_services.service_media();
  if (animate && g_services.animate_map && g_services.animate_map()) full = true;
  // A full refresh takes precedence over redrawing the cursor alone.
  if (full) {
    refresh_screen();
  } else if (cursor_only) {
    if (g_services.refresh_cursor) g_services.refresh_cursor();
  }
  in_idle_pump = 0;
  return full ? 1 : 0;
}

void idle_pump_clear_guard() { in_idle_pump = 0; }

void reset_idle_pump() {
  in_idle_pump = 0;
  idle_fast_calls = 0;
}

void refresh_screen() {
  if (g_services.refresh_full) g_services.refresh_full();
}
