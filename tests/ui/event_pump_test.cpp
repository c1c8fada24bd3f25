// The event pump with synthetic window events: mouse routing, hover, the
// keys, the function keys, the re-entry guard and the key repeat.
#include "tests/support/seams/pump_seams.h"
#include "ui/event_pump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/abandon_game.h"
#include "base/game_state.h"
#include "app/startup.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/hot_regions.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "ui/text_entry.h"
#include "ui/timers.h"
#include "world/unit_types.h"

namespace {

constexpr const char* kBattles = "shapes\\battles.shp";

// A screen that records what reaches it.
class log_screen : public screen {
 public:
  log_screen() { form = form_alloc(8); }
  void screen_build() override {}
  void screen_show() override {
    show_form(form, widget_count, 0, 0);
    current_screen = this;
  }
  void screen_on_release(int id) override { log.push_back("release " + std::to_string(id)); }
  const char* screen_help_text(int) override { return nullptr; }
  void screen_on_press(int id) override { log.push_back("press " + std::to_string(id)); }
  void screen_done() override { log.push_back("done"); }
  // Calls in the order they came, one line each. The widget callbacks below write here too,
  // through g_log, so a test can compare the order across both.
  std::vector<std::string> log;
};

// Plain callbacks have no access to the fixture, so SetUp points this at its screen's log and
// TearDown takes it away again.
std::vector<std::string>* g_log = nullptr;
int g_double = -1;
// Keeps the double-click flag as it stands during the callback, because the pump has set it back
// to 0 by the time the test can look.
void note_press2(widget* w) {
  g_double = right_double_click;
  g_log->push_back("press2 " + std::to_string(w->user_value));
}
void note_enter(widget* w) { g_log->push_back("enter " + std::to_string(w->user_value)); }
void note_leave(widget* w) { g_log->push_back("leave " + std::to_string(w->user_value)); }
// During a move the low 16 bits hold the pointer's x, not the widget's id: a move to (160, 130) is
// logged as "move 160".
void note_move(widget* w) { g_log->push_back("move " + std::to_string(w->user_value & 0xFFFF)); }

// Shows a recording screen with a full-size background widget and three smaller ones. Widgets 1
// and 2 touch at x = 150 for the hover test, and widget 3 stands apart for the right clicks.
class Pump : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    g_log = &s.log;
    widget* f = s.form;
    f[0].at(0, 0).area(640, 480).release(widget_release_cb);
    f[1].at(100, 100).area(50, 50).id(1).enter(note_enter).leave(note_leave);
    f[2].at(150, 100).area(50, 50).id(2).enter(note_enter).leave(note_leave).move(note_move);
    f[3].at(300, 300).area(40, 40).id(3).press2(note_press2).press(widget_press_cb);
    s.widget_count = 4;
    s.screen_show();
  }
  void TearDown() override {
    g_log = nullptr;
    kvtest::ScreenTest::TearDown();
  }
  log_screen s;
};

TEST_F(Pump, ARightPressWithin300MsOfTheLastIsADoubleClick) {
  struct Case {
    uint32_t gap;
    int expected;
  };
  // The limit itself is excluded: 290 ms still pairs the two presses, 300 ms does not.
  for (const Case c : {Case{290, 1}, Case{300, 0}}) {
    kvtest::click(310, 310, SDL_BUTTON_RIGHT);
    kvtest::pump();
    clock.advance(c.gap);
    kvtest::click(310, 310, SDL_BUTTON_RIGHT);
    kvtest::pump();
    EXPECT_EQ(c.expected, g_double) << c.gap;
    EXPECT_EQ(0, right_double_click);
    EXPECT_EQ(0, right_dragging);
    // The long pause keeps the last press of this case from pairing with the first press of the
    // next.
    clock.advance(1000);
  }
}

TEST_F(Pump, HoverCallsLeaveEnterAndMoveInThatOrder) {
  kvtest::mouse_move(120, 120);
  kvtest::pump();
  kvtest::mouse_move(160, 130);  // straight from widget 1 to widget 2
  kvtest::pump();
  kvtest::mouse_down(160, 130);  // a press over widgets without on_press does nothing
  kvtest::mouse_up(160, 130);
  kvtest::pump();
  // Widget 1 has no move callback, so the first move logs only its enter. The button events at the
  // end add nothing.
  EXPECT_EQ((std::vector<std::string>{"enter 1", "leave 1", "enter 2", "move 160"}), s.log);
  EXPECT_EQ(&s.form[2], hovered_widget);
}

TEST_F(Pump, WithNothingToDoThePumpDoesNoIdleWork) {
  // The first pass uses up work left by the set-up, so that the counted passes begin with nothing
  // pending.
  kvtest::pump();
  kvtest::CopyCounter copies;
  for (int i = 0; i < 5; ++i) pump_events();
  EXPECT_EQ(0, copies.copies());
  EXPECT_EQ(0u, idle_events);
}

TEST_F(Pump, EnterCompletesAnOpenEntryBeforeTheScreenSeesIt) {
  static const viewport box{&back_buffer, 23, 432, 534, 456};
  text_entry_open("Name:", "", 10, &box, label_font, 0, 0);
  // The first Enter closes the entry and is used up by it, which the empty log shows. Only the
  // second one gets as far as screen_done.
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ(0, entry_open);
  EXPECT_TRUE(s.log.empty());
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ(std::vector<std::string>{"done"}, s.log);
}

TEST_F(Pump, EnterDuringAComputerTurnOfAGameWithoutHumansAbandonsIt) {
  game_state.option_bits |= OPT_AI_TURN;
  game_state.option_bits2 |= OPT2_NO_HUMAN;
  kvtest::key(SDLK_RETURN);
  EXPECT_THROW(kvtest::pump(), abandon_game);
  // The exception leaves through the running pass, so the guard has to be released on the way. If
  // it stayed set, each later pass would return at once and no key would arrive again.
  EXPECT_EQ(0, pump_busy);
  game_state.option_bits2 &= ~OPT2_NO_HUMAN;  // a human plays: Enter reaches the screen
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ(std::vector<std::string>{"done"}, s.log);
}

TEST_F(Pump, ControlCharactersAreOnlyCharacters) {
  for (const char* letter : {"a", "b", "c", "d", "e"}) kvtest::key_down(SDLK_a + (letter[0] - 'a'), KMOD_LCTRL);
  kvtest::key_up(SDLK_LCTRL);
  kvtest::pump();
  EXPECT_TRUE(s.log.empty());
}

TEST_F(Pump, UpWithoutALineCallbackDoesNothing) {
  kvtest::key(SDLK_UP);
  kvtest::pump();
  EXPECT_EQ(0, key_repeat_running());
  EXPECT_TRUE(s.log.empty());
}

TEST_F(Pump, NestedPassesReturnAtOnce) {
  int nested = 0;
  // The observer is called from inside a pass. If the inner call ran a pass of its own, it would
  // call the observer again and the count would go past 1.
  set_pump_observer([&] {
    ++nested;
    pump_events();  // returns at once: the outer pass runs
  });
  pump_events();
  set_pump_observer(nullptr);
  EXPECT_EQ(1, nested);
  EXPECT_EQ(0, pump_busy);
}

TEST_F(Pump, APendingScreenIsShownByTheNextPass) {
  log_screen other;
  other.form[0].at(0, 0).area(640, 480);
  other.widget_count = 1;
  pending_screen = &other;
  pump_events();
  EXPECT_EQ(&other, current_screen);
  EXPECT_EQ(nullptr, pending_screen);
}

// ---- Function keys -------------------------------------------------------------------

TEST_F(Pump, ShiftF8WritesNumberedScreenDumps) {
  kvtest::TempDir dir;
  platform::set_base_dir(dir.path());
  // Each press writes the next number, so three presses give dump0 to dump2 and there must be no
  // dump3.
  for (int i = 0; i < 3; ++i) kvtest::key(SDLK_F8, KMOD_LSHIFT);
  kvtest::key_up(SDLK_LSHIFT);
  kvtest::pump();
  for (const char* name : {"dump0.pcx", "dump1.pcx", "dump2.pcx"}) {
    EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    uint8_t palette[1024];
    int32_t w = 0, h = 0;
    // The base directory still points to the temporary folder, so the bare name finds the dump
    // written there.
    uint8_t* pixels = pcx_read(name, palette, &w, &h);
    ASSERT_NE(nullptr, pixels) << name;
    EXPECT_EQ(640, w);
    EXPECT_EQ(480, h);
    pcx_free(pixels, w, h);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("dump3.pcx")));
  platform::set_base_dir(kvtest::shared_data_dir());
}

TEST_F(Pump, ShiftCtrlF7WritesTheUnitDefinitionsThroughATemporaryFile) {
  kvtest::TempDir dir;
  std::filesystem::create_directory(dir.file("shapes"));
  std::filesystem::copy(kvtest::shared_data_dir() + "/shapes/kv_units.dat", dir.file("shapes/kv_units.dat"));
  std::filesystem::remove(dir.file("shapes/kv_units.dat"));
  platform::set_base_dir(dir.path());
  kvtest::key_down(SDLK_LSHIFT, KMOD_LSHIFT);
  kvtest::key_down(SDLK_LCTRL, KMOD_LSHIFT | KMOD_LCTRL);
  kvtest::key(SDLK_F7, KMOD_LSHIFT | KMOD_LCTRL);
  kvtest::pump();
  platform::set_base_dir(kvtest::shared_data_dir());
  // The records read from the file go back, with the shape numbers as read.
  const std::string written = dir.read("shapes/kv_units.dat");
  const size_t records = unit_file_shapes.size();
  // The file is a 4-byte header followed by records of fixed size, with nothing after the last
  // one.
  ASSERT_EQ(4 + records * kUnitTypeSize, written.size());
  // The record count is read from the first two header bytes, low byte first.
  EXPECT_EQ(records, static_cast<size_t>(static_cast<uint8_t>(written[0]) | static_cast<uint8_t>(written[1]) << 8));
  // This is byte 16: 4 bytes of header, then 12 bytes into the first record, where its shape
  // number begins.
  const size_t shape_at = 4 + 3 * 4;
  EXPECT_EQ(unit_file_shapes[0], static_cast<uint8_t>(written[shape_at]) | static_cast<uint8_t>(written[shape_at + 1]) << 8);
  // The temporary file must be gone once the real one is in place.
  EXPECT_FALSE(std::filesystem::exists(dir.file("shapes/kv_units.dat.tmp")));
  // Without the Ctrl key nothing is written.
  shift_down = 1;
  ctrl_down = 0;
  // The file from the first part is removed, so finding one afterwards would prove that the call
  // wrote it.
  std::filesystem::remove(dir.file("shapes/kv_units.dat"));
  platform::set_base_dir(dir.path());
  // Called directly, without the pump, which is why the two modifier flags are set by hand above.
  function_key(7);
  EXPECT_FALSE(std::filesystem::exists(dir.file("shapes/kv_units.dat")));
  // A file that cannot be written is fatal with a hint naming it.
  ctrl_down = 1;
  // The folder "missing" was not created, so the file cannot be opened for writing.
  platform::set_base_dir(dir.file("missing"));
  EXPECT_FATAL(4191, function_key(7));
  platform::set_base_dir(kvtest::shared_data_dir());
}

TEST_F(Pump, ShiftF1TogglesRightDragScrolling) {
  // Only a change is checked, so the test works whichever way the setting stood before.
  const int before = right_drag_scrolling;
  kvtest::key(SDLK_F1, KMOD_LSHIFT);
  kvtest::key_up(SDLK_LSHIFT);
  kvtest::pump();
  EXPECT_NE(before, right_drag_scrolling);
}

// ---- The re-entry guard and abandon_game ----------------------------------------------

TEST_F(Pump, AbandonedInsideASelfClosingBoxThePumpAndTheBoxRecover) {
  game_state.option_bits |= OPT_AI_TURN;
  game_state.option_bits2 |= OPT2_NO_HUMAN;
  no_button_box->no_save = 0;  // the box holds the scratch buffer
  no_button_box->auto_close = 1;
  message_box_set_text(no_button_box, "The computer moves");
  // The key has to be queued before the box is shown. A self-closing box runs the pump inside
  // screen_show, and that inner pass meets the Enter and throws.
  kvtest::key(SDLK_RETURN);
  EXPECT_THROW(no_button_box->screen_show(), abandon_game);
  EXPECT_EQ(0, pump_busy);
  // The saved picture, the text and the self-closing flag must all be reset although the box never
  // reached its normal close, or its next use would start with leftovers.
  EXPECT_EQ(nullptr, no_button_box->saved_screen);
  EXPECT_STREQ("", no_button_box->text);
  EXPECT_EQ(0, no_button_box->auto_close);
  // The scratch buffer is free again and later passes still work.
  EXPECT_NO_FATAL(lock_scratch(); unlock_scratch());
  // With the computer's turn over, Enter goes to the screen again instead of abandoning the game.
  game_state.option_bits &= ~OPT_AI_TURN;
  s.screen_show();
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ(std::vector<std::string>{"done"}, s.log);
}

// ---- Key repeat --------------------------------------------------------------------------

int g_steps = 0;
int g_limit = 1000;
// Accepts steps until their number reaches g_limit and refuses that one: with a limit of 3 it
// returns 1, 1, 0. The refused step is counted as well.
int counting_scroll(int) { return ++g_steps < g_limit ? 1 : 0; }

// Adds a counting line callback to the pump fixture. Both counters are reset for each test because
// they outlive the fixture.
class Repeat : public Pump {
 protected:
  void SetUp() override {
    Pump::SetUp();
    g_steps = 0;
    g_limit = 1000;
    set_scroll_callbacks(counting_scroll, nullptr);
  }
  // Runs passes while the clock moves on by ms.
  void run_for(uint32_t ms) {
    // Steps of 10 ms are finer than either repeat delay, so each repeat falls due in a pass of its
    // own and is not merged with the next. A length that is no multiple of 10 is rounded up.
    for (uint32_t t = 0; t < ms; t += 10) {
      clock.advance(10);
      pump_events();
    }
  }
};

TEST_F(Repeat, AHeldKeyRepeatsAfter120MsThenEvery60Ms) {
  kvtest::key_down(SDLK_DOWN);
  kvtest::pump();
  EXPECT_EQ(1, g_steps);  // one step at once
  run_for(110);
  EXPECT_EQ(1, g_steps);
  run_for(10);
  EXPECT_EQ(2, g_steps);  // 120 ms
  run_for(60);
  EXPECT_EQ(3, g_steps);
  // From 180 ms the clock goes to 300 ms, so the repeats at 240 and 300 ms bring the count from 3
  // to 5.
  run_for(120);
  EXPECT_EQ(5, g_steps);
}

TEST_F(Repeat, LettingTheKeyGoEndsTheRepeat) {
  kvtest::key_down(SDLK_DOWN);
  kvtest::pump();
  run_for(200);
  const int held = g_steps;
  // By 200 ms there was the step at once and those at 120 and 180 ms; the test asks only for two,
  // to prove that the repeat had begun.
  EXPECT_GE(held, 2);
  kvtest::key_up(SDLK_DOWN);
  kvtest::pump();
  run_for(500);
  // One more step is tolerated around the release, but 500 ms of further repeating would add far
  // more.
  EXPECT_LE(g_steps, held + 1);
  EXPECT_EQ(0, key_repeat_running());
}

TEST_F(Repeat, TheRepeatEndsWhenTheCallbackRefuses) {
  g_limit = 3;
  kvtest::key_down(SDLK_UP);
  kvtest::pump();
  run_for(1000);
  // The steps at 0 and 120 ms are accepted and the one at 180 ms is refused, so the rest of the
  // second adds nothing.
  EXPECT_EQ(3, g_steps);
  EXPECT_EQ(0, key_repeat_running());
}

TEST_F(Repeat, ACallbackThatRefusesAtOnceStartsNoRepeat) {
  // The very first call, made while the repeat is being started, already returns 0.
  g_limit = 1;
  key_repeat_start(counting_scroll, 2, 120);
  EXPECT_EQ(1, g_steps);
  EXPECT_EQ(0, key_repeat_running());
}

TEST_F(Repeat, TakingTheCallbacksAwayWhileTheRepeatRunsEndsIt) {
  key_repeat_start(counting_scroll, 2, 120);  // as a held scroll arrow does
  EXPECT_EQ(1, key_repeat_running());
  // This is short of the first delay of 120 ms, so the count is still 1 when the callbacks go.
  run_for(100);
  set_scroll_callbacks(nullptr, nullptr);  // the screen closes
  EXPECT_EQ(0, key_repeat_running());
  EXPECT_NO_FATAL(run_for(500));
  EXPECT_EQ(1, g_steps);
  // Even a due repeat bit with no callback left is only cleared.
  idle_events |= IDLE_KEY_REPEAT;
  line_scroll_cb = nullptr;
  EXPECT_NO_FATAL(idle_redraw());
  EXPECT_EQ(0u, idle_events);
}

// ---- Storms ------------------------------------------------------------------------------

TEST_F(Pump, StormsOfKeysClicksAndMovesLeaveTheStateInRange) {
  // The fixed seed gives the same storm in each run, so a failure can be repeated.
  std::mt19937 rng(21);
  const SDL_Keycode keys[] = {SDLK_UP, SDLK_DOWN, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_LEFT, SDLK_a, SDLK_F2,
                              SDLK_F9, SDLK_F10, SDLK_F12, SDLK_BACKSPACE, SDLK_HOME};
  for (int i = 0; i < 600; ++i) {
    // x runs from -130 to 769 and y from -110 to 589, which puts events beyond all four screen
    // edges.
    const int x = static_cast<int>(rng() % 900) - 130, y = static_cast<int>(rng() % 700) - 110;
    switch (rng() % 5) {
      case 0: kvtest::mouse_move(x, y); break;
      case 1: kvtest::click(x, y); break;
      case 2: kvtest::click(x, y, SDL_BUTTON_RIGHT); break;
      case 3: kvtest::key(keys[rng() % std::size(keys)]); break;
      default: kvtest::type_text("z"); break;
    }
    clock.advance(rng() % 40);
    // Checked after each event, so the test stops at the pass that failed and not at the end of
    // the storm.
    ASSERT_EQ(0, kvtest::fatal_code_of([] { pump_events(); }));
  }
  kvtest::pump();
  // Events outside the screen must have been held to 0 to 639 and 0 to 479.
  EXPECT_GE(pointer_x, 0);
  EXPECT_LE(pointer_x, 639);
  EXPECT_GE(pointer_y, 0);
  EXPECT_LE(pointer_y, 479);
  EXPECT_EQ(0, pump_busy);
  EXPECT_EQ(0, right_dragging);
}

}  // namespace
