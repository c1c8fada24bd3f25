/*
 * Holds the state of hex map views: a view has an array of cells stored column by column, and the
 * setters change fields of a cell without drawing it. They share cell_for_change, which turns away
 * a null view, a hex outside the view and a locked view. One view at a time is recorded as shown,
 * and the tint setters consult it and the space map's view before acting. Redraw requests are
 * handed to an observer if one is set. A small stash keeps copies of whole cells to be put back
 * later.
 */
#include "ui/tactical_map.h"

#include <algorithm>

#include "app/exception.h"
#include "world/map.h"

namespace {
// Not an owning pointer; tactical_map_free resets it when the shown view is deleted.
tactical_map* g_shown_view = nullptr;
std::function<void(tactical_map*, int, int)> g_redraw_observer;
}

tactical_map* shown_view() { return g_shown_view; }
void set_shown_view(tactical_map* view) { g_shown_view = view; }

namespace {

bool in_view(const tactical_map* v, int hex) {
  // Valid hexes run from 0 to columns * rows - 1, so 0 to 599 for 30 columns of 20 rows.
  return v != nullptr && hex >= 0 && static_cast<size_t>(hex) < v->cells.size();
}

// The cell a setter changes: null for a locked view or, without a check
// number, for a hex outside the view; a hex outside the view fails the check.
tactical_hex* cell_for_change(tactical_map* v, int hex, int check = 0) {
  if (v == nullptr) return nullptr;
  // Tested before the lock, so a bad hex raises its check even on a locked view.
  if (!in_view(v, hex)) {
    if (check != 0) exception(check, 1);
    return nullptr;
  }
  if (v->locked) return nullptr;
  return &v->cells[static_cast<size_t>(hex)];
}

}  // namespace

tactical_map* tactical_map_create(int columns, int rows) {
  auto* v = new tactical_map();
  // Negative sizes become 0 and give a view without cells. The caller releases the view with
  // tactical_map_free.
  v->columns = std::max(columns, 0);
  v->rows = std::max(rows, 0);
  v->cells.resize(static_cast<size_t>(v->columns) * static_cast<size_t>(v->rows));
  return v;
}

void tactical_map_free(tactical_map* view) {
  // Cleared before the delete so that shown_view never hands out this freed view.
  if (g_shown_view == view) g_shown_view = nullptr;
  delete view;
}

void tactical_map_lock(tactical_map* view, int on) {
  // The lock stops the setters that use cell_for_change, the tint mode and the restoring of a
  // stashed cell. Selection by tactical_map_select_hex, pane, scroll and the whole-view sweeps
  // ignore it.
  if (view) view->locked = on != 0;
}
int tactical_map_locked(const tactical_map* view) { return view && view->locked ? 1 : 0; }

void tactical_map_show_markers(tactical_map* view, int on) {
  if (view) view->markers_shown = on != 0;
}

int tactical_map_toggle_hexsides(tactical_map* view) {
  if (!view) return 0;
  // The state before the flip is returned: 1 when hexsides were on. A null view gives 0 as well.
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
}

tactical_scroll* tactical_map_get_scroll(tactical_map* view, tactical_scroll* record) {
  // A null record is replaced by a new one, which then belongs to the caller. With a null view the
  // record comes back unchanged.
  if (record == nullptr) record = new tactical_scroll();
  if (view) *record = view->scroll;
  return record;
}

tactical_scroll* tactical_map_set_scroll(tactical_map* view, tactical_scroll* record) {
  // A null record therefore sets the view's scroll to the default values of tactical_scroll.
  if (record == nullptr) record = new tactical_scroll();
  if (view) view->scroll = *record;
  return record;
}

void center_on_hex(tactical_map* view, int hex, int /*only_if_hidden*/) {
  if (!view || view->rows <= 0 || !in_view(view, hex)) return;
  // Cells are numbered down the columns: with 20 rows, hex 65 is column 3, row 5. Both results are
  // at least 1, so hex 5, in column 0, gives first_col 1.
  view->scroll.first_col = std::max(1, hex / view->rows);
  view->scroll.first_row = std::max(1, hex % view->rows);
}

void draw_tactical_map(tactical_map*, int, int, int, int) {}
void tactical_map_refresh(tactical_map*) {}
void redraw_tactical_hex(tactical_map* view, int hex, int refresh) {
  // Calling an empty std::function throws, so the observer is tested first; passing an empty one
  // to set_hex_redraw_observer turns reporting off.
  if (g_redraw_observer) g_redraw_observer(view, hex, refresh);
}

void set_hex_redraw_observer(std::function<void(tactical_map*, int, int)> observer) {
  g_redraw_observer = std::move(observer);
}

void tactical_hex_set_terrain(tactical_map* view, int hex, int terrain_class, int frame, const char* shapes) {
  if (tactical_hex* c = cell_for_change(view, hex)) {
    c->terrain_class = terrain_class;
    c->terrain_frame = frame;
    c->terrain_shapes = shapes ? shapes : "";
  }
}

void tactical_hex_set_overlay(tactical_map* view, int hex, int frame, const char* shapes) {
  // Applies before the view is looked at, so it also covers calls on a locked or null view.
  // Negative frames pass; -1 is the value of a cleared overlay.
  KV_CHECK(frame <= 200, 3671);
  if (tactical_hex* c = cell_for_change(view, hex, 769)) {
    c->overlay_frame = frame;
    c->overlay_shapes = shapes ? shapes : "";
  }
}

void tactical_hex_clear_overlay(tactical_map* view, int hex) {
  if (tactical_hex* c = cell_for_change(view, hex)) {
    c->overlay_frame = -1;
    c->overlay_shapes.clear();
  }
}

void tactical_hex_set_animated(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = cell_for_change(view, hex)) c->animated = on != 0;
}
void tactical_hex_set_phased(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = cell_for_change(view, hex, 773)) c->phased = on != 0;
}
void tactical_hex_set_cycling(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = cell_for_change(view, hex, 755)) c->cycling = on != 0;
}

void tactical_hex_set_unit(tactical_map* view, int hex, int frame, const char* shapes) {
  // The frame is kept in one byte, where 256 would wrap to 0. Negative frames are stored as
  // NO_FRAME.
  KV_CHECK(frame < 256, 713);
  if (tactical_hex* c = cell_for_change(view, hex, 760)) {
    c->unit_frame = frame < 0 ? NO_FRAME : static_cast<uint8_t>(frame);
    c->unit_shapes = shapes ? shapes : "";
  }
}

void tactical_hex_set_unit2(tactical_map* view, int hex, int frame, const char* shapes) {
  KV_CHECK(frame < 256, 713);
  if (tactical_hex* c = cell_for_change(view, hex)) {
    c->unit2_frame = frame < 0 ? NO_FRAME : static_cast<uint8_t>(frame);
    c->unit2_shapes = shapes ? shapes : "";
  }
}

void tactical_hex_clear_unit(tactical_map* view, int hex) {
  if (tactical_hex* c = cell_for_change(view, hex)) {
    c->unit_frame = NO_FRAME;
    c->unit_shapes.clear();
    // Marker, blink and tint belong to the first unit and go with it, as does a selection on this
    // hex. The second unit is untouched.
    c->marker_frame = -1;
    c->blink = false;
    c->tint = false;
    if (view->selected_hex == hex) view->selected_hex = -1;
  }
}

void tactical_hex_clear_unit2(tactical_map* view, int hex) {
  if (tactical_hex* c = cell_for_change(view, hex)) {
    c->unit2_frame = NO_FRAME;
    c->unit2_shapes.clear();
  }
}

void tactical_hex_set_unit_mirror(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = cell_for_change(view, hex)) c->unit_mirror = on != 0;
}
void tactical_hex_set_unit2_mirror(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = cell_for_change(view, hex)) c->unit2_mirror = on != 0;
}
void tactical_hex_set_units_visible(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = cell_for_change(view, hex, 756)) c->units_visible = on != 0;
}
void tactical_hex_set_blink(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = cell_for_change(view, hex)) c->blink = on != 0;
}

void tactical_hex_set_icons(tactical_map* view, int hex, int first, int second) {
  if (tactical_hex* c = cell_for_change(view, hex)) {
    c->icon1 = first;
    c->icon2 = second;
  }
}

void tactical_hex_set_marker(tactical_map* view, int hex, int frame, const char* shapes, const char* alt_shapes) {
  if (tactical_hex* c = cell_for_change(view, hex)) {
    c->marker_frame = frame;
    c->marker_shapes = shapes ? shapes : "";
    c->marker_alt_shapes = alt_shapes ? alt_shapes : "";
  }
}

void tactical_hex_set_level(tactical_map* view, int hex, int level) {
  // Levels stay within 0 to 7; values outside are pulled to the nearer end.
  if (tactical_hex* c = cell_for_change(view, hex)) c->level = std::clamp(level, 0, 7);
}

void tactical_hex_add_level(tactical_map* view, int hex, int delta) {
  if (view == nullptr) return;
  // Only the space map's view takes level changes by a delta. A null view has already returned, so
  // it does not reach this check.
  KV_CHECK(view == space_map.view, 3864);
  // Level 6 plus 3 is held at 7, and level 1 minus 4 at 0.
  if (tactical_hex* c = cell_for_change(view, hex, 3846)) c->level = std::clamp(c->level + delta, 0, 7);
}

void tactical_hex_set_target(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = cell_for_change(view, hex)) c->target = on != 0;
}

namespace {

// The view is the one shown or the space map's.
bool shown_or_space(const tactical_map* view) { return view == g_shown_view || view == space_map.view; }

}  // namespace

void tactical_hex_set_tint(tactical_map* view, int hex, int on) {
  if (view == nullptr) return;
  // This compares the shown view with current_view, not with the view passed in. While those two
  // agree, cells of any view are accepted; otherwise only the space map's are.
  if (g_shown_view != current_view && view != space_map.view) return;
  if (tactical_hex* c = cell_for_change(view, hex, 750)) c->tint = on != 0;
}

void tactical_hex_set_range_tint(tactical_map* view, int hex, int on) {
  // A null view can pass this test when no view is shown; cell_for_change then turns it away.
  if (!shown_or_space(view)) return;
  if (tactical_hex* c = cell_for_change(view, hex)) c->range_tint = on != 0;
}

void tactical_map_set_tint_mode(tactical_map* view, int mode) {
  // The mode belongs to the whole view and does not go through cell_for_change, so the lock is
  // tested here.
  if (view == nullptr || view->locked || !shown_or_space(view)) return;
  view->tint_mode = mode;
}

void tactical_map_select_hex(tactical_map* view, int hex, int on) {
  if (view == nullptr) return;
  // Selecting a hex outside the view clears the selection, while switching off affects it only if
  // this hex is the selected one.
  if (on)
    view->selected_hex = in_view(view, hex) ? hex : -1;
  else if (view->selected_hex == hex)
    view->selected_hex = -1;
}

void tactical_hex_move_unit(tactical_map* view, int from, int to) {
  tactical_hex* a = cell_for_change(view, from);
  tactical_hex* b = cell_for_change(view, to);
  // Both cells are settled before anything is written, so a refused move changes nothing. Equal
  // cells must stop here, or the clearing below would wipe the unit just copied.
  if (a == nullptr || b == nullptr || a == b) return;
  const int from_col = view->rows > 0 ? from / view->rows : 0;
  const int to_col = view->rows > 0 ? to / view->rows : 0;
  b->unit_frame = a->unit_frame;
  b->unit_shapes = a->unit_shapes;
  // The picture is mirrored when moving to a lower column and plain when moving to a higher one.
  // With 20 rows, 65 to 45 goes from column 3 to 2 and mirrors; 65 to 66 stays in column 3 and
  // keeps the old facing.
  b->unit_mirror = to_col < from_col ? true : to_col > from_col ? false : a->unit_mirror;
  b->marker_frame = a->marker_frame;
  b->marker_shapes = a->marker_shapes;
  b->marker_alt_shapes = a->marker_alt_shapes;
  b->blink = a->blink;
  b->icon1 = a->icon1;
  b->icon2 = a->icon2;
  // The source is emptied only after copying. Terrain, overlay, tints and the second unit stay
  // with their cells.
  a->unit_frame = NO_FRAME;
  a->unit_shapes.clear();
  a->unit_mirror = false;
  a->marker_frame = -1;
  a->marker_shapes.clear();
  a->marker_alt_shapes.clear();
  a->blink = false;
  a->icon1 = a->icon2 = 0;
  if (view->selected_hex == from) view->selected_hex = to;
}

namespace {

struct stashed_cell {
  // A null view marks a free slot.
  tactical_map* view = nullptr;
  int hex = -1;
  tactical_hex cell;
};
stashed_cell stash[3];

}  // namespace

void tactical_hex_stash_unit(tactical_map* view, int hex, int mode) {
  // A negative mode empties the whole stash, 0 puts a stashed cell back, and a positive mode saves
  // one.
  if (mode < 0) {
    for (stashed_cell& s : stash) s = stashed_cell{};
    return;
  }
  if (!in_view(view, hex)) return;
  tactical_hex& cell = view->cells[static_cast<size_t>(hex)];
  if (mode == 0) {
    for (stashed_cell& s : stash)
      if (s.view == view && s.hex == hex) {
        // The whole cell is restored, terrain and tints included, so changes made since the save
        // are lost. On a locked view the cell stays as it is, but the slot is still freed.
        if (!view->locked) cell = s.cell;
        s = stashed_cell{};
      }
    return;
  }
  // The first slot that is free or already holds this cell is taken. When all three hold other
  // cells, nothing is saved.
  for (stashed_cell& s : stash)
    if (s.view == nullptr || (s.view == view && s.hex == hex)) {
      s.view = view;
      s.hex = hex;
      s.cell = cell;
      return;
    }
}

int tactical_hex_unit_mirrored(const tactical_map* view, int hex) {
  return in_view(view, hex) && view->cells[static_cast<size_t>(hex)].unit_mirror ? 1 : 0;
}

void tactical_hex_get_units(const tactical_map* view, int hex, int* unit_frame, int* unit2_frame, int* visible) {
  // Unlike tactical_hex_unit_mirrored, which answers 0 for a hex outside the view, this fails a
  // check. Results whose pointer is null are skipped.
  KV_CHECK(in_view(view, hex), 758);
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  if (unit_frame) *unit_frame = c.unit_frame;
  if (unit2_frame) *unit2_frame = c.unit2_frame;
  if (visible) *visible = c.units_visible ? 1 : 0;
}

void tactical_map_set_geometry(tactical_map*, int, int, int, int, int, int) {}
void tactical_map_set_grid_shapes(tactical_map*, const char*) {}
void tactical_map_set_grid_frames(tactical_map*, int, int, int) {}

// ---- Whole-view sweeps ----------------------------------------------------

void tactical_map_clear_marks(tactical_map* view) {
  KV_CHECK(view != nullptr, 4020);
  for (tactical_hex& c : view->cells) {
    // Units are hidden too and need tactical_hex_set_units_visible to appear again. Their frames,
    // the markers and the target flags are kept.
    c.phased = c.blink = c.tint = c.range_tint = c.units_visible = c.cycling = false;
    c.icon1 = c.icon2 = 0;
  }
}

void tactical_map_clear_tints(tactical_map* view) {
  if (view == nullptr) return;
  // Hides the units along with both tints; tactical_map_clear_range_tints leaves them visible.
  for (tactical_hex& c : view->cells) c.tint = c.range_tint = c.units_visible = false;
}

void tactical_map_clear_range_tints(tactical_map* view) {
  KV_CHECK(view != nullptr, 3722);
  for (tactical_hex& c : view->cells) c.range_tint = false;
}

void tactical_map_unselect(tactical_map* view) {
  if (view) view->selected_hex = -1;
}

// The answer -1 means no selection, and also stands for a null view.
int tactical_map_selected_hex(const tactical_map* view) { return view ? view->selected_hex : -1; }

