// Rotated, scaled and mirrored shape drawing, the fixed-point kit, and the
// shape encoder.
#include "media/shape_xform.h"
#include "base/record_layout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Cosines of 0 to 90 degrees in tenths, in 16.16: entry 0 is 65536 and entry 600 is 32768. Sines
// come from the same table read backwards.
const std::array<int32_t, 901>& cos_table() {
  static const std::array<int32_t, 901> table = [] {
    std::array<int32_t, 901> t{};
    const double pi = std::acos(-1.0);
    for (int i = 0; i <= 900; ++i)
      t[i] = static_cast<int32_t>(std::lround(65536.0 * std::cos(i * 0.1 * pi / 180.0)));
    t[900] = 0;
    return t;
  }();
  return table;
}

// Rounds down also below zero: -1 / 65536 gives -1, where plain division gives 0 and would pull
// positions just left of column 0 onto it.
int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// rotate_scale_point in 64-bit arithmetic (corners of large scaled shapes).
void transform64(int64_t px, int64_t py, int64_t cx, int64_t cy, int32_t angle, int32_t xs,
                 int32_t ys, int64_t* ox, int64_t* oy) {
  // Scales about the centre first, then turns. As rows grow downwards, a positive angle turns
  // clockwise on the screen: at 900, a point 10 to the right of the centre lands 10 below it.
  int32_t c, s;
  cos_sin_tenths(angle, &c, &s);
  const int64_t sx = floor_div((px - cx) * xs, 65536);
  const int64_t sy = floor_div((py - cy) * ys, 65536);
  auto r = [](int64_t v) { return floor_div(v + 32768, 65536); };
  *ox = cx + r(sx * c) - r(sy * s);
  *oy = cy + r(sx * s) + r(sy * c);
}

// A corner of the image: x and y are its place in the target bitmap, u and v its column and row in
// the unpacked image, all in whole pixels.
struct corner {
  int64_t x, y, u, v;
};

// One edge walker of the scan conversion: x, u and v in 16.16.
struct edge_walker {
  const corner* c;
  int dir;         // +1 forwards, -1 backwards (mod 4)
  int at;          // start corner of the current edge
  int64_t end_y;   // row of the current edge's end corner
  int64_t x, u, v, dx, du, dv;

  // Starts the first edge going down from corner i; false when none does.
  bool start(int i) {
    // Level edges are passed over, which also keeps the divisions below from a zero height; the
    // count of tries stops the search when all corners are level.
    for (int tries = 0; tries < 4; ++tries) {
      const int next = (i + dir + 4) % 4;
      const int64_t height = c[next].y - c[i].y;
      if (height > 0) {
        at = i;
        end_y = c[next].y;
        // Starting half a pixel in makes the later rounding down pick the nearest column. From
        // column 0 to 10 over 4 rows, x runs 0.5, 3, 5.5, 8, 10.5 and gives columns 0, 3, 5, 8,
        // 10.
        x = c[i].x * 65536 + 32768;
        u = c[i].u * 65536 + 32768;
        v = c[i].v * 65536 + 32768;
        dx = (c[next].x - c[i].x) * 65536 / height;
        du = (c[next].u - c[i].u) * 65536 / height;
        dv = (c[next].v - c[i].v) * 65536 / height;
        return true;
      }
      if (height < 0) return false;
      i = next;
    }
    return false;
  }
  // Moves to the given row (not before the current one); at the bottom the
  // walker rests on its last corner.
  void advance(int64_t row_now, int64_t row_to) {
    while (row_now < row_to && row_now < end_y) {
      // Goes to the row asked for or to the end of the edge, whichever is nearer. A new edge
      // starts from its exact corner, so the rounding error of the slopes does not carry over.
      const int64_t steps = std::min(row_to, end_y) - row_now;
      x += dx * steps;
      u += du * steps;
      v += dv * steps;
      row_now += steps;
      if (row_now < end_y) break;
      const int next = (at + dir + 4) % 4;
      if (!start(next)) {
        x = c[next].x * 65536 + 32768;
        u = c[next].u * 65536 + 32768;
        v = c[next].v * 65536 + 32768;
        dx = du = dv = 0;
      }
    }
  }
};

// The unpacked image turned about its column 0, which lands at column
// right, its first row at row top: what the scan conversion below draws for
// a plain mirror, pixel for pixel (each column and row lands whole, an image
// one row high draws nothing, and colour 255 is the unpacking's see-through).
int draw_mirrored(bitmap* target, const clip_rect& clip, const uint8_t* scratch, int64_t w, int64_t h, int64_t right,
                  int64_t top) {
  const int64_t left = right - (w - 1), bottom = top + h - 1;
  if (right < clip.x0 || left > clip.x1 || bottom < clip.y0 || top > clip.y1) return DRAW_OUTSIDE;
  // Tested after the clip so that the result codes come in the same order as in the general path.
  if (h == 1) return DRAW_EMPTY;
  const size_t pitch = static_cast<size_t>(target->x_max) + 1;
  const int64_t from = std::max<int64_t>(left, clip.x0), to = std::min<int64_t>(right, clip.x1);
  const int64_t last = std::min<int64_t>(bottom, clip.y1);
  for (int64_t row = std::max<int64_t>(top, clip.y0); row <= last; ++row) {
    const uint8_t* image = scratch + static_cast<size_t>(row - top) * static_cast<size_t>(w);
    uint8_t* line = target->data + static_cast<size_t>(row) * pitch;
    for (int64_t px = from; px <= to; ++px) {
      // Column right shows image column 0 and the image runs leftwards: with w = 4 and right = 10,
      // target column 7 shows image column 3.
      const uint8_t colour = image[right - px];
      if (colour != 255) line[px] = colour;
    }
  }
  return DRAW_DONE;
}

}  // namespace

int32_t cos_sin_tenths(int32_t angle, int32_t* cos_out, int32_t* sin_out) {
  const auto& T = cos_table();
  int64_t a = angle;
  while (a < 0) a += 3600;
  while (a > 3600) a -= 3600;
  // Folds the angle into the first quarter and sets the signs. For 1200 the cosine is -T[600] =
  // -32768 and the sine T[300] = 56756. An angle of 3600 is not reduced to 0 but reads the same
  // values through the last branch.
  int32_t c, s;
  if (a <= 900) {
    c = T[a];
    s = T[900 - a];
  } else if (a <= 1800) {
    c = -T[1800 - a];
    s = T[a - 900];
  } else if (a < 2700) {
    c = -T[a - 1800];
    s = -T[2700 - a];
  } else {
    c = T[3600 - a];
    s = -T[a - 2700];
  }
  if (cos_out) *cos_out = c;
  if (sin_out) *sin_out = s;
  return c;
}

int32_t fixed_mul(int32_t a, int32_t b, int32_t* out) {
  // The 64-bit product is rounded to nearest before the shift: 1.5 * 1.5 is 98304 * 98304 and
  // gives 147456, which is 2.25. A result too large for 32 bits is cut.
  const int32_t r = static_cast<int32_t>((int64_t{a} * b + 32768) >> 16);
  if (out) *out = r;
  return r;
}

void rotate_scale_point(fixed_point point, fixed_point* out, fixed_point centre, int32_t angle,
                        int32_t x_scale, int32_t y_scale) {
  int64_t x, y;
  // Both points are passed by value and out is written last, so out may point at either of the
  // caller's originals.
  transform64(point.x, point.y, centre.x, centre.y, angle, x_scale, y_scale, &x, &y);
  out->x = static_cast<int32_t>(x);
  out->y = static_cast<int32_t>(y);
}

uint32_t shape_scratch_size(const shape_table* t, int32_t n) {
  // A shape without rows draws nothing, whatever its bounds say; the bounds
  // of one with rows were checked when its file was loaded.
  if (!shape_has_rows(t, n)) return 0;
  const uint32_t bs = shape_bounds_size(t, n);
  const uint32_t w = bs >> 16, h = bs & 0xFFFF;
  // With both sides at most 0x8000 the product is at most 2^30 and fits the result. Zero tells the
  // caller that there is nothing to unpack.
  if (w == 0 || h == 0 || w > 0x8000 || h > 0x8000) return 0;
  return w * h;
}

int draw_shape_scaled(const viewport* vp, const shape_table* t, int32_t n, int32_t x, int32_t y,
                      uint8_t* scratch, int32_t angle, int32_t x_scale, int32_t y_scale,
                      int32_t flags) {
  // This shortcut leaves scratch untouched, so a later call with SCALED_REUSE_IMAGE cannot rely on
  // it having unpacked the shape.
  if (angle == 0 && x_scale == 65536 && y_scale == 65536)
    return (flags & SCALED_REMAP) ? draw_shape_remapped(vp, t, n, x, y) : draw_shape(vp, t, n, x, y);
  if (!shape_exists(t, n)) return DRAW_NO_SHAPE;
  const uint32_t size = shape_scratch_size(t, n);
  if (size == 0 || !scratch) return DRAW_EMPTY;
  const int32_t w = static_cast<int32_t>(shape_bounds_size(t, n) >> 16);
  const int32_t h = static_cast<int32_t>(shape_bounds_size(t, n) & 0xFFFF);
  const uint32_t mins = shape_min_word(t, n);
  const int32_t x_min = static_cast<int16_t>(mins >> 16), y_min = static_cast<int16_t>(mins & 0xFFFF);
  bitmap image;
  image.data = scratch;
  image.x_max = w - 1;
  image.y_max = h - 1;
  // Reuse needs scratch to hold this same shape, unpacked with the same SCALED_REMAP choice. The
  // new image is made before the clip test, so it is ready for reuse even when nothing shows.
  if (!(flags & SCALED_REUSE_IMAGE)) {
    // Drawing at minus the minimums puts the corner of the bounds at scratch column 0, row 0.
    // Colour 255 marks what the shape leaves open, so shape pixels of that colour vanish too.
    viewport whole{&image, 0, 0, w - 1, h - 1};
    std::memset(scratch, 255, size);
    if (flags & SCALED_REMAP)
      draw_shape_remapped(&whole, t, n, -x_min, -y_min);
    else
      draw_shape(&whole, t, n, -x_min, -y_min);
  }
  clip_rect clip;
  if (int r = viewport_clip(vp, &clip)) return r;
  if (angle == 0 && x_scale == -65536 && y_scale == 65536)
    return draw_mirrored(vp->bitmap, clip, scratch, w, h, int64_t{x} + vp->x0 - x_min, int64_t{y} + vp->y0 + y_min);

  corner c[4];
  const int64_t uv[4][2] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
  // Image pixel (-x_min, -y_min) is the pivot; this offset brings it to x, y of the viewport
  // whatever the angle and scale.
  const int64_t mx = int64_t{x} + x_min + vp->x0, my = int64_t{y} + y_min + vp->y0;
  for (int i = 0; i < 4; ++i) {
    int64_t ox, oy;
    transform64(uv[i][0], uv[i][1], -x_min, -y_min, angle, x_scale, y_scale, &ox, &oy);
    c[i] = corner{ox + mx, oy + my, uv[i][0], uv[i][1]};
  }
  bool left = true, right = true, above = true, below = true;
  // Rejects the shape when all four corners lie beyond the same side of the clip. One that passes
  // may still miss it, which the row loop sorts out.
  for (const corner& k : c) {
    left = left && k.x < clip.x0;
    right = right && k.x > clip.x1;
    above = above && k.y < clip.y0;
    below = below && k.y > clip.y1;
  }
  if (left || right || above || below) return DRAW_OUTSIDE;
  int top = 0;
  int64_t bottom = c[0].y;
  for (int i = 0; i < 4; ++i) {
    if (c[i].y <= c[top].y) top = i;
    bottom = std::max(bottom, c[i].y);
  }
  const int64_t top_y = c[top].y;
  if (top_y == bottom) return DRAW_EMPTY;

  // The two walkers leave the top corner in opposite directions round the outline, so together
  // they bound each row.
  edge_walker a{c, -1, 0, 0, 0, 0, 0, 0, 0, 0};
  edge_walker b{c, +1, 0, 0, 0, 0, 0, 0, 0, 0};
  if (!a.start(top) || !b.start(top)) return DRAW_EMPTY;
  const int64_t first = std::max<int64_t>(top_y, clip.y0);
  const int64_t last = std::min<int64_t>(bottom, clip.y1);
  a.advance(top_y, first);
  b.advance(top_y, first);
  bitmap* target = vp->bitmap;
  const size_t pitch = static_cast<size_t>(target->x_max) + 1;
  for (int64_t row = first; row <= last; ++row) {
    // Which walker is on the left depends on the angle and the signs of the scales, so it is
    // decided anew for each row.
    const edge_walker& l = a.x <= b.x ? a : b;
    const edge_walker& r = a.x <= b.x ? b : a;
    int64_t xl = floor_div(l.x, 65536);
    const int64_t xr = floor_div(r.x, 65536);
    if (!(xr < clip.x0 || xl > clip.x1)) {
      const int64_t span = xr - xl;
      const int64_t du = span > 0 ? (r.u - l.u) / span : 0;
      const int64_t dv = span > 0 ? (r.v - l.v) / span : 0;
      int64_t u = l.u, v = l.v;
      // Steps the image position over the hidden pixels: with xl = -5 and a clip from 0, u and v
      // move on by five steps.
      if (xl < clip.x0) {
        u += du * (clip.x0 - xl);
        v += dv * (clip.x0 - xl);
        xl = clip.x0;
      }
      const int64_t end = std::min<int64_t>(xr, clip.x1);
      uint8_t* line = target->data + static_cast<size_t>(row) * pitch;
      for (int64_t px = xl; px <= end; ++px, u += du, v += dv) {
        // The edge and span steps are rounded, so the position may drift slightly out of the
        // image; clamping keeps the read inside scratch.
        const int64_t col = std::clamp<int64_t>(floor_div(u, 65536), 0, w - 1);
        const int64_t rw = std::clamp<int64_t>(floor_div(v, 65536), 0, h - 1);
        const uint8_t colour = scratch[static_cast<size_t>(rw) * static_cast<size_t>(w) + col];
        if (colour != 255) line[px] = colour;
      }
    }
    a.advance(row, row + 1);
    b.advance(row, row + 1);
  }
  return DRAW_DONE;
}

namespace {

// Writes (or only counts) the tokens of encoded segments.
struct token_writer {
  uint8_t* out;
  size_t n = 0;
  // Background pixels waiting to be written. They go out just before the next run or string, so
  // the token order matches the pixel order.
  int64_t pending_skip = 0;
  void byte(uint8_t b) {
    if (out) out[n] = b;
    ++n;
  }
  void flush_skip() {
    while (pending_skip > 0) {
      // A skip is a 1 and a count of up to 255: 300 pixels become 1 255 1 45.
      const int64_t piece = std::min<int64_t>(pending_skip, 255);
      byte(1);
      byte(static_cast<uint8_t>(piece));
      pending_skip -= piece;
    }
  }
  void run(uint8_t colour, int64_t len) {
    flush_skip();
    while (len > 0) {
      const int64_t piece = std::min<int64_t>(len, 127);
      // Even bytes from 2 up are runs and odd bytes from 3 up are strings, which leaves 0 for the
      // row end and 1 for skips. The limit of 127 keeps the doubled length within a byte.
      byte(static_cast<uint8_t>(2 * piece));
      byte(colour);
      len -= piece;
    }
  }
  void string(const uint8_t* p, int64_t len) {
    flush_skip();
    while (len > 0) {
      const int64_t piece = std::min<int64_t>(len, 127);
      byte(static_cast<uint8_t>(2 * piece + 1));
      for (int64_t i = 0; i < piece; ++i) byte(p[i]);
      p += piece;
      len -= piece;
    }
  }
};

// Splits a row into background, runs and strings. For background 0, the pixels 0 0 7 7 7 0 become
// 1 2, 6 7, 0: skip two, three of colour 7, end of row.
void encode_row(const uint8_t* px, int64_t count, uint8_t bg, token_writer& w) {
  enum kind { NONE, SKIP, RUN, STRING } k = NONE;
  int64_t start = 0;
  auto close = [&](int64_t end) {  // segment [start, end)
    if (k == SKIP) w.pending_skip += end - start;
    if (k == RUN) w.run(px[start], end - start);
    if (k == STRING) w.string(px + start, end - start);
  };
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t p = px[i];
    const bool is_bg = p == bg;
    switch (k) {
      case NONE:
        k = is_bg ? SKIP : STRING;
        start = i;
        break;
      case STRING:
        if (is_bg) {
          close(i);
          k = SKIP;
          // A second pixel equal to the first turns the string into a run without writing
          // anything.
          start = i;
        } else if (i - start == 1 && p == px[start]) {
          k = RUN;
        } else if (i - start >= 2 && p == px[i - 1] && p == px[i - 2]) {
          // Inside a longer string it takes three equal pixels to start a run, and the two already
          // taken are given back. A B B B A becomes 3 A, 6 B, 3 A, 0.
          close(i - 2);
          k = RUN;
          start = i - 2;
        }
        break;
      case RUN:
        if (p != px[start]) {
          close(i);
          k = is_bg ? SKIP : STRING;
          start = i;
        }
        break;
      case SKIP:
        if (!is_bg) {
          close(i);
          k = STRING;
          start = i;
        }
        break;
    }
  }
  // Background at the end of the row gets no token, as the closing 0 already ends the row.
  if (k != SKIP) close(count);
  w.pending_skip = 0;
  w.byte(0);
}

}  // namespace

// Call it first with a null out to learn the size, then with a buffer of that size: both calls
// take the same path and return the same count. A negative result is the clip error.
int32_t encode_shape(const viewport* vp, int32_t background, int32_t origin_x, int32_t origin_y,
                     uint8_t* out) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  const uint8_t bg = static_cast<uint8_t>(background);
  if (out) {
    // The first word holds the last column and row, one less than the width and height. The four
    // bounds start out empty, with maximums of -1 below minimums of 0.
    kv::put_u32le(out, static_cast<uint32_t>(vp->x1 - vp->x0) << 16 |
                     (static_cast<uint32_t>(vp->y1 - vp->y0) & 0xFFFF));
    kv::put_u32le(out + 4, static_cast<uint32_t>(origin_x) << 16 | (static_cast<uint32_t>(origin_y) & 0xFFFF));
    kv::put_u32le(out + 8, 0);
    kv::put_u32le(out + 12, 0);
    kv::put_u32le(out + 16, static_cast<uint32_t>(-1));
    kv::put_u32le(out + 20, static_cast<uint32_t>(-1));
  }
  const bitmap* b = vp->bitmap;
  const size_t pitch = static_cast<size_t>(b->x_max) + 1;
  int64_t X0 = INT32_MAX, Y0 = INT32_MAX, X1 = -INT32_MAX, Y1 = -INT32_MAX;
  for (int32_t y = c.y0; y <= c.y1; ++y) {
    const uint8_t* row = b->data + static_cast<size_t>(y) * pitch;
    for (int32_t x = c.x0; x <= c.x1; ++x)
      if (row[x] != bg) {
        X0 = std::min<int64_t>(X0, x);
        X1 = std::max<int64_t>(X1, x);
        Y0 = std::min<int64_t>(Y0, y);
        Y1 = std::max<int64_t>(Y1, y);
      }
  }
  if (X1 < X0) return 24;  // background only: empty bounds, no rows
  if (out) {
    // Bounds are stored relative to the origin inside the viewport: a leftmost pixel at bitmap
    // column 50, with x0 = 40 and origin_x = 8, is stored as 2.
    kv::put_u32le(out + 8, static_cast<uint32_t>(X0 - origin_x - vp->x0));
    kv::put_u32le(out + 12, static_cast<uint32_t>(Y0 - origin_y - vp->y0));
    kv::put_u32le(out + 16, static_cast<uint32_t>(X1 - origin_x - vp->x0));
    kv::put_u32le(out + 20, static_cast<uint32_t>(Y1 - origin_y - vp->y0));
  }
  token_writer w{out ? out + 24 : nullptr};
  // Every row starts at X0, the left bound, so skips count from there; a row of plain background
  // between others is a single 0.
  for (int64_t y = Y0; y <= Y1; ++y)
    encode_row(b->data + static_cast<size_t>(y) * pitch + X0, X1 - X0 + 1, bg, w);
  return static_cast<int32_t>(24 + w.n);
}
