// Services of the turn engine, sight and the map screen that the world model
// calls before their owners exist. Each is replaced where it is defined when
// its real version arrives.
#pragma once
#include <cstdint>
#include <string>

#include "rules/standins.h"

struct map_record;
struct unit;
class screen;

// Unit services.
int supply_unit(unit_selection_record* selection, unit* u, int allow_enemy, int automatic);
unit* set_unit_experience(unit_selection_record* selection, unit* u, int total);
// Selection on the map screen; deselecting clears the movement range.
void deselect_unit(int redraw);
void show_selected_unit_panel(int redraw);
void reselect_unit(unit* u);
void select_and_center_unit(unit* u);
// Stands for the map screen's unit panels: the selected unit (hex >= 0) or none (-1).
void show_hex_selection(int hex, int redraw);
// Stands for the hex information panel (hex -1: cleared).
void show_hex_info(int hex, int refresh);
// Map screen.
void show_rp_line(int slot, int refresh);
// The name line: a text, or null for the current planet's name.
void show_name_line(const char* text, int refresh);
// Calls of show_name_line and the last text ("" for null; tests).
extern int name_line_calls;
extern std::string last_name_line;
void map_drag_hover(struct tactical_map* view);
// Screen objects of the map-like screens (null until the screens exist).
extern screen* map_screen;
extern screen* transport_screen;
extern screen* purchase_screen;
extern screen* unit_info_screen;
