// Runs the real program in a folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"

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

// The program started in a folder of its own, leaving the intro with Enter
// (or, with KV_WATCH_INTRO set, letting it play to its end) and the title by
// Exit Game.
TEST(ProgramChild, QuitsFromTheTitle) {
  const char* dir = std::getenv("KV_PROGRAM_DIR");
  if (!dir) GTEST_SKIP() << "run by the Program tests";
  static kvtest::input_script script;
  if (std::getenv("KV_WATCH_INTRO"))
    kvtest::add_title_exit_step(script);
  else
    kvtest::add_exit_game_steps(script);
  kvtest::run_program_scripted(script, dir);
}

TEST(Program, InABuiltFolderStartsInEitherLanguageAndQuitsInOrder) {
  for (const char* config : {"", "LANGUAGE=GERMAN\n"}) {
    kvtest::TempDir dir;
    kvtest::copy_shared_data(dir.path());
    if (*config) dir.write("log/kvdos.cfg", config);
    EXPECT_EQ(0, kvtest::run_test_in_child("ProgramChild.QuitsFromTheTitle",
                                           {"KV_PROGRAM_DIR=" + dir.path(), "SDL_VIDEODRIVER=dummy",
                                            "SDL_AUDIODRIVER=dummy"}))
        << config;
    EXPECT_EQ((std::vector<std::string>{"intro", "title"}), kvtest::read_trace(dir.file("trace"))) << config;
    EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION")) << config;
    // The preferences did not exist: they are written at the orderly end.
    EXPECT_EQ(156u, dir.read("log/prefdos.dat").size()) << config;
  }
}

// The intro's sound as the disk audio driver records the effects' output
// (16-bit stereo at 22050 Hz): the longest stretch of sound, in seconds.
TEST(Program, InABuiltFolderPlaysTheIntroWithItsSoundThenQuitsAtTheTitle) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  EXPECT_EQ(0, kvtest::run_test_in_child("ProgramChild.QuitsFromTheTitle",
                                         {"KV_PROGRAM_DIR=" + dir.path(), "KV_WATCH_INTRO=1", "SDL_VIDEODRIVER=dummy",
                                          "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + dir.file("sound.raw")}));
  EXPECT_EQ((std::vector<std::string>{"title"}), kvtest::read_trace(dir.file("trace")));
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
