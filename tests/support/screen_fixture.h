// The screen framework on the builder's data, with the headless display:
// fonts, pips and emblems, the display and palette, the mouse and cursors,
// the scenario table and briefings, the unit types and every screen object.
// Input comes from synthetic window events; time from a clock the test sets.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvtest {

// Starts everything above in the folder (default: the shared builder folder).
void start_screens(const std::string& folder = "");
// Undoes start_screens.
void stop_screens();
// Ends a war played through the main loop: the pump hook and the computer
// players' drivers unset, the maps freed, the relations cleared, the screens
// stopped and the main loop back at its start.
void stop_played_war();

// The program clock, set by the test: starts at 1000 ms.
class TestClock {
 public:
  TestClock();
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;
  uint32_t now() const { return now_; }
  void set(uint32_t ms) { now_ = ms; }
  void advance(uint32_t ms) { now_ += ms; }

 private:
  uint32_t now_ = 1000;
};

// ---- Synthetic window events (logical 640 x 480 coordinates) ----------------
void key_down(SDL_Keycode key, uint16_t mod = 0);
void key_up(SDL_Keycode key, uint16_t mod = 0);
// A key pressed and let go.
void key(SDL_Keycode key, uint16_t mod = 0);
void type_text(const char* utf8);
void mouse_move(int x, int y);
void mouse_down(int x, int y, int button = SDL_BUTTON_LEFT);
void mouse_up(int x, int y, int button = SDL_BUTTON_LEFT);
// Move there, press and let go.
void click(int x, int y, int button = SDL_BUTTON_LEFT);
void close_window();

// Runs pump_events passes until the window's events are all taken and a few
// more passes ran (timers and pending screens get their turn).
void pump(int extra_passes = 3);

// Counts the copies of the back buffer to the screen while it lives.
class CopyCounter {
 public:
  CopyCounter();
  ~CopyCounter();
  CopyCounter(const CopyCounter&) = delete;
  CopyCounter& operator=(const CopyCounter&) = delete;
  int copies() const;
  void reset();
};

// A shape cut from a width x height rectangle filled with one colour (its
// extent word holds width - 1 and height - 1).
std::vector<uint8_t> solid_shape(int width, int height, uint8_t colour);

// The screen as last shown: the palette index of a pixel.
int shown_pixel(int x, int y);

// Whether the screen's back buffer already holds what `draw` puts there:
// drawing it again changes no pixel. The buffer is left as it was.
bool back_buffer_holds(const std::function<void()>& draw);

// A widget's text cut at its line ends (a last line that is empty counts).
std::vector<std::string> text_lines(const std::string& text);

// A test with the framework started and a clock of its own.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { start_screens(); }
  void TearDown() override { stop_screens(); }
  TestClock clock;
};

}  // namespace kvtest
