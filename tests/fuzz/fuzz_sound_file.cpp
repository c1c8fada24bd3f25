// A sound effect file ("dosdata\sound%d.dat"): any bytes are a sound, so the
// only refusals are an empty or oversized file (check 4170); otherwise the
// sound loads whole into a free slot, into a replaced slot and into a
// permanent one. State is reset for every input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "media/sound_fx.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

namespace fs = std::filesystem;

constexpr int kId = 9;

// The game folder of this process, removed at exit.
struct game_folder {
  std::string path;
  game_folder() {
    std::string tmpl = (fs::temp_directory_path() / "kvfuzz_sound.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path = tmpl;
    fs::create_directories(fs::path(path) / "dosdata");
    platform::set_base_dir(path);
  }
  ~game_folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

[[noreturn]] void throw_fatal(int code) { throw kvtest::FatalCheck{code}; }

// Runs fn with numbered checks thrown; the check's number, or 0.
template <typename Fn>
int check_of(Fn&& fn) {
  kv::set_fatal_handler(&throw_fatal);
  int code = 0;
  try {
    fn();
  } catch (const kvtest::FatalCheck& f) {
    code = f.code;
  }
  kv::set_fatal_handler(nullptr);
  kv::reset_exception_state();
  return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game_folder folder;
  {
    std::ofstream f(fs::path(folder.path) / "dosdata" / ("sound" + std::to_string(kId) + ".dat"),
                    std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const bool refused = size == 0 || size > static_cast<size_t>(SOUND_FILE_LIMIT);
  // A free reusable slot, a replaced slot, a permanent slot.
  void (*const paths[])() = {[] { sound_slot_for(kId); }, [] { sound_slot_replace(2, kId); },
                             [] { sound_fx_preload(kId); }};
  for (auto path : paths) {
    sound_fx_reset();
    const int code = check_of(path);
    if (code != (refused ? 4170 : 0)) std::abort();
    if (refused) continue;
    const int slot = the_sound_fx.slot_of[kId];
    if (slot < 0 || slot >= SOUND_SLOTS || the_sound_fx.sound_size[kId] != static_cast<int32_t>(size) ||
        the_sound_fx.buffer_size[slot] < static_cast<int32_t>(size) ||
        std::memcmp(the_sound_fx.buffer[slot], data, size) != 0)
      std::abort();
  }
  sound_fx_reset();
  return 0;
}
