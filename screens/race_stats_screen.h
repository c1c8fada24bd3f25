// The race statistics screen: two races side by side, each a column of unit
// pictures with their numbers, in one of three tables (losses, economic
// units, existing units with average experience and tech level) for space or
// ground types. Each viewing race keeps its own tab, races and kind between
// visits for the whole run.
#pragma once
#include <cstdint>

#include "screens/screen_kinds.h"
#include "ui/screen.h"

enum : int32_t { STATS_GROUND = 2, STATS_SPACE = 3 };

class race_stats_screen_class : public screen {
 public:
  ROUTED_SCREEN_OPERATIONS
  void screen_close() override;

  int32_t viewer = 0;
  int32_t tab[7] = {};          // tab id: 11 losses, 21 economic units, 23 existing units
  int32_t left_button[7] = {};  // widget index of the chosen button of each column
  int32_t right_button[7] = {};
  int32_t left_race[7] = {};
  int32_t right_race[7] = {};
  int32_t kind[7] = {};  // STATS_GROUND or STATS_SPACE
  shape_table* casual = nullptr;

  void draw_tables();
  // The table of a race at (x, y); left chooses the left column's place for the total.
  void draw_table(int x, int y, int race, int left);
  // The explanation under the mouse in a pane (0 left, 1 right).
  void pane_hover(int pane, int mouse_x, int mouse_y);
  void pane_leave();
};
