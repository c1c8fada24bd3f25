// The kept picture of a map pane: taken whole or in part, put back, and the
// parts where the back buffer differs from it found in bands of rows; the
// parts to draw again merged where they meet. The kept cells: which changes
// of a cell a draw of it reads.
#include "ui/tactical_map_drawn_basis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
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

std::vector<pane_rect> sorted(std::vector<pane_rect> parts) {
  std::sort(parts.begin(), parts.end(), [](const pane_rect& a, const pane_rect& b) {
    return std::tie(a.x0, a.y0, a.x1, a.y1) < std::tie(b.x0, b.y0, b.x1, b.y1);
  });
  return parts;
}

TEST(DrawnParts, PartsThatMeetAreDrawnAsTheRectangleAroundThem) {
  const pane_rect pane = rect(0, 0, 49, 39);
  struct merge_case {
    const char* what;
    std::vector<pane_rect> parts, merged;
  };
  const merge_case cases[] = {
      {"none", {}, {}},
      {"apart", {rect(0, 0, 9, 9), rect(20, 0, 29, 9)}, {rect(0, 0, 9, 9), rect(20, 0, 29, 9)}},
      {"side by side, not overlapping", {rect(0, 0, 9, 9), rect(10, 0, 19, 9)}, {rect(0, 0, 9, 9), rect(10, 0, 19, 9)}},
      {"overlapping", {rect(0, 0, 9, 9), rect(5, 5, 14, 14)}, {rect(0, 0, 14, 14)}},
      {"one inside the other", {rect(2, 2, 3, 3), rect(0, 0, 9, 9)}, {rect(0, 0, 9, 9)}},
      {"the same twice", {rect(4, 4, 8, 8), rect(4, 4, 8, 8)}, {rect(4, 4, 8, 8)}},
      {"a third joins the first two", {rect(0, 0, 9, 9), rect(30, 12, 39, 20), rect(8, 8, 31, 13)},
       {rect(0, 0, 39, 20)}},
      {"the rectangle around two meets one kept before",
       {rect(0, 20, 4, 24), rect(10, 0, 14, 4), rect(13, 3, 20, 22), rect(18, 21, 30, 30)},
       {rect(0, 20, 4, 24), rect(10, 0, 30, 30)}},
      {"outside the pane dropped, across its edge cut",
       {rect(60, 0, 70, 5), rect(40, 30, 60, 60), rect(-5, -5, -1, 3)},
       {rect(40, 30, 49, 39)}},
      {"an empty one dropped", {rect(5, 5, 4, 9), rect(1, 1, 2, 2)}, {rect(1, 1, 2, 2)}},
  };
  for (const merge_case& c : cases) {
    std::vector<pane_rect> parts = c.parts;
    map_draw::merge_parts(pane, &parts);
    EXPECT_TRUE(sorted(parts) == sorted(c.merged)) << c.what;
  }
  // Random parts: every pixel of the pane that one covered lies in exactly
  // one merged part, the merged parts meet no other, and each is the
  // rectangle around the given parts it meets, cut to the pane.
  std::mt19937 rng(43);
  for (int round = 0; round < 300; ++round) {
    std::vector<pane_rect> parts;
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      const int x = static_cast<int>(rng() % 60) - 5, y = static_cast<int>(rng() % 50) - 5;
      parts.push_back(rect(x, y, x + static_cast<int>(rng() % 14), y + static_cast<int>(rng() % 12)));
    }
    std::vector<pane_rect> merged = parts;
    map_draw::merge_parts(pane, &merged);
    for (size_t i = 0; i < merged.size(); ++i) {
      pane_rect around;
      for (const pane_rect& r : parts)
        if (merged[i].meets(r.within(pane))) around.add(r.within(pane));
      EXPECT_TRUE(around == merged[i]) << round;
      for (size_t j = i + 1; j < merged.size(); ++j) EXPECT_FALSE(merged[i].meets(merged[j])) << round;
    }
    for (int y = pane.y0; y <= pane.y1; ++y)
      for (int x = pane.x0; x <= pane.x1; ++x) {
        const pane_rect px = rect(x, y, x, y);
        const bool given = std::any_of(parts.begin(), parts.end(), [&](const pane_rect& r) { return r.meets(px); });
        const auto in = std::count_if(merged.begin(), merged.end(), [&](const pane_rect& r) { return r.meets(px); });
        if (given) {
          EXPECT_EQ(1, in) << round << " at " << x << "," << y;
        }
      }
  }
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
  bool drawn_in_sight_mode, drawn_in_range_mode, drawn_without_pixels;
};

TEST(DrawnCell, EveryFieldADrawReadsTellsTwoCellsApartAndNoOther) {
  const field_case cases[] = {
      {"terrain_shapes", [](tactical_hex& c) { c.terrain_shapes = "shapes\\other.shp"; }, true, true, true},
      {"overlay_shapes", [](tactical_hex& c) { c.overlay_shapes.clear(); }, true, true, true},
      {"unit_shapes", [](tactical_hex& c) { c.unit_shapes = "shapes\\ships2.shp"; }, true, true, true},
      {"unit2_shapes", [](tactical_hex& c) { c.unit2_shapes = "shapes\\ships.shp"; }, true, true, true},
      {"marker_shapes", [](tactical_hex& c) { c.marker_shapes = "shapes\\marker2.shp"; }, true, true, true},
      {"marker_alt_shapes", [](tactical_hex& c) { c.marker_alt_shapes.clear(); }, true, true, true},
      {"terrain_class", [](tactical_hex& c) { c.terrain_class = 4; }, false, false, false},
      {"terrain_frame", [](tactical_hex& c) { c.terrain_frame = 7 + 256; }, true, true, true},
      {"overlay_frame", [](tactical_hex& c) { c.overlay_frame = NO_FRAME; }, true, true, true},
      {"marker_frame", [](tactical_hex& c) { c.marker_frame = -2; }, true, true, true},
      {"level", [](tactical_hex& c) { c.level = 1 << 20; }, true, true, true},
      {"icon1", [](tactical_hex& c) { c.icon1 = 0; }, true, true, true},
      {"icon2", [](tactical_hex& c) { c.icon2 = 2; }, true, true, true},
      {"phase", [](tactical_hex& c) { c.phase = 3; }, false, false, false},
      {"screen_x", [](tactical_hex& c) { c.screen_x = 90 + 256; }, true, true, true},
      {"screen_y", [](tactical_hex& c) { c.screen_y = 25; }, true, true, true},
      {"unit_frame", [](tactical_hex& c) { c.unit_frame = NO_FRAME; }, true, true, true},
      {"unit2_frame", [](tactical_hex& c) { c.unit2_frame = 6; }, true, true, true},
      {"animated", [](tactical_hex& c) { c.animated = false; }, true, true, true},
      {"phased", [](tactical_hex& c) { c.phased = false; }, true, true, true},
      {"overlay_shown", [](tactical_hex& c) { c.overlay_shown = false; }, true, true, true},
      {"unit_mirror", [](tactical_hex& c) { c.unit_mirror = false; }, true, true, true},
      {"unit2_mirror", [](tactical_hex& c) { c.unit2_mirror = false; }, true, true, true},
      {"units_visible", [](tactical_hex& c) { c.units_visible = false; }, true, true, true},
      {"blink", [](tactical_hex& c) { c.blink = false; }, true, true, true},
      {"target", [](tactical_hex& c) { c.target = false; }, false, false, false},
      {"tint", [](tactical_hex& c) { c.tint = false; }, true, false, false},
      {"range_tint", [](tactical_hex& c) { c.range_tint = false; }, false, true, false},
      {"selected", [](tactical_hex& c) { c.selected = false; }, true, true, true},
  };
  const tactical_hex a = filled_cell();
  EXPECT_TRUE(map_draw::same_drawn(a, a, false));
  EXPECT_TRUE(map_draw::same_drawn(a, a, true));
  EXPECT_TRUE(map_draw::same_drawn(tactical_hex{}, tactical_hex{}, false));
  EXPECT_TRUE(map_draw::same_drawn_untinted(a, a));
  for (const field_case& f : cases) {
    tactical_hex b = a;
    f.change(b);
    EXPECT_EQ(!f.drawn_in_sight_mode, map_draw::same_drawn(a, b, false)) << f.field;
    EXPECT_EQ(!f.drawn_in_range_mode, map_draw::same_drawn(b, a, true)) << f.field;
    EXPECT_EQ(!f.drawn_without_pixels, map_draw::same_drawn_untinted(a, b)) << f.field;
    EXPECT_FALSE(map_draw::same_cell(a, b)) << f.field;
  }
  // A cell and its copy are the same, and a default cell differs from a set
  // one in what is drawn.
  const tactical_hex copy = a;
  EXPECT_TRUE(map_draw::same_cell(a, copy));
  EXPECT_FALSE(map_draw::same_drawn(a, tactical_hex{}, false));
}

TEST(DrawnCell, CellsDifferingOnlyOutsideTheirFieldsAreDrawnAlike) {
  // The bytes after the cursor mark belong to no field: a copy made byte by
  // byte with those bytes changed is drawn as the cell, in either mode, and
  // the last field still tells two cells apart.
  const tactical_hex a = filled_cell();
  unsigned char raw[sizeof(tactical_hex)];
  std::memcpy(raw, &a, sizeof raw);
  for (size_t i = offsetof(tactical_hex, selected) + 1; i < sizeof raw; ++i) raw[i] = static_cast<unsigned char>(~raw[i]);
  tactical_hex b;
  std::memcpy(&b, raw, sizeof b);
  EXPECT_TRUE(map_draw::same_cell(a, b));
  EXPECT_TRUE(map_draw::same_drawn(a, b, false));
  EXPECT_TRUE(map_draw::same_drawn(b, a, true));
  b.selected = false;
  EXPECT_FALSE(map_draw::same_drawn(a, b, false));
  EXPECT_FALSE(map_draw::same_drawn(a, b, true));
}

}  // namespace
