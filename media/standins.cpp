#include "media/standins.h"

#include <cstring>

#include "app/exception.h"
#include "app/memory.h"
#include "app/streams.h"
#include "media/bitmap.h"

movie_pane the_movie_pane;
void movie_pane_service(movie_pane*) {}
int smk_sound_install(int, int) { return 1; }
void movie_pane_close(movie_pane* pane) {
  if (pane) pane->playing = false;
}
