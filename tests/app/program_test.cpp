// Runs the real program in a folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/fatal.h"

namespace {

int run_kvdos(const kvtest::TempDir& dir, const std::string& args = "") {
  std::string cmd = "cd '" + dir.path() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + KV_KVDOS_BIN +
                    "' " + args + " >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Program, InAnEmptyFolderEndsWithTheMissingUnitDefinitions) {
  kvtest::TempDir dir;
  EXPECT_EQ(1, run_kvdos(dir, "--ignored argument"));
  std::string log = dir.read("log/kvdos.out");
  EXPECT_NE(std::string::npos, log.find("EXCEPTION hint: Failed to open\nshapes\\kv_units.dat\n")) << log;
  EXPECT_NE(std::string::npos, log.find("EXCEPTION 3796\n")) << log;
  EXPECT_NE(std::string::npos, log.find("time = ")) << log;
  EXPECT_TRUE(std::filesystem::exists(dir.file("log/stderr.out")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("log/stdout.out")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("log/prefdos.dat")));
}

TEST(Program, AnEarlyFatalErrorLeavesThePreferencesFileAlone) {
  kvtest::TempDir dir;
  std::string prefs(156, '\0');
  prefs[8] = 3;
  prefs[100] = '\x7f';
  dir.write("log/prefdos.dat", prefs);
  dir.write("log/kvdos.out", "old log");
  EXPECT_EQ(1, run_kvdos(dir));
  EXPECT_EQ(prefs, dir.read("log/prefdos.dat"));
  EXPECT_EQ(0u, dir.read("log/kvdos.out").find("EXCEPTION hint: "));  // emptied at start
}

TEST(Program, InABuiltFolderStartsInEitherLanguageAndQuitsInOrder) {
  for (const char* config : {"", "LANGUAGE=GERMAN\n"}) {
    kvtest::TempDir dir;
    std::filesystem::copy(kvtest::shared_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
    if (*config) dir.write("log/kvdos.cfg", config);
    EXPECT_EQ(0, run_kvdos(dir)) << config;
    EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION")) << config;
    // The preferences did not exist: they are written at the orderly end.
    EXPECT_EQ(156u, dir.read("log/prefdos.dat").size()) << config;
  }
}

}  // namespace
