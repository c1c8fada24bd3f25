/*
 * Shows a transport's cargo, either during a landing or as a plain cargo view;
 * landing_state.cargo_view tells the two apart. Building the form registers a redraw hook, through
 * which draw_parts is told by a bit mask what to paint from transport_panels. Exit and arrow
 * presses change the picture at once but only arm their action, which the background's release
 * callback then runs. The handlers change landing_state and refresh the display from it. Closing
 * takes the landing off the planet's view and returns to the unit information screen or the map.
 */
#include "screens/transport_screen.h"

#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "media/sound_fx.h"
#include "rules/deployment.h"
#include "rules/landing.h"
#include "rules/transport_display.h"
#include "screens/map_commands.h"
#include "screens/map_screen.h"
#include "screens/map_pane_widgets.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "ui/timers.h"
#include "ui/unit_panel.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/views.h"

namespace {

using T = transport_screen_class;

constexpr const char* kLandingShapes = "shapes\\landing.shp";
constexpr const char* kGroundUnitShapes = "shapes\\gndunt1.shp";
constexpr int kExitId = 1000, kStrategicId = 1001, kUpId = -1, kDownId = 1;
constexpr int kExitPressedShape = 17;  // of "shapes\screens.shp"
constexpr int kArrowsShape = 8, kUpPressedShape = 10, kDownPressedShape = 9;
constexpr int kEmptySlotShape = 3, kSlotShape = 3, kSelectedSlotShape = 4;
constexpr int kCloseSound = 81;
constexpr int kEmblemBox = 60;
// Check numbers of our own.
constexpr int kZoneHexCheck = 7476;   // the landing zone is not a hex of the planet
constexpr int kCloseViewCheck = 7477; // the screen closes without a view shown

// The built screen (null while a test or a later start-up put another screen in its place).
T* self() { return dynamic_cast<T*>(transport_screen); }

// Input is refused inside the idle pump and, in a network game, while it is not the local side's
// turn.
bool input_blocked() {
  if (in_idle_pump) return true;
  return (game_state.option_bits & OPT_NETWORK) && !(game_state.option_bits2 & OPT2_NET_LOCAL_TURN);
}

// ---- Callbacks -------------------------------------------------------------------

void run_pending(widget*) {
  T* s = self();
  // A release that arrives while input is blocked does not run the armed action, even if the press
  // was accepted.
  if (s == nullptr || input_blocked()) return;
  s->armed.run();
}

void close_action(widget*) { close_transport_screen(); }

void exit_press(widget* w) {
  T* s = self();
  if (s == nullptr || input_blocked()) return;
  // The pressed picture is painted straight onto the screen and the widget keeps its normal shape,
  // so drawing the widget again is enough to release the button, as close_transport_screen does.
  draw_shape(&screen_viewport, load_shape_table(kScreenShapes), kExitPressedShape, w->x, w->y);
  sound_click();
  if (!landing_state.cargo_view) play_sound(kCloseSound, 100, 1);
  refresh_screen();
  s->armed.arm(w, close_action);
}

void arrow_release(widget* w) {
  T* s = self();
  if (s == nullptr) return;
  // The picture is restored before the limits are tested, so the arrow comes up again even when
  // the selection cannot move.
  s->form[T::W_ARROWS].shape_num[0] = kArrowsShape;
  draw_widget(s->form, T::W_ARROWS, s->widget_count);
  bool changed = false;
  if (w->user_value == kUpId) {
    if (landing_state.selected_cargo > 0) {
      // Nine units are visible, from first_shown to first_shown + 8, and the window moves only
      // when the selection would leave it. With both at 3, going up makes both 2; with first_shown
      // 3 and the selection at 5, only the selection moves.
      if (landing_state.first_shown == landing_state.selected_cargo) --landing_state.first_shown;
      --landing_state.selected_cargo;
      changed = true;
    }
  } else if (landing_state.selected_cargo < landing_state.cargo_count - 1) {
    // The same rule at the lower edge: with first_shown 0 and the selection at 8, going down gives
    // 1 and 9. The test above needs a further unit, so an empty cargo list changes nothing.
    if (landing_state.first_shown == landing_state.selected_cargo - 8) ++landing_state.first_shown;
    ++landing_state.selected_cargo;
    changed = true;
  }
  if (changed) {
    fill_cargo_grid();
    show_cargo_unit_stats();
    refresh_capacity_line();
  }
  refresh_screen();
}

void arrow_press(widget* w) {
  T* s = self();
  if (s == nullptr || input_blocked()) return;
  // Both arrows are one picture, so a pressed arrow replaces the whole shape. The change stays in
  // the widget until arrow_release puts the normal shape back.
  s->form[T::W_ARROWS].shape_num[0] = static_cast<int16_t>(w->user_value == kUpId ? kUpPressedShape : kDownPressedShape);
  draw_widget(s->form, T::W_ARROWS, s->widget_count);
  sound_click();
  refresh_screen();
  s->armed.arm(w, arrow_release);
}

void slot_press(widget* w) {
  T* s = self();
  if (s == nullptr || input_blocked()) return;
  // Frames and images alternate from W_GRID on, so halving the distance gives the slot. Widget 26
  // is slot 3, and with first_shown 2 that is cargo unit 5.
  const int slot = (w->index - T::W_GRID) / 2;
  const int i = landing_state.first_shown + slot;
  // Empty slots and the unit already selected are ignored without a click sound.
  if (slot < 0 || slot > 8 || i >= landing_state.cargo_count || i == landing_state.selected_cargo) return;
  landing_state.selected_cargo = i;
  fill_cargo_grid();
  show_cargo_unit_stats();
  sound_click();
  refresh_capacity_line();
  refresh_screen();
}

void strategic_press(widget*) {
  if (input_blocked()) return;
  enter_strategic_map(-1);
}

void redraw_hook(int parts) {
  // Does nothing while another screen object stands in transport_screen.
  if (T* s = self()) s->draw_parts(parts);
}

// The planet view's scroll position into the landing player's slot of the
// planet: the slot "Land on Planet" takes it from. The planet itself has no
// side to move outside the land-more-transports mode.
void store_planet_scroll(map_record* planet, tactical_map* view) {
  const int slot = map_current_player(&space_map);
  if (planet == nullptr || slot < 0 || slot >= MAX_PLAYERS) return;
  view_slot_group& g = planet->view_slots[slot];
  // in_use is the index into records, so a value outside 0 to 5 means the scroll is not stored.
  if (g.in_use < 0 || g.in_use >= 6) return;
  g.records[g.in_use] = tactical_map_get_scroll(view, g.records[g.in_use]);
}

}  // namespace

transport_screen_class::~transport_screen_class() {
  // Another instance being destroyed must not unhook the screen that is in use.
  if (transport_screen == this) set_transport_redraw_hook(nullptr);
}

void transport_screen_class::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  load_shape_table(kLandingShapes);
  load_shape_table(kGroundUnitShapes);
  form = form_alloc(W_COUNT);
  widget* f = form;
  f[0].at(0, 0).picture(kLandingShapes, 0).release(run_pending);
  build_map_pane_widgets(f, 400, 400, 362, 427);
  // The panel texts start as null here; point_texts supplies them before the form is shown.
  f[W_CAPACITY].placed(PLACE_OFFSET, 0, 428, 228).picture(kLandingShapes, 11).with_text(text_font, nullptr, kPanelTextColour, 10, 0);
  f[W_PROMPT].placed(PLACE_OFFSET, 0, 16, 4).picture(kLandingShapes, 5).with_text(text_font, nullptr, kPanelTextColour, 5, 8);
  f[W_SUMMARY].placed(PLACE_RIGHT, W_PROMPT, 0, 0).picture(kLandingShapes, 6).with_text(text_font, nullptr, kPanelTextColour, 0, 0);
  f[W_EXIT].placed(PLACE_OFFSET, 0, 485, 432).picture(kScreenShapes, 8).no_fill().id(kExitId).press(exit_press);
  f[W_ARROWS].placed(PLACE_OFFSET, 0, 417, 413).picture(kLandingShapes, kArrowsShape).no_fill();
  // Columns are x, y, width, height and id. Two touching rectangles, one narrow and one wide,
  // cover each arrow: the first ends at 419 + 10, where the second begins at 429. The rows must
  // stay in the order of the widgets from W_UP, two for up and then two for down.
  const int arrows[4][5] = {{428, 419, 19, 10, kUpId}, {422, 429, 30, 9, kUpId}, {428, 454, 19, 10, kDownId},
                            {422, 445, 30, 9, kDownId}};
  for (int k = 0; k < 4; ++k) {
    widget& a = f[W_UP + k];
    a.placed(PLACE_OFFSET, 0, arrows[k][0], arrows[k][1]).area(arrows[k][2], arrows[k][3]).no_fill().id(arrows[k][4]);
    a.press(arrow_press);
  }
  f[W_LABELS].at(404, 271).picture(kLandingShapes, 1).with_text(text_font, nullptr, kPanelTextColour, 12, 5);
  f[W_VALUES].at(554, 271).picture(kLandingShapes, 2).with_text(text_font, nullptr, kPanelTextColour, 6, 5);
  f[W_STRATEGIC].at(528, 7).area(50, 50).no_fill().id(kStrategicId).press(strategic_press);
  f[W_EMBLEM_FRAME].at(412, 3).picture(kLandingShapes, 7);
  f[W_EMBLEM].placed(PLACE_OFFSET, W_EMBLEM_FRAME, 0, 0).no_fill();
  // The emblem depends on the race and is centred by its width, so draw_parts paints it itself and
  // the widget carries no shape.
  f[W_EMBLEM].no_shape = 1;
  f[W_EMBLEM].shapes = race_emblem_shapes;
  for (int s = 0; s < 9; ++s) {
    // Slots run row by row: slot 5 is row 1, column 2, so its frame is at 548, 134.
    const int r = s / 3, c = s % 3;
    widget& frame = f[W_GRID + 2 * s];
    frame.at(422 + 63 * c, 84 + 50 * r).picture(kLandingShapes, kSlotShape).press(slot_press);
    widget& image = f[W_GRID + 2 * s + 1];
    image.placed(PLACE_OFFSET, W_GRID + 2 * s, 0, 0).picture(kLandingShapes, kEmptySlotShape).no_fill();
    image.with_text(text_font, nullptr, kPanelTextColour, 4, 4);
  }
  for (int i : {int(W_EXIT), W_UP + 0, W_UP + 1, W_DOWN + 0, W_DOWN + 1, W_STRATEGIC + 0}) f[i].enter(widget_enter_cb).leave(widget_leave_cb);
  help_line = &f[W_PROMPT];
  widget_count = W_COUNT;
  // Registered last, once the form that the hook draws into is complete.
  set_transport_redraw_hook(redraw_hook);
}

void transport_screen_class::screen_show() {
  armed.clear();
  refresh_capacity_line();
  point_texts();
  show_form(form, widget_count, 0, 0);
  current_screen = this;
  // This must follow show_form, as draw_parts does nothing while another form is shown. It adds
  // what the widgets alone don't hold, such as the emblem, the pips and the selected slot's frame.
  draw_parts(TRANSPORT_ALL);
}

void transport_screen_class::point_texts() {
  const transport_panels_record& P = transport_panels;
  // These pointers lead into the record's strings and can go stale when a string changes, which is
  // why draw_parts calls this method again before it paints.
  form[W_PROMPT].text = P.prompt_hidden ? nullptr : P.prompt.c_str();
  form[W_PROMPT].text_x = static_cast<int16_t>(P.prompt_offset);
  form[W_SUMMARY].text = P.summary.c_str();
  form[W_LABELS].text = P.stats_labels.c_str();
  form[W_VALUES].text = P.stats_values.c_str();
  form[W_CAPACITY].text = P.capacity.c_str();
  for (int s = 0; s < 9; ++s) {
    // Grid texts are copied instead, and cut to the seven characters that fit beside the
    // terminator.
    std::snprintf(grid_text_[s], sizeof grid_text_[s], "%s", P.grid[s].c_str());
    form[W_GRID + 2 * s + 1].text = grid_text_[s];
  }
}

const char* transport_screen_class::screen_help_text(int id) {
  // Help is written into the prompt widget, so the unit summary and its pips beside it are removed
  // and the text offset goes back to 5, whichever id is asked for.
  transport_panels.prompt_offset = 5;
  transport_panels.summary.clear();
  transport_panels.summary_pips = -1;
  form[W_PROMPT].text_x = 5;
  form[W_SUMMARY].text = nullptr;
  if (form[W_SUMMARY].laid_out == WIDGET_LAID_OUT) draw_widget(form, W_SUMMARY, widget_count);
  switch (id) {
    case kExitId: return game_text_entry(512);
    case kStrategicId: return game_text_entry(514);
    case kUpId: return game_text_entry(525);
    case kDownId: return game_text_entry(524);
    default: return nullptr;
  }
}

void transport_screen_class::screen_close() { close_transport_screen(); }

void transport_screen_class::draw_parts(int parts) {
  // The record is drawn only while this form is the one shown.
  if (::form != form) return;
  const transport_panels_record& P = transport_panels;
  point_texts();
  if (parts & TRANSPORT_PROMPT) {
    draw_widget(form, W_PROMPT, widget_count);
    draw_widget(form, W_SUMMARY, widget_count);
    // The pips lie on the summary widget and are painted after it, or it would cover them. A
    // negative number means there are none.
    if (P.summary_pips >= 0) draw_pip_bar(form[W_SUMMARY].x, form[W_SUMMARY].y + 10, P.summary_pips);
  }
  if (parts & TRANSPORT_GRID) {
    for (int s = 0; s < 9; ++s) {
      widget& frame = form[W_GRID + 2 * s];
      widget& image = form[W_GRID + 2 * s + 1];
      frame.shape_num[0] = static_cast<int16_t>(s == P.grid_selected ? kSelectedSlotShape : kSlotShape);
      // A negative shape marks an empty slot. Filled and empty slots take their pictures from
      // different tables, so the image widget's table is switched along with its number.
      const bool filled = P.grid_shape[s] >= 0;
      image.shape_path = filled ? kGroundUnitShapes : kLandingShapes;
      image.shapes = load_shape_table(image.shape_path);
      image.shape_num[0] = static_cast<int16_t>(filled ? P.grid_shape[s] : kEmptySlotShape);
      // A number past the end of the unit table falls back to the empty slot picture.
      if (filled && P.grid_shape[s] >= shape_count(image.shapes)) {
        image.shapes = load_shape_table(kLandingShapes);
        image.shape_num[0] = kEmptySlotShape;
      }
      draw_widget(form, frame.index, widget_count);
      draw_widget(form, image.index, widget_count);
    }
  }
  if (parts & TRANSPORT_STATS) {
    draw_widget(form, W_LABELS, widget_count);
    draw_widget(form, W_VALUES, widget_count);
  }
  if (parts & TRANSPORT_CAPACITY) {
    draw_widget(form, W_CAPACITY, widget_count);
  }
  if (parts & TRANSPORT_EMBLEM) {
    widget& e = form[W_EMBLEM];
    draw_widget(form, W_EMBLEM_FRAME, widget_count);
    // The frame has just been redrawn, so with no race to show the previous emblem is gone.
    if (P.emblem_race >= 0 && race_emblem_shapes != nullptr) {
      const int n = emblem_frame(P.emblem_race, 1);
      const uint32_t extent = shape_extent_word(race_emblem_shapes, n);
      // The upper 16 bits hold the width less one. If they are 49, the emblem is 50 wide and
      // starts (60 - 50) / 2 = 5 pixels inside the frame; vertically it stays at the top.
      const int width = static_cast<int>(extent >> 16) + 1;
      e.x = static_cast<int16_t>(form[W_EMBLEM_FRAME].x + (kEmblemBox - width) / 2);
      e.y = form[W_EMBLEM_FRAME].y;
      draw_shape(&screen_viewport, race_emblem_shapes, n, e.x, e.y);
    }
  }
}

void close_transport_screen() {
  T* s = self();
  if (s != nullptr && ::form == s->form) draw_widget(s->form, T::W_EXIT, s->widget_count);
  // Copied before reset_landing_state, because the rest of the close still needs these values.
  map_record* planet = landing_state.planet;
  unit* transport = landing_state.transport;
  const bool cargo_view = landing_state.cargo_view != 0;
  if (!cargo_view && landing_state.zone_hex >= 0 && planet != nullptr) {
    KV_CHECK(hex_on_map(planet, landing_state.zone_hex), kZoneHexCheck);
    // The test repeats the check above so that a hex off the map is skipped even if execution goes
    // on after the check.
    if (hex_on_map(planet, landing_state.zone_hex)) {
      tactical_hex_set_units_visible(planet->view, landing_state.zone_hex, 0);
      tactical_hex_clear_unit(planet->view, landing_state.zone_hex);
    }
  }
  reset_landing_state(1);
  game_state.option_bits &= ~OPT_STRATEGIC_MAP;
  if (cargo_view) {
    if (unit_info_screen != nullptr) unit_info_screen->screen_show();
  } else {
    unhighlight_deploy_hexes();
    tactical_map* view = current_view;
    KV_CHECK(view != nullptr, kCloseViewCheck);
    // The planet's scroll is stored before the space map becomes the current one.
    if (view != nullptr && planet != nullptr) store_planet_scroll(planet, view);
    set_current_map(&space_map);
    // In landing mode the transport stays selected for a further landing, provided it is still
    // alive.
    if ((game_state.option_bits & OPT_LANDING_MODE) && transport != nullptr && transport->live())
      select_unit_and_return(transport);
    else
      back_to_map();
  }
  landing_state.cargo_view = 0;
}
