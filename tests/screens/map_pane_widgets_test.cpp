// The edge strips around the reduced map pane of the purchase, transport and
// unit information screens: resting on one scrolls the map, except while the
// strategic overview is shown.
#include "screens/map_pane_widgets.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/game_state.h"
#include "rules/landing.h"
#include "screens/map_click_actions.h"
#include "screens/map_commands.h"
#include "screens/purchase_screen.h"
#include "screens/transport_screen.h"
#include "screens/unit_info_screen.h"
#include "tests/screens/battle_fixture.h"
#include "tests/support/ready_unit.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace {

// Drives three screens through one table of cases, each holding a way to open the screen and a way
// to switch to the strategic overview. The fixture supplies a transport for the screens that need
// a unit and a probe that rests the mouse on both side strips and compares scroll positions. Each
// case runs the probe twice, before and after the switch, so the first run shows that the strips
// work at all and gives the second its meaning. Screens, view and option bits are globals, so
// every case has to put them back for the next.
class MapPaneStrips : public kvtest::BattleScreenTest {
 protected:
  void SetUp() override {
    kvtest::BattleScreenTest::SetUp();
    register_map_click_actions();
    kvtest::side_zero_on_the_space_map();
    // A negative race ends the type table. The first space type of the side's race with capacity
    // will do.
    for (int i = 0; i < num_unit_types && unit_types[i].race >= 0; ++i)
      if (unit_types[i].race == players[0].race && !unit_types[i].ground && unit_types[i].capacity > 0) {
        transport_type = i;
        break;
      }
    ASSERT_GE(transport_type, 0);
  }
  void TearDown() override {
    edge_scroll_stop();
    game_state.option_bits &= ~OPT_STRATEGIC_MAP;
    landing_state = landing_state_record{};
    unit_info_state = unit_info_state_record{};
    kvtest::BattleScreenTest::TearDown();
  }
  // A transport of side 0 on a planet's hex, selected.
  unit* selected_transport() {
    unit* t = kvtest::ready_unit(space_map, planet_maps[0].planet_hex, transport_type);
    game_state.selected_unit = t;
    return t;
  }
  // The mouse rests on the left strip, then on the right one, for a while;
  // true when the shown view scrolled.
  bool resting_on_the_side_strips_scrolls() {
    tactical_map* v = current_view;
    // Room to scroll both ways.
    v->scroll = tactical_scroll{0, 0, (v->max_first_column + 1) / 2, v->scroll.first_row};
    const tactical_scroll before = v->scroll;
    bool moved = false;
    for (const int x : {4, 635}) {
      kvtest::mouse_move(320, 200);
      kvtest::pump();
      kvtest::mouse_move(x, 200);
      // Five steps of 10 ms, each pumped, give the scrolling 50 ms of the test clock per strip.
      for (int i = 0; i < 5; ++i) {
        clock.advance(10);
        kvtest::pump();
      }
      // A shift of sub_x alone counts too, and one strip that scrolls is enough for true.
      moved = moved || v->scroll.first_col != before.first_col || v->scroll.sub_x != before.sub_x;
    }
    kvtest::mouse_move(320, 200);
    kvtest::pump();
    return moved;
  }
  int transport_type = -1;
};

TEST_F(MapPaneStrips, TheStripsOfTheUnitScreensScrollTheMapButNotTheStrategicOverview) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<void()> overview;
  };
  // Captures by value, since the returned function outlives these parameters.
  auto press = [this](screen* s, int index) { return [this, s, index] { click_widget(s, index); }; };
  const Case cases[] = {
      {"purchase", [] { purchase_screen->screen_show(); }, press(purchase_screen, purchase_screen_class::W_STRATEGIC)},
      {"transport",
       [this] {
         selected_transport();
         ASSERT_EQ(1, start_landing(0));
         transport_screen->screen_show();
       },
       press(transport_screen, transport_screen_class::W_STRATEGIC)},
      {"unit information",
       [this] {
         selected_transport();
         game_state.option_bits2 |= OPT2_UNIT_INFO_OPEN;
         unit_info_screen->screen_show();
       },
       [] { enter_strategic_map(-1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    ASSERT_NE(map_screen, current_screen);
    EXPECT_TRUE(resting_on_the_side_strips_scrolls());
    c.overview();
    ASSERT_TRUE(game_state.option_bits & OPT_STRATEGIC_MAP);
    EXPECT_FALSE(resting_on_the_side_strips_scrolls());
    // Without this clean-up the next case's first probe would start with the overview bit still
    // set.
    current_screen->screen_close();
    game_state.option_bits &= ~OPT_STRATEGIC_MAP;
    set_current_map(&space_map);
  }
}

}  // namespace
