// What the rules, the turn engine, the computer players and the framework
// ask of the map screen: its status lines and panels, the command panel, the
// hot keys and the way back to it. The map screen (screens/map_screen*,
// screens/command_panel*) defines them; every show operation does nothing
// while another screen is current, so callers need not check.
#pragma once

struct map_record;
struct tactical_map;
struct unit;

// The map view shown on the map screen, or null.
tactical_map* shown_map_view();

// Command panel (screens/command_panel.h has the rest).
void set_command_panel(int mode);
void set_panel_ground_battle(int flag);
int map_hot_keys(int ch);
int map_cursor_keys(int code);

// Status lines and panels.
void show_rp_line(int slot, int refresh);
void show_status_text(const char* text, int refresh);
void show_hex_tooltip(int hex, int terrain_class, int column, int row, int refresh);
void hover_hex(int hex, int redraw);
void show_unit_panel(int race, const char* text, int entrenchment, int pips, int refresh);
void show_unit_panel_name(int race, const char* text, int refresh);
void show_hex_name(const char* text, map_record* map, int hex, int refresh);
void show_name_line(const char* text, int refresh);
void show_unit_status(int fuel, int ammo, int experience, int refresh);
void show_combat_forecast(int attacker_loss, int defender_loss, int refresh);
void show_owner_line_at(map_record* map, int hex, int race, const char* text, int refresh);
void show_owner_line(int race, const char* text, int refresh);
void refresh_status_line();

// Back to the map screen.
void return_to_map_screen(int refresh);
void back_to_map();
void select_unit_and_return(unit* u);
void ask_ground_war();
void ask_ground_war2();
void leave_strategic_map();
void open_unit_info();
