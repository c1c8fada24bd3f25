// Game screens used by the frame before they exist: each is an empty
// screen, and the load screen sends the player back to the battle
// selection. Each is replaced in place when its screen arrives.
#pragma once
#include <cstdint>

#include "ui/standins.h"

class screen;
struct unit;
struct widget;

// Lowest available tech levels and usable classes for the purchase screen.
void purchase_init();

// A screen not built yet that returns to the battle selection: shown, it
// asks the next pump pass to show it again, and that second showing leaves.
class back_to_battle_select_screen : public empty_screen {
 public:
  void screen_show() override;

 private:
  bool leaving_ = false;
};

class planet_inventory_screen_class : public empty_screen {};
class unit_inventory_screen_class : public empty_screen {};
// The war status report shown before a human side's turn: until it is built,
// Enter goes on with the game as its button does.
class status_report_screen_class : public empty_screen {
 public:
  void screen_done() override;
};
// The save and the load screen; origin: the screen the load was asked from
// (1 the battle selection).
class saveload_screen : public back_to_battle_select_screen {
 public:
  int32_t origin = -1;
  int32_t slot = -1;
};
class unit_info_screen_class : public empty_screen {};
class purchase_screen_class : public empty_screen {};
class race_stats_screen_class : public empty_screen {};
class ship_info_screen_class : public empty_screen {};

// Stands for the purchase screen buying its chosen unit type at a clicked hex: only records the hex.
void buy_unit(screen* purchase, int hex);
extern int last_buy_hex;
// Stands for the unit information screen showing the selected unit at a clicked hex: only records the hex.
void unit_info_show_selected(screen* info, int hex, int own);
extern int last_info_hex;
// Stands for the unit information screen showing another unit found at a clicked hex: only records it.
void unit_info_show_unit(screen* info, unit* u, int own);
extern unit* last_info_unit;

// Stand for the map screen's map-area callbacks on the reduced map panes of
// the unit screens (press, mouse move, enter, leave): the map screen brings
// the hit test from a point to a hex; until then they do nothing.
void map_area_press(widget* w);
void map_area_move(widget* w);
void map_area_enter(widget* w);
void map_area_leave(widget* w);
// Stands for opening the strategic map for a unit (-1 none): only counts the calls.
void enter_strategic_map(int unit_id);
extern int strategic_map_opened;
