// A font file, then every glyph drawn whole and clipped on all four sides,
// with and without a colour table, and text measured and drawn.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "media/font.h"
#include "tests/fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFF0) return 0;
  uint8_t* block = kvfuzz::whole_file_block(data, size);
  font* f = nullptr;
  kvfuzz::guarded([&] { f = font_adopt(block, static_cast<uint32_t>(size), "fuzz.fnt"); });
  if (!f) return 0;
  // The bitmap's x_max and y_max are the last valid indexes, so 95 and 63 belong to 96 by 64
  // pixels.
  std::vector<uint8_t> pixels(96 * 64, 3);
  bitmap b;
  b.data = pixels.data();
  b.x_max = 95;
  b.y_max = 63;
  const viewport vp{&b, 8, 6, 87, 57};
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i == f->background ? 255 : i ^ 0x55);
  font_height(f);
  for (int code = 0; code < 256; ++code) {
    glyph_width(f, code);
    // The negative position reaches over the left and top edges, the third lies near the right and
    // bottom ones, and the last is far outside.
    for (const auto& at : {std::pair{2, 2}, std::pair{-5, -3}, std::pair{75, 45}, std::pair{-2000, 10}}) {
      draw_glyph(&vp, at.first, at.second, f, code, nullptr);
      draw_glyph(&vp, at.first, at.second, f, code, table);
    }
  }
  char text[257];
  // A zero byte would end the text at once, so 1 takes its place and the text runs through all 255
  // other values.
  for (int i = 0; i < 256; ++i) text[i] = static_cast<char>(i == 0 ? 1 : i);
  text[256] = '\0';
  text_width(f, text);
  draw_text(&vp, -30, 4, f, text, table);
  draw_text_nonempty(&vp, 0, 0, f, "", table);
  font_free(f);
  return 0;
}
