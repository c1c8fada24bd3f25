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

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kvtest.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& rel, const std::string& bytes) const {
  std::filesystem::path p = std::filesystem::path(path_) / rel;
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
  // One folder per test program, removed when the program exits (and not
  // before: later static destructors may still read it).
  static TempDir* dir = [] {
    g_shared_data = new TempDir();
    if (!run_mkdata(g_shared_data->path())) std::abort();
    std::atexit(remove_shared_data);
    return g_shared_data;
  }();
  static std::string path = dir->path();
  return path;
}

}  // namespace kvtest
