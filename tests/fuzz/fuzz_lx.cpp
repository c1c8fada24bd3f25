// The driver module loader, from memory and from a file, into a new block
// and into the caller's; a loaded module is then asked for a driver name and
// offered as a display driver, and the file helpers read it back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/driver_loader.h"
#include "media/drivers.h"
#include "tests/fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::game_dir();
  kvfuzz::write_game_file("drv/fuzz.dll", data, size);
  const dll_source memory{data, size, nullptr};
  const dll_source file{nullptr, 0, "drv\\fuzz.dll"};

  const size_t need = driver_dll_size(memory, DLL_FROM_MEMORY);
  if (driver_dll_size(file, 0) != need) __builtin_trap();
  dll_image a = load_driver_dll(memory, DLL_FROM_MEMORY | DLL_ALLOCATE);
  dll_image b = load_driver_dll(file, DLL_ALLOCATE);
  if ((a.data == nullptr) != (b.data == nullptr)) __builtin_trap();
  if (need > 0 && need <= (1u << 20)) {
    std::vector<uint8_t> block(need);
    load_driver_dll(memory, DLL_FROM_MEMORY, block.data(), block.size());
    load_driver_dll(file, 0, block.data(), block.size() - 1);
  }
  if (a.data) {
    query_driver_name(a);
    if (register_display_driver(a, "vesa480.dll")) unregister_display_driver();
  }
  dll_free(a);
  dll_free(b);

  dll_image whole = dll_read_file("drv\\fuzz.dll");
  if (whole.data && whole.size != size) __builtin_trap();
  dll_free(whole);
  std::vector<uint8_t> buffer(size + 1);
  dll_read_file("drv\\fuzz.dll", buffer.data(), size);
  return 0;
}
