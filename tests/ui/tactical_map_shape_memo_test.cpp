// The map drawer's shape memo: the files it looks up and the bounds of the
// shapes it measures are the shape cache's and the tables' own, whatever the
// order of asking, and a reset of the shape cache empties it.
#include "ui/tactical_map_shape_memo.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/media_files.h"
#include "media/shapes.h"
#include "tests/support/screen_fixture.h"
#include "ui/tactical_map_draw.h"

namespace {

class ShapeMemo : public kvtest::ScreenTest {};

TEST_F(ShapeMemo, KeptBoundsAreTheTablesOwnForEveryFrameInAnyOrder) {
  shape_memo memo;
  const shape_name misc_name("shapes\\misc.shp"), cursors_name("shapes\\cursors.shp");
  shape_table* misc = memo.get(misc_name);
  shape_table* cursors = memo.get(cursors_name);
  ASSERT_NE(nullptr, misc);
  ASSERT_NE(nullptr, cursors);
  EXPECT_EQ(misc, load_shape_table("shapes\\misc.shp"));
  EXPECT_EQ(cursors, memo.get(cursors_name));
  const std::vector<const shape_table*> tables = {misc, cursors, load_hexcol_shapes()};
  int with_rows = 0;
  // Three rounds over every frame of three tables, each in another order,
  // and frames outside the tables: the slots are shared and taken over.
  for (int round = 0; round < 3; ++round) {
    for (const shape_table* t : tables) {
      const int n = shape_count(t) + 3;
      for (int k = 0; k < n; ++k) {
        const int frame = (k * (2 * round + 5)) % n - 1;
        const shape_memo::bounds& b = memo.bounds_of(t, frame);
        const bool rows = shape_has_rows(t, frame);
        ASSERT_EQ(rows, b.rows) << "frame " << frame;
        if (!rows) continue;
        ++with_rows;
        EXPECT_EQ(shape_min_word(t, frame), b.mins) << "frame " << frame;
        EXPECT_EQ(shape_bounds_size(t, frame), b.size) << "frame " << frame;
      }
    }
  }
  EXPECT_GT(with_rows, 30);
}

TEST_F(ShapeMemo, AResetOfTheShapeCacheEmptiesTheDrawingMemo) {
  shape_memo& memo = drawing_memo();
  const shape_name misc_name("shapes\\misc.shp");
  shape_table* misc = memo.get(misc_name);
  ASSERT_NE(nullptr, misc);
  ASSERT_TRUE(memo.bounds_of(misc, 0).rows);
  reset_shape_cache();
  shape_memo& fresh = drawing_memo();
  EXPECT_EQ(shape_cache_generation(), fresh.generation);
  for (const shape_memo::bounds& b : fresh.kept_bounds) EXPECT_EQ(nullptr, b.table);
  shape_table* again = fresh.get(misc_name);
  EXPECT_EQ(again, load_shape_table("shapes\\misc.shp"));
  EXPECT_EQ(shape_min_word(again, 0), fresh.bounds_of(again, 0).mins);
}

}  // namespace
