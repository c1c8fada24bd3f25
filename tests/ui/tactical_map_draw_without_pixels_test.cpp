// A draw of the space view into a back buffer without pixels keeps what a
// draw of every cell keeps: the cells, the cells in view and the animation
// lists, however many cells changed and wherever the view scrolled.
#include "ui/tactical_map_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/game_state.h"
#include "media/bitmap.h"
#include "rules/movement.h"
#include "rules/unit_destruction.h"
#include "tests/support/space_view_draw.h"
#include "ui/tactical_map_drawn_basis.h"
#include "world/map.h"
#include "world/map_view_hooks.h"
#include "world/sight.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/unit_selection.h"

namespace {

using kvtest::SpaceViewRedraw;

// Without pixels a redraw goes on with however many cells changed: after
// more than a third of the pane's cells changed, the cells, the cells in
// view and their places are what a draw of every cell leaves.
TEST_F(SpaceViewRedraw, WithoutPixelsARedrawOfMostOfThePaneKeepsWhatADrawOfEveryCellKeeps) {
  draw_tactical_map(v, 0, 0, 0, 0);
  const std::vector<int> units = hexes_in_pane(true), empty = hexes_in_pane(false);
  ASSERT_GE(units.size(), 1u);
  ASSERT_GE(empty.size(), 1u);
  std::vector<int> in_pane;
  for (int hex = 0; hex <= space_map.last_hex; ++hex)
    if (v->in_view[static_cast<size_t>(hex)] == 'Y') in_pane.push_back(hex);
  uint8_t* const pixels = back_buffer.data;
  back_buffer.data = nullptr;
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"every cell tinted", [&] {
         for (const int hex : in_pane) tactical_hex_set_tint(v, hex, 1);
       }},
      {"every tint cleared and a unit moved", [&] {
         for (const int hex : in_pane) tactical_hex_set_tint(v, hex, 0);
         tactical_hex_move_unit(v, units[0], empty[0]);
       }},
      {"tints swept and the unit moved back", [&] {
         tactical_map_clear_tints(v);
         tactical_hex_move_unit(v, empty[0], units[0]);
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    draw_tactical_map(v, 0, 0, 0, 0);
    const std::vector<tactical_hex> cells = v->cells;
    const std::vector<uint8_t> in_view = v->in_view;
    tactical_map_forget_drawing(v);
    draw_tactical_map(v, 0, 0, 0, 0);
    EXPECT_EQ(in_view, v->in_view) << what;
    bool same = cells.size() == v->cells.size();
    for (size_t i = 0; same && i < cells.size(); ++i) same = map_draw::same_cell(cells[i], v->cells[i]);
    EXPECT_TRUE(same) << what;
  }
  back_buffer.data = pixels;
}

// Without pixels a cell's tints change nothing a draw does: a redraw at the
// same place after tints alone changed, in either tint mode, with the cursor
// or a unit moved onto a tinted cell, on the normal and the strategic map,
// keeps the cells, the cells in view and the animations a draw of every cell
// keeps, and the cells keep their new tints.
TEST_F(SpaceViewRedraw, WithoutPixelsARedrawAfterTintsChangedKeepsWhatADrawOfEveryCellKeeps) {
  draw_tactical_map(v, 0, 0, 0, 0);
  const std::vector<int> units = hexes_in_pane(true), empty = hexes_in_pane(false);
  ASSERT_GE(units.size(), 1u);
  ASSERT_GE(empty.size(), 4u);
  std::vector<int> in_pane;
  for (int hex = 0; hex <= space_map.last_hex; ++hex)
    if (v->in_view[static_cast<size_t>(hex)] == 'Y') in_pane.push_back(hex);
  // Every other cell of the pane, as a unit's range tints a block of them.
  std::vector<int> half;
  for (size_t i = 0; i < in_pane.size(); i += 2) half.push_back(in_pane[i]);
  const int e = empty[0], f = empty[1];
  uint8_t* const pixels = back_buffer.data;
  back_buffer.data = nullptr;
  struct tint_case {
    std::string what;
    std::function<void()> change;
    int tinted_hex;  // a hex whose drawn tint the case sets, or -1
    bool range_tint;
  };
  const std::vector<tint_case> cases = {
      {"range tints over half the pane in range mode", [&] {
         tactical_map_set_tint_mode(v, 2);
         draw_tactical_map(v, 0, 0, 0, 0);
         for (const int hex : half) tactical_hex_set_range_tint(v, hex, 1);
       }, half[0], true},
      {"sight tints under the range tints", [&] {
         for (const int hex : in_pane) tactical_hex_set_tint(v, hex, 1);
       }, -1, false},
      {"a range tint cleared and the cursor put on its cell", [&] {
         tactical_hex_set_range_tint(v, e, 0);
         tactical_map_select_hex(v, e, 1);
       }, -1, true},
      {"a cell range tinted as a unit moves onto it", [&] {
         tactical_hex_set_range_tint(v, f, 1);
         tactical_hex_move_unit(v, units[0], f);
       }, f, true},
      {"the range tints swept", [&] { tactical_map_clear_range_tints(v); }, -1, true},
      {"range tints on the strategic map", [&] {
         game_state.option_bits |= OPT_STRATEGIC_MAP;
         draw_tactical_map(v, 0, 0, 0, 0);
         for (const int hex : half) tactical_hex_set_range_tint(v, hex, 1);
       }, half[0], true},
      {"the sight tints swept in sight mode", [&] {
         game_state.option_bits &= ~OPT_STRATEGIC_MAP;
         tactical_map_set_tint_mode(v, 1);
         draw_tactical_map(v, 0, 0, 0, 0);
         tactical_map_clear_tints(v);
       }, -1, false},
      {"one sight tint back", [&] { tactical_hex_set_tint(v, e, 1); }, e, false},
  };
  for (const tint_case& t : cases) {
    t.change();
    const std::vector<tactical_hex> before = v->cells;
    draw_tactical_map(v, 0, 0, 0, 0);
    const std::vector<tactical_hex> cells = v->cells;
    const std::vector<uint8_t> in_view = v->in_view;
    tactical_map_cycle_step(v, 0);
    tactical_map_phase_step(v, 0);
    const std::vector<tactical_hex> stepped = v->cells;
    v->cells = before;
    note_every_cell_written(v);
    tactical_map_forget_drawing(v);
    draw_tactical_map(v, 0, 0, 0, 0);
    EXPECT_EQ(in_view, v->in_view) << t.what;
    const auto same = [](const std::vector<tactical_hex>& a, const std::vector<tactical_hex>& b) {
      bool out = a.size() == b.size();
      for (size_t i = 0; out && i < a.size(); ++i) out = map_draw::same_cell(a[i], b[i]);
      return out;
    };
    EXPECT_TRUE(same(cells, v->cells)) << t.what;
    tactical_map_cycle_step(v, 0);
    tactical_map_phase_step(v, 0);
    EXPECT_TRUE(same(stepped, v->cells)) << t.what << ", the animation steps";
    if (t.tinted_hex >= 0) {
      const tactical_hex& c = v->cells[static_cast<size_t>(t.tinted_hex)];
      EXPECT_TRUE(t.range_tint ? c.range_tint : c.tint) << t.what;
    }
  }
  back_buffer.data = pixels;
}

// Without pixels a draw after the view scrolled, its tint mode or its viewer
// changed takes the records of the cells it kept over at their new places:
// after scrolls by one and several columns and rows, by pixels and to the
// map's edges, with moves, deaths, sight tints, darkness, the cursor, blink
// steps, tint modes, viewers and the strategic map, the cells, the cells in
// view and the animations are what a draw of every cell leaves.
TEST_F(SpaceViewRedraw, WithoutPixelsADrawAfterAScrollKeepsWhatADrawOfEveryCellKeeps) {
  draw_tactical_map(v, 0, 0, 0, 0);
  const std::vector<int> empty = hexes_in_pane(false);
  ASSERT_GE(empty.size(), 3u);
  // Ships of the space map standing in the pane.
  const std::vector<unit*> ships = ships_in_pane();
  ASSERT_GE(ships.size(), 3u);
  unit* walker = ships[0];
  unit* seer = ships[1];
  unit* doomed = ships[2];
  const int start = walker->hex, e = empty[0], f = empty[1], g = empty[2];
  const auto race_bit = static_cast<uint8_t>(1u << players[0].race);
  const auto scroll_by = [&](int columns, int rows) {
    tactical_scroll s = v->scroll;
    s.first_col = std::clamp(s.first_col + columns, 1, v->max_first_column);
    s.first_row = std::clamp(s.first_row + rows, 1, v->max_first_row);
    tactical_map_set_scroll(v, &s);
  };
  const auto scroll_to = [&](int column, int row, int sub_x, int sub_y) {
    tactical_scroll s{sub_x, sub_y, column, row};
    tactical_map_set_scroll(v, &s);
  };
  const tactical_scroll home = v->scroll;
  uint8_t* const pixels = back_buffer.data;
  back_buffer.data = nullptr;
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"one column right", [&] { scroll_by(1, 0); }},
      {"one column left", [&] { scroll_by(-1, 0); }},
      {"one row down", [&] { scroll_by(0, 1); }},
      {"one row up", [&] { scroll_by(0, -1); }},
      {"three columns and two rows", [&] { scroll_by(3, 2); }},
      {"back by three columns and two rows", [&] { scroll_by(-3, -2); }},
      {"by pixels", [&] { scroll_to(home.first_col, home.first_row, -17, -9); }},
      {"to the first column and row", [&] { scroll_to(1, 1, 0, 0); }},
      {"to the last column and row", [&] { scroll_to(v->max_first_column, v->max_first_row, 0, 0); }},
      {"centred on a ship", [&] { center_on_hex(v, walker->hex, 0); }},
      {"a ship walks and the view scrolls", [&] {
         move_unit_picture(walker, start, e);
         scroll_by(1, 0);
       }},
      {"it walks back and the view scrolls back", [&] {
         move_unit_picture(walker, e, start);
         scroll_by(-1, 0);
       }},
      {"a ship dies and the view scrolls", [&] {
         if (doomed->live() && !doomed->has(UNIT_DEAD)) kill_unit(&unit_selection, doomed, 1);
         scroll_by(0, 1);
       }},
      {"sight tints and a scroll", [&] {
         for (const int hex : {e, f, g}) tactical_hex_set_tint(v, hex, 1);
         unit_spot(seer, 1, 0, 0, 0);
         scroll_by(2, -1);
       }},
      {"a hex turns dark and the view scrolls", [&] {
         space_map.hexes[static_cast<size_t>(f)].explored &= ~race_bit;
         note_space_exploration_change();
         scroll_by(-2, 1);
       }},
      {"it is explored and the view scrolls back", [&] {
         explore_space_hex(space_map.hexes[static_cast<size_t>(f)], players[0].race);
         scroll_by(0, -1);
       }},
      {"the cursor moves and the view scrolls", [&] {
         tactical_map_select_hex(v, g, 1);
         scroll_by(1, 1);
       }},
      {"a blinking ship, a blink step and a scroll", [&] {
         tactical_hex_set_blink(v, seer->hex, 1);
         tactical_map_blink_step(v, 0);
         scroll_by(-1, -1);
       }},
      {"the range tint and a scroll", [&] {
         tactical_map_set_tint_mode(v, 2);
         for (const int hex : {e, g}) tactical_hex_set_range_tint(v, hex, 1);
         scroll_by(1, 0);
       }},
      {"the sight tint mode at the same place", [&] { tactical_map_set_tint_mode(v, 1); }},
      {"the range tint mode at the same place", [&] {
         tactical_map_set_tint_mode(v, 2);
         EXPECT_EQ(2, v->tint_mode);
       }},
      {"another viewer", [&] { game_state.viewing_slot = 1; }},
      {"no viewer and a scroll", [&] {
         game_state.viewing_slot = -1;
         scroll_by(0, 2);
       }},
      {"the viewer back and the sight tint mode", [&] {
         game_state.viewing_slot = 0;
         tactical_map_set_tint_mode(v, 1);
       }},
      {"the strategic map", [&] { game_state.option_bits |= OPT_STRATEGIC_MAP; }},
      {"the strategic map scrolled", [&] { scroll_by(-1, 1); }},
      {"the normal map scrolled home", [&] {
         game_state.option_bits &= ~OPT_STRATEGIC_MAP;
         tactical_scroll s = home;
         tactical_map_set_scroll(v, &s);
       }},
  };
  // What the draw leaves, then what the animation steps do with the cells
  // it listed.
  const auto drawn = [&] {
    draw_tactical_map(v, 0, 0, 0, 0);
    std::pair<std::vector<tactical_hex>, std::vector<uint8_t>> out{v->cells, v->in_view};
    tactical_map_cycle_step(v, 0);
    tactical_map_phase_step(v, 0);
    return out;
  };
  for (const auto& [what, change] : changes) {
    change();
    const std::vector<tactical_hex> before = v->cells;
    const auto [cells, in_view] = drawn();
    const std::vector<tactical_hex> stepped = v->cells;
    v->cells = before;
    note_every_cell_written(v);
    tactical_map_forget_drawing(v);
    const auto [whole_cells, whole_in_view] = drawn();
    EXPECT_EQ(whole_in_view, in_view) << what;
    const auto same = [](const std::vector<tactical_hex>& a, const std::vector<tactical_hex>& b) {
      bool out = a.size() == b.size();
      for (size_t i = 0; out && i < a.size(); ++i) out = map_draw::same_cell(a[i], b[i]);
      return out;
    };
    EXPECT_TRUE(same(whole_cells, cells)) << what;
    EXPECT_TRUE(same(v->cells, stepped)) << what << ", the animation steps";
  }
  back_buffer.data = pixels;
}

}  // namespace
