// The map screen's message line: showing, replacing, clearing by its timer,
// dropping messages of computer turns, and long texts cut at the box.
#include "tests/support/seams/screen_seams.h"
#include "ui/message_line.h"

#include <gtest/gtest.h>

#include <string>

#include "base/game_state.h"
#include "media/bitmap.h"
#include "tests/support/screen_fixture.h"
#include "ui/timers.h"

namespace {

class MessageLine : public kvtest::ScreenTest {
 protected:
  // The shown message and the option bits are global. They are cleared here so that no later test
  // starts with a message on the line or in a computer's turn.
  void TearDown() override {
    message_line_clear(0);
    game_state.option_bits &= ~(OPT_AI_TURN | OPT_STRATEGIC_MAP);
    kvtest::ScreenTest::TearDown();
  }
};

TEST_F(MessageLine, ASecondMessageReplacesTheFirstAndRestartsTheTimer) {
  message_line_show("Fuel +2", 0);
  EXPECT_TRUE(game_state.option_bits & OPT_MESSAGE_LINE);
  EXPECT_EQ(1, message_line_showing());
  EXPECT_EQ(clock.now() + 3500, timer_table[5].due);
  clock.advance(2000);
  // The first message would have ended 1500 ms from now; replacing it moves the end to a full 3500
  // ms from now.
  message_line_show("Ammo +1", 0);
  EXPECT_EQ("Ammo +1", last_message_line);
  EXPECT_EQ(clock.now() + 3500, timer_table[5].due);
}

TEST_F(MessageLine, AnEmptyTextLeavesTheShownMessage) {
  message_line_show("Saving Game...", 0);
  // Both an empty text and a null pointer are ignored, so neither can serve to clear the line.
  message_line_show("", 0);
  message_line_show(nullptr, 0);
  EXPECT_EQ("Saving Game...", last_message_line);
  EXPECT_EQ(1, message_line_showing());
}

TEST_F(MessageLine, TheTimerClearsTheMessageAndThePanelsDrawAgain) {
  message_line_show("Repaired", 0);
  // At exactly 3500 ms the timer already counts as due.
  clock.advance(3500);
  timer_poll();
  idle_redraw();
  EXPECT_EQ(0, message_line_showing());
  EXPECT_FALSE(game_state.option_bits & OPT_MESSAGE_LINE);
}

TEST_F(MessageLine, MessagesOfAComputerTurnAreDropped) {
  // The text is global and may still hold an earlier test's message, which would hide whether this
  // one was dropped.
  last_message_line.clear();
  game_state.option_bits |= OPT_AI_TURN;
  message_line_show("Fuel +2", 0);
  EXPECT_EQ(0, message_line_showing());
  EXPECT_EQ("", last_message_line);
}

TEST_F(MessageLine, ALongTextIsCutAtTheBox) {
  for (int y = 425; y < 465; ++y)
    for (int x = 535; x < 640; ++x) back_buffer.data[y * 640 + x] = 77;
  message_line_show(std::string(400, 'W').c_str(), 0);
  // The check begins one column right of the painted area, so column 535 may change but nothing
  // beyond it.
  for (int y = 425; y < 465; ++y)
    for (int x = 536; x < 640; ++x) ASSERT_EQ(77, back_buffer.data[y * 640 + x]) << x << "," << y;
  // The box's own left part shows the text.
  bool drawn = false;
  // One pixel that is not 0 in columns 33 to 62 of row 445 is enough.
  for (int x = 23 + 10; x < 23 + 40; ++x) drawn |= back_buffer.data[(431 + 14) * 640 + x] != 0;
  EXPECT_TRUE(drawn);
}

}  // namespace
