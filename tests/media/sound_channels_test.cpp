// The six effect channels over the sound kit.
#include "media/sound_channels.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/audio_sink.h"

namespace {

using kvtest::AudioSink;

TEST(SoundChannels, OutputFallsBackThroughThreeFormats) {
  using F = AudioSink::format;
  struct Case {
    std::set<F> refused;
    int driver;
    std::vector<F> opens;
  } cases[] = {
      {{}, 1, {F{22050, 8, 2}}},
      {{F{22050, 8, 2}}, 1, {F{22050, 8, 2}, F{22050, 8, 1}}},
      {{F{22050, 8, 2}, F{22050, 8, 1}}, 1, {F{22050, 8, 2}, F{22050, 8, 1}, F{11025, 8, 1}}},
      {{F{22050, 8, 2}, F{22050, 8, 1}, F{11025, 8, 1}}, 0,
       {F{22050, 8, 2}, F{22050, 8, 1}, F{11025, 8, 1}}},
  };
  for (const Case& c : cases) {
    AudioSink sink(c.refused);
    sound_pool pool;
    sound_pool_start(&pool);
    EXPECT_EQ(c.driver, pool.driver);
    EXPECT_EQ(c.opens, sink.opens());
    EXPECT_EQ(c.driver ? SOUND_CHANNELS : 0, pool.handles_obtained);
    const std::vector<uint8_t> data(4, 192);
    EXPECT_EQ(c.driver ? 0 : -1, play_sample(&pool, data.data(), 4, 127, 1));
    sound_pool_stop(&pool);
  }
}

TEST(SoundChannels, ElevenKilohertzOutputStillPlaysSamplesAt22050) {
  AudioSink sink({{22050, 8, 2}, {22050, 8, 1}});
  sound_pool pool;
  sound_pool_start(&pool);
  // Output at 11025 Hz takes every second sample: 192 gives (192 - 128) * 256 = 16384 and 64 gives
  // -16384. The zeros between are skipped, and the third frame is silence because the data has
  // ended.
  const std::vector<uint8_t> data = {192, 0, 64, 0};
  play_sample(&pool, data.data(), 4, 127, 1);
  const std::vector<int16_t> expected = {16384, -16384, 0};
  EXPECT_EQ(expected, sink.pull(3));
  sound_pool_stop(&pool);
}

class SoundChannelsPlaying : public ::testing::Test {
 protected:
  void SetUp() override { sound_pool_start(&pool_); }
  void TearDown() override { sound_pool_stop(&pool_); }
  // As a member, the sink is built before SetUp starts the pool and outlives the stop in TearDown.
  AudioSink sink_;
  sound_pool pool_;
  std::vector<uint8_t> long_ = std::vector<uint8_t>(1000, 200);
  std::vector<uint8_t> short_ = std::vector<uint8_t>(2, 200);
};

TEST_F(SoundChannelsPlaying, WithAllSixPlayingANewSoundCutsChannelZero) {
  for (int i = 0; i < SOUND_CHANNELS; ++i) EXPECT_EQ(i, play_sample(&pool_, long_.data(), 1000, 127, 1));
  const std::vector<uint8_t> other(1000, 60);
  EXPECT_EQ(0, play_sample(&pool_, other.data(), 1000, 127, 1));
  EXPECT_EQ(other.data(), pool_.data[0]);
  for (int i = 0; i < SOUND_CHANNELS; ++i) EXPECT_EQ(SOUND_PLAYING, sound_channel_status(&pool_, i));
}

TEST_F(SoundChannelsPlaying, AFinishedChannelIsReusedBeforeAPlayingOneIsCut) {
  for (int i = 0; i < SOUND_CHANNELS; ++i)
    play_sample(&pool_, i == 3 ? short_.data() : long_.data(), i == 3 ? 2 : 1000, 127, 1);
  // Ten frames run past the 2-byte sample but leave the 1000-byte ones playing, so channel 3 is
  // the one that is free.
  sink_.pull(10);  // channel 3 ends
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&pool_, 3));
  EXPECT_EQ(3, play_sample(&pool_, long_.data(), 1000, 127, 1));
}

TEST_F(SoundChannelsPlaying, StoppingAChannelOutsideTheSixDoesNothing) {
  play_sample(&pool_, long_.data(), 1000, 127, 1);
  // The channels are 0 to 5, so -1 and 6 are the nearest numbers outside them.
  for (int channel : {-1, 6, 99}) {
    sound_channel_stop(&pool_, channel);
    EXPECT_EQ(-1, sound_channel_status(&pool_, channel));
  }
  EXPECT_EQ(SOUND_PLAYING, sound_channel_status(&pool_, 0));
  sound_channel_stop(&pool_, 0);
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&pool_, 0));
  EXPECT_EQ(nullptr, pool_.data[0]);
}

TEST_F(SoundChannelsPlaying, StopBufferStopsEveryChannelPlayingIt) {
  play_sample(&pool_, long_.data(), 1000, 127, 0);
  // Channels are matched by buffer address, so this one, playing other data between two matches,
  // must survive the stop.
  play_sample(&pool_, short_.data(), 2, 127, 0);
  play_sample(&pool_, long_.data(), 1000, 127, 0);
  sound_stop_buffer(&pool_, long_.data());
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&pool_, 0));
  EXPECT_EQ(SOUND_PLAYING, sound_channel_status(&pool_, 1));
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&pool_, 2));
}

}  // namespace
