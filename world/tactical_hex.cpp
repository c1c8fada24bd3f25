// The cells of a map view: the setters and queries the world, the rules and
// the screens use to say what each hex shows. A locked view (the space map's
// while a computer's moves are hidden) ignores the marks that would show the
// change at once (tints, blink, overlays and their animation, whether units
// are drawn) and still takes the pictures themselves, so that the map is
// right when it is shown again.
#include <algorithm>

#include "base/exception.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"

namespace {

// The cell of an operation with a numbered index check: a hex outside the
// view fails the check. Null only for a null view.
tactical_hex* checked_cell(tactical_map* v, int hex, int check) {
  if (v == nullptr) return nullptr;
  KV_CHECK(view_has_hex(v, hex), check);
  return &v->cells[static_cast<size_t>(hex)];
}
const tactical_hex* checked_cell(const tactical_map* v, int hex, int check) {
  return checked_cell(const_cast<tactical_map*>(v), hex, check);
}

// The same for an operation that writes the cell: the view notes the write.
tactical_hex* written_cell(tactical_map* v, int hex, int check) {
  tactical_hex* c = checked_cell(v, hex, check);
  if (c != nullptr) note_cell_written(v, hex);
  return c;
}

// The same for the marks a locked view ignores: null when locked.
tactical_hex* unlocked_cell(tactical_map* v, int hex, int check) {
  tactical_hex* c = checked_cell(v, hex, check);
  if (c == nullptr || v->locked) return nullptr;
  note_cell_written(v, hex);
  return c;
}

// A frame argument as a cell stores it: a negative frame or NO_FRAME is
// "none"; above 255 fails the check.
int frame_argument(int frame, int check) {
  KV_CHECK(frame <= 255, check);
  return frame < 0 ? NO_FRAME : frame;
}

// Whether a frame (not "none") lies past the pictures of its shape file; a
// file whose picture count is not known passes.
bool past_file(int frame, const char* shapes) {
  if (frame == NO_FRAME) return false;
  const int count = shape_file_picture_count(shapes);
  return count >= 0 && frame >= count;
}

// The view is the one shown or the space map's.
bool shown_or_space(const tactical_map* view) { return view == shown_view() || view == space_map.view; }

int column_of(const tactical_map* v, int hex) { return v->rows > 0 ? hex / v->rows : 0; }

}  // namespace

void tactical_hex_set_terrain(tactical_map* view, int hex, int terrain_class, int frame, const char* shapes) {
  tactical_hex* c = written_cell(view, hex, 759);
  if (c == nullptr) return;
  KV_CHECK(frame <= 255, 711);
  KV_CHECK(terrain_class <= 255, 715);
  c->terrain_class = terrain_class == -1 ? 255 : terrain_class & 255;
  c->terrain_shapes = shapes ? shapes : "";
  if (frame == -1 || frame == NO_FRAME) {
    c->terrain_frame = NO_FRAME;
    return;
  }
  // A frame past the file shows its first picture; a negative one asks for
  // a random picture of the file (the builders' space backgrounds). While
  // the file's picture count is not known a frame stays as given, and a
  // negative one shows the first picture.
  const int count = shape_file_picture_count(c->terrain_shapes.c_str());
  if (frame >= 0) {
    c->terrain_frame = count >= 0 && frame >= count ? 0 : frame;
  } else {
    c->terrain_frame = count > 0 ? random_range(0, count - 1) : 0;
  }
}

void tactical_hex_set_overlay(tactical_map* view, int hex, int frame, const char* shapes) {
  tactical_hex* c = written_cell(view, hex, 769);
  if (c == nullptr) return;
  const int stored = frame == -1 ? NO_FRAME : frame;
  KV_CHECK(stored <= 255, 712);
  KV_CHECK(stored <= 200, 3671);
  KV_CHECK(shapes != nullptr && *shapes != '\0', 459);
  KV_CHECK(!past_file(stored, shapes), 458);
  if (view->locked) return;
  c->overlay_frame = stored;
  c->overlay_shapes = shapes;
}

shape_name tactical_hex_overlay_shapes(const tactical_map* view, int hex) {
  const tactical_hex* c = checked_cell(view, hex, 3833);
  KV_CHECK(c != nullptr && !c->overlay_shapes.empty(), 3834);
  return c->overlay_shapes;
}

void tactical_hex_clear_overlay(tactical_map* view, int hex) {
  if (tactical_hex* c = unlocked_cell(view, hex, 770)) {
    c->overlay_frame = NO_FRAME;
    c->overlay_shapes.clear();
  }
}

void tactical_hex_remove_overlay(tactical_map* view, int hex) {
  if (tactical_hex* c = written_cell(view, hex, 3729)) {
    c->overlay_frame = NO_FRAME;
    c->overlay_shapes.clear();
    c->animated = false;
  }
}

void tactical_hex_swap_overlay(tactical_map* view, int hex_a, int hex_b) {
  if (!view_has_hex(view, hex_a) || !view_has_hex(view, hex_b)) return;
  tactical_hex& a = view->cells[static_cast<size_t>(hex_a)];
  tactical_hex& b = view->cells[static_cast<size_t>(hex_b)];
  note_cell_written(view, hex_a);
  note_cell_written(view, hex_b);
  std::swap(a.overlay_frame, b.overlay_frame);
  std::swap(a.overlay_shapes, b.overlay_shapes);
  std::swap(a.terrain_class, b.terrain_class);
}

void tactical_hex_set_animated(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = unlocked_cell(view, hex, 771)) c->animated = on != 0;
}

namespace {
int g_phase_stagger = 0;  // neighbouring phased cells start out of step
}

void tactical_hex_set_phased(tactical_map* view, int hex, int on) {
  tactical_hex* c = unlocked_cell(view, hex, 773);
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
  if (tactical_hex* c = unlocked_cell(view, hex, 755)) c->overlay_shown = on != 0;
}

namespace {

// The unit or unit2 layer: frame checks, then the picture.
void set_unit_layer(tactical_map* view, int hex, int frame, const char* shapes, int index_check, int frame_check,
                    int count_check, bool second) {
  tactical_hex* c = written_cell(view, hex, index_check);
  if (c == nullptr) return;
  const int f = frame_argument(frame, frame_check);
  const shape_name file = shapes ? shapes : "";
  KV_CHECK(!past_file(f, file.c_str()), count_check);
  (second ? c->unit2_frame : c->unit_frame) = static_cast<uint8_t>(f);
  (second ? c->unit2_shapes : c->unit_shapes) = file;
}

}  // namespace

void tactical_hex_set_unit(tactical_map* view, int hex, int frame, const char* shapes) {
  set_unit_layer(view, hex, frame, shapes, 760, 713, 454, false);
}

void tactical_hex_set_unit2(tactical_map* view, int hex, int frame, const char* shapes) {
  set_unit_layer(view, hex, frame, shapes, 761, 714, 455, true);
}

void tactical_hex_clear_unit(tactical_map* view, int hex) {
  tactical_hex* c = written_cell(view, hex, 762);
  if (c == nullptr) return;
  c->unit_frame = NO_FRAME;
  c->unit_shapes.clear();
  c->marker_frame = NO_FRAME;
  c->icon1 = c->icon2 = 0;
  if (c->selected) {
    c->selected = false;
    view->selected_hex = -1;
  }
}

void tactical_hex_clear_unit2(tactical_map* view, int hex) {
  if (tactical_hex* c = written_cell(view, hex, 763)) {
    c->unit2_frame = NO_FRAME;
    c->unit2_shapes.clear();
  }
}

void tactical_hex_set_unit_mirror(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = written_cell(view, hex, 3417)) c->unit_mirror = on != 0;
}
void tactical_hex_set_unit2_mirror(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = written_cell(view, hex, 3419)) c->unit2_mirror = on != 0;
}
int tactical_hex_unit_mirrored(const tactical_map* view, int hex) {
  const tactical_hex* c = checked_cell(view, hex, 3418);
  return c != nullptr && c->unit_mirror ? 1 : 0;
}

void tactical_hex_set_units_visible(tactical_map* view, int hex, int on) {
  if (tactical_hex* c = unlocked_cell(view, hex, 756)) c->units_visible = on != 0;
}
int tactical_hex_units_visible(const tactical_map* view, int hex) {
  const tactical_hex* c = checked_cell(view, hex, 757);
  return c != nullptr && c->units_visible ? 1 : 0;
}

void tactical_hex_set_blink(tactical_map* view, int hex, int on) {
  if (view == nullptr || view->locked) return;
  if (tactical_hex* c = written_cell(view, hex, 752)) c->blink = on != 0;
}

void tactical_hex_set_icons(tactical_map* view, int hex, int first, int second) {
  if (hex == -1) return;
  if (tactical_hex* c = written_cell(view, hex, 765)) {
    c->icon1 = first != 0 ? 1 : 0;
    c->icon2 = second != 0 ? 1 : 0;
  }
}

void tactical_hex_set_marker(tactical_map* view, int hex, int frame, const char* shapes, const char* alt_shapes) {
  tactical_hex* c = written_cell(view, hex, 764);
  if (c == nullptr) return;
  const int f = frame_argument(frame, 710);
  const shape_name normal = shapes ? shapes : "";
  const shape_name alt = alt_shapes ? alt_shapes : "";
  KV_CHECK(!past_file(f, normal.c_str()), 456);
  KV_CHECK(!past_file(f, alt.c_str()), 457);
  c->marker_frame = f;
  c->marker_shapes = normal;
  c->marker_alt_shapes = alt;
  // One pair of marker files serves every cell of the view.
  view->marker_shapes = normal;
  view->alt_marker_shapes = alt;
}

namespace {
uint64_t g_level_writes = 0;
}  // namespace

uint64_t tactical_level_writes() { return g_level_writes; }

void count_tactical_level_write() { ++g_level_writes; }

void tactical_hex_set_level(tactical_map* view, int hex, int level) {
  ++g_level_writes;
  if (tactical_hex* c = written_cell(view, hex, 772)) c->level = level & 7;
}

void tactical_hex_add_level(tactical_map* view, int hex, int delta) {
  tactical_hex* c = written_cell(view, hex, 3846);
  if (c == nullptr) return;
  KV_CHECK(view == space_map.view, 3864);
  ++g_level_writes;
  c->level = std::clamp(c->level + delta, 0, 7);
}

void tactical_hex_set_target(tactical_map* view, int hex, int on) {
  if (view == nullptr) return;
  KV_CHECK(view_has_hex(view, hex), 778);
  if (static_cast<size_t>(hex) >= view->in_view.size() || view->in_view[static_cast<size_t>(hex)] != 'Y') return;
  view->cells[static_cast<size_t>(hex)].target = on != 0;
  note_cell_written(view, hex);
  if (on) draw_tactical_hex_target(view, hex);
}

bool tactical_map_takes_tints(const tactical_map* view) {
  return view != nullptr && (shown_view() == current_view || view == space_map.view) && !view->locked;
}

void tactical_hex_set_tint(tactical_map* view, int hex, int on) {
  if (!tactical_map_takes_tints(view)) return;
  if (tactical_hex* c = written_cell(view, hex, 750)) c->tint = on != 0;
}

namespace {

// The range tint of one hex of a view that takes range tints.
inline void set_range_tint(tactical_map* view, int hex, bool on) {
  if (!view_has_hex(view, hex)) return;
  bool& tint = view->cells[static_cast<size_t>(hex)].range_tint;
  if (tint == on) return;
  tint = on;
  note_cell_written(view, hex);
  view->range_tints_on += on ? 1 : -1;
}

bool takes_range_tints(const tactical_map* view) { return view != nullptr && shown_or_space(view) && !view->locked; }

}  // namespace

void tactical_hex_set_range_tint(tactical_map* view, int hex, int on) {
  if (takes_range_tints(view)) set_range_tint(view, hex, on != 0);
}

void tactical_hexes_set_range_tint(tactical_map* view, const int32_t* hexes, int count, int on) {
  // Setting a cell's tint changes neither the shown view nor the lock.
  if (!takes_range_tints(view)) return;
  for (int i = 0; i < count; ++i) set_range_tint(view, hexes[i], on != 0);
}

void tactical_map_set_tint_mode(tactical_map* view, int mode) {
  if (view == nullptr || view->locked || !shown_or_space(view)) return;
  if (mode == 1 || mode == 2) view->tint_mode = mode;
}

void tactical_map_select_hex(tactical_map* view, int hex, int on) {
  tactical_hex* cell = written_cell(view, hex, 754);
  if (cell == nullptr) return;
  if (view == space_map.view && on && the_rules.hex_unexplored(hex)) {
    tactical_map_unselect(view);
    return;
  }
  if (!on || !view->locked) cell->selected = on != 0;
  if (on) {
    if (view->selected_hex != hex && view_has_hex(view, view->selected_hex)) {
      view->cells[static_cast<size_t>(view->selected_hex)].selected = false;
      note_cell_written(view, view->selected_hex);
    }
    view->selected_hex = view->locked ? -1 : hex;
  } else {
    view->selected_hex = -1;
  }
}

void tactical_hex_move_unit(tactical_map* view, int from, int to) {
  if (view == nullptr) return;
  KV_CHECK(from != to, 312);
  tactical_hex* a = written_cell(view, from, 767);
  tactical_hex* b = written_cell(view, to, 768);
  b->unit_frame = a->unit_frame;
  b->unit_shapes = a->unit_shapes;
  a->unit_frame = NO_FRAME;
  a->unit_shapes.clear();
  b->marker_frame = a->marker_frame;
  b->marker_shapes = a->marker_shapes;
  b->marker_alt_shapes = a->marker_alt_shapes;
  a->marker_frame = NO_FRAME;
  // The unit faces the way it moves; up or down a column it keeps its facing.
  const int from_col = column_of(view, from), to_col = column_of(view, to);
  b->unit_mirror = to_col < from_col ? true : to_col > from_col ? false : a->unit_mirror;
  // Blink, selection and icons go with the unit.
  b->blink = a->blink;
  b->selected = a->selected;
  b->icon1 = a->icon1;
  b->icon2 = a->icon2;
  a->blink = a->selected = false;
  a->icon1 = a->icon2 = 0;
  if (b->selected) view->selected_hex = to;
  if (view == space_map.view) {
    ++g_level_writes;
    b->level = a->level;
    a->level = 0;
  }
  b->units_visible = a->units_visible;
}

namespace {

// The unit picture of a cell that a moving unit passes over.
struct stashed_unit {
  tactical_map* view = nullptr;
  int hex = -1;
  uint8_t unit_frame = NO_FRAME;
  shape_name unit_shapes;
  int marker_frame = NO_FRAME;
  shape_name marker_shapes, marker_alt_shapes;
  bool blink = false, units_visible = false;
  int icon1 = 0, icon2 = 0, level = 0;
};
stashed_unit stash[3];

}  // namespace

void tactical_hex_stash_unit(tactical_map* view, int hex, int mode) {
  if (mode < 0) {
    for (stashed_unit& s : stash) s = stashed_unit{};
    return;
  }
  tactical_hex* cell = checked_cell(view, hex, 766);
  if (cell == nullptr) return;
  if (mode == 0) {
    for (stashed_unit& s : stash)
      if (s.view == view && s.hex == hex) {
        note_cell_written(view, hex);
        cell->unit_frame = s.unit_frame;
        cell->unit_shapes = s.unit_shapes;
        cell->marker_frame = s.marker_frame;
        cell->marker_shapes = s.marker_shapes;
        cell->marker_alt_shapes = s.marker_alt_shapes;
        cell->blink = s.blink;
        cell->units_visible = s.units_visible;
        cell->icon1 = s.icon1;
        cell->icon2 = s.icon2;
        cell->level = s.level;
        ++g_level_writes;
        s = stashed_unit{};
      }
    return;
  }
  for (stashed_unit& s : stash)
    if (s.view == nullptr || (s.view == view && s.hex == hex)) {
      s = {view,        hex,           cell->unit_frame,          cell->unit_shapes,
           cell->marker_frame, cell->marker_shapes, cell->marker_alt_shapes, cell->blink,
           cell->units_visible, cell->icon1,  cell->icon2,               cell->level};
      return;
    }
}

void tactical_hex_get_units(const tactical_map* view, int hex, int* unit_frame, int* unit2_frame, int* visible) {
  const tactical_hex* c = checked_cell(view, hex, 758);
  if (c == nullptr) return;
  if (unit_frame) *unit_frame = c->unit_frame;
  if (unit2_frame) *unit2_frame = c->unit2_frame;
  if (visible) *visible = c->units_visible ? 1 : 0;
}
