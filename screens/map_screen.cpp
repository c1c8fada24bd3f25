/*
 * Builds the map screen's form and turns mouse events on it into map and command actions. The map
 * area callbacks do nothing while the idle pump runs, and the strategic option bit decides whether
 * a press goes to the overview or to a hex. A command button works in two steps: the press draws
 * its frame and arms the face in the screen object, and the background's release callback later
 * runs the armed action, which restores the button's look and dispatches the command. Other
 * screens borrow the map area and edge callbacks, so these test which screen is current where it
 * matters.
 */
#include "screens/map_screen.h"

#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "ai/ai_util.h"
#include "base/shared_assets.h"
#include "base/text.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/font.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "rules/combat_results.h"
#include "rules/hex_info.h"
#include "rules/map_click.h"
#include "rules/selection.h"
#include "rules/transport_display.h"
#include "screens/command_panel.h"
#include "screens/map_commands.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/overview_map.h"
#include "world/tactical_map.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "ui/timers.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_screens.h"

namespace {

map_screen_class* ms() { return built_map_screen(); }

bool strategic() { return (game_state.option_bits & OPT_STRATEGIC_MAP) != 0; }
bool ai_turn() { return (game_state.option_bits & OPT_AI_TURN) != 0; }

void deferred_release_cb(widget* w);
void panel_button_press_cb(widget* w);
void panel_button_enter_cb(widget* w);
void panel_button_leave_cb(widget* w);

}  // namespace

void map_screen_class::screen_build() {
  form = form_alloc(kMapScreenCapacity);
  widget* f = form;
  const char* path = kMapScreenShapes;
  // The faces get no release callback of their own; the background's one runs whichever face was
  // armed.
  f[MW_BACKGROUND].at(0, 0).picture(path, 0).release(deferred_release_cb).id(0);
  const struct {
    int x, y, w, h, code;
  } edges[] = {{0, 0, 640, 14, 2}, {0, 434, 640, 46, 1}, {0, 15, 14, 420, 4}, {612, 15, 28, 420, 3}};
  // Rows are matched to MW_TOP_EDGE through MW_RIGHT_EDGE by position, so they must stay in the
  // order top, bottom, left, right.
  for (int k = 0; k < 4; ++k)
    f[MW_TOP_EDGE + k]
        .at(edges[k].x, edges[k].y)
        .area(edges[k].w, edges[k].h)
        .no_fill()
        .enter(edge_scroll_enter_cb)
        .leave(edge_scroll_leave_cb)
        .id(edges[k].code);
  f[MW_MAP_AREA]
      .at(23, 27)
      .area(513, 400)
      .no_fill()
      .press(map_area_press)
      .press2(map_area_press2)
      .enter(map_area_enter)
      .leave(map_area_leave)
      .move(map_area_move);
  f[MW_RP_LINE].at(54, 4).area(144, 17).with_text(text_font, nullptr, kPanelTextColour, 35, 5);
  f[MW_STATUS_LINE].at(207, 4).area(144, 17).with_text(text_font, nullptr, kPanelTextColour, 30, 5);
  f[MW_NAME_LINE].at(358, 4).area(160, 17).with_text(text_font, nullptr, kPanelTextColour, 45, 5);
  f[MW_UNIT_PANEL].at(320, 432).area(216, 27).with_text(text_font, nullptr, kPanelTextColour, 36, 5);
  f[MW_OWNER_LINE].at(24, 432).area(166, 27).with_text(text_font, nullptr, kPanelTextColour, 36, 5);
  f[MW_UNIT_STATUS].at(191, 432).area(130, 27).with_text(text_font, nullptr, kPanelTextColour, 0, 3);
  f[MW_CAPTION].at(555, 16).area(75, 30).with_text(text_font, nullptr, kPanelTextColour, 5, 5);
  for (int k = 0; k < kPanelSlots; ++k) {
    widget& frame = f[MW_FIRST_FRAME + k];
    // Only slot 0 has a fixed place. Each later frame hangs below the one before with an offset of
    // -1, so slot 1 starts at y 85 + 29 - 1 = 113 and shares one pixel row with slot 0.
    if (k == 0)
      frame.at(543, 85);
    else
      frame.placed(PLACE_BELOW, MW_FIRST_FRAME + k - 1, 0, static_cast<uint16_t>(-1));
    frame.picture(path, 3).no_fill();
    // The frame is not drawn until its button is pressed. Its size is set by hand because the
    // release callback uses it to restore the background.
    frame.no_shape = 1;
    frame.w = 58;
    frame.h = 29;
    widget& face = f[MW_FIRST_FACE + k];
    // The slot number is only a first user value; map_screen_apply_panel replaces it with the
    // slot's command id.
    face.placed(PLACE_OFFSET, MW_FIRST_FRAME + k, 2, 2)
        .picture(path, kPanelBlankFace)
        .no_fill()
        .press(panel_button_press_cb)
        .enter(panel_button_enter_cb)
        .leave(panel_button_leave_cb)
        .id(k);
  }
  widget_count = MW_COUNT;
  KV_CHECK(widget_count <= 40, 3916);
  for (int i = 0; i < widget_count; ++i) f[i].magic = WIDGET_MAGIC;
  reset_map_screen();
}

void map_screen_class::screen_show() {
  // Drops the last unit's name so that showing the form does not draw it again.
  form[MW_UNIT_PANEL].text = nullptr;
  show_form(form, widget_count, 0, 0);
  current_screen = this;
}

bool map_screen_is_current() { return map_screen != nullptr && current_screen == map_screen; }

tactical_map* shown_map_view() { return shown_view(); }

// Both arrays must hold kPanelSlots entries. The caption is copied because the widget keeps a
// pointer to its text, and a null caption shows as empty.
void map_screen_apply_panel(const char* caption, const int32_t* shapes, const int32_t* commands) {
  map_screen_class* s = ms();
  if (!s || !map_screen_is_current()) return;
  copy_text(s->caption_text, sizeof s->caption_text, caption ? caption : "");
  s->form[MW_CAPTION].text = s->caption_text;
  draw_widget(s->form, MW_CAPTION, s->widget_count);
  for (int k = 0; k < kPanelSlots; ++k) {
    widget& face = s->form[MW_FIRST_FACE + k];
    face.shape_num[0] = static_cast<int16_t>(shapes[k]);
    face.user_value = commands[k];
    // Has the face laid out anew, since its shape may have changed.
    face.laid_out = 0;
    draw_widget(s->form, MW_FIRST_FACE + k, s->widget_count);
  }
}

// ---- Map area ----------------------------------------------------------------------

namespace {

bool map_input_blocked() { return in_idle_pump != 0; }

int hex_under_mouse() {
  int hex = -1;
  if (!current_view) return -1;
  pixel_to_hex(current_view, pointer_x, pointer_y, &hex);
  return hex;
}

}  // namespace

void map_area_press(widget*) {
  if (map_input_blocked()) return;
  if (strategic()) {
    overview_click(current_view, pointer_x, pointer_y);
    return;
  }
  const int hex = hex_under_mouse();
  if (hex < 0) return;  // a press off every cell does nothing
  // The cursor and hex info are brought to the pressed hex before the click action, which may
  // change the selection.
  hover_hex(hex, 0);
  hex_click_action(hex, (shift_down ? CLICK_SHIFT : 0) | (ctrl_down ? CLICK_CTRL : 0));
}

// Selects on the hex directly, without the modifier keys, and has no counterpart on the strategic
// overview.
void map_area_press2(widget*) {
  if (map_input_blocked() || strategic()) return;
  const int hex = hex_under_mouse();
  if (hex < 0) return;
  hover_hex(hex, 0);
  click_select_hex(hex);
}

void map_area_move(widget*) {
  if (map_input_blocked() || ai_turn()) return;
  if (strategic())
    overview_hover(current_view, pointer_x, pointer_y);
  else
    map_drag_hover(current_view);
}

void map_area_enter(widget*) {
  if (map_input_blocked() || strategic()) return;
  // Ends the momentum that map_area_leave started, so the map does not drift under the mouse.
  map_momentum_stop();
  map_drag_hover(current_view);
}

void map_area_leave(widget*) {
  if (map_input_blocked() || strategic()) return;
  // The callback is shared, so what gets cleared depends on the current screen: tooltip and hex
  // info on the map screen, the unit summary on the transport screen.
  if (map_screen_is_current()) {
    show_hex_tooltip(-1, -1, -1, -1, 0);
    show_hex_info(-1, 1);
  } else if (transport_screen && current_screen == transport_screen) {
    show_unit_summary(nullptr);
    refresh_screen();
  }
  map_drag_hover(nullptr);
  if (map_screen_is_current()) select_cursor(0);
  map_momentum_start(1, 5);
}

void edge_scroll_enter_cb(widget* w) {
  if (in_idle_pump || ai_turn() || strategic() || !w) return;
  edge_scroll_start(w->user_value);
}

void edge_scroll_leave_cb(widget*) {
  if (in_idle_pump || ai_turn() || strategic()) return;
  edge_scroll_stop();
}

namespace {

// ---- Command buttons ------------------------------------------------------------------

int face_slot(const widget* w) {
  map_screen_class* s = ms();
  if (!s || !w) return -1;
  // The widget's distance from the start of the form is its index: widget 27 is slot 27 - 25 = 2.
  // Anything outside the faces gives -1.
  const int index = static_cast<int>(w - s->form);
  return index >= MW_FIRST_FACE && index < MW_FIRST_FACE + kPanelSlots ? index - MW_FIRST_FACE : -1;
}

void panel_button_release_cb(widget* face) {
  map_screen_class* s = ms();
  const int slot = face_slot(face);
  if (!s || slot < 0) return;
  widget& frame = s->form[MW_FIRST_FRAME + slot];
  frame.no_shape = 1;
  frame.w = 58;
  frame.h = 29;
  frame.laid_out = 0;
  face->laid_out = 0;
  // The pressed frame is covered by the background's piece under it again,
  // then the faces it touched (neighbouring frames overlap by one pixel).
  const widget& back = s->form[MW_BACKGROUND];
  if (back.shapes) {
    // The viewport spans just the frame's rectangle, so the background is shifted by the frame's
    // position: for frame 0 at (543, 85) it is drawn at (-543, -85).
    const viewport under{&back_buffer, frame.x, frame.y, frame.x + frame.w - 1, frame.y + frame.h - 1};
    draw_shape(&under, back.shapes, back.shape_num[0], back.x - frame.x, back.y - frame.y);
  }
  // The range test covers the ends of the column: slot 0 redraws faces 0 and 1.
  for (int k = slot - 1; k <= slot + 1; ++k)
    if (k >= 0 && k < kPanelSlots) {
      s->form[MW_FIRST_FACE + k].laid_out = 0;
      draw_widget(s->form, MW_FIRST_FACE + k, s->widget_count);
    }
  s->armed_face = nullptr;
  s->armed_action = nullptr;
  // Taken before the command runs, because a command may put other ids on the faces.
  const int id = face->user_value;
  refresh_screen();
  // Ids from 100 up are greyed commands: the button moves, but nothing is carried out.
  if (id < 100) do_map_command(id);
}

void panel_button_press_cb(widget* w) {
  map_screen_class* s = ms();
  if (in_idle_pump || !s || !map_screen_is_current()) return;
  KV_CHECK(w != nullptr && w->magic == WIDGET_MAGIC, 428);
  const int slot = face_slot(w);
  KV_CHECK(slot >= 0, 430);
  if (slot < 0) return;
  widget& frame = s->form[MW_FIRST_FRAME + slot];
  frame.no_shape = 0;
  frame.laid_out = 0;
  w->laid_out = 0;
  // The frame goes first because the face lies on top of it.
  draw_widget(s->form, MW_FIRST_FRAME + slot, s->widget_count);
  draw_widget(s->form, MW_FIRST_FACE + slot, s->widget_count);
  sound_click();
  refresh_screen();
  s->armed_face = w;
  s->armed_action = panel_button_release_cb;
}

void panel_button_enter_cb(widget* w) {
  if (in_idle_pump || !w || !map_screen_is_current()) return;
  show_command_text(w->user_value);
  refresh_status_line();
}

void panel_button_leave_cb(widget*) {
  if (in_idle_pump || !map_screen_is_current()) return;
  set_status_line(nullptr, 0);
  refresh_status_line();
}

void deferred_release_cb(widget* w) {
  map_screen_class* s = ms();
  if (in_idle_pump || !s) return;
  KV_CHECK(w != nullptr && w->magic == WIDGET_MAGIC, 427);
  if (!s->armed_face || !s->armed_action) return;
  widget* face = s->armed_face;
  auto action = s->armed_action;
  // Disarmed before the call, so a release that arrives while the action runs cannot start it a
  // second time.
  s->armed_face = nullptr;
  s->armed_action = nullptr;
  action(face);
}

void leave_strategic_hook() { leave_strategic_map(); }

}  // namespace

void reset_map_screen() {
  map_screen_class* s = ms();
  if (s) {
    s->armed_face = nullptr;
    s->armed_action = nullptr;
    s->ticker_step = 0;
    s->ticker_time = 0;
  }
  // The hooks and the ticker are installed even when no map screen is built; only the fields above
  // need one.
  overview_hooks hooks;
  hooks.leave_strategic_map = leave_strategic_hook;
  hooks.show_hex_info = show_hex_info;
  set_overview_hooks(hooks);
  set_ai_running_ticker(map_screen_ai_ticker);
}
