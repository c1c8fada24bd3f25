// A sound effect file ("dosdata\sound%d.dat"): any bytes are a sound, so the
// only refusals are an empty or oversized file (check 4170); otherwise the
// sound loads whole into a free slot, into a replaced slot and into a
// permanent one. State is reset for every input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "media/sound_fx.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {
constexpr int kId = 9;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::game_dir();
  kvfuzz::write_game_file("dosdata/sound" + std::to_string(kId) + ".dat", data, size);
  const bool refused = size == 0 || size > static_cast<size_t>(SOUND_FILE_LIMIT);
  // A free reusable slot, a replaced slot, a permanent slot.
  void (*const paths[])() = {[] { sound_slot_for(kId); }, [] { sound_slot_replace(2, kId); },
                             [] { sound_fx_preload(kId); }};
  for (auto path : paths) {
    sound_fx_reset();
    const int code = kvfuzz::guarded([path] { path(); });
    if (code != (refused ? 4170 : 0)) __builtin_trap();
    if (refused) continue;
    const int slot = the_sound_fx.slot_of[kId];
    if (slot < 0 || slot >= SOUND_SLOTS || the_sound_fx.sound_size[kId] != static_cast<int32_t>(size) ||
        the_sound_fx.buffer_size[slot] < static_cast<int32_t>(size) ||
        std::memcmp(the_sound_fx.buffer[slot], data, size) != 0)
      __builtin_trap();
  }
  sound_fx_reset();
  return 0;
}
