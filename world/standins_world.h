// Services of the turn engine, sight and the map screen that the world model
// calls before their owners exist. Each is replaced where it is defined when
// its real version arrives.
#pragma once
#include <cstdint>
#include <string>

struct map_record;
struct unit;
class screen;

// Map screen.
void show_rp_line(int slot, int refresh);
void map_drag_hover(struct tactical_map* view);
void animation_timers_start();
// The screen shown at the next pass of the event pump.
extern screen* pending_screen;
// A message box without buttons that closes by itself, shown at once.
void show_timed_message(const char* text, int race, int next_action);
// The last text shown that way (tests).
extern std::string last_timed_message;
// Screen objects of the map-like screens (null until the screens exist).
extern screen* map_screen;
extern screen* transport_screen;
extern screen* purchase_screen;
extern screen* unit_info_screen;
