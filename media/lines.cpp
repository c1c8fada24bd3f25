// Clipped lines (exact clipping: a cut line draws the pixels the whole line
// would draw inside the clip rectangle) and midpoint ellipses.
#include "media/lines.h"

#include <algorithm>
#include <cstdlib>

namespace {

using i128 = __int128;
// Slopes are fixed-point numbers with 32 fraction bits: kTwo32 is one and kHalf is the rounding
// half.
constexpr int64_t kTwo32 = int64_t{1} << 32;
constexpr int64_t kHalf = int64_t{1} << 31;

int64_t ceil_div(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  // Division truncates toward zero, so a negative quotient is already rounded up and just positive
  // ones need the correction: 7 / 2 gives 4, -7 / 2 gives -3.
  if (a % b != 0 && a > 0) ++q;
  return static_cast<int64_t>(q);
}

// Takes bitmap coordinates and does no clipping, so callers must pass points inside the clip
// rectangle.
struct plotter {
  const viewport* vp;
  int32_t mode;
  line_param param;
  uint8_t* row_base(int64_t y) const {
    return vp->bitmap->data + static_cast<size_t>(y) * (static_cast<size_t>(vp->bitmap->x_max) + 1);
  }
  void operator()(int64_t x, int64_t y) const {
    // A routine receives viewport coordinates, hence the subtraction of the origin. A null routine
    // draws nothing.
    if (mode >= LINE_ROUTINE) {
      if (param.routine)
        param.routine(static_cast<int32_t>(x - vp->x0), static_cast<int32_t>(y - vp->y0));
      return;
    }
    uint8_t* p = row_base(y) + x;
    if (mode == LINE_TABLE)
      *p = param.table ? param.table[*p] : *p;
    else
      *p = static_cast<uint8_t>(param.colour);
  }
};

// Zero means inside. A bit shared by both ends means that the whole line lies beyond that one
// edge.
int outcode(int64_t x, int64_t y, const clip_rect& c) {
  return (x < c.x0 ? 8 : 0) | (x > c.x1 ? 4 : 0) | (y < c.y0 ? 2 : 0) | (y > c.y1 ? 1 : 0);
}

}  // namespace

int draw_line(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode,
              line_param param) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  const plotter plot{vp, mode, param};
  const int64_t X0 = int64_t{x0} + vp->x0, Y0 = int64_t{y0} + vp->y0;
  const int64_t X1 = int64_t{x1} + vp->x0, Y1 = int64_t{y1} + vp->y0;

  // This branch also takes the single point, as a vertical line. Past it both differences are at
  // least 1, so the slope is never zero when it is used as a divisor.
  if (X0 == X1 || Y0 == Y1) {  // vertical or horizontal
    const bool vertical = X0 == X1;
    const int64_t fixed = vertical ? X0 : Y0;
    const int64_t lo = vertical ? c.x0 : c.y0, hi = vertical ? c.x1 : c.y1;
    const int64_t alo = vertical ? c.y0 : c.x0, ahi = vertical ? c.y1 : c.x1;
    int64_t a = vertical ? Y0 : X0, b = vertical ? Y1 : X1;
    if (fixed < lo || fixed > hi || std::max(a, b) < alo || std::min(a, b) > ahi) return 2;
    // Clamping keeps the direction from a to b. With columns 0 to 99, a line from -5 to 10 runs
    // from 0 to 10 and returns 1.
    const int64_t ca = std::clamp(a, alo, ahi), cb = std::clamp(b, alo, ahi);
    const int result = (ca != a || cb != b) ? 1 : 0;
    const int64_t step = cb >= ca ? 1 : -1;
    for (int64_t t = ca;; t += step) {
      if (vertical)
        plot(fixed, t);
      else
        plot(t, fixed);
      if (t == cb) break;
    }
    return result;
  }

  const int64_t adx = std::llabs(X1 - X0), ady = std::llabs(Y1 - Y0);
  const bool x_major = adx >= ady;
  const int64_t major = x_major ? adx : ady, minor = x_major ? ady : adx;
  // An exact diagonal would need 2^32, which does not fit the 32-bit accumulator below; one less
  // still rounds to one minor step per major step.
  const int64_t s = major == minor ? kTwo32 - 1 : static_cast<int64_t>((i128{minor} << 32) / major);
  const int64_t sx = X1 > X0 ? 1 : -1, sy = Y1 > Y0 ? 1 : -1;
  // Minor offset after k major steps from the first end as given.
  auto minor_at = [&](int64_t k) { return static_cast<int64_t>((i128{k} * s + kHalf) >> 32); };

  int64_t ax = X0, ay = Y0, bx = X1, by = Y1;
  bool clipped = false;
  // Each pass moves one outside end onto one edge, the first end before the second, and then
  // classifies both again.
  for (int guard = 0; guard < 32; ++guard) {
    const int ca = outcode(ax, ay, c), cb = outcode(bx, by, c);
    if (ca || cb) clipped = true;
    if (!ca && !cb) break;
    if (ca & cb) return 2;
    const bool first = ca != 0;
    const int code = first ? ca : cb;
    int64_t& ex = first ? ax : bx;
    int64_t& ey = first ? ay : by;
    // Move onto a column (8 left, 4 right) or a row (2 above, 1 below).
    const bool to_column = (code & 12) != 0;
    const int64_t e = (code & 8) ? c.x0 : (code & 4) ? c.x1 : (code & 2) ? c.y0 : c.y1;
    // The edge lies on the major axis: the stepping gives the other
    // coordinate directly; otherwise find the step that reaches it.
    if (to_column == x_major) {
      const int64_t k = std::llabs(e - (x_major ? X0 : Y0));
      if (x_major) {
        ex = e;
        ey = Y0 + sy * minor_at(k);
      } else {
        ey = e;
        ex = X0 + sx * minor_at(k);
      }
    } else {
      const int64_t m = std::llabs(e - (x_major ? Y0 : X0));
      // Several major steps can share one minor row, so the first end takes the earliest step that
      // reaches m and the second end the last step still on it. With s = 2^31 and m = 2 these are
      // steps 3 and 4.
      const int64_t k = first ? ceil_div((i128{m - 1} << 32) + kHalf, s)
                              : ceil_div((i128{m} << 32) + kHalf, s) - 1;
      if (x_major) {
        ey = e;
        ex = X0 + sx * k;
      } else {
        ex = e;
        ey = Y0 + sy * k;
      }
    }
    if (guard == 31) return 2;
  }

  // Step the major axis from the first end to the second.
  const int64_t k0 = x_major ? std::llabs(ax - X0) : std::llabs(ay - Y0);
  const int64_t k1 = x_major ? std::llabs(bx - X0) : std::llabs(by - Y0);
  // The ends have passed each other when the line cuts a corner without placing a pixel inside the
  // rectangle.
  if (k1 < k0) return 2;
  // Keeps the fraction that minor_at drops at step k0; the whole part is already in mn.
  uint32_t acc = static_cast<uint32_t>(static_cast<uint64_t>(k0) * static_cast<uint64_t>(s) + kHalf);
  int64_t mj = x_major ? ax : ay, mn = x_major ? ay : ax;
  const int64_t smj = x_major ? sx : sy, smn = x_major ? sy : sx;
  for (int64_t k = k0;; ++k) {
    if (x_major)
      plot(mj, mn);
    else
      plot(mn, mj);
    if (k == k1) break;
    const uint32_t next = acc + static_cast<uint32_t>(s);
    // A sum smaller than before means the 32-bit addition wrapped, which is the carry into the
    // next minor step.
    if (next < acc) mn += smn;
    acc = next;
    mj += smj;
  }
  return clipped ? 1 : 0;
}

namespace {

// Walks one quadrant from the top to the side and hands plot offsets from the centre, leaving
// mirroring and clipping to it. For rx = ry = 2 the offsets are (0,2), (1,2), (2,1), (2,0).
template <typename Plot>
int midpoint_ellipse(const viewport* vp, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                     int32_t colour, Plot&& plot) {
  // A flat ellipse becomes a line, so the result can then be 1 or 2 as well.
  if (rx == 0 || ry == 0)
    return draw_line(vp, cx - rx, cy - ry, cx + rx, cy + ry, colour);
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  const int64_t a = int64_t{rx} * rx, b = int64_t{ry} * ry;
  // From y = ry: a negative half-height leaves both regions at once.
  int64_t x = 0, y = ry, dx = 0, dy = 2 * a * y;
  int64_t d = b + a / 4 - a * y;
  // Throughout, dx = 2 * b * x and dy = 2 * a * y. While dx is smaller the curve is shallow, so x
  // advances on each pass and the sign of d decides whether y drops.
  while (dx < dy) {
    plot(c, x, y);
    if (d < 0) {
      d += dx + 3 * b;
    } else {
      y -= 1;
      d += dx + 3 * b + 2 * a - dy;
      dy -= 2 * a;
    }
    dx += 2 * b;
    x += 1;
  }
  // Moves the decision point from (x + 1, y - 1/2) to (x + 1/2, y - 1), because from here y drops
  // on each pass and d decides about x.
  d += (a + ((a - b) >> 1) - b - dx - dy) >> 1;
  while (y >= 0) {
    plot(c, x, y);
    if (d < 0) {
      d += dx + 2 * b + 3 * a - dy;
      dx += 2 * b;
      x += 1;
    } else {
      d += 3 * a - dy;
    }
    dy -= 2 * a;
    y -= 1;
  }
  return 0;
}

}  // namespace

int draw_ellipse(const viewport* vp, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                 int32_t colour) {
  return midpoint_ellipse(vp, cx, cy, rx, ry, colour,
                          [&](const clip_rect& c, int64_t x, int64_t y) {
                            const int64_t bx = int64_t{cx} + vp->x0, by = int64_t{cy} + vp->y0;
                            // On the axes the mirrored points coincide; writing the same colour
                            // twice does no harm.
                            const int64_t px[4] = {bx + x, bx - x, bx + x, bx - x};
                            const int64_t py[4] = {by + y, by + y, by - y, by - y};
                            const size_t pitch = static_cast<size_t>(vp->bitmap->x_max) + 1;
                            for (int i = 0; i < 4; ++i)
                              if (px[i] >= c.x0 && px[i] <= c.x1 && py[i] >= c.y0 && py[i] <= c.y1)
                                vp->bitmap->data[static_cast<size_t>(py[i]) * pitch + px[i]] =
                                    static_cast<uint8_t>(colour);
                          });
}

int fill_ellipse(const viewport* vp, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                 int32_t colour) {
  return midpoint_ellipse(vp, cx, cy, rx, ry, colour,
                          [&](const clip_rect& c, int64_t x, int64_t y) {
                            const int64_t bx = int64_t{cx} + vp->x0, by = int64_t{cy} + vp->y0;
                            // Clamping both ends leaves an empty span, and so no writes, when the
                            // row lies wholly left or right of the rectangle.
                            const int64_t l = std::max<int64_t>(bx - x, c.x0);
                            const int64_t r = std::min<int64_t>(bx + x, c.x1);
                            const size_t pitch = static_cast<size_t>(vp->bitmap->x_max) + 1;
                            // In the shallow part a row can be filled repeatedly with growing x,
                            // and the widest span comes last.
                            for (int64_t row : {by + y, by - y}) {
                              if (row < c.y0 || row > c.y1) continue;
                              for (int64_t px = l; px <= r; ++px)
                                vp->bitmap->data[static_cast<size_t>(row) * pitch + px] =
                                    static_cast<uint8_t>(colour);
                            }
                          });
}
