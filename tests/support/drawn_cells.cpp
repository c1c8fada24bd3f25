/*
 * Puts a recording function in the map view's draw_shape slot. It appends each request to a global
 * list, then passes the call on to the drawer it displaced, so drawing goes on as before.
 */
#include "tests/support/drawn_cells.h"

#include "world/map_view_hooks.h"

std::vector<drawn_cell_shape> drawn_cell_shapes;

namespace {

using draw_shape_fn = void (*)(tactical_map*, int, const shape_table*, int, int, int, int);
draw_shape_fn g_drawer = nullptr;

void record_and_draw(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh, int dx, int dy) {
  drawn_cell_shapes.push_back({view, hex, shapes, frame, dx, dy});
  if (g_drawer) g_drawer(view, hex, shapes, frame, refresh, dx, dy);
}

}  // namespace

namespace kvtest {

void record_drawn_cells() {
  drawn_cell_shapes.clear();
  map_view_hooks& hooks = map_view_hook_slots();
  // Already wrapped: saving record_and_draw as g_drawer would make it call itself without end.
  if (hooks.draw_shape == record_and_draw) return;
  g_drawer = hooks.draw_shape;
  hooks.draw_shape = record_and_draw;
}

}  // namespace kvtest
