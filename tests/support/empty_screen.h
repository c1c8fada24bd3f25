// A screen for tests that need a screen object and nothing more: one
// full-screen widget without a picture; showing it only makes it current.
#pragma once

#include "ui/screen.h"

class empty_screen : public screen {
 public:
  void screen_build() override;
  void screen_show() override;
  void screen_on_release(int) override {}
  const char* screen_help_text(int) override { return nullptr; }
  void screen_on_press(int) override {}
};
