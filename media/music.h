// Background music from the CD's audio tracks 2 to 24 in seven playlists
// (one per planet kind, menus and space, a won and a lost game). The list
// follows the shown screen and the planet being played; a playing track is
// never cut; a list is shuffled each time it has been played through. Every
// CD call runs inside a handler that catches any exception: one exception
// switches the CD music off for the rest of the run.
#pragma once
#include <cstdint>

#include "media/cd_audio.h"

constexpr int MUSIC_LISTS = 7;
constexpr int MUSIC_LIST_CAPACITY = 10;
constexpr int MUSIC_MENU_LIST = 4;
constexpr int MUSIC_LOST_LIST = 5;
constexpr int MUSIC_WON_LIST = 6;
constexpr uint32_t MUSIC_POLL_MS = 700;

struct music_player {
  int32_t set_up = 0;
  uint32_t last_poll_ms = 0;
  int32_t playlist[MUSIC_LISTS][MUSIC_LIST_CAPACITY] = {};
  int32_t list_length[MUSIC_LISTS] = {};
  int32_t list_pos[MUSIC_LISTS] = {};
  int32_t volume = 0;
  int32_t current_list = -1;
  int32_t cd_usable = 0;
  cd_audio cd;
};

extern music_player music;

// Whether the current screen is one that plays the menu list (battle
// selection, war setup, credits, network connection, player set-up,
// briefing): the screen framework sets the test when it creates the screens.
using music_screen_test = int (*)();
void music_set_menu_screen_test(music_screen_test test);

// Fills the playlists and opens the CD.
music_player* music_init(music_player* player);
void music_shutdown(music_player* player);
// Records the volume 0..100 (the CD plays at its own level).
void music_volume(music_player* player, int volume);
// Switches to a list unless a track still plays.
void music_select_list(music_player* player, int list);
// Chooses the list for the situation; 1 when it asked for another list.
int music_choose(music_player* player);
void music_stop(music_player* player);
void music_resume(music_player* player);
// Every pump pass: at most every 700 ms, the next track when the CD is idle.
void music_poll(music_player* player);
void music_shuffle(music_player* player, int list);
void music_next(music_player* player);
void music_play_track(music_player* player, int track);

// Installs the video player's sound back end on the effects' output.
void movie_sound_start();

// Back to the state before start-up (tests; the static initialiser does the same).
void music_reset(music_player* player);
