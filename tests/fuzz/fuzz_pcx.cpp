// A PCX file through pcx_read; a picture read whole is written back and
// must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "media/media_files.h"
#include "tests/fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::game_dir();
  kvfuzz::write_game_file("in.pcx", data, size);
  kvfuzz::guarded([] {
    uint8_t palette[1024] = {};
    int32_t w = 0, h = 0;
    uint8_t* pixels = pcx_read("in.pcx", palette, &w, &h);
    if (!pixels) return;
    if (int64_t{w} * h <= 1 << 20) {
      pcx_write("out.pcx", pixels, palette, w, h);
      uint8_t again_palette[1024] = {};
      int32_t w2 = 0, h2 = 0;
      uint8_t* again = pcx_read("out.pcx", again_palette, &w2, &h2);
      if (!again || w2 != w || h2 != h || std::memcmp(again, pixels, static_cast<size_t>(w) * h) != 0)
        __builtin_trap();
      pcx_free(again, w2, h2);
    }
    pcx_free(pixels, w, h);
  });
  return 0;
}
