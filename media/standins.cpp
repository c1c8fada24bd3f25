#include "media/standins.h"

#include <cstring>

#include "app/exception.h"
#include "app/streams.h"
#include "media/bitmap.h"
#include "platform/clock.h"

movie_pane the_movie_pane;
// No video player yet: every video counts as not found.
void movie_pane_open(movie_pane* pane, const char*, int) {
  if (pane) {
    pane->video = nullptr;
    pane->playing = false;
  }
}
void movie_pane_service(movie_pane*) {}
int smk_sound_install(int, int) { return 1; }
void movie_pane_close(movie_pane* pane) {
  if (pane) pane->playing = false;
}

namespace {
uint32_t smk_platform_clock_read() { return platform::now_ms(); }
void smk_no_clock_stop() {}
}  // namespace

smk_hook_table smk_hooks = {smk_default_clock_start, nullptr, nullptr};

void smk_default_clock_start() {
  if (!smk_hooks.clock_read) smk_hooks.clock_read = smk_platform_clock_read;
  if (!smk_hooks.clock_stop) smk_hooks.clock_stop = smk_no_clock_stop;
}

int smk_open_track(video*, int) { return 0; }
void smk_feed_audio(video*) {}
int smk_skip_picture(video*) { return 0; }
int smk_sound_early(video*) { return 0; }
void smk_service_sound() {}
int smk_open_track_count() { return 0; }
void smk_close_tracks(video*) {}
void smk_rewind_tracks(video*) {}
