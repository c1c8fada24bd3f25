// Least stand-ins for media and screen services the idle pump calls. They are
// weak, so the real service replaces each one as soon as it is linked.
#include "app/services.h"

#include "media/standins.h"

#define KV_WEAK __attribute__((weak))

KV_WEAK int poll_event() { return 0; }
KV_WEAK int cursor_dirty() { return 0; }
KV_WEAK void movie_pane_service(movie_pane*) {}
KV_WEAK void music_poll(music_player*) {}
KV_WEAK tactical_map* shown_map_view() { return nullptr; }
KV_WEAK int animate_tactical_map(tactical_map*) { return 0; }
KV_WEAK void refresh_rect(int, int, int, int) {}
KV_WEAK const uint8_t* current_palette() {
  static const uint8_t black[1024] = {};
  return black;
}
