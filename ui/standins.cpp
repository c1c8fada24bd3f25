/*
 * Records what the map's panels are asked to show as plain values, in map_panels and a few
 * globals, and draws none of it itself. Calls that name a hex first test that it is on the map and
 * visible, then pass on to the plain line functions. Mouse hovering picks a cursor from the odds
 * preview before asking for the hex's details. The ways back to the map go through map_screen's
 * own screen_show and do nothing while map_screen is null.
 */
#include "ui/standins.h"

#include "app/game_state.h"
#include "media/display.h"
#include "rules/combat_results.h"
#include "rules/hex_info.h"
#include "ui/cursor.h"
#include "ui/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/standins_world.h"

void empty_screen::screen_build() {
  form = form_alloc(1);
  form[0].at(0, 0).area(640, 480).no_fill();
  // form_alloc leaves the count to its caller; it must match the one widget allocated.
  widget_count = 1;
}

void empty_screen::screen_show() {
  show_form(form, widget_count, 0, 0);
  // Must follow show_form, which sets current_screen to null; in the other order no screen would
  // receive events.
  current_screen = this;
}

tactical_map* shown_map_view() { return shown_view(); }
int map_hot_keys(int) { return 0; }
int map_cursor_keys(int) { return 0; }


void set_command_panel(int mode) { map_panels.command_panel = mode; }
void back_to_map() {
  if (map_screen) map_screen->screen_show();
}

// The map screen's key-help overlay drawn into a copy.
int32_t key_help_on = 0;
void draw_key_help() {}

void show_unit_status(int fuel, int ammo, int experience, int) {
  map_panels.status[0] = fuel;
  map_panels.status[1] = ammo;
  map_panels.status[2] = experience;
}
int last_combat_forecast[2] = {-1, -1};
void show_combat_forecast(int attacker_loss, int defender_loss, int) {
  last_combat_forecast[0] = attacker_loss;
  last_combat_forecast[1] = defender_loss;
}

map_panels_record map_panels;

void show_name_line(const char* text, int) {
  if (text != nullptr) {
    map_panels.name_line = text;
  } else {
    // Null text asks for the current planet's name; an index such as -1 or MAX_PLANETS gives an
    // empty line.
    const int p = game_state.current_planet;
    map_panels.name_line = (p >= 0 && p < MAX_PLANETS) ? planet_maps[p].name : std::string();
  }
}

void show_hex_name(const char* text, map_record* map, int hex, int refresh) {
  if (map != nullptr && hex_on_map(map, hex) && the_rules.can_see_hex(map, hex))
    show_name_line(text, refresh);
  else
    show_name_line(map != nullptr ? map->name.c_str() : nullptr, refresh);
}

void show_owner_line(int race, const char* text, int) {
  map_panels.owner_race = race;
  map_panels.owner_text = text ? text : "";
}

void show_owner_line_at(map_record* map, int hex, int race, const char* text, int refresh) {
  // A hidden hex leaves the owner line as it was, while show_hex_name falls back to the map's
  // name.
  if (map != nullptr && hex_on_map(map, hex) && the_rules.can_see_hex(map, hex)) show_owner_line(race, text, refresh);
}

void show_unit_panel(int race, const char* text, int entrenchment, int experience, int) {
  map_panels.panel_race = race;
  map_panels.panel_text = text ? text : "";
  map_panels.entrenchment = entrenchment;
  map_panels.experience = experience;
  ++map_panels.panel_draws;
}

// The two -1 values take the places of entrenchment and experience.
void show_unit_panel_name(int race, const char* text, int refresh) { show_unit_panel(race, text, -1, -1, refresh); }

void show_hex_tooltip(int hex, int terrain_class, int column, int row, int) {
  // Class 3 at column 12, row 7 gives "3 12,7"; a negative hex empties the tooltip.
  map_panels.tooltip = hex < 0 ? std::string()
                               : std::to_string(terrain_class) + " " + std::to_string(column) + "," +
                                     std::to_string(row);
}

void set_panel_ground_battle(int flag) { map_panels.ground_battle = flag; }

void hover_hex(int hex, int redraw) {
  // The null test on map_screen is needed: with both pointers null the comparison alone would let
  // the call through.
  if (hex < 0 || map_screen == nullptr || current_screen != map_screen) return;
  const int cursor = combat_odds_preview(hex);
  select_cursor(cursor >= 0 ? cursor : 0);
  show_hex_info(hex, redraw);
}


int ground_war_asked = 0;
void ask_ground_war() { ground_war_asked = 1; }
void ask_ground_war2() { ground_war_asked = 2; }

int unit_info_opened = 0;
void open_unit_info() { ++unit_info_opened; }


void return_to_map_screen(int) {
  if (map_screen != nullptr) map_screen->screen_show();
}
void select_unit_and_return(unit* u) {
  // Set before the map is shown, so that its screen_show can already see the new selection.
  game_state.selected_unit = u;
  return_to_map_screen(1);
}
