/*
 * Writes short texts into a black strip of the back buffer. message_line_show clears a message
 * still up, opens the strip, prints and starts the timer; message_line_clear stops the timer,
 * blanks the strip and shows the hex selection again. OPT_MESSAGE_LINE marks the strip as in use,
 * while g_showing stands for a text put up by message_line_show.
 */
#include "ui/message_line.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/font.h"
#include "rules/selection.h"
#include "ui/event_pump.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "ui/timers.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"

namespace {

constexpr int kX0 = 23, kY0 = 431, kX1 = 534, kY1 = 457;
constexpr int kShowColour = 240;

// Set by the first open and not reset by a close, so it tells that the strip was opened at some
// time.
bool g_box_made = false;
bool g_showing = false;
bool g_clearing = false;

viewport box() { return viewport{&back_buffer, kX0, kY0, kX1, kY1}; }

bool computer_turn() { return (game_state.option_bits & OPT_AI_TURN) != 0; }

}  // namespace

int message_line_showing() { return g_showing ? 1 : 0; }

void message_line_open(int refresh) {
  g_box_made = true;
  game_state.option_bits |= OPT_MESSAGE_LINE;
  fill_rect(kX0, kY0, kX1 + 1, kY1, 0);
  if (refresh) {
    const viewport vp = box();
    refresh_viewport(&vp);
  }
}

void message_line_close(int refresh) {
  if (!g_box_made) return;
  game_state.option_bits &= ~OPT_MESSAGE_LINE;
  fill_rect(kX0, kY0, kX1 + 1, kY1, 0);
  if (refresh) refresh_screen();
}

void message_line_print(const char* text, int x, int colour, int refresh) {
  if (computer_turn()) return;
  KV_CHECK(g_box_made, 366);
  if (text != nullptr && *text != '\0') {
    // Entry 1 of the shared table is the text's colour.
    text_colour_table[1] = static_cast<uint8_t>(colour);
    // The box clips the text: a long one is cut at its right edge.
    const viewport vp = box();
    if (text_font != nullptr) draw_text(&vp, x, 10, text_font, text, text_colour_table);
  }
  if (refresh) {
    const viewport vp = box();
    refresh_viewport(&vp);
  }
}

void message_line_show(const char* text, int refresh) {
  if (text == nullptr || *text == '\0' || computer_turn()) return;
  if (g_showing) message_line_clear(0);
  message_line_open(0);
  message_line_print(text, 10, kShowColour, refresh);
  message_timer_start();
  g_showing = true;
}

void message_line_clear(int) {
  // The selection and hover calls below may lead back here; a nested call returns at once.
  if (g_clearing) return;
  g_clearing = true;
  game_state.option_bits &= ~OPT_MESSAGE_LINE;
  message_timer_stop();
  message_line_close(0);
  // On the strategic map this part runs even when no message was up.
  if (g_showing || (game_state.option_bits & OPT_STRATEGIC_MAP)) {
    g_showing = false;
    const unit* u = game_state.selected_unit;
    show_hex_selection(u != nullptr ? u->hex : -1, 0);
    right_dragging = 0;
    if (!(game_state.option_bits & OPT_LONG_RANGE_NAV)) {
      map_drag_hover(nullptr);
      map_drag_hover(current_view);
    }
  }
  g_clearing = false;
}
