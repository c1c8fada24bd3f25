// The sound kit's mixer, pulled through a sink without a device.
#include "platform/sound_kit.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/audio_sink.h"

namespace kit = platform::kit;

namespace {

// One 8-bit mono sample of constant bytes, started at volume on a new handle.
int play_bytes(const std::vector<uint8_t>& data, int volume, int loops) {
  // The bytes go over as a pointer and a length, and the callers keep their vectors alive until
  // they have pulled the sound. The handle is returned so that a test can ask for the sample's
  // status or end it.
  const int h = kit::allocate_sample();
  kit::init_sample(h);
  kit::set_sample_address(h, data.data(), data.size());
  kit::set_sample_volume(h, volume);
  kit::set_sample_loop_count(h, loops);
  kit::start_sample(h);
  return h;
}

TEST(SoundKitMixer, EightBitSamplesAtVolumeAddAndClamp) {
  // A byte is centred on 128 and widened by 256: 192 gives 64 * 256 = 16384. Volume 127 is full,
  // and less scales by volume / 127, so byte 64 at 64 gives -16384 * 64 / 127 = -8256, cut towards
  // zero. Channels are then added and held in the 16-bit range: twice 255 makes 65024, which
  // becomes 32767.
  struct Case {
    std::vector<std::pair<uint8_t, int>> channels;  // byte, volume
    int16_t expected;
  } cases[] = {
      {{{192, 127}}, 16384},
      {{{64, 64}}, -8256},
      {{{128, 127}}, 0},
      {{{255, 127}, {255, 127}}, 32767},
      {{{0, 127}, {0, 127}}, -32768},
      {{{192, 127}, {64, 127}}, 0},
  };
  for (const Case& c : cases) {
    kvtest::AudioSink sink;
    ASSERT_TRUE(kit::install_driver(22050, 8, 2));
    std::vector<std::vector<uint8_t>> data;
    // Eight bytes outlast the four frames pulled below, so no value in the output is the silence
    // after a sample's end.
    for (auto [byte, volume] : c.channels) data.emplace_back(8, byte);
    for (size_t i = 0; i < data.size(); ++i) play_bytes(data[i], c.channels[i].second, 1);
    const std::vector<int16_t> out = sink.pull(4);
    for (int16_t s : out) EXPECT_EQ(c.expected, s);  // both sides of every frame
  }
}

TEST(SoundKitMixer, LoopCountTwoPlaysTwiceAndZeroUntilEnded) {
  kvtest::AudioSink sink;
  ASSERT_TRUE(kit::install_driver(22050, 8, 1));
  const std::vector<uint8_t> twice = {192, 192, 192};
  const std::vector<uint8_t> endless = {64, 64};
  // Three bytes played twice fill six of the eight values pulled; the last two are silence, and by
  // then the sample counts as done.
  const int a = play_bytes(twice, 127, 2);
  std::vector<int16_t> out = sink.pull(8);
  const std::vector<int16_t> expected = {16384, 16384, 16384, 16384, 16384, 16384, 0, 0};
  EXPECT_EQ(expected, out);
  EXPECT_EQ(kit::SAMPLE_DONE, kit::sample_status(a));

  // With loop count 0 the two bytes still sound after 1000 values, so it takes end_sample to stop
  // them.
  const int b = play_bytes(endless, 127, 0);
  out = sink.pull(1000);
  for (int16_t s : out) ASSERT_EQ(-16384, s);
  EXPECT_EQ(kit::SAMPLE_PLAYING, kit::sample_status(b));
  kit::end_sample(b);
  EXPECT_EQ(kit::SAMPLE_DONE, kit::sample_status(b));
  out = sink.pull(4);
  EXPECT_EQ(std::vector<int16_t>(4, 0), out);
}

TEST(SoundKitMixer, At11025HzEverySecondSampleIsTaken) {
  kvtest::AudioSink sink;
  ASSERT_TRUE(kit::install_driver(11025, 8, 1));
  // Bytes 0, 2 and 4 are taken: 192, 64 and 128 give 16384, -16384 and 0, and the fourth value is
  // silence. A zero byte taken by mistake would show as -32768.
  const std::vector<uint8_t> data = {192, 0, 64, 0, 128, 0};
  play_bytes(data, 127, 1);
  const std::vector<int16_t> expected = {16384, -16384, 0, 0};
  EXPECT_EQ(expected, sink.pull(4));
}

TEST(SoundKitMixer, SixteenBitStereoPannedAndTheStream) {
  kvtest::AudioSink sink;
  ASSERT_TRUE(kit::install_driver(22050, 8, 2));
  const std::vector<int16_t> frames = {1000, -1000, 2000, -2000};
  const int h = kit::allocate_sample();
  kit::init_sample(h);
  kit::set_sample_type(h, kit::TYPE_16_STEREO);
  kit::set_sample_address(h, frames.data(), frames.size() * sizeof(int16_t));
  kit::set_sample_pan(h, 127);  // right only
  kit::start_sample(h);
  kit::stream_play({100, 200, 300, 400});
  EXPECT_EQ(kit::STREAM_PLAYING, kit::stream_status());
  // Panned right, the sample adds nothing on the left, where the stream's 100 and 300 stand alone.
  // On the right the two add up: -1000 + 200 = -800 and -2000 + 400 = -1600. Both run out after
  // two frames.
  const std::vector<int16_t> expected = {100, -800, 300, -1600, 0, 0};
  EXPECT_EQ(expected, sink.pull(3));
  EXPECT_EQ(kit::STREAM_STOPPED, kit::stream_status());
}

TEST(SoundKitMixer, DoubleBufferedHalvesPlayInTurnAndRunDry) {
  kvtest::AudioSink sink;
  ASSERT_TRUE(kit::install_driver(22050, 8, 1));
  const std::vector<uint8_t> first = {192, 192}, second = {64};
  const int h = kit::allocate_sample();
  kit::init_sample(h);
  // The result names the half that can be loaded next, or -1 while both are waiting. Loading alone
  // sets the sample playing, as start_sample is not called here.
  EXPECT_EQ(0, kit::sample_buffer_ready(h));
  kit::load_sample_buffer(h, 0, first.data(), first.size());
  EXPECT_EQ(1, kit::sample_buffer_ready(h));
  kit::load_sample_buffer(h, 1, second.data(), second.size());
  EXPECT_EQ(-1, kit::sample_buffer_ready(h));
  const std::vector<int16_t> expected = {16384, 16384, -16384, 0};
  EXPECT_EQ(expected, sink.pull(4));
  EXPECT_EQ(kit::SAMPLE_DONE, kit::sample_status(h));
  EXPECT_EQ(0, kit::sample_buffer_ready(h));
}

TEST(SoundKit, HandlesNeedADriverAndEveryChangeHoldsTheLock) {
  kvtest::AudioSink sink;
  EXPECT_EQ(-1, kit::allocate_sample());
  ASSERT_TRUE(kit::install_driver(22050, 8, 2));
  const int before = sink.locks();
  const std::vector<uint8_t> data(4, 200);
  const int h = play_bytes(data, 100, 1);
  EXPECT_GE(sink.locks() - before, 5);
  kit::shutdown();
  EXPECT_FALSE(sink.is_open());
  EXPECT_EQ(kit::SAMPLE_FREE, kit::sample_status(h));
  // A freed handle still reads as SAMPLE_FREE, while kMaxSamples is no handle at all and reads -1.
  EXPECT_EQ(-1, kit::sample_status(kit::kMaxSamples));
}

}  // namespace
