// The event pump: one pass of the program's event loop takes at most one
// input event and routes it (mouse presses through the hot regions to a
// widget's callback, moves to hover tracking, keys to the text entry, the
// map screen's hot keys, the current screen or the function keys), then runs
// the timers and idle work, shows a pending screen and services the video
// pane and the CD music.
#pragma once
#include <cstdint>

#include "media/input.h"

class screen;
struct widget;

// ---- State read across the framework ----------------------------------------
extern int32_t pump_busy;        // a pass runs; a nested call returns at once
extern int32_t timers_enabled;   // set by start-up once it is complete
extern screen* pending_screen;   // shown by the next pass, then cleared
extern int32_t pointer_x, pointer_y;  // logical position of the last mouse event
extern uint32_t pointer_packed;  // (y << 16) | x of the last mouse move
extern widget* hovered_widget;   // the widget under the mouse as hover tracking saw it
extern int32_t shift_down, ctrl_down;
extern int32_t right_dragging;      // between a right press and its release
extern int32_t right_double_click;  // during a right-press callback: < 300 ms after the last
extern uint32_t last_right_press_ms;
extern int32_t screen_dump_count;   // number of the next "dump%d.pcx"

// A scroll callback: takes a direction, returns nonzero when it scrolled.
using scroll_callback = int (*)(int direction);
extern scroll_callback line_scroll_cb;  // Up / Down (with auto-repeat)
extern scroll_callback page_scroll_cb;  // Page Up / Page Down
extern scroll_callback side_scroll_cb;  // Left / Right

// ---- One pass ---------------------------------------------------------------
// One pass of the event loop; returns 0.
int pump_events();
// Takes one input event and dispatches it; 0 when there was none.
int poll_event();
int dispatch_event(const input_event& event);
void show_pending_screen();

void handle_mouse_move(uint32_t packed);
void handle_left_press(uint32_t packed);
void handle_left_release(uint32_t packed);
void handle_right_press(uint32_t packed);
void track_hover();

void char_key(int ch);
void cursor_key(int n);  // 1 up, 2 down, 3 left, 4 right, 5 page up, 6 page down
void enter_key();
void function_key(int n);  // 1..12

// Screens with lists register their scroll callbacks when they open and
// clear them (null) when they close. Changing the line callback stops a
// running key repeat.
void set_scroll_callbacks(scroll_callback line, scroll_callback page);
void set_side_scroll_callback(scroll_callback side);

// Writes the back buffer to "dump%d.pcx" with the next number.
void screen_dump();

// The game screens' network poll, run at the end of every pass; they
// register it at start-up (null: none).
void set_network_poll(int (*poll)());

// Back to the state before the first pass (tests).
void reset_event_pump();
