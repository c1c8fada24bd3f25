/*
 * Turns input into calls on widgets, screens and the map, one event per pass. pump_events takes an
 * event through poll_event and dispatch_event, then runs timers and idle work, shows a queued
 * screen and services media and network. Handlers share the pointer position, the shift state and
 * the hovered widget through globals. Mouse moves only record the position and raise flags for
 * later work, while presses and releases call the widget under the pointer at once. Callbacks may
 * queue a screen in pending_screen, which is shown after the dispatch has returned.
 */
#include "ui/event_pump.h"

#include <cstdio>

#include "base/abandon_game.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "media/input.h"
#include "media/media_files.h"
#include "media/screen_dump.h"
#include "base/idle.h"
#include "base/prefs.h"
#include "media/display.h"
#include "media/music.h"
#include "media/sound_fx.h"
#include "media/movie_pane.h"
#include "platform/clock.h"
#include "rules/unit_commands.h"
#include "ui/cursor.h"
#include "ui/hot_regions.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/tactical_map_scroll.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "ui/text_entry.h"
#include "ui/timers.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit_types.h"

int32_t pump_busy = 0;
int32_t timers_enabled = 0;
screen* pending_screen = nullptr;
int32_t pointer_x = 0, pointer_y = 0;
uint32_t pointer_packed = 0;
widget* hovered_widget = nullptr;
int32_t shift_down = 0, ctrl_down = 0;
int32_t right_dragging = 0;
int32_t right_double_click = 0;
uint32_t last_right_press_ms = 0;
int32_t screen_dump_count = 0;
scroll_callback line_scroll_cb = nullptr;
scroll_callback page_scroll_cb = nullptr;
scroll_callback side_scroll_cb = nullptr;

namespace {

int (*g_network_poll)() = nullptr;

// Clears pump_busy however the pass ends: abandon_game thrown by a key
// leaves through here.
struct busy_guard {
  busy_guard() { pump_busy = 1; }
  ~busy_guard() { pump_busy = 0; }
  busy_guard(const busy_guard&) = delete;
  busy_guard& operator=(const busy_guard&) = delete;
};

// Each half is read as a signed 16-bit number, so a coordinate of -1, packed as 0xFFFF, comes back
// as -1.
void set_pointer(uint32_t packed) {
  pointer_x = static_cast<int16_t>(packed & 0xFFFF);
  pointer_y = static_cast<int16_t>(packed >> 16);
}

uint32_t pack(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(y) & 0xFFFF) << 16 | (static_cast<uint32_t>(x) & 0xFFFF);
}

// Calls the callback of the widget under the pointer that has one of the
// mask bits.
void hit_widget(uint32_t packed, int mask, widget_callback widget::*callback) {
  set_pointer(packed);
  const int i = hot_region_hit(&hot_regions, pointer_x, pointer_y, mask);
  // The index refers to the form whose regions were registered, so it is checked against the
  // current form before use. A miss is -1 and ends here too.
  if (i < 0 || !form || i >= form_count) return;
  widget& w = form[i];
  if (w.*callback) (w.*callback)(&w);
}

bool map_shown() { return current_screen != nullptr && current_screen == map_screen; }

// Shift+Ctrl+F7: the unit definitions go back to their file.
void write_unit_file() {
  if (!write_unit_definitions()) exception_hint(4191, "Failed to open\nshapes\\kv_units.dat");
}

void redraw_shown_map() {
  // Only the tactical map is drawn anew; on other screens, or with the strategic map up, the
  // existing back buffer is just shown again.
  if (map_shown() && !(game_state.option_bits & OPT_STRATEGIC_MAP) && current_view)
    draw_tactical_map(current_view, 0, 0, 0, 0);
  refresh_screen();
}

}  // namespace

// ---- The pass --------------------------------------------------------------------

int pump_events() {
  // A callback that pumps events itself gets an immediate return, so passes never nest.
  if (pump_busy) return 0;
  busy_guard busy;
  sound_fx_service();
  bool worked = poll_event() != 0;
  // Done on every pass, with or without an event, so a repeat can end while the input queue is
  // empty.
  key_repeat_end_if_released();
  if (timers_enabled) {
    const int fired = timer_poll();
    // idle_events counts as well as fired timers: handle_mouse_move sets IDLE_HOVER, so a move
    // leads to idle_redraw in the same pass once timers are enabled.
    if (fired > 0 || idle_events != 0) {
      idle_redraw();
      worked = true;
    }
  }
  // Comes after dispatch and idle work, so a screen queued by a callback replaces the form only
  // when that callback has finished.
  show_pending_screen();
  try {
    movie_pane_service(&the_movie_pane);
    music_poll(&music);
  } catch (...) {
    // A failing video or music step is dropped; the pass goes on.
  }
  if (g_network_poll) g_network_poll();
  // A pass with nothing to do gives the processor back for a moment.
  if (!worked) platform::sleep_ms(1);
  return 0;
}

int poll_event() {
  input_event event;
  get_input_event(&event);
  return dispatch_event(event);
}

// Returns 0 only for INPUT_NONE. Even an event of an unknown type counts as work and keeps the
// pass from sleeping.
int dispatch_event(const input_event& e) {
  switch (e.type) {
    case INPUT_NONE:
      return 0;
    case INPUT_MOUSE: {
      const uint32_t p = pack(e.mouse.x, e.mouse.y);
      // A changed button that is now down was pressed, and a changed one that is now up was
      // released. One event can therefore carry a left press and a right release together.
      const uint8_t pressed = e.mouse.changed & e.mouse.buttons;
      const uint8_t released = e.mouse.changed & static_cast<uint8_t>(~e.mouse.buttons);
      // The move goes first, so the stored position is up to date before a button callback runs.
      if (e.mouse.changed & MOUSE_MOVED) handle_mouse_move(p);
      if (pressed & MOUSE_BUTTON_LEFT)
        handle_left_press(p);
      else if (released & MOUSE_BUTTON_LEFT)
        handle_left_release(p);
      if (pressed & MOUSE_BUTTON_RIGHT) {
        right_dragging = 1;
        const uint32_t t = now_ms();
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32
        // ms, still a double click.
        right_double_click = t - last_right_press_ms < 300 ? 1 : 0;
        last_right_press_ms = t;
        map_drag_begin();
        handle_right_press(p);
        // The flag holds only while the right-press callbacks run, so later code can't take an old
        // double click for a new one.
        right_double_click = 0;
      } else if (released & MOUSE_BUTTON_RIGHT) {
        // A right release ends the drag and reaches no widget; only presses and left releases go
        // through hit_widget.
        set_pointer(p);
        map_momentum_stop();
        right_dragging = 0;
        if (!(game_state.option_bits & (OPT_STRATEGIC_MAP | OPT_AI_TURN))) map_drag_hover(current_view);
      }
      return 1;
    }
    case INPUT_SHIFT:
      // Either of the two bits is enough for each key.
      shift_down = (e.shift.flags & 0x03) != 0;
      ctrl_down = (e.shift.flags & 0x0C) != 0;
      return 1;
    case INPUT_KEY:
      if (e.key.kind == KEY_KIND_FUNCTION) {
        function_key(e.key.code & 0x0F);
      } else if (e.key.kind == KEY_KIND_CHAR) {
        const int ch = e.key.code;
        if (ch == 8 || ch == 127)
          text_entry_backspace();
        else if (ch == 10 || ch == 13)
          enter_key();
        else
          char_key(ch);
      } else if (e.key.kind == KEY_KIND_CURSOR && e.key.code <= CURSOR_KEY_PAGE_DOWN) {
        // Key codes count from 0 and cursor_key from 1, so code 0 arrives as 1, up.
        cursor_key(e.key.code + 1);
      }
      return 1;
    default:
      return 1;
  }
}

void show_pending_screen() {
  if (!pending_screen) return;
  screen* s = pending_screen;
  // Cleared before the call, so a screen queued from within screen_show is kept for the next pass.
  pending_screen = nullptr;
  s->screen_show();
}

// ---- Mouse -------------------------------------------------------------------------

void handle_mouse_move(uint32_t packed) {
  pointer_packed = packed;
  set_pointer(packed);
  idle_events |= IDLE_HOVER;
  cursor_moved();
}

void handle_left_press(uint32_t packed) { hit_widget(packed, HOT_PRESS, &widget::on_press); }
void handle_left_release(uint32_t packed) { hit_widget(packed, HOT_RELEASE, &widget::on_release); }
void handle_right_press(uint32_t packed) { hit_widget(packed, HOT_PRESS2, &widget::on_press2); }

// Matches the widget under the pointer with the one remembered from last time: the old one gets
// on_leave, a new one on_enter, and then on_move follows. Staying on the same widget gives on_move
// alone.
void track_hover() {
  const int i = hot_region_hit(&hot_regions, pointer_x, pointer_y, HOT_ENTER | HOT_LEAVE | HOT_MOVE);
  widget* w = (i >= 0 && form && i < form_count) ? &form[i] : nullptr;
  if (hovered_widget && hovered_widget != w) {
    widget* old = hovered_widget;
    // Forgotten before on_leave runs, so a callback that comes back here doesn't leave the same
    // widget twice.
    hovered_widget = nullptr;
    if (old->on_leave) old->on_leave(old);
  }
  if (!w) return;
  if (w != hovered_widget) {
    hovered_widget = w;
    if (w->on_enter) w->on_enter(w);
  }
  // An enter callback may have shown another form.
  if (hovered_widget == w && w->on_move) {
    // on_move finds the position in user_value, packed as y in the high half and x in the low: x =
    // 300, y = 200 gives 13107500.
    w->user_value = static_cast<int32_t>(pointer_packed);
    w->on_move(w);
  }
}

// ---- Keys --------------------------------------------------------------------------

void char_key(int ch) {
  // An open text entry gets the character first, so typing a name doesn't set off the map's hot
  // keys.
  if (text_entry_char(ch)) return;
  map_hot_keys(ch);
}

void cursor_key(int n) {
  // The map has first claim on the cursor keys; lists scroll only when it declines.
  if (map_cursor_keys(n)) return;
  if (n == 1 || n == 2) {
    if (!line_scroll_cb) return;
    key_repeat_start(line_scroll_cb, n, 120);
    // Ties the repeat to the arrow key that started it.
    key_repeat_held_by_key(n == 1 ? CURSOR_KEY_UP : CURSOR_KEY_DOWN);
  } else if (n == 3 || n == 4) {
    if (side_scroll_cb) side_scroll_cb(n);
  } else if (n == 5 || n == 6) {
    // Page keys 5 and 6 become 1 and 2, the same up and down directions that the line callback
    // receives.
    if (page_scroll_cb) page_scroll_cb(n - 4);
  }
}

void enter_key() {
  // With no human player and the computer's turn running, Enter abandons the game. The exception
  // passes out through pump_events, whose guard clears pump_busy on the way.
  if ((game_state.option_bits2 & OPT2_NO_HUMAN) && (game_state.option_bits & OPT_AI_TURN)) throw abandon_game{};
  if (text_entry_enter()) return;
  if (current_screen) current_screen->screen_done();
}

void function_key(int n) {
  switch (n) {
    case 1:
      if (shift_down)
        right_drag_scrolling = !right_drag_scrolling;
      else if (current_view && !(game_state.option_bits & OPT_STRATEGIC_MAP))
        toggle_tech_badges(1);
      break;
    case 3:
      if (map_shown()) {
        game_state.option_bits ^= OPT_AUTOSAVE;
        // The bit has already been flipped, so the message tells the new state: entry 235 when
        // autosave is now on, 236 when off.
        const int entry = (game_state.option_bits & OPT_AUTOSAVE) ? 235 : 236;
        message_line_show(game_text ? game_text[entry] : "", 1);
      }
      break;
    case 6:
      write_prefs();
      break;
    case 7:
      if (shift_down && ctrl_down) write_unit_file();
      break;
    case 8:
      if (shift_down)
        screen_dump();
      else
        debug_lines_clear();
      break;
    case 9:
      redraw_shown_map();
      break;
    case 10:
    case 11:
      debug_lines_reset();
      redraw_shown_map();
      break;
    default:  // F2, F4, F5 and F12 do nothing
      break;
  }
}

void set_scroll_callbacks(scroll_callback line, scroll_callback page) {
  // A running repeat was started with the old line callback and could go on scrolling a list that
  // has closed. Setting the same callback again leaves the repeat alone.
  if (line != line_scroll_cb) key_repeat_stop();
  line_scroll_cb = line;
  page_scroll_cb = page;
}

void set_side_scroll_callback(scroll_callback side) { side_scroll_cb = side; }

void screen_dump() {
  char name[32];
  std::snprintf(name, sizeof name, "dump%d.pcx", static_cast<int>(screen_dump_count));
  // Counted before the write, so a dump that fails still uses up its number.
  ++screen_dump_count;
  dump_screen_pcx(name);
}

void set_network_poll(int (*poll)()) { g_network_poll = poll; }

// timers_enabled and the registered network poll are left as they are.
void reset_event_pump() {
  pump_busy = 0;
  pending_screen = nullptr;
  pointer_x = pointer_y = 0;
  pointer_packed = 0;
  hovered_widget = nullptr;
  shift_down = ctrl_down = 0;
  right_dragging = right_double_click = 0;
  last_right_press_ms = 0;
  screen_dump_count = 0;
  line_scroll_cb = page_scroll_cb = side_scroll_cb = nullptr;
}
