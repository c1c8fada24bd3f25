// The unit definitions and every table start-up builds from them.
#include <cstddef>
#include <cstdint>

#include "base/game_text.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "world/unit_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    kvfuzz::game_dir();
    select_game_text(0);
    return true;
  }();
  static_cast<void>(ready);
  kvfuzz::write_game_file("shapes/kv_units.dat", data, size);
  // The result is ignored, since a numbered refusal is a normal end for malformed definitions; it
  // skips the remaining steps.
  kvfuzz::guarded([] {
    load_unit_definitions();
    build_unit_type_tables();
    build_tech_ranges();
    for (int i = 0; i < num_unit_types; ++i) static_cast<void>(unit_type_name(unit_types[i]));
  });
  // Stands outside the guard so that tables left by a refused load are reset before the next input
  // too.
  reset_unit_types();
  return 0;
}
