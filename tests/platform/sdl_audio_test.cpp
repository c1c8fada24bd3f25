// The sound output runs the program's mixer.
#include "platform/sdl_audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> g_frames{0};
// Runs on SDL's audio thread while the test reads both values, so the counter and the flag behind
// user are atomic.
void count_frames(int16_t* out, int frames, void* user) {
  out[0] = 1;
  g_frames += frames;
  *static_cast<std::atomic<bool>*>(user) = true;
}

TEST(Audio, OpensAndRunsTheMixer) {
  std::atomic<bool> called{false};
  if (!platform::audio_open(22050, 2, count_frames, &called)) GTEST_SKIP() << "no sound device";
  EXPECT_TRUE(platform::audio_is_open());
  EXPECT_GT(platform::audio_rate(), 0);
  // Waits at most 200 times 10 ms, so a mixer that is never called fails the test after about two
  // seconds instead of hanging it.
  for (int i = 0; i < 200 && !called; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  platform::audio_lock();
  const bool ran = called;
  platform::audio_unlock();
  EXPECT_TRUE(ran);
  EXPECT_GT(g_frames.load(), 0);
  platform::audio_close();
  EXPECT_FALSE(platform::audio_is_open());
  EXPECT_EQ(0, platform::audio_rate());
}

}  // namespace
