#include "ui/standins.h"

#include "app/game_state.h"
#include "app/startup.h"
#include "media/music.h"
#include "media/sound_fx.h"
#include "media/standins.h"
#include "platform/clock.h"
#include "rules/combat_results.h"
#include "rules/hex_info.h"
#include "ui/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/standins_world.h"

void screen::screen_show() { current_screen = this; }

screen* current_screen = nullptr;
screen* intro_screen = nullptr;
screen* title_screen = nullptr;
screen* battle_select_screen = nullptr;
screen* load_screen = nullptr;
screen* war_setup_screen = nullptr;
screen* briefing_screen = nullptr;
screen* net_connect_screen = nullptr;
screen* net_setup_screen = nullptr;
screen* end_screen = nullptr;
screen* status_report_screen = nullptr;
screen* interstitial_screen = nullptr;
screen* credits_screen = nullptr;
message_box* one_button_box = nullptr;

namespace {
std::function<void()> g_pump_hook;

screen** const g_screens[] = {&intro_screen,  &title_screen,         &battle_select_screen,
                              &load_screen,   &war_setup_screen,     &briefing_screen,
                              &net_connect_screen, &net_setup_screen, &end_screen,
                              &status_report_screen, &interstitial_screen, &credits_screen};

// The screens that play the menu music.
int menu_music_screen() {
  screen* const s = current_screen;
  return s && (s == battle_select_screen || s == war_setup_screen || s == credits_screen ||
               s == net_connect_screen || s == net_setup_screen || s == briefing_screen)
             ? 1
             : 0;
}
}  // namespace

void create_screens() {
  free_screens();
  for (screen** s : g_screens) *s = new screen();
  one_button_box = new message_box();
  music_set_menu_screen_test(menu_music_screen);
}

void free_screens() {
  for (screen** s : g_screens) {
    delete *s;
    *s = nullptr;
  }
  delete one_button_box;
  one_button_box = nullptr;
  current_screen = nullptr;
}

void set_pump_events_hook(std::function<void()> hook) { g_pump_hook = std::move(hook); }

// Until the real screens exist: the intro ends at once and the title screen
// chooses "Exit Game"; every other screen just waits.
int pump_events() {
  if (g_pump_hook) {
    g_pump_hook();
    return 0;
  }
  sound_fx_service();
  music_poll(&music);
  if (current_screen && current_screen == intro_screen) {
    next_state = MS_TITLE;
    state_changed = 1;
  } else if (current_screen && current_screen == title_screen) {
    shutdown_game();
  } else {
    platform::sleep_ms(10);
  }
  return 0;
}

int graphics_start() { return display_init(); }
void load_hexcol_shapes() {}
void timer_table_clear() {}
void load_cursors() {}
void select_cursor(int) {}
void animation_timers_stop() {}
void set_command_panel(int mode) { map_panels.command_panel = mode; }
void back_to_map() {}

// Until the event dispatcher exists, one input event is taken and dropped, so
// that closing the window still reaches its quit handler during waits.
int poll_event() {
  input_event event;
  return get_input_event(&event);
}
int cursor_dirty() { return 0; }
tactical_map* shown_map_view() { return shown_view(); }
int animate_tactical_map(tactical_map*) { return 0; }

// The mouse cursor and the map screen's key-help overlay drawn into a copy.
int32_t key_help_on = 0;
void draw_key_help() {}
int redraw_cursor(cursor_rect*, clip_rect*) { return 0; }
void cursor_restore_under() {}

std::string last_message_line;
void message_line_show(const char* text, int) { last_message_line = text ? text : ""; }
void message_timer_stop() {}
void message_line_clear() {}
void show_unit_status(int fuel, int ammo, int experience, int) {
  map_panels.status[0] = fuel;
  map_panels.status[1] = ammo;
  map_panels.status[2] = experience;
}
int tactical_hex_on_screen(const tactical_map*, int) { return 1; }
int bring_hex_into_view(tactical_map*, int) { return 0; }
int tactical_map_show_pair(tactical_map*, int, int) { return 0; }
void tactical_hex_draw_cursor(tactical_map*, int, int) {}

std::vector<drawn_cell_shape> drawn_cell_shapes;
void tactical_hex_draw_shape(tactical_map* view, int hex, const shape_table* shapes, int frame, int, int dx, int dy) {
  drawn_cell_shapes.push_back({view, hex, shapes, frame, dx, dy});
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
  if (map != nullptr && hex_on_map(map, hex) && the_rules.can_see_hex(map, hex)) show_owner_line(race, text, refresh);
}

void show_unit_panel(int race, const char* text, int entrenchment, int experience, int) {
  map_panels.panel_race = race;
  map_panels.panel_text = text ? text : "";
  map_panels.entrenchment = entrenchment;
  map_panels.experience = experience;
  ++map_panels.panel_draws;
}

void show_unit_panel_name(int race, const char* text, int refresh) { show_unit_panel(race, text, -1, -1, refresh); }

void show_hex_tooltip(int hex, int terrain_class, int column, int row, int) {
  map_panels.tooltip = hex < 0 ? std::string()
                               : std::to_string(terrain_class) + " " + std::to_string(column) + "," +
                                     std::to_string(row);
}

void set_panel_ground_battle(int flag) { map_panels.ground_battle = flag; }

void hover_hex(int hex, int redraw) {
  if (hex < 0 || map_screen == nullptr || current_screen != map_screen) return;
  const int cursor = combat_odds_preview(hex);
  select_cursor(cursor >= 0 ? cursor : 0);
  show_hex_info(hex, redraw);
}

void text_entry_close() {}

int ground_war_asked = 0;
void ask_ground_war() { ground_war_asked = 1; }
void ask_ground_war2() { ground_war_asked = 2; }

int unit_info_opened = 0;
void open_unit_info() { ++unit_info_opened; }

int right_double_click = 0;

void return_to_map_screen(int) {
  if (map_screen != nullptr) map_screen->screen_show();
}
void select_unit_and_return(unit* u) {
  game_state.selected_unit = u;
  return_to_map_screen(1);
}
void message_line_open(int) { game_state.option_bits |= OPT_MESSAGE_LINE; }
void message_line_print(const char* text, int, int, int) { last_message_line = text ? text : ""; }
void message_line_close(int) { game_state.option_bits &= ~OPT_MESSAGE_LINE; }
