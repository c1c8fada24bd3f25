// Game screens used by the frame before they exist: each is an empty
// screen, and the load and war setup screens send the player back to the
// battle selection. Each is replaced in place when its screen arrives.
#pragma once
#include <cstdint>

#include "ui/standins.h"

class screen;
struct unit;
struct widget;

// A screen not built yet that returns to the battle selection: shown, it
// asks the next pump pass to show it again, and that second showing leaves.
class back_to_battle_select_screen : public empty_screen {
 public:
  void screen_show() override;

 private:
  bool leaving_ = false;
};

class war_setup_screen_class : public back_to_battle_select_screen {};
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
class net_connect_screen_class : public empty_screen {};
class net_players_screen_class : public empty_screen {};
class race_stats_screen_class : public empty_screen {};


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
