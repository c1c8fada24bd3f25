// A saved game ("save\game%d.sav"): any bytes either load as a whole world
// or are refused (-1) with the running game unchanged; no input may reach a
// numbered fatal check. A loaded world is saved again, which must work too.
// Seed: seeds/fuzz_save_game/, a late war written by the save-game tests
// (KV_SAVE_SEED_DIR).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/game_state.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "world/census.h"
#include "world/savegame.h"
#include "world/unit.h"
#include "world/world_reset.h"

namespace {

// The records a loaded world gave back at its reset wait in the free list
// (the next load takes its records from there): emptied after each input,
// every input frees what it allocated, and libFuzzer's leak check (a second
// run of the input and a scan of the whole heap) stays for inputs that truly
// leak.
void free_unit_records() {
  while (unit* u = unit_free_list) {
    unit_free_list = u->next_of_owner;
    delete u;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    kvfuzz::load_built_definitions();
    if (kvfuzz::guarded([] { build_type_census(); }) != 0) std::abort();
    return true;
  }();
  static_cast<void>(ready);
  kvfuzz::write_game_file("save/fuzz.sav", data, size);
  int result = 0;
  if (kvfuzz::guarded([&result] { result = load_game("fuzz.sav"); }) != 0) __builtin_trap();
  if (result == 0) {
    std::vector<uint8_t> again;
    if (kvfuzz::guarded([&again] { again = save_game_bytes("fuzz"); }) != 0) __builtin_trap();
    if (again.empty()) std::abort();
    if (kvfuzz::guarded([] { reset_world(); }) != 0) __builtin_trap();
    free_unit_records();
  } else if (result != -1) {
    std::abort();
  }
  return 0;
}
