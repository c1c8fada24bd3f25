/*
 * Checks palette fading against a simulated DAC, and the dissolve copy between in-memory canvases.
 * The fade tests route colour reads, colour writes and retrace waits through hooks into shared
 * globals, which the fixture resets before a test runs. The dissolve tests start from state 0 and
 * feed the returned state into the next call; a negative result is an error code.
 */
#include "media/palette_fade.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/media/draw_fixtures.h"

using drawtest::Canvas;

namespace {

uint8_t g_dac[768];
int g_waits = 0;
std::vector<int> g_waits_per_step;
int g_sets = 0;

void get_dac(int i, uint8_t* rgb) { std::memcpy(rgb, g_dac + 3 * i, 3); }
void set_dac(int i, const uint8_t* rgb) {
  std::memcpy(g_dac + 3 * i, rgb, 3);
  ++g_sets;
}
void wait_edge() { ++g_waits; }

struct FadeFixture : ::testing::Test {
  void SetUp() override {
    for (int i = 0; i < 768; ++i) g_dac[i] = static_cast<uint8_t>(i % 64);
    g_waits = 0;
    g_sets = 0;
    fade_hooks h;
    h.get_dac = get_dac;
    h.set_dac = set_dac;
    h.wait_vblank_edge = wait_edge;
    set_fade_hooks(h);
  }
  // Default hooks go back in, so later tests in the same program do not count into these globals.
  void TearDown() override { set_fade_hooks(fade_hooks{}); }
};

}  // namespace

TEST_F(FadeFixture, FadingToTheCurrentPaletteChangesNothing) {
  Canvas c(4, 4, 3);
  uint8_t target[768];
  std::memcpy(target, g_dac, 768);
  EXPECT_EQ(0, fade_bitmap_colors(&c.bmp, target, 10));
  EXPECT_EQ(0, g_waits);
  EXPECT_EQ(0, g_sets);
}

TEST_F(FadeFixture, FourStepsOverEightRetraces) {
  Canvas c(4, 4, 3);
  c.at(1, 1) = 7;
  uint8_t target[768];
  std::memcpy(target, g_dac, 768);
  const uint8_t before_other = g_dac[3 * 9];
  // The largest distance sets the step count: colour 3 goes from 9 to 13 in four steps, and colour
  // 7 moves its third component from 23 to 21 within the same four. Colour 9 is further from its
  // target (27 to 0) but has no pixel, so it must not raise the count.
  target[3 * 3] = static_cast<uint8_t>(g_dac[3 * 3] + 4);      // distance 4
  target[3 * 7 + 2] = static_cast<uint8_t>(g_dac[3 * 7 + 2] - 2);
  target[3 * 9] = 0;                                            // colour not used
  EXPECT_EQ(4, fade_bitmap_colors(&c.bmp, target, 8));
  EXPECT_EQ(8, g_waits);
  EXPECT_EQ(8, g_sets);  // two colours, four steps
  EXPECT_EQ(0, std::memcmp(g_dac + 9, target + 9, 3));
  EXPECT_EQ(0, std::memcmp(g_dac + 21, target + 21, 3));
  EXPECT_EQ(before_other, g_dac[27]);
}

TEST(Dissolve, FourByFourVisitsEveryPixelOnce) {
  Canvas src(4, 4, 0), dst(4, 4, 0);
  // The values 1..16 are distinct and nonzero, so a first copy changes the zeroed target, while a
  // repeated one would leave changed at -1.
  for (int i = 0; i < 16; ++i) src.pixels[i] = static_cast<uint8_t>(i + 1);
  // One pixel per call: the first call takes row 0, column 0.
  std::set<int> seen;
  uint32_t state = 0;
  for (int call = 0; call < 16; ++call) {
    const std::vector<uint8_t> before = dst.pixels;
    const int64_t r = dissolve_viewport(&src.vp, &dst.vp, 0, state);
    ASSERT_GE(r, 0);
    state = static_cast<uint32_t>(r);
    int changed = -1;
    for (int i = 0; i < 16; ++i)
      if (before[i] != dst.pixels[i]) changed = i;
    ASSERT_GE(changed, 0) << call;
    if (call == 0) {
      EXPECT_EQ(0, changed);
    }
    EXPECT_TRUE(seen.insert(changed).second);
  }
  EXPECT_EQ(src.pixels, dst.pixels);
  EXPECT_EQ(1u, state);  // a whole period
}

TEST(Dissolve, BigAreaInChunksAndBadViewports) {
  Canvas src(37, 23, 5), dst(37, 23, 0);
  uint32_t state = 0;
  // The cap ends the loop if the pictures never match.
  for (int call = 0; call < 1000 && dst.pixels != src.pixels; ++call)
    state = static_cast<uint32_t>(dissolve_viewport(&src.vp, &dst.vp, 99, state));
  EXPECT_EQ(src.pixels, dst.pixels);
  bitmap bad = src.bmp;
  bad.x_max = -1;
  const viewport invalid{&bad, 0, 0, 3, 3};
  EXPECT_EQ(-1, dissolve_viewport(&invalid, &dst.vp, 5, 0));
  const viewport none = dst.view(50, 50, 60, 60);
  EXPECT_EQ(-2, dissolve_viewport(&src.vp, &none, 5, 0));
}
