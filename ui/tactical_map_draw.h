// Drawing a map view into its pane of the back buffer: the full draw of the
// visible cells, one-cell redraws, shapes and the cursor at a cell, and the
// three cell animations (overlay cycling, overlay phases, marker blinking).
#pragma once
#include <cstdint>

#include "media/bitmap.h"
#include "world/map_view_hooks.h"

struct tactical_map;
struct tactical_hex;
struct shape_table;

// The pane as the viewport cells are drawn through: the back buffer and
// (pane_x, pane_y)-(pane_x + width, pane_y + height).
viewport tactical_map_viewport(const tactical_map* view);
// The shape file of the view's grid lines and cursors (null when unset).
shape_table* tactical_map_grid_table(const tactical_map* view);
// The owner-colour shapes of the strategic map ("shapes\\hexcol.shp", read
// once and held).
shape_table* load_hexcol_shapes();

// Registers the drawing with the map view hooks (start-up).
void register_map_view_drawing();
// The draw hook: the cells of the pane, or those outside the keep rectangle
// (x0, y0)-(x1, y1) when one is given.
int ui_draw_tactical_map(tactical_map* view, int x0, int y0, int x1, int y1);
// The forget_drawing hook: nothing kept from the last draw of the view
// holds any more.
void ui_tactical_map_forget_drawing(const tactical_map* view);

// The view on the screen: the current map's, or the one the map screen shows.
bool tactical_map_is_shown(const tactical_map* view);
// One cell's layers at pane position (x, y).
void draw_tactical_hex(tactical_map* view, int hex, tactical_hex* cell, int x, int y);
// The unit layer, marker, icons, cargo badge and grid or cursor of a cell over
// what is there, at the cell's stored position.
void draw_tactical_hex_units(tactical_map* view, int hex);
// The animation steps of the shown view (110, 400 and 500 ms).
void tactical_map_cycle_step(tactical_map* view, int refresh);
void tactical_map_phase_step(tactical_map* view, int refresh);
void tactical_map_blink_step(tactical_map* view, int refresh);
// The animation steps due now, when animations are on (the animate hook):
// 1 when one ran.
int ui_animate_tactical_map(tactical_map* view);

