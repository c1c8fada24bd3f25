/*
 * Passes requests from the game rules up to the screens without depending on the code that draws
 * them. One table of function pointers holds the receivers; set_screen_hooks fills it, and each
 * function in screen_hook looks up its own entry and hands its arguments on unchanged. An entry
 * that is not set makes the call do nothing, or return null or 0 where a result is due. The rules
 * can therefore run with no screens registered at all.
 */
#include "world/screen_hooks.h"

namespace {
// The pointers start as null through the defaults in the struct, so calls made before registration
// already find a valid, empty table.
screen_hooks g_hooks;
}

// Replaces the whole table and merges nothing: an entry left null in hooks switches off one that
// was set before. Passing a default screen_hooks turns everything off.
void set_screen_hooks(const screen_hooks& hooks) { g_hooks = hooks; }

namespace screen_hook {
void show_no_button_box(const char* text, int race_picture, int next_action) {
  if (g_hooks.show_no_button_box) g_hooks.show_no_button_box(text, race_picture, next_action);
}
void close_no_button_box() {
  if (g_hooks.close_no_button_box) g_hooks.close_no_button_box();
}
void show_one_button_box_later(const char* text, int race_picture, int next_action) {
  if (g_hooks.show_one_button_box_later) g_hooks.show_one_button_box_later(text, race_picture, next_action);
}
void show_timed_message(const char* text, int race_picture, int next_action) {
  if (g_hooks.show_timed_message) g_hooks.show_timed_message(text, race_picture, next_action);
}
void show_interstitial() {
  if (g_hooks.show_interstitial) g_hooks.show_interstitial();
}
// Saving reports its failure through this call, so without a hook only the return value of
// save_game tells of it.
void message_line_show(const char* text, int refresh) {
  if (g_hooks.message_line_show) g_hooks.message_line_show(text, refresh);
}
void show_rp_line(int slot, int refresh) {
  if (g_hooks.show_rp_line) g_hooks.show_rp_line(slot, refresh);
}
void show_name_line(const char* text, int refresh) {
  if (g_hooks.show_name_line) g_hooks.show_name_line(text, refresh);
}
void set_command_panel(int mode) {
  if (g_hooks.set_command_panel) g_hooks.set_command_panel(mode);
}
void hide_mouse_cursor() {
  if (g_hooks.hide_mouse_cursor) g_hooks.hide_mouse_cursor();
}
void select_cursor(int n) {
  if (g_hooks.select_cursor) g_hooks.select_cursor(n);
}
void animation_timers_start() {
  if (g_hooks.animation_timers_start) g_hooks.animation_timers_start();
}
void end_right_drag() {
  if (g_hooks.end_right_drag) g_hooks.end_right_drag();
}
// The map is const here, while show_hex_name and show_owner_line_at hand their hooks a map that
// may be changed.
void select_lk_table(const map_record* map, int kind) {
  if (g_hooks.select_lk_table) g_hooks.select_lk_table(map, kind);
}
void show_one_button_box(const char* text, int race_picture, int next_action) {
  if (g_hooks.show_one_button_box) g_hooks.show_one_button_box(text, race_picture, next_action);
}
void set_one_button_box_next_action(int next_action) {
  if (g_hooks.set_one_button_box_next_action) g_hooks.set_one_button_box_next_action(next_action);
}
// Null can mean that no hook is set or that the hook itself returned null, so callers must be
// ready for it either way.
screen* current_screen() { return g_hooks.current_screen ? g_hooks.current_screen() : nullptr; }
void show_screen(screen* s) {
  if (g_hooks.show_screen) g_hooks.show_screen(s);
}
// Without a hook the answer is 0, which callers read as no double click.
int right_double_click() { return g_hooks.right_double_click ? g_hooks.right_double_click() : 0; }
void message_line_open(int refresh) {
  if (g_hooks.message_line_open) g_hooks.message_line_open(refresh);
}
void message_line_close(int refresh) {
  if (g_hooks.message_line_close) g_hooks.message_line_close(refresh);
}
void message_line_print(const char* text, int x, int colour, int refresh) {
  if (g_hooks.message_line_print) g_hooks.message_line_print(text, x, colour, refresh);
}
// The default argument belongs to the declaration in the header; a call through a function pointer
// has no defaults, so the value is always passed on.
void message_line_clear(int ignored) {
  if (g_hooks.message_line_clear) g_hooks.message_line_clear(ignored);
}
void message_timer_stop() {
  if (g_hooks.message_timer_stop) g_hooks.message_timer_stop();
}
void text_entry_close() {
  if (g_hooks.text_entry_close) g_hooks.text_entry_close();
}
void show_unit_status(int fuel, int ammo, int experience, int refresh) {
  if (g_hooks.show_unit_status) g_hooks.show_unit_status(fuel, ammo, experience, refresh);
}
void back_to_map() {
  if (g_hooks.back_to_map) g_hooks.back_to_map();
}
void show_unit_panel_name(int race, const char* text, int refresh) {
  if (g_hooks.show_unit_panel_name) g_hooks.show_unit_panel_name(race, text, refresh);
}
void show_unit_panel(int race, const char* text, int entrenchment, int pips, int refresh) {
  if (g_hooks.show_unit_panel) g_hooks.show_unit_panel(race, text, entrenchment, pips, refresh);
}
void show_hex_tooltip(int hex, int terrain_class, int column, int row, int refresh) {
  if (g_hooks.show_hex_tooltip) g_hooks.show_hex_tooltip(hex, terrain_class, column, row, refresh);
}
void show_hex_name(const char* text, map_record* map, int hex, int refresh) {
  if (g_hooks.show_hex_name) g_hooks.show_hex_name(text, map, hex, refresh);
}
void set_panel_ground_battle(int flag) {
  if (g_hooks.set_panel_ground_battle) g_hooks.set_panel_ground_battle(flag);
}
void hover_hex(int hex, int redraw) {
  if (g_hooks.hover_hex) g_hooks.hover_hex(hex, redraw);
}
// This and show_owner_line have separate entries; setting one does not serve calls to the other.
void show_owner_line_at(map_record* map, int hex, int race, const char* text, int refresh) {
  if (g_hooks.show_owner_line_at) g_hooks.show_owner_line_at(map, hex, race, text, refresh);
}
void show_owner_line(int race, const char* text, int refresh) {
  if (g_hooks.show_owner_line) g_hooks.show_owner_line(race, text, refresh);
}
void show_combat_forecast(int attacker_loss, int defender_loss, int refresh) {
  if (g_hooks.show_combat_forecast) g_hooks.show_combat_forecast(attacker_loss, defender_loss, refresh);
}
// unit is only declared, not defined, in the header, which is enough because the pointer is passed
// on and never followed here.
void select_unit_and_return(unit* u) {
  if (g_hooks.select_unit_and_return) g_hooks.select_unit_and_return(u);
}
void return_to_map_screen(int refresh) {
  if (g_hooks.return_to_map_screen) g_hooks.return_to_map_screen(refresh);
}
void open_unit_info() {
  if (g_hooks.open_unit_info) g_hooks.open_unit_info();
}
void ask_ground_war() {
  if (g_hooks.ask_ground_war) g_hooks.ask_ground_war();
}
// Has its own entry beside ask_ground_war and does not fall back on it when unset.
void ask_ground_war2() {
  if (g_hooks.ask_ground_war2) g_hooks.ask_ground_war2();
}
}  // namespace screen_hook
