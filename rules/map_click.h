// What a click on a hex of the shown map does, by the screen that receives
// it and what stands in the hex: select a unit, enter a planet, move or
// attack with the selected unit, buy, or show information.
#pragma once

struct unit;

// The shift state of a click: bits of the keyboard's shift flags.
enum : int { CLICK_SHIFT = 0x03, CLICK_CTRL = 0x04 };
// Left click on a hex of the current map; with Ctrl held (CLICK_CTRL) a unit
// selected by the click joins the go-to group. Returns 0.
int hex_click_action(int hex, int shift);
// Right click on a hex of the current map: with a double click the unit
// information, else the selection dropped. Returns 0.
int click_select_hex(int hex);

// The game screens' parts of a map click, registered by the screens at
// start-up (a missing one does nothing).
struct map_click_screens {
  void (*buy_unit)(int hex) = nullptr;                // purchase screen: buy the chosen type at the hex
  void (*show_selected_unit)(int hex, int own) = nullptr;  // unit information screen
  void (*show_unit)(unit* u, int own) = nullptr;           // unit information screen, another unit
};
void set_map_click_screens(const map_click_screens& screens);

// The units selected by Ctrl-clicks on the map screen, for a joint go-to;
// a selection without Ctrl empties it.
inline constexpr int kGoToGroupSize = 200;
struct go_to_group_list {
  int count = 0;
  unit* units[kGoToGroupSize] = {};
};
extern go_to_group_list go_to_group;
