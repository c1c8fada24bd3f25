/*
 * Forwards each drawing, scrolling and picture-count request to a function pointer in one shared
 * table, so callers need not link against the code that does the work. Each forwarder tests its
 * own slot at every call, so the parts can register separately and in any order. Arguments go
 * through unchanged, apart from the file name check in shape_file_picture_count.
 */
#include "world/map_view_hooks.h"

namespace {
// Its members start as constant null pointers, so the table is ready before any dynamic
// initialiser in another file registers a hook.
map_view_hooks g_hooks;
}

// This is the live table: set single members, since assigning a whole struct would wipe the other
// parts' hooks.
map_view_hooks& map_view_hook_slots() { return g_hooks; }

int draw_tactical_map(tactical_map* view, int x0, int y0, int x1, int y1) {
  return g_hooks.draw ? g_hooks.draw(view, x0, y0, x1, y1) : 0;
}
void redraw_tactical_hex(tactical_map* view, int hex, int refresh) {
  if (g_hooks.redraw_hex) g_hooks.redraw_hex(view, hex, refresh);
}
void tactical_hex_draw_cursor(tactical_map* view, int hex, int refresh) {
  if (g_hooks.draw_cursor) g_hooks.draw_cursor(view, hex, refresh);
}
void tactical_hex_draw_shape(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh, int dx,
                             int dy) {
  if (g_hooks.draw_shape) g_hooks.draw_shape(view, hex, shapes, frame, refresh, dx, dy);
}
void tactical_hex_draw_shape_scaled(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh,
                                    int dx, int dy, int32_t x_scale, int32_t y_scale) {
  if (g_hooks.draw_shape_scaled) g_hooks.draw_shape_scaled(view, hex, shapes, frame, refresh, dx, dy, x_scale, y_scale);
}
void draw_tactical_hex_target(tactical_map* view, int hex) {
  if (g_hooks.draw_target) g_hooks.draw_target(view, hex);
}
int tactical_hex_on_screen(const tactical_map* view, int hex) {
  return g_hooks.on_screen ? g_hooks.on_screen(view, hex) : 0;
}
void tactical_map_refresh(tactical_map* view) {
  if (g_hooks.refresh) g_hooks.refresh(view);
}
int animate_tactical_map(tactical_map* view) { return g_hooks.animate ? g_hooks.animate(view) : 0; }
void tactical_map_forget_drawing(const tactical_map* view) {
  if (g_hooks.forget_drawing) g_hooks.forget_drawing(view);
}
int map_drag_hover(tactical_map* view) { return g_hooks.drag_hover ? g_hooks.drag_hover(view) : 0; }
int center_on_hex(tactical_map* view, int hex, int only_if_hidden) {
  return g_hooks.center_on_hex ? g_hooks.center_on_hex(view, hex, only_if_hidden) : 0;
}
int bring_hex_into_view(tactical_map* view, int hex) {
  return g_hooks.bring_into_view ? g_hooks.bring_into_view(view, hex) : 0;
}
int tactical_map_show_pair(tactical_map* view, int hex_a, int hex_b) {
  return g_hooks.show_pair ? g_hooks.show_pair(view, hex_a, hex_b) : 0;
}
int shape_file_picture_count(const char* shape_file) {
  // Null and empty names stop here, before the hook; -1 keeps "not known" apart from a file with 0
  // pictures.
  if (shape_file == nullptr || *shape_file == '\0' || !g_hooks.picture_count) return -1;
  return g_hooks.picture_count(shape_file);
}
