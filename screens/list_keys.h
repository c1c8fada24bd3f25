// The cursor and page keys of the list screens (purchase, inventories):
// registered while such a screen is shown, taken away on every way out.
#pragma once

#include "ui/event_pump.h"

// Up/Down (repeating), Page Up/Page Down and Left/Right go to the callbacks.
void register_list_keys(scroll_callback line, scroll_callback page, scroll_callback side);
// Stops a running key repeat and takes the three callbacks away.
void unregister_list_keys();
