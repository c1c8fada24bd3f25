#include "media/standins.h"

#include <cstring>

#include "app/exception.h"
#include "app/memory.h"
#include "app/streams.h"
#include "media/bitmap.h"

void sound_fx_init() {}
void sound_fx_shutdown() {}
void sound_fx_service() {}
void stop_sounds(int, int, int) {}
void sound_click() {}

music_player music;
void music_init(music_player*) {}
void music_volume(music_player* player, int volume) {
  if (player) player->volume = volume;
}
void music_shutdown(music_player*) {}
void music_poll(music_player*) {}
void music_select_list(music_player* player, int list) {
  if (player) player->list = list;
}

movie_pane the_movie_pane;
void smk_set_frame_rate(int) {}
// No video player yet: every video counts as not found.
void movie_pane_open(movie_pane* pane, const char*, int) {
  if (pane) {
    pane->video = nullptr;
    pane->playing = false;
  }
}
void movie_pane_service(movie_pane*) {}
void movie_sound_start() {}
void movie_pane_close(movie_pane* pane) {
  if (pane) pane->playing = false;
}
