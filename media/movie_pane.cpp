// The movie pane: finding, opening and playing the game's videos into the
// back buffer.
#include "media/movie_pane.h"

#include <cstdio>
#include <cstring>

#include "base/game_state.h"
#include "base/memory.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/input.h"
#include "media/music.h"
#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "media/sound_fx.h"

movie_pane the_movie_pane;

namespace {

constexpr size_t kMaxPath = 260;
movie_end_state_test g_end_state_test = nullptr;

// The player's path of a video in the folder of one attempt.
bool video_path(char (&path)[kMaxPath], bool from_cd, const char* name) {
  int n;
  if (from_cd && cd_drive_letter != '-')
    n = std::snprintf(path, sizeof path, "%c:\\sinfo\\%s", cd_drive_letter, name);
  else
    n = std::snprintf(path, sizeof path, "sinfo\\%s", name);
  return n > 0 && static_cast<size_t>(n) < sizeof path;
}

void drop_video(movie_pane* pane) {
  smk_close(pane->video);
  pane->video = nullptr;
  pane->playing = 0;
}

}  // namespace

void movie_pane_set_end_state_test(movie_end_state_test test) { g_end_state_test = test; }

void movie_pane_open(movie_pane* pane, const char* name, int with_sound) {
  if (!pane || !name) return;
  movie_pane_close(pane);
  pane->video = nullptr;
  for (bool from_cd : {false, true}) {
    char path[kMaxPath];
    if (!video_path(path, from_cd, name)) return;
    stop_sounds(0, 0, 0);
    if (from_cd) {
      // The disc is needed for reading.
      pane->from_cd = 1;
      music_stop(&music);
    }
    pane->video = smk_open(0, with_sound ? uint32_t{SMK_TRACK0} : 0u, path);
    if (pane->video) break;
  }
  if (!pane->video) return;

  // The game's colours: the first palette of "x.smk".
  video* colours = smk_open(0, 0, "shapes\\x.smk");
  if (!colours) {
    drop_video(pane);
    return;
  }
  smk_remap_palette(0, 256, colours->palette, pane->video);
  smk_close(colours);
  pane->playing = 1;
  pane->frames_shown = 0;
  pane->hold = 0;
  // Frames decode into the back buffer; a video that does not fit there
  // from (x, y) does not play.
  const bool fits = pane->pitch <= back_buffer.x_max + 1 && pane->height <= back_buffer.y_max + 1;
  if (!fits || !smk_set_target(0, back_buffer.data, pane->height, pane->pitch, pane->y, pane->x, pane->video))
    drop_video(pane);
}

void movie_pane_service(movie_pane* pane) {
  if (pane && pane->video && pane->playing && smk_frame_due(pane->video) == 0) movie_pane_show_frame(pane);
}

void movie_pane_show_frame(movie_pane* pane) {
  if (!pane || !pane->video || !pane->playing) return;
  smk_decode_frame(pane->video);
  refresh_rect(screen_viewport.x0, screen_viewport.y0, screen_viewport.x1, screen_viewport.y1);
  if (pane->hold) return;
  ++pane->frames_shown;
  if (pane->close_at_end && static_cast<uint32_t>(pane->frames_shown) >= pane->video->header.frame_count) {
    movie_pane_close(pane);
    const int state = g_end_state_test ? g_end_state_test() : -1;
    if (state >= 0) {
      next_state = state;
      state_changed = 1;
    }
    return;
  }
  smk_advance(pane->video);
}

void movie_pane_close(movie_pane* pane) {
  if (!pane || !pane->video || !pane->playing) return;
  stop_sounds(0, 0, 0);
  drop_video(pane);
  if (pane->from_cd) {
    music_choose(&music);
    pane->from_cd = 0;
  }
}
