// The preferences file: read, written back and read again, which must give
// the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/game_state.h"
#include "base/prefs.h"
#include "platform/paths.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {
// Compares the bytes the layout writes, not the structs, so padding cannot make equal settings
// differ.
bool same_preferences(const prefs_record& a, const prefs_record& b) {
  const auto& l = prefs_layout();
  return l.write(a) == l.write(b);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::game_dir();
  platform::make_dir("log");
  kvfuzz::write_game_file("log/prefdos.dat", data, size);
  set_game_defaults();
  war_setup_defaults(game_state.war_setup);
  reset_prefs_state();
  kvfuzz::guarded([] {
    read_prefs();
    // The baseline is the state after the first read, because the input bytes may hold values that
    // reading does not keep.
    const prefs_record first = prefs_from_game_state();
    write_prefs();
    // Without these defaults, a setting missing from the written file would survive in game_state
    // and hide the loss.
    set_game_defaults();
    war_setup_defaults(game_state.war_setup);
    read_prefs();
    if (!same_preferences(first, prefs_from_game_state())) std::abort();
  });
  reset_prefs_state();
  return 0;
}
