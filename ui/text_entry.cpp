/*
 * Holds one line of typed text in the shared state g, repaints it after each accepted edit and
 * hands it to an action picked by entry_mode. text_entry_open fills the state but leaves the mode
 * alone, so the caller sets that next. The key handlers work only while entry_open is set. Enter
 * runs the action through text_entry_finish, while text_entry_close runs it just for the game and
 * player names.
 */
#include "ui/text_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/font.h"
#include "media/input.h"
#include "media/media_files.h"
#include "media/sound_cues.h"
#include "rules/selection.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/timers.h"
#include "world/map.h"
#include "world/world_reset.h"
#include "world/map_screens.h"
#include "world/map_view_hooks.h"
#include "world/unit.h"

int32_t entry_open = 0;
int32_t entry_mode = ENTRY_NONE;
int32_t entry_closed = 1;
int32_t caret_on = 1;

namespace {

struct entry_state {
  char text[kEntryCapacityMax + 1] = {};
  int32_t length = 0;
  int32_t capacity = 0;
  char prompt[kEntryPromptMax + 1] = {};
  viewport box;
  const font* f = nullptr;
  int background = 0;
  int origin_y = 0;
};
entry_state g;
entry_completion g_completions[6] = {};

constexpr int kOriginX = 4;

int box_width() { return g.box.x1 - g.box.x0; }

// Must advance exactly as draw_entry does, since text_entry_char decides by it what fits: a
// 60-pixel prompt and 100 pixels of text give 4 + 60 + 4 + 100 = 168. The caret is not counted.
int shown_width() {
  int w = kOriginX;
  if (g.prompt[0]) w += text_width(g.f, g.prompt);
  w += 4;
  if (g.length > 0) w += text_width(g.f, g.text);
  return w;
}

void draw_entry(bool copy) {
  fill_rect(g.box.x0, g.box.y0, g.box.x1, g.box.y1, g.background);
  int x = kOriginX;
  const int y = g.origin_y;
  if (g.prompt[0]) {
    draw_text(&g.box, x, y, g.f, g.prompt, text_colour_table);
    x += text_width(g.f, g.prompt);
  }
  x += 4;
  if (g.length > 0) {
    draw_text(&g.box, x, y, g.f, g.text, text_colour_table);
    x += text_width(g.f, g.text);
  }
  if (caret_on) draw_text(&g.box, x, y, g.f, "_", text_colour_table);
  if (copy) refresh_screen();
}

// The selected unit's panel and the map hover as they were before the entry.
void restore_unit_panel() {
  const unit* u = game_state.selected_unit;
  show_hex_selection(u ? u->hex : -1, 0);
  map_drag_hover(nullptr);
  map_drag_hover(current_view);
}

}  // namespace

int text_entry_open(const char* prompt, const char* initial, int capacity, const viewport* box,
                    const font* f, int background, int) {
  KV_CHECK(prompt != nullptr, 992);
  KV_CHECK(initial != nullptr, 993);
  KV_CHECK(box != nullptr && box->y1 - box->y0 > 10, 991);
  if (!prompt || !initial || !box) return 0;
  g.box = *box;
  if (!g.box.bitmap) g.box.bitmap = &back_buffer;
  g.f = f;
  g.background = background;
  entry_closed = 0;
  if (f && f->background >= 0 && f->background < 256) text_colour_table[f->background] = 255;
  g.origin_y = (box->y1 - box->y0 - 10) / 2 + 1;
  // The text and its length never exceed the capacity, whatever the caller
  // hands in.
  g.capacity = capacity < 0 ? 0 : capacity > kEntryCapacityMax ? kEntryCapacityMax : capacity;
  const size_t kept = std::min(std::strlen(initial), static_cast<size_t>(g.capacity));
  std::memcpy(g.text, initial, kept);
  g.text[kept] = '\0';
  g.length = static_cast<int32_t>(kept);
  // strncpy adds no terminator when the prompt fills all 40 characters, so the next line sets it.
  std::strncpy(g.prompt, prompt, kEntryPromptMax);
  g.prompt[kEntryPromptMax] = '\0';
  draw_entry(true);
  caret_timer_start();
  entry_open = 1;
  return 0;
}

void text_entry_for_save_name() { entry_mode = ENTRY_SAVE_NAME; }
void text_entry_for_game_name() { entry_mode = ENTRY_GAME_NAME; }
void text_entry_for_player_name() { entry_mode = ENTRY_PLAYER_NAME; }

void text_entry_open_unit_name() {
  static const viewport box{&back_buffer, 23, 432, 534, 456};
  KV_CHECK(game_state.selected_unit != nullptr, 994);
  if (!game_state.selected_unit) return;
  text_entry_open(game_text ? game_text[241] : "", "", 15, &box, label_font, 0, 0);
  entry_mode = ENTRY_UNIT_NAME;
}

int text_entry_char(int ch) {
  if (!entry_open || ch < 32 || ch > 126) return 0;
  sound_click();
  if (g.length < g.capacity) {
    // The character goes in first so that shown_width measures the new text. If that is too wide,
    // it is taken off again before any drawing, so the picture still matches. A box from 23 to 534
    // is 511 wide and accepts widths up to 500.
    g.text[g.length++] = static_cast<char>(ch);
    g.text[g.length] = '\0';
    if (shown_width() < box_width() - 10)
      draw_entry(true);
    else
      g.text[--g.length] = '\0';
  }
  return 1;
}

int text_entry_backspace() {
  if (!entry_open) return 0;
  sound_click();
  if (g.length > 0) {
    g.text[--g.length] = '\0';
    draw_entry(true);
  }
  return 1;
}

int text_entry_enter() {
  if (!entry_open) return 0;
  sound_click();
  // Cleared before the completion runs, so an entry opened by the completion is not marked closed
  // here afterwards.
  entry_open = 0;
  caret_timer_stop();
  text_entry_finish();
  return 1;
}

void text_entry_blink() {
  if (!g.f) return;
  caret_on = !caret_on;
  draw_entry(false);
}

void text_entry_close() {
  entry_closed = 1;
  caret_timer_stop();
  entry_open = 0;
  // Closing a unit name entry discards the text. After Enter the mode is already ENTRY_NONE, so a
  // later close runs no completion a second time.
  switch (entry_mode) {
    case ENTRY_UNIT_NAME:
      restore_unit_panel();
      refresh_screen();
      break;
    case ENTRY_GAME_NAME:
    case ENTRY_PLAYER_NAME:
      text_entry_finish();
      break;
    default:
      break;
  }
  entry_mode = ENTRY_NONE;
}

void text_entry_finish() {
  const int mode = entry_mode;
  if (mode == ENTRY_UNIT_NAME) {
    // An empty text keeps the old name. The unit renamed is the one selected now, not when the
    // entry opened.
    if (g.length > 0 && game_state.selected_unit) game_state.selected_unit->name = g.text;
    set_command_panel(11);
    restore_unit_panel();
    right_dragging = 0;
  } else if (mode == ENTRY_GAME_NAME) {
    // The network game keeps at most 23 characters of its name.
    const size_t n = std::min(std::strlen(g.text), size_t{23});
    std::memcpy(game_state.net_game_name, g.text, n);
    game_state.net_game_name[n] = '\0';
    if (g_completions[mode]) g_completions[mode](game_state.net_game_name);
  } else if (mode > ENTRY_NONE && mode < 6 && g_completions[mode]) {
    // The completion gets the live buffer, which the next opening or key overwrites, so it must
    // copy what it keeps.
    g_completions[mode](g.text);
  }
  entry_mode = ENTRY_NONE;
}

const char* text_entry_text() { return g.text; }

void set_text_entry_completion(int mode, entry_completion done) {
  // Unit names are excluded because text_entry_finish stores them itself.
  if (mode > ENTRY_UNIT_NAME && mode < 6) g_completions[mode] = done;
}

void reset_text_entry() {
  // Registered completions survive. With the font null again, a caret blink still due does
  // nothing.
  g = entry_state{};
  entry_open = 0;
  entry_mode = ENTRY_NONE;
  entry_closed = 1;
  caret_on = 1;
}
