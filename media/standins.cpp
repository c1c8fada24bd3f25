#include "media/standins.h"

#include <cstring>

#include "app/exception.h"
#include "app/memory.h"
#include "app/streams.h"
#include "media/bitmap.h"

void sound_fx_init() {}
void sound_fx_shutdown() {}
void stop_sounds(int, int, int) {}

music_player music;
void music_init(music_player*) {}
void music_volume(music_player* player, int volume) {
  if (player) player->volume = volume;
}
void music_shutdown(music_player*) {}
void music_poll(music_player*) {}

movie_pane the_movie_pane;
void movie_pane_service(movie_pane*) {}
void movie_sound_start() {}
void movie_pane_close(movie_pane* pane) {
  if (pane) pane->playing = false;
}

int sound_unit_move(const unit*) { return -1; }
void sound_stop_channel(int) {}
