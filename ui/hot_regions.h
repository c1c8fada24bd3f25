// The mouse regions of the shown form: a 16 x 16 grid of 40 x 30 cells over
// the 640 x 480 screen, each listing the regions that touch it, so that a
// hit test looks at one cell only.
#pragma once
#include <cstdint>

struct widget;

constexpr int HOT_GRID = 16;          // cells across and down
constexpr int HOT_CELL_W = 40;
constexpr int HOT_CELL_H = 30;
constexpr int HOT_CELL_REGIONS = 16;  // regions listed per cell
constexpr int HOT_MAX_REGIONS = 256;
// Checks of the region table: more than 256 regions, a 17th region in a cell.
constexpr int kTooManyRegionsCheck = 3769;
constexpr int kFullHotCellCheck = 3767;

struct hot_region {
  int32_t x0, y0, x1, y1;  // inclusive
  int32_t widget_index;
  int32_t mask;
};

struct hot_region_table {
  uint8_t cell_count[HOT_GRID * HOT_GRID];
  int16_t cells[HOT_GRID * HOT_GRID][HOT_CELL_REGIONS];
  int32_t count;
  hot_region regions[HOT_MAX_REGIONS];
};

// The regions of the form shown last.
extern hot_region_table hot_regions;

void hot_region_clear(hot_region_table* t);
// Adds a region (cut to the screen; one wholly outside is not listed in any
// cell). More than 256 regions, or more than 16 in one cell, is a failed
// check.
void hot_region_add(hot_region_table* t, int x0, int y0, int x1, int y1, int widget_index, int mask);
// The widget index of the first region of the cell under (x, y) that holds
// the point and has one of the mask bits; -1 when none or off the screen.
int hot_region_hit(const hot_region_table* t, int x, int y, int mask);
// Rebuilds the table from the form's widgets that have callbacks; returns
// the number of regions.
int register_form_regions(widget* form, int count);
