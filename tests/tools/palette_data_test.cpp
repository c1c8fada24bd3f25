// The builder's palette under the space map's built-in tints: empty space in
// sight reads as lit space (dim and cool), and empty space in movement range
// stands clearly apart from it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "media/media_files.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

struct Colour {
  int r, g, b;
};

Colour palette_colour(int index) {
  std::ifstream f(kvtest::shared_data_dir() + "/PALETTE.BMP", std::ios::binary);
  const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_GE(bmp.size(), 54u + 1024u);
  if (bmp.size() < 54 + 1024) return {0, 0, 0};
  const uint8_t* e = &bmp[54 + 4 * static_cast<size_t>(index)];
  return {e[2], e[1], e[0]};
}

double distance(Colour a, Colour b) { return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b); }

TEST(PaletteData, InSightSpaceIsDimAndCoolAndTheRangeTintStandsOut) {
  platform::set_base_dir(kvtest::shared_data_dir());
  load_lk_tables();
  platform::set_base_dir(".");
  const int empty_space = 0;
  const Colour black = palette_colour(empty_space);
  const Colour in_sight = palette_colour(lk_table(0, 1)[empty_space]);
  const Colour in_range = palette_colour(lk_table(0, 2)[empty_space]);
  // Lit space: a little brighter than black, blue above red and green.
  EXPECT_GT(in_sight.b, in_sight.r);
  EXPECT_GT(in_sight.b, in_sight.g);
  EXPECT_LT(in_sight.r + in_sight.g + in_sight.b, 3 * 64);
  EXPECT_GT(distance(in_sight, black), 20.0);
  // The range tint: far from lit space and from black.
  EXPECT_GT(distance(in_range, in_sight), 120.0);
  EXPECT_GT(distance(in_range, black), 120.0);
  // In sight and in range together (the range tint over lit space) is no
  // closer to plain lit space.
  const Colour both = palette_colour(lk_table(0, 2)[lk_table(0, 1)[empty_space]]);
  EXPECT_GT(distance(both, in_sight), 120.0);
}

}  // namespace
