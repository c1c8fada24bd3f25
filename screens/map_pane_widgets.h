// The widgets the unit screens share around their reduced map pane: the four
// edge strips that scroll the map while the mouse rests on them, and the map
// area whose clicks reach the map's hex action.
#pragma once

struct widget;

// Fills form widgets 1 to 4 (top, bottom, left and right edge strips; the
// top and bottom ones top_width and bottom_width wide) and 5 (the map area at
// (16, 28), pane_width x pane_height).
void build_map_pane_widgets(widget* form, int top_width, int bottom_width, int pane_width, int pane_height);
