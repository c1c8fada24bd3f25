// What the world asks of the screens above it: message boxes, the message
// line, the map screen's lines and command panel, the mouse cursor, the map
// animations and the colour look-up tables. The screens' owners live in
// higher folders; the program registers them when it starts
// (kv::install_layer_hooks). Unset: nothing is shown.
#pragma once

struct map_record;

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
};
void set_screen_hooks(const screen_hooks& hooks);

// Each asks the registered owner (see ui/message_box.h, ui/message_line.h,
// ui/map_screen_services.h, ui/cursor.h, ui/timers.h, ui/event_pump.h and
// media/media_files.h for what they do).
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
}  // namespace screen_hook
