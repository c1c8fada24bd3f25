// The cells of a map view: what a locked view ignores and what it takes, the
// facing of a moved unit picture, the stash of pictures a moving unit passes
// over, the level badge, the marker files, the numbered index and frame
// checks of every cell operation and the pictures each shape file holds.
#include "world/tactical_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tests/support/fatal.h"
#include "tests/support/scripted_random.h"
#include "tests/world/view_shape_names.h"
#include "tests/world/world_fixture.h"

namespace {

using namespace worldtest;

class MapViewCells : public World {
 protected:
  tactical_map* space() { return space_map.view; }
  tactical_map* ground() { return planet().view; }
  tactical_hex& at(tactical_map* v, int hex) { return v->cells[static_cast<size_t>(hex)]; }
};

// The same cells with the builder's shape files in the game folder, so that
// each file's picture count is known: "shapes\strn.shp" holds 110 pictures,
// "shapes\tech.shp" 42, "shapes\ctytile.shp" 32, "shapes\marshex.shp" 31,
// "shapes\marsmnt1.shp" 8 and "shapes\stars.shp" 60.
class MapViewPictures : public MapViewCells {
 protected:
  void SetUp() override {
    MapViewCells::SetUp();
    old_base_ = platform::base_dir();
    platform::set_base_dir(kvtest::shared_data_dir());
  }
  void TearDown() override {
    platform::set_base_dir(old_base_);
    MapViewCells::TearDown();
  }

 private:
  std::string old_base_;
};

// Each operation on an unlocked and on a locked space view: whether the
// locked view took the change.
TEST_F(MapViewCells, ALockedViewIgnoresMarksAndTakesPictures) {
  struct Case {
    const char* what;
    std::function<void(tactical_map*)> apply;
    std::function<bool(const tactical_hex&)> changed;
    bool taken_when_locked;
  };
  const int hex = 25;
  const Case cases[] = {
      {"tint", [](tactical_map* v) { tactical_hex_set_tint(v, hex, 1); },
       [](const tactical_hex& c) { return c.tint; }, false},
      {"range tint", [](tactical_map* v) { tactical_hex_set_range_tint(v, hex, 1); },
       [](const tactical_hex& c) { return c.range_tint; }, false},
      {"blink", [](tactical_map* v) { tactical_hex_set_blink(v, hex, 1); },
       [](const tactical_hex& c) { return c.blink; }, false},
      {"overlay shown", [](tactical_map* v) { tactical_hex_set_cycling(v, hex, 1); },
       [](const tactical_hex& c) { return c.overlay_shown; }, false},
      {"units drawn", [](tactical_map* v) { tactical_hex_set_units_visible(v, hex, 1); },
       [](const tactical_hex& c) { return c.units_visible; }, false},
      {"overlay", [](tactical_map* v) { tactical_hex_set_overlay(v, hex, 3, "shapes\\str1.shp"); },
       [](const tactical_hex& c) { return c.overlay_frame == 3; }, false},
      {"animated", [](tactical_map* v) { tactical_hex_set_animated(v, hex, 1); },
       [](const tactical_hex& c) { return c.animated; }, false},
      {"phased", [](tactical_map* v) { tactical_hex_set_phased(v, hex, 1); },
       [](const tactical_hex& c) { return c.phased; }, false},
      {"unit picture", [](tactical_map* v) { tactical_hex_set_unit(v, hex, 7, kUnits); },
       [](const tactical_hex& c) { return c.unit_frame == 7; }, true},
      {"second picture", [](tactical_map* v) { tactical_hex_set_unit2(v, hex, 8, kUnits); },
       [](const tactical_hex& c) { return c.unit2_frame == 8; }, true},
      {"marker", [](tactical_map* v) { tactical_hex_set_marker(v, hex, 4, kStrength, kStrengthAlt); },
       [](const tactical_hex& c) { return c.marker_frame == 4; }, true},
      {"icons", [](tactical_map* v) { tactical_hex_set_icons(v, hex, 1, 1); },
       [](const tactical_hex& c) { return c.icon1 == 1 && c.icon2 == 1; }, true},
      {"level", [](tactical_map* v) { tactical_hex_set_level(v, hex, 3); },
       [](const tactical_hex& c) { return c.level == 3; }, true},
      {"added level", [](tactical_map* v) { tactical_hex_add_level(v, hex, 2); },
       [](const tactical_hex& c) { return c.level == 2; }, true},
      {"mirror", [](tactical_map* v) { tactical_hex_set_unit_mirror(v, hex, 1); },
       [](const tactical_hex& c) { return c.unit_mirror; }, true},
      {"terrain", [](tactical_map* v) { tactical_hex_set_terrain(v, hex, 2, 9, "shapes\\stars.shp"); },
       [](const tactical_hex& c) { return c.terrain_frame == 9 && c.terrain_class == 2; }, true},
      {"unit moved in", [](tactical_map* v) {
         tactical_hex_set_unit(v, hex + 1, 5, kUnits);
         tactical_hex_move_unit(v, hex + 1, hex);
       },
       [](const tactical_hex& c) { return c.unit_frame == 5; }, true},
  };
  for (const Case& c : cases) {
    for (const int locked : {0, 1}) {
      World::TearDown();
      World::SetUp();
      tactical_map_lock(space(), locked);
      c.apply(space());
      EXPECT_EQ(!locked || c.taken_when_locked, c.changed(at(space(), hex))) << c.what << " locked " << locked;
    }
  }
}

// A locked view keeps no selection: selecting there marks nothing and
// leaves none, while unselecting still clears the cell.
TEST_F(MapViewCells, ALockedViewKeepsNoSelection) {
  tactical_map_select_hex(ground(), 12, 1);
  ASSERT_EQ(12, tactical_map_selected_hex(ground()));
  tactical_map_lock(ground(), 1);
  tactical_map_select_hex(ground(), 14, 1);
  EXPECT_FALSE(at(ground(), 14).selected);
  EXPECT_FALSE(at(ground(), 12).selected);  // the one before is let go
  EXPECT_EQ(-1, tactical_map_selected_hex(ground()));
  at(ground(), 16).selected = true;
  tactical_map_select_hex(ground(), 16, 0);
  EXPECT_FALSE(at(ground(), 16).selected);
}

TEST_F(MapViewCells, ALockedViewClearsPicturesAndRemovesOverlays) {
  const int hex = 30;
  tactical_hex_set_unit(space(), hex, 7, kUnits);
  tactical_hex_set_unit2(space(), hex, 8, kUnits);
  tactical_hex_set_overlay(space(), hex, 2, "shapes\\str1.shp");
  tactical_hex_set_animated(space(), hex, 1);
  tactical_map_lock(space(), 1);
  tactical_hex_clear_overlay(space(), hex);
  EXPECT_EQ(2, at(space(), hex).overlay_frame);  // ignored when locked
  tactical_hex_remove_overlay(space(), hex);
  EXPECT_EQ(NO_FRAME, at(space(), hex).overlay_frame);
  EXPECT_FALSE(at(space(), hex).animated);
  tactical_hex_clear_unit(space(), hex);
  tactical_hex_clear_unit2(space(), hex);
  EXPECT_EQ(NO_FRAME, at(space(), hex).unit_frame);
  EXPECT_EQ(NO_FRAME, at(space(), hex).unit2_frame);
}

// Clearing a unit takes its picture, marker, icons and selection; the blink,
// the tint and whether units are drawn stay with the cell.
TEST_F(MapViewCells, ClearingAUnitKeepsBlinkTintAndUnitsDrawn) {
  const int hex = 31;
  tactical_hex_set_unit(ground(), hex, 7, kUnits);
  tactical_hex_set_marker(ground(), hex, 2, kStrength, kStrengthAlt);
  tactical_hex_set_icons(ground(), hex, 1, 1);
  tactical_hex_set_units_visible(ground(), hex, 1);
  tactical_hex_set_blink(ground(), hex, 1);
  at(ground(), hex).tint = true;
  tactical_map_select_hex(ground(), hex, 1);
  tactical_hex_clear_unit(ground(), hex);
  const tactical_hex& c = at(ground(), hex);
  EXPECT_EQ(NO_FRAME, c.unit_frame);
  EXPECT_EQ(NO_FRAME, c.marker_frame);
  EXPECT_EQ(0, c.icon1 + c.icon2);
  EXPECT_FALSE(c.selected);
  EXPECT_EQ(-1, tactical_map_selected_hex(ground()));
  EXPECT_TRUE(c.blink);
  EXPECT_TRUE(c.tint);
  EXPECT_TRUE(c.units_visible);
}

// A unit faces the way it moves: left to a lower column, right to a higher
// one, and up or down a column as it faced before.
TEST_F(MapViewCells, AMovedUnitFacesTheWayItMoves) {
  struct Case {
    int from_col, from_row, to_col, to_row;
    bool mirrored_before, mirrored_after;
  };
  const Case cases[] = {
      {5, 3, 4, 3, false, true}, {5, 3, 6, 3, true, false}, {5, 3, 5, 4, true, true},
      {5, 3, 5, 4, false, false}, {5, 4, 4, 3, false, true},
  };
  const int rows = ground()->rows;
  for (const Case& c : cases) {
    const int from = c.from_col * rows + c.from_row, to = c.to_col * rows + c.to_row;
    tactical_hex_set_unit(ground(), from, 7, kUnits);
    tactical_hex_set_unit_mirror(ground(), from, c.mirrored_before);
    tactical_hex_move_unit(ground(), from, to);
    EXPECT_EQ(c.mirrored_after, tactical_hex_unit_mirrored(ground(), to) != 0) << c.from_col << "->" << c.to_col;
    EXPECT_EQ(7, at(ground(), to).unit_frame);
    EXPECT_EQ(NO_FRAME, at(ground(), from).unit_frame);
    tactical_hex_clear_unit(ground(), to);
  }
}

// Marker, blink, icons and selection go with the moved picture; the level
// only on the space map; whether units are drawn is copied.
TEST_F(MapViewCells, AMoveTakesMarkerBlinkIconsSelectionAndTheSpaceLevel) {
  for (tactical_map* v : {space(), ground()}) {
    const bool on_space = v == space();
    tactical_hex_set_unit(v, 13, 7, kUnits);
    tactical_hex_set_marker(v, 13, 3, kStrength, kStrengthAlt);
    tactical_hex_set_blink(v, 13, 1);
    tactical_hex_set_icons(v, 13, 1, 0);
    tactical_hex_set_level(v, 13, 4);
    tactical_hex_set_units_visible(v, 13, 1);
    v->cells[13].selected = true;
    v->selected_hex = 13;
    tactical_hex_move_unit(v, 13, 14);
    const tactical_hex& a = at(v, 13);
    const tactical_hex& b = at(v, 14);
    EXPECT_EQ(3, b.marker_frame);
    EXPECT_EQ(NO_FRAME, a.marker_frame);
    EXPECT_TRUE(b.blink && !a.blink);
    EXPECT_TRUE(b.icon1 == 1 && a.icon1 == 0);
    EXPECT_TRUE(b.selected && !a.selected);
    EXPECT_EQ(14, tactical_map_selected_hex(v));
    EXPECT_EQ(on_space ? 4 : 0, b.level);
    EXPECT_EQ(on_space ? 0 : 4, a.level);
    EXPECT_TRUE(b.units_visible && a.units_visible);
  }
}

// A moving unit passes over a cell: its picture is stashed, drawn over and
// given back, also on a locked view; the overlay is not part of it.
TEST_F(MapViewCells, TheStashGivesBackThePictureAMovingUnitPassedOver) {
  const int path[] = {20, 21, 22};
  tactical_hex_set_unit(space(), 21, 9, kUnits);
  tactical_hex_set_marker(space(), 21, 5, kStrength, kStrengthAlt);
  tactical_hex_set_icons(space(), 21, 0, 1);
  tactical_hex_set_level(space(), 21, 2);
  tactical_hex_set_units_visible(space(), 21, 1);
  tactical_hex_set_overlay(space(), 21, 1, "shapes\\str1.shp");
  tactical_hex_set_blink(space(), 21, 1);
  tactical_hex_set_unit(space(), 20, 4, kUnits);
  tactical_map_lock(space(), 1);
  for (int i = 0; i + 1 < 3; ++i) {
    tactical_hex_stash_unit(space(), path[i + 1], 1);
    tactical_hex_move_unit(space(), path[i], path[i + 1]);
    tactical_hex_stash_unit(space(), path[i], 0);
  }
  const tactical_hex& passed = at(space(), 21);
  EXPECT_EQ(9, passed.unit_frame);
  EXPECT_EQ(5, passed.marker_frame);
  EXPECT_EQ(1, passed.icon2);
  EXPECT_EQ(2, passed.level);
  EXPECT_TRUE(passed.units_visible);
  EXPECT_EQ(1, passed.overlay_frame);
  EXPECT_TRUE(passed.blink);
  EXPECT_FALSE(at(space(), 22).blink);  // the moving unit's own cell did not blink
  EXPECT_EQ(4, at(space(), 22).unit_frame);
  EXPECT_EQ(NO_FRAME, at(space(), 20).unit_frame);
  // A reset forgets what was stashed: nothing is given back.
  tactical_hex_stash_unit(space(), 23, 1);
  tactical_hex_stash_unit(space(), -1, -1);
  tactical_hex_set_unit(space(), 23, 6, kUnits);
  tactical_hex_stash_unit(space(), 23, 0);
  EXPECT_EQ(6, at(space(), 23).unit_frame);
}

// Three pictures are kept at once, each given back to its own cell.
TEST_F(MapViewCells, TheStashKeepsThreePictures) {
  tactical_hex_stash_unit(space(), -1, -1);
  const int cells[] = {30, 31, 32};
  for (int k = 0; k < 3; ++k) {
    tactical_hex_set_unit(space(), cells[k], 2 + k, kUnits);
    tactical_hex_set_level(space(), cells[k], 1 + k);
    tactical_hex_stash_unit(space(), cells[k], 1);
  }
  for (int hex : cells) {
    tactical_hex_clear_unit(space(), hex);
    tactical_hex_set_level(space(), hex, 0);
  }
  for (int hex : cells) tactical_hex_stash_unit(space(), hex, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(2 + k, at(space(), cells[k]).unit_frame) << k;
    EXPECT_EQ(1 + k, at(space(), cells[k]).level) << k;
  }
}

// Cells set phased one after another start one step apart in the
// four-frame overlay cycle, each showing its base frame plus its phase.
TEST_F(MapViewCells, PhasedCellsStartOutOfStep) {
  int phases[5];
  for (int k = 0; k < 5; ++k) {
    const int hex = 40 + k;
    tactical_hex_set_overlay(space(), hex, 1, "shapes\\str1.shp");
    tactical_hex_set_phased(space(), hex, 1);
    const tactical_hex& c = at(space(), hex);
    phases[k] = c.phase;
    EXPECT_TRUE(c.phased) << k;
    EXPECT_EQ(1 + phases[k], c.overlay_frame) << k;
  }
  for (int k = 0; k + 1 < 5; ++k) EXPECT_EQ((phases[k] + 1) % 4, phases[k + 1]) << k;
}

TEST_F(MapViewCells, LevelsKeepThreeBitsAndAddingStopsAtZeroAndSeven) {
  struct Case {
    int start, delta, want;
  };
  for (const Case& c : {Case{6, 3, 7}, Case{1, -3, 0}, Case{2, 2, 4}, Case{0, -7, 0}}) {
    tactical_hex_set_level(space(), 40, c.start);
    tactical_hex_add_level(space(), 40, c.delta);
    EXPECT_EQ(c.want, at(space(), 40).level) << c.start << " + " << c.delta;
  }
  tactical_hex_set_level(space(), 40, 9);
  EXPECT_EQ(1, at(space(), 40).level);
  EXPECT_FATAL(3864, tactical_hex_add_level(ground(), 40, 1));
}

// One pair of marker files serves the whole view; clearing a unit clears
// only its own marker.
TEST_F(MapViewCells, MarkerFilesServeEveryCellOfTheView) {
  tactical_hex_set_marker(ground(), 10, 2, kStrength, kStrengthAlt);
  tactical_hex_set_marker(ground(), 11, 6, "shapes\\tech.shp", "shapes\\tech1.shp");
  EXPECT_EQ("shapes\\tech.shp", ground()->marker_shapes.str());
  EXPECT_EQ("shapes\\tech1.shp", ground()->alt_marker_shapes.str());
  EXPECT_EQ(2, at(ground(), 10).marker_frame);
  tactical_hex_set_marker(ground(), 10, -1, kStrength, kStrengthAlt);
  EXPECT_EQ(NO_FRAME, at(ground(), 10).marker_frame);
  EXPECT_EQ(6, at(ground(), 11).marker_frame);
}

TEST_F(MapViewCells, TerrainAndOverlayFramesAndTheirFallbacks) {
  tactical_hex_set_terrain(ground(), 5, -1, -1, "shapes\\marshex.shp");
  EXPECT_EQ(NO_FRAME, at(ground(), 5).terrain_frame);  // no terrain picture
  EXPECT_EQ(255, at(ground(), 5).terrain_class);
  EXPECT_EQ("shapes\\marshex.shp", at(ground(), 5).terrain_shapes.str());
  tactical_hex_set_terrain(ground(), 5, 3, 12, "shapes\\marshex.shp");
  EXPECT_EQ(12, at(ground(), 5).terrain_frame);
  EXPECT_EQ(3, at(ground(), 5).terrain_class);
  // 200 is the highest overlay frame (the file is not in the game folder, so
  // its picture count does not limit the frame).
  tactical_hex_set_overlay(ground(), 6, 200, kBigOverlay);
  EXPECT_EQ(200, at(ground(), 6).overlay_frame);
  EXPECT_EQ(kBigOverlay, tactical_hex_overlay_shapes(ground(), 6).str());
  tactical_hex_swap_overlay(ground(), 5, 6);
  EXPECT_EQ(200, at(ground(), 5).overlay_frame);
  EXPECT_EQ(3, at(ground(), 6).terrain_class);
  EXPECT_EQ(0, at(ground(), 5).terrain_class);
  EXPECT_EQ(NO_FRAME, at(ground(), 6).overlay_frame);
}

TEST_F(MapViewCells, EveryOperationChecksItsHexAndFrames) {
  struct Case {
    int code;
    std::function<void(tactical_map*)> op;
  };
  const int bad = 12 * 10;  // one past the last cell
  const Case cases[] = {
      {759, [](tactical_map* v) { tactical_hex_set_terrain(v, bad, 0, 0, "shapes\\marshex.shp"); }},
      {711, [](tactical_map* v) { tactical_hex_set_terrain(v, 1, 0, 256, "shapes\\marshex.shp"); }},
      {715, [](tactical_map* v) { tactical_hex_set_terrain(v, 1, 256, 0, "shapes\\marshex.shp"); }},
      {760, [](tactical_map* v) { tactical_hex_set_unit(v, -1, 0, kUnits); }},
      {713, [](tactical_map* v) { tactical_hex_set_unit(v, 1, 256, kUnits); }},
      {761, [](tactical_map* v) { tactical_hex_set_unit2(v, bad, 0, kUnits); }},
      {714, [](tactical_map* v) { tactical_hex_set_unit2(v, 1, 300, kUnits); }},
      {762, [](tactical_map* v) { tactical_hex_clear_unit(v, bad); }},
      {763, [](tactical_map* v) { tactical_hex_clear_unit2(v, -2); }},
      {764, [](tactical_map* v) { tactical_hex_set_marker(v, bad, 0, kStrength, kStrengthAlt); }},
      {710, [](tactical_map* v) { tactical_hex_set_marker(v, 1, 256, kStrength, kStrengthAlt); }},
      {765, [](tactical_map* v) { tactical_hex_set_icons(v, bad, 1, 0); }},
      {0, [](tactical_map* v) { tactical_hex_set_icons(v, -1, 1, 0); }},
      {312, [](tactical_map* v) { tactical_hex_move_unit(v, 4, 4); }},
      {767, [](tactical_map* v) { tactical_hex_move_unit(v, bad, 4); }},
      {768, [](tactical_map* v) { tactical_hex_move_unit(v, 4, bad); }},
      {766, [](tactical_map* v) { tactical_hex_stash_unit(v, bad, 1); }},
      {769, [](tactical_map* v) { tactical_hex_set_overlay(v, bad, 0, "shapes\\str1.shp"); }},
      {712, [](tactical_map* v) { tactical_hex_set_overlay(v, 1, 256, "shapes\\str1.shp"); }},
      {3671, [](tactical_map* v) { tactical_hex_set_overlay(v, 1, -1, "shapes\\str1.shp"); }},
      {3671, [](tactical_map* v) { tactical_hex_set_overlay(v, 1, 201, "shapes\\str1.shp"); }},
      {459, [](tactical_map* v) { tactical_hex_set_overlay(v, 1, 0, ""); }},
      {3833, [](tactical_map* v) { tactical_hex_overlay_shapes(v, bad); }},
      {3834, [](tactical_map* v) { tactical_hex_overlay_shapes(v, 1); }},
      {770, [](tactical_map* v) { tactical_hex_clear_overlay(v, bad); }},
      {3729, [](tactical_map* v) { tactical_hex_remove_overlay(v, bad); }},
      {771, [](tactical_map* v) { tactical_hex_set_animated(v, bad, 1); }},
      {773, [](tactical_map* v) { tactical_hex_set_phased(v, bad, 1); }},
      {755, [](tactical_map* v) { tactical_hex_set_cycling(v, bad, 1); }},
      {772, [](tactical_map* v) { tactical_hex_set_level(v, bad, 1); }},
      {3846, [](tactical_map* v) { tactical_hex_add_level(v, bad, 1); }},
      {752, [](tactical_map* v) { tactical_hex_set_blink(v, bad, 1); }},
      {756, [](tactical_map* v) { tactical_hex_set_units_visible(v, bad, 1); }},
      {757, [](tactical_map* v) { tactical_hex_units_visible(v, bad); }},
      {758, [](tactical_map* v) { tactical_hex_get_units(v, bad, nullptr, nullptr, nullptr); }},
      {3417, [](tactical_map* v) { tactical_hex_set_unit_mirror(v, bad, 1); }},
      {3418, [](tactical_map* v) { tactical_hex_unit_mirrored(v, bad); }},
      {3419, [](tactical_map* v) { tactical_hex_set_unit2_mirror(v, -1, 1); }},
      {754, [](tactical_map* v) { tactical_map_select_hex(v, bad, 1); }},
      {750, [](tactical_map* v) { tactical_hex_set_tint(v, bad, 1); }},
      {0, [](tactical_map* v) { tactical_hex_set_range_tint(v, bad, 1); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, kvtest::fatal_code_of([&] { c.op(space()); })) << c.code;
  // A locked view ignores a blink before it looks at the hex.
  tactical_map_lock(space(), 1);
  EXPECT_NO_FATAL(tactical_hex_set_blink(space(), bad, 1));
}

// A picture must lie within its file: a frame not below the file's picture
// count is fatal for units, markers (in either file) and overlays, also on a
// locked view; "none" and a file that is not there pass.
TEST_F(MapViewPictures, PicturesPastTheirFilesAreFatal) {
  struct Case {
    int code;
    std::function<void(tactical_map*)> op;
  };
  const Case cases[] = {
      {454, [](tactical_map* v) { tactical_hex_set_unit(v, 1, 110, kStrength); }},
      {0, [](tactical_map* v) { tactical_hex_set_unit(v, 1, 109, kStrength); }},
      {0, [](tactical_map* v) { tactical_hex_set_unit(v, 1, -1, kStrength); }},
      {0, [](tactical_map* v) { tactical_hex_set_unit(v, 1, 200, "shapes\\nosuch.shp"); }},
      {455, [](tactical_map* v) { tactical_hex_set_unit2(v, 1, 42, "shapes\\tech.shp"); }},
      {0, [](tactical_map* v) { tactical_hex_set_unit2(v, 1, 41, "shapes\\tech.shp"); }},
      {0, [](tactical_map* v) { tactical_hex_set_unit2(v, 1, -1, "shapes\\tech.shp"); }},
      {456, [](tactical_map* v) { tactical_hex_set_marker(v, 1, 42, "shapes\\tech.shp", kStrengthAlt); }},
      {457, [](tactical_map* v) { tactical_hex_set_marker(v, 1, 50, kStrength, "shapes\\tech1.shp"); }},
      {0, [](tactical_map* v) { tactical_hex_set_marker(v, 1, 109, kStrength, kStrengthAlt); }},
      {0, [](tactical_map* v) { tactical_hex_set_marker(v, 1, -1, "shapes\\tech.shp", kStrengthAlt); }},
      {458, [](tactical_map* v) { tactical_hex_set_overlay(v, 1, 32, "shapes\\ctytile.shp"); }},
      {0, [](tactical_map* v) { tactical_hex_set_overlay(v, 1, 31, "shapes\\ctytile.shp"); }},
      {0, [](tactical_map* v) { tactical_hex_set_overlay(v, 1, 150, "shapes\\nosuch.shp"); }},
      // The frame test comes first: 713 for a frame past 255 whatever the file.
      {713, [](tactical_map* v) { tactical_hex_set_unit(v, 1, 256, kStrength); }},
  };
  for (bool locked : {false, true}) {
    tactical_map_lock(ground(), locked ? 1 : 0);
    for (const Case& c : cases)
      EXPECT_EQ(c.code, kvtest::fatal_code_of([&] { c.op(ground()); })) << c.code << " locked " << locked;
  }
  // What passed is stored.
  tactical_map_lock(ground(), 0);
  tactical_hex_set_unit(ground(), 3, 109, kStrength);
  tactical_hex_set_overlay(ground(), 3, 31, "shapes\\ctytile.shp");
  EXPECT_EQ(109, at(ground(), 3).unit_frame);
  EXPECT_EQ(31, at(ground(), 3).overlay_frame);
}

// A terrain frame past its file shows the file's first picture; a negative
// frame (other than -1, none) takes a random picture of the file with one
// draw of random_range(0, count - 1); no other terrain call draws.
TEST_F(MapViewPictures, TerrainFramesFallBackWithinTheirFile) {
  struct Case {
    int frame;
    const char* file;
    int shown;     // frame stored in the cell (NO_FRAME none)
    int draw_high; // high bound of the one random draw, -1 no draw
  };
  const Case cases[] = {
      {12, "shapes\\marshex.shp", 12, -1},
      {30, "shapes\\marshex.shp", 30, -1},
      {31, "shapes\\marshex.shp", 0, -1},
      {8, "shapes\\marsmnt1.shp", 0, -1},
      {200, "shapes\\marsmnt1.shp", 0, -1},
      {7, "shapes\\marsmnt1.shp", 7, -1},
      {-1, "shapes\\marshex.shp", NO_FRAME, -1},
      {255, "shapes\\marshex.shp", NO_FRAME, -1},
      {-2, "shapes\\stars.shp", 17, 59},
      {-100, "shapes\\marsmnt1.shp", 5, 7},
      // A file that is not there: its picture count is not known, so no
      // frame is changed for it and nothing is drawn; a negative frame
      // shows its first picture.
      {40, "shapes\\nosuch.shp", 40, -1},
      {-2, "shapes\\nosuch.shp", 0, -1},
  };
  for (const Case& c : cases) {
    kvtest::ScriptedRandom random({kvtest::ScriptedRandom::range_value(0, c.draw_high < 0 ? 1 : c.draw_high,
                                                                      c.shown == NO_FRAME ? 0 : c.shown)});
    tactical_hex_set_terrain(ground(), 9, 4, c.frame, c.file);
    EXPECT_EQ(c.shown, at(ground(), 9).terrain_frame) << c.frame << " " << c.file;
    EXPECT_EQ(4, at(ground(), 9).terrain_class);
    EXPECT_EQ(c.file, at(ground(), 9).terrain_shapes.str());
    if (c.draw_high < 0) {
      EXPECT_TRUE(random.draws().empty()) << c.frame << " " << c.file;
    } else {
      ASSERT_EQ(1u, random.draws().size()) << c.frame << " " << c.file;
      EXPECT_EQ(random_draw_info::RANGE, random.draws()[0].kind);
      EXPECT_EQ(0, random.draws()[0].low);
      EXPECT_EQ(c.draw_high, random.draws()[0].high);
    }
  }
}

}  // namespace

namespace {

// The cells of the view that show their range tint.
std::vector<int> range_tinted(const tactical_map* v) {
  std::vector<int> on;
  for (size_t h = 0; h < v->cells.size(); ++h)
    if (v->cells[h].range_tint) on.push_back(static_cast<int>(h));
  return on;
}

}  // namespace

// Whatever set or cleared the range tints since, clearing them leaves none
// shown: after tints set twice, cleared singly, taken by the other sweeps
// and ignored by a locked view.
TEST_F(MapViewCells, ClearingTheRangeTintsLeavesNoneAfterEveryWayOfSettingThem) {
  tactical_map* v = space();
  auto clears_all = [&](const char* after) {
    tactical_map_clear_range_tints(v);
    EXPECT_EQ(std::vector<int>{}, range_tinted(v)) << after;
  };
  for (int hex : {3, 40, 41, 3}) tactical_hex_set_range_tint(v, hex, 1);
  EXPECT_EQ((std::vector<int>{3, 40, 41}), range_tinted(v));
  clears_all("tints set, one twice");
  tactical_map_clear_range_tints(v);  // nothing left: the sweep passes over the cells
  EXPECT_EQ(std::vector<int>{}, range_tinted(v));

  for (int hex : {5, 6}) tactical_hex_set_range_tint(v, hex, 1);
  tactical_hex_set_range_tint(v, 5, 0);
  tactical_hex_set_range_tint(v, 5, 0);
  tactical_hex_set_range_tint(v, 7, 0);
  EXPECT_EQ((std::vector<int>{6}), range_tinted(v));
  clears_all("tints cleared singly");

  tactical_hex_set_range_tint(v, 8, 1);
  tactical_map_clear_tints(v);
  EXPECT_EQ(std::vector<int>{}, range_tinted(v));
  tactical_hex_set_range_tint(v, 9, 1);
  tactical_map_clear_marks(v);
  EXPECT_EQ(std::vector<int>{}, range_tinted(v));
  tactical_hex_set_range_tint(v, 10, 1);
  clears_all("tints set after the other sweeps");

  tactical_hex_set_range_tint(v, 11, 1);
  tactical_map_lock(v, 1);
  tactical_hex_set_range_tint(v, 11, 0);  // ignored
  tactical_hex_set_range_tint(v, 12, 1);  // ignored
  tactical_map_lock(v, 0);
  EXPECT_EQ((std::vector<int>{11}), range_tinted(v));
  clears_all("a tint left by a locked view");
}

// A list of hexes tinted or cleared at once: each listed hex as if told
// alone (one listed twice, one outside the view), the count of tinted cells
// kept; a locked view and a planet view that is not shown take none of it.
TEST_F(MapViewCells, AListOfRangeTintsIsTakenAsEachHexAlone) {
  struct Case {
    const char* name;
    bool planet;
    bool shown;
    bool locked;
    std::vector<int> tinted;  // after the list is tinted
  };
  const Case cases[] = {
      {"the space view", false, false, false, {3, 40, 41}},
      {"a locked space view", false, false, true, {}},
      {"the shown planet view", true, true, false, {3, 40, 41}},
      {"a planet view not shown", true, false, false, {}},
  };
  const int32_t listed[] = {3, 40, 3, 100000, 41};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tactical_map* v = c.planet ? ground() : space();
    set_shown_view(c.shown ? v : nullptr);
    tactical_map_lock(v, c.locked ? 1 : 0);
    const int before = v->range_tints_on;
    tactical_hexes_set_range_tint(v, listed, 5, 1);
    EXPECT_EQ(c.tinted, range_tinted(v));
    EXPECT_EQ(before + static_cast<int>(c.tinted.size()), v->range_tints_on);
    tactical_hexes_set_range_tint(v, listed + 1, 2, 0);  // 40 and 3 cleared
    std::vector<int> left = c.tinted;
    std::erase_if(left, [](int h) { return h == 3 || h == 40; });
    EXPECT_EQ(left, range_tinted(v));
    EXPECT_EQ(before + static_cast<int>(left.size()), v->range_tints_on);
    tactical_map_lock(v, 0);
    tactical_map_clear_range_tints(v);
  }
  tactical_hexes_set_range_tint(nullptr, listed, 5, 1);  // no view: nothing
}
