// The screens on the builder's data with the first predefined battle built:
// its maps, players and units; the mouse cursor hidden. Tear-down frees the
// battle's maps and relations.
#pragma once
#include "base/game_state.h"
#include "rules/move_map.h"
#include "rules/relations.h"
#include "screens/purchase_screen.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/screen.h"
#include "world/tactical_map.h"
#include "world/bldscen.h"
#include "world/space_map_file.h"
#include "world/views.h"

namespace kvtest {

// Side 0 alone to move on the space map, the current map, with the purchase
// screen's choices fresh.
inline void side_zero_on_the_space_map() {
  purchase_state = purchase_state_record{};
  purchase_init();
  turn_order_count = 1;
  space_map.turn_index = 0;
  space_map.turn_order[0] = 0;
  set_current_map(&space_map);
}

class BattleScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    hide_mouse_cursor();
    game_state.scenario_index = 0;
    start_battle();
  }
  void TearDown() override {
    reset_movement_state();
    set_shown_view(nullptr);
    EXPECT_EQ(0, fatal_code_of([] { free_loaded_maps(); }));
    clear_relations();
    ScreenTest::TearDown();
  }
  // A click on the middle of a widget of the screen's form, then the pump.
  void click_widget(const screen* s, int index) {
    const widget& w = s->form[index];
    click(w.x + w.w / 2, w.y + w.h / 2);
    pump();
  }
  // A key pressed and let go, then the pump.
  void tap(SDL_Keycode k) {
    key(k);
    pump();
  }
};

}  // namespace kvtest
