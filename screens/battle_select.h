// The battle selection screen: the predefined battles eight to a page, the
// chosen battle's title and either side's orders, each side human or
// computer, the computer players' skill and starting RP, and a start with
// RPs only or with the scenario's units. From here the player begins the
// battle (through the briefing), loads a saved game, goes to the war setup
// or back to the title.
//
// Its buttons do not go through the generic callbacks: every button's press
// runs the screen's own press handler, which may arm a release action, and
// the background's release runs the armed action wherever the mouse button
// is let go. Enter does nothing here.
#pragma once
#include <cstdint>

#include "screens/screen_kinds.h"
#include "ui/screen.h"

constexpr int kOrdersColumns = 31;
constexpr int kOrdersLines = 23;
constexpr int kBattlesPerPage = 8;

class battle_select_screen_class : public self_routed_screen {
 public:
  void screen_build() override;
  void screen_show() override;

  // State kept between visits.
  int32_t battle_page = 0;
  int32_t orders_side = 1;
  int32_t orders_first_line = 0;
  char orders_text[kOrdersLines * (kOrdersColumns + 1) + 1] = {};
  int32_t orders_first_show = 1;
  int32_t side_human[2] = {1, 0};
  int32_t skill_button = 2;
  int32_t rp_button = 2;
  widget* pressed_button = nullptr;
  void (*release_action)(battle_select_screen_class* s, widget* w) = nullptr;
  char help_buffer[160] = {};

  // The parts that change: markers, rows, race pictures and the list.
  void redraw_dynamic();
  // Composes the orders page of orders_side from orders_first_line.
  int compose_orders(int first_line);
  void redraw_orders();
};

// The picture of a race in "shapes\battles.shp" (races 0..6; any other race
// fails the given check).
int battle_race_picture(int race, int check);
