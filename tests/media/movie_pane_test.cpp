// The movie pane: finding a video in "sinfo\" or on the disc, playing it
// into the back buffer frame by frame as the pumps service it, holding,
// looping, closing at the end with the state the current screen (the screen
// stand-ins) calls for, and the CD music around a video read from the disc.
#include "media/movie_pane.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "base/game_state.h"
#include "media/bitmap.h"
#include "media/cd_disc.h"
#include "media/drivers.h"
#include "media/input.h"
#include "media/music.h"
#include "media/smk_hooks.h"
#include "media/smk_sound_backend.h"
#include "media/smk_video.h"
#include "media/sound_channels.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "tests/support/audio_sink.h"
#include "tests/support/empty_screen.h"
#include "tests/support/fake_cd.h"
#include "tests/support/fatal.h"
#include "tests/support/sound_video.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map.h"

namespace {

int g_refreshes = 0;
void count_refresh(const viewport*, int32_t, int32_t, int32_t, int32_t) { ++g_refreshes; }

// A silent 16 x 16 video of n frames, 100 ms each; frame k is all colour k + 1.
std::vector<uint8_t> pane_video(size_t frames, bool ring = false) {
  return kvtest::sound_video(mkdata::SmkAudioFormat{}, {}, frames, 100, 0, 0, ring);
}

class MoviePane : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_base_dir(dir_.path());
    platform::set_clock_source([this] { return now_; });
    smk_sound_backend_reset();
    saved_buffer_ = back_buffer;
    saved_viewport_ = screen_viewport;
    saved_table_ = display_driver_table;
    back_buffer = bitmap{};
    back_buffer.data = pixels_.data();
    back_buffer.x_max = 639;
    back_buffer.y_max = 479;
    screen_viewport = viewport{&back_buffer, 0, 0, 639, 479};
    display_driver_table.drv_refresh_viewport = count_refresh;
    g_refreshes = 0;
    write("shapes/x.smk", pane_video(1));
    // The screens a closing video and the menu music ask about, as empty
    // screens; the framework's own answers are registered.
    for (auto& [global, object] : screens_) {
      saved_screens_.push_back(*global);
      *global = object;
    }
    register_screen_tests();
    next_state = MS_INTRO;
    state_changed = 0;
    place(117, 51);
  }
  void TearDown() override {
    movie_pane_close(&pane_);
    for (size_t k = 0; k < screens_.size(); ++k) *screens_[k].first = saved_screens_[k];
    back_buffer = saved_buffer_;
    screen_viewport = saved_viewport_;
    display_driver_table = saved_table_;
    smk_sound_backend_reset();
    platform::set_clock_source({});
    platform::set_base_dir(".");
    cd_drive_letter = '-';
    next_state = MS_INTRO;
    state_changed = 0;
  }
  void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    dir_.write(path, std::string(bytes.begin(), bytes.end()));
  }
  void place(int x, int y) {
    pane_.x = x;
    pane_.y = y;
    pane_.pitch = 640;
    pane_.height = 480;
  }
  uint8_t shown() const { return pixels_[static_cast<size_t>(pane_.y) * 640 + static_cast<size_t>(pane_.x)]; }
  // Services the pane every 10 ms of clock until it has shown `frames` more
  // frames (refreshes), or up to 10 s; the colours shown.
  std::vector<int> service_frames(int frames) {
    std::vector<int> colours;
    const int target = g_refreshes + frames;
    for (int k = 0; k < 1000 && g_refreshes < target; ++k) {
      const int before = g_refreshes;
      movie_pane_service(&pane_);
      if (g_refreshes != before) colours.push_back(shown());
      now_ += 10;
    }
    return colours;
  }

  kvtest::TempDir dir_;
  movie_pane pane_;
  empty_screen intro_, credits_, end_, title_;
  const std::vector<std::pair<screen**, screen*>> screens_ = {
      {&intro_screen, &intro_}, {&credits_screen, &credits_}, {&end_screen, &end_}, {&title_screen, &title_}};
  std::vector<screen*> saved_screens_;
  uint32_t now_ = 1000;
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(640 * 480, 0);
  bitmap saved_buffer_;
  viewport saved_viewport_;
  display_driver_entries saved_table_{};
};

TEST_F(MoviePane, PlaysIntoTheBackBufferAndClosesAfterItsLastFrame) {
  write("sinfo/intro.smk", pane_video(4, true));
  current_screen = intro_screen;
  movie_pane_open(&pane_, "intro.smk", 1);
  ASSERT_NE(nullptr, pane_.video);
  EXPECT_EQ(1, pane_.playing);
  EXPECT_EQ(0, pane_.from_cd);
  pane_.close_at_end = 1;
  // Four frames, each drawn at (117, 51) and copied to the screen; the ring
  // frame is never shown by a closing video.
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), service_frames(10));
  EXPECT_EQ(4, pane_.frames_shown);
  EXPECT_EQ(0, pane_.playing);
  EXPECT_EQ(nullptr, pane_.video);
  EXPECT_EQ(0, pixels_[51 * 640 + 116]);
  EXPECT_EQ(4, pixels_[(51 + 15) * 640 + 117 + 15]);
  EXPECT_EQ(0, pixels_[(51 + 16) * 640 + 117]);
  EXPECT_EQ(MS_TITLE, next_state);
  EXPECT_EQ(1, state_changed);
  // Closing again does nothing.
  movie_pane_close(&pane_);
}

// A video that opens stops the sound effects playing, and so does one that
// closes.
TEST_F(MoviePane, OpeningAndClosingAVideoStopTheSoundEffects) {
  write("sinfo/v.smk", pane_video(2));
  kvtest::AudioSink sink;
  sound_pool_start(&the_sound_pool);
  const std::vector<uint8_t> effect(22050, 200);
  auto play = [&] { return play_sample(&the_sound_pool, effect.data(), static_cast<int32_t>(effect.size()), 127, 0); };
  int channel = play();
  ASSERT_GE(channel, 0);
  ASSERT_EQ(SOUND_PLAYING, sound_channel_status(&the_sound_pool, channel));
  movie_pane_open(&pane_, "v.smk", 0);
  ASSERT_NE(nullptr, pane_.video);
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&the_sound_pool, channel));
  channel = play();
  ASSERT_EQ(SOUND_PLAYING, sound_channel_status(&the_sound_pool, channel));
  movie_pane_close(&pane_);
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&the_sound_pool, channel));
  sound_pool_stop(&the_sound_pool);
  the_sound_pool = sound_pool{};
}

TEST_F(MoviePane, AClosingVideoMovesTheStateTheCurrentScreenCallsFor) {
  write("sinfo/v.smk", pane_video(2));
  const struct {
    const char* name;
    screen* const* current;
    int32_t state;  // MS_INTRO: left alone
  } cases[] = {
      {"intro screen", &intro_screen, MS_TITLE},
      {"credits screen", &credits_screen, MS_TITLE},
      {"end screen", &end_screen, MS_BACK_TO_TITLE},
      {"title screen", &title_screen, MS_INTRO},
      {"no screen", nullptr, MS_INTRO},
  };
  for (const auto& c : cases) {
    next_state = MS_INTRO;
    state_changed = 0;
    current_screen = c.current ? *c.current : nullptr;
    movie_pane_open(&pane_, "v.smk", 0);
    pane_.close_at_end = 1;
    service_frames(2);
    EXPECT_EQ(0, pane_.playing) << c.name;
    EXPECT_EQ(c.state, next_state) << c.name;
    EXPECT_EQ(c.state == MS_INTRO ? 0 : 1, state_changed) << c.name;
  }
}

TEST_F(MoviePane, LoopingVideosGoOnThroughTheirRingFrameOrFromTheStart) {
  for (bool ring : {false, true}) {
    write("sinfo/v.smk", pane_video(3, ring));
    movie_pane_open(&pane_, "v.smk", 0);
    ASSERT_NE(nullptr, pane_.video);
    pane_.close_at_end = 0;
    std::vector<uint32_t> frames;
    for (int k = 0; k < 8; ++k) {
      frames.push_back(pane_.video->frame);
      service_frames(1);
    }
    // The ring frame (index 3) stands for the first frame in every loop
    // after the first.
    const std::vector<uint32_t> expected =
        ring ? std::vector<uint32_t>{0, 1, 2, 3, 1, 2, 3, 1} : std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 1};
    EXPECT_EQ(expected, frames) << ring;
    EXPECT_EQ(8, pane_.frames_shown) << ring;
    EXPECT_EQ(1, pane_.playing);
    movie_pane_close(&pane_);
  }
}

TEST_F(MoviePane, AHeldVideoShowsItsFrameAgainAndNeverEnds) {
  write("sinfo/v.smk", pane_video(2));
  current_screen = intro_screen;
  movie_pane_open(&pane_, "v.smk", 0);
  pane_.close_at_end = 1;
  EXPECT_EQ((std::vector<int>{1}), service_frames(1));
  pane_.hold = 1;
  // Once due, every service shows frame 2 again.
  EXPECT_EQ((std::vector<int>{2}), service_frames(1));
  for (int k = 0; k < 50; ++k) {
    const int before = g_refreshes;
    movie_pane_service(&pane_);
    EXPECT_EQ(before + 1, g_refreshes);
    now_ += 10;
  }
  EXPECT_EQ(1, pane_.frames_shown);
  EXPECT_EQ(1, pane_.playing);
  EXPECT_EQ(0, state_changed);
  // Released, it goes on to its end.
  pane_.hold = 0;
  service_frames(1);
  EXPECT_EQ(0, pane_.playing);
  // Every open clears the hold.
  pane_.hold = 1;
  movie_pane_open(&pane_, "v.smk", 0);
  EXPECT_EQ(0, pane_.hold);
}

TEST_F(MoviePane, WhatDoesNotOpenPlaysNothing) {
  write("sinfo/v.smk", pane_video(2));
  const int blocks = smk_blocks_in_use();
  // No such video, here or on a disc.
  movie_pane_open(&pane_, "absent.smk", 0);
  EXPECT_EQ(nullptr, pane_.video);
  EXPECT_EQ(0, pane_.playing);
  // A video that does not fit the back buffer from where it is placed.
  place(630, 51);
  movie_pane_open(&pane_, "v.smk", 0);
  EXPECT_EQ(nullptr, pane_.video);
  EXPECT_EQ(0, pane_.playing);
  place(117, 470);
  movie_pane_open(&pane_, "v.smk", 0);
  EXPECT_EQ(nullptr, pane_.video);
  // Without the palette source.
  place(117, 51);
  std::remove((dir_.path() + "/shapes/x.smk").c_str());
  movie_pane_open(&pane_, "v.smk", 0);
  EXPECT_EQ(nullptr, pane_.video);
  EXPECT_EQ(0, pane_.playing);
  EXPECT_EQ(blocks, smk_blocks_in_use());
  movie_pane_service(&pane_);
  EXPECT_EQ(0, g_refreshes);
}

TEST_F(MoviePane, WithoutADriveTheSecondTryOpensTheSamePath) {
  static int opens = 0;
  opens = 0;
  smk_hooks.clock_start = [] {
    ++opens;
    smk_default_clock_start();
  };
  cd_drive_letter = '-';
  movie_pane_open(&pane_, "absent.smk", 0);
  EXPECT_EQ(2, opens);
  EXPECT_EQ(nullptr, pane_.video);
  EXPECT_EQ(1, pane_.from_cd);
  // The next video found here plays; its close gives the music back.
  write("sinfo/v.smk", pane_video(2));
  movie_pane_open(&pane_, "v.smk", 0);
  EXPECT_EQ(1, pane_.playing);
  movie_pane_close(&pane_);
  EXPECT_EQ(0, pane_.from_cd);
}

// The disc in drive D: with CD music playing the menu list.
class MoviePaneDisc : public MoviePane {
 protected:
  void SetUp() override {
    MoviePane::SetUp();
    current_map = &map_;
    current_view = reinterpret_cast<tactical_map*>(&map_);
    music_reset(&music);
    music_init(&music);
    ASSERT_EQ(1, music.cd_usable);
    // The credits screen plays the menu list.
    current_screen = credits_screen;
    music_select_list(&music, MUSIC_MENU_LIST);
    ASSERT_TRUE(cd_.playing);
  }
  void TearDown() override {
    MoviePane::TearDown();
    music_shutdown(&music);
    music_reset(&music);
  }
  kvtest::FakeCd cd_;
  kvtest::MusicOn music_on_{cd_};
  map_record map_;
};

TEST_F(MoviePaneDisc, AVideoOnlyOnTheDiscStopsTheMusicWhileItPlays) {
  write("cd/sinfo/disc.smk", pane_video(3));
  movie_pane_open(&pane_, "disc.smk", 0);
  ASSERT_NE(nullptr, pane_.video);
  EXPECT_EQ(1, pane_.from_cd);
  EXPECT_FALSE(cd_.playing);
  EXPECT_EQ(-1, music.current_list);
  pane_.close_at_end = 1;
  EXPECT_EQ((std::vector<int>{1, 2, 3}), service_frames(3));
  // Closed at its end: the music comes back.
  EXPECT_EQ(0, pane_.playing);
  EXPECT_EQ(0, pane_.from_cd);
  EXPECT_TRUE(cd_.playing);
  EXPECT_EQ(MUSIC_MENU_LIST, music.current_list);
  EXPECT_EQ((std::vector<int>{14, 14}), cd_.played);
}

TEST_F(MoviePaneDisc, AVideoFoundNowhereLeavesTheMusicStopped) {
  movie_pane_open(&pane_, "absent.smk", 0);
  EXPECT_EQ(nullptr, pane_.video);
  EXPECT_EQ(1, pane_.from_cd);
  EXPECT_FALSE(cd_.playing);
  movie_pane_close(&pane_);  // nothing plays: nothing to give back
  EXPECT_FALSE(cd_.playing);
  EXPECT_EQ(1, pane_.from_cd);
}

TEST_F(MoviePaneDisc, ALocalVideoLeavesTheMusicAlone) {
  write("sinfo/here.smk", pane_video(2));
  movie_pane_open(&pane_, "here.smk", 0);
  ASSERT_NE(nullptr, pane_.video);
  EXPECT_EQ(0, pane_.from_cd);
  EXPECT_TRUE(cd_.playing);
}

}  // namespace
