// The space map file, built into a world through scenario building twice: as
// a predefined battle in a folder whose planet maps hold units, and as a
// random war in a war folder, which the war generator then deals out.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "base/game_state.h"
#include "base/random.h"
#include "rules/relations.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "world/bldscen.h"
#include "world/random_war.h"
#include "world/space_map_file.h"

namespace {

// The planet map files of a builder folder, under another folder name.
void copy_planet_maps(const char* from, const char* to) {
  namespace fs = std::filesystem;
  for (const auto& e : fs::directory_iterator(fs::path(kvfuzz::data_dir()) / "maps" / from)) {
    const fs::path target = fs::path(kvfuzz::game_dir()) / "maps" / to / e.path().filename();
    fs::create_directories(target.parent_path());
    fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
  }
}

void war_setup_for_fuzzing() {
  war_setup_defaults(game_state.war_setup);
  war_setup_record& w = game_state.war_setup;
  for (int r = 0; r < 7; ++r) {
    w.race_present[r] = r < 3;
    w.human[r] = r == 0;
    w.RP[r] = 2;
  }
  w.density = 3;
  w.random_ai_players = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    kvfuzz::load_built_definitions();
    kvfuzz::copy_data("shapes/citynam.txt");
    copy_planet_maps("armaged", "fuzzbat");
    copy_planet_maps("warmed1", "fuzzwar");
    return true;
  }();
  static_cast<void>(ready);
  kvfuzz::write_game_file("maps/fuzzbat/kv_space.dat", data, size);
  kvfuzz::write_game_file("maps/fuzzwar/kv_space.dat", data, size);

  // A predefined battle (the races of scenario 11, whose maps these are).
  set_game_defaults();
  random_seed(1);
  game_state.scenario_index = 11;
  game_state.custom_war = 0;
  kvfuzz::guarded([] { build_scenario("fuzzbat"); });
  kvfuzz::guarded([] { free_loaded_maps(); });
  clear_relations();

  // A random war.
  set_game_defaults();
  war_setup_for_fuzzing();
  random_seed(2);
  kvfuzz::guarded([] {
    start_custom_war("fuzzwar");
    make_random_war();
  });
  kvfuzz::guarded([] { free_loaded_maps(); });
  clear_relations();
  return 0;
}
