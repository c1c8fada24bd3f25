// The planet inventory: eight to a page, the planets that matter to the side
// to move (first those where it fights, then the others where it is
// present, then the explored planets of other races), each with its
// picture, name, owner emblem and attack state; "Go To" centres the space
// map on the selected one.
#pragma once
#include <cstdint>

#include "screens/screen_kinds.h"
#include "ui/screen.h"

class planet_inventory_screen_class : public screen {
 public:
  ROUTED_SCREEN_OPERATIONS
  void screen_close() override;

  void collect_planets();
  void set_up_slots();
  void draw_page();
  bool slot_holds_planet(int slot) const { return offset + slot < count; }
  // Moves the selection by the line keys (1 up, 2 down, 3 left, 4 right).
  void move_selection(int direction);
  void turn_page(int direction);  // 1 previous, 2 next
  // The selected planet's index in the planet table, or -1 for an empty slot.
  int selected_planet() const;

  int32_t list[120] = {};
  int32_t count = 0;
  int32_t offset = 0;
  int32_t selected = 0;
  int32_t pages = 0;
  char page_text[32] = "";

  enum : int { W_BACKGROUND = 0, W_PREVIOUS = 1, W_NEXT = 2, W_GO_TO = 3, W_EXIT = 4, W_SLOTS = 5, W_HELP = 21, W_PAGE = 22, W_COUNT = 23 };
  widget& slot_widget(int s) { return form[W_SLOTS + 2 * s]; }
  widget& state_widget(int s) { return form[W_SLOTS + 2 * s + 1]; }
};
