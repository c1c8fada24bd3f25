// Clipped straight lines in three modes and midpoint ellipses.
#pragma once
#include <cstdint>

#include "media/bitmap.h"

enum draw_line_modes : int32_t {
  LINE_COLOUR = 0,   // write the colour
  LINE_TABLE = 1,    // replace pixel p by table[p]
  LINE_ROUTINE = 2,  // call the routine once per point
};
using line_point_fn = void (*)(int32_t x, int32_t y);

// The parameter of a line: a colour, a 256-byte table, or a routine.
struct line_param {
  int32_t colour = 0;
  const uint8_t* table = nullptr;
  line_point_fn routine = nullptr;
};

// 0 drawn whole, 1 drawn with an end clipped, 2 nothing to draw, -1 / -2.
int draw_line(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode,
              line_param param);
inline int draw_line(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                     int32_t colour) {
  line_param p;
  p.colour = colour;
  return draw_line(vp, x0, y0, x1, y1, LINE_COLOUR, p);
}
int draw_ellipse(const viewport* vp, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                 int32_t colour);
int fill_ellipse(const viewport* vp, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                 int32_t colour);
