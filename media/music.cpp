/*
 * Keeps music going by polling: when music_poll finds the CD idle it calls music_next, which lets
 * music_choose ask for another list or else plays the next entry of the current one. music_choose
 * derives the list from the current view and map, and music_select_list records it and starts its
 * track. They share current_list, -1 when none is chosen, and cd_usable, which starts at 0 and
 * turns most calls into no-ops. music_init therefore has to run before anything can play.
 */
#include "media/music.h"

#include <utility>

#include "base/game_state.h"
#include "base/random.h"
#include "media/sound_channels.h"
#include "media/smk_sound_backend.h"
#include "platform/clock.h"
#include "world/map.h"

music_player music;

namespace {

struct list_init {
  int length;
  int tracks[MUSIC_LIST_CAPACITY];
};
// Mars, Moon, Earth, Venus, menus and space, lost game, won game.
constexpr list_init kLists[MUSIC_LISTS] = {
    {3, {5, 2, 7}},   {3, {8, 9, 10}}, {3, {11, 12, 13}}, {3, {20, 21, 22}},
    {6, {14, 15, 16, 17, 18, 19}},     {2, {3, 4}},       {2, {23, 24}},
};

music_screen_test g_menu_screen_test = nullptr;

bool music_on() { return (game_state.option_bits & OPT_MUSIC) != 0; }
bool audible() { return music_on() && game_state.music_volume != 0; }
bool valid_list(int list) { return list >= 0 && list < MUSIC_LISTS; }

// Runs a step that reaches the CD; any exception makes the CD unusable.
template <typename Fn>
void guarded(music_player* player, Fn&& fn) {
  // Calls nest, and the innermost handler catches, so an outer step carries on after an inner
  // failure and must cope with cd_usable having become 0.
  try {
    fn();
  } catch (...) {
    player->cd_usable = 0;
  }
}

int list_for_terrain(int terrain_set) {
  switch (terrain_set) {
    case 1: return 0;
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    default: return -1;
  }
}

int entry(const music_player* player, int list) {
  return player->playlist[list][player->list_pos[list]];
}

struct initialiser {
  initialiser() { music_reset(&music); }
};
// Runs during static initialisation, after music itself, which is defined earlier in this file.
initialiser g_initialiser;

}  // namespace

void music_set_menu_screen_test(music_screen_test test) { g_menu_screen_test = test; }

void music_reset(music_player* player) { *player = music_player{}; }

music_player* music_init(music_player* player) {
  for (int l = 0; l < MUSIC_LISTS; ++l) {
    player->list_length[l] = kLists[l].length;
    for (int i = 0; i < MUSIC_LIST_CAPACITY; ++i)
      player->playlist[l][i] = i < kLists[l].length ? kLists[l].tracks[i] : 0;
  }
  guarded(player, [&] {
    cd_open(&player->cd);
    player->cd_usable = cd_unusable(&player->cd) ? 0 : 1;
  });
  player->set_up = 1;
  return player;
}

void music_shutdown(music_player* player) {
  if (player->cd_usable) guarded(player, [&] { cd_close(&player->cd); });
}

void music_volume(music_player* player, int volume) {
  if (player->cd_usable) player->volume = volume;
}

void music_play_track(music_player* player, int track) {
  if (!player->cd_usable || !music_on()) return;
  guarded(player, [&] {
    if (cd_play(&player->cd, track) < 0) player->cd_usable = 0;
  });
}

void music_select_list(music_player* player, int list) {
  if (!audible() || !player->cd_usable || !valid_list(list)) return;
  if (list == player->current_list) return;
  guarded(player, [&] {
    // A playing track is never cut: the choice comes again later.
    if (cd_busy(&player->cd)) return;
    // Recorded only once the CD is idle. While a track plays current_list keeps its old value, so
    // the next music_choose still sees a difference and asks again.
    player->current_list = list;
    music_play_track(player, entry(player, list));
  });
}

// A result of 1 means another list was wanted, not that it started, since music_select_list may
// find the CD busy. Computer players and the space view get the menu list.
int music_choose(music_player* player) {
  if (!audible() || !player->cd_usable || !current_view || !current_map) return 0;
  int list = MUSIC_MENU_LIST;
  if (!(g_menu_screen_test && g_menu_screen_test())) {
    const int slot = map_current_player(current_map);
    const bool human = valid_slot(slot) && players[slot].human;
    if (human && current_view != space_map.view) {
      list = list_for_terrain(current_map->terrain_set);
      if (list < 0) return 0;
    }
  }
  if (list == player->current_list) return 0;
  music_select_list(player, list);
  return 1;
}

void music_stop(music_player* player) {
  if (!player->cd_usable || player->current_list < 0) return;
  guarded(player, [&] {
    cd_stop(&player->cd);
    player->current_list = -1;
  });
}

void music_resume(music_player* player) {
  if (!music_on() || !player->cd_usable) return;
  guarded(player, [&] {
    if (cd_busy(&player->cd)) return;
    // Without this, music_choose would find the wanted list already current and start nothing.
    player->current_list = -1;
    music_choose(player);
  });
}

void music_poll(music_player* player) {
  if (!player->cd_usable || !audible()) return;
  const uint32_t t = platform::now_ms();
  // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFF00 to 0x200 is
  // 768 ms.
  if (t - player->last_poll_ms < MUSIC_POLL_MS) return;
  player->last_poll_ms = t;
  guarded(player, [&] {
    if (player->current_list >= 0 && !cd_busy(&player->cd)) music_next(player);
  });
}

void music_shuffle(music_player* player, int list) {
  if (!valid_list(list)) return;
  int32_t* entries = player->playlist[list];
  const int length = player->list_length[list];
  for (int i = 0; i < length; ++i) {
    const int j = random_range(0, length - 1);
    if (j != i) std::swap(entries[i], entries[j]);
  }
}

void music_next(music_player* player) {
  if (!player->cd_usable || !valid_list(player->current_list)) return;
  guarded(player, [&] {
    if (music_choose(player)) return;
    const int list = player->current_list;
    if (!valid_list(list)) return;
    // In a list of three, position 2 steps to 3, which reshuffles the list and starts again at 0.
    if (++player->list_pos[list] >= player->list_length[list]) {
      music_shuffle(player, list);
      player->list_pos[list] = 0;
    }
    music_play_track(player, entry(player, list));
  });
}

void movie_sound_start() { smk_sound_install(18, the_sound_pool.driver); }
