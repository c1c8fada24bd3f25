// The ship information screen: one warship type of one race at one tech
// level, with its looping video, name, class and race, a column of its
// statistics and the race's emblem. Buttons step through the levels, the
// classes and the races, pause the video, and leave.
#pragma once
#include <cstdint>

#include "ui/armed_press.h"
#include "ui/screen.h"

struct unit_type;

// The shown type's race, space class and tech level, and where closing goes.
struct ship_info_state_record {
  int32_t race = 2;
  int32_t cls = 0;
  int32_t level = 1;
  int32_t return_to_map = 1;  // 0: back to the unit information screen
};
extern ship_info_state_record ship_info_state;

// Shows the type's race, class and level next and returns to the unit
// information screen on closing.
void ship_info_set_type(const unit_type* t);
// True when the screen can show the type: it is its race's space type of its
// class and level (the Space Dragon is in no race's table).
bool ship_info_can_show(const unit_type* t);

class ship_info_screen_class : public screen {
 public:
  void screen_build() override;
  void screen_show() override;
  void screen_on_release(int) override {}
  const char* screen_help_text(int id) override;
  void screen_on_press(int) override {}
  void screen_close() override;

  // The statistics of the shown type and its video.
  void play_video();
  void draw_statistics();
  // The steps of the buttons.
  void step_level(int direction);
  void step_class(int direction);
  void next_race();

  armed_press armed;
  char race_help[96] = "";

  enum : int {
    W_BACKGROUND = 0,
    W_EXIT = 1,
    W_RACE = 2,
    W_CLASS_DOWN = 3,  // picture; hot spots 4, 5
    W_CLASS_UP = 6,    // picture; hot spots 7, 8
    W_PAUSE = 9,       // picture; hot spot 10
    W_LEVEL_UP = 11,   // picture; hot spots 12, 13
    W_LEVEL_DOWN = 14, // picture; hot spots 15, 16
    W_HELP = 17,
    W_COUNT = 18,
  };
};
