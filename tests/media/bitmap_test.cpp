/*
 * Checks the bitmap routines on small canvases, where the expected pixels can be worked out by
 * hand or from a copy taken beforehand. Rectangle corners are inclusive and given in bitmap
 * coordinates, while points passed to the drawing calls count from the viewport's own corner.
 * Return codes are checked beside the pixels, because different negative values tell the kinds of
 * refusal apart. The viewport list test observes refreshes through a hook that appends to a shared
 * vector, so it clears the vector before each refresh.
 */
#include "media/bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/media/draw_fixtures.h"

using drawtest::Canvas;

TEST(Bitmap, PixelReturnCodes) {
  Canvas c(10, 8, 3);
  // An x_max of -1 means a width of 0, which makes this copy of the bitmap invalid while the
  // canvas keeps its own.
  bitmap bad = c.bmp;
  bad.x_max = -1;
  const viewport invalid{&bad, 0, 0, 9, 7};
  const viewport off_bitmap = c.view(20, 0, 30, 7);
  // Starts at (-5, -5), so its point (4, 4) is bitmap (-1, -1) and is refused, while (6, 6) is
  // bitmap (1, 1) and can be written.
  const viewport partly = c.view(-5, -5, 4, 4);
  struct Case {
    const viewport* vp;
    int x, y;
    int put, get;
  };
  const Case cases[] = {
      {&c.vp, 2, 3, 3, 9},            // old colour, then the new one
      {&c.vp, 10, 0, -3, -3},         // outside the viewport
      {&invalid, 0, 0, -1, -1},       // invalid bitmap
      {&off_bitmap, 0, 0, -2, -2},    // viewport wholly outside the bitmap
      {&partly, 4, 4, -3, -3},        // inside the viewport but left of the bitmap... (-1,-1)
      {&partly, 6, 6, 3, 9},          // bitmap (1, 1)
  };
  for (const Case& k : cases) {
    // The order matters: put_pixel returns the colour it replaces, here the canvas fill 3, and
    // get_pixel then has to find the 9.
    EXPECT_EQ(k.put, put_pixel(k.vp, k.x, k.y, 9)) << k.x << "," << k.y;
    EXPECT_EQ(k.get, get_pixel(k.vp, k.x, k.y)) << k.x << "," << k.y;
  }
  EXPECT_EQ(9, c.at(1, 1));
  EXPECT_EQ(9, c.at(2, 3));
}

TEST(Bitmap, FillClipsToTheBitmap) {
  Canvas c(6, 4, 0);
  // Columns 3 to 40 and rows -2 to 1 are cut down to columns 3 to 5 and rows 0 to 1, so six pixels
  // change.
  const viewport wide = c.view(3, -2, 40, 1);
  EXPECT_EQ(0, fill_viewport(&wide, 0x105));  // only the low byte
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ((x >= 3 && y <= 1) ? 5 : 0, c.at(x, y));
  const viewport outside = c.view(-10, 0, -1, 3);
  EXPECT_EQ(-2, fill_viewport(&outside, 1));
}

TEST(Bitmap, CheckeredFillStartsOnTheBottomRow) {
  Canvas c(5, 6, 0);
  EXPECT_EQ(0, fill_checkered_rect(&c.vp, 2, 0, 2, 5, 7));
  // Rows count up from the bottom edge at 5, so rows 5, 3 and 1 take the colour and rows 4, 2 and
  // 0 keep their 0.
  for (int y = 0; y < 6; ++y) EXPECT_EQ((5 - y) % 2 == 0 ? 7 : 0, c.at(2, y)) << y;
  // The left edge 3 lies beyond the right edge 2, and the rectangle is refused, not swapped round.
  EXPECT_EQ(-4, fill_checkered_rect(&c.vp, 3, 3, 2, 4, 7));
  Canvas d(4, 2, 0);
  EXPECT_EQ(0, fill_checkered_rect(&d.vp, 0, 0, 3, 1, 1));
  // The bottom row begins with the colour at its left end, and the row above is offset by one
  // pixel.
  const std::vector<uint8_t> want = {0, 1, 0, 1, 1, 0, 1, 0};
  EXPECT_EQ(want, d.pixels);
}

TEST(Bitmap, CopyFillsWithAColourOrCopies) {
  Canvas c(8, 8, 0);
  for (int i = 0; i < 64; ++i) c.pixels[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> before = c.pixels;
  const viewport src = c.view(0, 0, 3, 3), dst = c.view(4, 4, 7, 7);
  // A last argument of 0 or more fills the destination area with that colour, and -1 copies
  // pixels; the source must stay as it was in both cases.
  EXPECT_EQ(0, copy_viewport(&src, 0, 0, &dst, 0, 0, 7));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(7, c.at(4 + x, 4 + y));
      EXPECT_EQ(before[y * 8 + x], c.at(x, y));
    }
  EXPECT_EQ(0, copy_viewport(&src, 0, 0, &dst, 0, 0, -1));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(before[y * 8 + x], c.at(4 + x, 4 + y));
  // Column 10 lies outside the destination, which is four pixels wide.
  EXPECT_EQ(-3, copy_viewport(&src, 0, 0, &dst, 10, 0, -1));
}

TEST(Bitmap, SelfCopyShiftedByOnePixelDoesNotSmear) {
  const int shifts[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}};
  for (const auto& s : shifts) {
    Canvas c(9, 7, 0);
    // Since 7 is odd, the 63 values all differ modulo 256, so a pixel taken from the wrong place
    // shows up.
    for (size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i] = static_cast<uint8_t>(i * 7 + 1);
    const std::vector<uint8_t> before = c.pixels;
    EXPECT_EQ(0, copy_viewport(&c.vp, 0, 0, &c.vp, s[0], s[1], -1));
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        const int sx = x - s[0], sy = y - s[1];
        // A pixel whose source falls off the canvas keeps its old value. For the shift (1, 0),
        // column 0 stays and column 1 takes old column 0; a naive left-to-right copy would spread
        // column 0 along the whole row.
        const uint8_t want = (sx >= 0 && sx < 9 && sy >= 0 && sy < 7) ? before[sy * 9 + sx] : before[y * 9 + x];
        EXPECT_EQ(want, c.at(x, y)) << s[0] << "," << s[1] << " at " << x << "," << y;
      }
  }
}

TEST(Bitmap, ScrollWithoutAndWithWrap) {
  Canvas c(6, 4, 0);
  for (size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i] = static_cast<uint8_t>(i + 1);
  const std::vector<uint8_t> start = c.pixels;
  // Moving by the full width of 6 leaves no old column in view, so all 24 pixels take the fill
  // colour 9.
  EXPECT_EQ(0, scroll_viewport(&c.vp, 6, 0, 0, 9, nullptr));  // the whole width
  EXPECT_EQ(std::vector<uint8_t>(24, 9), c.pixels);

  c.pixels = start;
  // Wrapping without a work buffer moves nothing and returns 24, the 6 * 4 bytes allocated for the
  // buffer below.
  EXPECT_EQ(24, scroll_viewport(&c.vp, 1, 0, 1, 0, nullptr));
  EXPECT_EQ(start, c.pixels);

  std::vector<uint8_t> work(24);
  // A shift of 9 on a width of 6 must equal a shift of 3, since 9 % 6 = 3.
  EXPECT_EQ(0, scroll_viewport(&c.vp, 6 + 3, 0, 1, 0, work.data()));
  const std::vector<uint8_t> wrapped_far = c.pixels;
  c.pixels = start;
  EXPECT_EQ(0, scroll_viewport(&c.vp, 3, 0, 1, 0, work.data()));
  EXPECT_EQ(c.pixels, wrapped_far);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(start[y * 6 + (x + 3) % 6], c.at(x, y));

  c.pixels = start;
  // Moves the picture two left and one down, so the two right columns and the top row take the
  // fill colour 0. Pixel (0, 1) gets the old (2, 0), which is 3.
  EXPECT_EQ(0, scroll_viewport(&c.vp, -2, 1, 0, 0, nullptr));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const int sx = x + 2, sy = y - 1;
      EXPECT_EQ((sx < 6 && sy >= 0) ? start[sy * 6 + sx] : 0, c.at(x, y));
    }
}

TEST(Bitmap, ConstructorsAndContainment) {
  EXPECT_EQ(nullptr, bitmap_create(0, 5));
  bitmap* b = bitmap_create(4, 3);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(3, b->x_max);
  EXPECT_EQ(2, b->y_max);
  // Equal left and right edges give a null result, even though corners are inclusive elsewhere.
  EXPECT_EQ(nullptr, viewport_create(b, 2, 0, 2, 5));
  EXPECT_EQ(nullptr, viewport_create(b, 0, 3, 5, 3));  // no height either
  viewport* outer = viewport_create(b, 0, 0, 3, 2);
  viewport* inner = viewport_create(b, 3, 2, 1, 1);  // corners in either order
  ASSERT_NE(nullptr, inner);
  // Its bottom edge 2 coincides with that of the outer viewport, and touching an edge still counts
  // as being within.
  const viewport in{b, 1, 1, 2, 2};
  EXPECT_EQ(1, viewport_within(&in, outer));
  EXPECT_EQ(0, viewport_within(outer, &in));
  viewport_destroy(inner);
  viewport_destroy(outer);
  bitmap_destroy(b);
}

namespace {
// The left edges passed to the show hook, in call order; the test's entries start at 0 and 10, so
// the value identifies the entry.
std::vector<int> g_shown;
void record_show(const viewport* vp, int32_t x0, int32_t, int32_t, int32_t) {
  EXPECT_EQ(vp->x0, x0);
  g_shown.push_back(x0);
}
}  // namespace

TEST(Bitmap, ViewportListShowsOnlyUncoveredEntries) {
  Canvas c(100, 100);
  viewport_list* list = viewport_list_create(2);
  ASSERT_NE(nullptr, list);
  // Adding returns the entry's index, and -1 once the two places asked for at creation are taken.
  EXPECT_EQ(0, viewport_list_add(list, &c.bmp, 0, 0, 50, 50));
  EXPECT_EQ(1, viewport_list_add(list, &c.bmp, 10, 10, 20, 20));
  EXPECT_EQ(VPL_COVERED, list->states[1]);
  EXPECT_EQ(-1, viewport_list_add(list, &c.bmp, 60, 60, 70, 70));
  set_viewport_show_hook(record_show);
  g_shown.clear();
  viewport_list_refresh(list);
  EXPECT_EQ(std::vector<int>{0}, g_shown);
  // With the covering entry gone, the second one must appear on the next refresh.
  viewport_list_remove(list, 0);
  g_shown.clear();
  viewport_list_refresh(list);
  EXPECT_EQ(std::vector<int>{10}, g_shown);
  set_viewport_show_hook(nullptr);
  viewport_list_destroy(list);
}

TEST(Bitmap, MaskTokens) {
  Canvas c(300, 1, 4);
  // One 4-byte row offset, then the tokens. A token with the top bit set skips up to 127 pixels of
  // the transparent colour, so 300 pixels become 127 + 127 + 46.
  std::vector<uint8_t> want(4 + 3);
  want[0] = 4;  // the row's tokens start after the one offset
  want[4] = 255;
  want[5] = 255;
  want[6] = 128 | 46;
  EXPECT_EQ(want.size(), mask_size(&c.bmp, 4));
  uint8_t* mask = encode_mask(&c.bmp, nullptr, 4);
  ASSERT_NE(nullptr, mask);
  EXPECT_EQ(want, std::vector<uint8_t>(mask, mask + want.size()));
  mask_free(mask);

  Canvas d(5, 2, 0);
  d.at(1, 0) = 2;
  d.at(2, 0) = 2;
  // The two offsets take 8 bytes. Row 0 is skip 1, draw 2, skip 2, so row 1 starts at 8 + 3 = 11
  // with a single skip of 5.
  const std::vector<uint8_t> want2 = {8, 0, 0, 0, 11, 0, 0, 0, 0x81, 2, 0x82, 0x85};
  ASSERT_EQ(want2.size(), mask_size(&d.bmp, 0));
  uint8_t* in_place = encode_mask(&d.bmp, d.pixels.data(), 0);
  EXPECT_EQ(nullptr, in_place);  // 10 pixels cannot hold 12 bytes
  Canvas e(8, 2, 0);
  e.at(3, 1) = 6;
  const std::vector<uint8_t> want3 = {8, 0, 0, 0, 9, 0, 0, 0, 0x88, 0x83, 1, 0x84};
  uint8_t* m3 = encode_mask(&e.bmp, e.pixels.data(), 0);
  // Encoding in place works here because 12 bytes fit into 16 pixels. The mask is the canvas's own
  // memory, so it must not go to mask_free.
  ASSERT_EQ(e.pixels.data(), m3);
  EXPECT_EQ(want3, std::vector<uint8_t>(m3, m3 + want3.size()));
}

TEST(Bitmap, ColourCensusInFirstSightOrder) {
  Canvas c(3, 2, 0);
  c.pixels = {1, 2, 3, 3, 9, 1};
  const viewport vp = c.view(0, 0, 2, 1);
  // Six places cover the worst case, in which all six pixels differ.
  int32_t out[6] = {};
  EXPECT_EQ(4, viewport_color_list(&vp, out));
  EXPECT_EQ(3, out[0]);  // each row is read right to left
  EXPECT_EQ(2, out[1]);
  EXPECT_EQ(1, out[2]);
  EXPECT_EQ(9, out[3]);
  // A null list returns the count alone, which lets a caller size the list first.
  EXPECT_EQ(4, viewport_color_list(&vp, nullptr));
}
