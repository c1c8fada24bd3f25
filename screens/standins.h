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

// A screen opened from the map screen and not built yet: X or Enter goes
// back to the map.
class back_to_map_screen : public empty_screen {
 public:
  void screen_close() override;
  void screen_done() override;
};

class war_setup_screen_class : public back_to_battle_select_screen {};
// The save and the load screen; origin: the screen the load was asked from
// (0 the map screen, which it goes back to at once; 1 the battle selection).
class saveload_screen : public back_to_battle_select_screen {
 public:
  void screen_show() override;
  int32_t origin = -1;
  int32_t slot = -1;
};
class net_connect_screen_class : public empty_screen {};
class net_players_screen_class : public empty_screen {};
class race_stats_screen_class : public back_to_map_screen {};


