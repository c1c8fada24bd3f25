// Services of the map screen (its form, message line, map view drawing and
// scrolling, hot keys and command panel) used by the screen framework and the
// turn engine before the map screen exists. Each is replaced in place when it
// arrives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/message_line.h"
#include "ui/screen.h"

struct map_record;
struct tactical_map;
struct shape_table;

// A screen that is not built yet: one full-screen widget without a picture;
// showing it only makes it current.
class empty_screen : public screen {
 public:
  void screen_build() override;
  void screen_show() override;
  void screen_on_release(int) override {}
  const char* screen_help_text(int) override { return nullptr; }
  void screen_on_press(int) override {}
};

// The map screen.
class map_screen_class : public empty_screen {};

// The map view shown on the map screen, or null.
tactical_map* shown_map_view();
// The map screen's hot keys: 1 when the key was taken.
int map_hot_keys(int ch);
int map_cursor_keys(int n);


// Fills the map screen's command buttons (mode 1 the main panel).
void set_command_panel(int mode);
// Returns to the map screen.
void back_to_map();
// Stands for the selected unit's status panel (-1 values: an empty panel).
void show_unit_status(int fuel, int ammo, int experience, int refresh);
// Stands for the expected-losses panel: the last numbers shown (tests).
void show_combat_forecast(int attacker_loss, int defender_loss, int refresh);
extern int last_combat_forecast[2];

// ---- Map screen panels and the parts of a map click that the map screen
// answers (stand-ins until the map screen exists) ----
// What the panel lines show, as their stand-ins last drew them (tests).
struct map_panels_record {
  std::string name_line;
  int owner_race = -1;
  std::string owner_text;
  int panel_race = -1;
  std::string panel_text;
  int entrenchment = -1;
  int experience = -1;
  int status[3] = {-1, -1, -1};  // fuel, ammunition, experience
  int panel_draws = 0;           // calls of show_unit_panel and show_unit_panel_name
  std::string tooltip;
  int command_panel = -1;        // last set_command_panel mode
  int ground_battle = 0;         // last set_panel_ground_battle flag
};
extern map_panels_record map_panels;
// Stands for the name line: null shows the current planet's name.
void show_name_line(const char* text, int refresh);
// Stands for the name line of a hex: the text when the viewing player may see the hex, else the map's name.
void show_hex_name(const char* text, map_record* map, int hex, int refresh);
// Stands for the owner line with its race emblem (-1 none).
void show_owner_line(int race, const char* text, int refresh);
// Stands for the owner line of a hex: shown only when the viewing player may see the hex.
void show_owner_line_at(map_record* map, int hex, int race, const char* text, int refresh);
// Stands for the hover panel with race emblem, text, entrenchment and experience (-1: not shown).
void show_unit_panel(int race, const char* text, int entrenchment, int experience, int refresh);
void show_unit_panel_name(int race, const char* text, int refresh);
// Stands for the status-line text of a hex.
void show_hex_tooltip(int hex, int terrain_class, int column, int row, int refresh);
// Stands for telling the command panel whether a ground battle runs on the current map.
void set_panel_ground_battle(int flag);
// Stands for the map screen's hover: the attack cursor from the odds preview and the hex information.
void hover_hex(int hex, int redraw);
// Stands for closing the text entry: nothing is open.
// Stands for the "Ground\nWar?" question (1: ask_ground_war, 2: ask_ground_war2; 0 none asked).
void ask_ground_war();
void ask_ground_war2();
extern int ground_war_asked;
// Stands for opening the unit information screen for the selected unit: only counts the calls.
void open_unit_info();
extern int unit_info_opened;
// Stands for the framework's flag of a right press within 300 ms of the previous one.

// ---- The map screen's services for ground battles and landings ----
// Stands for showing the map screen again: it becomes the current screen.
void return_to_map_screen(int refresh);
// Stands for selecting a transport again after a landing and returning to the map screen.
void select_unit_and_return(struct unit* u);
