// Moving a map view's window over its map: pixel scrolling clamped at the
// map's edges, drag scrolling with the right button, momentum and edge
// steps, the hex under a screen position, and bringing hexes into view.
#pragma once

struct tactical_map;
struct tactical_scroll;

// Moves the picture by (dx, dy) pixels (positive: the content moves right,
// down) and draws what it uncovers; null only forgets the scroll hover hex.
int scroll_tactical_map(tactical_map* view, int dx, int dy);
// Right button pressed: the drag starts at the pointer.
void map_drag_begin();
// Mouse moved over the map: scrolls while dragging (1), else tracks the hex
// under the pointer (0). Null forgets the hover hexes.
int map_drag_hover(tactical_map* view);
// One 12-pixel step: along the last drag (momentum) or in a direction 1 up,
// 2 down, 3 left, 4 right. Returns 1 when the step reached the map's edge.
int map_momentum(tactical_map* view, int momentum, int direction);
// The hex whose centre is nearest to the screen position among the cells
// drawn there: 0 and the hex, or -1 and -1.
int pixel_to_hex(const tactical_map* view, int x, int y, int* hex);
// Centres the view on a hex (only when not wholly shown with the flag); 1
// when it moved. Does not draw.
int center_on_hex(tactical_map* view, int hex, int only_if_hidden);
// The least movement that shows the hex; whether the view moved.
int bring_hex_into_view(tactical_map* view, int hex);
// Shows both hexes as far as it can; whether the view moved.
int tactical_map_show_pair(tactical_map* view, int hex_a, int hex_b);
void center_on_selected(tactical_map* view, int only_if_hidden);
// Whether the cell was placed wholly inside the pane by the last full draw
// (strict at the bottom edge).
bool tactical_hex_wholly_visible(const tactical_map* view, int hex);
// Edge hit of the last scroll (tests and the idle work).
int map_scroll_edge_hit();
// The hover hexes of the map and of a clamped scroll (-1 none).
int map_hover_hex();
