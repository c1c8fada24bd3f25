// The map screen on the first predefined battle, two humans at one machine:
// side 0 to move on the space map with the main panel up and nothing
// selected, and the helpers its tests share (clicks on faces and hexes,
// typed keys, the side's ships).
#pragma once
#include <string>
#include <vector>

#include "base/game_state.h"
#include "rules/landing.h"
#include "rules/move_map.h"
#include "rules/relations.h"
#include "screens/command_panel.h"
#include "screens/map_screen.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/hot_seat_battle.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/screen_objects.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "world/bldscen.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/space_map_file.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/views.h"

namespace kvtest {

class MapScreen : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    game_state.option_bits &= ~(OPT_AI_TURN | OPT_STRATEGIC_MAP | OPT_LONG_RANGE_NAV | OPT_LANDING_MODE);
    game_state.selected_unit = nullptr;
    ASSERT_EQ(0, kvtest::start_hot_seat_battle());
    s = static_cast<map_screen_class*>(map_screen);
    back_to_map();
    set_command_panel(PANEL_MAIN);
    ASSERT_EQ(map_screen, current_screen);
  }
  void TearDown() override {
    game_state.selected_unit = nullptr;
    key_help_on = 0;
    landing_state = landing_state_record{};
    set_shown_view(nullptr);
    EXPECT_EQ(0, kvtest::fatal_code_of([] { free_loaded_maps(); }));
    clear_relations();
    reset_command_panel();
    kvtest::ScreenTest::TearDown();
  }
  widget& face(int slot) { return s->form[MW_FIRST_FACE + slot]; }
  void click_face(int slot) {
    const widget& w = face(slot);
    kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  void type(const char* keys) {
    for (const char* k = keys; *k; ++k) {
      char one[2] = {*k, 0};
      kvtest::type_text(one);
      kvtest::pump(1);
    }
  }
  std::string status() { return s->status_text; }
  // Clicks a hex of the shown view, brought into the pane first.
  void click_hex(int hex, int button = SDL_BUTTON_LEFT) {
    int x = 0, y = 0;
    if (!kvtest::point_of_hex(hex, &x, &y)) {
      center_on_hex(current_view, hex, 0);
      draw_tactical_map(current_view, 0, 0, 0, 0);
    }
    ASSERT_TRUE(kvtest::point_of_hex(hex, &x, &y)) << hex;
    kvtest::click(x, y, button);
    kvtest::pump();
  }
  // The side's units on the space map that are no installations, in the
  // order of its unit list.
  static std::vector<unit*> own_ships(int slot) {
    std::vector<unit*> out;
    for (unit* u = players[slot].units; u; u = u->next_of_owner)
      if (u->map == &space_map && !is_installation(u)) out.push_back(u);
    return out;
  }
  map_screen_class* s = nullptr;
};

}  // namespace kvtest
