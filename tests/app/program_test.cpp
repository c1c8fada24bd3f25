// Runs the real program in a folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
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

// The intro's sound as the disk audio driver records the effects' output
// (16-bit stereo at 22050 Hz): the longest stretch of sound, in seconds.
TEST(Program, InABuiltFolderPlaysTheIntroWithItsSoundThenQuitsAtTheTitle) {
  kvtest::TempDir dir;
  std::filesystem::copy(kvtest::shared_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
  const std::string cmd = "cd '" + dir.path() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                          dir.file("sound.raw") + "' '" + KV_KVDOS_BIN + "' >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(0, WEXITSTATUS(rc));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
  const std::string raw = dir.read("sound.raw");
  if (raw.empty()) GTEST_SKIP() << "no disk audio driver";
  size_t longest = 0, run = 0, quiet = 0;
  for (size_t i = 0; i + 3 < raw.size(); i += 4) {
    const int16_t left = static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8);
    // A sound may pass through 0 for a few samples.
    quiet = (left > -64 && left < 64) ? quiet + 1 : 0;
    run = quiet > 200 ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  // Three seconds of pictures; the sound goes on until the last of them.
  EXPECT_GT(longest, 22050u * 5 / 2);
  EXPECT_LT(longest, 22050u * 7 / 2);
}

}  // namespace
