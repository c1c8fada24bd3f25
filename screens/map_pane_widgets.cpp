/*
 * Puts four unfilled edge strips and a map area on a caller's form and wires them to the map
 * screen's own scroll and map callbacks.
 */
#include "screens/map_pane_widgets.h"

#include "screens/map_screen.h"
#include "ui/screen.h"

void build_map_pane_widgets(widget* f, int top_width, int bottom_width, int pane_width, int pane_height) {
  const int strips[4][4] = {{0, 0, top_width, 16}, {0, 465, bottom_width, 15}, {0, 15, 9, 450}, {630, 15, 10, 450}};
  // Scroll directions in strip order: top 2, bottom 1, left 4, right 3.
  const int directions[4] = {2, 1, 4, 3};
  for (int k = 0; k < 4; ++k) {
    f[1 + k].at(strips[k][0], strips[k][1]).area(strips[k][2], strips[k][3]).no_fill().id(directions[k]);
    f[1 + k].enter(edge_scroll_enter_cb).leave(edge_scroll_leave_cb);
  }
  f[5].at(16, 28).area(pane_width, pane_height).no_fill();
  f[5].press(map_area_press).move(map_area_move).enter(map_area_enter).leave(map_area_leave);
}
