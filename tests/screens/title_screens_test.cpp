// The intro, title, credits and end screens with synthetic input.
#include "media/media_files.h"
#include "screens/title_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/game_state.h"
#include "app/startup.h"
#include "media/cd_disc.h"
#include "media/display.h"
#include "media/input.h"
#include "media/music.h"
#include "media/movie_pane.h"
#include "media/smk_video.h"
#include "platform/paths.h"
#include "tests/support/seams/exit_seam.h"
#include "rules/victory.h"
#include "tests/support/fake_cd.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/sound_video.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "world/map.h"

namespace {

// Centre of a widget of the current screen.
std::pair<int, int> centre(screen* s, int index) {
  // The halves are whole numbers: a widget at x 10 with width 25 gives 22, still inside it.
  const widget& w = s->form[index];
  return {w.x + w.w / 2, w.y + w.h / 2};
}

// The click goes by position and not by widget, so s has to be the screen now shown. The pump
// handles the event before returning, which lets callers check the result at once.
void click_widget(screen* s, int index) {
  auto [x, y] = centre(s, index);
  kvtest::click(x, y);
  kvtest::pump();
}

class TitleScreens : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    // 99 is a marker the tests never expect, so a next_state of MS_TITLE or another real value
    // must have been set by the screen.
    next_state = 99;
    state_changed = 0;
  }
  void TearDown() override {
    // Tests set the winner and write into the players' table, so both are cleared here for the
    // next one.
    winner_slot = -1;
    clear_world_tables();
    kvtest::ScreenTest::TearDown();
  }
};

TEST_F(TitleScreens, TheIntroWithoutItsVideoKeepsTheBlackFrameAndEnterGoesOn) {
  // Fills the picture with a colour other than 0, so the zeros found below prove that the screen
  // painted them.
  std::memset(back_buffer.data, 7, 640 * 480);
  intro_screen->screen_show();
  EXPECT_EQ(intro_screen, current_screen);
  // Rows are 640 bytes long, so the point 62,16 is byte 16 * 640 + 62 = 10302.
  for (auto [x, y] : {std::pair{62, 16}, {300, 200}, {573, 381}}) EXPECT_EQ(0, back_buffer.data[y * 640 + x]);
  // The pane's rate, place and closing rule are set even when there is no video to open.
  EXPECT_EQ(24, the_movie_pane.frame_rate);
  EXPECT_EQ(117, the_movie_pane.x);
  EXPECT_EQ(51, the_movie_pane.y);
  EXPECT_EQ(1, the_movie_pane.close_at_end);
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ(MS_TITLE, next_state);
  EXPECT_EQ(1, state_changed);
}

TEST_F(TitleScreens, TheIntroButtonStopsTheVideoAtThePressAndLeavesAtTheRelease) {
  intro_screen->screen_show();
  the_movie_pane.playing = true;  // as if the video played
  auto [x, y] = centre(intro_screen, 2);
  kvtest::mouse_move(x, y);
  kvtest::mouse_down(x, y);
  kvtest::pump();
  EXPECT_FALSE(the_movie_pane.playing);
  // The press alone may stop the video but must not yet ask for another screen; that waits for the
  // release.
  EXPECT_EQ(0, state_changed);
  kvtest::mouse_up(x, y);
  kvtest::pump();
  EXPECT_EQ(MS_TITLE, next_state);
}

TEST_F(TitleScreens, TitleButtonsAtTheirPlacesWithHelpAndTheVersionBetween) {
  title_screen->screen_show();
  const widget* f = title_screen->form;
  EXPECT_EQ(108, f[1].x);
  EXPECT_EQ(411, f[1].y);
  EXPECT_EQ(474, f[2].x);
  EXPECT_EQ(397, f[2].y);
  EXPECT_EQ(474, f[3].x);
  EXPECT_EQ(432, f[3].y);
  EXPECT_STREQ("Version 1.0", title_screen->help_line->text);
  const struct {
    int index;
    const char* help;
  } buttons[] = {{1, "Start Game"}, {2, "Exit Game"}, {3, "Credits"}};
  for (const auto& b : buttons) {
    auto [x, y] = centre(title_screen, b.index);
    kvtest::mouse_move(x, y);
    kvtest::pump();
    EXPECT_STREQ(b.help, title_screen->help_line->text);
    // A point well above the buttons, which all start at y 397 or lower on the screen.
    kvtest::mouse_move(300, 100);
    kvtest::pump();
    EXPECT_STREQ("Version 1.0", title_screen->help_line->text);  // back on leaving
  }
}

TEST_F(TitleScreens, StartGameAndEnterLeadToTheBattleSelection) {
  title_screen->screen_show();
  click_widget(title_screen, 1);
  EXPECT_EQ(MS_BATTLE_SELECT, next_state);
  // Puts the marker back, so the Enter key has to set the next state by itself and can't pass on
  // the click's result.
  next_state = 99;
  state_changed = 0;
  title_screen->screen_show();
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ(MS_BATTLE_SELECT, next_state);
}

TEST_F(TitleScreens, CreditsShowTheCreditsScreenWhichReturnsToTheTitle) {
  title_screen->screen_show();
  click_widget(title_screen, 3);
  // The credits open directly over the title, with no state change; only leaving them goes through
  // next_state.
  EXPECT_EQ(credits_screen, current_screen);
  EXPECT_EQ(20, the_movie_pane.frame_rate);
  EXPECT_EQ(0, state_changed);
  click_widget(credits_screen, 2);
  EXPECT_EQ(MS_TITLE, next_state);
  EXPECT_EQ(1, state_changed);
}

// Carries the exit status out of the exit hook as an exception, so the test gets control back
// where the program would have ended.
struct Exited {
  int status;
};

TEST_F(TitleScreens, ExitGameShutsDownInOrder) {
  title_screen->screen_show();
  kvtest::set_exit_hook([](int status) { throw Exited{status}; });
  // Answers true for the step display_shutdown and false for every other step name.
  kv::set_step_hook([](const char* step) { return std::string(step) == "display_shutdown"; });
  // Stays at -1 if the click never reaches the exit hook, so a missing exit fails the check for 0.
  int status = -1;
  try {
    click_widget(title_screen, 2);
  } catch (const Exited& e) {
    status = e.status;
  }
  // Both hooks are removed after the catch, so later tests don't run into the throwing one.
  kv::set_step_hook(nullptr);
  kvtest::set_exit_hook(nullptr);
  EXPECT_EQ(0, status);
}

// The end screen plays the video of the winner's race, "end<race>.smk", or
// "end0.smk" when nobody won; a race without its video plays none.
TEST_F(TitleScreens, TheEndScreenPlaysTheWinnersVideo) {
  kvtest::TempDir dir;
  // Each file gets its own number of frames, and that number later tells which one the pane
  // opened.
  auto video = [](size_t frames) {
    const std::vector<uint8_t> bytes = kvtest::sound_video(mkdata::SmkAudioFormat{}, {}, frames, 100);
    return std::string(bytes.begin(), bytes.end());
  };
  // No case expects one frame, so opening this file would be noticed.
  dir.write("shapes/x.smk", video(1));
  dir.write("sinfo/end4.smk", video(4));
  dir.write("sinfo/end0.smk", video(2));
  // The base folder is shared by the whole program, so it is kept here and put back once the cases
  // are done.
  const std::string saved_base = platform::base_dir();
  platform::set_base_dir(dir.path());
  struct Case {
    int winner;  // slot, -1 none
    int race;
    uint32_t frames;  // 0: no video
  };
  // Race 4 finds end4.smk with 4 frames, race 3 has no file and leaves the pane empty, and slot -1
  // takes end0.smk with 2 frames.
  for (const Case c : {Case{2, 4, 4}, Case{2, 3, 0}, Case{-1, 0, 2}}) {
    players[2].race = c.race;
    winner_slot = c.winner;
    end_screen->screen_show();
    if (c.frames == 0) {
      EXPECT_EQ(nullptr, the_movie_pane.video) << c.race;
    } else {
      ASSERT_NE(nullptr, the_movie_pane.video) << c.race;
      EXPECT_EQ(c.frames, the_movie_pane.video->header.frame_count) << c.race;
    }
    // Closes the video so that one left from this case can't be taken for the next one's.
    movie_pane_close(&the_movie_pane);
  }
  platform::set_base_dir(saved_base);
}

TEST_F(TitleScreens, TheTitleMusicFollowsTheLastGame) {
  // The music plays from a disc whose tracks a test ends.
  kvtest::FakeCd cd;
  const uint32_t saved_bits = game_state.option_bits;
  const int32_t saved_volume = game_state.music_volume;
  game_state.option_bits |= OPT_MUSIC;
  game_state.music_volume = 100;
  cd_drive_letter = 'D';
  // The drive letter and the fake drive are in place before music_init, and the ASSERT below
  // confirms that the player accepted the disc.
  set_cd_drive(&cd);
  music_reset(&music);
  music_init(&music);
  ASSERT_EQ(1, music.cd_usable);
  struct Case {
    int human_won;
    int list;
  };
  // A human winner gives a last_game_result of 1 and the won list; a computer winner gives -1 and
  // the lost list.
  for (const Case c : {Case{1, MUSIC_WON_LIST}, Case{0, MUSIC_LOST_LIST}}) {
    players[2].human = c.human_won;
    players[2].race = 4;
    winner_slot = 2;
    end_screen->screen_show();
    EXPECT_EQ(c.human_won ? 1 : -1, last_game_result);
    kvtest::key(SDLK_RETURN);  // Enter does nothing on the end screen
    kvtest::pump();
    EXPECT_EQ(0, state_changed);
    click_widget(end_screen, 2);
    EXPECT_EQ(MS_BACK_TO_TITLE, next_state);
    cd.playing = false;  // a playing track is never cut
    title_screen->screen_show();
    EXPECT_EQ(c.list, music.current_list);
    cd.playing = false;
    // The result's music is used for one showing only: the second time, the title goes back to the
    // menu list.
    title_screen->screen_show();
    EXPECT_EQ(MUSIC_MENU_LIST, music.current_list);
    // The exit click set this flag; the next case expects 0 after its Enter key, so it must be
    // cleared here.
    state_changed = 0;
  }
  // The music is shut down while the disc still exists, and then the drive pointer is dropped,
  // because cd is a local object that ends with this test.
  music_shutdown(&music);
  music_reset(&music);
  set_cd_drive(nullptr);
  cd_drive_letter = '-';
  game_state.option_bits = saved_bits;
  game_state.music_volume = saved_volume;
}

}  // namespace
