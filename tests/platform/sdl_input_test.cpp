// Keys and mouse from synthetic window events, through the console codes
// of the platform layer to the program's input events.
#include "platform/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "media/display.h"
#include "media/input.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

// ---- Synthetic events ------------------------------------------------------------
struct step {
  enum { KEY_DOWN, KEY_UP, TEXT, MOVE, PRESS, RELEASE, QUIT } kind;
  int a = 0;  // key code, x, or button
  int b = 0;  // modifiers or y
  const char* text = nullptr;
};
step down(SDL_Keycode k, int mod = 0) { return {step::KEY_DOWN, k, mod}; }
step up(SDL_Keycode k, int mod = 0) { return {step::KEY_UP, k, mod}; }
step text(const char* t) { return {step::TEXT, 0, 0, t}; }
step move(int x, int y) { return {step::MOVE, x, y}; }
// Both coordinates share the field b: 100,50 becomes 1000050, which push splits again with / and %
// 10000. This holds only for y from 0 to 9999 and an x that is not negative.
step press(int button, int x, int y) { return {step::PRESS, button, x * 10000 + y}; }
step release(int button, int x, int y) { return {step::RELEASE, button, x * 10000 + y}; }

void push(const step& s) {
  SDL_Event e;
  // Fields that a case below does not set stay zero, and the text case relies on this for its
  // terminator.
  std::memset(&e, 0, sizeof e);
  switch (s.kind) {
    case step::KEY_DOWN:
    case step::KEY_UP:
      e.type = s.kind == step::KEY_DOWN ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = s.kind == step::KEY_DOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = s.a;
      e.key.keysym.mod = static_cast<uint16_t>(s.b);
      break;
    case step::TEXT:
      e.type = SDL_TEXTINPUT;
      // Copies at most one byte less than the array holds, so the last byte stays zero even for a
      // text that is too long.
      std::strncpy(e.text.text, s.text, sizeof e.text.text - 1);
      break;
    case step::MOVE:
      e.type = SDL_MOUSEMOTION;
      e.motion.x = s.a;
      e.motion.y = s.b;
      break;
    case step::PRESS:
    case step::RELEASE:
      e.type = s.kind == step::PRESS ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = static_cast<uint8_t>(s.a);
      e.button.x = s.b / 10000;
      e.button.y = s.b % 10000;
      break;
    case step::QUIT:
      e.type = SDL_QUIT;
      break;
  }
  // SDL returns 1 for a queued event, 0 for a filtered one and a negative number on failure. A
  // failed ASSERT leaves push only; the calling test goes on.
  ASSERT_EQ(1, SDL_PushEvent(&e));
}

// The events as text: "shift 01/01", "char 61", "fkey 18", "cursor 00",
// "mouse 100,50 b1 c08".
std::string describe(const input_event& ev) {
  char buf[64];
  switch (ev.type) {
    case INPUT_SHIFT:
      // The first number is the state after the change, the second the bits that changed: letting
      // go of the left Shift gives 00/01.
      std::snprintf(buf, sizeof buf, "shift %02x/%02x", ev.shift.flags, ev.shift.changed);
      break;
    case INPUT_KEY:
      std::snprintf(buf, sizeof buf, "%s %02x",
                    ev.key.kind == KEY_KIND_CHAR       ? "char"
                    : ev.key.kind == KEY_KIND_FUNCTION ? "fkey"
                                                       : "cursor",
                    ev.key.code);
      break;
    case INPUT_MOUSE:
      std::snprintf(buf, sizeof buf, "mouse %d,%d b%x c%02x", ev.mouse.x, ev.mouse.y,
                    ev.mouse.buttons, ev.mouse.changed);
      break;
    default:
      std::snprintf(buf, sizeof buf, "none");
  }
  return buf;
}

// Pushes the steps, then polls a good many times and lists the events
// (a key that is passed over makes one poll without an event).
std::vector<std::string> run(const std::vector<step>& steps) {
  for (const step& s : steps) push(s);
  std::vector<std::string> out;
  input_event ev;
  // The count is fixed because INPUT_NONE does not mean that the queue is empty; stopping at the
  // first one would lose events behind a key that is passed over.
  for (int i = 0; i < 64; ++i)
    if (get_input_event(&ev) != INPUT_NONE) out.push_back(describe(ev));
  return out;
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_display();
    ASSERT_EQ(0, init_mouse());
    // Leftovers are cleared stage by stage, from SDL's queue through the platform layer's to the
    // program's input state, so that no test sees events of the one before.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    platform::input_clear();
    input_reset();
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    platform::input_clear();
    input_reset();
    // The handler is global and would otherwise stay installed for later tests.
    set_quit_handler(nullptr);
  }
};

using V = std::vector<std::string>;

struct key_case {
  const char* what;
  std::vector<step> steps;
  V events;
};

// Typed characters come from the text event, so a letter's key press adds no second one, while
// Enter, Esc and the control characters come from the key itself. Function keys carry their
// modifiers in the high bits: F8 is 08 and Shift adds 10, giving 18; F7 with Shift and Ctrl is 07
// + 10 + 20 = 37.
TEST_F(Input, KeysBecomeTheGamesKeyCodes) {
  // Shift events follow the modifiers that each key event carries, not only the modifier keys:
  // Ctrl+Enter reports 04/04 with no Ctrl press pushed. In the row of passed over keys the state
  // goes from 10 to 04, so both bits changed and the second number is 14. The euro sign in the
  // code page row gives no event at all.
  const key_case cases[] = {
      {"typed letter", {down(SDLK_a), text("a"), up(SDLK_a)}, {"char 61"}},
      {"typed capital",
       {down(SDLK_LSHIFT, KMOD_LSHIFT), text("Q"), up(SDLK_LSHIFT)},
       {"shift 01/01", "char 51", "shift 00/01"}},
      {"code page", {text("\xC3\xA9\xE2\x82\xAC\xC3\x9F")}, {"char 82", "char e1"}},  // é € ß
      {"Shift+F8",
       {down(SDLK_LSHIFT, KMOD_LSHIFT), down(SDLK_F8, KMOD_LSHIFT)},
       {"shift 01/01", "fkey 18"}},
      {"right Shift+F12",
       {down(SDLK_RSHIFT, KMOD_RSHIFT), down(SDLK_F12, KMOD_RSHIFT)},
       {"shift 02/02", "fkey 1c"}},
      {"Ctrl+F3",
       {down(SDLK_LCTRL, KMOD_LCTRL), down(SDLK_F3, KMOD_LCTRL)},
       {"shift 04/04", "fkey 23"}},
      {"Alt+F10",
       {down(SDLK_LALT, KMOD_LALT), down(SDLK_F10, KMOD_LALT)},
       {"shift 10/10", "fkey 4a"}},
      {"Shift+Ctrl+F7",
       {down(SDLK_LSHIFT, KMOD_LSHIFT), down(SDLK_RCTRL, KMOD_LSHIFT | KMOD_RCTRL),
        down(SDLK_F7, KMOD_LSHIFT | KMOD_RCTRL)},
       {"shift 01/01", "shift 05/04", "fkey 37"}},
      {"F1 F11 F12",
       {down(SDLK_F1), down(SDLK_F11), down(SDLK_F12)},
       {"fkey 01", "fkey 0b", "fkey 0c"}},
      {"Enter, keypad Enter, Esc, Backspace, Tab",
       {down(SDLK_RETURN), down(SDLK_KP_ENTER), down(SDLK_ESCAPE), down(SDLK_BACKSPACE),
        down(SDLK_TAB)},
       {"char 0d", "char 0d", "char 1b", "char 08", "char 09"}},
      {"cursor keys",
       {down(SDLK_UP), down(SDLK_DOWN), down(SDLK_LEFT), down(SDLK_RIGHT), down(SDLK_PAGEUP),
        down(SDLK_PAGEDOWN), down(SDLK_HOME), down(SDLK_END), down(SDLK_INSERT), down(SDLK_DELETE)},
       {"cursor 00", "cursor 01", "cursor 02", "cursor 03", "cursor 04", "cursor 05", "cursor 06",
        "cursor 07", "cursor 08", "cursor 09"}},
      {"keypad without Num Lock", {down(SDLK_KP_8), down(SDLK_KP_3)}, {"cursor 00", "cursor 05"}},
      {"keypad with Num Lock types", {down(SDLK_KP_8, KMOD_NUM), text("8")}, {"char 38"}},
      {"Ctrl+A and its text",
       {down(SDLK_LCTRL, KMOD_LCTRL), down(SDLK_a, KMOD_LCTRL), text("a")},
       {"shift 04/04", "char 01"}},
      {"Ctrl+Enter", {down(SDLK_RETURN, KMOD_LCTRL)}, {"shift 04/04", "char 0a"}},
      {"Alt+X and Ctrl+Left are passed over",
       {down(SDLK_x, KMOD_LALT), down(SDLK_LEFT, KMOD_LCTRL)},
       {"shift 10/10", "shift 04/14"}},
      {"key release alone", {up(SDLK_a)}, {}},
  };
  for (const key_case& c : cases) {
    // Each row starts afresh, since some end with a modifier still held, which would add a shift
    // event to the next row.
    TearDown();
    SetUp();
    EXPECT_EQ(c.events, run(c.steps)) << c.what;
  }
}

TEST_F(Input, ConsoleCodesOfExtendedKeys) {
  for (const step& s : {down(SDLK_F1), down(SDLK_F1, KMOD_LSHIFT), down(SDLK_F1, KMOD_LCTRL),
                        down(SDLK_F1, KMOD_LALT), down(SDLK_F12, KMOD_LALT),
                        down(SDLK_HOME, KMOD_LCTRL), down(SDLK_TAB, KMOD_LSHIFT)})
    push(s);
  std::vector<int> codes;
  // Reads below the input events, straight from the console queue, and empties it after each pump.
  for (int i = 0; i < 20; ++i) {
    platform::input_pump();
    while (platform::kbd_hit()) codes.push_back(platform::kbd_read());
  }
  // An extended key arrives as two codes, a 0 and then a number that depends on the modifier: F1
  // alone gives 0, 59 and with Shift 0, 84. A reader must take both or it falls out of step.
  EXPECT_EQ((std::vector<int>{0, 59, 0, 84, 0, 94, 0, 104, 0, 140, 0, 119, 0, 15}), codes);
  // An empty queue answers -1, which differs from the 0 that starts an extended key.
  EXPECT_EQ(-1, platform::kbd_read());
}

TEST_F(Input, OneEventPerPollKeyAfterShift) {
  push(down(SDLK_LSHIFT, KMOD_LSHIFT));
  push(down(SDLK_F8, KMOD_LSHIFT));
  // All three events are queued before the first poll, so the release must not take the Shift away
  // from the F8 ahead of it.
  push(up(SDLK_LSHIFT));
  input_event ev;
  ASSERT_EQ(INPUT_SHIFT, get_input_event(&ev));
  ASSERT_EQ(INPUT_KEY, get_input_event(&ev));
  EXPECT_EQ(8 | FKEY_SHIFT, ev.key.code);  // the Shift of the earlier event
  ASSERT_EQ(INPUT_SHIFT, get_input_event(&ev));
  EXPECT_EQ(0, ev.shift.flags);
  EXPECT_EQ(INPUT_NONE, get_input_event(&ev));
}

// The button bits are 1 for left, 2 for middle and 4 for right, and 8 among the changes marks a
// move. Pressing the middle button after a move therefore gives c0a, 2 + 8, with b7 for all three
// held. Position and buttons carry over from one run to the next within this test.
TEST_F(Input, MouseEvents) {
  EXPECT_EQ(V{}, run({}));  // no move, no buttons: nothing
  EXPECT_EQ((V{"mouse 100,50 b0 c08"}), run({move(100, 50)}));
  // Each button change is its own event; moves before it are merged into it.
  EXPECT_EQ((V{"mouse 100,50 b1 c01", "mouse 100,50 b5 c04", "mouse 101,50 b7 c0a",
               "mouse 101,50 b6 c01"}),
            run({press(SDL_BUTTON_LEFT, 100, 50), press(SDL_BUTTON_RIGHT, 100, 50), move(120, 60),
                 press(SDL_BUTTON_MIDDLE, 101, 50), release(SDL_BUTTON_LEFT, 101, 50)}));
  EXPECT_EQ((V{}), run({move(101, 50)}));                           // back where it was: nothing
  // b6 is the middle and right buttons, still held since the presses above.
  EXPECT_EQ((V{"mouse 639,479 b6 c08"}), run({move(5000, 9000)}));  // held to the screen
  input_event ev;
  EXPECT_EQ(INPUT_NONE, peek_input_event(&ev));
  push(move(3, 4));
  EXPECT_EQ(INPUT_MOUSE, peek_input_event(&ev));
  EXPECT_EQ(INPUT_MOUSE, peek_input_event(&ev));  // still pending
  // An event is known to be pending here, so the wait returns at once; it delivers the same event
  // that both peeks saw.
  EXPECT_EQ(INPUT_MOUSE, wait_input_event(&ev));
  EXPECT_EQ(3, ev.mouse.x);
}

// Lives outside the test because the handler is a lambda without captures.
bool g_quit_called = false;

TEST_F(Input, ClosingTheWindowAsksForTheOrderlyExit) {
  g_quit_called = false;
  set_quit_handler([] { g_quit_called = true; });
  push({step::QUIT});
  input_event ev;
  // The result does not matter: this poll is what takes the quit event from SDL and calls the
  // handler.
  get_input_event(&ev);
  EXPECT_TRUE(g_quit_called);
}

// ---- Mouse scaling with a 640 x 400 mode ---------------------------------------------
display_mode_info g_mode400{640, 400, 1, 256, 1, 0, 0};
display_mode_info* describe400() { return &g_mode400; }

TEST_F(Input, MousePositionsScaleFromA640x400Mode) {
  kvtest::TempDir dir;
  platform::set_base_dir(dir.path());
  // The same name, m400.dll, ties together the module file under drv, the built-in entries and the
  // configured driver name.
  const std::vector<uint8_t> module = display_driver_module("640 x 400");
  dir.write("drv/m400.dll", std::string(module.begin(), module.end()));
  display_driver_entries entries = window_driver();
  // Only the mode description matters here, so the set-up and shutdown entries do nothing.
  entries.drv_describe = describe400;
  entries.drv_init = [] {};
  entries.drv_shutdown = [] {};
  set_builtin_driver("m400.dll", &entries);
  graphics_driver_name = "m400.dll";
  ASSERT_EQ(DISPLAY_OK, display_init());
  // SetUp prepared the mouse before this mode was chosen, so it is prepared again.
  ASSERT_EQ(0, init_mouse());
  // Heights scale by 480/400 and are cut to whole pixels: 399 * 480 / 400 is 478.8, hence 478, and
  // 200 becomes 240. The width is 640 on both sides, so x stays as it is.
  EXPECT_EQ((V{"mouse 0,478 b0 c08"}), run({move(0, 399)}));
  EXPECT_EQ((V{"mouse 639,240 b0 c08"}), run({move(639, 200)}));
  // The global display, driver and configuration state is put back by hand, as the fixture's
  // TearDown does not cover the drivers or the base directory.
  reset_display();
  reset_builtin_drivers();
  reset_config();
  platform::set_base_dir(".");
}

}  // namespace
