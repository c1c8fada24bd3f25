/*
 * Passes list-screen scroll callbacks to the event pump, and stops key repeat before clearing
 * them.
 */
#include "screens/list_keys.h"

#include "ui/timers.h"

void register_list_keys(scroll_callback line, scroll_callback page, scroll_callback side) {
  set_scroll_callbacks(line, page);
  set_side_scroll_callback(side);
}

void unregister_list_keys() {
  key_repeat_stop();
  set_scroll_callbacks(nullptr, nullptr);
  set_side_scroll_callback(nullptr);
}
