/*
 * Finds the widget under a point without searching the whole form. register_form_regions rebuilds
 * the table from a form's callbacks, hot_region_add lists each rectangle in the grid cells it
 * touches, and hot_region_hit searches only the cell of the point. A form has to be registered
 * again when its widgets move or their callbacks change, as the table holds copies.
 */
#include "ui/hot_regions.h"

#include <algorithm>
#include <iterator>

#include "base/exception.h"
#include "ui/screen.h"

hot_region_table hot_regions;

void hot_region_clear(hot_region_table* t) {
  // Zero counts are enough to empty the grid; old entries beyond a cell's count are never read.
  std::fill(std::begin(t->cell_count), std::end(t->cell_count), uint8_t{0});
  t->count = 0;
}

void hot_region_add(hot_region_table* t, int x0, int y0, int x1, int y1, int widget_index, int mask) {
  KV_CHECK(t->count < HOT_MAX_REGIONS, kTooManyRegionsCheck);
  if (t->count >= HOT_MAX_REGIONS) return;
  const int k = t->count;
  t->regions[k] = hot_region{x0, y0, x1, y1, widget_index, mask};
  ++t->count;
  // Only the part on the screen is listed in the grid; the rectangle itself
  // keeps its corners, and a hit is tested against them.
  if (x1 < 0 || y1 < 0 || x0 > 639 || y0 > 479 || x1 < x0 || y1 < y0) return;
  const int cx0 = std::max(x0, 0) / HOT_CELL_W, cx1 = std::min(x1, 639) / HOT_CELL_W;
  const int cy0 = std::max(y0, 0) / HOT_CELL_H, cy1 = std::min(y1, 479) / HOT_CELL_H;
  for (int cx = cx0; cx <= cx1; ++cx)
    for (int cy = cy0; cy <= cy1; ++cy) {
      // Cells are numbered column by column, and hot_region_hit has to use the same formula.
      const int cell = cx * HOT_GRID + cy;
      KV_CHECK(t->cell_count[cell] < HOT_CELL_REGIONS, kFullHotCellCheck);
      if (t->cell_count[cell] >= HOT_CELL_REGIONS) continue;
      t->cells[cell][t->cell_count[cell]++] = static_cast<int16_t>(k);
    }
}

// Where rectangles overlap, the one added first wins among those that match the mask; for a form
// that is the lower widget index.
int hot_region_hit(const hot_region_table* t, int x, int y, int mask) {
  if (x < 0 || x > 639 || y < 0 || y > 479) return -1;
  const int cell = (x / HOT_CELL_W) * HOT_GRID + y / HOT_CELL_H;
  for (int i = 0; i < t->cell_count[cell]; ++i) {
    const hot_region& r = t->regions[t->cells[cell][i]];
    if (r.x0 <= x && x <= r.x1 && r.y0 <= y && y <= r.y1 && (r.mask & mask) != 0) return r.widget_index;
  }
  return -1;
}

int register_form_regions(widget* form, int count) {
  hot_region_clear(&hot_regions);
  for (int i = 0; i < count; ++i) {
    widget& w = form[i];
    uint16_t mask = 0;
    if (w.on_press) mask |= HOT_PRESS;
    if (w.on_release) mask |= HOT_RELEASE;
    if (w.on_press2) mask |= HOT_PRESS2;
    if (w.on_enter) mask |= HOT_ENTER;
    if (w.on_leave) mask |= HOT_LEAVE;
    if (w.on_move) mask |= HOT_MOVE;
    if (!mask) continue;
    w.event_mask = mask;
    // Corners are inclusive: x = 10 with a width of 20 ends at 29. A width of 0 gives x1 < x0, so
    // the region is counted but never hit.
    hot_region_add(&hot_regions, w.x, w.y, w.x + w.w - 1, w.y + w.h - 1, i, mask);
  }
  return hot_regions.count;
}
