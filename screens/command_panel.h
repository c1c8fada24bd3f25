// The map screen's command panel: twelve buttons under a two-line caption,
// filled by one builder per situation (main menu, options, the selected
// unit, volumes, landing, strategic map, go-to, game menu, a yes/no
// question), and the hot keys of the shown set with their key-help overlay.
#pragma once
#include <cstdint>

constexpr int kPanelSlots = 12;
constexpr int kPanelBlankFace = 4;
constexpr int kHotKeyCapacity = 20;  // 19 keys and the terminator

// Modes of set_command_panel.
enum panel_mode : int {
  PANEL_LAST = -1,
  PANEL_OPTIONS = 0,
  PANEL_MAIN = 1,
  PANEL_UNIT = 2,
  PANEL_SOUND = 3,
  PANEL_MUSIC = 4,
  PANEL_GAME_MENU = 5,
  PANEL_KEEP = 6,
  PANEL_LANDING = 7,
  PANEL_STRATEGIC = 8,
  PANEL_GO_TO = 9,
  PANEL_AI = 10,
  PANEL_UNIT_OPTIONS = 11,
};

struct command_panel_record {
  int32_t shape[kPanelSlots] = {};
  int32_t command[kPanelSlots] = {};  // 0 blank, 100 + id greyed
  int32_t ground_battle = 0;
  char hot_keys[kHotKeyCapacity] = {};
  int32_t hot_key_command[kHotKeyCapacity] = {};
  char caption[32] = {};
  int32_t last_mode = PANEL_MAIN;
};
extern command_panel_record command_panel;

// Rebuilds the panel for a mode (-1 the last mode again).
void set_command_panel(int mode);
void set_panel_ground_battle(int flag);
// The yes/no question: Yes (key Y) runs yes_command, No (key N) no_command.
void panel_ask(const char* caption, int yes_command, int no_command);
// Twelve blank buttons under a caption.
void panel_caption_only(const char* caption);
int panel_command_at(int slot);
// The first slot carrying the command id, or -1.
int panel_slot_of_command(int id);
// Puts the panel on the map screen's caption and faces (map screen only).
void apply_command_panel(const char* caption);
// A typed character on the map screen: 1 when it was used.
int map_hot_keys(int ch);
// Cursor keys 1..6 (up, down, left, right, page up, page down).
int map_cursor_keys(int code);
// The key-help overlay, drawn by every screen refresh while it is on.
void draw_key_help();
// Back to the start-up state (a new run of the tests).
void reset_command_panel();
