// Videos with sound opened, played, paused, rewound and closed from the
// program's thread while SDL's audio thread mixes their double buffers with
// the effects (SDL_AUDIODRIVER=dummy). Run under the address and thread
// sanitizers: a half is filled only while the mixer does not play it, and
// closing, rewinding and pausing end the sample under the audio lock before
// a half is refilled or freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "media/input.h"
#include "media/smk_audio.h"
#include "media/smk_file.h"
#include "media/smk_hooks.h"
#include "media/smk_sequence.h"
#include "media/smk_sound_backend.h"
#include "media/smk_targets.h"
#include "media/sound_channels.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sound_kit.h"
#include "tests/support/fatal.h"
#include "tests/support/sound_video.h"

namespace {

using mkdata::SmkAudioFormat;

class VideoSoundStress : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::kit::reset();
    smk_sound_backend_reset();
    platform::set_base_dir(dir_.path());
    // The four sample formats, raw and compressed, with and without sound
    // ahead in the first frame; 40 ms frames.
    int n = 0;
    for (bool sixteen : {false, true})
      for (bool stereo : {false, true}) {
        SmkAudioFormat f;
        f.rate = stereo ? 22050 : 11025;
        f.sixteen = sixteen;
        f.stereo = stereo;
        f.packed = n % 2 == 0;
        const std::vector<uint8_t> pcm = kvtest::test_pcm(f, f.rate, static_cast<uint32_t>(n), n == 3);
        const std::vector<uint8_t> bytes = kvtest::sound_video(f, pcm, 25, 40, n % 3 == 0 ? 0.3 : 0.0);
        dir_.write("v" + std::to_string(n++) + ".smk", std::string(bytes.begin(), bytes.end()));
      }
  }
  void TearDown() override {
    smk_sound_backend_reset();
    platform::kit::reset();
    platform::set_base_dir(".");
  }
  kvtest::TempDir dir_;
};

TEST_F(VideoSoundStress, OpenPlayAndCloseWhileTheDeviceMixes) {
  sound_pool_start(&the_sound_pool);
  if (!the_sound_pool.driver) GTEST_SKIP() << "no SDL audio driver";
  ASSERT_EQ(1, smk_sound_install(18, the_sound_pool.driver));
  const std::vector<uint8_t> effect(3000, 40);
  std::mt19937 rng(99);
  std::vector<video*> open;
  std::vector<uint8_t> screen(16 * 16);
  uint64_t played = 0;
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500); ++round) {
    if (open.size() < 2 && rng() % 4 == 0) {
      const std::string name = "v" + std::to_string(rng() % 4) + ".smk";
      video* v = smk_open(0, SMK_TRACK0 | (rng() % 2 ? uint32_t{SMK_WHOLE_FILE} : 0u), name.c_str());
      ASSERT_NE(nullptr, v);
      smk_set_target(0, screen.data(), 16, 16, 0, 0, v);
      open.push_back(v);
    }
    for (video* v : open) {
      if (smk_frame_due(v) == 0) {
        smk_decode_frame(v);
        smk_advance(v);
        ++frames;
      }
      if (v->master >= 0) played = std::max(played, smk_hooks.track_position(v->tracks[v->master]));
    }
    if (!open.empty()) {
      video* v = open[rng() % open.size()];
      switch (rng() % 24) {
        case 0: smk_sound_pause(0, v); break;
        case 1: smk_sound_pause(1, v); break;
        case 2: smk_seek(1, v); break;  // back to the start: the sound restarts
        case 3: smk_set_volume(static_cast<int32_t>(rng() % 65537), static_cast<int32_t>(rng() % 65537), SMK_TRACK0, v); break;
        case 4:
          smk_close(v);
          open.erase(std::find(open.begin(), open.end(), v));
          break;
        case 5: play_sample(&the_sound_pool, effect.data(), static_cast<int32_t>(effect.size()), 100, 1); break;
        default: break;
      }
    }
    platform::sleep_ms(1);
  }
  for (video* v : open) smk_close(v);
  EXPECT_EQ(0, smk_open_track_count());
  // The device's thread really played the videos' sound.
  EXPECT_GT(frames, 20);
  EXPECT_GT(played, 0u);
  // Shut down while a video still plays its sound.
  video* v = smk_open(0, SMK_TRACK0, "v1.smk");
  ASSERT_NE(nullptr, v);
  smk_decode_frame(v);
  smk_close(v);
  sound_pool_stop(&the_sound_pool);
}

}  // namespace
