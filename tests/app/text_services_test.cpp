// The text and screen shortcuts of the memory and timing services, on the
// builder's own font and shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/idle.h"
#include "media/bitmap.h"
#include "media/font.h"
#include "media/shapes.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

// Loads the font and shapes anew for each test and frees them afterwards. The base folder must be
// set before the reads because both file names are relative to it.
class TextServices : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_base_dir(kvtest::shared_data_dir());
    font_ = read_font_file("shapes\\kvfnt1.fnt");
    shapes_ = read_shape_file("shapes\\misc.shp");
  }
  void TearDown() override {
    font_free(font_);
    shape_table_free(shapes_);
    platform::set_base_dir(".");
  }
  font* font_ = nullptr;
  shape_table* shapes_ = nullptr;
};

}  // namespace

// Byte 0x81 is negative where char is signed, so the sum matches only if text_width reads bytes as
// unsigned.
TEST_F(TextServices, TextWidthIsTheSumOfGlyphWidths) {
  ASSERT_NE(nullptr, font_);
  EXPECT_EQ(0, text_width(font_, ""));
  EXPECT_EQ(glyph_width(font_, 'A') + glyph_width(font_, 'b') + glyph_width(font_, 0x81),
            text_width(font_, "Ab\x81"));
}

TEST_F(TextServices, CentringOnAShape) {
  ASSERT_NE(nullptr, shapes_);
  // The upper 16 bits of the extent word hold the width.
  int shape_width = static_cast<int>(shape_extent_word(shapes_, 0) >> 16);
  // The start is half the space left over: a shape 100 wide and a text 40 wide give 30.
  EXPECT_EQ((shape_width - text_width(font_, "OK")) / 2, centre_text_in_shape(shapes_, 0, font_, "OK"));
  std::string wide(200, 'W');
  // Text wider than the shape gives a negative start, which is not raised to 0.
  EXPECT_LT(centre_text_in_shape(shapes_, 0, font_, wide.c_str()), 0);
}

TEST_F(TextServices, EmptyTextDrawsNothing) {
  std::vector<uint8_t> pixels(64 * 32, 7);
  bitmap bm;
  bm.data = pixels.data();
  bm.x_max = 63;
  bm.y_max = 31;
  viewport vp;
  vp.bitmap = &bm;
  vp.x1 = 63;
  vp.y1 = 31;
  uint8_t colours[256];
  // No entry maps to 7, so a pixel written through this table differs from the fill.
  for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint8_t>(i == 0 ? 255 : 1);
  draw_text_nonempty(&vp, 0, 0, font_, "", colours);
  draw_text_nonempty(&vp, 0, 0, font_, nullptr, colours);
  EXPECT_EQ(std::vector<uint8_t>(64 * 32, 7), pixels);
  draw_text_nonempty(&vp, 0, 0, font_, "HH", colours);
  EXPECT_NE(std::vector<uint8_t>(64 * 32, 7), pixels);
}
