// Message boxes and the interstitial screen.
#include "tests/support/seams/pump_seams.h"
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "app/startup.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "world/map_screens.h"

namespace {

// Starts inside out, so the first ink pixel sets all four sides. If no ink is found, x0 and y0
// stay at INT_MAX and the upper limits in the tests fail.
struct ink_box {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
};

// Where the label font's ink (colour 241) lies in the rectangle.
ink_box ink_in(int x0, int y0, int x1, int y1) {
  ink_box b;
  // Both the right column and the bottom row belong to the searched rectangle.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (back_buffer.data[y * 640 + x] == 241) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

class Boxes : public kvtest::ScreenTest {
 protected:
  // The cursor is hidden so that it cannot mix with the pixels under test. The buffer gets colour
  // 7, which differs from the ink's 241 and serves as the mark for "not drawn on".
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    std::memset(back_buffer.data, 7, 640 * 480);
  }
};

TEST_F(Boxes, TextStartsLowerLeftForOneLineAndRightOfTheEmblem) {
  message_box_set_text(one_button_box, "Turn 4");
  one_button_box->screen_show();
  ink_box one = ink_in(120, 150, 520, 268);
  EXPECT_GE(one.x0, 132);
  EXPECT_LT(one.x0, 140);
  // The ink of a single line must begin within the 11 rows from 223.
  EXPECT_GE(one.y0, 223);
  EXPECT_LT(one.y0, 223 + 11);
  message_box_close(one_button_box);

  // The first box did not save the screen and leaves its frame behind, so the background is
  // painted again before the second measurement.
  std::memset(back_buffer.data, 7, 640 * 480);
  message_box_set_text(one_button_box, "First\nSecond\nThird");
  one_button_box->race_picture = 3;
  one_button_box->screen_show();
  // The search starts at 173, just right of the emblem's area, so emblem pixels cannot be taken
  // for text.
  ink_box three = ink_in(173, 150, 520, 268);
  EXPECT_GE(three.x0, 172);
  EXPECT_LT(three.x0, 180);
  // Compared with the box without an emblem, the text starts 40 pixels further right, at 172
  // instead of 132. With three lines it also starts 12 pixels higher.
  EXPECT_GE(three.y0, 211);
  EXPECT_LT(three.y0, 211 + 11);
  // The third line begins at 211 + 26 = 237, so ink must reach at least that row.
  EXPECT_GE(three.y1, 211 + 2 * 13);  // three lines 13 pixels apart
  // The small emblem of race 3 sits centred in (122, 206)-(172, 249).
  EXPECT_NE(back_buffer.data[227 * 640 + 147], back_buffer.data[227 * 640 + 500]);
}

TEST_F(Boxes, OnlyABoxThatSavedTheScreenPutsItBack) {
  message_box_set_text(one_button_box, "Kept");
  one_button_box->screen_show();
  message_box_close(one_button_box);
  EXPECT_NE(7, back_buffer.data[200 * 640 + 300]);  // the frame stays

  std::vector<uint8_t> before(640 * 480);
  // A varied picture is used in place of the flat colour, so that the comparison also notices
  // pixels put back in the wrong place.
  for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint8_t>(i % 199);
  std::memcpy(back_buffer.data, before.data(), before.size());
  // Asks for the screen to be saved, for this showing only: after the close the field is 1 again
  // and the saved picture is gone.
  one_button_box->no_save = 0;
  message_box_set_text(one_button_box, "Restored");
  one_button_box->screen_show();
  EXPECT_NE(0, std::memcmp(back_buffer.data, before.data(), before.size()));
  message_box_close(one_button_box);
  EXPECT_EQ(0, std::memcmp(back_buffer.data, before.data(), before.size()));
  EXPECT_EQ(1, one_button_box->no_save);
  EXPECT_EQ(nullptr, one_button_box->saved_screen);
}

TEST_F(Boxes, EnterClosesTheShownBox) {
  message_box_set_text(one_button_box, "Press Enter");
  one_button_box->next_action = NEXT_TITLE;
  one_button_box->screen_show();
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  // The close both carries out the next action and empties the text.
  EXPECT_EQ(MS_TITLE, next_state);
  EXPECT_EQ(1, state_changed);
  EXPECT_STREQ("", one_button_box->text);
}

TEST_F(Boxes, TheOkButtonShowsItsPressedPictureAndClosesOnRelease) {
  message_box_set_text(one_button_box, "OK?");
  one_button_box->next_action = NEXT_STATUS_REPORT;
  one_button_box->screen_show();
  // A reference is enough here, because only the button's position is read, to aim the mouse
  // inside it.
  const widget& ok = one_button_box->form[1];
  kvtest::mouse_move(ok.x + 10, ok.y + 10);
  kvtest::mouse_down(ok.x + 10, ok.y + 10);
  kvtest::pump();
  // The pressed look's lit rim lies on the button's edge.
  const shape_table* screens = load_shape_table(kScreenShapes);
  // The pressed picture is drawn alone into a separate buffer, and one pixel of it, 20 to the
  // right and 1 down from the button's corner, is compared with the screen. The bitmap takes its
  // last column and row, hence 639 and 479 for 640 by 480 pixels.
  std::vector<uint8_t> pressed(640 * 480, 0);
  bitmap b{pressed.data(), 639, 479};
  const viewport vp{&b, 0, 0, 639, 479};
  draw_shape(&vp, screens, 44, ok.x, ok.y);
  EXPECT_EQ(pressed[(ok.y + 1) * 640 + ok.x + 20], back_buffer.data[(ok.y + 1) * 640 + ok.x + 20]);
  // The press alone must not close the box; the next action waits for the release.
  EXPECT_EQ(0, state_changed);
  kvtest::mouse_up(ok.x + 10, ok.y + 10);
  kvtest::pump();
  EXPECT_EQ(MS_STATUS_REPORT, next_state);
  EXPECT_EQ(1, state_changed);
}

TEST_F(Boxes, TheSecondButtonOfTheTwoButtonBoxHasNoRelease) {
  message_box_set_text(two_button_box, "Yes or no");
  two_button_box->next_action = NEXT_TITLE;
  two_button_box->screen_show();
  const widget& second = two_button_box->form[2];
  // The second button stands 10 pixels right of the first one's edge.
  EXPECT_EQ(two_button_box->form[1].x + two_button_box->form[1].w + 10, second.x);
  kvtest::click(second.x + 5, second.y + 5);
  kvtest::pump();
  EXPECT_EQ(0, state_changed);
  // The text is still there, which shows that the click did not close the box.
  EXPECT_STREQ("Yes or no", two_button_box->text);
}

TEST_F(Boxes, ASelfClosingBoxReturnsToTheTitleAfterTwoSeconds) {
  uint32_t shown_at = clock.now();
  // screen_show does not return until the box has closed, so the clock has to be moved from inside
  // its passes. Each pass counts as 10 ms.
  set_pump_observer([&] { clock.advance(10); });
  message_box_set_text(no_button_box, "Returning");
  no_button_box->next_action = NEXT_TITLE;
  no_button_box->auto_close = 1;
  no_button_box->screen_show();
  set_pump_observer(nullptr);
  EXPECT_EQ(MS_TITLE, next_state);
  EXPECT_EQ(1, state_changed);
  EXPECT_GE(clock.now() - shown_at, 2000u);
  // The upper limit leaves room for two passes beyond the 2000 ms.
  EXPECT_LT(clock.now() - shown_at, 2030u);
}

TEST_F(Boxes, ASelfClosingBoxClosesAtOnceInFastMode) {
  const uint32_t shown_at = clock.now();
  set_pump_observer([&] { clock.advance(10); });
  game_state.option_bits2 |= OPT2_FAST_MODE;
  message_box_set_text(no_button_box, "Returning");
  no_button_box->next_action = NEXT_TITLE;
  no_button_box->auto_close = 1;
  no_button_box->screen_show();
  // The flag lives in the global game state, so it is cleared before the checks.
  game_state.option_bits2 &= ~OPT2_FAST_MODE;
  set_pump_observer(nullptr);
  EXPECT_EQ(MS_TITLE, next_state);
  EXPECT_EQ(0, no_button_box->shown);
  // With 10 ms a pass, fewer than 30 ms means the clock moved at most twice.
  EXPECT_LT(clock.now() - shown_at, 30u);
}

TEST_F(Boxes, ASelfClosingBoxClosedByHandSkipsTheTimedClose) {
  message_box_set_text(one_button_box, "Close me");
  one_button_box->next_action = NEXT_TITLE;
  one_button_box->auto_close = 1;
  // Queued before the box is shown, because the wait inside screen_show is what will read it.
  kvtest::key(SDLK_RETURN);
  int passes = 0;
  set_pump_observer([&] {
    ++passes;
    clock.advance(10);
  });
  one_button_box->screen_show();
  set_pump_observer(nullptr);
  EXPECT_EQ(MS_TITLE, next_state);
  // Waiting the full two seconds would take about 200 passes of 10 ms.
  EXPECT_LT(passes, 50);  // the wait ended with the close
  // The default next action (animations on) did not run afterwards.
  EXPECT_EQ(0u, game_state.option_bits2 & OPT2_ANIMATIONS);
}

TEST_F(Boxes, LongTextsAreCut) {
  const std::string long_text(500, 'x');
  message_box_set_text(one_button_box, long_text.c_str());
  // Of the 500 characters 199 are kept, and the text still ends with a zero.
  EXPECT_EQ(199u, std::strlen(one_button_box->text));
  EXPECT_NO_FATAL(one_button_box->screen_show());
}

TEST_F(Boxes, NextActions) {
  struct Case {
    int action;
    int32_t state;  // next_state afterwards (-1: unchanged)
    int changed;
    // Points to the global screen pointer and not to the screen, so its value is read at the
    // comparison. Null means that the current screen is not checked.
    screen* const* current;
  };
  const Case cases[] = {
      {NEXT_TRANSPORT_SCREEN, MS_RUN_SCREEN, 1, &transport_screen},
      {NEXT_TITLE, MS_TITLE, 1, nullptr},
      {NEXT_END_LOOP, -1, 1, nullptr},
      {NEXT_STATUS_REPORT, MS_STATUS_REPORT, 1, nullptr},
      {NEXT_PLAY, MS_PLAY, 1, nullptr},
      {5, -1, 0, nullptr},
      {NEXT_BACK_TO_MAP, -1, 0, &map_screen},
      {7, -1, 0, nullptr},
      {NEXT_LOAD_SCREEN, -1, 1, &load_screen},
  };
  for (const Case& c : cases) {
    // No row expects 77 as a new state, so finding it afterwards proves that the action left
    // next_state alone.
    next_state = 77;
    state_changed = 0;
    one_button_box->next_action = c.action;
    one_button_box->screen_show();
    message_box_close(one_button_box);
    EXPECT_EQ(c.state < 0 ? 77 : c.state, next_state) << c.action;
    EXPECT_EQ(c.changed, state_changed) << c.action;
    if (c.current) {
      EXPECT_EQ(*c.current, current_screen) << c.action;
    }
    // A screen asked for by this action must not turn up while the next box is shown.
    pending_screen = nullptr;
  }
  // Without a next action the map's animations start again.
  one_button_box->screen_show();
  message_box_close(one_button_box);
  EXPECT_NE(0u, game_state.option_bits2 & OPT2_ANIMATIONS);
}

TEST_F(Boxes, SavingWhileTheScratchBufferIsLentIsACheck) {
  // The buffer is lent out first, so the box, told to save the screen, cannot get it and stops
  // with the check.
  lock_scratch();
  one_button_box->no_save = 0;
  EXPECT_FATAL(3775, one_button_box->screen_show());
  unlock_scratch();
}

TEST_F(Boxes, TheInterstitialScreenFillsTheScreen) {
  interstitial_screen->screen_show();
  EXPECT_EQ(interstitial_screen, current_screen);
  int unchanged = 0;
  // Every 97th pixel is sampled. As 97 does not divide the row length of 640, the samples shift
  // from row to row and are not confined to a few columns.
  for (int i = 0; i < 640 * 480; i += 97) unchanged += back_buffer.data[i] == 7;
  EXPECT_EQ(0, unchanged);
}

TEST_F(Boxes, TheNoButtonBoxServesTheWorldBuilding) {
  show_no_button_box("Loading Game...", -1, NEXT_END_LOOP);
  EXPECT_EQ(no_button_box, current_screen);
  EXPECT_STREQ("Loading Game...", no_button_box->text);
  EXPECT_EQ(1, no_button_box->widget_count);
  // Cleared after the showing, so the 1 below can only come from the close carrying out
  // NEXT_END_LOOP.
  state_changed = 0;
  close_no_button_box();
  EXPECT_EQ(1, state_changed);
  EXPECT_STREQ("", no_button_box->text);
}

}  // namespace
