// The screens that frame every run: the intro video, the title with Start
// Game, Credits and Exit Game, the credits video and the end-of-game video.
// The three video screens hand their video to the one movie pane; a video
// that closes at its end moves the main state on by itself.
#pragma once
#include <cstdint>

#include "screens/screen_kinds.h"
#include "ui/screen.h"

// +1 when a human won the last game, -1 when the computer did, 0 once the
// title has read it (or a new space map was read; kept by the map reader).
extern int32_t last_game_result;
// "Version 1.0" in the chosen language: the title's help line between buttons.
extern char version_text[40];

// The intro, credits and end screens: background, black video frame, one
// button.
class video_screen : public screen {
 public:
  void screen_build() override;
  void screen_on_release(int id) override;
  const char* screen_help_text(int) override { return nullptr; }
  void screen_on_press(int id) override;

 protected:
  // Sets the pane up and opens the video.
  void show_with_video(const char* name, int frame_rate, int with_sound);
  // Button 51 released.
  virtual void leave() = 0;
};

class intro_screen_class : public video_screen {
 public:
  void screen_show() override;
  void screen_on_press(int id) override;
  void screen_done() override;

 protected:
  void leave() override { screen_done(); }
};

class credits_screen_class : public video_screen {
 public:
  void screen_show() override;
  void screen_done() override;

 protected:
  void leave() override { screen_done(); }
};

class end_screen_class : public video_screen {
 public:
  void screen_show() override;

 protected:
  void leave() override;
};

class title_screen_class : public screen {
 public:
  ROUTED_SCREEN_OPERATIONS
  void screen_done() override;
};
