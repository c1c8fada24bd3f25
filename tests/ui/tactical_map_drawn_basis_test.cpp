// The kept picture of a map pane: taken whole or in part, put back, and the
// parts where the back buffer differs from it found in bands of rows. The
// kept cells: which changes of a cell a draw of it reads.
#include "ui/tactical_map_drawn_basis.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "media/bitmap.h"
#include "world/tactical_map.h"

namespace {

using map_draw::pane_rect;

pane_rect rect(int x0, int y0, int x1, int y1) { return pane_rect{x0, y0, x1, y1}; }

TEST(DrawnPicture, ChangesAreFoundInBandsOfRowsAsWideAsTheirDifferences) {
  std::vector<uint8_t> pixels(40 * 30, 0);
  bitmap b{pixels.data(), 39, 29};
  const pane_rect pane = rect(5, 4, 34, 25);
  std::vector<uint8_t> kept;
  map_draw::take_picture(b, pane, &kept);
  ASSERT_EQ(30u * 22u, kept.size());
  std::vector<pane_rect> changes;
  map_draw::picture_changes(b, pane, kept, &changes);
  EXPECT_TRUE(changes.empty());
  // Two bands; a change outside the pane is not the pane's.
  pixels[6 * 40 + 10] = 1;
  pixels[7 * 40 + 20] = 1;
  pixels[20 * 40 + 34] = 1;
  pixels[2 * 40 + 10] = 1;
  pixels[20 * 40 + 36] = 1;
  map_draw::picture_changes(b, pane, kept, &changes);
  ASSERT_EQ(2u, changes.size());
  EXPECT_TRUE(changes[0] == rect(10, 6, 20, 7));
  EXPECT_TRUE(changes[1] == rect(34, 20, 34, 20));
  // Taking the changed part back leaves the other band.
  pane_rect first = changes[0];
  map_draw::take_picture_part(b, pane, first, &kept);
  map_draw::picture_changes(b, pane, kept, &changes);
  ASSERT_EQ(1u, changes.size());
  EXPECT_TRUE(changes[0] == rect(34, 20, 34, 20));
  // And the kept picture put back undoes the pane's changes alone.
  map_draw::put_picture(b, pane, kept);
  EXPECT_EQ(0, pixels[20 * 40 + 34]);
  EXPECT_EQ(1, pixels[2 * 40 + 10]);
  EXPECT_EQ(1, pixels[6 * 40 + 10]);
}

// A cell with every field set to something other than its default.
tactical_hex filled_cell() {
  tactical_hex c;
  c.terrain_shapes = "shapes\\terrain.shp";
  c.overlay_shapes = "shapes\\planets.shp";
  c.unit_shapes = "shapes\\ships.shp";
  c.unit2_shapes = "shapes\\ships2.shp";
  c.marker_shapes = "shapes\\marker.shp";
  c.marker_alt_shapes = "shapes\\marker2.shp";
  c.terrain_class = 3;
  c.terrain_frame = 7;
  c.overlay_frame = 9;
  c.marker_frame = 2;
  c.level = 1;
  c.icon1 = 1;
  c.icon2 = 1;
  c.phase = 2;
  c.screen_x = 90;
  c.screen_y = -25;
  c.unit_frame = 4;
  c.unit2_frame = 5;
  c.animated = c.phased = c.overlay_shown = c.unit_mirror = c.unit2_mirror = c.units_visible = c.blink = true;
  c.target = c.tint = c.range_tint = c.selected = true;
  return c;
}

struct field_case {
  const char* field;
  std::function<void(tactical_hex&)> change;
  bool drawn_in_sight_mode, drawn_in_range_mode;
};

TEST(DrawnCell, EveryFieldADrawReadsTellsTwoCellsApartAndNoOther) {
  const field_case cases[] = {
      {"terrain_shapes", [](tactical_hex& c) { c.terrain_shapes = "shapes\\other.shp"; }, true, true},
      {"overlay_shapes", [](tactical_hex& c) { c.overlay_shapes.clear(); }, true, true},
      {"unit_shapes", [](tactical_hex& c) { c.unit_shapes = "shapes\\ships2.shp"; }, true, true},
      {"unit2_shapes", [](tactical_hex& c) { c.unit2_shapes = "shapes\\ships.shp"; }, true, true},
      {"marker_shapes", [](tactical_hex& c) { c.marker_shapes = "shapes\\marker2.shp"; }, true, true},
      {"marker_alt_shapes", [](tactical_hex& c) { c.marker_alt_shapes.clear(); }, true, true},
      {"terrain_class", [](tactical_hex& c) { c.terrain_class = 4; }, false, false},
      {"terrain_frame", [](tactical_hex& c) { c.terrain_frame = 7 + 256; }, true, true},
      {"overlay_frame", [](tactical_hex& c) { c.overlay_frame = NO_FRAME; }, true, true},
      {"marker_frame", [](tactical_hex& c) { c.marker_frame = -2; }, true, true},
      {"level", [](tactical_hex& c) { c.level = 1 << 20; }, true, true},
      {"icon1", [](tactical_hex& c) { c.icon1 = 0; }, true, true},
      {"icon2", [](tactical_hex& c) { c.icon2 = 2; }, true, true},
      {"phase", [](tactical_hex& c) { c.phase = 3; }, false, false},
      {"screen_x", [](tactical_hex& c) { c.screen_x = 90 + 256; }, true, true},
      {"screen_y", [](tactical_hex& c) { c.screen_y = 25; }, true, true},
      {"unit_frame", [](tactical_hex& c) { c.unit_frame = NO_FRAME; }, true, true},
      {"unit2_frame", [](tactical_hex& c) { c.unit2_frame = 6; }, true, true},
      {"animated", [](tactical_hex& c) { c.animated = false; }, true, true},
      {"phased", [](tactical_hex& c) { c.phased = false; }, true, true},
      {"overlay_shown", [](tactical_hex& c) { c.overlay_shown = false; }, true, true},
      {"unit_mirror", [](tactical_hex& c) { c.unit_mirror = false; }, true, true},
      {"unit2_mirror", [](tactical_hex& c) { c.unit2_mirror = false; }, true, true},
      {"units_visible", [](tactical_hex& c) { c.units_visible = false; }, true, true},
      {"blink", [](tactical_hex& c) { c.blink = false; }, true, true},
      {"target", [](tactical_hex& c) { c.target = false; }, false, false},
      {"tint", [](tactical_hex& c) { c.tint = false; }, true, false},
      {"range_tint", [](tactical_hex& c) { c.range_tint = false; }, false, true},
      {"selected", [](tactical_hex& c) { c.selected = false; }, true, true},
  };
  const tactical_hex a = filled_cell();
  EXPECT_TRUE(map_draw::same_drawn(a, a, false));
  EXPECT_TRUE(map_draw::same_drawn(a, a, true));
  EXPECT_TRUE(map_draw::same_drawn(tactical_hex{}, tactical_hex{}, false));
  for (const field_case& f : cases) {
    tactical_hex b = a;
    f.change(b);
    EXPECT_EQ(!f.drawn_in_sight_mode, map_draw::same_drawn(a, b, false)) << f.field;
    EXPECT_EQ(!f.drawn_in_range_mode, map_draw::same_drawn(b, a, true)) << f.field;
    EXPECT_FALSE(map_draw::same_cell(a, b)) << f.field;
  }
  // A cell and its copy are the same, and a default cell differs from a set
  // one in what is drawn.
  const tactical_hex copy = a;
  EXPECT_TRUE(map_draw::same_cell(a, copy));
  EXPECT_FALSE(map_draw::same_drawn(a, tactical_hex{}, false));
}

}  // namespace
