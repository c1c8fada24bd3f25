// Services of the media platform and the screen framework that the idle pump
// and the screen shortcuts call, for those not yet declared by their owners.
// Each has a weak stand-in (app/services.cpp) that the real one replaces.
#pragma once
#include <cstdint>

struct movie_pane;
struct music_player;
struct tactical_map;

// The game's one video slot and the CD music player (media platform).
extern movie_pane the_movie_pane;
extern music_player music;

// Polls one input event and dispatches it; 1 when there was one.
int poll_event();
// 1 when the mouse cursor moved or changed since the last screen copy.
int cursor_dirty();
// Shows the next frame of a playing video when it is due.
void movie_pane_service(movie_pane* pane);
// Starts the next CD track when the current one ended.
void music_poll(music_player* player);
// The map view shown on the map screen, or null.
tactical_map* shown_map_view();
// Advances the shown view's animations; 1 when a cell changed.
int animate_tactical_map(tactical_map* view);
// Copies a rectangle of the back buffer to the display (x1 < x0: cursor only).
void refresh_rect(int x0, int y0, int x1, int y1);
// The palette being shown: 256 x {blue, green, red, 0}.
const uint8_t* current_palette();
