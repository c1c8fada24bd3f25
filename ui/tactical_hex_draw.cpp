// One cell's drawing services of a map view: a cell's layers or its units,
// one-cell redraws, the cursor, shapes and the target frame at a cell,
// whether a cell lies wholly in the pane, the pane's refresh and viewport;
// and the registration of the map view hooks.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/exception.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "ui/tactical_map_cell_draw.h"
#include "ui/tactical_map_draw.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"

using namespace map_draw;

void draw_tactical_hex(tactical_map* view, int hex, tactical_hex* cell, int x, int y) {
  if (view == nullptr || cell == nullptr) return;
  draw_context d(view);
  // The grid settles the cursor mark of a cell of the view.
  if (cell >= view->cells.data() && cell < view->cells.data() + view->cells.size())
    note_cell_written(view, static_cast<int>(cell - view->cells.data()));
  draw_cell(d, hex, *cell, x, y);
}

void draw_tactical_hex_units(tactical_map* view, int hex) {
  if (!view_has_hex(view, hex)) return;
  draw_context d(view);
  tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  note_cell_written(view, hex);  // the grid settles its cursor mark
  if (c.units_visible) draw_units(d, c, c.screen_x, c.screen_y, false);
  draw_grid(d, hex, c, c.screen_x, c.screen_y);
}

void ui_redraw_tactical_hex(tactical_map* view, int hex, int refresh) {
  // Cells of a map not shown change without drawing.
  if (!tactical_map_is_shown(view)) return;
  KV_CHECK(view_has_hex(view, hex), 782);
  if (view_cell_in_view(view, hex)) {
    draw_context d(view);
    tactical_hex& c = view->cells[static_cast<size_t>(hex)];
    note_cell_written(view, hex);  // the grid settles its cursor mark
    if (unexplored(d, hex))
      draw_unexplored(d, c, c.screen_x, c.screen_y);
    else
      draw_cell(d, hex, c, c.screen_x, c.screen_y);
  }
  if (refresh) tactical_map_refresh(view);
}

void ui_tactical_hex_draw_cursor(tactical_map* view, int hex, int refresh) {
  KV_CHECK(view_has_hex(view, hex), 779);
  if (!view_cell_in_view(view, hex) || !tactical_map_is_shown(view)) return;
  draw_context d(view);
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  d.shape(d.grid, view->selected_frame, c.screen_x, c.screen_y);
  if (refresh) tactical_map_refresh(view);
}

void ui_tactical_hex_draw_shape(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh, int dx,
                             int dy) {
  if (!tactical_map_is_shown(view)) return;
  KV_CHECK(view_has_hex(view, hex), 784);
  if (!view_cell_in_view(view, hex)) return;
  draw_context d(view);
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  d.shape(const_cast<shape_table*>(shapes), frame, c.screen_x + dx, c.screen_y + dy);
  if (refresh) tactical_map_refresh(view);
}

void ui_tactical_hex_draw_shape_scaled(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh,
                                       int dx, int dy, int32_t x_scale, int32_t y_scale) {
  if (!tactical_map_is_shown(view)) return;
  KV_CHECK(view_has_hex(view, hex), 781);
  if (!view_cell_in_view(view, hex) || back_buffer.data == nullptr || shapes == nullptr || frame < 0 ||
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
  KV_CHECK(view_has_hex(view, hex), 783);
  if (!view_cell_in_view(view, hex)) return 0;
  const tactical_hex& c = view->cells[static_cast<size_t>(hex)];
  return c.screen_x >= 0 && c.screen_x <= view->pane_w - view->cell_width && c.screen_y >= 0 &&
                 c.screen_y <= view->pane_h - view->cell_height
             ? 1
             : 0;
}

void ui_tactical_map_refresh(tactical_map* view) {
  if (view == nullptr) return;
  KV_CHECK(tactical_map_is_shown(view), 3750);
  const viewport vp = tactical_map_viewport(view);
  refresh_viewport(&vp);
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
