/*
 * Splits periodic work in two: timer_poll turns elapsed time into bits of idle_events, and
 * idle_redraw later consumes them. The start and stop wrappers guard their slots with flags in
 * g_running, so a repeated start does not push back a due time. Scrolling comes before animation:
 * a key repeat, edge or momentum step that can go on ends the pass early and leaves the other bits
 * pending. Key repeat and edge scroll share repeat_arg, so starting one overwrites the argument of
 * the other.
 */
#include "ui/timers.h"

#include <algorithm>
#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "media/display.h"
#include "media/input.h"
#include "ui/cursor.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "world/tactical_map.h"
#include "ui/text_entry.h"
#include "world/map.h"

timer_slot timer_table[kTimerSlots];
uint32_t idle_events = 0;
uint32_t last_move_ms = 0;
int32_t hover_full_refresh = 0;
int32_t repeat_arg = 0;

namespace {

enum : int {
  SLOT_CYCLE = 1,
  SLOT_BLINK = 2,
  SLOT_PHASE = 3,
  SLOT_DEBUG = 4,
  SLOT_MESSAGE = 5,
  SLOT_MOMENTUM = 6,
  SLOT_EDGE = 7,
  SLOT_CARET = 8,
  SLOT_REPEAT = 9,
};

// Tells which timers the wrappers have running; the phase slot has no flag because it starts and
// stops with the cycle slot.
struct running_flags {
  bool edge = false, momentum = false, message = false, cycle = false, blink = false, debug = false,
       caret = false, repeat = false;
};
running_flags g_running;
int g_repeat_key = -1;  // the cursor key holding the repeat, -1 none

int (*g_debug_redraw_hook)(int) = nullptr;
int (*g_debug_hex_hook)(int) = nullptr;

// The changed area of one idle pass.
struct area {
  int x0 = 1, y0 = 1, x1 = 0, y1 = 0;
  bool empty() const { return x1 < x0 || y1 < y0; }
  void add(int ax0, int ay0, int ax1, int ay1) {
    if (ax1 < ax0 || ay1 < ay0) return;
    // The area starts inverted, which counts as empty, and the first rectangle replaces it;
    // merging would drag x0 and y0 down to 1. Later ones grow the bounds: (10, 10, 20, 20) and
    // (15, 5, 40, 12) give (10, 5, 40, 20).
    if (empty()) {
      *this = area{ax0, ay0, ax1, ay1};
      return;
    }
    x0 = std::min(x0, ax0);
    y0 = std::min(y0, ay0);
    x1 = std::max(x1, ax1);
    y1 = std::max(y1, ay1);
  }
  void add_screen() { add(0, 0, 639, 479); }
  // The view's pane rectangle, its right and bottom edges included.
  void add_pane(const tactical_map* v) {
    if (!v) return;
    int x0, y0, x1, y1;
    tactical_map_pane_rect(v, &x0, &y0, &x1, &y1);
    add(x0, y0, x1, y1);
  }
};

}  // namespace

// ---- Slots --------------------------------------------------------------------------

void timer_table_clear() {
  std::memset(timer_table, 0, sizeof timer_table);
  // The flags go with the slots: one left set would make its start wrapper return without starting
  // anything.
  g_running = running_flags{};
  g_repeat_key = -1;
  idle_events = 0;
}

void timer_start(int slot, int interval, uint32_t* target, int bits) {
  KV_CHECK(slot >= 0 && slot < kTimerSlots, kBadTimerSlotCheck);
  if (slot < 0 || slot >= kTimerSlots) return;
  timer_slot& t = timer_table[slot];
  t.active = 1;
  t.interval = interval;
  t.due = now_ms() + static_cast<uint32_t>(interval);
  t.target = target;
  t.bits = bits;
}

void timer_set_interval(int slot, int interval) {
  KV_CHECK(slot >= 0 && slot < kTimerSlots, kBadTimerSlotCheck);
  if (slot < 0 || slot >= kTimerSlots) return;
  // The wait under way keeps its due time, so the new interval counts only from the next firing.
  // To shorten a running wait, call timer_start, as idle_redraw does when the key repeat changes
  // to 60 ms.
  timer_table[slot].interval = interval;
}

void timer_stop(int slot) {
  if (slot >= 0 && slot < kTimerSlots) timer_table[slot].active = 0;
}

int timer_poll() {
  const uint32_t t = now_ms();
  int fired = 0;
  for (timer_slot& s : timer_table) {
    // The signed difference keeps the test right when now_ms wraps: with t at 0xFFFFFFFB and due
    // at 5 it is -10, so the slot waits.
    if (!s.active || static_cast<int32_t>(t - s.due) < 0) continue;
    if (s.target) *s.target |= static_cast<uint32_t>(s.bits);
    // Counts from now, not from the missed due time, so a late poll causes no burst: a 110 ms slot
    // due at 1000 and polled at 1300 fires once and is next due at 1410.
    s.due = t + static_cast<uint32_t>(s.interval);
    ++fired;
  }
  return fired;
}

// ---- Wrappers -----------------------------------------------------------------------

void cycle_timers_start() {
  if (g_running.cycle) return;
  g_running.cycle = true;
  timer_start(SLOT_CYCLE, 110, &idle_events, IDLE_CYCLE);
  timer_start(SLOT_PHASE, 400, &idle_events, IDLE_PHASE);
}

void cycle_timers_stop() {
  if (!g_running.cycle) return;
  g_running.cycle = false;
  timer_stop(SLOT_CYCLE);
  timer_stop(SLOT_PHASE);
}

void blink_timer_start() {
  if (g_running.blink) return;
  g_running.blink = true;
  timer_start(SLOT_BLINK, 500, &idle_events, IDLE_BLINK);
}

void blink_timer_stop() {
  if (!g_running.blink) return;
  g_running.blink = false;
  timer_stop(SLOT_BLINK);
}

void debug_timer_start() {
  if (g_running.debug) return;
  g_running.debug = true;
  timer_start(SLOT_DEBUG, 40, &idle_events, IDLE_DEBUG);
}

void debug_timer_stop() {
  if (!g_running.debug) return;
  g_running.debug = false;
  timer_stop(SLOT_DEBUG);
  if (g_debug_hex_hook) g_debug_hex_hook(0);
}

void message_timer_start() {
  if (g_running.message) return;
  g_running.message = true;
  timer_start(SLOT_MESSAGE, 3500, &idle_events, IDLE_MESSAGE_CLEAR);
}

void message_timer_stop() {
  if (!g_running.message) return;
  g_running.message = false;
  timer_stop(SLOT_MESSAGE);
  message_line_clear(0);
}

void caret_timer_start() {
  if (g_running.caret) return;
  g_running.caret = true;
  timer_start(SLOT_CARET, 400, &idle_events, IDLE_CARET);
}

void caret_timer_stop() {
  if (!g_running.caret) return;
  g_running.caret = false;
  timer_stop(SLOT_CARET);
}

void animation_timers_start() {
  cycle_timers_start();
  blink_timer_start();
  game_state.option_bits2 |= OPT2_ANIMATIONS;
}

void animation_timers_stop() {
  cycle_timers_stop();
  blink_timer_stop();
  debug_timer_stop();
  message_timer_stop();
  game_state.option_bits2 &= ~OPT2_ANIMATIONS;
}

void key_repeat_start(scroll_callback callback, int argument, int first_delay) {
  // Stored even when a repeat is running, so passing null takes the callback away and idle_redraw
  // then ends the repeat.
  line_scroll_cb = callback;
  if (g_running.repeat || !callback) return;
  repeat_arg = argument;
  if (callback(argument)) {
    timer_start(SLOT_REPEAT, first_delay, &idle_events, IDLE_KEY_REPEAT);
    g_running.repeat = true;
  }
}

void key_repeat_stop() {
  g_repeat_key = -1;
  if (!g_running.repeat) return;
  g_running.repeat = false;
  timer_stop(SLOT_REPEAT);
  // Drops a firing that is already pending, or the next idle pass would handle a repeat that has
  // ended.
  idle_events &= ~IDLE_KEY_REPEAT;
}

void key_repeat_held_by_key(int cursor_code) {
  if (g_running.repeat) g_repeat_key = cursor_code;
}

void key_repeat_end_if_released() {
  if (g_running.repeat && g_repeat_key >= 0 && !cursor_key_down(g_repeat_key)) key_repeat_stop();
}

int key_repeat_running() { return g_running.repeat ? 1 : 0; }

void edge_scroll_start(int direction) {
  if (right_dragging || g_running.edge) return;
  repeat_arg = direction;
  // The first step runs at once; if it reaches the map's edge, no timer is started.
  if (map_momentum(current_view, 0, direction) == 0) {
    timer_start(SLOT_EDGE, 5, &idle_events, IDLE_EDGE_SCROLL);
    g_running.edge = true;
  }
}

void edge_scroll_stop() {
  if (!g_running.edge) return;
  g_running.edge = false;
  timer_stop(SLOT_EDGE);
}

void map_momentum_start(int only_while_dragging, int interval) {
  if ((only_while_dragging && !right_dragging) || g_running.momentum) return;
  if (map_momentum(current_view, 1, 0) != 0) return;
  timer_start(SLOT_MOMENTUM, interval, &idle_events, IDLE_MOMENTUM);
  g_running.momentum = true;
}

void map_momentum_stop() {
  if (!g_running.momentum) return;
  g_running.momentum = false;
  timer_stop(SLOT_MOMENTUM);
}

void set_debug_hooks(int (*redraw_hook)(int), int (*hex_hook)(int)) {
  g_debug_redraw_hook = redraw_hook;
  g_debug_hex_hook = hex_hook;
}

// ---- Idle work ------------------------------------------------------------------------

void idle_redraw() {
  area changed;
  bool copy = false;
  if (idle_events & IDLE_HOVER) {
    // Cleared before track_hover so that only a request made during this call widens the copy to
    // the whole screen.
    hover_full_refresh = 0;
    track_hover();
    if (hover_full_refresh) {
      changed.add_screen();
      copy = true;
    }
    last_move_ms = now_ms();
    idle_events &= ~IDLE_HOVER;
  }
  // A dirty cursor asks for a copy without adding an area, so refresh_rect can receive the empty
  // rectangle (1, 1, 0, 0).
  if (cursor_dirty()) copy = true;

  if (idle_events & IDLE_KEY_REPEAT) {
    // A repeat ends when its key was let go or its callback was taken away.
    const bool released = g_repeat_key >= 0 && !cursor_key_down(g_repeat_key);
    if (!line_scroll_cb || released) {
      key_repeat_stop();
    } else {
      // After the first delay the repeat comes every 60 ms.
      if (timer_table[SLOT_REPEAT].interval != 60) timer_start(SLOT_REPEAT, 60, &idle_events, IDLE_KEY_REPEAT);
      // A successful step ends the pass and clears its own bit alone; blink, cycle and other
      // pending bits wait for a later pass.
      if (line_scroll_cb(repeat_arg)) {
        idle_events &= ~IDLE_KEY_REPEAT;
        return;
      }
      key_repeat_stop();
    }
  }
  if (idle_events & IDLE_EDGE_SCROLL) {
    if (map_momentum(current_view, 0, repeat_arg) == 0) {
      idle_events &= ~IDLE_EDGE_SCROLL;
      if (copy) refresh_screen();
      return;
    }
    // At the map's edge the scroll stops, and the pass goes on with the remaining bits instead of
    // returning.
    edge_scroll_stop();
  }
  if (idle_events & IDLE_MOMENTUM) {
    if (map_momentum(current_view, 1, 0) == 0) {
      idle_events &= ~IDLE_MOMENTUM;
      if (copy) refresh_screen();
      return;
    }
    map_momentum_stop();
  }

  // Animation pauses during a drag only while hover tracking ran in the last 100 ms: after
  // tracking at 5000, a pass at 5080 skips it and one at 5101 does not.
  const bool drag_moving = right_dragging && now_ms() - last_move_ms <= 100;
  if (drag_moving) {
    debug_timer_stop();
  } else {
    if (idle_events & IDLE_CARET) {
      text_entry_blink();
      changed.add_screen();
      copy = true;
    }
    if (idle_events & IDLE_BLINK) {
      tactical_map_blink_step(current_view, 0);
      changed.add_pane(current_view);
      copy = true;
    }
    if (idle_events & IDLE_CYCLE) {
      tactical_map_cycle_step(current_view, 0);
      changed.add_pane(current_view);
      copy = true;
    }
    if (idle_events & IDLE_PHASE) {
      tactical_map_phase_step(current_view, 0);
      changed.add_pane(current_view);
      copy = true;
    }
    if (idle_events & IDLE_DEBUG) {
      if (g_debug_redraw_hook) g_debug_redraw_hook(0);
      changed.add_screen();
      copy = true;
    }
    if (idle_events & IDLE_MESSAGE_CLEAR) {
      message_line_clear(0);
      changed.add_screen();
      copy = true;
    }
  }
  if (copy) refresh_rect(changed.x0, changed.y0, changed.x1, changed.y1);
  // Also discards the bits a moving drag skipped; timers still running raise them again when next
  // due.
  idle_events = 0;
}
