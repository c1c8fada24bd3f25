/*
 * Moves a map view under the pointer and finds the hex at a pixel. Drags and momentum steps end in
 * scroll_tactical_map, which adds the pixel delta to the sub-cell offset, settles it into a first
 * cell and a remainder, redraws and refreshes the screen. The functions that bring hexes into view
 * only set the scroll position and report whether they did, leaving the drawing to their caller.
 * Visibility and pixel lookups read the positions stored in the cells, so they describe the last
 * placement and not a scroll position set since. The drag and hover state is shared by all views.
 */
#include "ui/tactical_map_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "media/display.h"
#include "rules/hex_info.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/tactical_map_draw.h"
#include "world/tactical_map.h"
#include "ui/timers.h"
#include "world/game_rules.h"
#include "world/map.h"

namespace {

// Where the pointer was at the start of the drag or the end of the last scroll; the next drag
// delta is measured from here.
int g_drag_x = 0, g_drag_y = 0;
int g_last_dx = 0, g_last_dy = 0;
// A ring of the last five drag deltas, which map_momentum sums for its direction; g_sample_index
// is the slot written next.
int g_samples_x[5] = {}, g_samples_y[5] = {};
int g_sample_index = 0;
// Set by any scroll that clamps and cleared only when map_momentum starts, so it can also tell of
// a drag that hit the edge.
int g_edge_hit = 0;
// The hex last reported, or -1, so that a resting pointer does not report it again. Plain hovering
// and clamped scrolling make different calls and so remember their hexes separately.
int g_map_hover = -1;
int g_scroll_hover = -1;

// The length in pixels of one momentum or direction step.
constexpr int kStep = 12;

// One axis of a scroll: the first cell and the sub-cell offset, clamped at
// both edges; between them the offset is brought within its range by
// "settle", which moves the first cell (true: test again). Returns whether
// it clamped.
template <typename Settle>
bool settle_axis(int& first, int& sub, int unit, int max, Settle settle) {
  // A positive offset uncovers earlier cells, so whole units are taken off first: with unit 40,
  // first 5 and offset 95 become first 3 and, after the remainder below, 15.
  first -= sub / unit;
  for (;;) {
    if (first < 1) {
      first = 1;
      sub = 0;
      return true;
    }
    // Tested before the remainder is taken, so an offset pointing past the edge is dropped whole.
    // An offset of 0 at the edge is not a clamp.
    if ((first == 1 && sub > 0) || (first == max && sub < 0)) {
      sub = 0;
      return true;
    }
    if (first > max) {
      first = max;
      sub = 0;
      return true;
    }
    // The remainder keeps its sign and is smaller than one unit, which leaves settle at most a
    // short correction.
    sub %= unit;
    if (!settle(first, sub)) return false;
  }
}

// Columns: the offset stays within -column_part_a..+column_part_a.
bool settle_columns(tactical_map* v) {
  // With pitch 40 and a 30, an offset of 35 becomes -5 and the first column drops by one. The
  // range must span a whole pitch (2 * a + 1 >= pitch), or an offset could swing between the two
  // branches without end.
  const int pitch = v->column_pitch, a = v->column_part_a;
  return settle_axis(v->scroll.first_col, v->scroll.sub_x, pitch, v->max_first_column, [&](int& first, int& sub) {
    if (sub > a) {
      sub -= pitch;
      --first;
      return true;
    }
    if (sub < -a) {
      sub += pitch;
      ++first;
      return true;
    }
    return false;
  });
}

// Rows: the offset ends in -(cell_height - 1)..0.
bool settle_rows(tactical_map* v) {
  // With a height of 36, an offset of 10 becomes -26 and the first row drops by one; the edge
  // tests then run again on the new row.
  const int h = v->cell_height;
  return settle_axis(v->scroll.first_row, v->scroll.sub_y, h, v->max_first_row, [&](int& first, int& sub) {
    if (sub <= 0) return false;
    sub -= h;
    --first;
    return true;
  });
}

// Pane width and height as the visibility tests measure them.
int pane_width(const tactical_map* v) { return v->pane_w; }
int pane_height(const tactical_map* v) { return v->pane_h; }

// The cell must fit the pane on all four sides. bottom_inclusive decides a cell that just touches
// the bottom: with pane height 400 and cell height 40, y = 360 counts only when it is set.
bool wholly_visible(const tactical_map* v, int hex, bool bottom_inclusive) {
  if (!view_has_hex(v, hex) || static_cast<size_t>(hex) >= v->in_view.size() ||
      v->in_view[static_cast<size_t>(hex)] != 'Y')
    return false;
  const tactical_hex& c = v->cells[static_cast<size_t>(hex)];
  const int bottom = pane_height(v) - v->cell_height;
  return c.screen_x >= 0 && c.screen_y >= 0 && c.screen_x <= pane_width(v) - v->cell_width &&
         (bottom_inclusive ? c.screen_y <= bottom : c.screen_y < bottom);
}

// Step 2 of the least movement toward a hex; whether it moved.
bool move_toward(tactical_map* v, int hex) {
  // Hexes are numbered down each column, so the quotient is the column and the remainder the row.
  const int c = hex / v->rows, r = hex % v->rows;
  tactical_scroll& s = v->scroll;
  bool moved = false;
  auto set_col = [&](int value) {
    s.first_col = value;
    s.sub_x = 0;
    moved = true;
  };
  auto set_row = [&](int value) {
    s.first_row = value;
    s.sub_y = 0;
    moved = true;
  };
  if (c < s.first_col) set_col(c);
  if (r < s.first_row) set_row(r);
  // Puts the hex in the last visible column: with 8 visible from column 3, column 12 lies past 10,
  // so the first becomes 5.
  if (c > s.first_col + v->visible_columns - 1) set_col(c - v->visible_columns + 1);
  if (r > s.first_row + v->visible_rows - 2) set_row(r - v->visible_rows + 1);
  if (s.first_col > v->max_first_column) set_col(v->max_first_column);
  if (s.first_row > v->max_first_row) set_row(v->max_first_row);
  // The lower limit comes last so that it wins when a small map has a maximum below 1.
  if (s.first_col < 1) set_col(1);
  if (s.first_row < 1) set_row(1);
  return moved;
}

// Runs before the redraw, so the hex is looked up from the cells' earlier positions. Leaving the
// cells resets the memory, and coming back to the same hex reports it again.
void note_hover_after_clamp(tactical_map* v) {
  int hex = -1;
  pixel_to_hex(v, pointer_x, pointer_y, &hex);
  if (hex < 0) {
    g_scroll_hover = -1;
    return;
  }
  if (hex == g_scroll_hover) return;
  hover_hex(hex, 0);
  const tactical_hex& c = v->cells[static_cast<size_t>(hex)];
  show_hex_tooltip(hex, c.terrain_class, hex / v->rows, hex % v->rows, 0);
  g_scroll_hover = hex;
}

}  // namespace

int map_scroll_edge_hit() { return g_edge_hit; }
// A null view only forgets the hover. Otherwise positive deltas move the picture right and down,
// and the redraw is full or limited to the uncovered strips.
int scroll_tactical_map(tactical_map* view, int dx, int dy) {
  if (view == nullptr) {
    g_scroll_hover = -1;
    return 0;
  }
  view->scroll.sub_x += dx;
  view->scroll.sub_y += dy;
  // Each axis gets its own statement; joined in one || expression, a clamped column would leave
  // the rows unsettled.
  const bool col_clamp = settle_columns(view);
  const bool row_clamp = settle_rows(view);
  const bool clamp = col_clamp || row_clamp;
  if (clamp) g_edge_hit = 1;
  const bool shown = tactical_map_is_shown(view);
  if (clamp) {
    note_hover_after_clamp(view);
    if (shown) draw_tactical_map(view, 0, 0, 0, 0);
  } else if (key_help_on || debug_lines_enabled) {
    // Something is drawn over the pane: the whole pane again.
    if (shown) draw_tactical_map(view, 0, 0, 0, 0);
  } else {
    const int pw = view->pane_w, ph = view->pane_h;
    const viewport vp = tactical_map_viewport(view);
    // After a clamp the map may have moved less than (dx, dy), so only an unclamped scroll may
    // shift the pixels. The shift must precede the draw, which leaves the keep rectangle as it
    // finds it.
    scroll_rect(&vp, dx, dy);
    if (shown) {
      // With a pane 600 wide, dx = 12 keeps 12..600 and dx = -12 keeps 0..588; the rest is drawn
      // anew.
      const int kx0 = dx > 0 ? dx : 0, kx1 = dx > 0 ? pw : pw + dx;
      const int ky0 = dy > 0 ? dy : 0, ky1 = dy > 0 ? ph : ph + dy;
      draw_tactical_map(view, kx0, ky0, kx1, ky1);
    }
  }
  refresh_screen();
  // Moving the origin even after a clamp discards the pointer travel beyond the edge, so dragging
  // back responds at once.
  g_drag_x = pointer_x;
  g_drag_y = pointer_y;
  return 0;
}

// Clearing the samples keeps an earlier drag from steering the momentum of this one.
void map_drag_begin() {
  g_drag_x = pointer_x;
  g_drag_y = pointer_y;
  g_last_dx = g_last_dy = 0;
  std::fill(std::begin(g_samples_x), std::end(g_samples_x), 0);
  std::fill(std::begin(g_samples_y), std::end(g_samples_y), 0);
  g_sample_index = 0;
}

// Returns 1 only when it scrolled. While a right drag or the AI turn option is on, no hover is
// reported.
int ui_map_drag_hover(tactical_map* view) {
  if (view == nullptr) {
    scroll_tactical_map(nullptr, 0, 0);
    g_map_hover = -1;
    return 0;
  }
  if (right_dragging || (game_state.option_bits & OPT_AI_TURN)) {
    if (!right_drag_scrolling) return 0;
    const int dx = pointer_x - g_drag_x, dy = pointer_y - g_drag_y;
    if (dx == 0 && dy == 0) return 0;
    g_last_dx = dx;
    g_last_dy = dy;
    // A motionless pointer returned above, so pauses add no zeros and the older samples stay in
    // the ring.
    g_samples_x[g_sample_index] = dx;
    g_samples_y[g_sample_index] = dy;
    g_sample_index = (g_sample_index + 1) % 5;
    scroll_tactical_map(view, dx, dy);
    return 1;
  }
  int hex = -1;
  if (pixel_to_hex(view, pointer_x, pointer_y, &hex) != 0) {
    g_map_hover = -1;
    return 0;
  }
  if (hex == g_map_hover) return 0;
  if (hex >= static_cast<int>(view->cells.size())) {
    g_map_hover = -1;
    return 0;
  }
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  hex_hover(hex, c.terrain_class, hex / view->rows, hex % view->rows);
  hover_full_refresh = 1;
  g_map_hover = hex;
  return 0;
}

// Returns 1 when there is no view, no movement to continue or an edge was hit, and 0 otherwise.
int map_momentum(tactical_map* view, int momentum, int direction) {
  g_edge_hit = 0;
  if (view == nullptr) return 1;
  int step_x = 0, step_y = 0;
  if (momentum) {
    int X = 0, Y = 0;
    for (int i = 0; i < 5; ++i) {
      X += g_samples_x[i];
      Y += g_samples_y[i];
    }
    // The signs are saved before the sums lose them and are put back when scrolling.
    const int sx = X < 0 ? -1 : 1, sy = Y < 0 ? -1 : 1;
    X = std::abs(X);
    Y = std::abs(Y);
    // A nearly straight drag scrolls straight.
    if (X > Y && Y != 0 && X / Y > 4) Y = 0;
    // Whole-number division sets the limit: 50 against 10 gives 5 and drops the smaller axis, 49
    // against 10 gives 4 and keeps it.
    if (X <= Y && X != 0 && Y / X > 4) X = 0;
    if (Y != 0) {
      // Scales the direction to kStep: sums of 30 and 40 give r = 0.75, g = 12 / 1.25 = 9.6 and
      // steps of 7 and 9 after truncation.
      const double r = static_cast<double>(X) / Y;
      const double g = kStep / std::sqrt(r * r + 1.0);
      step_x = static_cast<int>(r * g);
      step_y = static_cast<int>(g);
    } else if (X != 0) {
      // Y is 0 here, so r is 0 and the step is the full 12 pixels sideways.
      const double r = static_cast<double>(Y) / X;
      const double g = kStep / std::sqrt(r * r + 1.0);
      step_x = static_cast<int>(g);
      step_y = static_cast<int>(r * g);
    }
    // Neither step is negative, so a sum of 0 means both are 0, as after a drag without samples.
    if (step_x + step_y == 0) return 1;
    scroll_tactical_map(view, sx * step_x, sy * step_y);
  } else {
    switch (direction) {
      // A negative delta moves the picture up and the view down the map; an unlisted direction
      // scrolls nothing and returns 0.
      case 1: scroll_tactical_map(view, 0, -kStep); break;
      case 2: scroll_tactical_map(view, 0, kStep); break;
      case 3: scroll_tactical_map(view, -kStep, 0); break;
      case 4: scroll_tactical_map(view, kStep, 0); break;
      default: break;
    }
  }
  return g_edge_hit;
}

// Returns 0 with the hex in out, or -1 with out set to -1. It estimates a column and row, then
// picks the nearest centre among the cells around them.
int pixel_to_hex(const tactical_map* view, int x, int y, int* out) {
  if (out) *out = -1;
  if (view == nullptr || view->rows <= 0 || view->column_pitch <= 0 || view->cell_height <= 0) return -1;
  const int px = x - view->pane_x, py = y - view->pane_y;
  // This need not be exact, because the search below also covers one column and one row to each
  // side.
  const int c = (px - view->scroll.sub_x) / view->column_pitch + view->scroll.first_col - 1;
  // The row estimate reads where the full draw put the column's first row;
  // a column off the map has no cell to read.
  int y0 = view->scroll.sub_y;
  const int probe = c * view->rows + view->scroll.first_row;
  if (c >= 0 && c < view->columns && view->scroll.first_row < view->rows && view_has_hex(view, probe))
    y0 = view->cells[static_cast<size_t>(probe)].screen_y;
  const int r = (py - y0) / view->cell_height + view->scroll.first_row;
  int best = 999999, found = -1;
  for (int col = c - 1; col <= c + 1; ++col) {
    if (col < 0 || col >= view->columns) continue;
    for (int row = r - 1; row <= r + 1; ++row) {
      // Rows off the column would name another column's cells.
      if (row < 0 || row >= view->rows) continue;
      const int hex = col * view->rows + row;
      if (static_cast<size_t>(hex) >= view->in_view.size() || view->in_view[static_cast<size_t>(hex)] != 'Y')
        continue;
      const tactical_hex& cell = view->cells[static_cast<size_t>(hex)];
      // Both ends count, so a pixel can fall to several cells, and the nearest centre decides. For
      // pixel (50, 50), centres (40, 50) and (62, 50) give 100 and 144, so the first wins; a tie
      // keeps the one found earlier.
      if (py < cell.screen_y || py > cell.screen_y + view->cell_height) continue;
      const int ddx = cell.screen_x + view->centre_x - px, ddy = cell.screen_y + view->centre_y - py;
      const int d = ddx * ddx + ddy * ddy;
      if (d < best) {
        best = d;
        found = hex;
      }
    }
  }
  if (found < 0) return -1;
  if (out) *out = found;
  return 0;
}

bool tactical_hex_wholly_visible(const tactical_map* view, int hex) { return wholly_visible(view, hex, false); }

int ui_center_on_hex(tactical_map* view, int hex, int only_if_hidden) {
  if (view == nullptr) return 0;
  KV_CHECK(view_has_hex(view, hex), 776);
  if (only_if_hidden && wholly_visible(view, hex, false)) return 0;
  // Half the visible columns go before the hex: column 20 with 9 visible gives 16, cut to the
  // maximum if that is lower.
  int column = hex / view->rows - view->visible_columns / 2;
  column = column > 0 ? std::min(column, view->max_first_column) : 1;
  int row = hex % view->rows - view->visible_rows / 2;
  row = row > 0 ? std::min(row, view->max_first_row) : 1;
  // The sub-cell offsets are cleared, and the outer max keeps the first cell at 1 or more even
  // when the view's maximum is below that.
  view->scroll = {0, 0, std::max(column, 1), std::max(row, 1)};
  return 1;
}

int ui_bring_hex_into_view(tactical_map* view, int hex) {
  if (view == nullptr) return 0;
  KV_CHECK(view_has_hex(view, hex), 777);
  // A hex flush with the bottom edge is left alone here, while centring treats it as hidden.
  if (wholly_visible(view, hex, true)) return 0;
  return move_toward(view, hex) ? 1 : 0;
}

int ui_tactical_map_show_pair(tactical_map* view, int a, int b) {
  if (view == nullptr) return 0;
  KV_CHECK(view_has_hex(view, a), 774);
  KV_CHECK(view_has_hex(view, b), 775);
  if (view == space_map.view && the_rules.hex_unexplored(a) && the_rules.hex_unexplored(b)) return 0;
  if (wholly_visible(view, a, false) && wholly_visible(view, b, false)) return 0;
  // Each move can push the other hex out, so both get a second turn. If they are too far apart to
  // fit together, b moves last and stays in view.
  bool moved = move_toward(view, a);
  moved |= move_toward(view, b);
  moved |= move_toward(view, a);
  moved |= move_toward(view, b);
  return moved ? 1 : 0;
}

void center_on_selected(tactical_map* view, int only_if_hidden) {
  if (view == nullptr || view->selected_hex < 0) return;
  if (view == space_map.view && the_rules.hex_unexplored(view->selected_hex)) return;
  center_on_hex(view, view->selected_hex, only_if_hidden);
}

// The scroller serves the world's and the rules' map views (start-up).
void register_map_view_scrolling() {
  // Held by reference, so the assignments fill the shared slots; views reach these functions
  // through the hooks only after this has run.
  map_view_hooks& hooks = map_view_hook_slots();
  hooks.drag_hover = ui_map_drag_hover;
  hooks.center_on_hex = ui_center_on_hex;
  hooks.bring_into_view = ui_bring_hex_into_view;
  hooks.show_pair = ui_tactical_map_show_pair;
}
