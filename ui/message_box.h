// Message boxes and the interstitial screen. A message box is a screen of its
// own that draws a framed box over whatever is on the screen: up to eleven
// lines of text, an optional race emblem and zero, one or two buttons.
// Closing it can restore the screen under it and then moves the game on
// through a numbered next action. Three box objects exist, one per number of
// buttons. The interstitial screen is a full-screen picture shown behind
// such messages.
#pragma once
#include <cstdint>

#include "ui/screen.h"
#include "world/screen_hooks.h"

constexpr int kMessageTextSize = 200;  // 199 characters and the terminating zero
constexpr int kAutoCloseMs = 2000;
constexpr const char* kPopupShapes = "shapes\\popup.shp";
constexpr const char* kScreenShapes = "shapes\\screens.shp";
constexpr const char* kScreen2Shapes = "shapes\\screens2.shp";
constexpr int kPressedButtonShape = 44;  // the pressed button's face in kScreenShapes

class message_box : public screen {
 public:
  explicit message_box(int kind = 1);

  int32_t kind;                    // 0, 1 or 2 buttons; the form has kind + 1 widgets
  int32_t race_picture = -1;       // race 0..6 whose emblem is shown, -1 none
  char text[kMessageTextSize] = {};  // lines separated by '\n'
  uint8_t* saved_screen = nullptr; // the back buffer under the box (the scratch buffer)
  int32_t no_save = 1;             // 0: save the screen on show, restore it on close
  int32_t next_action = NEXT_NONE;
  int32_t auto_close = 0;          // 1: closes itself 2000 ms after it is shown
  int32_t shown = 0;               // between screen_show and its close

  void screen_build() override;
  void screen_show() override;
  void screen_on_release(int id) override;
  const char* screen_help_text(int id) override;
  void screen_on_press(int id) override;
  void screen_close() override;
  void screen_done() override;
};

// The one-button, no-button and two-button boxes.
extern message_box* one_button_box;
extern message_box* no_button_box;
extern message_box* two_button_box;

class interstitial_screen_class : public screen {
 public:
  void screen_build() override;
  void screen_show() override;
  void screen_on_release(int) override {}
  const char* screen_help_text(int) override { return nullptr; }
  void screen_on_press(int) override {}
};
extern screen* interstitial_screen;

// Sets the box's text, cut to 199 characters.
void message_box_set_text(message_box* box, const char* text);
// Restores and resets the box, then runs its next action.
void message_box_close(message_box* box);
// Resets every box without running a next action and gives back the
// scratch buffer a box holds (after the game was abandoned inside a wait).
void message_boxes_reset();

// The one-button box with a text, shown at the next pump pass.
void show_one_button_box_later(const char* text, int race_picture, int next_action);
// The no-button box with a text, shown at once; it stays until closed.
void show_no_button_box(const char* text, int race_picture, int next_action);
void close_no_button_box();
// The no-button box with a text, shown at once; it closes by itself after
// 2000 ms (the events keep being pumped meanwhile).
void show_timed_message(const char* text, int race_picture, int next_action);
