/*
 * Observes failed checks by swapping the global fatal handler, and supplies the folders that tests
 * write to or read from. FatalTrap's handler throws, so the code under test is abandoned at the
 * failed check; the noting handler returns, so that code runs on. Both put back the handler they
 * found, which lets them nest. The shared data folder is chosen on first use and stays the same
 * for the rest of the program.
 */
#include "tests/support/fatal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kvtest {
namespace {
void throw_fatal(int code) { throw FatalCheck{code}; }
}  // namespace

FatalTrap::FatalTrap() : previous_(kv::get_fatal_handler()) { kv::set_fatal_handler(&throw_fatal); }
FatalTrap::~FatalTrap() { kv::set_fatal_handler(previous_); }

namespace {
std::vector<int>* g_noted = nullptr;
void note_check(int code) { g_noted->push_back(code); }
}  // namespace

std::vector<int> checks_while_handling_another(const std::function<void()>& fn) {
  std::vector<int> noted;
  // Keeping the outer list lets fn call this function again: the inner call notes into its own
  // list, and the outer one resumes afterwards.
  std::vector<int>* outer = g_noted;
  g_noted = &noted;
  const kv::fatal_handler previous = kv::get_fatal_handler();
  kv::set_fatal_handler(&note_check);
  fn();
  kv::set_fatal_handler(previous);
  g_noted = outer;
  return noted;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kvtest.XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable string, and the path is copied
  // only after the call.
  if (!mkdtemp(tmpl.data())) std::abort();
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& rel, const std::string& bytes) const {
  std::filesystem::path p = std::filesystem::path(path_) / rel;
  // Makes the folders in between, so rel can be a path such as "shapes/a.dat" in a fresh folder.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& rel) const {
  std::ifstream f(std::filesystem::path(path_) / rel, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool run_mkdata(const std::string& dir) {
  std::string cmd = std::string("'") + KV_MKDATA_BIN + "' '" + dir + "' >/dev/null";
  return std::system(cmd.c_str()) == 0;
}

namespace {
TempDir* g_shared_data = nullptr;
void remove_shared_data() {
  delete g_shared_data;
  g_shared_data = nullptr;
}
}  // namespace

const std::string& shared_data_dir() {
  // The initialiser of a local static runs once, so the builder is started at most once per
  // program here.
  static const std::string path = [] {
    // A test run builds the folder once for all its test programs; it serves
    // while it is newer than the builder.
    namespace fs = std::filesystem;
    const fs::path built = fs::path(KV_TEST_DATA_DIR) / "shapes" / "kv_units.dat";
    std::error_code ec;
    // A data file with the same time as the builder still counts as current; one that is older
    // leads to a fresh build.
    if (fs::exists(built, ec) && fs::last_write_time(built, ec) >= fs::last_write_time(KV_MKDATA_BIN, ec) && !ec)
      return std::string(KV_TEST_DATA_DIR);
    // Else a folder of this program, removed when it exits (and not before:
    // later static destructors may still read it).
    g_shared_data = new TempDir();
    if (!run_mkdata(g_shared_data->path())) std::abort();
    std::atexit(remove_shared_data);
    return g_shared_data->path();
  }();
  return path;
}

}  // namespace kvtest
