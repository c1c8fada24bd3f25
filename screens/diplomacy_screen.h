// The diplomacy screen: for the side to move, how every race it has met
// stands toward it (a marker in each race's triangle of war, friendship and
// unconcern, and where an RP gift would move it), its message log, and
// sending RP to those races. Offers are prepared per viewing race and kept
// for the whole run.
#pragma once
#include <cstdint>

#include "screens/screen_kinds.h"
#include "ui/screen.h"

constexpr int kDiplomacyPanels = 6;
constexpr int kOfferTextSize = 10;

class diplomacy_screen_class : public self_routed_screen {
 public:
  void screen_build() override;
  void screen_show() override;
  void screen_close() override;

  int32_t slot_races[kDiplomacyPanels] = {};
  int32_t offers[7][kDiplomacyPanels] = {};
  char offer_texts[kDiplomacyPanels][kOfferTextSize] = {};
  char slot_line[96] = {};
  char status_line[96] = {};
  widget* pressed_button = nullptr;
  void (*release_action)(diplomacy_screen_class* s, widget* w) = nullptr;
  shape_table* markers = nullptr;

  // The viewer: the race and slot of the side to move on the current map.
  int viewer_race() const;
  int viewer_slot() const;
  void draw_log(int refresh);
  void draw_markers();
};

// The offer's text: "%3.1fK" of thousands from 1000 on, else "%3.0f"; cut to
// the text's room.
void format_offer(char (&text)[kOfferTextSize], int offer);
