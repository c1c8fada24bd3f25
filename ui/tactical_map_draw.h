// Drawing a map view into its pane of the back buffer: the full draw of the
// visible cells, one-cell redraws, shapes and the cursor at a cell, and the
// three cell animations (overlay cycling, overlay phases, marker blinking).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

struct tactical_map;
struct tactical_hex;
struct shape_table;

// The view on the screen: the current map's, or the one the map screen shows.
bool tactical_map_is_shown(const tactical_map* view);
// Full draw of the shown view (check 3749 for another view). The keep
// rectangle is pane-relative: cells wholly inside it are not drawn again;
// (0, 0, 0, 0) draws every cell. Returns 0.
int draw_tactical_map(tactical_map* view, int x0, int y0, int x1, int y1);
// One cell's layers at pane position (x, y).
void draw_tactical_hex(tactical_map* view, int hex, tactical_hex* cell, int x, int y);
// The unit layer, marker, icons, cargo badge and grid or cursor of a cell over
// what is there, at the cell's stored position.
void draw_tactical_hex_units(tactical_map* view, int hex);
void redraw_tactical_hex(tactical_map* view, int hex, int refresh);
void tactical_hex_draw_cursor(tactical_map* view, int hex, int refresh);
void tactical_hex_draw_shape(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh, int dx,
                             int dy);
// x and y scale in 16.16; work holds the shape's scratch image.
void tactical_hex_draw_shape_scaled(tactical_map* view, int hex, const shape_table* shapes, int frame, int refresh,
                                    int dx, int dy, int32_t x_scale, int32_t y_scale, uint8_t* work);
// 1 when the cell was placed by the last full draw wholly inside the pane.
int tactical_hex_on_screen(const tactical_map* view, int hex);
// Copies the pane to the screen (check 3750 unless the view is shown).
void tactical_map_refresh(tactical_map* view);
// The animation steps of the shown view (110, 400 and 500 ms).
void tactical_map_cycle_step(tactical_map* view, int refresh);
void tactical_map_phase_step(tactical_map* view, int refresh);
void tactical_map_blink_step(tactical_map* view, int refresh);
// The due steps while animations run; whether any ran.
int animate_tactical_map(tactical_map* view);
// A view going away leaves no animation lists behind.
void tactical_map_forget_drawing(const tactical_map* view);
// Current blink phase (0 or 1).
int tactical_map_blink_phase();

// Tests: called with every one-cell redraw (an empty function removes it).
void set_hex_redraw_observer(std::function<void(tactical_map* view, int hex, int refresh)> observer);
// Tests: every shape asked to be drawn at a cell, listed whether or not the
// cell is in view.
struct drawn_cell_shape {
  tactical_map* view;
  int hex;
  const shape_table* shapes;
  int frame;
  int dx, dy;
};
extern std::vector<drawn_cell_shape> drawn_cell_shapes;
