// The one pane every video of the game plays in. A screen sets the frame
// rate, position and back-buffer size, opens a video by name and sets
// close_at_end; the event pumps then call movie_pane_service on every pass,
// which shows each frame when the player finds it due, decoding straight
// into the back buffer. A looping video plays until the screen closes the
// pane; a closing video closes itself after its last frame and moves the
// main state on (the screen framework registers which state).
//
//   the_movie_pane.frame_rate = 24;
//   smk_set_frame_rate(24);
//   the_movie_pane.x = 117; the_movie_pane.y = 51;
//   the_movie_pane.pitch = 640; the_movie_pane.height = 480;
//   movie_pane_open(&the_movie_pane, "intro.smk", 1);
//   the_movie_pane.close_at_end = 1;
//
// Videos are looked for in "sinfo\" and then in the disc's "sinfo\" (the
// CD music stops for the read and comes back when the pane closes); their
// colours are mapped onto the first palette of "shapes\x.smk".
#pragma once
#include <cstdint>

struct video;

struct movie_pane {
  int32_t frame_rate = 24;   // handed to smk_set_frame_rate by the screens
  int32_t playing = 0;       // from a successful open until the close
  int32_t hold = 0;          // show the current frame again instead of advancing
  int32_t x = 0;             // the video's top-left in the back buffer
  int32_t y = 0;
  int32_t pitch = 0;         // bytes per row of the back buffer (640)
  int32_t height = 0;        // rows of the back buffer (480)
  ::video* video = nullptr;  // the open video, null when none
  int32_t frames_shown = 0;  // frames shown and counted since the open
  int32_t close_at_end = 0;  // 1: close after the last frame, 0: loop
  int32_t from_cd = 0;       // the video (or the try) came from the CD
};
extern movie_pane the_movie_pane;

// Opens the named video (with its track 0 sound when with_sound is set) and
// starts it; success shows as video not null and playing 1. A video still
// playing is closed first.
void movie_pane_open(movie_pane* pane, const char* name, int with_sound);
// Shows the next frame when it is due.
void movie_pane_service(movie_pane* pane);
// Shows the current frame; then counts it and closes the pane (the last
// frame of a closing video) or advances.
void movie_pane_show_frame(movie_pane* pane);
// Stops the video; nothing when none plays.
void movie_pane_close(movie_pane* pane);

// The state a closing video moves the game to under the current screen, or
// -1 to leave it; registered by the screen framework when it creates the
// screens (null: the state is left alone).
using movie_end_state_test = int (*)();
void movie_pane_set_end_state_test(movie_end_state_test test);
