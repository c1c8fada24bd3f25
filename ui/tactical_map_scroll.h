// Moving a map view's window over its map: pixel scrolling clamped at the
// map's edges, drag scrolling with the right button, momentum and edge
// steps, the hex under a screen position, and bringing hexes into view.
#pragma once

#include "world/map_view_hooks.h"

struct tactical_map;
struct tactical_scroll;

// Registers the scrolling with the map view hooks (start-up).
void register_map_view_scrolling();

// Moves the picture by (dx, dy) pixels (positive: the content moves right,
// down) and draws what it uncovers; null only forgets the scroll hover hex.
int scroll_tactical_map(tactical_map* view, int dx, int dy);
// Right button pressed: the drag starts at the pointer.
void map_drag_begin();
// One 12-pixel step: along the last drag (momentum) or in a direction 1 up,
// 2 down, 3 left, 4 right. Returns 1 when the step reached the map's edge.
int map_momentum(tactical_map* view, int momentum, int direction);
// The hex whose centre is nearest to the screen position among the cells
// drawn there: 0 and the hex, or -1 and -1.
int pixel_to_hex(const tactical_map* view, int x, int y, int* hex);
void center_on_selected(tactical_map* view, int only_if_hidden);
// Whether the cell was placed wholly inside the pane by the last full draw
// (strict at the bottom edge).
bool tactical_hex_wholly_visible(const tactical_map* view, int hex);
// Edge hit of the last scroll (tests and the idle work).
int map_scroll_edge_hit();
