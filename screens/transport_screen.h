// The transport screen: shown while a transport lands on a planet and while
// the player looks at a transport's cargo from the unit information screen.
// The map view stays on the left in a reduced pane; on the right the
// transport race's emblem, a prompt and unit-summary line, a 3 x 3 grid of
// the carried units with two scroll arrows, the capacity line, the
// statistics of the selected carried unit, and buttons for the strategic
// map and for leaving. Map clicks go to the landing rules; this screen draws
// what they put into the transport display record.
#pragma once
#include <cstdint>

#include "ui/armed_press.h"
#include "ui/screen.h"

class transport_screen_class : public screen {
 public:
  ~transport_screen_class() override;
  void screen_build() override;
  void screen_show() override;
  void screen_on_release(int) override {}
  const char* screen_help_text(int id) override;
  void screen_on_press(int) override {}
  void screen_close() override;

  // The action a press on the exit button or an arrow left for the next
  // release anywhere on the screen.
  armed_press armed;

  // Draws the parts of the display record that changed (TRANSPORT_*).
  void draw_parts(int parts);
  // The widgets' texts point into the display record as it is now.
  void point_texts();
  // Widget indices.
  enum : int {
    W_BACKGROUND = 0,
    W_MAP = 5,
    W_CAPACITY = 6,
    W_PROMPT = 7,
    W_SUMMARY = 8,
    W_EXIT = 9,
    W_ARROWS = 10,
    W_UP = 11,
    W_DOWN = 13,
    W_LABELS = 15,
    W_VALUES = 16,
    W_STRATEGIC = 17,
    W_EMBLEM_FRAME = 18,
    W_EMBLEM = 19,
    W_GRID = 20,  // frame of slot s at W_GRID + 2 s, its unit image after it
    W_COUNT = 38,
  };

 private:
  char grid_text_[9][8] = {};
};

// The close of the transport screen (its exit button, X, and the end of a
// cargo view).
void close_transport_screen();
