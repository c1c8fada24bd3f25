// The game screens receive their parts of a map click once registered.
#include "screens/map_click_actions.h"

#include <gtest/gtest.h>

#include "base/bitset.h"
#include "rules/deployment.h"
#include "screens/purchase_screen.h"
#include "tests/rules/command_fixture.h"

namespace {

using commandtest::Commands;
using namespace worldtest;

class MapClickActions : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    register_map_click_actions();
  }
};

TEST_F(MapClickActions, ThePurchaseAndInformationScreensAnswerClicks) {
  // The purchase screen buys its selected type at the clicked hex.
  const purchase_state_record saved = purchase_state;
  purchase_state.selected_slot = 0;
  purchase_state.slot_buyable[0] = 1;
  purchase_state.selected_type = T_FIGHTER;
  reset_deploy_hexes();
  bitset_set(51, space_map.deploy_set);
  players[0].rp = 100;
  current_screen = purchase_screen;
  hex_click_action(50, 0);
  purchase_state = saved;
  ASSERT_NE(nullptr, space_map.hexes[50].ground);
  EXPECT_EQ(T_FIGHTER, unit_type_index(space_map.hexes[50].ground->type));
  EXPECT_EQ(100 - unit_types[T_FIGHTER].cost, players[0].rp);

  // The unit information screen: a click on an own unit selects it.
  unit* own = place(space_map, 36, T_FIGHTER);
  current_screen = unit_info_screen;
  hex_click_action(36, 0);
  EXPECT_EQ(own, game_state.selected_unit);
}

}  // namespace
