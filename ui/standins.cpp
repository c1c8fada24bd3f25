#include "ui/standins.h"

#include "app/game_state.h"
#include "app/startup.h"
#include "media/movie_pane.h"
#include "media/music.h"
#include "media/smk_sequence.h"
#include "media/sound_fx.h"
#include "media/standins.h"
#include "platform/clock.h"
#include "ui/tactical_map.h"

void screen::screen_show() { current_screen = this; }

screen* current_screen = nullptr;
screen* intro_screen = nullptr;
screen* title_screen = nullptr;
screen* battle_select_screen = nullptr;
screen* load_screen = nullptr;
screen* war_setup_screen = nullptr;
screen* briefing_screen = nullptr;
screen* net_connect_screen = nullptr;
screen* net_setup_screen = nullptr;
screen* end_screen = nullptr;
screen* status_report_screen = nullptr;
screen* interstitial_screen = nullptr;
screen* credits_screen = nullptr;
message_box* one_button_box = nullptr;

namespace {
std::function<void()> g_pump_hook;

screen** const g_screens[] = {&intro_screen,  &title_screen,         &battle_select_screen,
                              &load_screen,   &war_setup_screen,     &briefing_screen,
                              &net_connect_screen, &net_setup_screen, &end_screen,
                              &status_report_screen, &interstitial_screen, &credits_screen};

// The intro until its screen exists: it opens the opening video in the pane
// as the intro screen does.
class intro_standin : public screen {
 public:
  void screen_show() override {
    the_movie_pane.frame_rate = 24;
    smk_set_frame_rate(24);
    the_movie_pane.x = 117;
    the_movie_pane.y = 51;
    the_movie_pane.pitch = 640;
    the_movie_pane.height = 480;
    movie_pane_open(&the_movie_pane, "intro.smk", 1);
    the_movie_pane.close_at_end = 1;
    current_screen = this;
  }
};

// Where a closing video leaves the game under the current screen.
int closing_video_state() {
  screen* const s = current_screen;
  if (s && (s == intro_screen || s == credits_screen)) return MS_TITLE;
  if (s && s == end_screen) return MS_BACK_TO_TITLE;
  return -1;
}

// The screens that play the menu music.
int menu_music_screen() {
  screen* const s = current_screen;
  return s && (s == battle_select_screen || s == war_setup_screen || s == credits_screen ||
               s == net_connect_screen || s == net_setup_screen || s == briefing_screen)
             ? 1
             : 0;
}
}  // namespace

void create_screens() {
  free_screens();
  for (screen** s : g_screens) *s = s == &intro_screen ? new intro_standin() : new screen();
  one_button_box = new message_box();
  music_set_menu_screen_test(menu_music_screen);
  movie_pane_set_end_state_test(closing_video_state);
}

void free_screens() {
  for (screen** s : g_screens) {
    delete *s;
    *s = nullptr;
  }
  delete one_button_box;
  one_button_box = nullptr;
  current_screen = nullptr;
}

void set_pump_events_hook(std::function<void()> hook) { g_pump_hook = std::move(hook); }

// Until the real screens exist: the intro plays its video to the end (or
// ends at once when it has none) and the title screen chooses "Exit Game";
// every other screen just waits.
int pump_events() {
  if (g_pump_hook) {
    g_pump_hook();
    return 0;
  }
  sound_fx_service();
  music_poll(&music);
  movie_pane_service(&the_movie_pane);
  if (current_screen && current_screen == intro_screen && the_movie_pane.playing) {
    platform::sleep_ms(1);
  } else if (current_screen && current_screen == intro_screen) {
    next_state = MS_TITLE;
    state_changed = 1;
  } else if (current_screen && current_screen == title_screen) {
    shutdown_game();
  } else {
    platform::sleep_ms(10);
  }
  return 0;
}

int graphics_start() { return display_init(); }
void load_hexcol_shapes() {}
void timer_table_clear() {}
void load_cursors() {}
void select_cursor(int) {}
void animation_timers_stop() {}
void set_command_panel(int) {}
void back_to_map() {}

// Until the event dispatcher exists, one input event is taken and dropped, so
// that closing the window still reaches its quit handler during waits.
int poll_event() {
  input_event event;
  return get_input_event(&event);
}
int cursor_dirty() { return 0; }
tactical_map* shown_map_view() { return shown_view(); }
int animate_tactical_map(tactical_map*) { return 0; }

// The mouse cursor and the map screen's key-help overlay drawn into a copy.
int32_t key_help_on = 0;
void draw_key_help() {}
int redraw_cursor(cursor_rect*, clip_rect*) { return 0; }
void cursor_restore_under() {}

void message_line_show(const char*, int) {}
void message_timer_stop() {}
