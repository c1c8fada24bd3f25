/*
 * Builds small IFF, PCX and GIF files in memory and checks what the readers report, draw and
 * reject. The builders derive a pixel's colour from its position, so a test can compute the
 * expected canvas without a stored picture. Canvases are often larger than the picture and filled
 * with a known colour, which shows writes outside the target. Broken input is made by passing a
 * shorter length or by changing one byte of a good file.
 */
#include "media/pictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/media/draw_fixtures.h"

using drawtest::Canvas;

namespace {

void be32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Low byte first, as GIF stores its sizes; bits above the low 16 are dropped.
void le16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void chunk(std::vector<uint8_t>& b, const char* tag, const std::vector<uint8_t>& data) {
  b.insert(b.end(), tag, tag + 4);
  be32(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  // IFF chunks take an even number of bytes; the pad byte is not counted in the size written
  // above.
  if (data.size() & 1) b.push_back(0);
}

// A PBM (chunky) picture, w x h, pixel (x, y) = x + 16 y, uncompressed.
std::vector<uint8_t> pbm(int w, int h, int masking) {
  std::vector<uint8_t> bmhd;
  // Width and height are two big-endian 16-bit fields side by side: 5 x 4 gives the bytes 0 5 0 4.
  be32(bmhd, static_cast<uint32_t>(w << 16 | h));
  be32(bmhd, 0);
  bmhd.push_back(8);
  bmhd.push_back(static_cast<uint8_t>(masking));
  bmhd.push_back(0);  // no compression
  bmhd.push_back(0);
  bmhd.push_back(0);
  bmhd.push_back(42);  // transparent colour
  bmhd.resize(20, 0);
  std::vector<uint8_t> cmap(768);
  for (int i = 0; i < 768; ++i) cmap[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> body;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) body.push_back(static_cast<uint8_t>(x + 16 * y));
    // Rows are padded to an even length, so a row 5 pixels wide takes 6 bytes of BODY.
    if (w & 1) body.push_back(0);
  }
  // The FORM length stays zero; the tests expect the picture to be read all the same.
  std::vector<uint8_t> form = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'P', 'B', 'M', ' '};
  chunk(form, "BMHD", bmhd);
  chunk(form, "CMAP", cmap);
  chunk(form, "BODY", body);
  return form;
}

// A 256-colour PCX of w x h whose pixel (x, y) = (x + y) & 0xFF.
std::vector<uint8_t> pcx(int w, int h) {
  std::vector<uint8_t> b(128, 0);
  b[0] = 10;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  // PCX stores the last column and row, not the size: width 640 becomes 639 = 0x27F, written as
  // 0x7F, 2. The first column and row stay 0 from the zeroed header.
  b[8] = static_cast<uint8_t>((w - 1) & 0xFF);
  b[9] = static_cast<uint8_t>((w - 1) >> 8);
  b[10] = static_cast<uint8_t>((h - 1) & 0xFF);
  b[11] = static_cast<uint8_t>((h - 1) >> 8);
  b[65] = 1;
  b[66] = static_cast<uint8_t>(w & 0xFF);
  b[67] = static_cast<uint8_t>(w >> 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t p = static_cast<uint8_t>((x + y) & 0xFF);
      // A byte with both top bits set is a run count, so a pixel of 192 or more needs a run of one
      // in front: 200 is written as 0xC1 0xC8, while 100 stands alone.
      if (p >= 192) b.push_back(0xC1);
      b.push_back(p);
    }
  // The marker 12 must come directly before the 768 palette bytes, which end the file.
  b.push_back(12);
  for (int i = 0; i < 768; ++i) b.push_back(static_cast<uint8_t>(255 - i % 256));
  return b;
}

// A GIF of w x h with pixel rows of colour = row number; codes of 9 bits
// with a clear code before the table would grow. Extra rows beyond the
// height follow with the colours 100, 101, ...
std::vector<uint8_t> gif(int w, int h, bool interlaced, bool local_table, int extra_rows = 0) {
  std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
  le16(b, static_cast<uint32_t>(w));
  le16(b, static_cast<uint32_t>(h));
  b.push_back(0x80 | 7);  // global table of 256 colours
  b.push_back(17);        // background colour
  b.push_back(0);
  for (int i = 0; i < 768; ++i) b.push_back(static_cast<uint8_t>(i & 0xFF));
  b.push_back(0x2C);
  le16(b, 0);
  le16(b, 0);
  le16(b, static_cast<uint32_t>(w));
  le16(b, static_cast<uint32_t>(h));
  // Bit 0x40 marks interlaced rows and 0x80 a local table; the low bits 7 give that table 2^(7+1)
  // = 256 colours.
  b.push_back(static_cast<uint8_t>((interlaced ? 0x40 : 0) | (local_table ? 0x80 | 7 : 0)));
  if (local_table)
    for (int i = 0; i < 768; ++i) b.push_back(200);
  b.push_back(8);  // minimum code size
  std::vector<int> codes;
  // Rows in the order the decoder places them.
  std::vector<int> order;
  if (!interlaced) {
    for (int r = 0; r < h; ++r) order.push_back(r);
  } else {
    for (int r = 0; r < h; r += 8) order.push_back(r);
    for (int r = 4; r < h; r += 8) order.push_back(r);
    for (int r = 2; r < h; r += 4) order.push_back(r);
    for (int r = 1; r < h; r += 2) order.push_back(r);
  }
  for (int k = 0; k < extra_rows; ++k) order.push_back(100 + k);
  int since_clear = 0;
  codes.push_back(256);
  for (int r : order)
    for (int x = 0; x < w; ++x) {
      // After a clear the decoder's table restarts at 258 and gains one entry per code from the
      // second on. 200 codes bring it to 457, still below 512, so the codes can stay 9 bits wide
      // throughout.
      if (since_clear == 200) {
        codes.push_back(256);
        since_clear = 0;
      }
      codes.push_back(r);
      ++since_clear;
    }
  codes.push_back(257);
  std::vector<uint8_t> data;
  uint32_t acc = 0;
  int bits = 0;
  // Codes are packed from the lowest bit up. At most 7 bits are left over from the previous code,
  // so acc never holds more than 16.
  for (int c : codes) {
    acc |= static_cast<uint32_t>(c) << bits;
    bits += 9;
    while (bits >= 8) {
      data.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits) data.push_back(static_cast<uint8_t>(acc));
  // The code data is cut into sub-blocks of at most 255 bytes, each led by its length; the zero
  // byte after the loop ends the series.
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
  }
  b.push_back(0);
  b.push_back(0x3B);
  return b;
}

}  // namespace

TEST(Pictures, ScanlineClipping) {
  Canvas c(10, 3, 0);
  const uint8_t px[6] = {1, 2, 3, 4, 5, 6};
  // The view begins two columns left of the canvas, so 1 and 2 fall outside and 3 lands in column
  // 0. The last value, 6, reaches column 3.
  const viewport left = c.view(-2, 0, 9, 2);
  EXPECT_EQ(0, put_scanline(&left, 1, px, 6));
  EXPECT_EQ(3, c.at(0, 1));
  EXPECT_EQ(6, c.at(3, 1));
  EXPECT_EQ(0, c.at(4, 1));
  // Row 3 lies below the three-row canvas, and two pixels from column -2 end at column -1; both
  // calls have nothing to draw and must return a negative code.
  EXPECT_LT(put_scanline(&c.vp, 3, px, 6), 0);
  EXPECT_LT(put_scanline(&left, 0, px, 2), 0);
}

TEST(Pictures, IlbmAndPbm) {
  const std::vector<uint8_t> p = pbm(5, 4, 0);
  EXPECT_EQ((5u << 16) | 4u, ilbm_size(p.data(), p.size()));
  Canvas c(8, 8, 0);
  // A successful draw returns the header's transparent colour, here 42, so a positive result is no
  // error.
  EXPECT_EQ(42, draw_ilbm(&c.vp, p.data(), p.size()));
  EXPECT_EQ(4 + 16 * 3, c.at(4, 3));
  EXPECT_EQ(0, c.at(5, 3));
  uint8_t palette[768];
  EXPECT_EQ(0, ilbm_palette(p.data(), p.size(), palette));
  EXPECT_EQ(100 >> 2, palette[100]);

  // Masking value 1 is expected to draw nothing and return 0, even though the header still carries
  // the transparent colour 42.
  const std::vector<uint8_t> masked = pbm(5, 4, 1);
  Canvas m(8, 8, 0);
  EXPECT_EQ(0, draw_ilbm(&m.vp, masked.data(), masked.size()));
  EXPECT_EQ(std::vector<uint8_t>(64, 0), m.pixels);

  // The cuts fall inside the 12-byte FORM header, inside the BMHD data (bytes 20..39) and three
  // bytes before the end of the last BODY row.
  for (size_t cut : {size_t{11}, size_t{30}, p.size() - 3}) {
    Canvas t(8, 8, 0);
    EXPECT_EQ(PICTURE_MALFORMED, draw_ilbm(&t.vp, p.data(), cut)) << cut;
  }
}

TEST(Pictures, PlanarIlbmWithByteRunRows) {
  // 16 x 2, eight planes; pixel (x, y) = x * 16 + y. Each plane row is two
  // bytes; each picture row is packed as one literal run of 16 bytes.
  const int w = 16, h = 2;
  std::vector<uint8_t> bmhd;
  be32(bmhd, static_cast<uint32_t>(w << 16 | h));
  be32(bmhd, 0);
  bmhd.push_back(8);
  bmhd.push_back(0);
  bmhd.push_back(1);  // ByteRun1
  bmhd.resize(20, 0);
  std::vector<uint8_t> body;
  for (int y = 0; y < h; ++y) {
    body.push_back(15);  // copy the next 16 bytes
    for (int k = 0; k < 8; ++k)
      for (int byte = 0; byte < 2; ++byte) {
        uint8_t v = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = byte * 8 + bit, pixel = x * 16 + y;
          // Bit k of the pixel goes into plane k, with the leftmost pixel in the highest bit.
          // Pixel (5, 1) is 81 = 64 + 16 + 1, so it sets 0x04 in the first byte of planes 0, 4 and
          // 6.
          if (pixel & (1 << k)) v |= static_cast<uint8_t>(0x80 >> bit);
        }
        body.push_back(v);
      }
  }
  std::vector<uint8_t> form = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'I', 'L', 'B', 'M'};
  chunk(form, "BMHD", bmhd);
  chunk(form, "BODY", body);
  Canvas c(16, 2, 0);
  EXPECT_EQ(0, draw_ilbm(&c.vp, form.data(), form.size()));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(x * 16 + y, c.at(x, y));
  // A repeat run: -15 (241) repeats the next byte 16 times.
  std::vector<uint8_t> rle = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'P', 'B', 'M', ' '};
  chunk(rle, "BMHD", bmhd);
  chunk(rle, "BODY", {241, 9, 241, 8});
  Canvas r(16, 2, 0);
  EXPECT_EQ(0, draw_ilbm(&r.vp, rle.data(), rle.size()));
  EXPECT_EQ(9, r.at(15, 0));
  EXPECT_EQ(8, r.at(0, 1));
}

TEST(Pictures, PcxIntoASmallerViewport) {
  const std::vector<uint8_t> p = pcx(640, 480);
  EXPECT_EQ((640u << 16) | 480u, pcx_size(p.data(), p.size()));
  Canvas c(330, 210, 7);
  const viewport vp = c.view(0, 0, 319, 199);
  EXPECT_EQ(0, draw_pcx(&vp, p.data(), p.size()));
  // Only the top left 320 x 200 of the picture may appear, at its original size; the margin keeps
  // 7. Pixel (200, 100) is 300 & 0xFF = 44.
  for (int y = 0; y < 210; ++y)
    for (int x = 0; x < 330; ++x)
      ASSERT_EQ(x < 320 && y < 200 ? (x + y) & 0xFF : 7, c.at(x, y)) << x << "," << y;
  uint8_t palette[768];
  EXPECT_EQ(0, pcx_palette(p.data(), p.size(), palette));
  EXPECT_EQ(255 >> 2, palette[0]);
  // 5000 bytes end early in the pixel data, which also leaves the file without its palette.
  EXPECT_EQ(PICTURE_MALFORMED, draw_pcx(&vp, p.data(), 5000));
}

TEST(Pictures, GifRowsInterlacedAndPlain) {
  for (bool interlaced : {false, true}) {
    const std::vector<uint8_t> g = gif(20, 16, interlaced, false);
    EXPECT_EQ((20u << 16) | 16u, gif_size(g.data(), g.size()));
    auto work = std::make_unique<gif_work>();
    Canvas c(24, 18, 99);
    // The result is the background colour from the screen header. Rows are coloured by their own
    // number, so the same expectation holds for both row orders.
    EXPECT_EQ(17, draw_gif(&c.vp, g.data(), g.size(), work.get()));
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 24; ++x)
        ASSERT_EQ(x < 20 && y < 16 ? y : 99, c.at(x, y)) << interlaced << " " << x << "," << y;
  }
}

TEST(Pictures, GifRowsWrapToTheTopAtTheHeight) {
  // Four rows fill the picture and one extra row of colour 100 follows. It must overwrite row 0
  // and leave row 4 of the taller canvas alone.
  const std::vector<uint8_t> g = gif(6, 4, false, false, 1);
  auto work = std::make_unique<gif_work>();
  Canvas c(6, 6, 99);
  EXPECT_EQ(17, draw_gif(&c.vp, g.data(), g.size(), work.get()));
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(100, c.at(x, 0)) << x;  // the fifth row went to row 0
    for (int y = 1; y < 4; ++y) EXPECT_EQ(y, c.at(x, y)) << x << "," << y;
    EXPECT_EQ(99, c.at(x, 4));
  }
}

TEST(Pictures, GifPaletteAndBrokenData) {
  // The local table holds 200 throughout while the global one holds 5 at index 5, so the result
  // shows that the local table wins.
  const std::vector<uint8_t> g = gif(4, 4, false, true);
  uint8_t palette[768];
  EXPECT_EQ(0, gif_palette(g.data(), g.size(), palette));
  EXPECT_EQ(200 >> 2, palette[5]);
  auto work = std::make_unique<gif_work>();
  const std::vector<uint8_t> plain = gif(8, 8, false, false);
  // The cuts fall in the signature, in the global table, just before the image flags at byte 790,
  // and four bytes before the end of the code data. The last may still yield pixels, so either
  // result is accepted.
  for (size_t cut : {size_t{5}, size_t{20}, size_t{790}, plain.size() - 6}) {
    Canvas c(8, 8, 0);
    const int r = draw_gif(&c.vp, plain.data(), cut, work.get());
    EXPECT_TRUE(r == PICTURE_MALFORMED || r == 17) << cut;
  }
  std::vector<uint8_t> bad = plain;
  // The index is 13 bytes of signature and screen header, 768 of global table and 10 of image
  // descriptor.
  bad[13 + 768 + 10] = 12;  // a code size no GIF has
  Canvas c(8, 8, 0);
  EXPECT_EQ(PICTURE_MALFORMED, draw_gif(&c.vp, bad.data(), bad.size(), work.get()));
}
