// Screens that route their buttons themselves arm a release action on a
// button's press; the background's release, wherever the mouse button is let
// go, runs it once.
#pragma once

#include "base/exception.h"
#include "base/idle.h"
#include "media/sound_cues.h"
#include "ui/screen.h"

// S has pressed_button (widget*) and release_action (void (*)(S*, widget*)).

// The start of a button press on such a screen: false when the press is not
// the screen's (inside the idle pump, no screen or no widget); else the
// click sounds and the widget is checked.
template <typename S>
bool take_button_press(S* s, widget* w) {
  if (in_idle_pump || !s || !w) return false;
  sound_click();
  KV_CHECK(w->magic == WIDGET_MAGIC, 3626);
  return true;
}

// The pressed button's action waits for the release.
template <typename S>
void arm_release(S* s, widget* w, void (*action)(S*, widget*)) {
  s->pressed_button = w;
  s->release_action = action;
}

// Leaving the screen: nothing waits for a release any more.
template <typename S>
void disarm_release(S* s) {
  s->pressed_button = nullptr;
  s->release_action = nullptr;
}

// The background's release: the pending action runs once; the widget the
// release came through must be a widget (check number bad_widget; 0 for a
// screen that does not check it).
template <typename S>
void run_armed_release(S* s, const widget* through = nullptr, int bad_widget = 0) {
  if (in_idle_pump || !s || !s->pressed_button) return;
  if (bad_widget != 0) KV_CHECK(through != nullptr && through->magic == WIDGET_MAGIC, bad_widget);
  widget* w = s->pressed_button;
  auto action = s->release_action;
  s->pressed_button = nullptr;
  if (action) action(s, w);
}
