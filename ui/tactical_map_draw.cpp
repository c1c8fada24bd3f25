#include "ui/tactical_map_draw.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shape_xform.h"
#include "media/shapes.h"
#include "media/input.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"


bool tactical_map_is_shown(const tactical_map* view) {
  return view != nullptr && (view == current_view || view == shown_view());
}

namespace {

constexpr size_t kMaxListed = 200;
constexpr int kUnexploredFrame = 14;
constexpr int kTargetFrame = 6;
constexpr int32_t kMirrorScale = -65536;
constexpr int32_t kUnitScale = 65536;

// The cells of the last full draw that animate.
std::vector<int> g_cycle_list, g_blink_list, g_phase_list;
const tactical_map* g_listed_view = nullptr;  // the view the lists were built for
// The cells the last full draw of g_listed_view marked in view: the next
// draw of that view clears them alone.
std::vector<int> g_in_view_list;
int g_blink_phase = 0;
uint32_t g_cycle_ms = 0, g_phase_ms = 0, g_blink_ms = 0;

// The shape files named by the cells, looked up once while the shape cache
// keeps them (a table found stays loaded until the cache is reset). Names
// are interned, one string for each, so a name's address tells its file.
struct shape_memo {
  std::array<std::pair<const std::string*, shape_table*>, 8> slots{};
  size_t next = 0;
  size_t last = 0;  // the slot that answered last: neighbouring cells share files
  uint32_t generation = 0;
  shape_table* get(const shape_name& name) {
    if (name.empty()) return nullptr;
    const std::string* key = &name.str();
    if (slots[last].first == key) return slots[last].second;
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].first == key) {
        last = i;
        return slots[i].second;
      }
    shape_table* t = load_shape_table(name.c_str());
    last = next;
    slots[next] = {key, t};
    next = (next + 1) % slots.size();
    return t;
  }
};

// The memo of every drawing call, emptied when the shape cache is reset.
shape_memo& drawing_memo() {
  static shape_memo memo;
  if (memo.generation != shape_cache_generation()) {
    memo = shape_memo{};
    memo.generation = shape_cache_generation();
  }
  return memo;
}

// What one drawing call works with.
struct draw_context {
  tactical_map* view;
  viewport vp;
  bool space;
  bool pixels;  // the back buffer has pixels to draw into
  shape_table* grid = nullptr;
  shape_table* misc = nullptr;
  shape_memo& memo = drawing_memo();
  // The race whose exploration the space view shows while it is the view
  // shown, else -1 (no cell is dark); it holds for the whole call.
  int dark_race = -1;

  explicit draw_context(tactical_map* v)
      : view(v), vp(tactical_map_viewport(v)), space(v == space_map.view), pixels(back_buffer.data != nullptr) {
    if (pixels) {
      static const shape_name misc_shapes("shapes\\misc.shp");
      grid = memo.get(v->grid_shapes);
      misc = memo.get(misc_shapes);
    }
    const int slot = game_state.viewing_slot;
    if (space && shown_view() == space_map.view && valid_slot(slot)) dark_race = players[slot].race;
  }
  bool range_mode() const { return view->tint_mode == 2; }
  bool tinted(const tactical_hex& c) const { return range_mode() ? c.range_tint : c.tint; }

  void shape(shape_table* t, int frame, int x, int y) const {
    if (pixels && t != nullptr && frame >= 0) draw_shape(&vp, t, frame, x, y);
  }
  void remapped(shape_table* t, int frame, int x, int y) const {
    if (pixels && t != nullptr && frame >= 0) draw_shape_remapped(&vp, t, frame, x, y);
  }
  void mirrored(shape_table* t, int frame, int x, int y) const {
    if (!pixels || t == nullptr || frame < 0 || !shape_exists(t, frame)) return;
    static std::vector<uint8_t> work;
    const size_t need = std::max<size_t>(3000, shape_scratch_size(t, frame));
    if (work.size() < need) work.resize(need);
    draw_shape_scaled(&vp, t, frame, x + 60, y, work.data(), 0, kMirrorScale, kUnitScale, 0);
  }
};

bool is_shown(const tactical_map* view) { return tactical_map_is_shown(view); }

bool frame_set(int frame) { return frame >= 0 && frame != NO_FRAME; }

bool valid_hex(const tactical_map* v, int hex) {
  return v != nullptr && hex >= 0 && static_cast<size_t>(hex) < v->cells.size();
}

bool cell_in_view(const tactical_map* v, int hex) {
  return valid_hex(v, hex) && static_cast<size_t>(hex) < v->in_view.size() &&
         v->in_view[static_cast<size_t>(hex)] == 'Y';
}

// The rules' unexplored test with the viewer read once per drawing call.
bool unexplored(const draw_context& d, int hex) {
  const bool dark = d.dark_race >= 0 && hex_on_map(&space_map, hex) &&
                    !(space_map.hexes[static_cast<size_t>(hex)].explored & (1u << d.dark_race));
  KV_VERIFY_CACHE(dark == (d.space && the_rules.hex_unexplored(hex) != 0), "the drawn cell's exploration");
  return dark;
}

void draw_terrain_normal(draw_context& d, const tactical_hex& c, int x, int y) {
  if (!frame_set(c.terrain_frame)) return;
  shape_table* t = d.memo.get(c.terrain_shapes);
  if (d.tinted(c))
    d.remapped(t, c.terrain_frame, x, y);
  else
    d.shape(t, c.terrain_frame, x, y);
}

void draw_terrain(draw_context& d, int hex, const tactical_hex& c, int x, int y) {
  if (!frame_set(c.terrain_frame)) return;
  if (!(game_state.option_bits & OPT_STRATEGIC_MAP)) {
    draw_terrain_normal(d, c, x, y);
    return;
  }
  shape_table* t = d.memo.get(c.terrain_shapes);
  if (d.range_mode() && c.range_tint) {
    d.remapped(t, c.terrain_frame, x, y);
    return;
  }
  const int race = the_rules.hex_owner_race(hex);
  if (race >= 0 && d.pixels)
    d.shape(load_hexcol_shapes(), race, x, y);
  else
    d.shape(t, c.terrain_frame, x, y);
}

void draw_overlay_picture(draw_context& d, const tactical_hex& c, int x, int y) {
  d.shape(d.memo.get(c.overlay_shapes), c.overlay_frame, x, y);
  // A planet hidden from sight shows the battle icon over its picture.
  if (d.space && c.icon2 && !c.units_visible) d.shape(d.misc, 0, x + 34, y + 2);
}

void draw_marker_and_icons(draw_context& d, const tactical_hex& c, int x, int y) {
  if (d.view->markers_shown && frame_set(c.marker_frame)) {
    const shape_name& normal = d.view->marker_shapes.empty() ? c.marker_shapes : d.view->marker_shapes;
    const shape_name& alt = d.view->alt_marker_shapes.empty() ? c.marker_alt_shapes : d.view->alt_marker_shapes;
    d.shape(d.memo.get(c.blink && g_blink_phase == 1 ? alt : normal), c.marker_frame, x, y);
  }
  if (c.icon2) d.shape(d.misc, 1, x + 38, y + 39);
  if (c.icon1) d.shape(d.misc, 0, x + 34, y + 2);
  if (d.space && c.level != 0) d.shape(d.misc, 9 + c.level, x + 15, y + 3);
}

void draw_layer(draw_context& d, const shape_name& path, int frame, bool mirror, int x, int y) {
  shape_table* t = d.memo.get(path);
  if (mirror)
    d.mirrored(t, frame, x, y);
  else
    d.shape(t, frame, x, y);
}

// The unit layers with marker and icons; with_unit2 also the other layer
// beneath. Returns whether the unit layer was drawn.
bool draw_units(draw_context& d, const tactical_hex& c, int x, int y, bool with_unit2) {
  if (with_unit2 && c.unit2_frame != NO_FRAME) draw_layer(d, c.unit2_shapes, c.unit2_frame, c.unit2_mirror, x, y);
  if (c.unit_frame == NO_FRAME) return false;
  draw_layer(d, c.unit_shapes, c.unit_frame, c.unit_mirror, x, y);
  draw_marker_and_icons(d, c, x, y);
  return true;
}

void draw_grid(draw_context& d, int hex, tactical_hex& c, int x, int y) {
  const bool is_selected = d.view->selected_hex == hex;
  if (!d.view->hexsides && !(c.selected && is_selected)) return;
  if (c.selected && is_selected) {
    d.shape(d.grid, d.view->selected_frame, x, y);
    return;
  }
  c.selected = false;  // a stale cursor mark goes
  d.shape(d.grid, d.view->grid_frame, x, y);
}

void draw_cell(draw_context& d, int hex, tactical_hex& c, int x, int y) {
  draw_terrain(d, hex, c, x, y);
  if (c.overlay_shown && frame_set(c.overlay_frame)) {
    d.shape(d.memo.get(c.overlay_shapes), c.overlay_frame, x, y);
    if (!d.space && c.level != 0)
      d.shape(d.misc, c.level + 1, x + 24, y + 19);
    else if (d.space && c.icon2 && !c.units_visible)
      d.shape(d.misc, 0, x + 34, y + 2);
  }
  if (c.units_visible) draw_units(d, c, x, y, true);
  draw_grid(d, hex, c, x, y);
}

void draw_unexplored(draw_context& d, const tactical_hex& c, int x, int y) {
  if (d.range_mode() && c.range_tint)
    d.remapped(d.grid, kUnexploredFrame, x, y);
  else
    d.shape(d.grid, kUnexploredFrame, x, y);
  if (d.view->hexsides) d.shape(d.grid, d.view->grid_frame, x, y);
}

void draw_cursors(draw_context& d) {
  tactical_map* v = d.view;
  if (cell_in_view(v, v->selected_hex)) {
    const tactical_hex& c = v->cells[static_cast<size_t>(v->selected_hex)];
    d.shape(d.grid, v->selected_frame, c.screen_x, c.screen_y);
  }
  const int fire = game_state.defensive_fire_hex;
  if (fire >= 0 && cell_in_view(v, fire)) {
    const tactical_hex& c = v->cells[static_cast<size_t>(fire)];
    d.shape(d.grid, v->selected_frame, c.screen_x, c.screen_y);
  }
}

void finish_step(tactical_map* view, draw_context& d, int refresh) {
  draw_cursors(d);
  if (refresh && is_shown(view)) tactical_map_refresh(view);
}

// The lists of the last full draw when it drew this view, else none.
const std::vector<int>& listed(const tactical_map* view, const std::vector<int>& list) {
  static const std::vector<int> none;
  return view == g_listed_view ? list : none;
}

bool listed_cell(const tactical_map* view, int hex) { return valid_hex(view, hex); }

void add_listed(std::vector<int>& list, int hex, int check) {
  KV_CHECK(list.size() < kMaxListed, check);
  list.push_back(hex);
}

}  // namespace

void ui_tactical_map_forget_drawing(const tactical_map* view) {
  if (view != g_listed_view) return;
  g_listed_view = nullptr;
  g_in_view_list.clear();
  g_cycle_list.clear();
  g_blink_list.clear();
  g_phase_list.clear();
}

int ui_draw_tactical_map(tactical_map* view, int x0, int y0, int x1, int y1) {
  if (view == nullptr) return 0;  // no map built: nothing to draw
  KV_CHECK(is_shown(view), 3749);
  if (current_view != nullptr && (current_map == nullptr || current_view != current_map->view))
    current_view->tint_mode = 1;
  draw_context d(view);
  if (view == g_listed_view && view->in_view.size() == view->cells.size()) {
    for (const int hex : g_in_view_list) view->in_view[static_cast<size_t>(hex)] = 0;
  } else {
    std::fill(view->in_view.begin(), view->in_view.end(), 0);
    view->in_view.resize(view->cells.size(), 0);
  }
  g_in_view_list.clear();
  g_cycle_list.clear();
  g_blink_list.clear();
  g_phase_list.clear();
  g_listed_view = view;

  const int first_col = view->scroll.first_col, first_row = view->scroll.first_row;
  const int rows = view->rows;
  int x = view->scroll.sub_x - view->column_pitch;
  int parity = (first_col + 1) % 2;
  for (int col = first_col - 1; col <= first_col + view->visible_columns; ++col, x += view->column_pitch) {
    int row, y;
    if (parity) {
      row = first_row;
      y = view->scroll.sub_y;
      parity = 0;
    } else {
      row = first_row - 1;
      y = view->scroll.sub_y - view->centre_y;
      parity = 1;
    }
    // A map narrower or shorter than the pane ends at its last column and
    // row; the rows after the last are not the next column's cells.
    if (col < 0 || col >= view->columns) continue;
    for (; row < first_row + view->visible_rows + 2 - parity; ++row, y += view->cell_height) {
      if (row < 0) continue;
      if (row >= rows) break;
      const int hex = col * rows + row;
      if (hex >= static_cast<int>(view->cells.size())) break;
      tactical_hex& c = view->cells[static_cast<size_t>(hex)];
      view->in_view[static_cast<size_t>(hex)] = 'Y';
      g_in_view_list.push_back(hex);
      c.screen_x = static_cast<int16_t>(x);
      c.screen_y = static_cast<int16_t>(y);
      const bool dark = unexplored(d, hex);
      if (c.animated && !dark) add_listed(g_cycle_list, hex, 140);
      if (c.blink) add_listed(g_blink_list, hex, 141);
      if (c.phased && !dark) add_listed(g_phase_list, hex, 142);
      if (x0 <= x && y0 <= y && x + view->cell_width <= x1 && y + view->cell_height <= y1) continue;
      if (dark)
        draw_unexplored(d, c, x, y);
      else
        draw_cell(d, hex, c, x, y);
    }
  }
  draw_cursors(d);
  return 0;
}

void draw_tactical_hex(tactical_map* view, int hex, tactical_hex* cell, int x, int y) {
  if (view == nullptr || cell == nullptr) return;
  draw_context d(view);
  draw_cell(d, hex, *cell, x, y);
}

void draw_tactical_hex_units(tactical_map* view, int hex) {
  if (!valid_hex(view, hex)) return;
  draw_context d(view);
  tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  if (c.units_visible) draw_units(d, c, c.screen_x, c.screen_y, false);
  draw_grid(d, hex, c, c.screen_x, c.screen_y);
}

void ui_redraw_tactical_hex(tactical_map* view, int hex, int refresh) {
  // Cells of a map not shown change without drawing.
  if (!is_shown(view)) return;
  KV_CHECK(valid_hex(view, hex), 782);
  if (cell_in_view(view, hex)) {
    draw_context d(view);
    tactical_hex& c = view->cells[static_cast<size_t>(hex)];
    if (unexplored(d, hex))
      draw_unexplored(d, c, c.screen_x, c.screen_y);
    else
      draw_cell(d, hex, c, c.screen_x, c.screen_y);
  }
  if (refresh) tactical_map_refresh(view);
}

void ui_tactical_hex_draw_cursor(tactical_map* view, int hex, int refresh) {
  KV_CHECK(valid_hex(view, hex), 779);
  if (!cell_in_view(view, hex) || !is_shown(view)) return;
  draw_context d(view);
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  d.shape(d.grid, view->selected_frame, c.screen_x, c.screen_y);
  if (refresh) tactical_map_refresh(view);
}

void ui_tactical_hex_draw_shape(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh, int dx,
                             int dy) {
  if (!is_shown(view)) return;
  KV_CHECK(valid_hex(view, hex), 784);
  if (!cell_in_view(view, hex)) return;
  draw_context d(view);
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  d.shape(const_cast<shape_table*>(shapes), frame, c.screen_x + dx, c.screen_y + dy);
  if (refresh) tactical_map_refresh(view);
}

void ui_tactical_hex_draw_shape_scaled(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh,
                                       int dx, int dy, int32_t x_scale, int32_t y_scale) {
  if (!is_shown(view)) return;
  KV_CHECK(valid_hex(view, hex), 781);
  if (!cell_in_view(view, hex) || back_buffer.data == nullptr || shapes == nullptr || frame < 0 ||
      !shape_exists(shapes, frame))
    return;
  // The shape's scratch image.
  static std::vector<uint8_t> work;
  const size_t need = std::max<size_t>(3000, shape_scratch_size(shapes, frame));
  if (work.size() < need) work.resize(need);
  const viewport vp = tactical_map_viewport(view);
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  draw_shape_scaled(&vp, shapes, frame, c.screen_x + dx, c.screen_y + dy, work.data(), 0, x_scale, y_scale, 0);
  if (refresh) tactical_map_refresh(view);
}

int ui_tactical_hex_on_screen(const tactical_map* view, int hex) {
  KV_CHECK(valid_hex(view, hex), 783);
  if (!cell_in_view(view, hex)) return 0;
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  return c.screen_x >= 0 && c.screen_x <= view->pane_w - view->cell_width && c.screen_y >= 0 &&
                 c.screen_y <= view->pane_h - view->cell_height
             ? 1
             : 0;
}

void ui_tactical_map_refresh(tactical_map* view) {
  if (view == nullptr) return;
  KV_CHECK(is_shown(view), 3750);
  const viewport vp = tactical_map_viewport(view);
  refresh_viewport(&vp);
}

// ---- Animation ---------------------------------------------------------------

void tactical_map_cycle_step(tactical_map* view, int refresh) {
  KV_CHECK(is_shown(view), 3753);
  g_cycle_ms = now_ms();
  draw_context d(view);
  for (int hex : listed(view, g_cycle_list)) {
    if (!listed_cell(view, hex)) continue;
    tactical_hex& c = view->cells[static_cast<size_t>(hex)];
    if (!c.overlay_shown) continue;
    const int x = c.screen_x, y = c.screen_y;
    draw_terrain_normal(d, c, x, y);
    if (frame_set(c.overlay_frame)) {
      c.overlay_frame = c.overlay_frame + 1 >= 32 ? 0 : c.overlay_frame + 1;
      draw_overlay_picture(d, c, x, y);
    }
    if (c.units_visible) draw_units(d, c, x, y, true);
    if (view->hexsides) d.shape(d.grid, view->grid_frame, x, y);
  }
  finish_step(view, d, refresh);
}

void tactical_map_phase_step(tactical_map* view, int refresh) {
  KV_CHECK(is_shown(view), 3761);
  g_phase_ms = now_ms();
  draw_context d(view);
  for (int hex : listed(view, g_phase_list)) {
    if (!listed_cell(view, hex)) continue;
    tactical_hex& c = view->cells[static_cast<size_t>(hex)];
    if (unexplored(d, hex) || !frame_set(c.overlay_frame)) continue;
    const int x = c.screen_x, y = c.screen_y;
    draw_terrain_normal(d, c, x, y);
    c.phase = (c.phase + 1) % 4;
    c.overlay_frame += c.phase == 0 ? -3 : 1;
    draw_overlay_picture(d, c, x, y);
    if (c.units_visible) {
      draw_units(d, c, x, y, true);
      if (c.target) d.shape(d.grid, kTargetFrame, x, y);
    }
    if (view->hexsides) d.shape(d.grid, view->grid_frame, x, y);
  }
  finish_step(view, d, refresh);
}

void tactical_map_blink_step(tactical_map* view, int refresh) {
  KV_CHECK(is_shown(view), 3754);
  g_blink_ms = now_ms();
  g_blink_phase ^= 1;
  draw_context d(view);
  for (int hex : listed(view, g_blink_list)) {
    if (!listed_cell(view, hex)) continue;
    tactical_hex& c = view->cells[static_cast<size_t>(hex)];
    const int x = c.screen_x, y = c.screen_y;
    if (c.units_visible && !draw_units(d, c, x, y, true)) continue;
    if (view->hexsides) d.shape(d.grid, view->grid_frame, x, y);
  }
  finish_step(view, d, refresh);
}

int ui_animate_tactical_map(tactical_map* view) {
  if (!(game_state.option_bits2 & OPT2_ANIMATIONS) || !is_shown(view)) return 0;
  const uint32_t t = now_ms();
  int ran = 0;
  if (t - g_blink_ms > 500) {
    tactical_map_blink_step(view, 0);
    ran = 1;
  }
  if (t - g_phase_ms > 400) {
    tactical_map_phase_step(view, 0);
    ran = 1;
  }
  if (t - g_cycle_ms > 110) {
    tactical_map_cycle_step(view, 0);
    ran = 1;
  }
  return ran;
}

viewport tactical_map_viewport(const tactical_map* view) {
  viewport vp;
  vp.bitmap = &back_buffer;
  tactical_map_pane_rect(view, &vp.x0, &vp.y0, &vp.x1, &vp.y1);
  return vp;
}

shape_table* tactical_map_grid_table(const tactical_map* view) {
  if (view == nullptr || view->grid_shapes.empty()) return nullptr;
  return load_shape_table(view->grid_shapes.c_str());
}

shape_table* load_hexcol_shapes() {
  static shape_table* held = nullptr;
  if (held == nullptr) held = read_shape_file("shapes\\hexcol.shp");
  return held;
}

namespace {

// The grid shape's target frame over a marked cell of the shown view.
void ui_draw_tactical_hex_target(tactical_map* view, int hex) {
  if (!tactical_map_is_shown(view) || back_buffer.data == nullptr) return;
  const viewport vp = tactical_map_viewport(view);
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  if (shape_table* grid = tactical_map_grid_table(view)) draw_shape(&vp, grid, 6, c.screen_x, c.screen_y);
}

}  // namespace

// The drawer serves the world's and the rules' map views (start-up).
void register_map_view_drawing() {
  map_view_hooks& hooks = map_view_hook_slots();
  hooks.draw = ui_draw_tactical_map;
  hooks.redraw_hex = ui_redraw_tactical_hex;
  hooks.draw_cursor = ui_tactical_hex_draw_cursor;
  hooks.draw_shape = ui_tactical_hex_draw_shape;
  hooks.draw_shape_scaled = ui_tactical_hex_draw_shape_scaled;
  hooks.draw_target = ui_draw_tactical_hex_target;
  hooks.on_screen = ui_tactical_hex_on_screen;
  hooks.refresh = ui_tactical_map_refresh;
  hooks.animate = ui_animate_tactical_map;
  hooks.forget_drawing = ui_tactical_map_forget_drawing;
}
