/*
 * Draws the mouse cursor into the back buffer and takes it out again around each copy to the
 * screen. Pointer moves and cursor changes only set a flag; redraw_cursor then works out the
 * wanted rectangle, widens the copy to cover both the old and the new place, saves the pixels
 * there and draws the shape. cursor_restore_under puts those pixels back from the same save-under,
 * so it has to follow the copy and come before anything else draws there. The cursors share one
 * shape table, and the save-under is sized for the largest of them.
 */
#include "ui/cursor.h"

#include <algorithm>

#include "base/exception.h"
#include "base/streams.h"
#include "media/bitmap.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "ui/event_pump.h"

cursor* current_cursor = nullptr;
cursor* cursors[kCursorCount] = {};

namespace {

shape_table* g_shapes = nullptr;
int32_t g_next_serial = 1;
int32_t g_max_w = 0, g_max_h = 0;
bool g_moved = false;
cursor_rect g_wanted;  // where the cursor is to be drawn

// The save-under: the back-buffer pixels under the drawn cursor.
bitmap* g_under = nullptr;
viewport g_under_vp;
cursor_rect g_saved;

// Runs from 1 to 999999 and then starts at 1 again, so 0 is never handed out.
int32_t next_serial() {
  const int32_t s = g_next_serial;
  g_next_serial = g_next_serial >= 999999 ? 1 : g_next_serial + 1;
  return s;
}

// An extent word of 0x001F000F gives a width of 32 and a height of 16. The maxima gathered here
// set the size of the save-under, so load_cursors measures every cursor before creating it.
void measure(cursor* c) {
  const int count = shape_count(c->shapes);
  if (c->shape_number >= count) {
    stream_printf(log_stream, "Cursor shape number too big: shape num = %d max=%d\n", c->shape_number, count);
    exception(kCursorShapeCheck, 1);
    return;
  }
  // The extent word holds the width and height less one; the save-under
  // takes the whole rectangle, so that no cursor pixel is left behind.
  const uint32_t extent = shape_extent_word(c->shapes, c->shape_number);
  const uint32_t origin = shape_origin_word(c->shapes, c->shape_number);
  c->width = static_cast<int32_t>(extent >> 16) + 1;
  c->height = static_cast<int32_t>(extent & 0xFFFF) + 1;
  // The halves of the origin are signed: 0xFFFE becomes -2, a hot spot outside the rectangle.
  c->hot_x = static_cast<int16_t>(origin >> 16);
  c->hot_y = static_cast<int16_t>(origin & 0xFFFF);
  g_max_w = std::max(g_max_w, c->width);
  g_max_h = std::max(g_max_h, c->height);
}

// The corners need no comparing, as they follow from the cursor and the mouse position. The serial
// catches a change of cursor while the mouse stands still.
bool differ(const cursor_rect& a, const cursor_rect& b) {
  return a.serial != b.serial || a.mouse_x != b.mouse_x || a.mouse_y != b.mouse_y;
}

bool is_empty(const clip_rect& r) { return r.x1 < r.x0 || r.y1 < r.y0; }
bool is_empty(const cursor_rect& r) { return r.x1 < r.x0 || r.y1 < r.y0; }

// Empty rectangles are handled apart, because taking the minimum and maximum with their corners
// would stretch the result to places nobody asked for.
void grow(clip_rect* c, const cursor_rect& r) {
  if (is_empty(r)) return;
  if (is_empty(*c)) {
    *c = clip_rect{r.x0, r.y0, r.x1, r.y1};
    return;
  }
  c->x0 = std::min(c->x0, r.x0);
  c->y0 = std::min(c->y0, r.y0);
  c->x1 = std::max(c->x1, r.x1);
  c->y1 = std::max(c->y1, r.y1);
}

void compute_wanted() {
  rect_make_empty(&g_wanted);
  g_wanted.mouse_x = pointer_x;
  g_wanted.mouse_y = pointer_y;
  if (!current_cursor) return;
  const cursor& c = *current_cursor;
  KV_CHECK(c.width <= g_max_w && c.height <= g_max_h, kCursorSaveUnderCheck);
  // Corners are inclusive and cut to the 640 x 480 screen. With the pointer at x = 2, hot_x = 5
  // and a width of 32, the cursor would start at -3, so x0 is 0 and x1 is 28.
  g_wanted.x0 = std::max(0, pointer_x - c.hot_x);
  g_wanted.y0 = std::max(0, pointer_y - c.hot_y);
  g_wanted.x1 = std::min(639, pointer_x - c.hot_x + c.width - 1);
  g_wanted.y1 = std::min(479, pointer_y - c.hot_y + c.height - 1);
  g_wanted.serial = c.serial;
}

}  // namespace

void rect_make_empty(cursor_rect* r) { *r = cursor_rect{}; }

void load_cursors() {
  // Frees an earlier set first, so loading twice is allowed. If the file can't be read the cursors
  // stay null, and selecting one shows nothing.
  reset_cursors();
  uint32_t size = 0;
  uint8_t* data = read_whole_file(kCursorFile, &size);
  if (!data) return;
  g_shapes = shape_table_adopt(data, size, kCursorFile);
  for (int k = 0; k < kCursorCount; ++k) {
    cursors[k] = new cursor;
    cursors[k]->shapes = g_shapes;
    cursors[k]->shape_number = k;
    cursors[k]->serial = next_serial();
    measure(cursors[k]);
  }
  g_under = bitmap_create(std::max(1, g_max_w), std::max(1, g_max_h));
  KV_CHECK(g_under != nullptr, kCursorSaveUnderCheck);
}

void reset_cursors() {
  for (cursor*& c : cursors) {
    delete c;
    c = nullptr;
  }
  // Cleared along with the set, since it may point to one of the cursors just deleted.
  current_cursor = nullptr;
  if (g_shapes) shape_table_free(g_shapes);
  g_shapes = nullptr;
  if (g_under) bitmap_destroy(g_under);
  g_under = nullptr;
  g_max_w = g_max_h = 0;
  g_moved = false;
  rect_make_empty(&g_wanted);
  rect_make_empty(&g_saved);
}

void set_cursor(cursor* c) {
  current_cursor = c;
  g_moved = true;
}

// A number outside the set hides the cursor.
void select_cursor(int n) { set_cursor(n >= 0 && n < kCursorCount ? cursors[n] : nullptr); }

void hide_mouse_cursor() { set_cursor(nullptr); }

void cursor_moved() { g_moved = true; }

int cursor_dirty() { return g_moved ? 1 : 0; }

// Bit 1 of the result (value 2) says the cursor changed, bit 0 (value 1) that it was drawn over
// saved pixels. The caller keeps `drawn` between calls, as it tells where the cursor was last
// time.
int redraw_cursor(cursor_rect* drawn, clip_rect* copy) {
  if (g_moved) {
    compute_wanted();
    g_moved = false;
  }
  const bool changed = differ(*drawn, g_wanted);
  if (changed) {
    grow(copy, *drawn);
    grow(copy, g_wanted);
    *drawn = g_wanted;
  } else {
    // An unchanged cursor still has to be drawn when the copy touches it, or the copy would wipe
    // it off the screen.
    const bool overlap = !is_empty(*copy) && !is_empty(*drawn) && copy->x0 <= drawn->x1 &&
                         drawn->x0 <= copy->x1 && copy->y0 <= drawn->y1 && drawn->y0 <= copy->y1;
    if (!overlap) return 0;
  }
  int result = changed ? 2 : 0;
  // Emptied before the attempt, so a save that fails leaves cursor_restore_under nothing to put
  // back.
  rect_make_empty(&g_saved);
  if (!is_empty(*drawn) && g_under && back_buffer.data && current_cursor) {
    // The limits are inclusive and shrink with a cursor cut by the screen edge: 29 visible columns
    // give an x_max of 28.
    g_under->x_max = drawn->x1 - drawn->x0;
    g_under->y_max = drawn->y1 - drawn->y0;
    g_under_vp = viewport{g_under, 0, 0, g_under->x_max, g_under->y_max};
    const viewport from{&back_buffer, drawn->x0, drawn->y0, drawn->x1, drawn->y1};
    // The shape is drawn only once the pixels are saved; otherwise it would stay in the back
    // buffer.
    if (copy_viewport(&from, 0, 0, &g_under_vp, 0, 0, -1) == 0) {
      g_saved = *drawn;
      draw_shape(&screen_viewport, current_cursor->shapes, current_cursor->shape_number, drawn->mouse_x,
                 drawn->mouse_y);
      result |= 1;
    }
  }
  return result;
}

void cursor_restore_under() {
  if (is_empty(g_saved) || !g_under || !back_buffer.data) return;
  const viewport to{&back_buffer, g_saved.x0, g_saved.y0, g_saved.x1, g_saved.y1};
  copy_viewport(&g_under_vp, 0, 0, &to, 0, 0, -1);
}
