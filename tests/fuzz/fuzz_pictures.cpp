// The in-memory picture readers: IFF ILBM and PBM, PCX and GIF, each drawn
// into a small and a large viewport, measured and asked for its palette.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto work = std::make_unique<gif_work>();
  static std::vector<uint8_t> pixels(700 * 500);
  bitmap b;
  b.data = pixels.data();
  b.x_max = 699;
  b.y_max = 499;
  const viewport small{&b, 10, 10, 49, 29};
  const viewport large{&b, 0, 0, 699, 499};
  uint8_t palette[768];
  uint32_t length = 0;
  for (const char* tag : {"BMHD", "CMAP", "BODY"}) find_iff_chunk(tag, data, size, &length);
  for (const viewport* vp : {&small, &large}) {
    draw_ilbm(vp, data, size);
    draw_pcx(vp, data, size);
    draw_gif(vp, data, size, work.get());
  }
  ilbm_palette(data, size, palette);
  ilbm_size(data, size);
  pcx_palette(data, size, palette);
  pcx_size(data, size);
  gif_palette(data, size, palette);
  gif_size(data, size);
  return 0;
}
