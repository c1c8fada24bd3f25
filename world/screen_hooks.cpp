#include "world/screen_hooks.h"

namespace {
screen_hooks g_hooks;
}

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
void select_lk_table(const map_record* map, int kind) {
  if (g_hooks.select_lk_table) g_hooks.select_lk_table(map, kind);
}
}  // namespace screen_hook
