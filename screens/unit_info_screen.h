// The unit information screen: one unit's picture, name, strength, fuel,
// ammunition, experience and two columns of statistics, with the map in a
// reduced pane on the left. Own units are stepped through with the previous
// and next buttons; on a planet units of other sides are shown by clicking
// them. A click on a warship's picture opens the ship information screen.
#pragma once
#include <cstdint>

#include "ui/armed_press.h"
#include "screens/screen_kinds.h"
#include "ui/screen.h"

struct unit;

// What the screen shows, for the whole run.
struct unit_info_state_record {
  unit* shown = nullptr;     // the unit shown
  int32_t own = 0;           // 1: the player's own, selected unit
  unit* own_unit = nullptr;  // the player's unit the steps start from and closing selects again
};
extern unit_info_state_record unit_info_state;

// Shows the player's selected unit, which stands on hex (own is 1).
void unit_info_show_selected(screen* info, int hex, int own);
// Shows a unit of another side on the current map (own is 0).
void unit_info_show_unit(screen* info, unit* u, int own);

class unit_info_screen_class : public self_routed_screen {
 public:
  void screen_build() override;
  void screen_show() override;
  void screen_close() override;

  // Fills the picture, title and panel texts for the unit and draws them.
  void show(unit* u, int own);
  // The fuel, ammunition and experience panel of the shown unit.
  void show_status();

  armed_press armed;

  enum : int {
    W_BACKGROUND = 0,
    W_MAP = 5,
    W_STEP_FRAME = 6,
    W_NEXT = 7,
    W_PREVIOUS = 8,
    W_PICTURE_FRAME = 9,
    W_PICTURE = 10,
    W_EXIT = 11,
    W_STATUS = 12,
    W_TITLE = 13,
    W_PANEL = 14,
    W_HEADING = 15,
    W_UPPER_LABELS = 16,
    W_UPPER_VALUES = 17,
    W_LOWER_LABELS = 18,
    W_LOWER_VALUES = 19,
    W_COUNT = 20,
  };

  char title[128] = "";
  char heading[64] = "";
  char upper_labels[256] = "";
  char upper_values[160] = "";
  char lower_labels[256] = "";
  char lower_values[160] = "";
};
