// The kept picture of a map pane: taken whole or in part, put back, and the
// parts where the back buffer differs from it found in bands of rows.
#include "ui/tactical_map_drawn_basis.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/bitmap.h"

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

}  // namespace
