// The map screen: the hex map view in the middle, the RP, status and name
// lines across the top, the owner line, unit status panel and unit panel
// along the bottom (under the message line), the command panel on the right
// and edge strips that scroll the map. Presses on the map area become hex
// clicks; command buttons arm on press and run on the next release.
#pragma once
#include <cstdint>
#include <typeinfo>

#include "ui/map_screen_services.h"
#include "screens/screen_kinds.h"
#include "ui/screen.h"
#include "world/map_screens.h"

struct widget;

// Widgets of the map screen's form.
enum map_screen_widget : int {
  MW_BACKGROUND = 0,
  MW_TOP_EDGE = 1,
  MW_BOTTOM_EDGE = 2,
  MW_LEFT_EDGE = 3,
  MW_RIGHT_EDGE = 4,
  MW_MAP_AREA = 5,
  MW_RP_LINE = 6,
  MW_STATUS_LINE = 7,
  MW_NAME_LINE = 8,
  MW_UNIT_PANEL = 9,
  MW_OWNER_LINE = 10,
  MW_UNIT_STATUS = 11,
  MW_CAPTION = 12,
  MW_FIRST_FRAME = 13,
  MW_FIRST_FACE = 25,
  MW_COUNT = 37,
};
constexpr int kMapScreenCapacity = 41;
constexpr const char* kMapScreenShapes = "shapes\\tacscr.shp";

class map_screen_class final : public self_routed_screen {
 public:
  void screen_build() override;
  void screen_show() override;

  char status_text[80] = {};
  char rp_text[32] = {};
  char caption_text[32] = {};
  char name_text[80] = {};
  char panel_text[80] = {};
  char owner_text[80] = {};
  uint32_t ticker_time = 0;
  int32_t ticker_step = 0;
  char ticker_dots[10] = {};
  char ticker_line[40] = {};
  widget* armed_face = nullptr;
  void (*armed_action)(widget* face) = nullptr;
};

// The map screen object when it was built as the map screen, else null (no
// screen yet, or another kind of screen standing in for it). The class has no
// subclass, so its type is compared without a cast's walk of the hierarchy.
inline map_screen_class* built_map_screen() {
  if (map_screen == nullptr || typeid(*map_screen) != typeid(map_screen_class)) return nullptr;
  return static_cast<map_screen_class*>(map_screen);
}

// 1 while the map screen is the current screen.
bool map_screen_is_current();
// The command panel on the caption and the twelve faces (no refresh).
void map_screen_apply_panel(const char* caption, const int32_t* shapes, const int32_t* commands);
// The status line: text centred, redrawn (refresh when asked).
void set_status_line(const char* text, int refresh);

// The map-area callbacks; the transport and unit screens use them on their
// own map panes.
void map_area_press(widget* w);
void map_area_press2(widget* w);
void map_area_move(widget* w);
void map_area_enter(widget* w);
void map_area_leave(widget* w);
// The edge strips' callbacks: the mouse resting on a strip scrolls the map
// (its user value the direction), except during a computer's turn and on
// the strategic overview.
void edge_scroll_enter_cb(widget* w);
void edge_scroll_leave_cb(widget* w);

// One step of the "AI Running" ticker in the status line (registered with
// the computer players as their ticker).
void map_screen_ai_ticker();

// Forgets the armed button and the ticker (a new run of the tests).
void reset_map_screen();
