// "PALETTE.BMP": its headers and the 256 palette entries.
#include <cstddef>
#include <cstdint>

#include "media/media_files.h"
#include "tests/fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::game_dir();
  kvfuzz::write_game_file("PALETTE.BMP", data, size);
  static int entries = 0;
  set_palette_entry_hook([](int, uint8_t, uint8_t, uint8_t) { ++entries; });
  kvfuzz::guarded([] {
    // The counter is static so that the hook can reach it without a capture, and must therefore
    // restart for each input.
    entries = 0;
    // Success has to mean exactly 256 hook calls; a refused file may leave another count.
    if (load_palette_bmp() == 1 && entries != 256) __builtin_trap();
  });
  set_palette_entry_hook(nullptr);
  return 0;
}
