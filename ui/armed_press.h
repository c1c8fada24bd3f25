// A press that arms an action for the next left release anywhere on the
// screen (the background receives every release): the unit screens' buttons
// act on the release, not on the press. One at a time; a new press replaces
// the one armed before.
#pragma once

struct widget;

struct armed_press {
  void (*action)(widget* w) = nullptr;
  widget* pressed = nullptr;

  void arm(widget* w, void (*a)(widget*)) {
    action = a;
    pressed = w;
  }
  void clear() {
    action = nullptr;
    pressed = nullptr;
  }
  // Disarms, then runs the armed action with its widget (nothing armed: nothing).
  void run() {
    if (action == nullptr) return;
    auto a = action;
    widget* w = pressed;
    clear();
    a(w);
  }
};
