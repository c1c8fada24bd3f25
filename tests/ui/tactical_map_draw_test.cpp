// The full draw of the space view on a predefined battle: a hex the viewing
// player has not explored shows the dark picture, and which hexes are dark
// follows the viewer and the exploration from one draw to the next.
#include "ui/tactical_map_draw.h"

#include <gtest/gtest.h>

#include <string>

#include "base/game_state.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/media_files.h"
#include "tests/support/fatal.h"
#include "tests/support/hot_seat_battle.h"
#include "tests/support/screen_fixture.h"
#include "world/map.h"
#include "world/map_view_hooks.h"
#include "rules/relations.h"
#include "world/space_map_file.h"
#include "world/tactical_map.h"
#include "world/views.h"

namespace {

class SpaceViewDraw : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    game_state.option_bits &= ~(OPT_AI_TURN | OPT_STRATEGIC_MAP);
    ASSERT_EQ(0, kvtest::start_hot_seat_battle());
    set_shown_view(space_map.view);
    current_view = space_map.view;
    ASSERT_NE(nullptr, back_buffer.data);
  }
  void TearDown() override {
    set_shown_view(nullptr);
    current_view = nullptr;
    EXPECT_EQ(0, kvtest::fatal_code_of([] { free_loaded_maps(); }));
    clear_relations();
    kvtest::ScreenTest::TearDown();
  }
  // The pixels of a cell's picture after a full draw.
  std::string drawn_cell(int hex) {
    draw_tactical_map(space_map.view, 0, 0, 0, 0);
    const tactical_hex& c = space_map.view->cells[static_cast<size_t>(hex)];
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    tactical_map_pane_rect(space_map.view, &x0, &y0, &x1, &y1);
    std::string out;
    for (int y = c.screen_y + 12; y < c.screen_y + 38; ++y)
      out.append(reinterpret_cast<const char*>(back_buffer.data) + (y0 + y) * 640 + x0 + c.screen_x + 15, 29);
    return out;
  }
  // A hex in the middle of the pane holding no unit.
  int empty_hex_in_pane() {
    draw_tactical_map(space_map.view, 0, 0, 0, 0);
    const tactical_map* v = space_map.view;
    for (int hex = 0; hex <= space_map.last_hex; ++hex) {
      const tactical_hex& c = v->cells[static_cast<size_t>(hex)];
      if (v->in_view[static_cast<size_t>(hex)] == 'Y' && c.screen_x >= 60 && c.screen_y >= 60 &&
          c.screen_x <= v->pane_w - 120 && c.screen_y <= v->pane_h - 120 && c.unit_frame == NO_FRAME &&
          !c.overlay_shown)
        return hex;
    }
    return -1;
  }
  uint8_t& explored(int hex) { return space_map.hexes[static_cast<size_t>(hex)].explored; }
};

TEST_F(SpaceViewDraw, AHexTurnsDarkAndLightWithTheViewersExploration) {
  const int hex = empty_hex_in_pane();
  ASSERT_GE(hex, 0);
  game_state.viewing_slot = 0;
  const auto race_bit = static_cast<uint8_t>(1u << players[0].race);
  explored(hex) |= race_bit;
  const std::string light = drawn_cell(hex);
  explored(hex) &= ~race_bit;
  const std::string dark = drawn_cell(hex);
  EXPECT_NE(light, dark);
  explored(hex) |= race_bit;
  EXPECT_EQ(light, drawn_cell(hex));
}

TEST_F(SpaceViewDraw, TheDarkHexesAreTheViewingPlayersOwn) {
  const int hex = empty_hex_in_pane();
  ASSERT_GE(hex, 0);
  ASSERT_NE(players[0].race, players[1].race);
  explored(hex) = static_cast<uint8_t>((explored(hex) | (1u << players[1].race)) & ~(1u << players[0].race));
  game_state.viewing_slot = 1;
  const std::string light = drawn_cell(hex);
  game_state.viewing_slot = 0;
  const std::string dark = drawn_cell(hex);
  EXPECT_NE(light, dark);
  // With no viewing player nothing is dark.
  game_state.viewing_slot = -1;
  EXPECT_EQ(light, drawn_cell(hex));
  game_state.viewing_slot = 0;
  EXPECT_EQ(dark, drawn_cell(hex));
}

// The files a draw found are looked up again after the shape cache is
// emptied: the next draw loads them anew and shows the same picture.
TEST_F(SpaceViewDraw, AfterTheShapeCacheIsEmptiedTheMapIsDrawnFromItsFilesAgain) {
  const int hex = empty_hex_in_pane();
  ASSERT_GE(hex, 0);
  const std::string before = drawn_cell(hex);
  ASSERT_GT(shape_cache_count(), 0);
  reset_shape_cache();
  ASSERT_EQ(0, shape_cache_count());
  EXPECT_EQ(before, drawn_cell(hex));
  EXPECT_GT(shape_cache_count(), 0);
}

}  // namespace
