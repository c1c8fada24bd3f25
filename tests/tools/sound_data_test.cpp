// The builder's sound effects and disc tracks read back through the game's
// own readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "media/cd_disc.h"
#include "media/sound_fx.h"
#include "platform/paths.h"
#include "tests/support/audio_sink.h"
#include "tests/support/fatal.h"

namespace {

class BuiltSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_base_dir(kvtest::shared_data_dir());
    sound_fx_reset();
  }
  void TearDown() override {
    the_cd_drive().close();
    sound_fx_reset();
    platform::set_base_dir(".");
  }
};

TEST_F(BuiltSounds, All94EffectsLoadAndAreNotSilent) {
  for (int id = 1; id <= NUM_SOUNDS; ++id) {
    const int32_t size = sound_file_size(id);
    ASSERT_GT(size, 0) << id;
    std::vector<uint8_t> data(static_cast<size_t>(size));
    EXPECT_NO_FATAL(load_sound(id, data.data())) << id;
    int loud = 0;
    for (uint8_t b : data) loud += (b < 118 || b > 138) ? 1 : 0;
    EXPECT_GT(loud, size / 10) << id;
    // At most two seconds each.
    EXPECT_LE(size, 2 * 22050) << id;
  }
}

TEST_F(BuiltSounds, TheDiscHoldsTracks2To24OneAfterAnother) {
  kvtest::AudioSink sink;
  ASSERT_TRUE(platform::kit::install_driver(22050, 8, 2));
  cd_drive& cd = the_cd_drive();
  ASSERT_TRUE(cd.open());
  EXPECT_EQ(CD_LAST_TRACK, cd.tracks());
  uint32_t expected_start = CD_DATA_TRACK_POSITIONS;
  for (int track = CD_FIRST_TRACK; track <= CD_LAST_TRACK; ++track) {
    uint32_t start, end;
    cd.track_info(track, &start, &end);
    EXPECT_EQ(expected_start, start) << track;
    EXPECT_GE(end - start, 75u) << track;  // at least a second
    expected_start = end;
  }
  // One track plays through the stream at the output's rate.
  uint32_t start, end;
  cd.track_info(14, &start, &end);
  cd.play(start, end);
  EXPECT_EQ(REDBOOK_PLAYING, cd.status());
  const std::vector<int16_t> out = sink.pull(22050 / 10);
  int loud = 0;
  for (int16_t s : out) loud += (s > 1000 || s < -1000) ? 1 : 0;
  EXPECT_GT(loud, 100);
  // The disc folder stays small.
  uintmax_t bytes = 0;
  for (const auto& e : std::filesystem::directory_iterator(platform::resolve_path("cd"))) bytes += e.file_size();
  EXPECT_LE(bytes, 5u * 1024 * 1024);
}

}  // namespace
