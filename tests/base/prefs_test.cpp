/*
 * Exercises the round trip between game_state and log/prefdos.dat, a file of 32-bit words followed
 * by the war setup. The fixture gives each test a temporary base folder and default values; a test
 * then changes game_state or places a file, calls read_prefs or write_prefs, and compares the
 * other side. The first group builds its files through prefs_layout, while the second puts words
 * at fixed offsets, so that an offset wrong in both directions alike still shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/prefs.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

class Prefs : public ::testing::Test {
 protected:
  // The defaults have to be in game_state before a test starts, because a preference that the file
  // does not supply keeps the value it has there.
  void SetUp() override {
    platform::set_base_dir(dir.path());
    platform::make_dir("log");  // made by start-up
    set_game_defaults();
    war_setup_defaults(game_state.war_setup);
    reset_prefs_state();
  }
  // The base folder and the prefs state are global, so they are put back for whichever test runs
  // next in the same process.
  void TearDown() override {
    platform::set_base_dir(".");
    reset_prefs_state();
  }
  // Takes four bytes at o without a bounds check, which is why the callers assert the file size
  // first.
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
  // Five leading words take 20 bytes and eight switches 32, so the war setup starts at 52 and
  // fills the remaining 104 bytes.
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
  // Each switch is the opposite of its default, so one that the read left alone fails a check
  // below.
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
  // The whole word is compared, so this also demands that no other bit of option_bits2 is set.
  EXPECT_EQ(OPT2_FAST_MODE | OPT2_PREF_FLAG | OPT2_RP_ONLY, game_state.option_bits2);
  EXPECT_EQ(5, game_state.war_setup.mapsize);
  EXPECT_EQ(1, game_state.war_setup.human[3]);
  EXPECT_EQ(1, game_state.war_setup.RP[0]);
  // Bits that are no preference stay as they were.
  EXPECT_NE(0u, game_state.option_bits & OPT_WORLD_EMPTY);

  // The read raised this field in game_state, so the expected record has to follow before the two
  // files can match byte for byte.
  p.war_setup.RP[0] = 1;
  write_prefs();
  EXPECT_EQ(file_of(p), dir.read("log/prefdos.dat"));
}

TEST_F(Prefs, OnlyTheLowestBitOfASwitchCounts) {
  prefs_record p = prefs_from_game_state();
  // In binary 2 is 10 and 3 is 11, so the first of these reads as off although its word is not
  // zero, and the second as on.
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
  // Fourteen bytes hold the words at 0, 4 and 8 whole and only two bytes of the one at 12. The
  // skill at 8 is taken, while the cut volume keeps its 100 instead of half a value, and the
  // switches are not read as zeros.
  std::string b = file_of(p).substr(0, 14);  // ends inside the sound volume
  dir.write("log/prefdos.dat", b);
  read_prefs();
  EXPECT_EQ(0, game_state.ai_skill);
  EXPECT_EQ(100, game_state.sound_volume);
  EXPECT_EQ(1, game_state.war_setup.mapsize);
  EXPECT_NE(0u, game_state.option_bits & OPT_SUPPLY);
}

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
  // A bad value does not always move to its nearest bound. Skill 9 becomes 4 and volume 250
  // becomes 100, but language 7 becomes 0 although 1 is accepted, and density 77 becomes 1
  // although 2 is.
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
  // With a folder of that name neither call can open the file; both must return normally, and the
  // skill keeps its default of 2.
  dir.write("log/prefdos.dat/blocker", "x");  // a folder in the file's place
  write_prefs();
  read_prefs();
  EXPECT_EQ(2, game_state.ai_skill);
}

}  // namespace

namespace {

// The file written by hand at the offsets of its description, not through
// the code's own layout: language 0, ground rounds 4, skill 8, sound volume
// 12, music volume 16, eight switch words from 20, the war setup from 52.
class PrefsFileLayout : public Prefs {
 protected:
  struct switch_word {
    size_t offset;
    bool second_word;  // option_bits2 rather than option_bits
    uint32_t bit;
  };
  // The index in this table is the switch number k, at offset 20 + 4 * k. The bits are spelled out
  // as shifts rather than taken from the option constants, so a changed constant makes these tests
  // fail.
  static constexpr switch_word kSwitchWords[8] = {
      {20, false, 1u << 1},  {24, false, 1u << 4}, {28, false, 1u << 5}, {32, true, 1u << 12},
      {36, false, 1u << 24}, {40, false, 1u << 25}, {44, true, 1u << 5}, {48, true, 1u << 4},
  };
  // Overwrites bytes in place and does not grow the string, so b must already reach offset + 4.
  static void put(std::string& b, size_t offset, int32_t v) {
    kv::put_le(reinterpret_cast<uint8_t*>(b.data()) + offset, static_cast<uint32_t>(v), 4);
  }
  // Gathers the flags from both option words into one number, bit k for table entry k. One
  // comparison with 1 << k then proves that this switch is on and the other seven are off.
  static uint32_t switch_bits() {
    uint32_t bits = 0;
    for (int k = 0; k < 8; ++k) {
      const uint32_t word = kSwitchWords[k].second_word ? game_state.option_bits2 : game_state.option_bits;
      if (word & kSwitchWords[k].bit) bits |= 1u << k;
    }
    return bits;
  }
};

TEST_F(PrefsFileLayout, EveryWordIsReadFromItsOwnOffset) {
  std::string b(156, '\0');
  put(b, 0, 1);
  put(b, 4, 17);
  put(b, 8, 3);
  put(b, 12, 41);
  put(b, 16, 73);
  war_setup_record w = game_state.war_setup;
  w.mapsize = 4;
  w.density = 2;
  const std::vector<uint8_t> ws = war_setup_layout().write(w);
  std::copy(ws.begin(), ws.end(), b.begin() + 52);
  // Only one switch word is set in each pass, so two switches that traded places cannot hide each
  // other. The five leading words hold different values for the same reason.
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    for (int j = 0; j < 8; ++j) put(b, kSwitchWords[j].offset, j == k ? 1 : 0);
    dir.write("log/prefdos.dat", b);
    read_prefs();
    EXPECT_EQ(1, game_state.language);
    EXPECT_EQ(17, game_state.ground_rounds);
    EXPECT_EQ(3, game_state.ai_skill);
    EXPECT_EQ(41, game_state.sound_volume);
    EXPECT_EQ(73, game_state.music_volume);
    EXPECT_EQ(1u << k, switch_bits());
    EXPECT_EQ(4, game_state.war_setup.mapsize);
    EXPECT_EQ(2, game_state.war_setup.density);
  }
}

TEST_F(PrefsFileLayout, EveryWordIsWrittenAtItsOwnOffset) {
  game_state.language = 1;
  game_state.ground_rounds = 17;
  game_state.ai_skill = 3;
  game_state.sound_volume = 41;
  game_state.music_volume = 73;
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    for (int j = 0; j < 8; ++j) {
      uint32_t& word = kSwitchWords[j].second_word ? game_state.option_bits2 : game_state.option_bits;
      // Touches only the bit of this entry, so the other bits of the shared word stay as they
      // were.
      word = j == k ? (word | kSwitchWords[j].bit) : (word & ~kSwitchWords[j].bit);
    }
    write_prefs();
    const std::string b = dir.read("log/prefdos.dat");
    ASSERT_EQ(156u, b.size());
    EXPECT_EQ(1, word(b, 0));
    EXPECT_EQ(17, word(b, 4));
    EXPECT_EQ(3, word(b, 8));
    EXPECT_EQ(41, word(b, 12));
    EXPECT_EQ(73, word(b, 16));
    for (int j = 0; j < 8; ++j) EXPECT_EQ(j == k ? 1 : 0, word(b, kSwitchWords[j].offset)) << j;
  }
}

}  // namespace
