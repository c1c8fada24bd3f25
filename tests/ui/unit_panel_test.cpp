// The unit status panel, the pip bar, race emblems and centred shapes.
#include "ui/unit_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/game_state.h"
#include "base/memory.h"
#include "app/startup.h"
#include "media/display.h"
#include "media/shape_xform.h"
#include "media/shapes.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/screen.h"
#include "world/tactical_map.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// A minimal screen with a single text field, so that the panel has a current screen and a form to
// draw into.
class panel_screen : public screen {
 public:
  panel_screen() {
    form = form_alloc(1);
    // The field covers x 191 to 320 and y 432 to 458, the rectangle that the tests below search
    // for coloured pixels.
    form[0].at(191, 432).area(130, 27).with_text(text_font, "", 241, 0, 3);
    widget_count = 1;
  }
  void screen_build() override {}
  void screen_show() override {
    show_form(form, widget_count, 0, 0);
    current_screen = this;
  }
  void screen_on_release(int) override {}
  const char* screen_help_text(int) override { return nullptr; }
  void screen_on_press(int) override {}
};

// Pixels of a colour in a rectangle of the back buffer.
int count(int colour, int x0, int y0, int x1, int y1) {
  // Both corners belong to the rectangle.
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += back_buffer.data[y * 640 + x] == colour;
  return n;
}

class Panel : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    clear_world_tables();
    // The type is a copy, so tests can change its limits without touching the shared table. With
    // both maxima at 40, a value of 10 is a quarter and 20 is a half.
    type = unit_types[0];
    type.max_fuel = 40;
    type.max_ammo = 40;
    type.installation = 0;
    u.type = &type;
    // Two maps with different indices are needed: the unit stands on the first, and the computer
    // turn test moves it to the second.
    planet_maps[0].planet_index = 0;
    planet_maps[1].planet_index = 1;
    u.map = &planet_maps[0];
    current_map = &planet_maps[0];
    players[0].human = 1;
    num_players = 1;
    game_state.selected_unit = &u;
    // The screen is a member and was constructed before SetUp ran, so its font is read again after
    // the shared set-up and before the form is shown.
    s.form[0].font = text_font;
    s.screen_show();
  }
  void TearDown() override {
    // The pointers into the fixture and the world tables go first, before the tables they refer to
    // are cleared.
    game_state.selected_unit = nullptr;
    current_map = nullptr;
    clear_world_tables();
    kvtest::ScreenTest::TearDown();
  }
  // Where the fuel number and the ammunition number are drawn.
  int fuel_in(int colour) { return count(colour, 191, 437, 250, 446); }
  // The two numbers share rows 437 to 446 and are split between x 250 and 251, so the colour of
  // one is not counted for the other.
  int ammo_in(int colour) { return count(colour, 251, 437, 320, 446); }
  unit_type type{};
  unit u;
  panel_screen s;
};

TEST_F(Panel, LowValuesAreRedAndShortOnesAmber) {
  struct Case {
    int fuel;
    int colour;
  };
  // Of a maximum of 40, a quarter (10) is drawn in 220, half (20) in 134 and three quarters (30)
  // in 241. Ammunition stays full at 40 throughout.
  for (const Case c : {Case{10, 220}, Case{20, 134}, Case{30, 241}}) {
    draw_unit_status(0, c.fuel, 40, 100, 0);
    EXPECT_GT(fuel_in(c.colour), 0) << c.fuel;
    for (int other : {220, 134, 241}) {
      if (other != c.colour) {
        EXPECT_EQ(0, fuel_in(other)) << c.fuel << " " << other;
      }
    }
  }
  EXPECT_GT(count(241, 191, 447, 270, 458), 0);  // "Experience:"
  EXPECT_EQ(241, text_colour_table[1]);          // put back after each number
}

TEST_F(Panel, AMaximumOfZeroCountsAsFull) {
  // An ammunition of 0 would otherwise count as low; with a maximum of 0 as well, it has to be
  // drawn in the normal colour.
  type.max_ammo = 0;
  draw_unit_status(0, 40, 0, -1, 0);
  EXPECT_GT(ammo_in(241), 0);
  EXPECT_EQ(0, ammo_in(220));
}

TEST_F(Panel, AnInstallationShowsOnlyThePicture) {
  type.installation = 1;
  for (int human : {1, 0}) {
    players[0].human = human;
    // The fill removes what the set-up or the previous round drew, so the count sees this call
    // alone.
    std::memset(back_buffer.data, 7, 640 * 480);
    // Fuel and ammunition of 10 out of 40 would be red on an ordinary unit. Finding neither 241
    // nor 220 therefore means that no number and no label was written.
    draw_unit_status(0, 10, 10, 300, 0);
    EXPECT_EQ(0, count(241, 191, 432, 320, 458) + count(220, 191, 432, 320, 458)) << human;
  }
}

TEST_F(Panel, DuringAComputerTurnAnUnseenUnitShowsOnlyThePicture) {
  players[0].human = 0;
  tactical_map shown;
  planet_maps[0].view = &shown;
  set_shown_view(&shown);
  u.map = &planet_maps[1];  // not the map shown
  draw_unit_status(0, 10, 10, 300, 0);
  EXPECT_EQ(0, count(220, 191, 432, 320, 458));
  u.map = &planet_maps[0];
  // The call is identical to the one before except for the unit's map, so the red numbers that now
  // appear depend on that map being the one shown.
  draw_unit_status(0, 10, 10, 300, 0);
  EXPECT_GT(count(220, 191, 432, 320, 458), 0);
  // The view lives on this test's stack, so both references to it are dropped before it goes out
  // of scope.
  set_shown_view(nullptr);
  planet_maps[0].view = nullptr;
}

TEST_F(Panel, FuelOf200OrMoreIsACheck) { EXPECT_FATAL(kFuelTooHighCheck, draw_unit_status(0, 200, 0, 0, 0)); }

// The pip frames as the bar draws them, compared with frames drawn by hand.
std::vector<uint8_t> pips_of(int value) {
  std::memset(back_buffer.data, 0, 640 * 480);
  draw_pip_bar(10, 10, value);
  // The result holds rows 10 to 19 over the full screen width, so a pixel drawn beside the bar in
  // those rows also spoils the comparison.
  return std::vector<uint8_t>(back_buffer.data + 10 * 640, back_buffer.data + 20 * 640);
}
std::vector<uint8_t> frames(std::vector<int> f) {
  std::memset(back_buffer.data, 0, 640 * 480);
  for (int i = 0; i < 5; ++i) draw_shape(&screen_viewport, experience_pip_shapes, f[i], 10 + 8 * i, 10);
  return std::vector<uint8_t>(back_buffer.data + 10 * 640, back_buffer.data + 20 * 640);
}

TEST_F(Panel, PipBars) {
  // Each of the five pips stands for 100 points, and a partly filled one moves on a frame for
  // every 20. 250 gives two full pips (frame 5), then 50 / 20 = 2, then empty ones; 99 gives frame
  // 4. Values above 500 or below 0 look like the nearest end of the range.
  EXPECT_EQ(frames({5, 5, 2, 0, 0}), pips_of(250));
  EXPECT_EQ(frames({5, 5, 5, 5, 5}), pips_of(500));
  EXPECT_EQ(frames({5, 5, 5, 5, 5}), pips_of(730));
  EXPECT_EQ(frames({4, 0, 0, 0, 0}), pips_of(99));
  EXPECT_EQ(frames({0, 0, 0, 0, 0}), pips_of(-5));
}

TEST(Emblems, FramesOfBothSets) {
  // Set 1 begins at frame 7, so race 6 is 7 + 6 = 13, while the other sets tried use the race
  // number itself. A race outside the range falls back to the first frame of its set, 7 for race 9
  // and 0 for race -1.
  EXPECT_EQ(7, emblem_frame(0, 1));
  EXPECT_EQ(13, emblem_frame(6, 1));
  EXPECT_EQ(3, emblem_frame(3, 2));
  EXPECT_EQ(3, emblem_frame(3, 0));
  EXPECT_EQ(7, emblem_frame(9, 1));
  EXPECT_EQ(0, emblem_frame(-1, 2));
}

TEST_F(Panel, AShapeIsCentredInItsRectangle) {
  // A shape cut from a 21 x 5 rectangle: width 20 in its extent word.
  std::vector<uint8_t> file = build_shape_file({kvtest::solid_shape(21, 5, 9)});
  auto* data = static_cast<uint8_t*>(mem_alloc_named(file.size() + 1, "test shape"));
  std::memcpy(data, file.data(), file.size());
  shape_table* t = shape_table_adopt(data, static_cast<uint32_t>(file.size()), "test shape");
  std::memset(back_buffer.data, 0, 640 * 480);
  draw_shape_centered(panel_rect{0, 0, 99, 9}, t, 0);
  // The pixels just left of and just above the corner must stay empty. Centring by the full 21 by
  // 5 would give x = 79 / 2 = 39 and y = 5 / 2 = 2, and would paint both of them.
  EXPECT_EQ(0, back_buffer.data[3 * 640 + 39]);
  EXPECT_EQ(9, back_buffer.data[3 * 640 + 40]);  // x = (100 - 20) / 2
  EXPECT_EQ(0, back_buffer.data[2 * 640 + 40]);  // y = (10 - 4) / 2
  shape_table_free(t);
}

}  // namespace
