/*
 * Gives the fuzz targets a temporary game folder, a source of built data files and a way to
 * outlive the game's fatal checks. Both folder paths are settled on first use and kept for the
 * process, and the file helpers go through them, so writing or copying a file also sets the game's
 * base folder. run_guarded swaps in a fatal handler that throws, and turns the exception back into
 * a check number.
 */
#include "tests/fuzz/support/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/exception.h"
#include "base/game_text.h"
#include "base/memory.h"
#include "platform/paths.h"
#include "world/scenarios.h"
#include "world/unit_types.h"

namespace fs = std::filesystem;

namespace kvfuzz {
namespace {

std::string make_temp_dir(const char* stem) {
  // mkdtemp overwrites the six X characters in place, so the string's own buffer serves as its
  // template and then holds the real path.
  std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + ".XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

// Folders made by this process, removed at its end.
struct temp_folders {
  // Empty means nothing to remove. A folder named by KV_FUZZ_DATA is not recorded here, so the
  // destructor leaves it alone.
  std::string game, data;
  ~temp_folders() {
    // The error_code overloads report failure without a filesystem exception, which would end the
    // process if it left a destructor.
    std::error_code ec;
    if (!game.empty()) fs::remove_all(game, ec);
    if (!data.empty()) fs::remove_all(data, ec);
  }
};
temp_folders g_temp;

[[noreturn]] void throw_refused(int code) { throw refused{code}; }

}  // namespace

const std::string& game_dir() {
  static const std::string dir = [] {
    g_temp.game = make_temp_dir("kvfuzz");
    platform::set_base_dir(g_temp.game);
    return g_temp.game;
  }();
  return dir;
}

const std::string& data_dir() {
  static const std::string dir = [] {
    // A variable that is set but empty counts as unset, and the builder runs instead.
    if (const char* given = std::getenv("KV_FUZZ_DATA"); given && *given) return std::string(given);
    g_temp.data = make_temp_dir("kvfuzzdata");
    const std::string cmd = std::string("'") + KV_MKDATA_BIN + "' '" + g_temp.data + "' >/dev/null";
    if (std::system(cmd.c_str()) != 0) std::abort();
    return g_temp.data;
  }();
  return dir;
}

void write_game_file(const std::string& rel, const uint8_t* data, size_t size) {
  const fs::path p = fs::path(game_dir()) / rel;
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void write_game_file(const std::string& rel, const std::string& bytes) {
  write_game_file(rel, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void copy_data(const std::string& rel) {
  const fs::path from = fs::path(data_dir()) / rel, to = fs::path(game_dir()) / rel;
  fs::create_directories(to.parent_path());
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

uint8_t* whole_file_block(const uint8_t* data, size_t size) {
  auto* block = static_cast<uint8_t*>(mem_alloc_named(size + 1, "fuzz input"));
  // An empty input may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (size) std::memcpy(block, data, size);
  return block;
}

int run_guarded(void (*fn)(void*), void* context) {
  kv::fatal_handler previous = kv::get_fatal_handler();
  kv::set_fatal_handler(&throw_refused);
  int code = 0;
  try {
    fn(context);
  } catch (const refused& r) {
    code = r.code;
  }
  // Restores whatever was installed before, so a guarded call inside another leaves the outer
  // handler working.
  kv::set_fatal_handler(previous);
  kv::reset_exception_state();
  return code;
}

void load_built_definitions() {
  static const bool loaded = [] {
    copy_data("shapes/kv_units.dat");
    select_game_text(0);
    build_scenario_table();
    // The definitions here come from the builder and not from the fuzz input, so a refusal means
    // the setup is broken and the process stops.
    if (guarded([] {
          load_unit_definitions();
          build_unit_type_tables();
          build_tech_ranges();
        }) != 0)
      std::abort();
    return true;
  }();
  static_cast<void>(loaded);
}

}  // namespace kvfuzz
