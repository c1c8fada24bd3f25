// The music player over a fake CD drive and an injected clock.
#include "media/music.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/game_state.h"
#include "media/cd_disc.h"
#include "media/input.h"
#include "platform/clock.h"
#include "tests/support/fake_cd.h"
#include "tests/support/scripted_random.h"
#include "world/map.h"

namespace {

using kvtest::FakeCd;

// The answer menu_screen_test gives the player; a global because the function takes no arguments.
int g_menu_screen = 0;
int menu_screen_test() { return g_menu_screen; }

// Members are built before SetUp runs, so the fake drive is in place when music_init opens the
// disc. cd_ has to stay declared ahead of music_on_, which is constructed from it.
class Music : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each reading of the clock moves it on by 10 ms, so time passes through polling and no test
    // waits.
    platform::set_clock_source([this] { return now_ += 10; });
    music_set_menu_screen_test(menu_screen_test);
    g_menu_screen = 0;
    current_map = nullptr;
    current_view = nullptr;
    music_reset(&player_);
    music_init(&player_);
  }
  void TearDown() override {
    // The player is shut down while the test clock is still installed.
    music_shutdown(&player_);
    music_reset(&player_);
    platform::set_clock_source({});
    music_set_menu_screen_test(nullptr);
    players[0].human = 0;
  }
  // A planet of that terrain shown, a human to move.
  void show_planet(int terrain) {
    planet_.terrain_set = terrain;
    planet_.turn_order[0] = 0;
    players[0].human = 1;
    current_map = &planet_;
    current_view = reinterpret_cast<tactical_map*>(&planet_);
  }
  // Polls for ms of simulated time.
  void poll_for(uint32_t ms) {
    // Taken from now_ directly, which does not advance the clock; the loop's own readings do, so
    // it ends even if music_poll reads no time.
    const uint32_t end = now_ + ms;
    while (platform::now_ms() < end) music_poll(&player_);
  }
  // Changes just the drive's state. The player learns of it at its next status query, which is why
  // tests poll for 700 ms afterwards.
  void end_track() { cd_.playing = false; }

  FakeCd cd_;
  kvtest::MusicOn music_on_{cd_};
  music_player player_;
  map_record planet_;
  uint32_t now_ = 5000;
};

TEST_F(Music, InitFillsThePlaylistsAndOpensTheDisc) {
  EXPECT_EQ(1, player_.set_up);
  EXPECT_EQ(1, player_.cd_usable);
  // The position in this table is the list number used by the other tests: 0 for Mars, 1 for the
  // Moon, 3 for Venus, 4 for the menu.
  const std::vector<std::vector<int>> lists = {{5, 2, 7},   {8, 9, 10},       {11, 12, 13},
                                               {20, 21, 22}, {14, 15, 16, 17, 18, 19}, {3, 4},
                                               {23, 24}};
  for (int l = 0; l < MUSIC_LISTS; ++l) {
    ASSERT_EQ(static_cast<int>(lists[l].size()), player_.list_length[l]);
    for (size_t i = 0; i < lists[l].size(); ++i) EXPECT_EQ(lists[l][i], player_.playlist[l][i]);
  }
  EXPECT_EQ(200, player_.cd.track_start[2]);
}

TEST_F(Music, ChoosesTheListByScreenAndPlanet) {
  // The menu list, 4, wins when a menu screen is up, when the player to move is not human, or when
  // no planet is shown. Terrain 5 has no list.
  struct Case {
    int menu_screen;
    int terrain;
    bool human;
    bool planet_shown;
    int list;  // -1: no change
  } cases[] = {
      {1, 2, true, true, 4},  {0, 1, true, true, 0},   {0, 2, true, true, 3},  {0, 3, true, true, 2},
      {0, 4, true, true, 1},  {0, 5, true, true, -1},  {0, 2, false, true, 4}, {0, 2, true, false, 4},
  };
  for (const Case& c : cases) {
    // Starting afresh puts current_list back to -1, so a row without a choice does not see the
    // list of the row before.
    music_reset(&player_);
    music_init(&player_);
    // With no track running, a choice takes effect at once instead of waiting for the track's end.
    cd_.playing = false;
    show_planet(c.terrain);
    players[0].human = c.human ? 1 : 0;
    // Makes the space map the one on view, with the planet still the current map.
    if (!c.planet_shown) current_view = space_map.view = reinterpret_cast<tactical_map*>(&space_map);
    g_menu_screen = c.menu_screen;
    EXPECT_EQ(c.list < 0 ? 0 : 1, music_choose(&player_)) << c.terrain;
    EXPECT_EQ(c.list, player_.current_list) << c.terrain;
    space_map.view = nullptr;
  }
}

TEST_F(Music, APlanetListWaitsUntilTheMenuTrackEnds) {
  music_select_list(&player_, MUSIC_MENU_LIST);
  EXPECT_EQ(std::vector<int>{14}, cd_.played);
  show_planet(2);  // Venus
  // The answer 1 means that a list was chosen, though it is held back: current_list stays on the
  // menu until track 14 is over.
  EXPECT_EQ(1, music_choose(&player_));
  EXPECT_EQ(MUSIC_MENU_LIST, player_.current_list);
  poll_for(3000);
  EXPECT_EQ(std::vector<int>{14}, cd_.played);
  end_track();
  poll_for(700);
  EXPECT_EQ((std::vector<int>{14, 20}), cd_.played);
  EXPECT_EQ(3, player_.current_list);
}

TEST_F(Music, APlayedThroughListIsShuffledAndStartsAgain) {
  kvtest::ScriptedRandom random({2, 0, 1});
  show_planet(1);  // Mars: 5, 2, 7
  EXPECT_EQ(1, music_choose(&player_));
  // The first two ends move on to 2 and 7; the third runs off the list, which is shuffled before
  // its new first track plays.
  for (int i = 0; i < 3; ++i) {
    end_track();
    poll_for(700);
  }
  // Swaps 0<->2, 1<->0, 2<->1: 5 2 7 -> 7 2 5 -> 2 7 5 -> 2 5 7.
  EXPECT_EQ((std::vector<int>{5, 2, 7, 2}), cd_.played);
  // One draw for each of the three entries, each over the whole list.
  ASSERT_EQ(3u, random.draws().size());
  for (const random_draw_info& d : random.draws()) {
    EXPECT_EQ(0, d.low);
    EXPECT_EQ(2, d.high);
  }
  EXPECT_EQ(0, player_.list_pos[0]);
}

TEST_F(Music, TheWonGameListAlternatesItsTwoTracks) {
  // The draws 0, 1 swap each entry with itself, so both shuffles keep the order. Four ended tracks
  // pass the end of the list twice and use two draws each time.
  kvtest::ScriptedRandom random({0, 1, 0, 1});
  music_select_list(&player_, MUSIC_WON_LIST);
  for (int i = 0; i < 4; ++i) {
    end_track();
    poll_for(700);
  }
  EXPECT_EQ((std::vector<int>{23, 24, 23, 24, 23}), cd_.played);
}

TEST_F(Music, VolumeZeroStopsSwitchingAndAdvancingButNotThePlayingTrack) {
  music_select_list(&player_, MUSIC_MENU_LIST);
  game_state.music_volume = 0;
  music_volume(&player_, 0);
  show_planet(3);
  EXPECT_EQ(0, music_choose(&player_));
  music_select_list(&player_, 2);
  // At volume zero the drive is not even queried, so the end of track 14 goes unnoticed and
  // nothing follows it.
  const int calls = cd_.status_calls;
  end_track();
  poll_for(5000);
  EXPECT_EQ(calls, cd_.status_calls);
  EXPECT_EQ(std::vector<int>{14}, cd_.played);
  EXPECT_EQ(0, cd_.stops);
}

TEST_F(Music, TheCdIsAskedAtMostOncePer700Ms) {
  music_select_list(&player_, MUSIC_MENU_LIST);
  const int before = cd_.status_calls;
  poll_for(7000);
  // 7000 ms / 700 ms = 10 queries.
  EXPECT_EQ(10, cd_.status_calls - before);
}

TEST_F(Music, AnExceptionInTheCdLayerTurnsTheMusicOffForGood) {
  music_select_list(&player_, MUSIC_MENU_LIST);
  cd_.fail = true;
  // 700 ms is enough for one status query, and that one fails.
  poll_for(700);
  EXPECT_EQ(0, player_.cd_usable);
  cd_.fail = false;
  end_track();
  // From here the drive works again, yet polling, selecting and resuming must all leave it alone.
  const int calls = cd_.status_calls;
  poll_for(3000);
  music_select_list(&player_, 0);
  music_resume(&player_);
  EXPECT_EQ(calls, cd_.status_calls);
  EXPECT_EQ(std::vector<int>{14}, cd_.played);
}

TEST_F(Music, WithoutADiscOrDriveTheMusicStaysOffSilently) {
  for (int variant = 0; variant < 2; ++variant) {
    music_reset(&player_);
    // The first pass has a disc but no drive letter, the second a drive without a disc. SetUp has
    // already opened the disc, hence the reset.
    cd_drive_letter = variant == 0 ? '-' : 'D';
    cd_.disc = variant != 0 ? false : true;
    music_init(&player_);
    EXPECT_EQ(0, player_.cd_usable);
    music_select_list(&player_, MUSIC_MENU_LIST);
    poll_for(1400);
    music_resume(&player_);
    EXPECT_TRUE(cd_.played.empty());
    EXPECT_EQ(0, cd_.status_calls);
  }
}

TEST_F(Music, StopForgetsTheListAndResumeChoosesAgain) {
  music_select_list(&player_, MUSIC_MENU_LIST);
  music_stop(&player_);
  EXPECT_EQ(-1, player_.current_list);
  EXPECT_EQ(1, cd_.stops);
  // Showing the planet starts nothing by itself. Resume makes a new choice from what is on view,
  // so the Moon's first track, 8, plays and not the menu list that was stopped.
  show_planet(4);  // Moon
  music_resume(&player_);
  EXPECT_EQ(1, player_.current_list);
  EXPECT_EQ((std::vector<int>{14, 8}), cd_.played);
}

}  // namespace
