// What the world and the rules ask of the screens above them: message boxes,
// the message line, the map screen's lines, panels and command panel, the
// current screen, the mouse cursor, the map animations and the colour
// look-up tables. The screens' owners live in
// higher folders; the program registers them when it starts
// (kv::install_layer_hooks). Unset: nothing is shown.
#pragma once
#include <cstdint>

// Next actions run when a message box closes.
enum : int32_t {
  NEXT_NONE = -1,             // end-of-game check, else animations on and the map redrawn
  NEXT_TRANSPORT_SCREEN = 0,  // show the transport screen, keep running the screen
  NEXT_TITLE = 1,
  NEXT_END_LOOP = 2,          // end the screen loop with next_state unchanged
  NEXT_STATUS_REPORT = 3,
  NEXT_PLAY = 4,
  NEXT_BACK_TO_MAP = 6,
  NEXT_LOAD_SCREEN = 8,
  NEXT_END_PLANET_BATTLE = 9,
  NEXT_END_TURN = 10,
};

class screen;
struct map_record;
struct unit;

struct screen_hooks {
  void (*show_no_button_box)(const char* text, int race_picture, int next_action) = nullptr;
  void (*close_no_button_box)() = nullptr;
  void (*show_one_button_box_later)(const char* text, int race_picture, int next_action) = nullptr;
  void (*show_timed_message)(const char* text, int race_picture, int next_action) = nullptr;
  void (*show_interstitial)() = nullptr;
  void (*message_line_show)(const char* text, int refresh) = nullptr;
  void (*show_rp_line)(int slot, int refresh) = nullptr;
  void (*show_name_line)(const char* text, int refresh) = nullptr;
  void (*set_command_panel)(int mode) = nullptr;
  void (*hide_mouse_cursor)() = nullptr;
  void (*select_cursor)(int n) = nullptr;
  void (*animation_timers_start)() = nullptr;
  void (*end_right_drag)() = nullptr;
  void (*select_lk_table)(const map_record* map, int kind) = nullptr;
  void (*show_one_button_box)(const char* text, int race_picture, int next_action) = nullptr;
  void (*set_one_button_box_next_action)(int next_action) = nullptr;
  screen* (*current_screen)() = nullptr;
  void (*show_screen)(screen* s) = nullptr;
  int (*right_double_click)() = nullptr;
  void (*message_line_open)(int refresh) = nullptr;
  void (*message_line_close)(int refresh) = nullptr;
  void (*message_line_print)(const char* text, int x, int colour, int refresh) = nullptr;
  void (*message_line_clear)(int ignored) = nullptr;
  void (*message_timer_stop)() = nullptr;
  void (*text_entry_close)() = nullptr;
  void (*show_unit_status)(int fuel, int ammo, int experience, int refresh) = nullptr;
  void (*back_to_map)() = nullptr;
  void (*show_unit_panel_name)(int race, const char* text, int refresh) = nullptr;
  void (*show_unit_panel)(int race, const char* text, int entrenchment, int pips, int refresh) = nullptr;
  void (*show_hex_tooltip)(int hex, int terrain_class, int column, int row, int refresh) = nullptr;
  void (*show_hex_name)(const char* text, map_record* map, int hex, int refresh) = nullptr;
  void (*set_panel_ground_battle)(int flag) = nullptr;
  void (*hover_hex)(int hex, int redraw) = nullptr;
  void (*show_owner_line_at)(map_record* map, int hex, int race, const char* text, int refresh) = nullptr;
  void (*show_owner_line)(int race, const char* text, int refresh) = nullptr;
  void (*show_combat_forecast)(int attacker_loss, int defender_loss, int refresh) = nullptr;
  void (*select_unit_and_return)(unit* u) = nullptr;
  void (*return_to_map_screen)(int refresh) = nullptr;
  void (*open_unit_info)() = nullptr;
  void (*ask_ground_war)() = nullptr;
  void (*ask_ground_war2)() = nullptr;
};
void set_screen_hooks(const screen_hooks& hooks);

// Each asks the registered owner (see ui/message_box.h, ui/message_line.h,
// ui/map_screen_services.h, ui/screen.h, ui/text_entry.h, ui/cursor.h,
// ui/timers.h, ui/event_pump.h and media/media_files.h for what they do).
namespace screen_hook {
void show_no_button_box(const char* text, int race_picture, int next_action);
void close_no_button_box();
void show_one_button_box_later(const char* text, int race_picture, int next_action);
void show_timed_message(const char* text, int race_picture, int next_action);
// The interstitial picture behind the messages of a long step.
void show_interstitial();
void message_line_show(const char* text, int refresh);
void show_rp_line(int slot, int refresh);
void show_name_line(const char* text, int refresh);
void set_command_panel(int mode);
void hide_mouse_cursor();
void select_cursor(int n);
void animation_timers_start();
// A right-button drag in progress ends (the button's release is not waited for).
void end_right_drag();
void select_lk_table(const map_record* map, int kind);
// The one-button box with a text, shown at once.
void show_one_button_box(const char* text, int race_picture, int next_action);
// The next action of the one-button box (nothing without the box).
void set_one_button_box_next_action(int next_action);
// The screen now shown (null when none).
screen* current_screen();
void show_screen(screen* s);
// 1 during a right-press callback within 300 ms of the last.
int right_double_click();
void message_line_open(int refresh);
void message_line_close(int refresh);
void message_line_print(const char* text, int x, int colour, int refresh);
void message_line_clear(int ignored = 0);
void message_timer_stop();
void text_entry_close();
void show_unit_status(int fuel, int ammo, int experience, int refresh);
void back_to_map();
void show_unit_panel_name(int race, const char* text, int refresh);
void show_unit_panel(int race, const char* text, int entrenchment, int pips, int refresh);
void show_hex_tooltip(int hex, int terrain_class, int column, int row, int refresh);
void show_hex_name(const char* text, map_record* map, int hex, int refresh);
void set_panel_ground_battle(int flag);
void hover_hex(int hex, int redraw);
void show_owner_line_at(map_record* map, int hex, int race, const char* text, int refresh);
void show_owner_line(int race, const char* text, int refresh);
void show_combat_forecast(int attacker_loss, int defender_loss, int refresh);
void select_unit_and_return(unit* u);
void return_to_map_screen(int refresh);
void open_unit_info();
void ask_ground_war();
void ask_ground_war2();
}  // namespace screen_hook
