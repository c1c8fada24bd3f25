// What the benchmarks share: the builder's data set in a temporary folder, and
// a seven-race random war of computer players built from it. Header only.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "ai/ai_turns.h"
#include "app/game_state.h"
#include "app/game_text.h"
#include "app/random.h"
#include "app/startup.h"
#include "media/shapes.h"
#include "platform/paths.h"
#include "tests/support/computer_war.h"
#include "ui/screen_objects.h"
#include "world/scenarios.h"
#include "world/unit_types.h"

namespace kvbench {

// The data set, written into a fresh temporary folder that goes again at exit.
struct GameFolder {
  std::filesystem::path dir;
  bool ok = false;
  explicit GameFolder(const char* name)
      : dir(std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string cmd = std::string("'") + KV_MKDATA_BIN + "' '" + dir.string() + "' >/dev/null";
    ok = std::system(cmd.c_str()) == 0;
    if (ok) platform::set_base_dir(dir.string());
  }
  ~GameFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// The definitions, fonts, shapes and screens start-up makes, then a war of seven computer players on the
// map folder, in fast mode.
inline void start_seven_race_war(const char* folder, uint32_t seed) {
  set_game_defaults();
  war_setup_defaults(game_state.war_setup);
  select_game_text(0);
  build_scenario_table();
  load_unit_definitions();
  build_unit_type_tables();
  // The screens are built from the fonts and shapes start-up reads first.
  load_fonts();
  experience_pip_shapes = read_shape_file(kExperiencePipFile);
  race_emblem_shapes = read_shape_file(kRaceEmblemFile);
  create_screens();
  register_computer_players();
  random_seed(seed);
  kvtest::start_computer_war(folder);
  game_state.option_bits2 |= OPT2_FAST_MODE;
}

}  // namespace kvbench
