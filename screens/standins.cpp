#include "screens/standins.h"

#include "app/game_state.h"
#include "ui/event_pump.h"

void purchase_init() {}

void back_to_map_screen::screen_close() {
  // Leaving the unit information ends its hold on the move ranges.
  game_state.option_bits2 &= ~OPT2_UNIT_INFO_OPEN;
  back_to_map();
}
void back_to_map_screen::screen_done() { screen_close(); }

void saveload_screen::screen_show() {
  if (origin == 0) {
    empty_screen::screen_show();
    back_to_map();
    return;
  }
  back_to_battle_select_screen::screen_show();
}

void back_to_battle_select_screen::screen_show() {
  empty_screen::screen_show();
  if (!leaving_) {
    leaving_ = true;
    pending_screen = this;
    return;
  }
  leaving_ = false;
  next_state = MS_BATTLE_SELECT;
  state_changed = 1;
}

int last_buy_hex = -1;
void buy_unit(screen*, int hex) { last_buy_hex = hex; }

int last_info_hex = -1;
void unit_info_show_selected(screen*, int hex, int) { last_info_hex = hex; }

unit* last_info_unit = nullptr;
void unit_info_show_unit(screen*, unit* u, int) { last_info_unit = u; }

