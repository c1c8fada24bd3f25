// Media services used by start-up, shutdown and the main loop before the
// media platform provides them. Each is replaced in place when it arrives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "media/display.h"
#include "media/input.h"
#include "media/media_files.h"

struct shape_table;
struct video;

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
// The video player's sound and clock back end: fills its hooks with the
// sound kit's streaming (clock rate in Hz, the effects' output); 1 when
// installed.
int smk_sound_install(int clock_rate, int driver);
// Opens a video ("intro.smk") into the pane; with no video found nothing
// plays and the screen keeps its black frame.
void movie_pane_open(movie_pane* pane, const char* name, int with_sound);
// Stops the video's sounds and closes the open video.
void movie_pane_close(movie_pane* pane);
// Shows the next frame of a playing video when it is due.
void movie_pane_service(movie_pane* pane);

// ---- Video player: sound and clock hooks --------------------------------------
// The hook table the video player reaches time (and, once video sound is
// built, the sound kit) through. Only the clock is here: its start hook
// installs the program's monotonic clock (now_ms, injectable through
// platform::set_clock_source) unless a clock was set, and its stop does
// nothing. Tests may set any hook.
struct smk_hook_table {
  void (*clock_start)();
  uint32_t (*clock_read)();  // milliseconds, never going back
  void (*clock_stop)();
};
extern smk_hook_table smk_hooks;
void smk_default_clock_start();

// The player's side of video sound, without a sound back end: no track ever
// opens, so videos play silently and are paced by the clock.
// 1 when the sound of track t opened (never: no track-open hook).
int smk_open_track(video* v, int track);
// Hands the frame's audio chunks to the open tracks (none).
void smk_feed_audio(video* v);
// 1 when a sound-timed video should skip this picture (never without sound).
int smk_skip_picture(video* v);
// 1 while the master track has not yet played the sound due before the next
// frame (never without sound).
int smk_sound_early(video* v);
// Runs the sound service when any track is open (none are).
void smk_service_sound();
// Open tracks of all videos.
int smk_open_track_count();
// Closes the video's tracks (smk_close) and restarts them at frame 0.
void smk_close_tracks(video* v);
void smk_rewind_tracks(video* v);
