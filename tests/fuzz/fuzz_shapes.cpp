// A shape file, then every drawing and query routine on the loaded table:
// plain, clipped, remapped, rotated, scaled and mirrored drawing, the colour
// remap in place (and drawing after it), the measures, the colour lists and
// the encoder on what was drawn.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "media/shape_xform.h"
#include "media/shapes.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
// Shapes looked at per input (files may hold many more).
constexpr int kMaxShapes = 48;

struct canvas {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight, 0);
  bitmap b;
  viewport full, inner;
  canvas() {
    b.data = pixels.data();
    b.x_max = kWidth - 1;
    b.y_max = kHeight - 1;
    full = viewport{&b, 0, 0, kWidth - 1, kHeight - 1};
    inner = viewport{&b, 30, 20, 119, 89};
  }
};

void exercise(shape_table* t, uint32_t salt) {
  canvas c;
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i * 167 + salt);
  set_shape_remap(table);
  const int count = shape_count(t) < kMaxShapes ? shape_count(t) : kMaxShapes;
  if (count > 0) {
    distinct_shapes(t, nullptr);
    distinct_color_lists(t, nullptr);
    std::vector<int32_t> list(static_cast<size_t>(shape_count(t)) + 1);
    distinct_shapes(t, list.data());
    distinct_color_lists(t, list.data());
  }
  uint8_t palette[768] = {};
  int64_t scaled_budget = 4 * kMaxShapePixels;
  for (int n = -1; n <= count; ++n) {
    for (const viewport* vp : {&c.full, &c.inner}) {
      draw_shape(vp, t, n, 40, 30);
      draw_shape(vp, t, n, -20, 100);
      draw_shape_remapped(vp, t, n, 70, -5);
    }
    shape_rect r;
    for (int mirror = 0; mirror < 4; ++mirror) shape_drawn_rect(t, n, 10, 10, mirror, &r);
    shape_extent_word(t, n);
    shape_origin_word(t, n);
    shape_bounds_size(t, n);
    shape_min_word(t, n);
    const int32_t colours = get_shape_colors(t, n, nullptr);
    if (colours > 0) {
      std::vector<shape_color> entries(static_cast<size_t>(colours));
      get_shape_colors(t, n, entries.data());
      for (shape_color& e : entries) e.red = static_cast<uint8_t>(e.red ^ salt);
      set_shape_colors(t, n, entries.data());
    }
    shape_colors_to_palette(t, n, palette);
    const uint32_t scratch_size = shape_scratch_size(t, n);
    if (scratch_size > kMaxShapePixels) __builtin_trap();  // more than the file check allows
    // Scaled drawing works through the whole scratch image: within a budget
    // per input, so that a file of many screen-sized shapes stays quick.
    scaled_budget -= scratch_size;
    if (scaled_budget >= 0) {
      std::vector<uint8_t> scratch(scratch_size ? scratch_size : 1);
      draw_shape_scaled(&c.inner, t, n, 80, 60, scratch.data(), 0, -65536, 65536, 0);
      draw_shape_scaled(&c.full, t, n, 80, 60, scratch.data(), 450, 131072, 98304, SCALED_REMAP);
      draw_shape_scaled(&c.full, t, n, 10, 110, scratch.data(), 450, 131072, 98304, SCALED_REUSE_IMAGE);
      draw_shape_scaled(&c.inner, t, n, 80, 60, scratch.data(), 2700, 32768, -65536, 0);
    }
    // The remap rewrites the file's bytes in place; drawing must still hold.
    remap_shape_colors(t, n);
    for (int k = 0; k <= count; ++k) draw_shape(&c.full, t, k, 60, 50);
  }
  const int32_t size = encode_shape(&c.inner, 0, 5, 5, nullptr);
  if (size > 0) {
    std::vector<uint8_t> encoded(static_cast<size_t>(size));
    encode_shape(&c.inner, 0, 5, 5, encoded.data());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFF0) return 0;
  uint8_t* block = kvfuzz::whole_file_block(data, size);
  shape_table* t = nullptr;
  kvfuzz::guarded([&] { t = shape_table_adopt(block, static_cast<uint32_t>(size), "fuzz.shp"); });
  if (t) {
    exercise(t, static_cast<uint32_t>(size));
    shape_table_free(t);
  }
  return 0;
}
