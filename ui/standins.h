// Services of the screen framework used before their screens exist: an
// empty screen for the screens not built yet. The map screen's services are
// declared in ui/map_screen_services.h.
#pragma once
#include <cstdint>

#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"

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
