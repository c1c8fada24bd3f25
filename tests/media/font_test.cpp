/*
 * Draws glyphs and text from a font built in memory and checks the metrics, the advance, clipping,
 * colour tables and the refusal of damaged files. The bytes of sample_font pass through make_font,
 * which copies them into a block and hands it to a FontPtr that frees the font at the end of the
 * test. Canvases start filled with 9, a colour the font does not contain, so a pixel that is still
 * 9 was not written.
 */
#include "media/font.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/media/draw_fixtures.h"
#include "tests/support/fatal.h"

using drawtest::Canvas;
using drawtest::make_font;

namespace {

// Glyph 'A' 7 wide, 'B' 8 wide, the rest 3; height 4; background 0; a
// stroke of colour 1 down the glyph's first column.
std::vector<uint8_t> sample_font() {
  std::vector<int> widths(256, 3);
  widths['A'] = 7;
  widths['B'] = 8;
  // With no columns, the record of glyph 0 is only its 4-byte width.
  widths[0] = 0;
  return drawtest::font_bytes(4, 0, widths, [](int, int x, int) { return static_cast<uint8_t>(x == 0 ? 1 : 0); });
}

}  // namespace

TEST(Font, HeightWidthsAndTextWidth) {
  auto f = make_font(sample_font());
  EXPECT_EQ(4, font_height(f.get()));
  struct Case {
    int code, width;
  };
  const Case cases[] = {{'A', 7}, {'B', 8}, {'x', 3}, {0, 0}, {0x84, 3}, {255, 3}};
  for (const Case& k : cases) EXPECT_EQ(k.width, glyph_width(f.get(), k.code)) << k.code;
}

TEST(Font, TwoCharactersAdvanceByTheFirstWidth) {
  auto f = make_font(sample_font());
  Canvas c(30, 6, 9);
  // The result is the width of the last glyph, 8, not the 15 columns that both glyphs cover.
  EXPECT_EQ(8, draw_text(&c.vp, 2, 1, f.get(), "AB", nullptr));
  EXPECT_EQ(1, c.at(2, 1));       // A's stroke
  EXPECT_EQ(0, c.at(3, 1));       // A's background, copied as it is
  EXPECT_EQ(1, c.at(2 + 7, 4));   // B starts 7 further
  // B covers columns 9 to 16, so 17 is the first one left alone.
  EXPECT_EQ(0, c.at(16, 1));      // B's last column
  EXPECT_EQ(9, c.at(17, 1));
  // Four rows drawn from y = 1 end at 4, so rows 0 and 5 keep the fill.
  EXPECT_EQ(9, c.at(2, 0));
  EXPECT_EQ(9, c.at(2, 5));
}

TEST(Font, EmptyTextDrawsNothing) {
  auto f = make_font(sample_font());
  Canvas c(10, 6, 9);
  EXPECT_EQ(0, draw_text(&c.vp, 0, 0, f.get(), "", nullptr));
  EXPECT_EQ(0, draw_text(&c.vp, 0, 0, f.get(), nullptr, nullptr));
  EXPECT_EQ(std::vector<uint8_t>(60, 9), c.pixels);
}

TEST(Font, ClippedGlyphsKeepTheirWidth) {
  auto f = make_font(sample_font());
  struct Case {
    int x, y;
    int drawn_columns;
  };
  // At x = -4 the glyph spans columns -4 to 2 and three remain visible; at y = -3 only its last
  // row shows, but in all 7 columns.
  const Case cases[] = {{-4, 0, 3}, {7, 0, 3}, {-20, 0, 0}, {0, 10, 0}, {2, -3, 7}};
  for (const Case& k : cases) {
    Canvas c(10, 4, 9);
    EXPECT_EQ(7, draw_glyph(&c.vp, k.x, k.y, f.get(), 'A', nullptr));
    int changed_columns = 0;
    for (int x = 0; x < 10; ++x) {
      bool any = false;
      for (int y = 0; y < 4; ++y) any = any || c.at(x, y) != 9;
      changed_columns += any;
    }
    EXPECT_EQ(k.drawn_columns, changed_columns) << k.x << "," << k.y;
  }
  Canvas c(4, 4, 9);
  // Columns 5 and 6 lie wholly outside a bitmap 4 wide, which gives an error instead of a width.
  const viewport none = c.view(5, 0, 6, 3);
  EXPECT_EQ(-2, draw_glyph(&none, 0, 0, f.get(), 'A', nullptr));
}

TEST(Font, ColourTableMakesTheBackgroundTransparent) {
  auto f = make_font(sample_font());
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  // A pixel that maps to 255 is skipped, so background 0 leaves the 9 beneath it.
  table[0] = 255;
  table[1] = 42;
  Canvas c(10, 4, 9);
  EXPECT_EQ(7, draw_glyph(&c.vp, 1, 0, f.get(), 'A', table));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(x == 1 ? 42 : 9, c.at(x, y));
}

TEST(Font, MalformedFontsAreFatal) {
  const std::vector<uint8_t> good = sample_font();
  // Patches four bytes of a fresh copy, so each case has a single fault.
  auto with = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  const std::vector<std::vector<uint8_t>> bad = {
      std::vector<uint8_t>(good.begin(), good.begin() + 100),  // short header
      std::vector<uint8_t>(good.begin(), good.end() - 1),      // last glyph cut
      with(16 + 4 * 'A', 0xFFFFFF00u),                         // offset outside
      with(8, 0xFFFFFFFFu),                                    // negative height
      with(16 + 4 * 256, 0x7FFFFFFFu),                          // glyph 0 far too wide
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(font_file_problem(b.data(), b.size()).empty());
    EXPECT_FATAL(kBadFontFileCheck, make_font(b));
  }
}
