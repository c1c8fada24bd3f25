// The space view of a predefined battle shown on a screen with pixels, for
// the tests of its drawing: a draw of it, the pixels of a cell, hexes in the
// pane, and a draw compared with a draw of every cell from the same pixels.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/game_state.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shape_xform.h"
#include "media/shapes.h"
#include "rules/movement.h"
#include "rules/relations.h"
#include "rules/unit_destruction.h"
#include "tests/support/fatal.h"
#include "tests/support/hot_seat_battle.h"
#include "tests/support/screen_fixture.h"
#include "ui/tactical_map_cell_draw.h"
#include "ui/tactical_map_drawn_basis.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_view_hooks.h"
#include "world/sight.h"
#include "world/space_map_file.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/unit_selection.h"
#include "world/views.h"

namespace kvtest {

class SpaceViewDraw : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    game_state.option_bits &= ~(OPT_AI_TURN | OPT_STRATEGIC_MAP);
    ASSERT_EQ(0, start_hot_seat_battle());
    set_shown_view(space_map.view);
    current_view = space_map.view;
    ASSERT_NE(nullptr, back_buffer.data);
  }
  void TearDown() override {
    set_shown_view(nullptr);
    current_view = nullptr;
    EXPECT_EQ(0, fatal_code_of([] { free_loaded_maps(); }));
    clear_relations();
    ScreenTest::TearDown();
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
  uint8_t explored(int hex) const { return space_map.hexes[static_cast<size_t>(hex)].explored; }
  // The hex's explored bits written as the game's writers do, counted.
  void set_explored(int hex, unsigned bits) {
    space_map.hexes[static_cast<size_t>(hex)].explored = static_cast<uint8_t>(bits);
    note_space_exploration_change();
  }
};

// A full draw of the view where the last one left it redraws only where a
// cell or the pane's pixels changed since.
class SpaceViewRedraw : public SpaceViewDraw {
 protected:
  void SetUp() override {
    SpaceViewDraw::SetUp();
    v = space_map.view;
    tactical_map_pane_rect(v, &pane.x0, &pane.y0, &pane.x1, &pane.y1);
    game_state.viewing_slot = 0;
    // Tinted cells show other colours.
    std::memcpy(kept_remap, shape_remap_table, sizeof kept_remap);
    uint8_t tints[256];
    for (int i = 0; i < 256; ++i) tints[i] = static_cast<uint8_t>(i ^ 0x55);
    set_shape_remap(tints);
  }
  void TearDown() override {
    set_shape_remap(kept_remap);
    SpaceViewDraw::TearDown();
  }
  std::vector<uint8_t> picture() const {
    std::vector<uint8_t> out;
    map_draw::take_picture(back_buffer, pane, &out);
    return out;
  }
  // Draws the view as the game does, and from the same pixels again after
  // the drawer forgot its last draw (a draw of every cell): the pictures,
  // the cells and the cells in view are the same.
  void expect_as_whole_draw(const std::string& what) {
    const std::vector<uint8_t> before = picture();
    draw_tactical_map(v, 0, 0, 0, 0);
    const std::vector<uint8_t> drawn = picture();
    const std::vector<tactical_hex> cells = v->cells;
    const std::vector<uint8_t> in_view = v->in_view;
    map_draw::put_picture(back_buffer, pane, before);
    tactical_map_forget_drawing(v);
    draw_tactical_map(v, 0, 0, 0, 0);
    EXPECT_TRUE(drawn == picture()) << what;
    EXPECT_EQ(in_view, v->in_view) << what;
    bool same = cells.size() == v->cells.size();
    for (size_t i = 0; same && i < cells.size(); ++i) same = map_draw::same_cell(cells[i], v->cells[i]);
    EXPECT_TRUE(same) << what;
  }
  // Hexes in the pane, away from its edges: with a unit, and empty ones.
  std::vector<int> hexes_in_pane(bool with_unit) const {
    std::vector<int> out;
    for (int hex = 0; hex <= space_map.last_hex; ++hex) {
      const tactical_hex& c = v->cells[static_cast<size_t>(hex)];
      if (v->in_view[static_cast<size_t>(hex)] == 'Y' && c.screen_x >= 20 && c.screen_y >= 20 &&
          c.screen_x <= v->pane_w - 80 && c.screen_y <= v->pane_h - 70 &&
          (c.unit_frame != NO_FRAME) == with_unit && (with_unit || !c.overlay_shown))
        out.push_back(hex);
    }
    return out;
  }
  // The ships standing in the hexes with a unit of hexes_in_pane.
  std::vector<unit*> ships_in_pane() const {
    std::vector<unit*> ships;
    for (const int hex : hexes_in_pane(true))
      if (unit* u = space_map.hexes[static_cast<size_t>(hex)].ground) ships.push_back(u);
    return ships;
  }
  tactical_map* v = nullptr;
  map_draw::pane_rect pane;
  uint8_t kept_remap[256] = {};
};

}  // namespace kvtest
