// The screens on the builder's data with the first predefined battle built:
// its maps, players and units; the mouse cursor hidden. Tear-down frees the
// battle's maps and relations.
#pragma once
#include "app/game_state.h"
#include "rules/move_map.h"
#include "rules/relations.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/tactical_map.h"
#include "world/bldscen.h"
#include "world/space_map_file.h"

namespace kvtest {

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
};

}  // namespace kvtest
