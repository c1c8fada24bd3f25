// The war status report shown before each human side's turn: the turn, the
// planets or the planet's battle, the turns left, the race's emblem twice
// and four columns comparing the side's forces with the other races'.
#pragma once
#include <cstdint>

#include "ui/screen.h"

enum status_report_widget : int {
  SR_BACKGROUND = 0,
  SR_CONTINUE = 1,
  SR_TITLE = 2,
  SR_PLANET_LINE = 3,
  SR_TURNS_LINE = 4,
  SR_LEFT_FRAME = 5,
  SR_RIGHT_FRAME = 6,
  SR_LEFT_EMBLEM = 7,
  SR_RIGHT_EMBLEM = 8,
  SR_LABELS = 9,
  SR_VIEWER = 10,
  SR_FIRST_RACE = 11,
  SR_SECOND_RACE = 12,
  SR_COUNT = 13,
};
constexpr int kStatusReportCapacity = 20;
constexpr int kStatusColumnSize = 256;

class status_report_screen_class : public screen {
 public:
  void screen_build() override;
  void screen_show() override;
  void screen_on_release(int id) override;
  const char* screen_help_text(int) override { return nullptr; }
  void screen_on_press(int id) override;
  void screen_done() override;

  char title[80] = {};
  char planet_line[80] = {};
  char turns_line[80] = {};
  char columns[4][kStatusColumnSize] = {};

  // Fills every text for the side to move on the current map.
  void compose();
};
