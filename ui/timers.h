// Timers and idle work. Twelve timer slots are polled by the event pump
// against now_ms; a due slot only sets bits in idle_events, and idle_redraw
// does the work of every set bit and copies the changed area to the screen
// once.
#pragma once
#include <cstdint>

#include "ui/event_pump.h"

constexpr int kTimerSlots = 12;
constexpr int kBadTimerSlotCheck = 567;

struct timer_slot {
  int32_t active;
  uint32_t due;  // now_ms at which it fires next
  int32_t interval;
  uint32_t* target;
  int32_t bits;  // ORed into *target when it fires
};
extern timer_slot timer_table[kTimerSlots];

// Work bits of idle_events.
enum : uint32_t {
  IDLE_HOVER = 0x01,         // hover tracking after a mouse move
  IDLE_EDGE_SCROLL = 0x02,   // slot 7, 5 ms
  IDLE_MOMENTUM = 0x04,      // slot 6
  IDLE_MESSAGE_CLEAR = 0x08, // slot 5, 3500 ms
  IDLE_PHASE = 0x10,         // slot 3, 400 ms
  IDLE_CYCLE = 0x20,         // slot 1, 110 ms
  IDLE_BLINK = 0x40,         // slot 2, 500 ms
  IDLE_DEBUG = 0x80,         // slot 4, 40 ms
  IDLE_CARET = 0x100,        // slot 8, 400 ms
  IDLE_KEY_REPEAT = 0x200,   // slot 9, first delay then 60 ms
};
extern uint32_t idle_events;
extern uint32_t last_move_ms;        // now_ms of the last hover tracking
extern int32_t hover_full_refresh;   // the map view's hover asks for a whole-screen copy
extern int32_t repeat_arg;           // argument of the key repeat, direction of the edge scroll

void timer_table_clear();
void timer_start(int slot, int interval, uint32_t* target, int bits);
void timer_set_interval(int slot, int interval);
void timer_stop(int slot);
// Fires every due slot once; returns how many fired.
int timer_poll();

// Wrappers: starting a running one or stopping a stopped one does nothing.
void cycle_timers_start();
void cycle_timers_stop();
void blink_timer_start();
void blink_timer_stop();
void debug_timer_start();
void debug_timer_stop();
void message_timer_start();
void message_timer_stop();
void caret_timer_start();
void caret_timer_stop();
// Cycle and blink timers on, animations marked running.
void animation_timers_start();
// Cycle, blink, debug and message timers off, animations marked stopped.
void animation_timers_stop();

// One step of callback(argument) now; when it scrolled, repeats after
// first_delay and then every 60 ms while it keeps scrolling.
void key_repeat_start(scroll_callback callback, int argument, int first_delay);
void key_repeat_stop();
// The running repeat was started by a cursor key (CURSOR_KEY_UP ...): it
// stops once that key is let go.
void key_repeat_held_by_key(int cursor_code);
int key_repeat_running();
// Ends the repeat as soon as its key is let go (every pump pass), so the next
// press of the key starts a repeat of its own.
void key_repeat_end_if_released();

void edge_scroll_start(int direction);
void edge_scroll_stop();
void map_momentum_start(int only_while_dragging, int interval);
void map_momentum_stop();

// The idle work of the set bits, with one copy of the changed area.
void idle_redraw();

// The debug hooks of the game screens, called by the idle work and when the
// debug timer stops (null: none).
void set_debug_hooks(int (*redraw_hook)(int), int (*hex_hook)(int));
