// The window: placement of the picture, mouse mapping, and what is shown.
#include "platform/sdl_video.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"

namespace {

TEST(VideoPlacement, AspectKeptAndCentred) {
  struct place_case {
    int ww, wh, sw, sh;
    platform::video_placement want;
  } cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480}},    {1280, 960, 640, 480, {0, 0, 1280, 960}},
      {1000, 480, 640, 480, {180, 0, 640, 480}},  // bars left and right
      {640, 800, 640, 400, {0, 200, 640, 400}},   // bars above and below
      {0, 480, 640, 480, {0, 0, 0, 0}},
  };
  // The smaller of the two ratios sets the scale and the rest is split evenly: a 1000 x 480 window
  // shows 640 x 480 at scale 1, leaving (1000 - 640) / 2 = 180 on each side. A window without
  // width gives an empty rectangle.
  for (const place_case& c : cases) {
    const platform::video_placement p = platform::video_place(c.ww, c.wh, c.sw, c.sh);
    EXPECT_EQ(c.want.x, p.x) << c.ww << "x" << c.wh;
    EXPECT_EQ(c.want.y, p.y);
    EXPECT_EQ(c.want.w, p.w);
    EXPECT_EQ(c.want.h, p.h);
  }
}

TEST(VideoPlacement, WindowPositionsMapBackToScreenPixels) {
  struct map_case {
    int wx, wy, ww, wh, sw, sh, sx, sy;
  } cases[] = {
      {640, 480, 1280, 960, 640, 480, 320, 240},
      {1279, 959, 1280, 960, 640, 480, 639, 479},
      {180, 0, 1000, 480, 640, 480, 0, 0},
      {100, 10, 1000, 480, 640, 480, 0, 10},  // on the bar: held to the edge
      {819, 479, 1000, 480, 640, 480, 639, 479},
      {950, 500, 1000, 480, 640, 480, 639, 479},
      {320, 399, 640, 400, 640, 400, 320, 399},
      {-5, -5, 640, 480, 640, 480, 0, 0},
  };
  // The bar is taken off before the scale is undone: 819 - 180 = 639 in the 1000 wide window, and
  // 640 / 2 = 320 in the doubled one. Each axis is held to the screen separately, so a point on
  // the left bar keeps its y.
  for (const map_case& c : cases) {
    // Starting at -1, outside the screen, shows that both results are really written.
    int sx = -1, sy = -1;
    platform::video_window_to_screen(c.wx, c.wy, c.ww, c.wh, c.sw, c.sh, &sx, &sy);
    EXPECT_EQ(c.sx, sx) << c.wx << "," << c.wy;
    EXPECT_EQ(c.sy, sy) << c.wx << "," << c.wy;
  }
}

TEST(VideoWindow, ChangesWithinAFrameAreShownTogether) {
  uint32_t now = 1000;
  // The lambda reads now by reference, so the test moves time by changing the variable.
  platform::set_clock_source([&] { return now; });
  platform::video_open(64, 40);
  platform::video_set_palette(1, 0x11, 0x11, 0x11);
  platform::video_set_palette(2, 0x22, 0x22, 0x22);
  platform::video_flush();
  // Two rectangles changed within one frame, then the palette: each
  // rectangle shows its pixel, and after the flush the whole screen the new
  // palette.
  platform::video_pixels()[3 * 64 + 2] = 1;
  // Both corners belong to the rectangle: this one is a single pixel, and 60,30 to 63,39 ends at
  // the last pixel of the 64 x 40 screen.
  platform::video_update(2, 3, 2, 3);
  platform::video_pixels()[30 * 64 + 60] = 2;
  platform::video_update(60, 30, 63, 39);
  platform::video_pixels()[0] = 2;  // changed but not reported: not shown
  const uint32_t* shown = platform::video_shown_rgb();
  ASSERT_NE(nullptr, shown);
  EXPECT_EQ(0x111111u, shown[3 * 64 + 2]);
  EXPECT_EQ(0x222222u, shown[30 * 64 + 60]);
  EXPECT_EQ(0u, shown[0]);
  // Only 5 ms pass, so the palette change still falls within the frame and waits for the flush.
  now += 5;
  platform::video_set_palette(1, 0x33, 0x33, 0x33);
  platform::video_palette_changed();
  platform::video_pixels()[10 * 64 + 10] = 1;
  platform::video_update(10, 10, 10, 10);
  platform::video_flush();
  shown = platform::video_shown_rgb();
  EXPECT_EQ(0x333333u, shown[3 * 64 + 2]);
  EXPECT_EQ(0x333333u, shown[10 * 64 + 10]);
  // The pixel that was never reported appears now, because a new palette redraws the whole screen.
  EXPECT_EQ(0x222222u, shown[0]);
  platform::video_close();
  // The clock source refers to the local now, so it must be removed before the test returns.
  platform::set_clock_source(nullptr);
}

TEST(VideoWindow, ShowsTheScreenThroughThePalette) {
  uint32_t now = 1000;
  platform::set_clock_source([&] { return now; });
  platform::video_open(64, 40);
  ASSERT_NE(nullptr, platform::video_pixels());
  EXPECT_EQ(64, platform::video_width());
  platform::video_pixels()[5 * 64 + 7] = 3;
  platform::video_set_palette(3, 0x12, 0x34, 0x56);
  platform::video_update(7, 5, 7, 5);
  EXPECT_EQ(0x123456u, platform::video_shown_rgb()[5 * 64 + 7]);

  // A palette write shows at once, unless one was shown less than a frame ago.
  now += 100;
  platform::video_set_palette(3, 1, 2, 3);
  platform::video_palette_changed();
  EXPECT_EQ(0x010203u, platform::video_shown_rgb()[5 * 64 + 7]);
  // The clock has not moved since the last palette was shown, so this one is held back until the
  // flush.
  platform::video_set_palette(3, 4, 5, 6);
  platform::video_palette_changed();
  EXPECT_EQ(0x010203u, platform::video_shown_rgb()[5 * 64 + 7]);
  platform::video_flush();
  EXPECT_EQ(0x040506u, platform::video_shown_rgb()[5 * 64 + 7]);
  uint8_t rgb[3];
  // Reads back the colour set last, one byte each for red, green and blue.
  platform::video_get_palette(3, rgb);
  EXPECT_EQ(4, rgb[0]);
  EXPECT_EQ(6, rgb[2]);

  platform::video_close();
  EXPECT_EQ(nullptr, platform::video_pixels());
  platform::set_clock_source(nullptr);
}

}  // namespace
