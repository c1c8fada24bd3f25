// Media services used by start-up, shutdown and the main loop before the
// media platform provides them. Each is replaced in place when it arrives.
#pragma once
#include <cstdint>

#include "media/display.h"
#include "media/input.h"
#include "media/media_files.h"

struct shape_table;

// Sound effects.
void sound_fx_init();
void sound_fx_shutdown();
// The sound service of every event-pump pass.
void sound_fx_service();
// wait: wait (at most 3000 ms) while channels play; then stop all channels.
void stop_sounds(int wait, int pump, int redraw);
// The click of a pressed button.
void sound_click();

// CD music.
struct music_player {
  int volume = 0;
  bool usable = false;
  int list = 0;  // the music list chosen last
};
extern music_player music;
void music_init(music_player* player);
void music_volume(music_player* player, int volume);
void music_shutdown(music_player* player);
// Starts the next CD track when the current one ended.
void music_poll(music_player* player);
// Plays the music list for a situation (4 title, 5 and 6 after a game lost
// or won by a human).
void music_select_list(music_player* player, int list);

// The game's one video slot: 24 frames a second, not playing, no video.
// The screens set the rate, place and size before opening a video and
// close_at_end after it.
struct movie_pane {
  int frame_rate = 24;
  bool playing = false;
  int hold = 0;
  int x = 0;
  int y = 0;
  int pitch = 640;
  int height = 480;
  void* video = nullptr;
  int frames_shown = 0;
  int close_at_end = 0;
  int from_cd = 0;
};
extern movie_pane the_movie_pane;
// The video player's frame rate setting.
void smk_set_frame_rate(int rate);
// Opens a video ("intro.smk") into the pane; with no video found nothing
// plays and the screen keeps its black frame.
void movie_pane_open(movie_pane* pane, const char* name, int with_sound);
// Installs the video player's sound and clock back end.
void movie_sound_start();
// Stops the video's sounds and closes the open video.
void movie_pane_close(movie_pane* pane);
// Shows the next frame of a playing video when it is due.
void movie_pane_service(movie_pane* pane);
