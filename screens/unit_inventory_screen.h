// The unit inventory: the units of the player to move, eight to a page, the
// space units or the ground units (installations left out). Each cell shows
// the unit's picture, strength, tech level, experience pips and, for ground
// units, its planet; the cursor cell's statistics stand on the right. A
// double click on the cursor cell goes to the unit on the map.
#pragma once
#include <cstdint>

#include "screens/screen_kinds.h"
#include "ui/screen.h"

struct unit;

class unit_inventory_screen_class : public screen {
 public:
  static constexpr int kMaxPages = 119;

  ROUTED_SCREEN_OPERATIONS
  void screen_close() override;

  void fill_page();
  void cell_text();
  void move_cursor(int direction);  // 1 up, 2 down, 3 left, 4 right
  void turn_page(int direction);    // 1 previous, 2 next
  void draw_cursor();
  void erase_cursor();
  unit* cursor_unit() const { return cell_unit[cursor_column][cursor_row]; }

  int32_t space_page = 0, ground_page = 0;
  int32_t space_pages = 1, ground_pages = 1;
  unit* space_page_start[120] = {};
  unit* ground_page_start[120] = {};
  int32_t mode = 0;  // 0 space units, 1 ground units
  int32_t cursor_column = 0, cursor_row = 0;
  unit* cell_unit[2][4] = {};
  char labels_text[1024] = "";
  char values_text[1024] = "";
  char page_text[32] = "";
  char planet_text[8][32] = {};

  enum : int {
    W_BACKGROUND = 0,
    W_PREVIOUS = 1,
    W_NEXT = 2,
    W_SWITCH = 3,
    W_EXIT = 4,
    W_PAGE = 5,
    W_CELLS = 6,  // cell n (4 x column + row): 13 widgets from 6 + 13 n
    W_LABELS = 110,
    W_VALUES = 111,
    W_HELP = 112,
    W_COUNT = 113,
  };
  // Offsets in a cell group.
  enum : int { C_FRAME = 0, C_PICTURE, C_PLANET, C_STRENGTH, C_STRENGTH_SPOT, C_TECH, C_TECH_SPOT, C_PIP, C_PIP_SPOT = 12 };

 private:
  widget& cell(int n, int part) { return form[W_CELLS + 13 * n + part]; }
};

// The time of the last click on the cursor cell (double clicks).
extern uint32_t inventory_last_click_ms;
