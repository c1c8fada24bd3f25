// The map view's window over its map: pane geometry, pixel scrolling with
// its clamps, drag momentum, the hit test and centring, on views that the
// full draw has laid out (no pixels are needed for the layout).
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "world/tactical_map_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/game_state.h"
#include "tests/support/built_data.h"
#include "tests/support/fatal.h"
#include "ui/event_pump.h"
#include "world/map.h"

namespace {

struct view_deleter {
  void operator()(tactical_map* v) const { tactical_map_free(v); }
};
using view_ptr = std::unique_ptr<tactical_map, view_deleter>;

// A view as the map builders make one, shown.
view_ptr standard_view(int columns, int rows) {
  view_ptr v(tactical_map_create(columns, rows));
  tactical_map_set_geometry(v.get(), 59, 50, 29, 25, 30, 15);
  tactical_map_set_pane(v.get(), 24, 28, 510, 400);
  return v;
}

class MapViewScroll : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_view_ = current_view;
    saved_map_ = current_map;
    current_map = nullptr;
    // Cells with pictures are drawn from the builder's shape files.
    ASSERT_EQ(0, kvtest::load_built_definitions());
  }
  void TearDown() override {
    kvtest::unload_built_definitions();
    current_view = saved_view_;
    current_map = saved_map_;
    right_dragging = 0;
    right_drag_scrolling = 0;
    pointer_x = pointer_y = 0;
  }
  tactical_map* show(const view_ptr& v) {
    current_view = v.get();
    draw_tactical_map(v.get(), 0, 0, 0, 0);
    return v.get();
  }
  // The view as a saved game holds it, read back into a new view.
  static view_ptr saved_and_loaded(const view_ptr& v) {
    kv::byte_writer out;
    shape_name_table names;
    save_tactical_map(v.get(), out, names);
    kv::byte_reader in(out.data.data(), out.data.size());
    view_ptr loaded(tactical_map_create(0, 0));
    EXPECT_TRUE(load_tactical_map(in, names.shape_names(), loaded.get()));
    return loaded;
  }

 private:
  tactical_map* saved_view_ = nullptr;
  map_record* saved_map_ = nullptr;
};

TEST_F(MapViewScroll, TheStandardPaneOnATwentyByFifteenMap) {
  view_ptr v = standard_view(20, 15);
  EXPECT_EQ(11, v->visible_columns);
  EXPECT_EQ(8, v->visible_rows);
  EXPECT_EQ(8, v->max_first_column);
  EXPECT_EQ(6, v->max_first_row);
  EXPECT_TRUE(tactical_map_fields_valid(v.get()));
}

TEST_F(MapViewScroll, PixelScrollsMoveAndClampAsTheExamplesSay) {
  struct scroll_case {
    int first_col, first_row, dx, dy;
    int want_col, want_sub_x, want_row, want_sub_y, want_edge;
  };
  const scroll_case cases[] = {
      {1, 3, 20, 0, 1, 0, 3, 0, 1},     // at the left edge: stays, clamps
      {3, 3, -50, 0, 4, -5, 3, 0, 0},   // one column and 5 pixels further
      {3, 3, 40, 0, 2, -5, 3, 0, 0},    // 40 exceeds 30: back one column
      {3, 3, 0, 20, 3, 0, 2, -30, 0},   // 20 pixels down: row above, -30
      {3, 1, 0, 20, 3, 0, 1, 0, 1},     // at the top edge
      {28, 3, -50, 0, 28, 0, 3, 0, 1},  // at the right edge
  };
  for (const scroll_case& c : cases) {
    view_ptr v = standard_view(40, 40);
    v->scroll = {0, 0, c.first_col, c.first_row};
    show(v);
    map_momentum(v.get(), 0, 0);  // clears the edge flag
    scroll_tactical_map(v.get(), c.dx, c.dy);
    SCOPED_TRACE(testing::Message() << "case " << c.first_col << "," << c.first_row << " by " << c.dx << ","
                                    << c.dy);
    EXPECT_EQ(c.want_col, v->scroll.first_col);
    EXPECT_EQ(c.want_sub_x, v->scroll.sub_x);
    EXPECT_EQ(c.want_row, v->scroll.first_row);
    EXPECT_EQ(c.want_sub_y, v->scroll.sub_y);
    EXPECT_EQ(c.want_edge, map_scroll_edge_hit());
  }
}

TEST_F(MapViewScroll, MomentumFollowsTheLastFiveDragMoves) {
  struct drag_case {
    int move_x, move_y, want_sub_x, want_sub_y;
  };
  // Five moves of (10, 1) step (12, 0): 50 / 5 > 4 drops the y part. Five of
  // (6, 6) sum to (30, 30) and step (8, 8).
  const drag_case cases[] = {{10, 1, 12, 0}, {6, 6, 8, 8}, {-10, -1, -12, 0}};
  for (const drag_case& c : cases) {
    view_ptr v = standard_view(60, 60);
    v->scroll = {0, 0, 20, 20};
    show(v);
    right_drag_scrolling = 1;
    right_dragging = 1;
    pointer_x = 200;
    pointer_y = 200;
    map_drag_begin();
    for (int i = 0; i < 5; ++i) {
      pointer_x += c.move_x;
      pointer_y += c.move_y;
      EXPECT_EQ(1, map_drag_hover(v.get()));
    }
    right_dragging = 0;
    v->scroll = {0, 0, 20, 20};
    EXPECT_EQ(0, map_momentum(v.get(), 1, 0));
    EXPECT_EQ(20, v->scroll.first_col);
    EXPECT_EQ(c.want_sub_x, v->scroll.sub_x);
    // A downward step leaves the row above with the offset made negative.
    if (c.want_sub_y > 0) {
      EXPECT_EQ(19, v->scroll.first_row);
      EXPECT_EQ(c.want_sub_y - 50, v->scroll.sub_y);
    } else {
      EXPECT_EQ(c.want_sub_y, v->scroll.sub_y);
    }
  }
}

TEST_F(MapViewScroll, DragWithoutTheDragSettingDoesNotScroll) {
  view_ptr v = standard_view(40, 40);
  v->scroll = {0, 0, 5, 5};
  show(v);
  right_dragging = 1;
  pointer_x = 100;
  map_drag_begin();
  pointer_x = 150;
  EXPECT_EQ(0, map_drag_hover(v.get()));
  EXPECT_EQ(5, v->scroll.first_col);
}

TEST_F(MapViewScroll, EdgeStepsGoTwelvePixelsAndReportTheEdge) {
  view_ptr v = standard_view(40, 40);
  v->scroll = {0, 0, 5, 5};
  show(v);
  EXPECT_EQ(0, map_momentum(v.get(), 0, 4));
  EXPECT_EQ(12, v->scroll.sub_x);
  EXPECT_EQ(0, map_momentum(v.get(), 0, 9));  // no such direction
  EXPECT_EQ(12, v->scroll.sub_x);
  v->scroll = {0, 0, 1, 1};
  EXPECT_EQ(1, map_momentum(v.get(), 0, 2));  // the content down at the top row
  EXPECT_EQ(1, v->scroll.first_row);
}

TEST_F(MapViewScroll, TheFullDrawLaysOutColumnsHalfACellApart) {
  view_ptr v = standard_view(20, 15);
  show(v);
  const int rows = 15;
  // Column 0 at x = -45 (clipped away), column 1 at the pane's left edge.
  EXPECT_EQ(-45, v->cells[0 * rows + 1].screen_x);
  EXPECT_EQ(0, v->cells[1 * rows + 1].screen_x);
  EXPECT_EQ(0, v->cells[1 * rows + 1].screen_y);
  // Even columns sit 25 pixels lower than odd ones.
  EXPECT_EQ(25, v->cells[2 * rows + 1].screen_y);
  EXPECT_EQ(45, v->cells[2 * rows + 1].screen_x);
  EXPECT_EQ('Y', v->in_view[1 * rows + 1]);
  EXPECT_EQ(0, v->in_view[19 * rows + 14]);
  EXPECT_EQ(1, tactical_hex_on_screen(v.get(), 1 * rows + 1));
  EXPECT_EQ(0, tactical_hex_on_screen(v.get(), 0 * rows + 1));
}

TEST_F(MapViewScroll, AMapSmallerThanThePaneKeepsItsCellsApart) {
  view_ptr v = standard_view(5, 4);
  EXPECT_EQ(1, v->max_first_column);
  EXPECT_EQ(1, v->max_first_row);
  show(v);
  // Every cell lies within its own column: the rows below the last are not
  // the next column's cells.
  for (int col = 0; col < 5; ++col)
    for (int row = 0; row < 4; ++row) {
      const tactical_hex& c = v->cells[static_cast<size_t>(col * 4 + row)];
      if (v->in_view[static_cast<size_t>(col * 4 + row)] != 'Y') continue;
      EXPECT_EQ((col - 1) * 45, c.screen_x) << col << "," << row;
      EXPECT_EQ((row - 1) * 50 + (col % 2 == 0 ? 25 : 0), c.screen_y) << col << "," << row;
    }
  // Scrolling, centring and hit tests stay within the map.
  for (int dx : {-200, 200}) scroll_tactical_map(v.get(), dx, -dx);
  EXPECT_EQ(1, v->scroll.first_col);
  EXPECT_EQ(1, v->scroll.first_row);
  center_on_hex(v.get(), 19, 0);
  EXPECT_EQ(1, v->scroll.first_col);
  EXPECT_EQ(1, v->scroll.first_row);
  draw_tactical_map(v.get(), 0, 0, 0, 0);
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 11) {
      int hex = -2;
      const int r = pixel_to_hex(v.get(), x, y, &hex);
      EXPECT_TRUE((r == 0 && hex >= 0 && hex < 20) || (r == -1 && hex == -1));
    }
  EXPECT_TRUE(tactical_map_fields_valid(v.get()));
}

TEST_F(MapViewScroll, TheHitTestTakesTheNearerCentreAndTheLowerColumnOnATie) {
  view_ptr v = standard_view(20, 15);
  show(v);
  int hex = -2;
  // Inside cell (1, 1) near its centre.
  EXPECT_EQ(0, pixel_to_hex(v.get(), 24 + 29, 28 + 25, &hex));
  EXPECT_EQ(1 * 15 + 1, hex);
  // (49, 42) is equally far from the centres of (1, 1) and (2, 1).
  EXPECT_EQ(0, pixel_to_hex(v.get(), 24 + 49, 28 + 42, &hex));
  EXPECT_EQ(1 * 15 + 1, hex);
  // One pixel to the right the second cell is nearer.
  EXPECT_EQ(0, pixel_to_hex(v.get(), 24 + 50, 28 + 42, &hex));
  EXPECT_EQ(2 * 15 + 1, hex);
  // Above and left of the pane no cell was drawn.
  EXPECT_EQ(-1, pixel_to_hex(v.get(), 0, 0, &hex));
  EXPECT_EQ(-1, hex);
}

TEST_F(MapViewScroll, CentringPullsTheOriginIntoItsLimits) {
  view_ptr v = standard_view(20, 15);
  EXPECT_EQ(1, center_on_hex(v.get(), 2 * 15 + 7, 0));
  EXPECT_EQ(1, v->scroll.first_col);
  EXPECT_EQ(3, v->scroll.first_row);
  EXPECT_EQ(1, center_on_hex(v.get(), 19 * 15 + 7, 0));
  EXPECT_EQ(v->max_first_column, v->scroll.first_col);
  // Only when hidden: a cell wholly shown keeps the view.
  v->scroll = {0, 0, 1, 1};
  show(v);
  EXPECT_EQ(0, center_on_hex(v.get(), 3 * 15 + 3, 1));
  EXPECT_EQ(1, v->scroll.first_col);
  EXPECT_EQ(776, kvtest::fatal_code_of([&] { center_on_hex(v.get(), 300, 0); }));
}

TEST_F(MapViewScroll, BringingHexesIntoViewMovesTheLeast) {
  view_ptr v = standard_view(30, 30);
  show(v);
  EXPECT_EQ(0, bring_hex_into_view(v.get(), 3 * 30 + 3));
  EXPECT_EQ(1, bring_hex_into_view(v.get(), 15 * 30 + 3));
  EXPECT_EQ(5, v->scroll.first_col);  // column 15 becomes the last shown
  EXPECT_EQ(1, v->scroll.first_row);
  draw_tactical_map(v.get(), 0, 0, 0, 0);
  EXPECT_EQ(1, tactical_map_show_pair(v.get(), 2 * 30 + 2, 29 * 30 + 29));
  EXPECT_GE(v->scroll.first_col, 1);
  EXPECT_LE(v->scroll.first_col, v->max_first_column);
  EXPECT_LE(v->scroll.first_row, v->max_first_row);
  EXPECT_EQ(774, kvtest::fatal_code_of([&] { tactical_map_show_pair(v.get(), -1, 0); }));
  EXPECT_EQ(775, kvtest::fatal_code_of([&] { tactical_map_show_pair(v.get(), 0, 900); }));
  EXPECT_EQ(777, kvtest::fatal_code_of([&] { bring_hex_into_view(v.get(), 900); }));
}

TEST_F(MapViewScroll, ScrollRecordsKeepAndRestoreThePosition) {
  view_ptr v = standard_view(20, 15);
  tactical_scroll* fresh = tactical_map_set_scroll(v.get(), nullptr);
  EXPECT_EQ(0, fresh->sub_x);
  EXPECT_EQ(0, fresh->sub_y);
  EXPECT_EQ(1, fresh->first_col);
  EXPECT_EQ(1, fresh->first_row);
  delete fresh;
  v->scroll = {-5, -30, 4, 3};
  tactical_scroll* kept = tactical_map_get_scroll(v.get(), nullptr);
  v->scroll = {0, 0, 1, 1};
  tactical_map_set_scroll(v.get(), kept);
  EXPECT_EQ(4, v->scroll.first_col);
  EXPECT_EQ(-30, v->scroll.sub_y);
  delete kept;
  EXPECT_EQ(570, kvtest::fatal_code_of([] { tactical_map_get_scroll(nullptr, nullptr); }));
}

TEST_F(MapViewScroll, FieldsOutsideTheirLimitsMakeAViewInvalid) {
  struct bad_case {
    const char* what;
    void (*spoil)(tactical_map*);
  };
  const bad_case cases[] = {
      {"first column 0", [](tactical_map* v) { v->scroll.first_col = 0; }},
      {"first row past its maximum", [](tactical_map* v) { v->scroll.first_row = v->max_first_row + 1; }},
      {"selection past the cells", [](tactical_map* v) { v->selected_hex = 300; }},
      {"selection below -1", [](tactical_map* v) { v->selected_hex = -2; }},
      {"another geometry", [](tactical_map* v) { v->column_pitch = 46; }},
      {"pane off the screen", [](tactical_map* v) { v->pane_x = 200; }},
      {"pane past any int", [](tactical_map* v) { v->pane_x = INT32_MAX - 10; }},
      {"sub-cell offset too far", [](tactical_map* v) { v->scroll.sub_x = 31; }},
  };
  for (const bad_case& c : cases) {
    view_ptr v = standard_view(20, 15);
    c.spoil(v.get());
    EXPECT_FALSE(tactical_map_fields_valid(v.get())) << c.what;
  }
}

TEST_F(MapViewScroll, OnlyTheShownViewIsDrawn) {
  view_ptr a = standard_view(20, 15);
  view_ptr b = standard_view(20, 15);
  show(a);
  EXPECT_EQ(3749, kvtest::fatal_code_of([&] { draw_tactical_map(b.get(), 0, 0, 0, 0); }));
  EXPECT_EQ(3750, kvtest::fatal_code_of([&] { tactical_map_refresh(b.get()); }));
  EXPECT_EQ(3753, kvtest::fatal_code_of([&] { tactical_map_cycle_step(b.get(), 0); }));
  EXPECT_EQ(3761, kvtest::fatal_code_of([&] { tactical_map_phase_step(b.get(), 0); }));
  EXPECT_EQ(3754, kvtest::fatal_code_of([&] { tactical_map_blink_step(b.get(), 0); }));
  EXPECT_EQ(783, kvtest::fatal_code_of([&] { tactical_hex_on_screen(a.get(), 300); }));
  EXPECT_EQ(779, kvtest::fatal_code_of([&] { tactical_hex_draw_cursor(a.get(), -1, 0); }));
}

TEST_F(MapViewScroll, APhasedOverlayStepsThroughItsFourFrames) {
  view_ptr v = standard_view(20, 15);
  const int hex = 2 * 15 + 2;
  tactical_hex_set_overlay(v.get(), hex, 20, "shapes\\Ast_1.shp");
  tactical_hex_set_phased(v.get(), hex, 1);
  tactical_hex& c = v->cells[hex];
  EXPECT_EQ(20 + c.phase, c.overlay_frame);  // staggered start
  show(v);
  int frames[5];
  for (int& f : frames) {
    tactical_map_phase_step(v.get(), 0);
    f = c.overlay_frame;
    EXPECT_EQ(20 + c.phase, f);
  }
  for (int i = 1; i < 5; ++i) EXPECT_EQ(frames[i - 1] == 23 ? 20 : frames[i - 1] + 1, frames[i]);
}

// A saved game keeps where each phased overlay stands in its cycle: after a
// load the overlay shows the same four frames it showed before.
TEST_F(MapViewScroll, APhasedOverlayKeepsItsFramesThroughASavedGame) {
  view_ptr v = standard_view(20, 15);
  const int hex = 2 * 15 + 2;
  tactical_hex_set_overlay(v.get(), hex, 20, "shapes\\Ast_1.shp");
  tactical_hex_set_phased(v.get(), hex, 1);
  tactical_hex_set_cycling(v.get(), hex, 1);
  show(v);
  for (int step = 0; step < 4 && v->cells[hex].phase != 2; ++step) tactical_map_phase_step(v.get(), 0);
  ASSERT_EQ(22, v->cells[hex].overlay_frame);
  view_ptr loaded = saved_and_loaded(v);
  ASSERT_FALSE(::testing::Test::HasFailure());
  show(loaded);
  std::vector<int> frames;
  for (int step = 0; step < 4; ++step) {
    tactical_map_phase_step(loaded.get(), 0);
    frames.push_back(loaded->cells[hex].overlay_frame);
  }
  EXPECT_EQ((std::vector<int>{23, 20, 21, 22}), frames);
}

// A saved view holds its pane's corners; corners no pane can have make the
// view unreadable, however far apart they lie.
TEST_F(MapViewScroll, AViewWhosePaneCornersLieApartIsRefused) {
  view_ptr v = standard_view(20, 15);
  struct corner_case {
    size_t offset;  // left, top, right, bottom
    int32_t value;
  };
  const corner_case cases[] = {
      {76, INT32_MIN + 28}, {80, INT32_MIN}, {84, INT32_MIN}, {84, INT32_MAX}, {88, INT32_MAX}, {76, 600},
  };
  for (const corner_case& c : cases) {
    kv::byte_writer out;
    shape_name_table names;
    save_tactical_map(v.get(), out, names);
    kv::put_le(out.data.data() + c.offset, static_cast<uint32_t>(c.value), 4);
    kv::byte_reader in(out.data.data(), out.data.size());
    view_ptr loaded(tactical_map_create(0, 0));
    EXPECT_FALSE(load_tactical_map(in, names.shape_names(), loaded.get())) << c.offset << " " << c.value;
  }
}

// A saved game keeps the range shown on its map: the loaded view shows the
// same tinted cells, and clearing the range then leaves none of them.
TEST_F(MapViewScroll, ARangeShownInASavedGameIsClearedAfterALoad) {
  view_ptr v = standard_view(20, 15);
  const std::vector<int> tinted{3, 17, 40, 41, 150};
  set_shown_view(v.get());
  for (int hex : tinted) tactical_hex_set_range_tint(v.get(), hex, 1);
  view_ptr loaded = saved_and_loaded(v);
  ASSERT_FALSE(::testing::Test::HasFailure());
  auto range_tinted = [&] {
    std::vector<int> on;
    for (size_t hex = 0; hex < loaded->cells.size(); ++hex)
      if (loaded->cells[hex].range_tint) on.push_back(static_cast<int>(hex));
    return on;
  };
  EXPECT_EQ(tinted, range_tinted());
  set_shown_view(loaded.get());
  tactical_map_clear_range_tints(loaded.get());
  EXPECT_EQ(std::vector<int>{}, range_tinted());
  set_shown_view(nullptr);
}

TEST_F(MapViewScroll, NoAnimationStepRunsWhileAnimationsAreStopped) {
  view_ptr v = standard_view(20, 15);
  show(v);
  game_state.option_bits2 &= ~OPT2_ANIMATIONS;
  EXPECT_EQ(0, animate_tactical_map(v.get()));
}

}  // namespace
