// The configuration file with its "@" includes. The input holds up to three
// files separated by NUL bytes: "log\kvdos.cfg", then "a.cfg" and "b.cfg",
// which the first may include (and they each other).
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/config.h"
#include "base/game_state.h"
#include "tests/fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::game_dir();
  static const char* const kFiles[3] = {"log/kvdos.cfg", "a.cfg", "b.cfg"};
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t cut = input.find('\0', at);
    const std::string part = at <= input.size() ? input.substr(at, cut == std::string::npos ? std::string::npos : cut - at) : "";
    kvfuzz::write_game_file(kFiles[i], part);
    at = cut == std::string::npos ? input.size() + 1 : cut + 1;
  }
  set_game_defaults();
  reset_config();
  kvfuzz::guarded([] { read_config(); });
  reset_config();
  return 0;
}
