// The two kinds of screens by how their buttons reach them.
#pragma once

#include "ui/screen.h"

// A screen whose widgets call the screen's own handlers: the framework's
// press, release and help operations by widget id do nothing.
class self_routed_screen : public screen {
 public:
  void screen_on_release(int) override {}
  const char* screen_help_text(int) override { return nullptr; }
  void screen_on_press(int) override {}
};

// The operations a screen declares whose buttons the framework routes to it
// by widget id: it builds and shows its form and answers presses, releases
// and help.
#define ROUTED_SCREEN_OPERATIONS                  \
  void screen_build() override;                  \
  void screen_show() override;                   \
  void screen_on_release(int id) override;       \
  const char* screen_help_text(int id) override; \
  void screen_on_press(int id) override;
