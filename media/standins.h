// Media services used by start-up, shutdown and the main loop before the
// media platform provides them. Each is replaced in place when it arrives.
#pragma once
#include <cstdint>

#include "media/display.h"
#include "media/input.h"
#include "media/media_files.h"

struct shape_table;

// The game's one video slot: 24 frames a second, not playing, no video.
struct movie_pane {
  int frame_rate = 24;
  bool playing = false;
  void* video = nullptr;
};
extern movie_pane the_movie_pane;
// The video player's sound and clock back end: fills its hooks with the
// sound kit's streaming (clock rate in Hz, the effects' output); 1 when
// installed.
int smk_sound_install(int clock_rate, int driver);
// Stops the video's sounds and closes the open video.
void movie_pane_close(movie_pane* pane);
// Shows the next frame of a playing video when it is due.
void movie_pane_service(movie_pane* pane);
