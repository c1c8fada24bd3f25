/*
 * Plays the intro, credits and ending videos and runs the title. The three video screens share one
 * form and the single movie pane; they differ in the file, the frame rate and the state requested
 * when they are left. Moving on is mostly a matter of recording a wanted state through state_to,
 * though the title shows the credits directly. The ending leaves its outcome in last_game_result,
 * which the title turns into a choice of music and then clears.
 */
#include "screens/title_screens.h"

#include <cstdio>

#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "base/orderly_exit.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/smk_sequence.h"
#include "media/music.h"
#include "media/sound_cues.h"
#include "media/sound_fx.h"
#include "media/movie_pane.h"
#include "rules/victory.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "ui/text_entry.h"
#include "ui/timers.h"
#include "world/map.h"

char version_text[40] = {};

namespace {

constexpr const char* kTitleShapes = "shapes\\init2.shp";
constexpr int kContinueId = 51;
constexpr int kExitId = 8;
constexpr int kCreditsId = 29;
constexpr int kPressedCreditsShape = 33;
constexpr int kHelpLine = 4;

// Records the request and nothing more, so a caller can still close the movie pane after calling
// it.
void state_to(int32_t state) {
  next_state = state;
  state_changed = 1;
}

// The title's leave callback: the version text returns to the help line.
void title_leave_cb(widget*) {
  screen* s = current_screen;
  if (!s || !s->help_line) return;
  s->help_line->text = version_text;
  draw_widget(s->form, s->help_line->index, s->widget_count);
  refresh_screen();
}

}  // namespace

// ---- Video screens -------------------------------------------------------------

void video_screen::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  form = form_alloc(3);
  form[0].at(0, 0).picture(kScreenShapes, 6).release(widget_release_cb);
  help_line = &form[0];
  // The video is placed at 117, 51, which is 55 pixels right and 35 down from this area's corner;
  // move the two together.
  form[1].at(62, 16).area(512, 366);
  form[2].at(291, 411).picture(kScreenShapes, kContinueId).id(kContinueId).press(widget_press_cb).no_fill();
  widget_count = 3;
}

void video_screen::screen_on_release(int id) {
  if (id == kContinueId) leave();
}

void video_screen::screen_on_press(int id) {
  if (id == kContinueId) press_last_widget(this, kPressedButtonShape);
}

void video_screen::show_with_video(const char* name, int frame_rate, int with_sound) {
  animation_timers_stop();
  // The form goes onto the screen before the movie opens, so the background cannot paint over a
  // frame of the video.
  show_form(form, widget_count, 0, 0);
  refresh_screen();
  movie_pane& pane = the_movie_pane;
  pane.frame_rate = frame_rate;
  smk_set_frame_rate(frame_rate);
  pane.x = 117;
  pane.y = 51;
  pane.pitch = 640;
  pane.height = 480;
  movie_pane_open(&pane, name, with_sound);
  pane.close_at_end = 1;
  current_screen = this;
}

void intro_screen_class::screen_show() { show_with_video("intro.smk", 24, 1); }

void intro_screen_class::screen_on_press(int id) {
  // The press already stops the intro. The release then goes through leave and screen_done, so on
  // this path the pane is closed twice.
  if (id == kContinueId) movie_pane_close(&the_movie_pane);
  video_screen::screen_on_press(id);
}

void intro_screen_class::screen_done() {
  movie_pane_close(&the_movie_pane);
  state_to(MS_TITLE);
}

void credits_screen_class::screen_show() { show_with_video("credits.smk", 20, 0); }

void credits_screen_class::screen_done() {
  state_to(MS_TITLE);
  movie_pane_close(&the_movie_pane);
}

void end_screen_class::screen_show() {
  if ((game_state.option_bits & OPT_NETWORK) && entry_mode == ENTRY_CHAT) text_entry_close();
  // A winner_slot outside the player table leaves winner null: the video is then end0.smk and a
  // local game counts as lost. A winner of race 2 plays end2.smk.
  const bool known = winner_slot >= 0 && winner_slot < MAX_PLAYERS;
  const player* winner = known ? &players[winner_slot] : nullptr;
  // In a network game the outcome is this machine's own, so the same winner gives 1 on one machine
  // and -1 on the others. In a local game a win by any human gives 1.
  if (game_state.option_bits & OPT_NETWORK)
    last_game_result = winner_slot == game_state.local_net_slot ? 1 : -1;
  else
    last_game_result = winner && winner->human ? 1 : -1;
  char name[24];
  std::snprintf(name, sizeof name, "end%d.smk", winner ? static_cast<int>(winner->race) : 0);
  stop_sounds(0, 0, 0);
  show_with_video(name, 24, 1);
}

void end_screen_class::leave() {
  state_to(MS_BACK_TO_TITLE);
  movie_pane_close(&the_movie_pane);
}

// ---- Title screen ----------------------------------------------------------------

void title_screen_class::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  load_shape_table(kTitleShapes);
  // Without loaded game text this becomes just " 1.0". The help line points at this buffer, so the
  // text must be written here and not in a local.
  std::snprintf(version_text, sizeof version_text, "%s 1.0", game_text ? game_text[529] : "");
  form = form_alloc(6);
  form[0].at(0, 0).picture(kTitleShapes, 0).release(widget_release_cb);
  form[1].at(108, 411).picture(kScreenShapes, kContinueId).id(kContinueId).no_fill();
  form[2].at(474, 397).picture(kScreenShapes, kExitId).id(kExitId).no_fill();
  form[3].at(474, 432).picture(kTitleShapes, 1).id(kCreditsId).no_fill();
  for (int i = 1; i <= 3; ++i) form[i].press(widget_press_cb).enter(widget_enter_cb).leave(title_leave_cb);
  form[kHelpLine].at(184, 404).picture(kScreenShapes, 55).with_text(label_font, version_text, 0, 8, 4);
  form[5].at(183, 431).picture(kScreenShapes, 56);
  help_line = &form[kHelpLine];
  widget_count = 6;
}

void title_screen_class::screen_show() {
  animation_timers_stop();
  help_line->text = version_text;
  show_form(form, widget_count, 0, 0);
  refresh_screen();
  // A win picks list 6, a loss 5 and no result 4. Clearing the result afterwards means the next
  // showing, such as a return from the credits, picks 4 unless another game has ended.
  music_select_list(&music, last_game_result > 0 ? 6 : last_game_result < 0 ? 5 : 4);
  last_game_result = 0;
  current_screen = this;
}

void title_screen_class::screen_on_press(int id) {
  if (id == kContinueId || id == kExitId) press_last_widget(this, kPressedButtonShape);
  if (id == kCreditsId) press_last_widget(this, kPressedCreditsShape);
}

void title_screen_class::screen_on_release(int id) {
  if (id == kContinueId)
    screen_done();
  else if (id == kExitId)
    shutdown_game();
  else if (id == kCreditsId && credits_screen)
    credits_screen->screen_show();
}

const char* title_screen_class::screen_help_text(int id) {
  if (!game_text) return nullptr;
  switch (id) {
    case kContinueId: return game_text[476];
    case kExitId: return game_text[477];
    case kCreditsId: return game_text[478];
    default: return nullptr;
  }
}

void title_screen_class::screen_done() { state_to(MS_BATTLE_SELECT); }
