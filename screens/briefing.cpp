/*
 * Drives the briefing form from building to the hand-over to play. screen_build points the text
 * box at the screen's own text buffer; compose fills that buffer for shown_side and first_line, so
 * it has to run before the box is drawn. Presses are dispatched by widget id: a portrait changes
 * the side and recomposes, an arrow starts a key repeat that runs line_scroll, and the release
 * stops it. The scroll functions are plain callbacks and reach the screen through the global
 * briefing_screen. Releasing the begin button leads to screen_done, which drops those callbacks
 * before it starts the battle.
 */
#include "screens/briefing.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "media/font.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "world/bldscen.h"
#include "world/scenarios.h"

namespace {

constexpr const char* kBattleShapes = "shapes\\battles.shp";
constexpr int kPortraitId = -1;
constexpr int kTitleId = 57;
constexpr int kUpId = 19;
constexpr int kDownId = 25;
constexpr int kBeginId = 51;
constexpr int kShownPortrait = 43;
constexpr int kPortraits[7] = {22, 36, 13, 18, 32, 27, 42};

briefing_screen_class* self() { return static_cast<briefing_screen_class*>(briefing_screen); }

// Null for an index outside the table; screen_show then shows no title and shape 0 for both
// portraits.
const scenario_info* current_scenario() {
  const int i = game_state.scenario_index;
  return i >= 0 && i < scenario_count ? &scenario_table[i] : nullptr;
}

// Moves one line up for direction 1 and down for any other value; 1 means the text moved. Going
// down, the end is found by asking: if first_line is 12 and compose(13) still gives 12, there is
// nothing further to show and nothing is redrawn.
int line_scroll(int direction) {
  briefing_screen_class* s = self();
  if (!s) return 0;
  if (direction == 1) {
    if (s->first_line == 0) return 0;
    s->compose(--s->first_line);
  } else {
    const int old = s->first_line;
    s->first_line = s->compose(old + 1);
    if (s->first_line == old) return 0;
  }
  s->redraw_text(direction);
  refresh_screen();
  return 1;
}

int page_scroll(int direction) {
  briefing_screen_class* s = self();
  if (!s) return 0;
  const int old = s->first_line;
  if (direction == 1) {
    if (old <= 0) return 0;
    s->first_line = s->compose(0);
  } else {
    s->first_line = s->compose(10000);
    if (s->first_line == old) return 0;
  }
  s->redraw_text(0);
  refresh_screen();
  return 0;
}

}  // namespace

int briefing_portrait(int race) {
  KV_CHECK(race >= 0 && race < 7, 3918);
  return race >= 0 && race < 7 ? kPortraits[race] : 0;
}

void briefing_screen_class::screen_build() {
  shapes = load_shape_table(kScreen2Shapes);
  common_shapes = load_shape_table(kScreenShapes);
  arrow_shapes = load_shape_table(kBattleShapes);
  form = form_alloc(9);
  widget* f = form;
  f[0].at(0, 0).picture(kScreen2Shapes, 3).release(widget_release_cb);
  f[1].at(38, 196).picture(kScreen2Shapes, 0).id(kPortraitId);
  f[2].at(545, 196).picture(kScreen2Shapes, 0).id(kPortraitId);
  f[3].at(188, 57).picture(kScreen2Shapes, kTitleId).id(kTitleId).with_text(text_font, nullptr, 243, 0, 22).no_fill();
  f[4].at(130, 116).picture(kScreen2Shapes, 6).with_text(text_font, text, 243, 20, 20).no_fill();
  f[5].at(506, 119).picture(kBattleShapes, 18).id(kUpId);
  f[6].placed(PLACE_BELOW, 5, 0, 197).picture(kBattleShapes, 24).id(kDownId);
  f[7].at(35, 451).picture(kScreen2Shapes, 59).with_text(text_font, nullptr, 243, 3, 5);
  f[8].at(292, 399).picture(kScreenShapes, kBeginId).id(kBeginId);
  for (int i : {1, 2, 5, 6, 8}) f[i].press(widget_press_cb);
  for (int i : {1, 2, 3, 5, 6, 8}) f[i].enter(widget_enter_cb).leave(widget_leave_cb);
  left_portrait = &f[1];
  right_portrait = &f[2];
  title = &f[3];
  text_box = &f[4];
  up_arrow = &f[5];
  down_arrow = &f[6];
  help_line = &f[7];
  widget_count = 9;
  shown_side = 1;
  first_line = 0;
}

void briefing_screen_class::screen_show() {
  scroll_held = 0;
  set_scroll_callbacks(line_scroll, page_scroll);
  animation_timers_stop();
  const scenario_info* sc = current_scenario();
  title->text = sc ? sc->title : nullptr;
  // Centres the title in a width of 258: a title 100 wide starts at (258 - 100) / 2 = 79.
  title->text_x = static_cast<int16_t>(sc && sc->title ? (258 - text_width(label_font, sc->title)) / 2 : 0);
  first_line = compose(first_line);
  left_portrait->shape_num[0] = static_cast<int16_t>(sc ? briefing_portrait(sc->first_race) : 0);
  right_portrait->shape_num[0] = static_cast<int16_t>(sc ? briefing_portrait(sc->second_race) : 0);
  show_form(form, widget_count, 0, 0);
  // Comes after the form is drawn, since the mark lies on top of a portrait.
  mark_shown_portrait();
  refresh_screen();
  current_screen = this;
}

void briefing_screen_class::screen_on_press(int id) {
  switch (id) {
    case kUpId:
    case kDownId: {
      const bool up = id == kUpId;
      scroll_held = 1;
      sound_click();
      widget* arrow = up ? up_arrow : down_arrow;
      draw_shape(&screen_viewport, arrow_shapes, up ? 19 : 25, arrow->x, arrow->y);
      key_repeat_start(line_scroll, up ? 1 : 2, 120);
      pressed_widget = last_widget;
      break;
    }
    case kBeginId:
      sound_click();
      if (last_widget) draw_shape(&screen_viewport, common_shapes, 44, last_widget->x, last_widget->y);
      pressed_widget = last_widget;
      break;
    case kPortraitId: {
      sound_click();
      // Both portraits carry the same id, so only the widget pressed tells the sides apart.
      const int side = last_widget == right_portrait ? 2 : 1;
      // The other side's orders start from their first line, while a click on the side already
      // shown keeps the place.
      if (side != shown_side) first_line = 0;
      shown_side = side;
      first_line = compose(first_line);
      draw_widget(form, text_box->index, widget_count);
      draw_widget(form, left_portrait->index, widget_count);
      draw_widget(form, right_portrait->index, widget_count);
      mark_shown_portrait();
      break;
    }
    default:
      break;
  }
}

void briefing_screen_class::screen_on_release(int id) {
  if (id == kUpId || id == kDownId) {
    scroll_held = 0;
    key_repeat_stop();
    draw_widget(form, text_box->index, widget_count);
  } else if (id == kBeginId) {
    screen_done();
  }
}

const char* briefing_screen_class::screen_help_text(int id) {
  if (!game_text) return nullptr;
  switch (id) {
    case kUpId: return game_text[403];
    case kDownId: return game_text[404];
    case kBeginId: return game_text[407];
    case kPortraitId: return game_text[532];
    default: return nullptr;
  }
}

void briefing_screen_class::screen_done() {
  set_scroll_callbacks(nullptr, nullptr);
  help_line->text = nullptr;
  start_battle();
  game_state.space_state = TC_SPACE_INIT;
  next_state = MS_PLAY;
  state_changed = 1;
}

// The buffer takes 20 lines of 52 characters with one extra byte each and a final byte, 20 * 53 +
// 1 = 1061, so the limits passed here must stay the constants that size text.
int briefing_screen_class::compose(int from) {
  return briefing_page(shown_side, from, text, static_cast<int>(sizeof text), kBriefingColumns, kBriefingLines);
}

// While an arrow is held both arrows are drawn as well: direction 1 gives faces 19 and 24, any
// other gives 18 and 25. Otherwise only the box is drawn.
void briefing_screen_class::redraw_text(int direction) {
  draw_widget(form, text_box->index, widget_count);
  if (!scroll_held) return;
  draw_shape(&screen_viewport, arrow_shapes, direction == 1 ? 19 : 18, up_arrow->x, up_arrow->y);
  draw_shape(&screen_viewport, arrow_shapes, direction == 1 ? 24 : 25, down_arrow->x, down_arrow->y);
}

void briefing_screen_class::mark_shown_portrait() {
  const widget* p = shown_side == 2 ? right_portrait : left_portrait;
  draw_shape(&screen_viewport, shapes, kShownPortrait, p->x, p->y);
}
