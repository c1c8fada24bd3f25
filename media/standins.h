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
struct unit;

// Sound effects.
void sound_fx_init();
void sound_fx_shutdown();
// wait: wait (at most 3000 ms) while channels play; then stop all channels.
void stop_sounds(int wait, int pump, int redraw);

// CD music.
struct music_player {
  int volume = 0;
  bool usable = false;
};
extern music_player music;
void music_init(music_player* player);
void music_volume(music_player* player, int volume);
void music_shutdown(music_player* player);
// Starts the next CD track when the current one ended.
void music_poll(music_player* player);

// The game's one video slot: 24 frames a second, not playing, no video.
struct movie_pane {
  int frame_rate = 24;
  bool playing = false;
  void* video = nullptr;
};
extern movie_pane the_movie_pane;
// Installs the video player's sound and clock back end.
void movie_sound_start();
// Stops the video's sounds and closes the open video.
void movie_pane_close(movie_pane* pane);
// Shows the next frame of a playing video when it is due.
void movie_pane_service(movie_pane* pane);

// Stand for the combat sound cues: nothing plays (-1); each cue is listed as "name unit-id" for tests.
int sound_explosion(const unit* u);
int sound_race_fire(const unit* u);
int sound_race_fire2(const unit* u);
int sound_weapon(const unit* firing, const unit* target);
int sound_nuke();
void sound_cue_reset();
extern std::vector<std::string> sound_cues_played;
