#include "media/standins.h"

#include <cstring>

#include "app/exception.h"
#include "app/memory.h"
#include "app/streams.h"
#include "media/bitmap.h"
#include "world/unit.h"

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

std::vector<std::string> sound_cues_played;
namespace {
int cue(const char* name, const unit* u) {
  sound_cues_played.push_back(std::string(name) + " " + std::to_string(u != nullptr ? u->id : 0));
  return -1;
}
}  // namespace
int sound_explosion(const unit* u) { return cue("explosion", u); }
int sound_race_fire(const unit* u) { return cue("race_fire", u); }
int sound_race_fire2(const unit* u) { return cue("race_fire2", u); }
int sound_weapon(const unit* firing, const unit*) { return cue("weapon", firing); }
int sound_nuke() { return cue("nuke", nullptr); }
void sound_cue_reset() {}
