// Sounds and tracks played, replaced and stopped from the program's thread
// while SDL's audio thread mixes them (SDL_AUDIODRIVER=dummy). Run under the
// address and thread sanitizers: every change the mixer can see must hold
// the audio lock, and no buffer may be freed or reloaded while it plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/game_state.h"
#include "base/random.h"
#include "media/cd_disc.h"
#include "media/input.h"
#include "media/music.h"
#include "media/sound_channels.h"
#include "media/sound_fx.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sound_kit.h"
#include "tests/support/fatal.h"
#include "tests/support/wav_bytes.h"

namespace {

// A track of `frames` frames of a square wave.
std::string track_file(uint32_t frames, int period) {
  std::vector<std::pair<int16_t, int16_t>> pcm;
  for (uint32_t f = 0; f < frames; ++f) {
    const int16_t v = (f / static_cast<uint32_t>(period)) % 2 ? 0x2000 : -0x2000;
    pcm.emplace_back(v, v);
  }
  return kvtest::cd_track_bytes(kvtest::stereo_frames(pcm));
}

class SoundStress : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::kit::reset();
    sound_fx_reset();
    saved_ = game_state;
    // Sounds of different lengths, so that slots are replaced and regrown.
    for (int id = 1; id <= NUM_SOUNDS; ++id)
      dir_.write("dosdata/sound" + std::to_string(id) + ".dat",
                 std::string(static_cast<size_t>(50 + (id * 97) % 900), static_cast<char>(id % 2 ? 40 : 220)));
    for (int track = CD_FIRST_TRACK; track <= CD_LAST_TRACK; ++track)
      dir_.write("cd/track" + std::string(track < 10 ? "0" : "") + std::to_string(track) + ".wav",
                 track_file(588 * static_cast<uint32_t>(1 + track % 3), 20 + track));
    platform::set_base_dir(dir_.path());
    game_state.option_bits |= OPT_SOUND | OPT_MUSIC;
    game_state.option_bits2 &= ~OPT2_FAST_MODE;
    game_state.sound_volume = 100;
    game_state.music_volume = 100;
    cd_drive_letter = 'D';
    random_seed(12345);
  }
  void TearDown() override {
    music_shutdown(&music);
    music_reset(&music);
    sound_fx_reset();
    platform::kit::reset();
    cd_drive_letter = '-';
    platform::set_base_dir(".");
    game_state = saved_;
  }
  kvtest::TempDir dir_;
  game_state_record saved_;
};

TEST_F(SoundStress, PlayReplaceAndStopWhileTheDeviceMixes) {
  sound_fx_init();
  if (!the_sound_pool.driver) GTEST_SKIP() << "no SDL audio driver";
  music_init(&music);
  ASSERT_EQ(1, music.cd_usable);
  music_select_list(&music, MUSIC_MENU_LIST);

  const auto start = std::chrono::steady_clock::now();
  int finished_alone = 0;
  for (int round = 0; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500); ++round) {
    const int id = random_range(1, NUM_SOUNDS);
    const int channel = play_sound(id, 100, round % 7 == 0 ? 0 : 1);
    ASSERT_GE(channel, 0);
    switch (round % 5) {
      case 0: sound_stop_channel(random_range(0, SOUND_CHANNELS - 1)); break;
      case 1: sound_slot_replace(random_range(0, SOUND_REUSABLE_SLOTS - 1), random_range(1, NUM_SOUNDS)); break;
      case 2: if (round % 40 == 2) stop_sounds(0, 0, 0); break;
      case 3: music_poll(&music); break;
      default:
        if (round % 50 == 4) {
          music_stop(&music);
          music_select_list(&music, random_range(0, MUSIC_LISTS - 1));
        }
        break;
    }
    for (int c = 0; c < SOUND_CHANNELS; ++c)
      if (the_sound_pool.data[c] && sound_channel_status(&the_sound_pool, c) == SOUND_DONE) ++finished_alone;
    platform::sleep_ms(1);
  }
  // The device's thread really mixed: sounds ended by themselves.
  EXPECT_GT(finished_alone, 0);
  // Shut down while sounds and a track still play.
  for (int i = 0; i < SOUND_CHANNELS; ++i) play_sound(77, 100, 0);
  music_resume(&music);
  sound_fx_shutdown();
  EXPECT_FALSE(platform::kit::has_driver());
}

}  // namespace
