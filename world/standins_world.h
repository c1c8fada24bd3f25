// Services of the turn engine, sight and the map screen that the world model
// calls before their owners exist. Each is replaced where it is defined when
// its real version arrives.
#pragma once
#include <cstdint>
#include <string>

struct map_record;
struct unit;
class screen;

// Map screen (screens/map_screen*).
void show_rp_line(int slot, int refresh);
// The name line: a text, or null for the current planet's name.
void show_name_line(const char* text, int refresh);
// The map view's drag and hover (ui/tactical_map_scroll).
int map_drag_hover(struct tactical_map* view);
// Screen objects of the map-like screens (null until the screens exist).
extern screen* map_screen;
extern screen* transport_screen;
extern screen* purchase_screen;
extern screen* unit_info_screen;
