// The one-line text entry and the text blocks.
#include "ui/text_entry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "base/game_state.h"
#include "app/startup.h"
#include "media/display.h"
#include "media/font.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/text_block.h"
#include "ui/timers.h"
#include "world/unit.h"

namespace {

// The box is 512 by 25 pixels with its corners included: x runs from 23 to 534 and y from 432 to
// 456, which is how the pixel scan in the first test walks it.
const viewport kUnitBox{&back_buffer, 23, 432, 534, 456};

class Entry : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
  }
  // The unit name test points the global at a unit on its own stack, so it is cleared here before
  // the shared fixture tears down.
  void TearDown() override {
    game_state.selected_unit = nullptr;
    kvtest::ScreenTest::TearDown();
  }
  // The letters travel as queued input, and the entry has them only once the queue is pumped.
  // Tests of the return value call text_entry_char directly instead.
  void type(const char* text) {
    kvtest::type_text(text);
    kvtest::pump();
  }
};

TEST_F(Entry, TheTextStandsHalfWayDownTheBox) {
  // The fill colour 7 is neither the text colour 241 nor the box colour 0, so both found later
  // must come from the opening of the entry.
  std::memset(back_buffer.data, 7, 640 * 480);
  text_entry_open("Unit Name:", "", 15, &kUnitBox, label_font, 0, 0);
  // If no text pixel is found, top stays at INT_MAX and the upper bound below fails.
  int top = INT_MAX;
  for (int y = 432; y <= 456; ++y)
    for (int x = 23; x <= 534; ++x)
      if (back_buffer.data[y * 640 + x] == 241) top = std::min(top, y);
  EXPECT_GE(top, 432 + 8);
  EXPECT_LT(top, 432 + 8 + font_height(label_font));
  EXPECT_EQ(0, back_buffer.data[432 * 640 + 23]);  // the box is filled
  EXPECT_EQ(1, entry_open);
  EXPECT_EQ(1, timer_table[8].active);  // the caret blinks
}

TEST_F(Entry, CapacityAndWidthBoundTheText) {
  text_entry_open("Name:", "", 15, &kUnitBox, label_font, 0, 0);
  // Seventeen letters are typed into a capacity of 15, so the entry ends at O and drops P and Q.
  type("ABCDEFGHIJKLMNOPQ");
  EXPECT_STREQ("ABCDEFGHIJKLMNO", text_entry_text());
  text_entry_close();
  const viewport narrow{&back_buffer, 100, 100, 160, 124};
  text_entry_open("", "", 40, &narrow, label_font, 0, 0);
  type("WWWWWWWWWWWW");
  // The narrow box spans 160 - 100 = 60 pixels. Typing has to stop at the last W that fits: what
  // is shown stays under 50 pixels, while one more W would take it past 49. Width is the limit
  // here, since 12 letters are far below the capacity of 40.
  const int shown = 4 + 4 + text_width(label_font, text_entry_text());
  EXPECT_LT(shown, 60 - 10);
  EXPECT_GT(shown + text_width(label_font, "W"), 60 - 10 - 1);
}

TEST_F(Entry, TheInitialTextIsCutToTheCapacity) {
  // The save screen hands in a 16-character description with capacity 10.
  text_entry_open("Save:", "ABCDEFGHIJKLMNOP", 10, &kUnitBox, label_font, 0, 0);
  EXPECT_STREQ("ABCDEFGHIJ", text_entry_text());
  // The cut text already fills the entry, so a further letter is refused and replaces nothing.
  type("Z");
  EXPECT_STREQ("ABCDEFGHIJ", text_entry_text());
}

TEST_F(Entry, CharactersOutside32To126PassOn) {
  text_entry_open("Name:", "", 15, &kUnitBox, label_font, 0, 0);
  // The return value tells the caller whether the entry used the character: 0 leaves it for
  // others, 1 means it was taken. 31 and 127 are the nearest values refused, and the blank (32)
  // and the tilde (126) are the outermost ones accepted.
  for (int ch : {1, 9, 27, 31, 127, 128, 200, 255}) EXPECT_EQ(0, text_entry_char(ch)) << ch;
  EXPECT_EQ(1, text_entry_char(' '));
  EXPECT_EQ(1, text_entry_char('~'));
  EXPECT_STREQ(" ~", text_entry_text());
  text_entry_close();
  EXPECT_EQ(0, text_entry_char('a'));  // nothing open
}

TEST_F(Entry, BackspaceOnAnEmptyEntryOnlyClicks) {
  text_entry_open("Name:", "", 15, &kUnitBox, label_font, 0, 0);
  // The result says that an open entry took the key, not that a letter was removed. Only the
  // closed entry at the end of this test answers 0.
  EXPECT_EQ(1, text_entry_backspace());
  EXPECT_STREQ("", text_entry_text());
  type("ab");
  kvtest::key(SDLK_BACKSPACE);
  kvtest::pump();
  EXPECT_STREQ("a", text_entry_text());
  text_entry_close();
  EXPECT_EQ(0, text_entry_backspace());
}

TEST_F(Entry, TheUnitNameTakesTheTypedTextAndAnEmptyOneKeepsTheName) {
  unit u;
  u.name = "Old Guard";
  u.hex = -1;  // on no map: closing the entry shows no unit on the panels
  game_state.selected_unit = &u;
  text_entry_open_unit_name();
  EXPECT_EQ(ENTRY_UNIT_NAME, entry_mode);
  // Enter with nothing typed still ends the entry, so the mode returns to ENTRY_NONE although the
  // name is unchanged.
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ("Old Guard", u.name);
  EXPECT_EQ(ENTRY_NONE, entry_mode);
  text_entry_open_unit_name();
  type("Nova");
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ("Nova", u.name);
  // The caret's timer slot has to stop with the entry.
  EXPECT_EQ(0, timer_table[8].active);
  // Closed from outside, the name is not taken.
  text_entry_open_unit_name();
  type("Lost");
  text_entry_close();
  EXPECT_EQ("Nova", u.name);
  game_state.selected_unit = nullptr;
  // The unit whose name is edited comes from game_state, so opening without a selected unit is a
  // fatal check.
  EXPECT_FATAL(994, text_entry_open_unit_name());
}

// The completion function receives only the text and has no access to the fixture, so it leaves a
// copy here for the tests to read.
std::string g_completed;
void note_completion(const char* text) { g_completed = text; }

TEST_F(Entry, ClosingANameEntryOfTheNetworkScreensTakesTheText) {
  set_text_entry_completion(ENTRY_PLAYER_NAME, note_completion);
  // The entry is opened first and then told what it is for. Typed letters go behind the initial
  // text, so "Ann" and "e" complete as "Anne".
  text_entry_open("Player:", "Ann", 20, &kUnitBox, label_font, 0, 0);
  text_entry_for_player_name();
  type("e");
  text_entry_close();
  EXPECT_EQ("Anne", g_completed);
  EXPECT_EQ(1, entry_closed);
  // A saved game's description closed from outside is dropped.
  g_completed.clear();
  // The same function is registered for this mode too, so an empty g_completed shows that closing
  // did not call it with the description. Clearing the string beforehand keeps the earlier "Anne"
  // from hiding the result.
  set_text_entry_completion(ENTRY_SAVE_NAME, note_completion);
  text_entry_open("Save:", "Mine", 15, &kUnitBox, label_font, 0, 0);
  text_entry_for_save_name();
  text_entry_close();
  EXPECT_EQ("", g_completed);
  // The network game's name keeps 23 characters.
  text_entry_open("Game:", "", 60, &kUnitBox, label_font, 0, 0);
  // The entry was opened with a capacity of 60, so the cut from 26 letters to 23, ending at W,
  // comes from the game name's own limit.
  text_entry_for_game_name();
  type("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  text_entry_enter();
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVW", game_state.net_game_name);
  // The registrations outlive the entry and the fixture, so they are taken out for the tests that
  // follow.
  set_text_entry_completion(ENTRY_PLAYER_NAME, nullptr);
  set_text_entry_completion(ENTRY_SAVE_NAME, nullptr);
}

TEST_F(Entry, BadArgumentsAreChecks) {
  const viewport flat{&back_buffer, 0, 0, 100, 10};
  EXPECT_FATAL(991, text_entry_open("A", "", 5, &flat, label_font, 0, 0));
  EXPECT_FATAL(992, text_entry_open(nullptr, "", 5, &kUnitBox, label_font, 0, 0));
  EXPECT_FATAL(993, text_entry_open("A", nullptr, 5, &kUnitBox, label_font, 0, 0));
}

TEST_F(Entry, TheCaretBlinks) {
  text_entry_open("Name:", "", 15, &kUnitBox, label_font, 0, 0);
  // The test compares with the state before the wait, since one interval has to flip the caret
  // whichever way it started.
  const int before = caret_on;
  clock.advance(400);
  pump_events();
  EXPECT_NE(before, caret_on);
}

// ---- Text blocks ----------------------------------------------------------------------

class PixelWrap : public kvtest::ScreenTest {};

TEST_F(PixelWrap, TheLastBlankBreaksWhenTheRestIsTooWide) {
  std::string block = "aaa bbb ccc";
  // The limit is exactly the width of the first two words, so the whole line does not fit. The
  // break lands on the first blank and leaves "bbb ccc" together, whereas filling the first line
  // as far as possible would give "aaa bbb" and then "ccc".
  const int two_words = text_width(label_font, "aaa bbb");
  text_block_wrap_width(block, label_font, two_words);
  EXPECT_EQ("aaa\nbbb ccc", block);
}

}  // namespace
