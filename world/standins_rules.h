// Services of the turn engine and the map screen that the rules object and
// scenario building call before those subsystems exist. Each is replaced in
// place when its owner arrives.
#pragma once
#include <cstdint>

struct map_record;
struct tactical_map;
struct unit;
struct unit_type;

// The no-button message box: shows a text (race picture -1 none, next action
// -1 none) until it is closed.
void show_no_button_box(const char* text, int race_picture, int next_action);
void close_no_button_box();
// Hides the mouse cursor (a new battle selects the default one again).
void hide_mouse_cursor();
// Every cycling cell of a view must show an overlay frame below 200.
void tactical_map_check_cycling(const tactical_map* view);
