// The CD layer the music plays through: open the game disc for audio, play a
// track by number, stop, and ask whether a track still plays.
#pragma once
#include <cstdint>

class cd_drive;

struct cd_audio {
  cd_drive* cd_handle = nullptr;
  int32_t cd_is_open = 0;
  int32_t track_count = 0;
  int32_t track_start[40] = {};
  int32_t track_end[40] = {};  // 0: not read yet
  int32_t disc_id = 0;
};

// Opens the disc in cd_drive_letter's drive ('-': none); it stays open only
// when track 2 has a start.
void cd_open(cd_audio* cd);
// -1 when the CD is not open, else 0; tracks outside 2..24 play nothing.
int cd_play(cd_audio* cd, int track);
void cd_stop(cd_audio* cd);
void cd_close(cd_audio* cd);
// 1 when the CD is not open or a track plays.
int cd_busy(cd_audio* cd);
int cd_unusable(cd_audio* cd);
void cd_set_volume(cd_audio* cd, int level);
int cd_track_count(cd_audio* cd);
