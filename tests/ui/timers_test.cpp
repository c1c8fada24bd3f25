// Timer slots and the idle work, with the program clock set by the test.
#include "ui/timers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/game_state.h"
#include "media/display.h"
#include "platform/sdl_video.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "base/idle.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "world/map.h"

namespace {

class Timers : public kvtest::ScreenTest {
 protected:
  void TearDown() override {
    current_view = nullptr;
    kvtest::ScreenTest::TearDown();
  }
};

TEST_F(Timers, ALateSlotFiresOnceAndIsDueAnIntervalAfterThePoll) {
  uint32_t word = 0;
  timer_start(1, 110, &word, 0x20);
  clock.advance(110 + 350);
  EXPECT_EQ(1, timer_poll());
  EXPECT_EQ(0x20u, word);
  EXPECT_EQ(clock.now() + 110, timer_table[1].due);
  EXPECT_EQ(0, timer_poll());
  clock.advance(109);
  EXPECT_EQ(0, timer_poll());
  clock.advance(1);
  EXPECT_EQ(1, timer_poll());
}

TEST_F(Timers, SlotNumbersPastTheTableAreChecks) {
  uint32_t word = 0;
  EXPECT_FATAL(kBadTimerSlotCheck, timer_start(12, 10, &word, 1));
  EXPECT_FATAL(kBadTimerSlotCheck, timer_set_interval(-1, 10));
  timer_start(11, 10, &word, 1);
  timer_set_interval(11, 30);
  EXPECT_EQ(30, timer_table[11].interval);
}

TEST_F(Timers, TwoDueSlotsAreHandledByOneIdlePassWithOneCopy) {
  tactical_map view;
  view.pane_x = 24;
  view.pane_y = 28;
  view.pane_w = 510;
  view.pane_h = 400;
  current_view = &view;
  animation_timers_start();
  EXPECT_NE(0u, game_state.option_bits2 & OPT2_ANIMATIONS);
  clock.advance(500);  // blink (500 ms) and cycle (110 ms) are both due
  EXPECT_GE(timer_poll(), 2);
  EXPECT_EQ(IDLE_BLINK | IDLE_CYCLE | IDLE_PHASE, idle_events & (IDLE_BLINK | IDLE_CYCLE | IDLE_PHASE));
  // The back buffer differs from the screen everywhere; only the pane is
  // copied (the cursor, hidden, adds nothing).
  hide_mouse_cursor();
  refresh_screen();
  std::memset(back_buffer.data, 9, 640 * 480);
  kvtest::CopyCounter copies;
  idle_redraw();
  EXPECT_EQ(1, copies.copies());
  EXPECT_EQ(0u, idle_events);
  EXPECT_EQ(9, kvtest::shown_pixel(24 + 255, 28 + 200));
  EXPECT_EQ(9, kvtest::shown_pixel(533, 427));
  // The pane rectangle's right and bottom edges are copied too.
  EXPECT_EQ(9, kvtest::shown_pixel(534, 428));
  EXPECT_NE(9, kvtest::shown_pixel(535, 429));
  EXPECT_NE(9, kvtest::shown_pixel(20, 20));
  EXPECT_NE(9, kvtest::shown_pixel(600, 460));
  animation_timers_stop();
  EXPECT_EQ(0u, game_state.option_bits2 & OPT2_ANIMATIONS);
  EXPECT_EQ(0, timer_table[1].active + timer_table[2].active + timer_table[3].active);
}

TEST_F(Timers, WhileARightDragMovesTheAnimationsWait) {
  tactical_map view;
  view.pane_w = view.pane_h = 100;
  current_view = &view;
  right_dragging = 1;
  last_move_ms = clock.now();
  idle_events = IDLE_BLINK | IDLE_CYCLE;
  refresh_screen();  // the cursor is shown already
  kvtest::CopyCounter copies;
  clock.advance(100);
  idle_redraw();  // moved within the last 100 ms: held, bits dropped
  EXPECT_EQ(0, copies.copies());
  EXPECT_EQ(0u, idle_events);
  idle_events = IDLE_BLINK;
  clock.advance(1);  // still for more than 100 ms
  idle_redraw();
  EXPECT_EQ(1, copies.copies());
  right_dragging = 0;
}

TEST_F(Timers, TheMessageTimerFiresAfter3500MsAndAnyShownFormStopsIt) {
  message_timer_start();
  EXPECT_EQ(1, timer_table[5].active);
  clock.advance(3499);
  timer_poll();
  EXPECT_EQ(0u, idle_events & IDLE_MESSAGE_CLEAR);
  clock.advance(1);
  timer_poll();
  EXPECT_NE(0u, idle_events & IDLE_MESSAGE_CLEAR);
  idle_events = 0;
  message_timer_start();
  title_screen->screen_show();
  EXPECT_EQ(0, timer_table[5].active);
}

TEST_F(Timers, StartingARunningTimerOrStoppingAStoppedOneDoesNothing) {
  blink_timer_start();
  const uint32_t due = timer_table[2].due;
  clock.advance(200);
  blink_timer_start();
  EXPECT_EQ(due, timer_table[2].due);
  blink_timer_stop();
  timer_start(2, 40, &idle_events, IDLE_BLINK);  // the slot taken by hand
  blink_timer_stop();                            // the wrapper is stopped already
  EXPECT_EQ(1, timer_table[2].active);
}

}  // namespace
