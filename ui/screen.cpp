/*
 * Draws screens made of widgets and hands mouse events to them. A screen fills its form with the
 * chained setters, show_form makes it the shown form, and draw_form places and draws the widgets
 * and then registers their mouse regions. The generic callbacks pass an event to current_screen
 * with the widget's user_value. show_form leaves current_screen null, so a screen has to set it
 * after the call or the callbacks fail their checks. last_widget and pressed_widget carry a press
 * over to its release.
 */
#include "ui/screen.h"

#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/memory.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "base/streams.h"
#include "media/display.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "ui/event_pump.h"
#include "ui/hot_regions.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/timers.h"

screen* current_screen = nullptr;
widget* form = nullptr;
int32_t form_count = 0;

// ---- Widget set-up ------------------------------------------------------------

widget& widget::at(int px, int py) {
  placement = PLACE_ABSOLUTE;
  x = static_cast<int16_t>(px);
  y = static_cast<int16_t>(py);
  return *this;
}

widget& widget::placed(uint16_t how, int reference, int px, int py) {
  placement = how;
  ref = static_cast<int16_t>(reference);
  // A negative offset works through 16-bit wrapping: -5 becomes 65531, and from a reference at 100
  // lay_out casts 65631 back to 95.
  dx = static_cast<uint16_t>(px);
  dy = static_cast<uint16_t>(py);
  return *this;
}

widget& widget::picture(const char* path, int normal, int pressed) {
  shape_path = path;
  no_shape = 0;
  shape_num[0] = static_cast<int16_t>(normal);
  if (pressed >= 0) shape_num[1] = static_cast<int16_t>(pressed);
  return *this;
}

widget& widget::area(int width, int height) {
  no_shape = 1;
  w = static_cast<int16_t>(width);
  h = static_cast<int16_t>(height);
  return *this;
}

widget& widget::with_text(const struct font* f, const char* t, int colour, int tx, int ty) {
  font = f;
  // The pointer is kept, not the characters, so the text must outlive its use by the form.
  text = t;
  text_colour = static_cast<uint8_t>(colour);
  text_x = static_cast<int16_t>(tx);
  text_y = static_cast<int16_t>(ty);
  return *this;
}

widget& widget::id(int value) {
  user_value = value;
  return *this;
}

widget& widget::no_fill() {
  transparent = 1;
  return *this;
}

widget& widget::press(widget_callback cb) {
  on_press = cb;
  return *this;
}
widget& widget::release(widget_callback cb) {
  on_release = cb;
  return *this;
}
widget& widget::press2(widget_callback cb) {
  on_press2 = cb;
  return *this;
}
widget& widget::enter(widget_callback cb) {
  on_enter = cb;
  return *this;
}
widget& widget::leave(widget_callback cb) {
  on_leave = cb;
  return *this;
}
widget& widget::move(widget_callback cb) {
  on_move = cb;
  return *this;
}

// ---- Screens --------------------------------------------------------------------

screen::~screen() {
  // The size must match the one allocated, hence form_capacity rather than widget_count.
  if (form) mem_free_sized(form, sizeof(widget) * static_cast<size_t>(form_capacity), 0);
}

void screen::screen_close() {}
void screen::screen_done() {}

widget* screen::form_alloc(int capacity) {
  auto* f = static_cast<widget*>(mem_alloc_named(sizeof(widget) * static_cast<size_t>(capacity), "form"));
  for (int i = 0; i < capacity; ++i) {
    // draw_widget and draw_form check this mark to catch a pointer that is no widget, or a widget
    // that was overwritten.
    f[i].magic = WIDGET_MAGIC;
    f[i].index = static_cast<int16_t>(i);
  }
  form_capacity = capacity;
  return f;
}

int graphics_start() { return display_init(); }

// ---- Drawing ----------------------------------------------------------------------

const uint8_t* widget_colour_table(const struct font* f, int colour) {
  // label_font ignores the colour. Other fonts share one table, so the colour holds until the next
  // call that sets it.
  if (f != nullptr && f == label_font) return plain_colour_table;
  text_colour_table[1] = static_cast<uint8_t>(colour);
  return text_colour_table;
}

void draw_widget_text(widget* w, const viewport* vp, int x, int y) {
  if (!w->text || !w->font) return;
  const uint8_t* colours = widget_colour_table(w->font, w->text_colour);
  const int step = font_height(w->font) + 2;
  int line_y = y + w->text_y;
  char line[256];
  for (const char* p = w->text;;) {
    const char* end = std::strchr(p, '\n');
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    // A line longer than the screen could show is cut.
    const size_t kept = n < sizeof line - 1 ? n : sizeof line - 1;
    std::memcpy(line, p, kept);
    line[kept] = '\0';
    draw_text_nonempty(const_cast<viewport*>(vp), x + w->text_x, line_y, w->font, line, colours);
    line_y += step;
    if (!end) break;
    p = end + 1;
  }
}

namespace {

// Places w by its reference; depth keeps a reference cycle from recursing
// without end (the widget then stays where it is).
void lay_out(widget* form, int count, widget& w, int depth) {
  if (w.placement == PLACE_ABSOLUTE || w.ref < 0 || w.ref >= count || w.ref == w.index || depth > count)
    return;
  widget& r = form[w.ref];
  // The reference's place and size are needed below, so it is drawn first; its own reference may
  // be drawn before it in turn.
  if (r.laid_out != WIDGET_LAID_OUT) draw_widget(form, w.ref, count);
  int x = w.x, y = w.y;
  switch (w.placement) {
    // A widget 30 wide with dx 10, left of a reference at x 100, lands at 100 - 30 - 10 = 60.
    case PLACE_LEFT: x = r.x - w.w - w.dx; y = r.y + w.dy; break;
    case PLACE_RIGHT: x = r.x + r.w + w.dx; y = r.y + w.dy; break;
    case PLACE_ABOVE: x = r.x + w.dx; y = r.y - w.h - w.dy; break;
    case PLACE_BELOW: x = r.x + w.dx; y = r.y + r.h + w.dy; break;
    case PLACE_OFFSET: x = r.x + w.dx; y = r.y + w.dy; break;
    default: break;
  }
  w.x = static_cast<int16_t>(x);
  w.y = static_cast<int16_t>(y);
}

// lay_out and draw_widget call each other, and the count of open calls has to survive the way
// through draw_widget, which takes no depth.
int g_layout_depth = 0;

}  // namespace

void draw_widget(widget* form, int index, int count) {
  if (!form || index < 0 || index >= count) return;
  widget& w = form[index];
  KV_CHECK(w.magic == WIDGET_MAGIC, 3772);
  int n = 0;
  if (!w.no_shape) {
    if (!w.shapes) {
      KV_CHECK(w.shape_path != nullptr, 3080);
      if (!w.shape_path) return;
      w.shapes = load_shape_table(w.shape_path);
    }
    // States of 6 and up show the first picture.
    n = w.shape_num[w.state < 6 ? w.state : 0];
    if (n < 0 || n >= shape_count(w.shapes)) {
      stream_printf(log_stream, "Shape number too big: shape file = %s, shape num = %d\n", w.shape_path, n);
      exception(69, 1);
      return;
    }
  }
  if (w.laid_out != WIDGET_LAID_OUT) {
    if (!w.no_shape) {
      // Width is in the high half, height in the low: 0x0020000A is 32 by 10. Both are needed
      // before lay_out, which subtracts them for PLACE_LEFT and PLACE_ABOVE.
      const uint32_t extent = shape_extent_word(w.shapes, n);
      w.w = static_cast<int16_t>(extent >> 16);
      w.h = static_cast<int16_t>(extent & 0xFFFF);
    }
    ++g_layout_depth;
    lay_out(form, count, w, g_layout_depth);
    --g_layout_depth;
  }
  if (!w.transparent) fill_rect_black(w.x, w.y, w.x + w.w + 1, w.y + w.h + 1);
  if (!w.no_shape) draw_shape(&screen_viewport, w.shapes, n, w.x, w.y);
  if (w.text) draw_widget_text(&w, &screen_viewport, w.x, w.y);
  w.laid_out = WIDGET_LAID_OUT;
}

void draw_form(widget* form, int count, int refresh) {
  for (int i = 0; i < count; ++i) KV_CHECK(form[i].magic == WIDGET_MAGIC, 3772);
  // Clearing all marks first makes the references be placed anew; a widget drawn early as a
  // reference is then skipped in the loop below.
  for (int i = 0; i < count; ++i) form[i].laid_out = 0;
  for (int i = 0; i < count; ++i)
    if (form[i].laid_out != WIDGET_LAID_OUT) draw_widget(form, i, count);
  // Comes after the drawing, when positions and sizes are settled.
  register_form_regions(form, count);
  if (refresh) refresh_screen();
  // Looks for a widget overwritten during the drawing.
  for (int i = 0; i < count; ++i) KV_CHECK(form[i].magic == WIDGET_MAGIC, 3771);
}

void show_form(widget* f, int count, int refresh, int clear) {
  KV_CHECK(f != nullptr && f[0].magic == WIDGET_MAGIC, 3770);
  if (!f) return;
  message_line_clear(0);
  form = f;
  form_count = count;
  // It may point into the form shown before.
  hovered_widget = nullptr;
  debug_timer_stop();
  // message_line_clear returns early when called from within itself, so the timer and the option
  // bit are dealt with here as well.
  message_timer_stop();
  game_state.option_bits &= ~OPT_MESSAGE_LINE;
  if (clear && back_buffer.data) std::memset(back_buffer.data, 0, 640 * 480);
  draw_form(f, count, refresh);
  current_screen = nullptr;
}

void show_form_cleared(widget* f, int count, int refresh) { show_form(f, count, refresh, 1); }

// ---- Generic callbacks -------------------------------------------------------------

void press_last_widget(screen* s, int pressed_shape) {
  sound_click();
  if (s->last_widget) draw_shape(&screen_viewport, s->shapes, pressed_shape, s->last_widget->x, s->last_widget->y);
  s->pressed_widget = s->last_widget;
}

void widget_press_cb(widget* w) {
  if (in_idle_pump) return;
  KV_CHECK(current_screen != nullptr, 3777);
  KV_CHECK(w != nullptr, 3778);
  screen* s = current_screen;
  if (!s || !w) return;
  s->last_widget = w;
  // Stays null unless the screen sets it, as press_last_widget does; widget_release_cb then does
  // nothing.
  s->pressed_widget = nullptr;
  s->screen_on_press(w->user_value);
  refresh_screen();
  s->last_widget = nullptr;
}

void widget_release_cb(widget* w) {
  if (in_idle_pump) return;
  KV_CHECK(current_screen != nullptr, 3787);
  // Kept in a local because screen_on_release below may make another screen current.
  screen* s = current_screen;
  if (!s || !s->pressed_widget) return;
  KV_CHECK(w != nullptr, 3788);
  KV_CHECK(w == nullptr || w->magic == WIDGET_MAGIC, 3625);
  // The widget that was pressed counts, not the one under the mouse, so w is checked but not used.
  widget* p = s->pressed_widget;
  // Draws the normal picture over the pressed one.
  draw_widget(s->form, p->index, s->widget_count);
  s->last_widget = p;
  s->screen_on_release(p->user_value);
  refresh_screen();
  if (!s->keep_pressed) {
    s->last_widget = nullptr;
    s->pressed_widget = nullptr;
  }
}

void widget_enter_cb(widget* w) {
  KV_CHECK(current_screen != nullptr, 3783);
  KV_CHECK(w != nullptr, 3784);
  screen* s = current_screen;
  if (!s || !w) return;
  s->last_widget = w;
  if (!s->help_line) return;
  s->help_line->text = s->screen_help_text(w->user_value);
  // Unless marked no_fill, the help line is blackened first, which removes the old text.
  draw_widget(s->form, s->help_line->index, s->widget_count);
  refresh_screen();
}

void widget_leave_cb(widget* w) {
  KV_CHECK(current_screen != nullptr, 3785);
  KV_CHECK(w != nullptr, 3786);
  screen* s = current_screen;
  if (!s || !s->help_line) return;
  s->help_line->text = nullptr;
  draw_widget(s->form, s->help_line->index, s->widget_count);
  refresh_screen();
}
