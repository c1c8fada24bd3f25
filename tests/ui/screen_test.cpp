// Forms and widgets: layout, drawing, the hot-region grid and the generic
// callbacks, on the builder's shapes with the headless display.
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "base/streams.h"
#include "media/font.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"
#include "ui/hot_regions.h"
#include "base/idle.h"

namespace {

// Shape numbers start at 0 and this file holds 35 shapes, so 34 is the last valid number and 35
// the first one draw_widget refuses.
constexpr const char* kBattles = "shapes\\battles.shp";

// A screen whose form the test fills; it records the ids its operations get.
class probe_screen : public screen {
 public:
  // The capacity has to cover every slot a test fills. Tests then set widget_count themselves
  // before screen_show, because that count, not the capacity, is what show_form receives.
  explicit probe_screen(int capacity) { form = form_alloc(capacity); }
  void screen_build() override {}
  // current_screen is set after show_form, since showing a form on its own is expected to end with
  // no current screen. The widget callbacks need the pointer and stop with a numbered check when
  // it is null.
  void screen_show() override {
    show_form(form, widget_count, 0, 0);
    current_screen = this;
  }
  void screen_on_release(int id) override { calls.push_back("release " + std::to_string(id)); }
  // Only id 7 has a help text; null for other ids means there is nothing to show.
  const char* screen_help_text(int id) override { return id == 7 ? "seven" : nullptr; }
  // A press is recorded in every case, but only with arm set does the widget become
  // pressed_widget. Without that, widget_release_cb finds nobody to hand the release to, which is
  // how a test plays a screen that ignores a press.
  void screen_on_press(int id) override {
    calls.push_back("press " + std::to_string(id));
    if (arm) pressed_widget = last_widget;
  }
  std::vector<std::string> calls;
  bool arm = true;
};

class Forms : public kvtest::ScreenTest {};

int width_of(int shape) { return shape_extent_width(load_shape_table(kBattles), shape); }
int height_of(int shape) { return shape_extent_height(load_shape_table(kBattles), shape); }

TEST_F(Forms, PlacementsFollowTheirReferenceEvenWhenItComesLater) {
  probe_screen s(6);
  widget* f = s.form;
  // placed takes the relation, the index of the reference widget, and the x and y offsets. Widget
  // 0 refers to widget 1, which stands later in the array, so a single pass from front to back
  // could not place it.
  f[0].placed(PLACE_RIGHT, 1, 10, 0).picture(kBattles, 9);
  f[1].at(100, 50).picture(kBattles, 9);
  f[2].placed(PLACE_BELOW, 1, 0, 8).picture(kBattles, 14);
  f[3].placed(PLACE_LEFT, 1, 4, 2).picture(kBattles, 5);
  f[4].placed(PLACE_ABOVE, 1, 3, 1).picture(kBattles, 3);
  f[5].placed(PLACE_OFFSET, 1, 6, 6).area(141, 54);
  s.widget_count = 6;
  s.screen_show();
  const int w = width_of(9), h = height_of(9);
  EXPECT_EQ(100 + w + 10, f[0].x);
  EXPECT_EQ(50, f[0].y);
  EXPECT_EQ(w, f[1].w);
  EXPECT_EQ(h, f[1].h);
  EXPECT_EQ(100, f[2].x);
  EXPECT_EQ(50 + h + 8, f[2].y);
  // Left and above subtract the widget's own size, while right and below add the size of the
  // reference. With the reference at 100,50, the left widget starts at 100 - its own width - 4 and
  // at row 50 + 2 = 52.
  EXPECT_EQ(100 - width_of(5) - 4, f[3].x);
  EXPECT_EQ(52, f[3].y);
  EXPECT_EQ(103, f[4].x);
  EXPECT_EQ(50 - height_of(3) - 1, f[4].y);
  EXPECT_EQ(106, f[5].x);
  EXPECT_EQ(141, f[5].w);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(WIDGET_LAID_OUT, f[i].laid_out) << i;
}

// Each widget is placed to the right of the other, so no order of layout can settle them. Only the
// absence of a numbered check is asserted, not the coordinates.
TEST_F(Forms, AReferenceCycleLeavesTheWidgetsWhereTheyAre) {
  probe_screen s(2);
  s.form[0].placed(PLACE_RIGHT, 1, 0, 0).picture(kBattles, 9);
  s.form[1].placed(PLACE_RIGHT, 0, 0, 0).picture(kBattles, 9);
  s.widget_count = 2;
  EXPECT_NO_FATAL(s.screen_show());
}

TEST_F(Forms, TheBackgroundClearReachesTwoPixelsPastTheRegion) {
  probe_screen s(1);
  s.form[0].at(200, 100).picture(kBattles, 4).press(widget_press_cb);
  s.widget_count = 1;
  // The buffer holds one byte per pixel, 640 by 480. Filling it with 77 makes pixels the form
  // cleared (0) distinguishable from those it left alone.
  std::memset(back_buffer.data, 77, 640 * 480);
  s.screen_show();
  const widget& w = s.form[0];
  auto at = [](int x, int y) { return back_buffer.data[y * 640 + x]; };
  // The press region ends at x + w - 1, while the clear runs on to x + w + 1. A neighbour closer
  // than two pixels on the right or below would therefore lose its edge if it was drawn earlier.
  EXPECT_EQ(0, at(w.x + w.w + 1, w.y + w.h + 1));  // cleared
  EXPECT_EQ(77, at(w.x + w.w + 2, w.y));           // left alone
  EXPECT_EQ(0, hot_region_hit(&hot_regions, w.x + w.w - 1, w.y, HOT_PRESS));
  EXPECT_EQ(-1, hot_region_hit(&hot_regions, w.x + w.w, w.y, HOT_PRESS));
}

TEST_F(Forms, ShowingAFormClearsTheScreenOnlyWhenAsked) {
  probe_screen s(1);
  // The widget covers only 10 by 10 pixels and has no fill, so the pixel tested at 300,400 can
  // change only through a clear of the whole screen.
  s.form[0].at(0, 0).area(10, 10).no_fill();
  s.widget_count = 1;
  std::memset(back_buffer.data, 5, 640 * 480);
  show_form(s.form, 1, 0, 0);
  EXPECT_EQ(5, back_buffer.data[400 * 640 + 300]);
  EXPECT_EQ(nullptr, current_screen);
  show_form_cleared(s.form, 1, 0);
  EXPECT_EQ(0, back_buffer.data[400 * 640 + 300]);
  EXPECT_EQ(s.form, form);
  EXPECT_EQ(1, form_count);
}

TEST_F(Forms, WidgetTextIsDrawnLineByLineInItsColour) {
  probe_screen s(1);
  char text[] = "AB\n\nC";
  // The offsets 4 and 3 move the text inside the widget: from 50,60 the first line starts at
  // 54,63. That is why the ink is counted from column 54 and row 63.
  s.form[0].at(50, 60).area(200, 60).with_text(text_font, text, 243, 4, 3);
  s.widget_count = 1;
  s.screen_show();
  // Counts pixels of the text colour 243 in columns 54 to 119, from row y0 up to but not including
  // y1, so adjoining line bands share no row.
  auto ink_rows = [](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 54; x < 120; ++x) n += back_buffer.data[y * 640 + x] == 243;
    return n;
  };
  const int step = font_height(text_font) + 2;
  EXPECT_GT(ink_rows(63, 63 + step), 0);                 // "AB"
  EXPECT_EQ(0, ink_rows(63 + step, 63 + 2 * step));      // the empty line still moves down
  EXPECT_GT(ink_rows(63 + 2 * step, 63 + 3 * step), 0);  // "C"
  EXPECT_STREQ("AB\n\nC", text);                         // the text is left as it was
}

TEST_F(Forms, BrokenFormsAndShapesAreNumberedChecks) {
  probe_screen s(2);
  s.form[0].at(0, 0).picture(kBattles, 0);
  s.form[1].at(0, 0).picture(kBattles, 9);
  s.widget_count = 2;
  // A bad first widget and a bad later one have different numbers, 3770 and 3772. The first magic
  // is put back before the second is spoiled, so that each call meets one fault only.
  s.form[0].magic = 0;
  EXPECT_FATAL(3770, show_form(s.form, 2, 0, 0));
  s.form[0].magic = WIDGET_MAGIC;
  s.form[1].magic = 1;
  EXPECT_FATAL(3772, show_form(s.form, 2, 0, 0));
  s.form[1].magic = WIDGET_MAGIC;
  s.form[1].shape_num[0] = 35;  // the file holds 35 shapes
  // The message goes to a log in a temporary directory. The stream is closed before the log is
  // read, and the base directory is set back to the shared data for whatever loads files next.
  kvtest::TempDir logs;
  platform::set_base_dir(logs.path());
  log_stream = stream_open("kvdos.out", "w");
  EXPECT_FATAL(69, draw_widget(s.form, 1, 2));
  log_stream->close();
  log_stream = nullptr;
  platform::set_base_dir(kvtest::shared_data_dir());
  EXPECT_NE(std::string::npos,
            logs.read("kvdos.out").find("Shape number too big: shape file = shapes\\battles.shp, shape num = 35\n"));
  s.form[1].shape_num[0] = 9;
  // With neither a loaded table nor a path to load one from, the widget has no source for its
  // picture, and the draw stops with 3080.
  s.form[1].shapes = nullptr;
  s.form[1].shape_path = nullptr;
  EXPECT_FATAL(3080, draw_widget(s.form, 1, 2));
}

// ---- Hot regions ---------------------------------------------------------------------

TEST(HotRegions, ARegionAcrossACellBoundaryIsFoundOnBothSides) {
  hot_region_table t;
  hot_region_clear(&t);
  // Cells are 40 pixels wide, so columns 30 to 50 touch two of them, 0 to 39 and 40 to 79. The
  // region has to be entered in both, or the hit at 40 would be lost.
  hot_region_add(&t, 30, 10, 50, 20, 3, HOT_PRESS);
  EXPECT_EQ(3, hot_region_hit(&t, 39, 15, HOT_PRESS));
  EXPECT_EQ(3, hot_region_hit(&t, 40, 15, HOT_PRESS));
  EXPECT_EQ(-1, hot_region_hit(&t, 51, 15, HOT_PRESS));
}

TEST(HotRegions, TheLowerWidgetWinsAndTheMaskMustMatch) {
  hot_region_table t;
  hot_region_clear(&t);
  // All three regions cover the same rectangle. A press skips 1, whose mask lacks it, and finds 2
  // before 3; no region takes a release, so that lookup gives -1.
  hot_region_add(&t, 0, 0, 100, 100, 1, HOT_ENTER | HOT_LEAVE);
  hot_region_add(&t, 0, 0, 100, 100, 2, HOT_PRESS);
  hot_region_add(&t, 0, 0, 100, 100, 3, HOT_PRESS);
  EXPECT_EQ(2, hot_region_hit(&t, 50, 50, HOT_PRESS));
  EXPECT_EQ(1, hot_region_hit(&t, 50, 50, HOT_ENTER));
  EXPECT_EQ(-1, hot_region_hit(&t, 50, 50, HOT_RELEASE));
}

TEST(HotRegions, RegionsPastTheScreenAreCutAndHitsPastItMiss) {
  hot_region_table t;
  hot_region_clear(&t);
  hot_region_add(&t, 600, 450, 900, 700, 4, HOT_PRESS);   // reaches past the corner
  hot_region_add(&t, -50, -40, 10, 10, 5, HOT_PRESS);     // starts before the screen
  hot_region_add(&t, 700, 10, 800, 20, 6, HOT_PRESS);     // wholly outside
  EXPECT_EQ(4, hot_region_hit(&t, 639, 479, HOT_PRESS));
  EXPECT_EQ(5, hot_region_hit(&t, 0, 0, HOT_PRESS));
  // The point 620,480 lies inside region 4 as it was given, yet it misses because the screen's
  // last row is 479. The huge and negative points must give -1 as well, not an index outside the
  // grid.
  for (auto [x, y] : {std::pair{640, 470}, {-1, 5}, {5, -1}, {700, 15}, {620, 480}, {100000, -100000}})
    EXPECT_EQ(-1, hot_region_hit(&t, x, y, HOT_PRESS)) << x << "," << y;
  // The region wholly outside the screen can never be hit, but it still uses up an entry.
  EXPECT_EQ(3, t.count);
}

TEST(HotRegions, ASeventeenthRegionInACellAndTheTwoHundredFiftySeventhAreChecks) {
  hot_region_table t;
  hot_region_clear(&t);
  // These sixteen small regions end at 17,17 at the latest, so all lie in the first cell and fill
  // it. The next one, at 20,20, falls in the same cell and trips the check.
  for (int i = 0; i < 16; ++i) hot_region_add(&t, i, i, i + 2, i + 2, i, HOT_PRESS);
  EXPECT_FATAL(kFullHotCellCheck, hot_region_add(&t, 20, 20, 21, 21, 16, HOT_PRESS));
  hot_region_clear(&t);
  // One region goes into each cell of the 16 by 16 grid: i = 17 gives 40,30 to 45,35. The first
  // cell then holds a single region, so the following add can fail only on the total.
  for (int i = 0; i < 256; ++i) hot_region_add(&t, (i % 16) * 40, (i / 16) * 30, (i % 16) * 40 + 5, (i / 16) * 30 + 5, i, HOT_PRESS);
  EXPECT_EQ(256, t.count);
  EXPECT_FATAL(kTooManyRegionsCheck, hot_region_add(&t, 0, 0, 1, 1, 256, HOT_PRESS));
}

// ---- Generic callbacks ---------------------------------------------------------------

class Callbacks : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    // This widget covers the whole screen and takes releases only. A button let go anywhere thus
    // reaches widget_release_cb, which passes the release on to the pressed widget.
    s.form[0].at(0, 0).area(640, 480).release(widget_release_cb);
    s.form[1].at(100, 100).picture(kBattles, 9).id(7).press(widget_press_cb).enter(widget_enter_cb).leave(widget_leave_cb);
    s.form[2].at(300, 100).picture(kBattles, 27).with_text(text_font, nullptr, 242, 5, 5);
    s.help_line = &s.form[2];
    s.widget_count = 3;
    s.screen_show();
  }
  probe_screen s{3};
};

TEST_F(Callbacks, PressAndReleaseHandTheIdToTheScreen) {
  kvtest::CopyCounter copies;
  kvtest::click(110, 105);
  kvtest::pump();
  EXPECT_EQ((std::vector<std::string>{"press 7", "release 7"}), s.calls);
  EXPECT_EQ(nullptr, s.pressed_widget);
  EXPECT_EQ(nullptr, s.last_widget);
  EXPECT_GE(copies.copies(), 2);
}

TEST_F(Callbacks, TheReleaseGoesToThePressedWidgetWhereverTheButtonIsLetGo) {
  kvtest::mouse_move(110, 105);
  kvtest::mouse_down(110, 105);
  // The point 500,400 lies outside widget 1, yet the release is expected with id 7: the target
  // comes from pressed_widget, not from the position of the mouse.
  kvtest::mouse_move(500, 400);
  kvtest::mouse_up(500, 400);
  kvtest::pump();
  EXPECT_EQ((std::vector<std::string>{"press 7", "release 7"}), s.calls);
}

TEST_F(Callbacks, AReleaseWithoutAPressedWidgetDoesNothingAndCopiesNothing) {
  s.arm = false;
  kvtest::click(110, 105);
  kvtest::pump();
  // The counter starts after the click has been handled, so it measures the direct release call
  // alone.
  kvtest::CopyCounter copies;
  widget_release_cb(&s.form[0]);
  EXPECT_EQ(0, copies.copies());
  EXPECT_EQ((std::vector<std::string>{"press 7"}), s.calls);
}

TEST_F(Callbacks, ClicksOverNoWidgetDoNothing) {
  kvtest::CopyCounter copies;
  // Only the full-screen release widget lies under this point. Its callback runs with no pressed
  // widget and so records nothing.
  kvtest::click(600, 20);
  kvtest::pump();
  EXPECT_TRUE(s.calls.empty());
}

TEST_F(Callbacks, EnterPutsTheHelpTextIntoTheHelpLineAndLeaveClearsIt) {
  kvtest::mouse_move(110, 105);
  kvtest::pump();
  EXPECT_STREQ("seven", s.help_line->text);
  kvtest::mouse_move(500, 300);
  kvtest::pump();
  EXPECT_EQ(nullptr, s.help_line->text);
}

TEST_F(Callbacks, TheIdlePumpKeepsCallbacksAway) {
  // The flag is global and the callback is called directly, without the pump. It must be lowered
  // again here, or later callbacks would be ignored too.
  in_idle_pump = 1;
  widget_press_cb(&s.form[1]);
  in_idle_pump = 0;
  EXPECT_TRUE(s.calls.empty());
}

TEST_F(Callbacks, CallbacksWithoutAScreenOrWidgetAreChecks) {
  current_screen = nullptr;
  EXPECT_FATAL(3777, widget_press_cb(&s.form[1]));
  EXPECT_FATAL(3787, widget_release_cb(&s.form[1]));
  EXPECT_FATAL(3783, widget_enter_cb(&s.form[1]));
  EXPECT_FATAL(3785, widget_leave_cb(&s.form[1]));
  current_screen = &s;
  EXPECT_FATAL(3778, widget_press_cb(nullptr));
  // A release with no pressed widget does nothing, so one is set before the widget argument itself
  // is tested.
  s.pressed_widget = &s.form[1];
  EXPECT_FATAL(3788, widget_release_cb(nullptr));
  // The zeroed widget does not carry WIDGET_MAGIC, and it gives a different number from a null
  // pointer.
  widget stray{};
  EXPECT_FATAL(3625, widget_release_cb(&stray));
}

}  // namespace
