#include "screens/standins.h"

#include "app/game_state.h"
#include "ui/event_pump.h"

void back_to_map_screen::screen_close() { back_to_map(); }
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

