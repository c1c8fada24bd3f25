// The briefing screen: the chosen battle's title, the portraits of its two
// races and one side's orders at a time in a scrollable box of 52 columns by
// 20 lines. A click on a portrait switches the side; Begin Battle (or Enter)
// starts the battle. There is no way back to the battle selection.
#pragma once
#include <cstdint>

#include "screens/screen_kinds.h"
#include "ui/screen.h"

constexpr int kBriefingColumns = 52;
constexpr int kBriefingLines = 20;

class briefing_screen_class : public screen {
 public:
  ROUTED_SCREEN_OPERATIONS
  void screen_done() override;

  shape_table* common_shapes = nullptr;  // "shapes\screens.shp"
  shape_table* arrow_shapes = nullptr;   // "shapes\battles.shp"
  widget* left_portrait = nullptr;
  widget* right_portrait = nullptr;
  widget* title = nullptr;
  widget* text_box = nullptr;
  widget* up_arrow = nullptr;
  widget* down_arrow = nullptr;
  int32_t scroll_held = 0;
  int32_t shown_side = 1;
  int32_t first_line = 0;
  char text[kBriefingLines * (kBriefingColumns + 1) + 1] = {};

  // Composes the page of shown_side from a first line; returns the first
  // line shown.
  int compose(int from);
  // The text box again, with the arrows as the held scroll shows them.
  void redraw_text(int direction);
  void mark_shown_portrait();
};

// The portrait of a race in "shapes\screens2.shp" (races 0..6; any other
// race fails check 3918 and gives 0).
int briefing_portrait(int race);
