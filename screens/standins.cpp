#include "screens/standins.h"

#include "app/game_state.h"
#include "ui/event_pump.h"

void status_report_screen_class::screen_done() {
  set_command_panel(1);
  next_state = MS_PLAY;
  state_changed = 1;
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

void map_area_press(widget*) {}
void map_area_move(widget*) {}
void map_area_enter(widget*) {}
void map_area_leave(widget*) {}

int strategic_map_opened = 0;
void enter_strategic_map(int) { ++strategic_map_opened; }
