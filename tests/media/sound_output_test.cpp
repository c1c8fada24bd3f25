// The effects on SDL's real audio drivers: the disk writer, and no driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/prefs.h"
#include "media/sound_channels.h"
#include "media/sound_cues.h"
#include "media/sound_fx.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sound_kit.h"
#include "tests/support/fatal.h"

namespace {

// Points SDL at another audio driver for one test.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    // The name is copied into old_ before setenv runs, because setenv may invalidate the pointer
    // that getenv returned.
    const char* old = std::getenv("SDL_AUDIODRIVER");
    old_ = old ? old : "";
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    // An empty old_ stands for a variable that was unset or set to nothing; both end up unset.
    if (old_.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
  }

 private:
  std::string old_;
};

class SoundOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::kit::reset();
    sound_fx_reset();
    // The whole record is copied before the option and the volume change, so TearDown can undo
    // whatever a test did to game_state.
    saved_ = game_state;
    game_state.option_bits |= OPT_SOUND;
    game_state.sound_volume = 100;
  }
  void TearDown() override {
    sound_fx_reset();
    platform::kit::reset();
    platform::set_base_dir(".");
    reset_prefs_state();
    game_state = saved_;
  }
  game_state_record saved_;
};

TEST_F(SoundOutput, TheClickLeavesANonSilentStretchAsLongAsSound1OnTheDiskDriver) {
  kvtest::TempDir out;
  AudioDriver driver("disk");
  setenv("SDL_DISKAUDIOFILE", out.file("audio.raw").c_str(), 1);
  platform::set_base_dir(kvtest::shared_data_dir());
  // SDL looks at both variables when its audio starts, so they must be set before this call.
  sound_fx_init();
  ASSERT_EQ(1, the_sound_pool.driver) << "the disk driver did not open";
  const int32_t click_frames = sound_file_size(1);
  EXPECT_EQ(0, sound_click());
  // The driver writes a buffer of 1024 frames each 46 ms: wait for the end
  // of the click and the buffer after it.
  for (int i = 0; i < 200 && sound_channel_status(&the_sound_pool, 0) == SOUND_PLAYING; ++i)
    platform::sleep_ms(10);
  platform::sleep_ms(200);
  // The shutdown ends the device's writing, so it has to come before the file is read.
  sound_fx_shutdown();
  unsetenv("SDL_DISKAUDIOFILE");

  const std::string raw = out.read("audio.raw");
  // A frame is two 16-bit samples, 4 bytes, so a click of 1000 frames needs at least 4000 bytes of
  // output.
  ASSERT_GE(raw.size(), static_cast<size_t>(click_frames) * 4);
  const auto* s = reinterpret_cast<const int16_t*>(raw.data());
  const size_t frames = raw.size() / 4;
  long first = -1, last = -1;
  for (size_t f = 0; f < frames; ++f) {
    if (s[2 * f] != 0 || s[2 * f + 1] != 0) {
      if (first < 0) first = static_cast<long>(f);
      last = static_cast<long>(f);
    }
  }
  ASSERT_GE(first, 0) << "the output stayed silent";
  // Both ends count: sound from frame 100 to frame 1099 is a stretch of 1000.
  const long stretch = last - first + 1;
  EXPECT_LE(stretch, click_frames);
  // Zero samples at either end of the click are not counted, so a twentieth may be missing: for
  // 1000 click frames, 950 to 1000 pass.
  EXPECT_GE(stretch, click_frames - click_frames / 20);
}

TEST_F(SoundOutput, WithoutADriverTheFirstCueSwitchesSoundOffInThePreferences) {
  kvtest::TempDir dir;
  for (int id : {1, 2, 3, 4, 47, 83}) dir.write("dosdata/sound" + std::to_string(id) + ".dat", std::string(64, 'x'));
  platform::set_base_dir(dir.path());
  AudioDriver driver("no-such-driver");
  // Music is switched on so that the last check can show the failure leaves it alone.
  game_state.option_bits |= OPT_MUSIC;
  sound_fx_init();
  EXPECT_EQ(0, the_sound_pool.driver);
  EXPECT_EQ(-1, sound_click());
  EXPECT_EQ(0u, game_state.option_bits & OPT_SOUND);
  platform::make_dir("log");
  read_prefs();  // none there: found missing
  write_prefs();
  const std::string prefs = dir.read("log/prefdos.dat");
  ASSERT_EQ(PREFS_SIZE, prefs.size());
  // Four zero bytes at offset 36 are the sound option, now off.
  EXPECT_EQ(std::string(4, '\0'), prefs.substr(36, 4));
  EXPECT_EQ(std::string("\1\0\0\0", 4), prefs.substr(40, 4));  // music stays on
}

}  // namespace
