// The purchase screen: the player to move spends RP on units of its race and
// places them on the marked hexes of the reduced map pane on the left. On the
// right six slots (two columns, three rows) show one class each at its shown
// tech level, with arrows to change the level and to scroll through the
// classes, the selected type's statistics, the cost and RP lines, and
// buttons for the strategic map and for leaving.
#pragma once
#include <cstdint>

#include "ui/armed_press.h"
#include "screens/screen_kinds.h"
#include "ui/screen.h"
#include "world/unit_types.h"

struct widget;

// The screen's state for the whole run (not part of saved games): set by
// purchase_init at start-up only, so it survives closing the screen and the
// end of a game.
struct purchase_state_record {
  int32_t slot_type[6] = {-1, -1, -1, -1, -1, -1};  // unit type index, -1 empty
  int32_t slot_buyable[6] = {};
  int32_t selected_frame = -1;  // form index of the selected slot's frame
  int32_t selected_slot = -1;
  int32_t selected_type = -1;
  int32_t planet_mode[kNumRaces] = {};
  int32_t first_space_class[kNumRaces] = {};
  int32_t first_ground_class[kNumRaces] = {};
  uint8_t space_level[kNumRaces][kSpaceClasses] = {};   // shown level - 1
  uint8_t ground_level[kNumRaces][kGroundClasses] = {};
  int32_t tech_arrow_slot = -1;
};
extern purchase_state_record purchase_state;

// Lowest available tech level of every class and the first class of each
// race's six-slot window in both modes. A race without a ground class, or
// with fewer than six space classes, is a numbered fatal error.
void purchase_init();
// A click on hex of the current map while the screen is shown: buys one unit
// of the selected type there (or sets off the bomb) when the player can pay.
int buy_unit(screen* purchase, int hex);

class purchase_screen_class : public self_routed_screen {
 public:
  void screen_build() override;
  void screen_show() override;
  void screen_close() override;

  // Fills the six slots from the player's class window; mark: show the
  // placement view and mark the selected type's hexes.
  void fill_slots(int mark);
  // Selects slot s (-1 or an empty slot: none).
  void select_slot(int s);
  // The summary, labels and values of type t (-1: blank).
  void show_unit_stats(int t, int refresh);
  // One row of classes back (-1) or forward (+1).
  void scroll_classes(int direction);
  // The shown tech level of the tech-arrow slot one step up (+1) or down (-1).
  void change_tech_level(int direction);

  // The press's action for the next left release anywhere.
  armed_press armed;

  enum : int {
    W_BACKGROUND = 0,
    W_MAP = 5,
    W_LABELS = 7,
    W_VALUES = 8,
    W_SUMMARY_BACK = 9,
    W_COST = 10,
    W_CLASS = 11,
    W_LEVEL = 12,
    W_RP = 13,
    W_HELP = 14,
    W_STRATEGIC = 15,
    W_EXIT = 16,
    W_SLOTS = 17,  // slot s: frame 17 + 5 s, picture, arrows picture, up, down
    W_SCROLL_PICTURE = 47,
    W_SCROLL_BACK = 48,
    W_SCROLL_FORWARD = 49,
    W_COUNT = 50,
  };

  char help_text[64] = " ";
  char cost_text[42] = " ";
  char class_text[32] = " ";
  char level_text[32] = " ";
  char rp_text[32] = " ";
  char labels_text[200] = " ";
  char values_text[180] = " ";
  char slot_text[6][4] = {};
};
