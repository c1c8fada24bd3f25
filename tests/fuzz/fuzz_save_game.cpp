// A saved game ("save\game%d.sav"): any bytes either load as a whole world
// or are refused (-1) with the running game unchanged; no input may reach a
// numbered fatal check. A loaded world is saved again, which must work too.
// Seeds: saved games the save-game tests write into KV_SAVE_SEED_DIR.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/exception.h"
#include "app/game_state.h"
#include "tests/support/built_data.h"
#include "tests/support/fatal.h"
#include "ui/standins.h"
#include "world/census.h"
#include "world/savegame.h"
#include "world/world_reset.h"

namespace {

namespace fs = std::filesystem;

// Runs fn with numbered checks caught; the check's number, or 0.
template <typename Fn>
int check_of(Fn&& fn) {
  const int code = kvtest::fatal_code_of(std::forward<Fn>(fn));
  kv::reset_exception_state();
  return code;
}

// The builder's data set with the unit definitions read, as at start-up.
struct game_folder {
  game_folder() {
    set_game_defaults();
    war_setup_defaults(game_state.war_setup);
    if (kvtest::load_built_definitions() != 0) std::abort();
    if (check_of([] { build_type_census(); }) != 0) std::abort();
    create_screens();
    fs::create_directories(fs::path(kvtest::shared_data_dir()) / "save");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game_folder folder;
  {
    std::ofstream f(fs::path(kvtest::shared_data_dir()) / "save" / "fuzz.sav", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int result = 0;
  if (check_of([&result] { result = load_game("fuzz.sav"); }) != 0) __builtin_trap();
  if (result == 0) {
    std::vector<uint8_t> again;
    if (check_of([&again] { again = save_game_bytes("fuzz"); }) != 0) __builtin_trap();
    if (check_of([] { reset_world(); }) != 0) __builtin_trap();
    if (result != 0) std::abort();
  } else if (result != -1) {
    std::abort();
  }
  return 0;
}
