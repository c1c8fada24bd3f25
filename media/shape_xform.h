// Rotated, scaled and mirrored shapes, the fixed-point kit under them
// (angles in tenths of a degree, 16.16 values), and the shape encoder.
#pragma once
#include <cstdint>

#include "media/bitmap.h"
#include "media/shapes.h"

struct fixed_point {
  int32_t x, y;
};

// cos and sin (16.16) of an angle in tenths of a degree; returns the cosine.
int32_t cos_sin_tenths(int32_t angle, int32_t* cos_out, int32_t* sin_out);
// (a * b + 32768) >> 16 on the 64-bit product; stored in out when not null.
int32_t fixed_mul(int32_t a, int32_t b, int32_t* out);
void rotate_scale_point(fixed_point point, fixed_point* out, fixed_point centre, int32_t angle,
                        int32_t x_scale, int32_t y_scale);

// Flags of draw_shape_scaled.
enum : int32_t {
  SCALED_REMAP = 1,       // unpack through shape_remap_table
  SCALED_REUSE_IMAGE = 2  // the scratch image already holds this shape
};
// Draws the shape turned by angle and scaled by the two 16.16 scales (a
// negative x scale mirrors) about its drawing position. scratch holds at
// least the shape's bounds width x height bytes (shape_scratch_size).
int draw_shape_scaled(const viewport* vp, const shape_table* t, int32_t n, int32_t x, int32_t y,
                      uint8_t* scratch, int32_t angle, int32_t x_scale, int32_t y_scale,
                      int32_t flags);
// Bytes of scratch image that draw_shape_scaled needs for the shape.
uint32_t shape_scratch_size(const shape_table* t, int32_t n);

// Encodes the non-background pixels of the viewport as a shape. Returns its
// size in bytes (only counted when out is null), or -1 / -2. out must hold
// that many bytes.
int32_t encode_shape(const viewport* vp, int32_t background, int32_t origin_x, int32_t origin_y,
                     uint8_t* out);
