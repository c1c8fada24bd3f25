// Shared helpers of the drawing tests: canvases, hand-made shape and font
// files, and tables made from bytes.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/memory.h"
#include "media/bitmap.h"
#include "media/font.h"
#include "media/shapes.h"

namespace drawtest {

// A bitmap of its own pixels, filled with one colour, and a full viewport.
struct Canvas {
  std::vector<uint8_t> pixels;
  bitmap bmp;
  viewport vp;
  Canvas(int w, int h, uint8_t fill = 0) : pixels(static_cast<size_t>(w * h), fill) {
    bmp.data = pixels.data();
    bmp.x_max = w - 1;
    bmp.y_max = h - 1;
    vp = viewport{&bmp, 0, 0, w - 1, h - 1};
  }
  int w() const { return bmp.x_max + 1; }
  int h() const { return bmp.y_max + 1; }
  uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y * w() + x)]; }
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * w() + x)]; }
  viewport view(int x0, int y0, int x1, int y1) { return viewport{&bmp, x0, y0, x1, y1}; }
};

inline void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One shape: header fields and raw row tokens.
inline std::vector<uint8_t> raw_shape(int32_t x_min, int32_t y_min, int32_t x_max, int32_t y_max,
                                      const std::vector<uint8_t>& rows, uint32_t extent = 0,
                                      uint32_t origin = 0) {
  std::vector<uint8_t> s;
  put32(s, extent);
  put32(s, origin);
  put32(s, static_cast<uint32_t>(x_min));
  put32(s, static_cast<uint32_t>(y_min));
  put32(s, static_cast<uint32_t>(x_max));
  put32(s, static_cast<uint32_t>(y_max));
  s.insert(s.end(), rows.begin(), rows.end());
  return s;
}

// Whole-file bytes in memory from the game's allocator, as loaded files are.
inline uint8_t* file_block(const std::vector<uint8_t>& bytes) {
  auto* block = static_cast<uint8_t*>(mem_alloc_named(bytes.size() + 1, "test file"));
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

struct TableDeleter {
  void operator()(shape_table* t) const { shape_table_free(t); }
};
using TablePtr = std::unique_ptr<shape_table, TableDeleter>;

inline TablePtr make_table(const std::vector<uint8_t>& file) {
  return TablePtr(shape_table_adopt(file_block(file), static_cast<uint32_t>(file.size()), "test.shp"));
}

struct FontDeleter {
  void operator()(font* f) const { font_free(f); }
};
using FontPtr = std::unique_ptr<font, FontDeleter>;

// A font file whose glyph c is widths[c] wide, every pixel = pixel(c, x, y).
template <typename Pixel>
std::vector<uint8_t> font_bytes(int height, int background, const std::vector<int>& widths, Pixel&& pixel) {
  std::vector<uint8_t> b(8, 0);
  put32(b, static_cast<uint32_t>(height));
  put32(b, static_cast<uint32_t>(background));
  uint32_t at = 16 + 4 * 256;
  for (int c = 0; c < 256; ++c) {
    put32(b, at);
    at += 4 + static_cast<uint32_t>(widths[c] * height);
  }
  for (int c = 0; c < 256; ++c) {
    put32(b, static_cast<uint32_t>(widths[c]));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < widths[c]; ++x) b.push_back(pixel(c, x, y));
  }
  return b;
}

inline FontPtr make_font(const std::vector<uint8_t>& file) {
  return FontPtr(font_adopt(file_block(file), static_cast<uint32_t>(file.size()), "test.fnt"));
}

}  // namespace drawtest
