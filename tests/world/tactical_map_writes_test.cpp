// The cells a map view lists as written since the map screen last took them:
// every cell an operation changes is listed, or the view counts every cell
// written (a sweep, a full list); a locked view's ignored marks list nothing.
#include "world/tactical_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/world/view_shape_names.h"
#include "tests/world/world_fixture.h"

namespace {

using namespace worldtest;

// Checks a map view's record of written cells by running cell operations on it and reading back
// its written list and its every_cell_written flag. The tests first forget earlier writes, so that
// what stands there afterwards comes from the operation alone. Where real changes matter, the
// cells are copied beforehand and compared member by member through this tuple of references; a
// member left out of it could change without any test noticing. The remaining tests cover the
// cases where the flag replaces the list, where a lock drops marks, and where only a window of the
// map is recorded.
auto fields(const tactical_hex& c) {
  return std::tie(c.terrain_shapes, c.overlay_shapes, c.unit_shapes, c.unit2_shapes, c.marker_shapes,
                  c.marker_alt_shapes, c.terrain_class, c.terrain_frame, c.overlay_frame, c.marker_frame, c.level,
                  c.icon1, c.icon2, c.phase, c.screen_x, c.screen_y, c.unit_frame, c.unit2_frame, c.animated,
                  c.phased, c.overlay_shown, c.unit_mirror, c.unit2_mirror, c.units_visible, c.blink, c.target,
                  c.tint, c.range_tint, c.selected);
}

class MapViewWrites : public World {
 protected:
  // None written since, every column and row kept.
  static void forget_all(tactical_map* view) { forget_cell_writes(view, 0, view->columns - 1, 0, view->rows - 1); }
  tactical_map* v() { return space_map.view; }
  tactical_map* ground() { return planet().view; }
  // The hexes whose cells the operation changed.
  static std::vector<int> changed_by(tactical_map* view, const std::function<void()>& operation) {
    // A full copy, since the operation overwrites the cells in place. The index in this vector is
    // the hex number, which is what the result holds.
    const std::vector<tactical_hex> before = view->cells;
    // Must come before the operation: forgetting afterwards would empty the very list the caller
    // goes on to examine.
    forget_all(view);
    operation();
    std::vector<int> out;
    for (size_t i = 0; i < before.size(); ++i)
      if (fields(before[i]) != fields(view->cells[i])) out.push_back(static_cast<int>(i));
    return out;
  }
  static bool listed(const tactical_map* view, int hex) {
    return std::find(view->written.begin(), view->written.end(), hex) != view->written.end();
  }
};

TEST_F(MapViewWrites, EveryCellAnOperationChangesIsListed) {
  tactical_map* view = v();
  tactical_map* planet_view = ground();  // whose cells can be selected unexplored
  view->in_view.assign(view->cells.size(), 'Y');  // the target mark is taken by cells in view
  // The steps run in this order on the same views and lean on one another: the overlay put on hex
  // 5 is swapped to 6 and cleared there, and the unit set on 8 is later moved to 11. A step moved
  // elsewhere may find nothing to change and fail the check for an empty result.
  const std::vector<std::tuple<std::string, tactical_map*, std::function<void()>>> operations = {
      {"terrain", view, [&] { tactical_hex_set_terrain(view, 4, 2, 1, kBigOverlay); }},
      {"overlay", view, [&] { tactical_hex_set_overlay(view, 5, 1, kBigOverlay); }},
      {"overlays swapped", view, [&] { tactical_hex_swap_overlay(view, 5, 6); }},
      {"overlay cleared", view, [&] { tactical_hex_clear_overlay(view, 6); }},
      {"overlay animated", view, [&] { tactical_hex_set_animated(view, 7, 1); }},
      {"overlay phased", view, [&] { tactical_hex_set_phased(view, 7, 1); }},
      {"overlay cycling", view, [&] { tactical_hex_set_cycling(view, 7, 1); }},
      {"overlay removed", view, [&] { tactical_hex_remove_overlay(view, 7); }},
      {"unit", view, [&] { tactical_hex_set_unit(view, 8, 3, kUnits); }},
      {"unit beneath", view, [&] { tactical_hex_set_unit2(view, 8, 4, kUnits); }},
      {"mirrors", view, [&] {
         tactical_hex_set_unit_mirror(view, 8, 1);
         tactical_hex_set_unit2_mirror(view, 8, 1);
       }},
      {"units drawn", view, [&] { tactical_hex_set_units_visible(view, 8, 1); }},
      {"marker", view, [&] { tactical_hex_set_marker(view, 8, 2, kStrength, kStrengthAlt); }},
      {"blink", view, [&] { tactical_hex_set_blink(view, 8, 1); }},
      {"icons", view, [&] { tactical_hex_set_icons(view, 8, 1, 1); }},
      {"level", view, [&] { tactical_hex_set_level(view, 8, 3); }},
      {"level added", view, [&] { tactical_hex_add_level(view, 8, 2); }},
      {"target", view, [&] { tactical_hex_set_target(view, 9, 1); }},
      {"tint", view, [&] { tactical_hex_set_tint(view, 9, 1); }},
      {"range tint", view, [&] { tactical_hex_set_range_tint(view, 9, 1); }},
      {"selected", planet_view, [&] { tactical_map_select_hex(planet_view, 8, 1); }},
      {"selection moved", planet_view, [&] { tactical_map_select_hex(planet_view, 10, 1); }},
      {"unselected", planet_view, [&] { tactical_map_unselect(planet_view); }},
      {"a unit moved", view, [&] { tactical_hex_move_unit(view, 8, 11); }},
      {"a picture stashed and drawn over", view, [&] {
         // Clearing after the stash makes the cell differ from the stashed picture, so the next
         // step has something to give back. The last step then clears that returned picture.
         tactical_hex_stash_unit(view, 11, 1);
         tactical_hex_clear_unit(view, 11);
       }},
      {"and given back", view, [&] { tactical_hex_stash_unit(view, 11, 0); }},
      {"unit beneath cleared", view, [&] { tactical_hex_clear_unit2(view, 8); }},
      {"unit cleared", view, [&] { tactical_hex_clear_unit(view, 11); }},
  };
  for (const auto& [what, on, operation] : operations) {
    const std::vector<int> changed = changed_by(on, operation);
    EXPECT_FALSE(changed.empty()) << what;
    // With the flag up, the list need not name the changed cells, so the check below would prove
    // nothing.
    EXPECT_FALSE(on->every_cell_written) << what;
    // Tested one way only: a listed hex whose cell did not change is accepted.
    for (const int hex : changed) EXPECT_TRUE(listed(on, hex)) << what << ": hex " << hex;
  }
}

TEST_F(MapViewWrites, SweepsAndAFullListCountEveryCellWritten) {
  tactical_map* view = v();
  const std::vector<std::pair<std::string, std::function<void()>>> operations = {
      {"marks cleared", [&] { tactical_map_clear_marks(view); }},
      {"tints cleared", [&] { tactical_map_clear_tints(view); }},
      {"range tints cleared", [&] {
         // Gives the sweep a range tint to clear. This single write is listed by itself, so the
         // flag has to come from the clearing.
         tactical_hex_set_range_tint(view, 3, 1);
         tactical_map_clear_range_tints(view);
       }},
      {"more cells written than the list holds", [&] {
         // Runs one time more than the list has room for, yet touches only hexes 0 to 4. As 5 is
         // odd, each return to a hex flips its tint: hex 0 gets 0 at k = 0, 1 at k = 5 and 0 at k
         // = 10.
         for (size_t k = 0; k <= kWrittenCellsListed; ++k)
           tactical_hex_set_tint(view, static_cast<int>(k % 5), static_cast<int>(k % 2));
       }},
  };
  for (const auto& [what, operation] : operations) {
    forget_all(view);
    operation();
    EXPECT_TRUE(view->every_cell_written) << what;
  }
  // Nothing has been forgotten on this view, so the flag is seen as creation leaves it.
  tactical_map* fresh = tactical_map_create(3, 4);
  EXPECT_TRUE(fresh->every_cell_written) << "a new view";
  tactical_map_free(fresh);
}

TEST_F(MapViewWrites, TheMarksALockedViewIgnoresListNothing) {
  tactical_map* view = v();
  tactical_map_lock(view, 1);
  // Follows the lock, so that anything locking itself might record is dropped too.
  forget_all(view);
  tactical_hex_set_tint(view, 3, 1);
  tactical_hex_set_blink(view, 3, 1);
  tactical_hex_set_units_visible(view, 3, 1);
  tactical_hex_set_cycling(view, 3, 1);
  tactical_hex_set_range_tint(view, 3, 1);
  EXPECT_TRUE(view->written.empty());
  // Needed beside the empty list, because the flag can stand for writes that the list does not
  // name.
  EXPECT_FALSE(view->every_cell_written);
  tactical_hex_set_unit(view, 3, 2, kUnits);  // pictures are taken
  // An exact match: the ignored marks left no entry behind, and the picture is listed once.
  EXPECT_EQ(std::vector<int>{3}, view->written);
  tactical_map_lock(view, 0);
}

TEST_F(MapViewWrites, OnlyTheCellsWithinTheKeptColumnsAndRowsAreListed) {
  tactical_map* view = v();
  // The writes below reach column 5 and row 4, which must exist for the hex numbers to be valid.
  ASSERT_GE(view->columns, 6);
  ASSERT_GE(view->rows, 6);
  const int rows = view->rows;
  // Keeps columns 2 to 4 and rows 1 to 3, both ends included. The window applies to the writes
  // that follow, not just to those being forgotten.
  forget_cell_writes(view, 2, 4, 1, 3);
  for (const auto& [column, row] : std::vector<std::pair<int, int>>{
           {1, 2}, {2, 0}, {2, 1}, {3, 2}, {4, 3}, {4, 4}, {5, 2}})
    tactical_hex_set_icons(view, column * rows + row, 1, 0);
  // Hexes are numbered down the columns, so with 10 rows the list would be 21, 32 and 43, in the
  // order written. Two of these are opposite corners of the window; the four writes left out lie
  // one step beyond each of its sides.
  EXPECT_EQ((std::vector<int>{2 * rows + 1, 3 * rows + 2, 4 * rows + 3}), view->written);
  EXPECT_FALSE(view->every_cell_written);
}

}  // namespace
