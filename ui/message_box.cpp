/*
 * Draws message boxes over the back buffer and moves the game on when they close. Callers fill the
 * fields of a shared box, then either show it at once or leave it in pending_screen. Closing puts
 * the fields back to their defaults, so text, emblem and next action have to be set again before
 * each show. With no_save 0 the box holds the scratch buffer from its show to its close. A box
 * with auto_close set waits inside screen_show, while the others return to the caller still on the
 * screen.
 */
#include "ui/message_box.h"

#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "media/sound_fx.h"
#include "platform/clock.h"
#include "rules/conquest.h"
#include "rules/turn_control.h"
#include "rules/victory.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "ui/timers.h"
#include "ui/unit_panel.h"
#include "world/map.h"
#include "world/map_screens.h"

message_box* one_button_box = nullptr;
message_box* no_button_box = nullptr;
message_box* two_button_box = nullptr;
screen* interstitial_screen = nullptr;

namespace {

constexpr int kOkId = 51;
constexpr int kSecondId = 81;

// Gives back the saved screen (restoring it when asked) and resets the
// fields a caller may set.
void restore_and_reset(message_box* box, bool restore) {
  // A non-null saved_screen also means that the box holds the scratch lock. Setting it to null
  // below keeps a second reset from unlocking again.
  if (box->saved_screen) {
    unlock_scratch();
    if (restore && back_buffer.data) std::memcpy(back_buffer.data, box->saved_screen, SCRATCH_BYTES);
  }
  box->saved_screen = nullptr;
  box->race_picture = -1;
  box->text[0] = '\0';
  box->no_save = 1;
  box->next_action = NEXT_NONE;
  box->auto_close = 0;
  box->shown = 0;
}

void state_to(int32_t state) {
  next_state = state;
  state_changed = 1;
}

void redraw_map_view() {
  if (current_view) draw_tactical_map(current_view, 0, 0, 0, 0);
  refresh_screen();
}

void run_next_action(int action) {
  switch (action) {
    case NEXT_TRANSPORT_SCREEN:
      if (transport_screen) transport_screen->screen_show();
      redraw_map_view();
      state_to(MS_RUN_SCREEN);
      break;
    case NEXT_TITLE: state_to(MS_TITLE); break;
    case NEXT_END_LOOP: state_changed = 1; break;
    case NEXT_STATUS_REPORT: state_to(MS_STATUS_REPORT); break;
    case NEXT_PLAY: state_to(MS_PLAY); break;
    case NEXT_BACK_TO_MAP: back_to_map(); break;
    case NEXT_LOAD_SCREEN:
      if (load_screen) load_screen->screen_show();
      state_changed = 1;
      break;
    case NEXT_END_PLANET_BATTLE:
      // Once the game is over the victory check takes the place of the normal ending, here and for
      // the end of a turn.
      if (game_state.game_over)
        check_victory();
      else
        end_planet_battle();
      break;
    case NEXT_END_TURN:
      if (game_state.game_over)
        check_victory();
      else
        end_turn();
      break;
    // These two close the box without a redraw and without restarting the animation timers.
    case 5:
    case 7:
      break;
    default:
      if (game_state.game_over) {
        check_victory();
      } else {
        animation_timers_start();
        redraw_map_view();
      }
      break;
  }
}

}  // namespace

// ---- Message box -----------------------------------------------------------------

message_box::message_box(int box_kind) : kind(box_kind) {}

void message_box::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  load_shape_table(kPopupShapes);
  form = form_alloc(5);
  // The buttons have no release callback of their own. Widget 0 takes the release, and
  // widget_release_cb goes by the pressed widget, so a button still gets its screen_on_release.
  form[0].at(0, 0).picture(kPopupShapes, 0).no_fill().release(widget_release_cb);
  help_line = &form[0];
  if (kind >= 1) form[1].at(292, 270).picture(kScreenShapes, kOkId).id(kOkId).press(widget_press_cb);
  // Placed from widget 1: a first button 60 wide at x 292 puts the second at 292 + 60 + 10 = 362.
  if (kind >= 2)
    form[2].placed(PLACE_RIGHT, 1, 10, 0).picture(kScreenShapes, kSecondId).id(kSecondId).press(widget_press_cb);
  widget_count = kind + 1;
  KV_CHECK(widget_count < 5, 3859);
}

void message_box::screen_show() {
  animation_timers_stop();
  if (!auto_close) stop_sounds(0, 0, 0);
  // The copy has to be made before show_form draws the box.
  if (!no_save) {
    saved_screen = lock_scratch();
    if (back_buffer.data) std::memcpy(saved_screen, back_buffer.data, SCRATCH_BYTES);
  }
  shown = 1;
  show_form(form, widget_count, 0, 0);
  if (race_picture >= 0)
    draw_shape_centered(panel_rect{122, 206, 172, 249}, race_emblem_shapes, emblem_frame(race_picture, 2));
  if (text[0]) {
    // The first line moves up 6 pixels per line break: two breaks start the text at 223 - 12 =
    // 211. Beside an emblem it starts further right, at 172.
    int breaks = 0;
    for (const char* p = text; *p; ++p) breaks += *p == '\n';
    widget line{};
    line.font = label_font;
    line.text = text;
    draw_widget_text(&line, &screen_viewport, race_picture >= 0 ? 172 : 132, 223 - 6 * breaks);
  }
  refresh_screen();
  // Set after show_form, which leaves current_screen null.
  current_screen = this;
  if (!auto_close) return;
  // The box waits here, pumping events; a close by its button or by Enter
  // ends the wait, and the timed close is then skipped.
  // Fast mode (a computer-only game run headless) skips the wait: one pass
  // of the event pump, then the timed close.
  const bool fast = (game_state.option_bits2 & OPT2_FAST_MODE) != 0;
  const uint32_t start = now_ms();
  int passes = 0;
  try {
    // A close during the pump clears shown through restore_and_reset, which ends the loop. In fast
    // mode passes++ lets one pass through.
    while (shown && (fast ? passes++ == 0 : now_ms() - start < static_cast<uint32_t>(kAutoCloseMs))) {
      // Shown from inside a pump pass, the nested pass returns at once and
      // the wait only counts the time.
      if (pump_busy) platform::sleep_ms(1);
      pump_events();
    }
  } catch (...) {
    // Gives the scratch buffer back before the exception goes on; the next action is dropped.
    restore_and_reset(this, false);
    throw;
  }
  // Skipped after a close during the wait, since message_box_close has already run the next action
  // then.
  if (shown) message_box_close(this);
}

void message_box::screen_on_release(int id) {
  if (id == kOkId) message_box_close(this);
}

const char* message_box::screen_help_text(int) { return nullptr; }

void message_box::screen_on_press(int id) {
  if (id != kOkId && id != kSecondId) return;
  // Sets pressed_widget, without which widget_release_cb would ignore the release and the box
  // would not close.
  press_last_widget(this, kPressedButtonShape);
}

void message_box::screen_close() { message_box_close(this); }

void message_box::screen_done() { screen_close(); }

void message_box_set_text(message_box* box, const char* text) {
  // A null text becomes an empty one, for which screen_show draws no lines.
  std::snprintf(box->text, sizeof box->text, "%s", text ? text : "");
}

void message_box_close(message_box* box) {
  // Taken first because the reset wipes it. The action runs last, so that it can fill and show
  // this same box again without the reset undoing that.
  const int action = box->next_action;
  restore_and_reset(box, !box->no_save);
  run_next_action(action);
}

void message_boxes_reset() {
  for (message_box* box : {one_button_box, no_button_box, two_button_box})
    if (box) restore_and_reset(box, false);
}

void show_one_button_box_later(const char* text, int race_picture, int next_action) {
  if (!one_button_box) return;
  message_box_set_text(one_button_box, text);
  one_button_box->race_picture = race_picture;
  one_button_box->next_action = next_action;
  // A second call before the box is shown overwrites the text and action of the first.
  pending_screen = one_button_box;
}

void show_no_button_box(const char* text, int race_picture, int next_action) {
  if (!no_button_box) return;
  message_box_set_text(no_button_box, text);
  no_button_box->race_picture = race_picture;
  no_button_box->next_action = next_action;
  no_button_box->screen_show();
}

void close_no_button_box() {
  if (no_button_box) message_box_close(no_button_box);
}

void show_timed_message(const char* text, int race_picture, int next_action) {
  if (!no_button_box) return;
  message_box_set_text(no_button_box, text);
  no_button_box->race_picture = race_picture;
  no_button_box->next_action = next_action;
  // Set before screen_show, which then leaves sounds playing and returns after the box has closed
  // and its next action has run.
  no_button_box->auto_close = 1;
  no_button_box->screen_show();
}

// ---- Interstitial screen ---------------------------------------------------------

void interstitial_screen_class::screen_build() {
  shapes = load_shape_table(kScreen2Shapes);
  form = form_alloc(2);
  form[0].at(0, 0).picture(kScreen2Shapes, 5).no_fill().release(widget_release_cb);
  widget_count = 1;
  KV_CHECK(widget_count < 2, 3921);
}

void interstitial_screen_class::screen_show() {
  animation_timers_stop();
  show_form(form, widget_count, 0, 0);
  refresh_screen();
  current_screen = this;
}
