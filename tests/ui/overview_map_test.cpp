// The strategic map: its placement in the pane, the scaled copies, and the
// mapping of clicks and hovers to hexes (nothing before the first drawing).
#include "ui/overview_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/game_state.h"
#include "media/bitmap.h"
#include "tests/support/built_data.h"
#include "tests/support/fatal.h"
#include "world/tactical_map.h"
#include "world/map.h"

namespace {

TEST(RowScaler, CopiesEnlargesAndShrinksWithIntegerSteps) {
  const uint8_t source[7] = {1, 2, 3, 4, 5, 6, 7};
  row_scaler r;
  uint8_t out[16] = {};
  row_scaler_init(&r, 3, 7);
  EXPECT_EQ(1, r.mode);
  EXPECT_EQ(2, r.whole_step);
  EXPECT_EQ(1, r.remainder);
  row_scale(&r, source, out);
  // acc starts at 0 and gains 1 a pixel: the third pixel reaches 3 and is
  // written once more.
  EXPECT_EQ((std::vector<uint8_t>{1, 1, 2, 2, 3, 3, 3}), std::vector<uint8_t>(out, out + 7));
  row_scaler_init(&r, 7, 3);
  EXPECT_EQ(2, r.mode);
  row_scale(&r, source, out);
  EXPECT_EQ((std::vector<uint8_t>{1, 3, 5}), std::vector<uint8_t>(out, out + 3));
  row_scaler_init(&r, 4, 4);
  EXPECT_EQ(0, r.mode);
  row_scale(&r, source, out);
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(out, out + 4));
}

TEST(StretchBlit, AnEnlargedRowIsRepeatedWholeNeverPastTheHeight) {
  std::vector<uint8_t> src_pixels(4 * 3), dst_pixels(20 * 20, 99);
  for (size_t i = 0; i < src_pixels.size(); ++i) src_pixels[i] = static_cast<uint8_t>(i + 1);
  bitmap src{src_pixels.data(), 3, 2};
  bitmap dst{dst_pixels.data(), 19, 19};
  const viewport from{&src, 0, 0, 3, 2};
  const viewport to{&dst, 2, 2, 9, 8};  // 8 x 7 from 4 x 3
  stretch_blit(&from, &to);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const uint8_t p = dst_pixels[static_cast<size_t>(y * 20 + x)];
      if (x < 2 || x > 9 || y < 2 || y > 8) {
        EXPECT_EQ(99, p) << x << "," << y;
      }
    }
  // The first source row fills the first destination row, scaled 2:1.
  EXPECT_EQ(1, dst_pixels[2 * 20 + 2]);
  EXPECT_EQ(1, dst_pixels[2 * 20 + 3]);
  EXPECT_EQ(2, dst_pixels[2 * 20 + 4]);
  // The last source row reaches the last destination row.
  EXPECT_EQ(9, dst_pixels[8 * 20 + 2]);
}

struct view_deleter {
  void operator()(tactical_map* v) const { tactical_map_free(v); }
};

class Overview : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, kvtest::load_built_definitions());
    saved_view_ = current_view;
    saved_map_ = current_map;
    map_.columns = 42;
    map_.rows = 32;
    map_.hexes.resize(42 * 32);
    view_.reset(tactical_map_create(42, 32));
    tactical_map_set_geometry(view_.get(), 59, 50, 29, 25, 30, 15);
    tactical_map_set_pane(view_.get(), 24, 28, 510, 400);
    map_.view = view_.get();
    current_map = &map_;
    current_view = view_.get();
    overview_reset();
  }
  void TearDown() override {
    current_view = saved_view_;
    current_map = saved_map_;
    map_.view = nullptr;
    view_.reset();
    overview_reset();
    kvtest::unload_built_definitions();
  }
  map_record map_;
  std::unique_ptr<tactical_map, view_deleter> view_;

 private:
  tactical_map* saved_view_ = nullptr;
  map_record* saved_map_ = nullptr;
};

TEST_F(Overview, ClicksAndHoversBeforeTheFirstDrawingDoNothing) {
  view_->scroll = {0, 0, 4, 5};
  EXPECT_EQ(0, kvtest::fatal_code_of([&] { overview_click(view_.get(), 200, 200); }));
  EXPECT_EQ(4, view_->scroll.first_col);
  EXPECT_EQ(5, view_->scroll.first_row);
  overview_hover(view_.get(), 200, 200);
  EXPECT_EQ(-1, overview_hover_hex());
}

TEST_F(Overview, AFortyTwoByThirtyTwoMapUsesTheVerticalFactorAndIsCentredAcross) {
  draw_overview_map(view_.get());
  int x0, y0, x1, y1;
  overview_rect(&x0, &y0, &x1, &y1);
  // pw 512, ph 402; W 1815, H 1470: the vertical factor; ox = (511 - 496) / 2
  // (W x sx in doubles truncates to 511).
  EXPECT_EQ(24 + 7, x0);
  EXPECT_EQ(28, y0);
  EXPECT_EQ(535 - 7, x1);
  EXPECT_EQ(429, y1);
  // The view is left at the last tile; the tiles end at the map's inner edge.
  EXPECT_EQ(40 - 11 + 1, view_->scroll.first_col);
  EXPECT_EQ(30 - 8 + 1, view_->scroll.first_row);
}

TEST_F(Overview, AClickCentresTheViewOnTheHexUnderIt) {
  int leaves = 0;
  static int* counter = nullptr;
  counter = &leaves;
  set_overview_hooks({[] { ++*counter; }, [](int, int) {}});
  draw_overview_map(view_.get());
  int x0, y0, x1, y1;
  overview_rect(&x0, &y0, &x1, &y1);
  // Column 21 (odd, not lowered): 40 x 250 / 495 = 20.2; row 16: 30 x 205 / 401 = 15.3.
  overview_click(view_.get(), x0 + 250, y0 + 205);
  EXPECT_EQ(1, leaves);
  EXPECT_EQ(21 - 5, view_->scroll.first_col);
  EXPECT_EQ(16 - 4, view_->scroll.first_row);
  // Far outside the rectangle a click is pulled to its edge.
  overview_click(view_.get(), 0, 0);
  EXPECT_EQ(1, view_->scroll.first_col);
  EXPECT_EQ(1, view_->scroll.first_row);
  set_overview_hooks({});
}

TEST_F(Overview, HoveringOffTheMapClearsTheHoverHexOnce) {
  int shown = 0;
  static int* counter = nullptr;
  counter = &shown;
  set_overview_hooks({nullptr, [](int, int) { ++*counter; }});
  draw_overview_map(view_.get());
  overview_hover(view_.get(), 300, 200);
  EXPECT_GE(overview_hover_hex(), 0);
  EXPECT_EQ(1, shown);
  overview_hover(view_.get(), 300, 200);
  EXPECT_EQ(1, shown);  // the same hex: nothing again
  overview_hover(view_.get(), 5, 5);
  EXPECT_EQ(-1, overview_hover_hex());
  overview_hover(view_.get(), 6, 5);
  EXPECT_EQ(1, shown);
  set_overview_hooks({});
}

TEST_F(Overview, TilesOfAMapSmallerThanOneTileStartAtOne) {
  map_record small;
  small.columns = 6;
  small.rows = 5;
  small.hexes.resize(30);
  std::unique_ptr<tactical_map, view_deleter> v(tactical_map_create(6, 5));
  tactical_map_set_geometry(v.get(), 59, 50, 29, 25, 30, 15);
  tactical_map_set_pane(v.get(), 24, 28, 510, 400);
  small.view = v.get();
  current_map = &small;
  current_view = v.get();
  draw_overview_map(v.get());
  EXPECT_EQ(1, v->scroll.first_col);
  EXPECT_EQ(1, v->scroll.first_row);
  int x0, y0, x1, y1;
  overview_rect(&x0, &y0, &x1, &y1);
  EXPECT_LT(x0, x1);
  EXPECT_LT(y0, y1);
  current_map = &map_;
  current_view = view_.get();
  small.view = nullptr;
}

}  // namespace
