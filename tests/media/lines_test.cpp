/*
 * Draws lines and ellipses on small canvases and compares the pixels, the order of the points and
 * the results. Lines are drawn in a plain colour, through a callback that collects points in
 * g_points, or through a colour table. Whole shapes are compared as the list of pixels that lit
 * finds. g_points outlives each test, so it must be cleared before a line whose points are
 * examined.
 */
#include "media/lines.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/media/draw_fixtures.h"

using drawtest::Canvas;

namespace {

std::vector<std::pair<int, int>> g_points;
// The callback receives no context argument, so the points have to go to a global.
void record_point(int32_t x, int32_t y) { g_points.emplace_back(x, y); }

// Scans row by row from the top and left to right within a row; expected lists must be in that
// order.
std::vector<std::pair<int, int>> lit(const Canvas& c, uint8_t colour) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x)
      if (c.at(x, y) == colour) out.emplace_back(x, y);
  return out;
}

}  // namespace

TEST(Lines, ResultsAndEndPoints) {
  struct Case {
    int x0, y0, x1, y1;
    int result;
    std::pair<int, int> first, last;  // drawing order of the points
  };
  // Result 0 is a line drawn whole, 1 a line cut by the viewport and 2 a line with nothing
  // visible. Cut ends stay on the original slope: from (-20, 6) to (30, 4), y is 5.2 at x = 0 and
  // 4.6 at x = 15, and both round to 5.
  const Case cases[] = {
      {1, 1, 8, 1, 0, {1, 1}, {8, 1}},    {8, 1, 1, 1, 0, {8, 1}, {1, 1}},
      {3, -5, 3, 20, 1, {3, 0}, {3, 11}}, {-5, -5, 5, 5, 1, {0, 0}, {5, 5}},
      {0, 0, 10, 3, 0, {0, 0}, {10, 3}},  {2, 9, 7, 0, 0, {2, 9}, {7, 0}},
      {-20, 6, 30, 4, 1, {0, 5}, {15, 5}}, {0, -3, 10, -1, 2, {0, 0}, {0, 0}},
  };
  for (const Case& k : cases) {
    Canvas c(16, 12, 0);
    g_points.clear();
    line_param p;
    p.routine = record_point;
    EXPECT_EQ(k.result, draw_line(&c.vp, k.x0, k.y0, k.x1, k.y1, LINE_ROUTINE, p)) << k.x0 << "," << k.y0;
    if (k.result == 2) {
      EXPECT_TRUE(g_points.empty());
      continue;
    }
    ASSERT_FALSE(g_points.empty());
    EXPECT_EQ(k.first, g_points.front()) << k.x0 << "," << k.y0;
    EXPECT_EQ(k.last, g_points.back()) << k.x0 << "," << k.y0;
  }
}

TEST(Lines, ClippedLineDrawsTheSamePixelsAsTheWholeLine) {
  const int lines[][4] = {{0, 0, 10, 3}, {0, 0, 3, 10}, {10, 0, 0, 7}, {-6, 2, 14, 9}, {1, 11, 12, -4}};
  for (const auto& l : lines) {
    Canvas whole(30, 30, 0);
    const viewport wv = whole.view(-10, -10, 29, 29);
    draw_line(&wv, l[0], l[1], l[2], l[3], 5);
    Canvas cut(30, 30, 0);
    // The same line in a viewport that cuts it (its origin is 24, 20 further
    // on, so the coordinates move back by as much).
    const viewport cv = cut.view(14, 10, 20, 16);
    // The results 0, 1 and 2 only tell how much was visible, so each of them is accepted here.
    EXPECT_GE(draw_line(&cv, l[0] - 24, l[1] - 20, l[2] - 24, l[3] - 20, 5), 0);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        const bool in = x >= 14 && x <= 20 && y >= 10 && y <= 16;
        EXPECT_EQ(in ? whole.at(x, y) : 0, cut.at(x, y)) << l[0] << " " << l[1] << " at " << x << "," << y;
      }
  }
}

TEST(Lines, TableModeRaisesEachPixelOnce) {
  Canvas c(8, 8, 3);
  uint8_t table[256];
  // Adding one makes repeated drawing visible: a pixel visited twice would go from 3 to 5 instead
  // of 4.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i + 1);
  line_param p;
  p.table = table;
  EXPECT_EQ(0, draw_line(&c.vp, 0, 0, 7, 7, LINE_TABLE, p));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(x == y ? 4 : 3, c.at(x, y));
}

TEST(Lines, Ellipses) {
  Canvas c(20, 20, 0);
  // With half-height 0 the ellipse collapses to a horizontal line, from 10 - 4 to 10 + 4.
  EXPECT_EQ(0, draw_ellipse(&c.vp, 10, 10, 4, 0, 7));
  std::vector<std::pair<int, int>> want;
  for (int x = 6; x <= 14; ++x) want.emplace_back(x, 10);
  EXPECT_EQ(want, lit(c, 7));

  Canvas f(10, 10, 0);
  EXPECT_EQ(0, fill_ellipse(&f.vp, 5, 5, 1, 1, 2));
  const std::vector<std::pair<int, int>> plus = {{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}};
  EXPECT_EQ(plus, lit(f, 2));

  Canvas e(30, 30, 0);
  draw_ellipse(&e.vp, 15, 15, 10, 6, 1);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 15}, {25, 15}, {15, 9}, {15, 21}})
    EXPECT_EQ(1, e.at(x, y)) << x << "," << y;
  EXPECT_EQ(0, e.at(15, 15));
  Canvas clipped(8, 8, 0);
  // Unlike draw_line, which returns 1 for a cut line, a cut ellipse still returns 0.
  EXPECT_EQ(0, fill_ellipse(&clipped.vp, 0, 0, 5, 5, 3));  // cut at the corner
  EXPECT_EQ(3, clipped.at(0, 0));
  EXPECT_EQ(0, clipped.at(7, 7));
  // A copy of the bitmap header, so that c keeps its own limits; y_max = -1 describes a bitmap
  // without rows.
  bitmap bad = c.bmp;
  bad.y_max = -1;
  const viewport invalid{&bad, 0, 0, 5, 5};
  EXPECT_EQ(-1, draw_ellipse(&invalid, 2, 2, 1, 1, 1));
}

TEST(Lines, AnEllipseOfNegativeHalfHeightDrawsNothing) {
  // Both signs of the half-width are tried, since a negative one alone does not stop the drawing.
  for (int rx : {6, -6}) {
    Canvas c(30, 30, 0);
    EXPECT_EQ(0, draw_ellipse(&c.vp, 15, 15, rx, -4, 7));
    EXPECT_EQ(0, fill_ellipse(&c.vp, 15, 15, rx, -4, 7));
    EXPECT_TRUE(lit(c, 7).empty()) << rx;
  }
  Canvas c(30, 30, 0);
  draw_ellipse(&c.vp, 15, 15, -6, 4, 7);  // a negative half-width draws as a positive one
  EXPECT_EQ(7, c.at(9, 15));
  EXPECT_EQ(7, c.at(21, 15));
}
