// One planet map file, read into the world as the first planet of a
// predefined battle and of a random war.
#include <cstddef>
#include <cstdint>

#include "base/game_state.h"
#include "base/random.h"
#include "rules/relations.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "world/map.h"
#include "world/planet_map_file.h"
#include "world/space_map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    kvfuzz::load_built_definitions();
    return true;
  }();
  static_cast<void>(ready);
  kvfuzz::write_game_file("maps/fuzz/pl00.dat", data, size);
  for (int custom = 0; custom <= 1; ++custom) {
    set_game_defaults();
    random_seed(1);
    game_state.scenario_index = 11;
    game_state.custom_war = custom;
    kvfuzz::guarded([custom] {
      load_planet_map(0, "maps\\fuzz\\pl00.dat", "FUZZ", 7, custom ? 7 : 5);
      num_planet_maps = 1;
    });
    kvfuzz::guarded([] { free_loaded_maps(); });
    clear_relations();
  }
  return 0;
}
