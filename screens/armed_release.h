// Screens that route their buttons themselves arm a release action on a
// button's press; the background's release, wherever the mouse button is let
// go, runs it once.
#pragma once

#include "app/idle.h"
#include "ui/screen.h"

// S has pressed_button (widget*) and release_action (void (*)(S*, widget*)).
template <typename S>
void run_armed_release(S* s) {
  if (in_idle_pump || !s || !s->pressed_button) return;
  widget* w = s->pressed_button;
  auto action = s->release_action;
  s->pressed_button = nullptr;
  if (action) action(s, w);
}
