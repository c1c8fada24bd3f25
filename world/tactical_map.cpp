#include "world/tactical_map.h"

#include <algorithm>
#include <ostream>
#include <unordered_set>

#include "base/exception.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_view_hooks.h"

namespace {
tactical_map* g_shown_view = nullptr;
}

tactical_map* shown_view() { return g_shown_view; }
void set_shown_view(tactical_map* view) { g_shown_view = view; }

namespace {

bool valid_hex(const tactical_map* v, int hex) {
  return v != nullptr && hex >= 0 && static_cast<size_t>(hex) < v->cells.size();
}

// The cell a setter changes: null for a locked view or, without a check
// number, for a hex outside the view; a hex outside the view fails the check.
tactical_hex* cell_for_change(tactical_map* v, int hex, int check = 0) {
  if (v == nullptr) return nullptr;
  if (!valid_hex(v, hex)) {
    if (check != 0) exception(check, 1);
    return nullptr;
  }
  if (v->locked) return nullptr;
  return &v->cells[static_cast<size_t>(hex)];
}

}  // namespace

const std::string shape_name::kEmpty;

shape_name::shape_name(const std::string& name) {
  // Names live as long as the program; the set only grows by the shape
  // files the game and its saved games name.
  static std::unordered_set<std::string> interned;
  if (!name.empty()) name_ = &*interned.insert(name).first;
}

shape_name::shape_name(const char* name) : shape_name(name != nullptr ? std::string(name) : std::string()) {}

std::ostream& operator<<(std::ostream& out, const shape_name& name) { return out << name.str(); }

tactical_map* tactical_map_create(int columns, int rows) {
  auto* v = new tactical_map();
  v->columns = std::max(columns, 0);
  v->rows = std::max(rows, 0);
  v->cells.resize(static_cast<size_t>(v->columns) * static_cast<size_t>(v->rows));
  v->in_view.assign(v->cells.size(), 0);
  return v;
}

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
  view->visible_columns = view->column_pitch > 0 ? width / view->column_pitch : 0;
  view->visible_rows = view->cell_height > 0 ? height / view->cell_height : 0;
  // A map smaller than the pane keeps its first column and row at 1.
  view->max_first_row = std::max(1, view->rows - view->visible_rows - 1);
  view->max_first_column = std::max(1, view->columns - view->visible_columns - 1);
  view->scroll.first_col = std::clamp(view->scroll.first_col, 1, view->max_first_column);
  view->scroll.first_row = std::clamp(view->scroll.first_row, 1, view->max_first_row);
}

void tactical_map_pane_rect(const tactical_map* view, int* x0, int* y0, int* x1, int* y1) {
  // No view: the empty rectangle (0, 0)-(-1, -1).
  if (x0) *x0 = view ? view->pane_x : 0;
  if (y0) *y0 = view ? view->pane_y : 0;
  if (x1) *x1 = view ? view->pane_x + view->pane_w : -1;
  if (y1) *y1 = view ? view->pane_y + view->pane_h : -1;
}

void tactical_map_set_origin(tactical_map* view, int first_column, int first_row) {
  if (!view) return;
  view->scroll.first_col = std::clamp(first_column, 1, std::max(1, view->max_first_column));
  view->scroll.first_row = std::clamp(first_row, 1, std::max(1, view->max_first_row));
  view->scroll.sub_x = view->scroll.sub_y = 0;
}

bool tactical_map_fields_valid(const tactical_map* v) {
  if (v == nullptr || v->columns <= 0 || v->rows <= 0) return false;
  const int64_t count = static_cast<int64_t>(v->columns) * v->rows;
  if (count > 15625 || static_cast<int64_t>(v->cells.size()) != count) return false;
  if (v->cell_width != 59 || v->cell_height != 50 || v->centre_x != 29 || v->centre_y != 25 ||
      v->column_part_a != 30 || v->column_part_b != 15 || v->column_pitch != 45)
    return false;
  if (v->pane_x < 0 || v->pane_y < 0 || v->pane_w <= 0 || v->pane_h <= 0 || v->pane_x + v->pane_w > 639 ||
      v->pane_y + v->pane_h > 479)
    return false;
  if (v->max_first_column < 1 || v->max_first_row < 1) return false;
  if (v->scroll.first_col < 1 || v->scroll.first_col > v->max_first_column) return false;
  if (v->scroll.first_row < 1 || v->scroll.first_row > v->max_first_row) return false;
  if (v->scroll.sub_x < -v->column_part_a || v->scroll.sub_x > v->column_part_a) return false;
  if (v->scroll.sub_y < -(v->cell_height - 1) || v->scroll.sub_y > 0) return false;
  if (v->selected_hex < -1 || v->selected_hex >= count) return false;
  return true;
}

tactical_scroll* tactical_map_get_scroll(tactical_map* view, tactical_scroll* record) {
  KV_CHECK(view != nullptr, 570);
  if (record == nullptr) record = new tactical_scroll();
  *record = view->scroll;
  return record;
}

tactical_scroll* tactical_map_set_scroll(tactical_map* view, tactical_scroll* record) {
  if (record == nullptr) return new tactical_scroll();
  KV_CHECK(view != nullptr, 571);
  view->scroll = *record;
  return record;
}

void tactical_hex_set_terrain(tactical_map* view, int hex, int terrain_class, int frame, const char* shapes) {
  if (tactical_hex* c = cell_for_change(view, hex)) {
    c->terrain_class = terrain_class;
    c->terrain_frame = frame;
    c->terrain_shapes = shapes ? shapes : "";
  }
}

void tactical_hex_set_overlay(tactical_map* view, int hex, int frame, const char* shapes) {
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
namespace {
int g_phase_stagger = 0;  // neighbouring phased cells start out of step
}

void tactical_hex_set_phased(tactical_map* view, int hex, int on) {
  tactical_hex* c = cell_for_change(view, hex, 773);
  if (c == nullptr) return;
  c->phased = on != 0;
  c->phase = 0;
  const int k = g_phase_stagger;
  g_phase_stagger = (g_phase_stagger + 1) % 4;
  for (int i = 0; i < k; ++i) {
    c->phase = (c->phase + 1) % 4;
    c->overlay_frame += c->phase == 0 ? -3 : 1;
  }
}
void tactical_hex_set_cycling(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = cell_for_change(view, hex, 755)) c->cycling = on != 0;
}

void tactical_hex_set_unit(tactical_map* view, int hex, int frame, const char* shapes) {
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
    c->marker_frame = -1;
    c->blink = false;
    c->tint = false;
    c->icon1 = c->icon2 = 0;
    if (c->selected || view->selected_hex == hex) {
      c->selected = false;
      view->selected_hex = -1;
    }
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
    // One pair of marker files serves every cell of the view.
    view->marker_shapes = c->marker_shapes;
    view->alt_marker_shapes = c->marker_alt_shapes;
  }
}

void tactical_hex_set_level(tactical_map* view, int hex, int level) {
  if (tactical_hex* c = cell_for_change(view, hex)) c->level = std::clamp(level, 0, 7);
}

void tactical_hex_add_level(tactical_map* view, int hex, int delta) {
  if (view == nullptr) return;
  KV_CHECK(view == space_map.view, 3864);
  if (tactical_hex* c = cell_for_change(view, hex, 3846)) c->level = std::clamp(c->level + delta, 0, 7);
}

void tactical_hex_set_target(tactical_map* view, int hex, int on) {
  KV_CHECK(view == nullptr || valid_hex(view, hex), 778);
  if (view == nullptr || static_cast<size_t>(hex) >= view->in_view.size() ||
      view->in_view[static_cast<size_t>(hex)] != 'Y')
    return;
  view->cells[static_cast<size_t>(hex)].target = on != 0;
  if (on) draw_tactical_hex_target(view, hex);
}

namespace {

// The view is the one shown or the space map's.
bool shown_or_space(const tactical_map* view) { return view == g_shown_view || view == space_map.view; }

}  // namespace

void tactical_hex_set_tint(tactical_map* view, int hex, int on) {
  if (view == nullptr) return;
  if (g_shown_view != current_view && view != space_map.view) return;
  if (tactical_hex* c = cell_for_change(view, hex, 750)) c->tint = on != 0;
}

void tactical_hex_set_range_tint(tactical_map* view, int hex, int on) {
  if (!shown_or_space(view)) return;
  if (tactical_hex* c = cell_for_change(view, hex)) c->range_tint = on != 0;
}

void tactical_map_set_tint_mode(tactical_map* view, int mode) {
  if (view == nullptr || view->locked || !shown_or_space(view)) return;
  view->tint_mode = mode;
}

void tactical_map_select_hex(tactical_map* view, int hex, int on) {
  if (view == nullptr) return;
  KV_CHECK(valid_hex(view, hex), 754);
  if (view == space_map.view && on && the_rules.hex_unexplored(hex)) {
    tactical_map_unselect(view);
    return;
  }
  tactical_hex& cell = view->cells[static_cast<size_t>(hex)];
  if (!on || !view->locked) cell.selected = on != 0;
  if (on) {
    if (view->selected_hex >= 0 && view->selected_hex != hex && valid_hex(view, view->selected_hex))
      view->cells[static_cast<size_t>(view->selected_hex)].selected = false;
    view->selected_hex = view->locked ? -1 : hex;
  } else {
    view->selected_hex = -1;
  }
}

void tactical_hex_move_unit(tactical_map* view, int from, int to) {
  tactical_hex* a = cell_for_change(view, from);
  tactical_hex* b = cell_for_change(view, to);
  if (a == nullptr || b == nullptr || a == b) return;
  const int from_col = view->rows > 0 ? from / view->rows : 0;
  const int to_col = view->rows > 0 ? to / view->rows : 0;
  b->unit_frame = a->unit_frame;
  b->unit_shapes = a->unit_shapes;
  b->unit_mirror = to_col < from_col ? true : to_col > from_col ? false : a->unit_mirror;
  b->marker_frame = a->marker_frame;
  b->marker_shapes = a->marker_shapes;
  b->marker_alt_shapes = a->marker_alt_shapes;
  b->blink = a->blink;
  b->icon1 = a->icon1;
  b->icon2 = a->icon2;
  b->selected = a->selected;
  b->units_visible = a->units_visible;
  if (view == space_map.view) {
    b->level = a->level;
    a->level = 0;
  }
  a->unit_frame = NO_FRAME;
  a->unit_shapes.clear();
  a->unit_mirror = false;
  a->marker_frame = -1;
  a->marker_shapes.clear();
  a->marker_alt_shapes.clear();
  a->blink = false;
  a->icon1 = a->icon2 = 0;
  a->selected = false;
  if (view->selected_hex == from) view->selected_hex = to;
}

namespace {

struct stashed_cell {
  tactical_map* view = nullptr;
  int hex = -1;
  tactical_hex cell;
};
stashed_cell stash[3];

}  // namespace

void tactical_hex_stash_unit(tactical_map* view, int hex, int mode) {
  if (mode < 0) {
    for (stashed_cell& s : stash) s = stashed_cell{};
    return;
  }
  if (!valid_hex(view, hex)) return;
  tactical_hex& cell = view->cells[static_cast<size_t>(hex)];
  if (mode == 0) {
    for (stashed_cell& s : stash)
      if (s.view == view && s.hex == hex) {
        if (!view->locked) cell = s.cell;
        s = stashed_cell{};
      }
    return;
  }
  for (stashed_cell& s : stash)
    if (s.view == nullptr || (s.view == view && s.hex == hex)) {
      s.view = view;
      s.hex = hex;
      s.cell = cell;
      return;
    }
}

int tactical_hex_unit_mirrored(const tactical_map* view, int hex) {
  return valid_hex(view, hex) && view->cells[static_cast<size_t>(hex)].unit_mirror ? 1 : 0;
}

void tactical_hex_get_units(const tactical_map* view, int hex, int* unit_frame, int* unit2_frame, int* visible) {
  KV_CHECK(valid_hex(view, hex), 758);
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  if (unit_frame) *unit_frame = c.unit_frame;
  if (unit2_frame) *unit2_frame = c.unit2_frame;
  if (visible) *visible = c.units_visible ? 1 : 0;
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
  for (const tactical_hex& cell : view->cells)
    if (cell.cycling) KV_CHECK(cell.overlay_frame < 200, 3670);
}

// ---- Whole-view sweeps ----------------------------------------------------

void tactical_map_clear_marks(tactical_map* view) {
  KV_CHECK(view != nullptr, 4020);
  for (tactical_hex& c : view->cells) {
    c.phased = c.blink = c.tint = c.range_tint = c.units_visible = c.cycling = c.selected = false;
    c.icon1 = c.icon2 = 0;
  }
}

void tactical_map_clear_tints(tactical_map* view) {
  if (view == nullptr) return;
  for (tactical_hex& c : view->cells) c.tint = c.range_tint = c.units_visible = false;
}

void tactical_map_clear_range_tints(tactical_map* view) {
  KV_CHECK(view != nullptr, 3722);
  for (tactical_hex& c : view->cells) c.range_tint = false;
}

void tactical_map_unselect(tactical_map* view) {
  if (!view) return;
  if (valid_hex(view, view->selected_hex)) view->cells[static_cast<size_t>(view->selected_hex)].selected = false;
  view->selected_hex = -1;
}

int tactical_map_selected_hex(const tactical_map* view) { return view ? view->selected_hex : -1; }

