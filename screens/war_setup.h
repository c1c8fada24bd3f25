// The war setup screen: which races take part and who plays them, each
// race's starting RP, starting tech levels and experience, the size and
// planet density of the space map, diplomacy, randomly chosen computer
// players, ground turns per space turn, the victory condition and the
// expansion mode. Every choice goes at once into game_state.war_setup (which
// the preferences keep); Begin War generates the war and starts play.
//
// Like the battle selection it routes its buttons itself: a button's press
// may arm a release action that the background's release runs wherever the
// mouse button is let go. Enter does nothing here.
#pragma once
#include <cstdint>

#include "screens/screen_kinds.h"
#include "ui/screen.h"

class war_setup_screen_class : public self_routed_screen {
 public:
  void screen_build() override;
  void screen_show() override;

  widget* pressed_button = nullptr;
  void (*release_action)(war_setup_screen_class* s, widget* w) = nullptr;
  char ai_players_text[12] = {};
  char ground_turns_text[12] = {};
  char help_buffer[160] = {};

  // Redraws every marker of the settings.
  void redraw_settings();
  // Shows a text in the help line (null clears it).
  void show_help(const char* text);
};

// Clamps every setting into the range the screen shows; what lies outside
// takes the screen's replacement value.
void clamp_war_setup();
// Generates the random war from the settings and starts play.
void begin_war();
