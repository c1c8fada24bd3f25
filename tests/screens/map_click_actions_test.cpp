// The game screens receive their parts of a map click once registered.
#include "screens/map_click_actions.h"

#include <gtest/gtest.h>

#include "screens/standins.h"
#include "tests/rules/command_fixture.h"

namespace {

using commandtest::Commands;
using namespace worldtest;

class MapClickActions : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    register_map_click_actions();
    last_buy_hex = last_info_hex = -1;
    last_info_unit = nullptr;
  }
};

TEST_F(MapClickActions, ThePurchaseAndInformationScreensAnswerClicks) {
  current_screen = purchase_screen;
  hex_click_action(50, 0);
  EXPECT_EQ(50, last_buy_hex);

  unit* own = place(space_map, 36, T_FIGHTER);
  current_screen = unit_info_screen;
  hex_click_action(36, 0);
  EXPECT_EQ(36, last_info_hex);
  EXPECT_EQ(own, game_state.selected_unit);

  show(planet());
  unit* enemy = place(planet(), 45, T_INFANTRY_B);
  current_screen = unit_info_screen;
  hex_click_action(45, 0);
  EXPECT_EQ(enemy, last_info_unit);
}

}  // namespace
