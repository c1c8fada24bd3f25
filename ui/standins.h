// Services of the map screen (its form, message line, map view drawing and
// scrolling, hot keys and command panel) used by the screen framework before
// the map screen exists. Each is replaced in place when it arrives.
#pragma once
#include <cstdint>

#include "ui/screen.h"

struct tactical_map;

// A screen that is not built yet: one full-screen widget without a picture;
// showing it only makes it current.
class empty_screen : public screen {
 public:
  void screen_build() override;
  void screen_show() override;
  void screen_on_release(int) override {}
  const char* screen_help_text(int) override { return nullptr; }
  void screen_on_press(int) override {}
};

// The map screen.
class map_screen_class : public empty_screen {};

// The map view shown on the map screen, or null.
tactical_map* shown_map_view();
// Advances the shown view's animations; 1 when a cell changed.
int animate_tactical_map(tactical_map* view);
// The three animation steps of the shown view (idle work).
void tactical_map_cycle_step(tactical_map* view, int refresh);
void tactical_map_phase_step(tactical_map* view, int refresh);
void tactical_map_blink_step(tactical_map* view, int refresh);
// One scroll step of the view; nonzero when it hit the map's edge.
int map_momentum(tactical_map* view, int momentum, int direction);
// A right press starts a drag on the map.
void map_drag_begin();

// The map screen's hot keys: 1 when the key was taken.
int map_hot_keys(int ch);
int map_cursor_keys(int n);

// Shows a short message under the map view, and ends it.
void message_line_show(const char* text, int refresh);
void message_line_clear(int ignored);

void load_hexcol_shapes();
// Fills the map screen's command buttons (mode 1 the main panel).
void set_command_panel(int mode);
// Returns to the map screen.
void back_to_map();
