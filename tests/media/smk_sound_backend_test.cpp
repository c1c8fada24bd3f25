// The video sound back end over the sound kit, with an injected clock and a
// sink that mixes only when the test pulls: install, halves, the clocks, the
// play position, and sound-timed videos that wait for their sound or skip
// pictures behind it.
#include "media/smk_sound_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "media/input.h"
#include "media/smk_audio.h"
#include "media/smk_file.h"
#include "media/smk_hooks.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "platform/clock.h"
#include "platform/sound_kit.h"
#include "tests/media/smk_fixtures.h"
#include "tests/support/audio_sink.h"
#include "tests/support/sound_video.h"

namespace {

namespace kit = platform::kit;
using mkdata::SmkAudioFormat;

SmkAudioFormat format(uint32_t rate, bool sixteen = false, bool stereo = false) {
  SmkAudioFormat f;
  f.rate = rate;
  f.sixteen = sixteen;
  f.stereo = stereo;
  return f;
}

class VideoSound : public ::testing::Test {
 protected:
  void SetUp() override {
    smk_sound_backend_reset();
    platform::set_clock_source([this] { return now_; });
    ASSERT_TRUE(kit::install_driver(22050, 16, 2));
    ASSERT_EQ(1, smk_sound_install(18, 1));
  }
  void TearDown() override {
    for (video* v : open_) smk_close(v);
    smk_sound_backend_reset();
    platform::set_clock_source({});
  }
  video* open(const std::vector<uint8_t>& bytes, uint32_t flags = SMK_TRACK0) {
    video* v = folder_.open(bytes, flags);
    if (v) {
      open_.push_back(v);
      smk_set_target(0, screen_, 16, 16, 0, 0, v);
    }
    return v;
  }
  void close(video* v) {
    open_.erase(std::find(open_.begin(), open_.end(), v));
    smk_close(v);
  }
  // Moves the clock on by ms in 10 ms steps; the sink plays along (or not).
  void pass(uint32_t ms, bool consume = true) {
    for (uint32_t k = 0; k < ms; k += 10) {
      now_ += 10;
      if (consume) {
        const std::vector<int16_t> out = sink_.pull(kit::driver_rate() / 100);
        for (size_t i = 0; i < out.size(); i += 2) heard_.push_back(out[i]);
      }
    }
  }
  // Polls a video as the movie pane does for ms of clock time (or until
  // `most` frames): a due frame is decoded and advanced; the frames decoded.
  int play(video* v, uint32_t ms, bool consume = true, int most = 1000) {
    int frames = 0;
    for (uint32_t t = 0; t < ms && frames < most; t += 10) {
      if (smk_frame_due(v) == 0) {
        smk_decode_frame(v);
        smk_advance(v);
        ++frames;
      }
      pass(10, consume);
    }
    return frames;
  }

  kvtest::AudioSink sink_;
  smktest::VideoFolder folder_;
  uint32_t now_ = 1000;
  std::vector<video*> open_;
  std::vector<int16_t> heard_;  // left channel of everything mixed
  uint8_t screen_[256] = {};
};

TEST_F(VideoSound, InstallSetsTheClockRateAndIsRefusedWhileTracksPlay) {
  EXPECT_EQ(200, smk_clock_rate());
  EXPECT_EQ(5965, smk_clock_divisor());
  EXPECT_EQ(1, smk_sound_install(300, 1));
  EXPECT_EQ(300, smk_clock_rate());
  EXPECT_EQ(3977, smk_clock_divisor());
  EXPECT_EQ(smk_track_open, smk_hooks.track_open);
  EXPECT_EQ(nullptr, smk_hooks.resume);
  video* v = open(kvtest::sound_video(format(8000), std::vector<uint8_t>(1600, 90), 2, 100));
  ASSERT_NE(nullptr, v);
  ASSERT_EQ(0, v->master);
  EXPECT_EQ(0, smk_sound_install(18, 1));
  EXPECT_EQ(300, smk_clock_rate());
  close(v);
  EXPECT_EQ(1, smk_sound_install(18, 1));
  EXPECT_EQ(200, smk_clock_rate());
}

TEST_F(VideoSound, HalvesHoldAQuarterOfASecondOrTheKitsMinimum) {
  const struct {
    const char* name;
    int device_rate;
    SmkAudioFormat f;
    uint32_t half, minimum;
  } cases[] = {
      // 22050 / 4 = 5512, rounded up to 8192; the kit's minimum is one
      // device buffer of 1024 frames.
      {"22050 Hz 8-bit mono", 22050, format(22050), 8192, 1024},
      {"44100 Hz 16-bit stereo", 22050, format(44100, true, true), 45056, 8192},
      // A slow device needs more of a fast track than a quarter second.
      {"8000 Hz on a 1000 Hz device", 1000, format(8000), 8192, 8192},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(kit::install_driver(c.device_rate, 16, 2)) << c.name;
    video* v = open(kvtest::sound_video(c.f, std::vector<uint8_t>(c.f.sample_bytes() * 100, 0), 2, 100));
    ASSERT_NE(nullptr, v) << c.name;
    ASSERT_NE(nullptr, v->tracks[0]) << c.name;
    EXPECT_EQ(c.half, v->tracks[0]->half_size) << c.name;
    EXPECT_EQ(c.minimum, v->tracks[0]->kit_minimum) << c.name;
    close(v);
  }
}

TEST_F(VideoSound, ClocksStartAtZeroAndNeverGoBack) {
  for (bool kit_clock : {false, true}) {
    smk_sound_backend_reset();
    if (kit_clock) smk_sound_install(18, 1);
    now_ = 5000;
    smk_hooks.clock_start();
    ASSERT_NE(nullptr, smk_hooks.clock_read);
    EXPECT_EQ(0u, smk_hooks.clock_read()) << kit_clock;
    now_ = 5060;
    EXPECT_EQ(60u, smk_hooks.clock_read()) << kit_clock;
    now_ = 3000;  // the clock behind it went back
    EXPECT_EQ(60u, smk_hooks.clock_read()) << kit_clock;
    now_ = 3010;
    EXPECT_EQ(70u, smk_hooks.clock_read()) << kit_clock;
    smk_hooks.clock_stop();
  }
  // The kit clock counts its users: one a video.
  video* a = open(kvtest::sound_video(format(8000), {}, 2, 100), 0);
  video* b = open(kvtest::sound_video(format(8000), {}, 2, 100), 0);
  EXPECT_EQ(2, smk_clock_users());
  close(a);
  close(b);
  EXPECT_EQ(0, smk_clock_users());
}

TEST_F(VideoSound, WithoutAnOutputVideosPlaySilentlyByTheClock) {
  smk_sound_backend_reset();
  ASSERT_EQ(1, smk_sound_install(18, 0));
  video* v = open(kvtest::sound_video(format(8000), std::vector<uint8_t>(1600, 90), 4, 100));
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(-1, v->master);
  EXPECT_EQ(0, smk_open_track_count());
  EXPECT_EQ(1, smk_frame_due(v));  // the first frame is due a period after the first poll
  now_ += 100;
  EXPECT_EQ(0, smk_frame_due(v));
}

TEST_F(VideoSound, AKitStartedForTheVideosOpensItsOutputAtTheFirstTrack) {
  smk_sound_backend_reset();
  kit::shutdown();
  int starts = 0;
  static int* counter = nullptr;
  counter = &starts;
  smk_sound_start([] { ++*counter; });
  smk_sound_start([] { ++*counter; });
  EXPECT_EQ(1, starts);
  video* v = open(kvtest::sound_video(format(8000, true, false), std::vector<uint8_t>(3200, 1), 2, 100),
                  SMK_TRACK0 | SMK_PREFER_STEREO);
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(0, v->master);
  EXPECT_EQ((kvtest::AudioSink::format{22050, 16, 2}), sink_.opens().back());
  close(v);
  smk_sound_release();
  EXPECT_TRUE(kit::has_driver());
  smk_sound_release();
  EXPECT_FALSE(kit::has_driver());
}

TEST_F(VideoSound, PositionNeverPassesWhatTheKitWasGiven) {
  const SmkAudioFormat f = format(22050);
  video* v = open(kvtest::sound_video(f, kvtest::test_pcm(f, 22050 * 2, 1, false), 20, 100, 0.5));
  ASSERT_NE(nullptr, v);
  smk_track* t = v->tracks[0];
  // The first frame brings 0.6 s: 8192 bytes go to half 0 and the rest to
  // half 1.
  smk_decode_frame(v);
  EXPECT_EQ(13230u, t->queued_since);
  EXPECT_EQ(0u, t->held);
  EXPECT_EQ(0u, smk_track_position(t));
  pass(100);
  EXPECT_EQ(2205u, smk_track_position(t));
  // Long after the sink stopped taking any, the position stands at what it
  // was given.
  pass(5000, false);
  EXPECT_EQ(13230u, smk_track_position(t));
  EXPECT_EQ(0, t->time_base_set);
}

TEST_F(VideoSound, ASoundTimedVideoWaitsForItsSound) {
  // Two seconds of pictures and sound, a tenth of a second a frame.
  const SmkAudioFormat f = format(22050);
  video* v = open(kvtest::sound_video(f, kvtest::test_pcm(f, 22050 * 2, 2, false), 20, 100));
  ASSERT_NE(nullptr, v);
  // While the sink takes nothing, the two halves (a frame's sound each)
  // stay queued and the video stops once its due target passes them.
  EXPECT_EQ(3, play(v, 3000, false));
  EXPECT_EQ(0, play(v, 3000, false));
  EXPECT_EQ(1, smk_frame_due(v));
  // As soon as the sink plays, so does the video, to its end, in time.
  const uint32_t start = now_;
  EXPECT_EQ(17, play(v, 3000, true, 17));
  EXPECT_GE(now_ - start, 1500u);
  EXPECT_LE(now_ - start, 1900u);
  EXPECT_EQ(0u, v->frames_skipped);
}

TEST_F(VideoSound, FramesWithLittleSoundNeverWaitForEver) {
  // 25 frames a second at 22050 Hz: 882 bytes a frame, less than the kit's
  // minimum of 1024, and no sound ahead; 11 frames at 11025 Hz: an odd
  // 1002 bytes a frame.
  const struct {
    uint32_t rate;
    int32_t period;
    int frames;
  } cases[] = {{22050, 40, 25}, {11025, -9091, 11}};
  for (const auto& c : cases) {
    const SmkAudioFormat f = format(c.rate);
    video* v = open(kvtest::sound_video(f, kvtest::test_pcm(f, c.rate, 5, false), static_cast<size_t>(c.frames), c.period));
    ASSERT_NE(nullptr, v);
    ASSERT_EQ(0, v->master);
    EXPECT_EQ(c.frames, play(v, 2000, true, c.frames)) << c.rate;
    close(v);
  }
}

TEST_F(VideoSound, PicturesBehindTheSoundAreSkippedAndTheSoundPlaysInOrder) {
  // Three seconds, a second of sound ahead in the first frame.
  const SmkAudioFormat f = format(22050);
  const std::vector<uint8_t> pcm = kvtest::test_pcm(f, 22050 * 4, 3, false);
  video* v = open(kvtest::sound_video(f, pcm, 30, 100, 1.0));
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(5, play(v, 500));
  EXPECT_EQ(0u, v->frames_skipped);
  // The caller stops decoding while the sink plays on (the due test keeps
  // the halves filled): 700 ms later the pictures are behind by more than
  // half a second.
  for (int k = 0; k < 70; ++k) {
    smk_frame_due(v);
    pass(10);
  }
  EXPECT_EQ(25, play(v, 2600, true, 25));
  EXPECT_GE(v->frames_skipped, 2u);
  EXPECT_LE(v->frames_skipped, 3u);
  // Every sample reached the mixer, in order: the heard sound (silence
  // left out) is the track's, sample for sample, as far as it was played.
  std::vector<int16_t> expected;
  for (uint8_t s : pcm)
    if (s != 128) expected.push_back(static_cast<int16_t>((s - 128) * 256));
  std::vector<int16_t> heard;
  for (int16_t s : heard_)
    if (s != 0) heard.push_back(s);
  ASSERT_GT(heard.size(), expected.size() * 3 / 4 - 22050);
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), expected.begin()));
}

TEST_F(VideoSound, VolumeAndPanReachTheKit) {
  const SmkAudioFormat f = format(22050);
  const struct {
    int32_t pan, volume;
    int left, right;  // the first sample 200 as heard, (200 - 128) x 256 = 18432
  } cases[] = {
      {32768, 32768, 18432, 18432},
      {32768, 65536, 18432, 18432},   // limited to 32768: kit volume 127
      {32768, 16384, 9288, 9288},     // kit volume 64
      {0, 32768, 18432, 0},           // kit pan 0: left only
      {32768, 0, 0, 0},
  };
  for (const auto& c : cases) {
    video* v = open(kvtest::sound_video(f, std::vector<uint8_t>(2205, 200), 1, 100));
    ASSERT_NE(nullptr, v);
    smk_set_volume(c.pan, c.volume, SMK_TRACK0, v);
    smk_decode_frame(v);
    const std::vector<int16_t> out = sink_.pull(1);
    EXPECT_EQ(c.left, out[0]) << c.pan << " " << c.volume;
    EXPECT_EQ(c.right, out[1]) << c.pan << " " << c.volume;
    close(v);
  }
}

TEST_F(VideoSound, ClosingEndsTheSampleAndFreesItsHandle) {
  const SmkAudioFormat f = format(22050);
  for (int round = 0; round < kit::kMaxSamples + 2; ++round) {
    video* v = open(kvtest::sound_video(f, std::vector<uint8_t>(22050, 60), 4, 100, 0.5));
    ASSERT_NE(nullptr, v);
    ASSERT_EQ(0, v->master) << round;
    smk_decode_frame(v);
    EXPECT_EQ(kit::SAMPLE_PLAYING, kit::sample_status(v->tracks[0]->sample));
    close(v);
    // Nothing more is heard.
    const std::vector<int16_t> out = sink_.pull(64);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  }
  EXPECT_EQ(0, smk_open_track_count());
}

}  // namespace
