// Small drawings shared by many screens: the fuel, ammunition and experience
// panel of the selected unit, the five-pip experience bar, race emblems and
// shapes centred in a rectangle.
#pragma once
#include <cstdint>

struct shape_table;

// An inclusive rectangle.
struct panel_rect {
  int32_t x0, y0, x1, y1;
};

constexpr int kFuelTooHighCheck = 3811;

// The unit status panel in widget index of the shown form; -1 values are not
// shown.
void draw_unit_status(int index, int fuel, int ammunition, int experience, int refresh);
// Five pips 8 pixels apart from (x, y) for a value of 0..500 (100 a pip).
void draw_pip_bar(int x, int y, int value);
// The frame of a race emblem: 7 + race in the large set (size 1), race in
// the small one; any other race gives 7 or 0.
int emblem_frame(int race, int size);
// The emblem centred across the rectangle, at its top.
void draw_emblem_centered(const panel_rect& r, int race, int size);
// A shape centred in the rectangle both ways.
void draw_shape_centered(const panel_rect& r, const shape_table* shapes, int shape_number);
