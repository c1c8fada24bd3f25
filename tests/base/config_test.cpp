/*
 * Runs the configuration reader over a table of small files and compares its result and the global
 * settings it changes. Each case starts from the defaults in its own temporary folder, with
 * included files written beside the main one. A negative result ends the reading, but options set
 * by earlier lines stay set. The last tests call the option table and the single-line parser
 * directly.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_state.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

struct ConfigCase {
  const char* name;
  // When empty, no file is written at all, which is how the missing-file case is made.
  std::string file;                                  // "log\kvdos.cfg"
  std::vector<std::pair<std::string, std::string>> extra;  // further files
  int result;
  // Checks after reading, from the defaults.
  uint32_t bits_set;
  // Bits that must be off afterwards. A zero in either mask checks nothing, so a case lists only
  // the bits it cares about.
  uint32_t bits_clear;
  int32_t language;
  int32_t debug_level;
  int32_t wvblank;
  // An empty string differs from null: the option was handled and an empty name was stored.
  const char* graphics;  // null: no driver name kept
};

// Results seen here are -1 for a file that can't be opened, an empty key or an include cycle, -2
// for an unknown key, -3 for a bad boolean, -4 for a bad integer and -5 for a missing value. In
// the 100-character case, "SOUND=no;" and 69 letters make a first piece of 78 characters, so
// DEBUGLEVEL begins the second piece and is read as an option of its own. Had the line been kept
// whole, it would have been part of the comment.
const ConfigCase kCases[] = {
    {"no file", "", {}, -1, OPT_AUTOSAVE | OPT_SOUND, 0, 0, 0, 0, nullptr},
    {"autosave no", "AUTOSAVE=no\n", {}, 0, 0, OPT_AUTOSAVE, 0, 0, 0, nullptr},
    {"blanks around equals, any case", "AUTOSAVE = Yes\n", {}, 0, OPT_AUTOSAVE, 0, 0, 0, 0, nullptr},
    {"leading blanks and comment", "   SOUND=0; no sound\n", {}, 0, 0, OPT_SOUND, 0, 0, 0, nullptr},
    {"hash comment line", "# a comment\nSOUND=false\n", {}, 0, 0, OPT_SOUND, 0, 0, 0, nullptr},
    {"integer", "DEBUGLEVEL=3\n", {}, 0, 0, 0, 0, 3, 0, nullptr},
    {"negative integer", "DEBUGLEVEL=-12\n", {}, 0, 0, 0, 0, -12, 0, nullptr},
    {"integer with trailing blank", "DEBUGLEVEL=3 \nSOUND=no\n", {}, -4, OPT_SOUND, 0, 0, 0, 0, nullptr},
    {"integer with letters", "DEBUGLEVEL=3x\n", {}, -4, 0, 0, 0, 0, 0, nullptr},
    {"integer beyond 32 bits", "DEBUGLEVEL=99999999999\n", {}, -4, 0, 0, 0, 0, 0, nullptr},
    {"lower-case key stops reading", "SOUND=no\nautosave=no\nDEBUGLEVEL=5\n", {}, -2, OPT_AUTOSAVE, OPT_SOUND, 0, 0, 0,
     nullptr},
    {"unknown key stops reading", "COLOUR=red\nSOUND=no\n", {}, -2, OPT_SOUND, 0, 0, 0, 0, nullptr},
    {"bad boolean", "SOUND=maybe\n", {}, -3, OPT_SOUND, 0, 0, 0, 0, nullptr},
    {"empty key", "=5\n", {}, -1, 0, 0, 0, 0, 0, nullptr},
    {"language GERMAN", "LANGUAGE=GERMAN\n", {}, 0, 0, 0, 1, 0, 0, nullptr},
    {"language german is not exact", "LANGUAGE=german\n", {}, 0, 0, 0, 0, 0, 0, nullptr},
    {"graphics name", "GRAPHICS=vesa480.dll\n", {}, 0, 0, 0, 0, 0, 0, "vesa480.dll"},
    {"graphics empty calls the handler", "GRAPHICS=\n", {}, 0, 0, 0, 0, 0, 0, ""},
    {"stored boolean", "WVBLANK=TRUE\n", {}, 0, 0, 0, 0, 0, 1, nullptr},
    {"stored boolean without value", "WVBLANK\nSOUND=no\n", {}, -5, OPT_SOUND, 0, 0, 0, 0, nullptr},
    {"crlf line ends", "SOUND=no\r\nDEBUGLEVEL=2\r\n", {}, 0, 0, OPT_SOUND, 0, 2, 0, nullptr},
    {"100-character line is two pieces",
     "SOUND=no;" + std::string(69, 'c') + "DEBUGLEVEL=7;" + std::string(9, 'c') + "\n", {}, 0, 0, OPT_SOUND, 0, 7, 0,
     nullptr},
    {"include", "@log\\more.cfg\nWVBLANK=1\n", {{"log/more.cfg", "SOUND=no\n"}}, 0, 0, OPT_SOUND, 0, 0, 1, nullptr},
    {"error inside include ends the outer file", "@log\\more.cfg\nWVBLANK=1\n",
     {{"log/more.cfg", "SOUND=no\nBAD=1\n"}}, -2, 0, OPT_SOUND, 0, 0, 0, nullptr},
    {"include of a missing file", "@log\\none.cfg\nWVBLANK=1\n", {}, -1, 0, 0, 0, 0, 0, nullptr},
    {"include outside the game folder", "@..\\x.cfg\n", {}, -1, 0, 0, 0, 0, 0, nullptr},
    {"include cycle ends", "DEBUGLEVEL=4\n@log\\kvdos.cfg\n", {}, -1, 0, 0, 0, 4, 0, nullptr},
};

// Option values are globals, so they are reset before and after each case to keep one file from
// influencing the next.
class Config : public ::testing::TestWithParam<ConfigCase> {
 protected:
  void SetUp() override {
    platform::set_base_dir(dir.path());
    set_game_defaults();
    reset_config();
  }
  void TearDown() override {
    platform::set_base_dir(".");
    reset_config();
  }
  kvtest::TempDir dir;
};

TEST_P(Config, ReadsTheFile) {
  const ConfigCase& c = GetParam();
  if (!c.file.empty()) dir.write("log/kvdos.cfg", c.file);
  for (const auto& [path, text] : c.extra) dir.write(path, text);
  game_state.option_bits &= ~OPT_AUTOSAVE;  // read_config turns it on first
  game_state.debug_level = 9;               // and the debug level to 0
  EXPECT_EQ(c.result, read_config());
  EXPECT_EQ(c.bits_set, game_state.option_bits & c.bits_set);
  EXPECT_EQ(0u, game_state.option_bits & c.bits_clear);
  EXPECT_EQ(c.language, game_state.language);
  EXPECT_EQ(c.debug_level, game_state.debug_level);
  EXPECT_EQ(c.wvblank, cfg_wvblank);
  EXPECT_EQ(c.graphics != nullptr, graphics_driver_name.has_value());
  // The expectation above doesn't stop the test, so the optional is tested again before it is
  // dereferenced.
  if (c.graphics && graphics_driver_name) {
    EXPECT_EQ(c.graphics, *graphics_driver_name);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Config, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  // Test names may hold only letters, digits and underscores, so other characters are replaced;
  // two case names must still differ after that. The cast is needed because isalnum is undefined
  // for negative char values.
  for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

// The position of each key is part of the check, and lookup is by exact case, so "Sound" finds
// nothing.
TEST(ConfigTable, NineOptionsInOrder) {
  const option_table& t = game_options();
  ASSERT_EQ(9, t.count);
  const char* keys[] = {"AUTOSAVE", "DEBUGLEVEL", "SOUND", "LANGUAGE", "GRAPHICS", "WVBLANK", "SAVEVMODE", "FULLBLT", "VESA"};
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(keys[i], t.entries[i].key);
  EXPECT_EQ(nullptr, find_option(t, "Sound"));
  EXPECT_EQ(&t.entries[2], find_option(t, "SOUND"));
  EXPECT_EQ(1, cfg_savevmode);
}

TEST(ConfigTable, ParseOneText) {
  set_game_defaults();
  reset_config();
  // Tabs around the equals sign are dropped just as blanks are.
  EXPECT_EQ(0, parse_option(game_options(), "FULLBLT\t=\t1"));
  EXPECT_EQ(1, cfg_fullblt);
  EXPECT_EQ(-3, parse_option(game_options(), "VESA=1 "));  // trailing blank kept in the value
  // A rejected value leaves the setting as it was.
  EXPECT_EQ(0, cfg_vesa);
  // This test has no fixture to clean up, so it restores the globals itself.
  reset_config();
}

}  // namespace
