/*
 * Checks how the preferences travel between game_state and log/prefdos.dat, with a temporary
 * folder as the base directory of each test. For reading, a test takes a prefs_record from the
 * current state, changes some fields, writes it out through the layout and looks at game_state
 * after read_prefs. For writing, the bytes of the file are compared. The defaults set in SetUp are
 * what a field falls back on when the file doesn't supply it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/prefs.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_base_dir(dir.path());
    platform::make_dir("log");  // made by start-up
    set_game_defaults();
    war_setup_defaults(game_state.war_setup);
    reset_prefs_state();
  }
  void TearDown() override {
    platform::set_base_dir(".");
    reset_prefs_state();
  }
  // Reads the four bytes at offset o as a little-endian signed number, whatever the byte order of
  // the host.
  int32_t word(const std::string& b, size_t o) {
    return static_cast<int32_t>(kv::get_le(reinterpret_cast<const uint8_t*>(b.data()) + o, 4));
  }
  std::string file_of(const prefs_record& p) {
    std::vector<uint8_t> b = prefs_layout().write(p);
    return std::string(b.begin(), b.end());
  }
  kvtest::TempDir dir;
};

TEST_F(Prefs, FreshFileFromTheDefaults) {
  read_prefs();  // no file: nothing changes
  EXPECT_TRUE(prefs_were_read());
  write_prefs();
  std::string b = dir.read("log/prefdos.dat");
  // Five words take 20 bytes and eight switches 32, so the war setup starts at byte 52 and fills
  // the remaining 104.
  ASSERT_EQ(156u, b.size());
  EXPECT_EQ(0, word(b, 0));
  EXPECT_EQ(0, word(b, 4));
  EXPECT_EQ(2, word(b, 8));
  EXPECT_EQ(100, word(b, 12));
  EXPECT_EQ(100, word(b, 16));
  const int32_t switches[8] = {1, 1, 0, 0, 1, 1, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(switches[i], word(b, 20 + 4 * i)) << i;
  std::vector<uint8_t> ws = war_setup_layout().write(game_state.war_setup);
  EXPECT_EQ(std::string(ws.begin(), ws.end()), b.substr(52));
}

TEST_F(Prefs, ReadOverridesAndRoundTrips) {
  prefs_record p = prefs_from_game_state();
  p.language = 1;
  p.ground_rounds = 12;
  p.ai_skill = 4;
  p.sound_volume = 30;
  p.music_volume = 0;
  // Each switch is the opposite of its default, so one that was not read would show.
  const int32_t switches[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  for (int i = 0; i < 8; ++i) p.switches[i] = switches[i];
  p.war_setup.mapsize = 5;
  p.war_setup.human[3] = 1;
  p.war_setup.RP[0] = 0;  // becomes 1
  dir.write("log/prefdos.dat", file_of(p));
  read_prefs();
  EXPECT_EQ(1, game_state.language);
  EXPECT_EQ(12, game_state.ground_rounds);
  EXPECT_EQ(4, game_state.ai_skill);
  EXPECT_EQ(30, game_state.sound_volume);
  EXPECT_EQ(0, game_state.music_volume);
  EXPECT_EQ(0u, game_state.option_bits & (OPT_HIDE_AI_MOVES | OPT_SUPPLY | OPT_SOUND | OPT_MUSIC));
  EXPECT_NE(0u, game_state.option_bits & OPT_TECH_BADGES);
  // Compares the whole word, so a stray extra bit fails as well.
  EXPECT_EQ(OPT2_FAST_MODE | OPT2_PREF_FLAG | OPT2_RP_ONLY, game_state.option_bits2);
  EXPECT_EQ(5, game_state.war_setup.mapsize);
  EXPECT_EQ(1, game_state.war_setup.human[3]);
  EXPECT_EQ(1, game_state.war_setup.RP[0]);
  // Bits that are no preference stay as they were.
  EXPECT_NE(0u, game_state.option_bits & OPT_WORLD_EMPTY);

  // The 0 in the file was raised to 1 on reading, and the raised value is what gets written back.
  p.war_setup.RP[0] = 1;
  write_prefs();
  EXPECT_EQ(file_of(p), dir.read("log/prefdos.dat"));
}

TEST_F(Prefs, OnlyTheLowestBitOfASwitchCounts) {
  prefs_record p = prefs_from_game_state();
  // 2 is binary 10, so its lowest bit turns a switch off that is on by default; 3 is binary 11 and
  // turns one on that is off by default.
  p.switches[0] = 2;  // hidden computer moves
  p.switches[3] = 3;  // fast mode
  dir.write("log/prefdos.dat", file_of(p));
  read_prefs();
  EXPECT_EQ(0u, game_state.option_bits & OPT_HIDE_AI_MOVES);
  EXPECT_NE(0u, game_state.option_bits2 & OPT2_FAST_MODE);
}

TEST_F(Prefs, ShortFileKeepsTheFieldsBehindItsEnd) {
  prefs_record p = prefs_from_game_state();
  p.ai_skill = 0;
  p.sound_volume = 55;
  p.war_setup.mapsize = 3;
  // The skill fills bytes 8 to 11 and is read. The sound volume needs bytes 12 to 15 but only two
  // are there, so it keeps 100 and is not pieced together from half a value.
  std::string b = file_of(p).substr(0, 14);  // ends inside the sound volume
  dir.write("log/prefdos.dat", b);
  read_prefs();
  EXPECT_EQ(0, game_state.ai_skill);
  EXPECT_EQ(100, game_state.sound_volume);
  EXPECT_EQ(1, game_state.war_setup.mapsize);
  EXPECT_NE(0u, game_state.option_bits & OPT_SUPPLY);
}

// Most values move to the nearest limit: skill 9 becomes 4, volume 250 becomes 100, ground turns
// 1000 become 15. The language differs: 1 is valid, yet 7 falls back to 0.
TEST_F(Prefs, OutOfRangeValuesStayInRange) {
  prefs_record p = prefs_from_game_state();
  p.language = 7;
  p.ground_rounds = -3;
  p.ai_skill = 9;
  p.sound_volume = 250;
  p.music_volume = -1;
  p.war_setup.mapsize = 0;
  p.war_setup.density = 77;
  p.war_setup.RP[2] = 9;
  p.war_setup.race_present[1] = 5;
  p.war_setup.ground_turns = 1000;
  std::string b = file_of(p) + std::string(20, '\x7f');  // a longer file: the tail is ignored
  dir.write("log/prefdos.dat", b);
  read_prefs();
  EXPECT_EQ(0, game_state.language);
  EXPECT_EQ(0, game_state.ground_rounds);
  EXPECT_EQ(4, game_state.ai_skill);
  EXPECT_EQ(100, game_state.sound_volume);
  EXPECT_EQ(0, game_state.music_volume);
  EXPECT_EQ(1, game_state.war_setup.mapsize);
  EXPECT_EQ(1, game_state.war_setup.density);
  EXPECT_EQ(4, game_state.war_setup.RP[2]);
  EXPECT_EQ(1, game_state.war_setup.race_present[1]);
  EXPECT_EQ(15, game_state.war_setup.ground_turns);
}

TEST_F(Prefs, UnwritableFileWritesNothing) {
  dir.write("log/prefdos.dat/blocker", "x");  // a folder in the file's place
  // Neither call may end the program when the path can't be opened as a file, and the skill keeps
  // its default of 2.
  write_prefs();
  read_prefs();
  EXPECT_EQ(2, game_state.ai_skill);
}

}  // namespace
