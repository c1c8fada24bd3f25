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
// Badge marker of the unit's cell (value -1: its current strength).
void draw_unit_badge(unit* u, int value);
// Recounts a planet's tallies.
void count_planet_units(map_record* map);
// Movement range of a unit into the move map.
void compute_move_range(unit* u, int refresh_sight);
// Selection on the map screen.
void deselect_unit(int redraw);
void show_selected_unit_panel(int redraw);
void reselect_unit(unit* u);
void select_and_center_unit(unit* u);
// Set while a go-to order is carried out.
extern int32_t go_to_running;
// Sight shading of the space view.
void set_space_sight_mode();
void shade_sight();
// Map screen.
void show_rp_line(int slot, int refresh);
// The name line: a text, or null for the current planet's name.
void show_name_line(const char* text, int refresh);
// Calls of show_name_line and the last text ("" for null; tests).
extern int name_line_calls;
extern std::string last_name_line;
// Pointer state: set between a right press and the next right release.
extern int32_t right_dragging;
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
