// A map view: its lifecycle, geometry, scroll records and the sweeps over
// all its cells. The cells themselves are set in tactical_hex.cpp.
#include "world/tactical_map.h"

#include <algorithm>
#include <ostream>
#include <unordered_set>

#include "base/cache_check.h"
#include "base/exception.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_view_hooks.h"

namespace {
// Does not own the view. tactical_map_free sets it back to null when the view it deletes is the
// shown one.
tactical_map* g_shown_view = nullptr;
}

tactical_map* shown_view() { return g_shown_view; }
void set_shown_view(tactical_map* view) { g_shown_view = view; }

const std::string shape_name::kEmpty;

// An empty name keeps the pointer to kEmpty that the member starts with, so a name built from ""
// equals a default one even though two names are compared by pointer.
shape_name::shape_name(const std::string& name) {
  // Names live as long as the program; the set only grows by the shape
  // files the game and its saved games name.
  static std::unordered_set<std::string> interned;
  // Inserting a text already present yields the stored string, so equal texts share one address.
  // The set's elements stay put when it rehashes, so pointers handed out earlier remain good.
  if (!name.empty()) name_ = &*interned.insert(name).first;
}

// Null is turned into an empty text first, as std::string must not be built from a null pointer.
shape_name::shape_name(const char* name) : shape_name(name != nullptr ? std::string(name) : std::string()) {}

std::ostream& operator<<(std::ostream& out, const shape_name& name) { return out << name.str(); }

tactical_map* tactical_map_create(int columns, int rows) {
  auto* v = new tactical_map();
  // A negative size becomes 0, giving a view without cells, which tactical_map_fields_valid
  // refuses.
  v->columns = std::max(columns, 0);
  v->rows = std::max(rows, 0);
  // Cells run column by column: with 10 rows, hex 23 is column 2, row 3. Both factors are widened
  // before multiplying so the product is not formed in int.
  v->cells.resize(static_cast<size_t>(v->columns) * static_cast<size_t>(v->rows));
  v->in_view.assign(v->cells.size(), 0);
  // The new cells bring levels of their own, so levels remembered at the previous count must not
  // be reused.
  count_tactical_level_write();
  return v;
}

// Everything that refers to the view is dropped before the delete, while the pointer is still
// good.
void tactical_map_free(tactical_map* view) {
  if (g_shown_view == view) g_shown_view = nullptr;
  tactical_map_forget_drawing(view);
  delete view;
}

void tactical_map_lock(tactical_map* view, int on) {
  if (view) view->locked = on != 0;
}
int tactical_map_locked(const tactical_map* view) { return view && view->locked ? 1 : 0; }

void tactical_map_show_markers(tactical_map* view, int on) {
  if (view) view->markers_shown = on != 0;
}

int tactical_map_toggle_hexsides(tactical_map* view) {
  if (!view) return 0;
  int before = view->hexsides ? 1 : 0;
  view->hexsides = !view->hexsides;
  return before;
}

void tactical_map_set_pane(tactical_map* view, int x, int y, int width, int height) {
  if (!view) return;
  view->pane_x = x;
  view->pane_y = y;
  view->pane_w = width;
  view->pane_h = height;
  // Counts whole cells only: a 510 by 400 pane at pitch 45 and height 50 gives 11 columns and 8
  // rows. The geometry must be set before the pane, since tactical_map_set_geometry does not redo
  // these counts.
  view->visible_columns = view->column_pitch > 0 ? width / view->column_pitch : 0;
  view->visible_rows = view->cell_height > 0 ? height / view->cell_height : 0;
  // A map smaller than the pane keeps its first column and row at 1.
  view->max_first_row = std::max(1, view->rows - view->visible_rows - 1);
  // With 125 columns and 11 visible, the last first column is 113. The floor of 1 also keeps the
  // upper bound of the clamps below from falling under their lower one.
  view->max_first_column = std::max(1, view->columns - view->visible_columns - 1);
  view->scroll.first_col = std::clamp(view->scroll.first_col, 1, view->max_first_column);
  view->scroll.first_row = std::clamp(view->scroll.first_row, 1, view->max_first_row);
}

void tactical_map_pane_rect(const tactical_map* view, int* x0, int* y0, int* x1, int* y1) {
  // No view: the empty rectangle (0, 0)-(-1, -1).
  if (x0) *x0 = view ? view->pane_x : 0;
  if (y0) *y0 = view ? view->pane_y : 0;
  // The far corner is the origin plus the size, with nothing subtracted: the standard pane ends at
  // (534, 428).
  if (x1) *x1 = view ? view->pane_x + view->pane_w : -1;
  if (y1) *y1 = view ? view->pane_y + view->pane_h : -1;
}

bool tactical_map_fields_valid(const tactical_map* v) {
  if (v == nullptr || v->columns <= 0 || v->rows <= 0) return false;
  // Multiplied in 64 bits, so huge sizes from a damaged save cannot overflow and slip under the
  // limit, which equals 125 by 125 cells.
  const int64_t count = static_cast<int64_t>(v->columns) * v->rows;
  if (count > 15625 || static_cast<int64_t>(v->cells.size()) != count) return false;
  if (v->cell_width != 59 || v->cell_height != 50 || v->centre_x != 29 || v->centre_y != 25 ||
      v->column_part_a != 30 || v->column_part_b != 15 || v->column_pitch != 45)
    return false;
  if (v->pane_x < 0 || v->pane_y < 0 || v->pane_w <= 0 || v->pane_h <= 0 ||
      static_cast<int64_t>(v->pane_x) + v->pane_w > 639 || static_cast<int64_t>(v->pane_y) + v->pane_h > 479)
    return false;
  if (v->max_first_column < 1 || v->max_first_row < 1) return false;
  if (v->scroll.first_col < 1 || v->scroll.first_col > v->max_first_column) return false;
  if (v->scroll.first_row < 1 || v->scroll.first_row > v->max_first_row) return false;
  // The cell geometry was checked above, so these limits are fixed by now: sub_x lies in -30..30
  // and sub_y in -49..0.
  if (v->scroll.sub_x < -v->column_part_a || v->scroll.sub_x > v->column_part_a) return false;
  if (v->scroll.sub_y < -(v->cell_height - 1) || v->scroll.sub_y > 0) return false;
  if (v->selected_hex < -1 || v->selected_hex >= count) return false;
  return true;
}

tactical_scroll* tactical_map_get_scroll(tactical_map* view, tactical_scroll* record) {
  KV_CHECK(view != nullptr, 570);
  // A record made here passes to the caller, who has to delete it.
  if (record == nullptr) record = new tactical_scroll();
  *record = view->scroll;
  return record;
}

tactical_scroll* tactical_map_set_scroll(tactical_map* view, tactical_scroll* record) {
  if (record == nullptr) return new tactical_scroll();
  KV_CHECK(view != nullptr, 571);
  // Copied as given, without the clamping tactical_map_set_pane does, so the caller answers for
  // the range.
  view->scroll = *record;
  return record;
}

void tactical_map_set_geometry(tactical_map* view, int cell_width, int cell_height, int centre_x, int centre_y,
                               int column_a, int column_b) {
  if (!view) return;
  view->cell_width = cell_width;
  view->cell_height = cell_height;
  view->centre_x = centre_x;
  view->centre_y = centre_y;
  view->column_part_a = column_a;
  view->column_part_b = column_b;
  view->column_pitch = column_a + column_b;
}

void tactical_map_set_grid_shapes(tactical_map* view, const char* shapes) {
  if (view) view->grid_shapes = shapes ? shapes : "";
}

void tactical_map_set_grid_frames(tactical_map* view, int grid_frame, int selected_frame, int hexsides) {
  if (!view) return;
  view->grid_frame = grid_frame;
  view->selected_frame = selected_frame;
  view->hexsides = hexsides != 0;
}

void tactical_map_check_cycling(const tactical_map* view) {
  if (!view) return;
  // Hidden overlays and the empty frame 255 are exempt; a shown frame of 199 passes and 200 fails.
  for (const tactical_hex& cell : view->cells)
    if (cell.overlay_shown && cell.overlay_frame != NO_FRAME) KV_CHECK(cell.overlay_frame < 200, 3670);
}

// ---- Whole-view sweeps ----------------------------------------------------

void tactical_map_clear_marks(tactical_map* view) {
  KV_CHECK(view != nullptr, 4020);
  // One flag stands for the whole sweep, as the list of written cells holds only 256 entries.
  note_every_cell_written(view);
  for (tactical_hex& c : view->cells) {
    c.phased = c.blink = c.tint = c.range_tint = c.units_visible = c.overlay_shown = c.selected = false;
    c.icon1 = c.icon2 = 0;
  }
  // Must go to 0 together with the flags, because tactical_map_clear_range_tints trusts this count
  // to decide whether to sweep at all.
  view->range_tints_on = 0;
}

void tactical_map_clear_tints(tactical_map* view) {
  if (view == nullptr) return;
  note_every_cell_written(view);
  for (tactical_hex& c : view->cells) c.tint = c.range_tint = c.units_visible = false;
  view->range_tints_on = 0;
}

void tactical_map_clear_range_tints(tactical_map* view) {
  KV_CHECK(view != nullptr, 3722);
#ifdef KV_VERIFY_CACHES
  int on = 0;
  // Verification builds recount the flags, which catches a range tint changed without updating the
  // count.
  for (const tactical_hex& c : view->cells) on += c.range_tint ? 1 : 0;
  KV_VERIFY_CACHE(on == view->range_tints_on, "the count of range-tinted cells");
#endif
  // Leaving here also avoids marking every cell written, so the next redraw at the same place is
  // spared asking them all.
  if (view->range_tints_on == 0) return;
  note_every_cell_written(view);
  for (tactical_hex& c : view->cells) c.range_tint = false;
  view->range_tints_on = 0;
}

void tactical_map_unselect(tactical_map* view) {
  if (!view) return;
  // The check covers -1 as well as an index past the cells; either way the selection still ends as
  // -1.
  if (view_has_hex(view, view->selected_hex)) {
    view->cells[static_cast<size_t>(view->selected_hex)].selected = false;
    note_cell_written(view, view->selected_hex);
  }
  view->selected_hex = -1;
}

int tactical_map_selected_hex(const tactical_map* view) { return view ? view->selected_hex : -1; }

