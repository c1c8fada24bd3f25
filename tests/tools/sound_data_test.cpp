// The builder's sound effects and disc tracks read back through the game's
// own readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
    EXPECT_GE(end - start, 30u * 75u) << track;  // at least half a minute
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
  // ... and goes on to its end, second after second.
  const uint32_t seconds = (end - start) / 75;
  for (uint32_t second = 1; second < seconds; ++second) {
    ASSERT_EQ(REDBOOK_PLAYING, cd.status()) << second;
    const std::vector<int16_t> more = sink.pull(22050);
    int heard = 0;
    for (int16_t s : more) heard += (s > 1000 || s < -1000) ? 1 : 0;
    EXPECT_GT(heard, 1000) << second;
  }
  // The disc folder stays small.
  uintmax_t bytes = 0;
  for (const auto& e : std::filesystem::directory_iterator(platform::resolve_path("cd"))) bytes += e.file_size();
  EXPECT_LE(bytes, 20u * 1024 * 1024);
}

// Every track is mono 22050 Hz, and starts and ends in silence, so that one
// played after itself joins without a click.
TEST_F(BuiltSounds, TracksAreMonoAndLoopCleanly) {
  for (int track = CD_FIRST_TRACK; track <= CD_LAST_TRACK; ++track) {
    FILE* f = platform::open_file(cd_track_path(track).c_str(), "rb");
    ASSERT_NE(nullptr, f) << track;
    cd_track_info info;
    EXPECT_EQ(nullptr, cd_track_scan(f, &info)) << track;
    EXPECT_EQ(1, info.channels) << track;
    EXPECT_EQ(22050u, info.rate) << track;
    EXPECT_GE(info.frames, 30u * 22050u) << track;
    std::vector<int16_t> frames;
    ASSERT_TRUE(cd_track_convert(f, info, 0, info.frames, 22050, &frames)) << track;
    std::fclose(f);
    // The first and the last frame within two steps of the 8-bit middle:
    // the end joins the start.
    ASSERT_GE(frames.size(), 2u);
    EXPECT_LE(std::abs(frames.front()), 512) << track;
    EXPECT_LE(std::abs(frames.back()), 512) << track;
  }
}

}  // namespace
