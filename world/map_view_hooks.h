// Drawing and scrolling of a map view, as the world and the rules ask for
// them, and the number of pictures in a shape file. The work lies with the
// map view's drawer and scroller (ui/) and the shape cache (media/); each
// registers its part when the program starts. Unset: nothing is drawn or
// scrolled, every query answers 0 and no picture count is known.
#pragma once
#include <cstdint>

struct tactical_map;
struct shape_table;

struct map_view_hooks {
  int (*draw)(tactical_map* view, int x0, int y0, int x1, int y1) = nullptr;
  void (*redraw_hex)(tactical_map* view, int hex, int refresh) = nullptr;
  void (*draw_cursor)(tactical_map* view, int hex, int refresh) = nullptr;
  void (*draw_shape)(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh, int dx,
                     int dy) = nullptr;
  void (*draw_shape_scaled)(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh, int dx,
                            int dy, int32_t x_scale, int32_t y_scale) = nullptr;
  void (*draw_target)(tactical_map* view, int hex) = nullptr;
  int (*on_screen)(const tactical_map* view, int hex) = nullptr;
  void (*refresh)(tactical_map* view) = nullptr;
  int (*animate)(tactical_map* view) = nullptr;
  void (*forget_drawing)(const tactical_map* view) = nullptr;
  int (*drag_hover)(tactical_map* view) = nullptr;
  int (*center_on_hex)(tactical_map* view, int hex, int only_if_hidden) = nullptr;
  int (*bring_into_view)(tactical_map* view, int hex) = nullptr;
  int (*show_pair)(tactical_map* view, int hex_a, int hex_b) = nullptr;
  int (*picture_count)(const char* shape_file) = nullptr;
};
// The registered hooks; the drawer and the scroller fill in their own.
map_view_hooks& map_view_hook_slots();

// Full draw of the shown view (check 3749 for another view). The keep
// rectangle is pane-relative: cells wholly inside it are not drawn again;
// (0, 0, 0, 0) draws every cell. Returns 0.
int draw_tactical_map(tactical_map* view, int x0, int y0, int x1, int y1);
void redraw_tactical_hex(tactical_map* view, int hex, int refresh);
void tactical_hex_draw_cursor(tactical_map* view, int hex, int refresh);
void tactical_hex_draw_shape(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh, int dx,
                             int dy);
// The same shape drawn at a scale (16.16 for width and height).
void tactical_hex_draw_shape_scaled(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh,
                                    int dx, int dy, int32_t x_scale, int32_t y_scale);
// The target mark of a cell drawn at once over the cell of a shown view.
void draw_tactical_hex_target(tactical_map* view, int hex);
// 1 when the cell was placed by the last full draw wholly inside the pane.
int tactical_hex_on_screen(const tactical_map* view, int hex);
// Copies the pane to the screen (check 3750 unless the view is shown).
void tactical_map_refresh(tactical_map* view);
// The due steps while animations run; whether any ran.
int animate_tactical_map(tactical_map* view);
// A view going away leaves no animation lists behind.
void tactical_map_forget_drawing(const tactical_map* view);
// Mouse moved over the map: scrolls while dragging (1), else tracks the hex
// under the pointer (0). Null forgets the hover hexes.
int map_drag_hover(tactical_map* view);
// Centres the view on a hex (only when not wholly shown with the flag); 1
// when it moved. Does not draw.
int center_on_hex(tactical_map* view, int hex, int only_if_hidden);
// The least movement that shows the hex; whether the view moved.
int bring_hex_into_view(tactical_map* view, int hex);
// Shows both hexes as far as it can; whether the view moved.
int tactical_map_show_pair(tactical_map* view, int hex_a, int hex_b);
// The number of pictures in a shape file, or -1 when it is not known (no
// file of that name, an empty name, nothing registered).
int shape_file_picture_count(const char* shape_file);
