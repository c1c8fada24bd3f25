/*
 * Checks the fixed-point rotation and scaling helpers, the shape encoder, and scaled drawing on
 * top of both. Canvases are encoded into shape data, wrapped into a file and loaded as a table,
 * then drawn back and compared with the source pixels. Scales are 16.16 fixed point, with 65536 as
 * 1.0, and angles are tenths of a degree. Scaled drawing also takes a scratch buffer, sized by
 * shape_scratch_size in the tests with varying shapes.
 */
#include "media/shape_xform.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/media/draw_fixtures.h"

using drawtest::Canvas;
using drawtest::make_table;
using drawtest::raw_shape;

TEST(ShapeXform, CosineAndSineInTenthsOfADegree) {
  struct Case {
    int angle, cos, sin;
  };
  // Results are rounded to nearest: the sine of 60 degrees times 65536 is about 56755.8 and gives
  // 56756. Angles outside one turn wrap, so 4500 reads as 90 degrees.
  const Case cases[] = {{0, 65536, 0},      {900, 0, 65536},    {-900, 0, -65536}, {3600, 65536, 0},
                        {4500, 0, 65536},   {1800, -65536, 0},  {2700, 0, -65536}, {600, 32768, 56756},
                        {450, 46341, 46341}, {1350, -46341, 46341}, {-3600, 65536, 0}};
  for (const Case& k : cases) {
    // Starting at 1 shows that an expected 0 was really written.
    int32_t c = 1, s = 1;
    EXPECT_EQ(k.cos, cos_sin_tenths(k.angle, &c, &s)) << k.angle;
    EXPECT_EQ(k.cos, c) << k.angle;
    EXPECT_EQ(k.sin, s) << k.angle;
  }
}

TEST(ShapeXform, FixedPointProductsAndPointTransform) {
  struct Mul {
    int32_t a, b, result;
  };
  // 1.5 x 1.5 gives 2.25 = 147456. The last case is 3 x 0.5 = 1.5 units, which rounds up to 2
  // where truncation would give 1.
  const Mul muls[] = {{98304, 98304, 147456}, {-65536, 65536, -65536}, {65536, 1, 1}, {3, 32768, 2}};
  for (const Mul& m : muls) {
    int32_t out = 0;
    EXPECT_EQ(m.result, fixed_mul(m.a, m.b, &out));
    EXPECT_EQ(m.result, out);
  }
  struct Turn {
    fixed_point p, centre;
    int angle, xs, ys;
    fixed_point want;
  };
  // Coordinates are whole pixels, only the scales are 16.16. The offset from the centre is
  // transformed and the centre added back: (7, 3) about (2, 1) has offset (5, 2), mirrored to (-5,
  // 2), which gives (-3, 3). Fractions round down, so 3 x 0.5 becomes 1.
  const Turn turns[] = {
      {{10, 0}, {0, 0}, 900, 65536, 65536, {0, 10}},
      {{10, 0}, {0, 0}, 1800, 65536, 65536, {-10, 0}},
      {{7, 3}, {2, 1}, 0, -65536, 65536, {-3, 3}},
      {{3, 3}, {0, 0}, 0, 131072, 32768, {6, 1}},
      {{-3, 0}, {0, 0}, 0, 32768, 65536, {-2, 0}},  // floor(-1.5)
  };
  for (const Turn& t : turns) {
    fixed_point out{};
    rotate_scale_point(t.p, &out, t.centre, t.angle, t.xs, t.ys);
    EXPECT_EQ(t.want.x, out.x) << t.p.x << "," << t.p.y << " " << t.angle;
    EXPECT_EQ(t.want.y, out.y) << t.p.x << "," << t.p.y << " " << t.angle;
  }
}

namespace {

// Encodes in two passes: a null output only returns the size, and the second call fills a buffer
// of that size. Both must return the same count.
std::vector<uint8_t> encode(const Canvas& c, int background, int ox = 0, int oy = 0) {
  const int32_t n = encode_shape(&c.vp, background, ox, oy, nullptr);
  std::vector<uint8_t> out(static_cast<size_t>(n));
  EXPECT_EQ(n, encode_shape(&c.vp, background, ox, oy, out.data()));
  return out;
}

std::vector<uint8_t> row_tokens(const std::vector<uint8_t>& row) {
  Canvas c(static_cast<int>(row.size()), 1, 0);
  c.pixels = row;
  const std::vector<uint8_t> s = encode(c, 0);
  // The rows follow a 24-byte header, which is cut off here.
  return std::vector<uint8_t>(s.begin() + 24, s.end());
}

}  // namespace

TEST(ShapeXform, EncoderTokens) {
  struct Case {
    std::vector<uint8_t> row, tokens;
  };
  std::vector<uint8_t> long_run(130, 3);
  std::vector<uint8_t> long_run_tokens = {254, 3, 6, 3, 0};
  std::vector<uint8_t> gap(300, 0);
  gap.front() = 4;
  gap.back() = 5;
  // Token 0 ends a row, 1 n skips n pixels, an even 2n repeats the next byte n times, and an odd
  // 2n + 1 copies n bytes. A pair inside a string stays in it (9 = four pixels), but three equal
  // pixels start a run. Counts have limits: 130 pixels split into runs of 127 and 3, and the gap
  // of 298 into skips of 255 and 43.
  const Case cases[] = {
      {{5, 5, 9, 9, 9, 7}, {4, 5, 6, 9, 3, 7, 0}},
      {{5, 6, 6, 7}, {9, 5, 6, 6, 7, 0}},
      {{5, 6, 6, 6}, {3, 5, 6, 6, 0}},
      {{0, 0, 8, 0, 0}, {3, 8, 0}},  // the bounds start at the first drawn column
      {long_run, long_run_tokens},
      {gap, {3, 4, 1, 255, 1, 43, 3, 5, 0}},
  };
  for (const Case& k : cases) EXPECT_EQ(k.tokens, row_tokens(k.row));
}

TEST(ShapeXform, EncoderHeaderAndEmptyImage) {
  Canvas blank(5, 4, 7);
  // An image of background only has no rows, so just the header remains.
  EXPECT_EQ(24, encode_shape(&blank.vp, 7, 0, 0, nullptr));
  const std::vector<uint8_t> s = encode(blank, 7, 2, 1);
  auto t = make_table(build_shape_file({s}));
  // The extent word holds the last column and row of the whole image, 4 and 3 for 5 x 4, even
  // though nothing is drawn.
  EXPECT_EQ((4u << 16) | 3u, shape_extent_word(t.get(), 0));
  EXPECT_EQ((2u << 16) | 1u, shape_origin_word(t.get(), 0));
  Canvas c(5, 4, 0);
  EXPECT_EQ(-4, draw_shape(&c.vp, t.get(), 0, 2, 2));

  Canvas one(6, 5, 0);
  one.at(4, 3) = 9;
  auto t1 = make_table(build_shape_file({encode(one, 0, 1, 1)}));
  // Bounds are relative to the origin: the pixel at (4, 3) less the origin (1, 1) gives (3, 2).
  EXPECT_EQ((3u << 16) | 2u, shape_min_word(t1.get(), 0));
  EXPECT_EQ((1u << 16) | 1u, shape_bounds_size(t1.get(), 0));
}

namespace {

// Random pictures with runs, strings and holes.
Canvas random_picture(uint32_t seed, int w, int h) {
  Canvas c(w, h, 0);
  // The same seed gives the same picture. Xorshift never leaves a zero state, hence the added 1,
  // which keeps the state nonzero for the seeds used here.
  uint32_t s = seed * 747796405u + 1;
  auto next = [&s] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w;) {
      const int len = 1 + static_cast<int>(next() % 9);
      const int kind = static_cast<int>(next() % 3);
      // Colours stay below 254, so 255, which scaled drawing treats as see-through, does not
      // occur. A run of colour 0 is simply another hole.
      const uint8_t colour = static_cast<uint8_t>(next() % 254);
      for (int k = 0; k < len && x < w; ++k, ++x)
        c.at(x, y) = kind == 0 ? 0 : kind == 1 ? colour : static_cast<uint8_t>(1 + next() % 253);
    }
  return c;
}

}  // namespace

TEST(ShapeXform, RoundTripPlainMirroredAndScaled) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const int w = 3 + static_cast<int>(seed * 7 % 40), h = 2 + static_cast<int>(seed * 5 % 20);
    Canvas pic = random_picture(seed, w, h);
    auto t = make_table(build_shape_file({encode(pic, 0, 0, 0)}));
    // The extra byte gives scratch.data() real storage even when the size is 0.
    std::vector<uint8_t> scratch(shape_scratch_size(t.get(), 0) + 1);

    Canvas plain(w, h, 0);
    EXPECT_EQ(0, draw_shape(&plain.vp, t.get(), 0, 0, 0));
    EXPECT_EQ(pic.pixels, plain.pixels) << seed;

    Canvas same(w, h, 0);
    EXPECT_EQ(0, draw_shape_scaled(&same.vp, t.get(), 0, 0, 0, scratch.data(), 0, 65536, 65536, 0));
    EXPECT_EQ(pic.pixels, same.pixels);

    // Mirrored about column w: picture column k lands at w - k.
    Canvas mirror(w + 1, h, 0);
    // Picture column 0 lands at column w, which is why the canvas is one column wider than the
    // picture.
    draw_shape_scaled(&mirror.vp, t.get(), 0, w, 0, scratch.data(), 0, -65536, 65536, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t want = pic.at(x, y);
        const int mx = w - x;
        if (want) {
          EXPECT_EQ(want, mirror.at(mx, y)) << seed << " " << x << "," << y;
        }
      }

    // Twice the size: the corners map onto the corners, so picture pixel k
    // covers columns 2k - 1 and 2k (pixel 0 only column 0).
    Canvas big(2 * w + 2, 2 * h + 2, 0);
    draw_shape_scaled(&big.vp, t.get(), 0, 0, 0, scratch.data(), 0, 131072, 131072, 0);
    int mismatches = 0;
    for (int y = 0; y < 2 * h + 2; ++y)
      for (int x = 0; x < 2 * w + 2; ++x) {
        const bool inside = x <= 2 * (w - 1) && y <= 2 * (h - 1);
        // Columns past 2(w - 1) and rows past 2(h - 1) must stay 0. Within them (x + 1) / 2 finds
        // the source: columns 3 and 4 both show picture column 2.
        const uint8_t want = inside ? pic.at((x + 1) / 2, (y + 1) / 2) : 0;
        if (big.at(x, y) != want) ++mismatches;
      }
    EXPECT_EQ(0, mismatches) << seed;
  }
}

TEST(ShapeXform, MirroredBoundsLandLeftOfTheColumn) {
  // Bounds 2..5 on one row: mirrored it fills x - 5 .. x - 2.
  auto t = make_table(build_shape_file({raw_shape(2, 0, 5, 1, {8, 6, 0, 8, 6, 0})}));
  std::vector<uint8_t> scratch(64);
  Canvas c(20, 3, 0);
  // At column 10 the bounds 2..5 land on 5..8.
  draw_shape_scaled(&c.vp, t.get(), 0, 10, 0, scratch.data(), 0, -65536, 65536, 0);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(x >= 5 && x <= 8 ? 6 : 0, c.at(x, 0)) << x;
}

// A plain mirror draws what the turned scan draws through any clip: the same
// turn as a full turn of 360 degrees, which goes the scan's whole way. Rows
// of one pixel, one-row images and colour 255 (see-through) included.
TEST(ShapeXform, AMirrorDrawsAsTheTurnedScanThroughAnyClip) {
  // The fixed seed makes the 400 rounds repeatable with a given standard library.
  std::mt19937 rng(2027);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int drawn = 0;
  for (int round = 0; round < 400; ++round) {
    const int w = pick(1, 70), h = pick(1, 9), x_min = pick(-12, 6), y_min = pick(-6, 6);
    std::vector<uint8_t> rows;
    for (int y = 0; y < h; ++y) {
      for (int pos = 0; pos < w;) {
        // The length is capped by what is left of the row, so its tokens add up to exactly w
        // pixels, as the bounds below promise.
        const int n = pick(1, std::min(w - pos, 20)), kind = pick(0, 2);
        if (kind == 0) {
          rows.insert(rows.end(), {1, static_cast<uint8_t>(n)});
        } else if (kind == 1) {
          // The narrow range 250..255 makes see-through runs of 255 frequent.
          rows.insert(rows.end(), {static_cast<uint8_t>(2 * n), static_cast<uint8_t>(pick(250, 255))});
        } else {
          rows.push_back(static_cast<uint8_t>(2 * n + 1));
          for (int i = 0; i < n; ++i) rows.push_back(static_cast<uint8_t>(pick(0, 255)));
        }
        pos += n;
      }
      rows.push_back(0);
    }
    auto t = make_table(build_shape_file({raw_shape(x_min, y_min, x_min + w - 1, y_min + h - 1, rows)}));
    std::vector<uint8_t> scratch(std::max<size_t>(1, shape_scratch_size(t.get(), 0)));
    Canvas mirrored(120, 30, 3), turned(120, 30, 3);
    // The upper corner is picked from the lower one up, so a view is never inverted. It may still
    // reach past the 120 x 30 canvas, which brings the canvas edge into the clipping too.
    const int x0 = pick(-10, 80), x1 = pick(x0, 130), y0 = pick(-5, 20), y1 = pick(y0, 35);
    const int x = pick(0, 130), y = pick(0, 30);
    const viewport a = mirrored.view(x0, y0, x1, y1), b = turned.view(x0, y0, x1, y1);
    const int ra = draw_shape_scaled(&a, t.get(), 0, x, y, scratch.data(), 0, -65536, 65536, 0);
    const int rb = draw_shape_scaled(&b, t.get(), 0, x, y, scratch.data(), 3600, -65536, 65536, 0);
    // The return codes must agree as well, which covers rounds where the clip leaves nothing to
    // draw.
    EXPECT_EQ(rb, ra) << round;
    EXPECT_TRUE(mirrored.pixels == turned.pixels) << round;
    // Counts rounds that changed a pixel; without it the comparison would also pass if neither
    // call drew anything.
    if (mirrored.pixels != Canvas(120, 30, 3).pixels) ++drawn;
  }
  EXPECT_GT(drawn, 50);
}

TEST(ShapeXform, ScaledDrawChecksTheTarget) {
  auto t = make_table(build_shape_file({raw_shape(0, 0, 1, 1, {4, 6, 0, 4, 6, 0})}));
  std::vector<uint8_t> scratch(16);
  Canvas c(4, 4, 0);
  bitmap bad = c.bmp;
  // A last column of -1 leaves the bitmap without any width, which must give -1 rather than the -2
  // of a view outside the canvas.
  bad.x_max = -1;
  const viewport invalid{&bad, 0, 0, 3, 3};
  const viewport none = c.view(8, 8, 9, 9);
  EXPECT_EQ(-1, draw_shape_scaled(&invalid, t.get(), 0, 0, 0, scratch.data(), 450, 65536, 65536, 0));
  EXPECT_EQ(-2, draw_shape_scaled(&none, t.get(), 0, 0, 0, scratch.data(), 450, 65536, 65536, 0));
  EXPECT_EQ(DRAW_NO_SHAPE, draw_shape_scaled(&c.vp, t.get(), 4, 0, 0, scratch.data(), 450, 65536, 65536, 0));
  // A quarter turn about the drawing position keeps the square in place
  // one column to the left.
  EXPECT_EQ(0, draw_shape_scaled(&c.vp, t.get(), 0, 2, 1, scratch.data(), 900, 65536, 65536, 0));
  // The turn takes offset (1, 0) to (0, 1), (0, 1) to (-1, 0) and (1, 1) to (-1, 1). From (2, 1)
  // the square therefore covers columns 1..2 and rows 1..2, and column 3 stays clear.
  EXPECT_EQ(6, c.at(1, 2));
  EXPECT_EQ(6, c.at(2, 1));
  EXPECT_EQ(0, c.at(3, 1));
}
