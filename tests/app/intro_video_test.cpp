// The opening video end to end: the program starts in a folder written by
// the data builder, its main loop shows the intro, which plays "intro.smk"
// with its sound to the last frame and moves on to the title. The run goes
// on in a process of its own (start-up redirects the standard streams): the
// real start-up, main loop, movie pane and sound back end, with a clock
// that mixes 10 ms of sound into a sink at every step, and an event pump
// that services the pane, writes a screen dump after the first frame (as
// Shift+F8 does) and leaves by the title's Exit Game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/memory.h"
#include "app/startup.h"
#include "media/movie_pane.h"
#include "media/smk_audio.h"
#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "media/media_files.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/sound_kit.h"
#include "tests/support/audio_sink.h"
#include "tests/support/fatal.h"
#include "media/screen_dump.h"
#include "tests/support/seams/pump_seams.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"

namespace {

constexpr const char* kChildDirVar = "KV_INTRO_CHILD_DIR";

struct Exited {
  int status;
};

// Track 0 of the video as the mixer would give it on one side: every
// 16-bit sample at full volume.
std::vector<int16_t> intro_sound(const char* path) {
  std::vector<int16_t> out;
  video* v = smk_open(0, 0, path);
  if (!v) return out;
  std::vector<uint8_t> pcm(1 << 18);
  for (uint32_t k = 0; k < v->header.frame_count; ++k) {
    const uint32_t n = smk_get_audio(SMK_TRACK0, pcm.data(), static_cast<uint32_t>(pcm.size()), v);
    for (uint32_t i = 0; i + 1 < n; i += 2) out.push_back(static_cast<int16_t>(pcm[i] | pcm[i + 1] << 8));
    smk_advance(v);
  }
  smk_close(v);
  return out;
}

TEST(IntroChild, RunsTheProgram) {
  const char* folder = std::getenv(kChildDirVar);
  if (!folder) GTEST_SKIP() << "run by IntroVideo.PlaysToItsEndAndMovesToTheTitle";
  platform::set_base_dir(folder);
  kvtest::AudioSink sink;  // the effects' output opens on it
  uint32_t now = 0;
  std::vector<int16_t> heard;
  platform::set_clock_source([&] {
    now += 10;
    if (sink.is_open()) {
      const std::vector<int16_t> out = sink.pull(platform::kit::driver_rate() / 100);
      for (size_t i = 0; i < out.size(); i += 2)
        if (out[i] != 0) heard.push_back(out[i]);
    }
    return now;
  });
  platform::set_exit_hook([](int status) { throw Exited{status}; });
  bool dumped = false, titled = false;
  set_pump_events_hook([&] {
    movie_pane_service(&the_movie_pane);
    if (!dumped && the_movie_pane.frames_shown == 1) {
      dump_screen_pcx("dump0.pcx");
      dumped = true;
    }
    if (current_screen && current_screen == title_screen) {
      titled = true;
      shutdown_game();
    }
  });
  int status = -1;
  try {
    run_program();
  } catch (const Exited& e) {
    status = e.status;
  }
  // The sound heard (silence left out) is the track's, in order, to within
  // the last frame's share.
  platform::set_clock_source({});
  const std::vector<int16_t> track = intro_sound("sinfo\\intro.smk");
  std::vector<int16_t> expected;
  for (int16_t s : track)
    if (s != 0) expected.push_back(s);
  const bool in_order = heard.size() <= expected.size() && std::equal(heard.begin(), heard.end(), expected.begin());
  std::ofstream(std::string(folder) + "/result.txt")
      << status << ' ' << titled << ' ' << the_movie_pane.frames_shown << ' ' << in_order << ' ' << heard.size()
      << ' ' << expected.size() << '\n';
  _exit(0);
}

// "PALETTE.BMP"'s 256 entries {blue, green, red, 0}.
std::vector<uint8_t> bmp_palette(const std::string& folder) {
  std::ifstream f(folder + "/PALETTE.BMP", std::ios::binary);
  std::vector<uint8_t> out(1024);
  f.seekg(54);
  f.read(reinterpret_cast<char*>(out.data()), 1024);
  return out;
}

TEST(IntroVideo, PlaysToItsEndAndMovesToTheTitle) {
  kvtest::TempDir dir;
  std::filesystem::copy(kvtest::shared_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
  const std::string cmd = std::string(kChildDirVar) + "='" + dir.path() +
                          "' SDL_VIDEODRIVER=dummy /proc/" + std::to_string(getpid()) +
                          "/exe --gtest_filter=IntroChild.RunsTheProgram >/dev/null 2>&1";
  ASSERT_EQ(0, std::system(cmd.c_str()));
  int status = -1, titled = 0, frames = 0, in_order = 0;
  size_t heard = 0, expected = 0;
  std::ifstream(dir.file("result.txt")) >> status >> titled >> frames >> in_order >> heard >> expected;
  EXPECT_EQ(0, status);
  EXPECT_EQ(1, titled);
  EXPECT_EQ(36, frames);
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
  // The sound played in order nearly to its end: it is three seconds and a
  // quarter long, the pictures three seconds (36 frames at 12 a second).
  EXPECT_EQ(1, in_order);
  EXPECT_GT(heard, expected * 8 / 10);

  // The dump after the first frame: the back buffer with the frame decoded
  // at (117, 51), in "PALETTE.BMP"'s colours.
  platform::set_base_dir(dir.path());
  uint8_t palette[1024] = {};
  int32_t w = 0, h = 0;
  uint8_t* dump = pcx_read("dump0.pcx", palette, &w, &h);
  ASSERT_NE(nullptr, dump);
  ASSERT_EQ(640, w);
  ASSERT_EQ(480, h);
  const std::vector<uint8_t> bmp = bmp_palette(dir.path());
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(bmp[4 * i + c], palette[4 * i + c]) << i;
  video* v = smk_open(0, 0, "sinfo\\intro.smk");
  ASSERT_NE(nullptr, v);
  const int vw = static_cast<int>(v->header.width), vh = static_cast<int>(v->header.height);
  std::vector<uint8_t> frame(640 * 480, 0);
  ASSERT_EQ(1, smk_set_target(0, frame.data(), 480, 640, 51, 117, v));
  smk_decode_frame(v);
  int differ = 0, colours = 0;
  std::vector<bool> seen(256);
  for (int y = 51; y < 51 + vh; ++y)
    for (int x = 117; x < 117 + vw; ++x) {
      const size_t at = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
      differ += frame[at] != dump[at];
      if (!seen[dump[at]]) ++colours;
      seen[dump[at]] = true;
    }
  EXPECT_EQ(0, differ);
  EXPECT_GT(colours, 8);  // a picture, not an empty frame
  smk_close(v);
  pcx_free(dump, w, h);
  platform::set_base_dir(".");
}

}  // namespace
