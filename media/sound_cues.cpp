/*
 * Maps game events to numbered sounds and starts them. Fixed cues pass their id straight to
 * play_once, while unit cues first check the unit and the shown map, then get an id from the pure
 * lookup functions, where 0 means silence. Combat cues block until their sound ends; the movement
 * cue returns with its loop still running, so its caller has to stop the returned channel. The
 * cues share one counter, which is handed to play_sound.
 */
#include "media/sound_cues.h"

#include <initializer_list>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "media/music.h"
#include "media/sound_fx.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kRaces = 7;
using race_row = int[kRaces];

// The rows are indexed by race, 0 to 6. Race 2 moves a small space unit with sound 5 and a large
// one with sound 6.
constexpr race_row kSpaceMoveSmall = {17, 11, 5, 7, 9, 15, 13};
constexpr race_row kSpaceMoveLarge = {18, 12, 6, 8, 10, 16, 14};
constexpr race_row kAirMove = {61, 55, 49, 51, 53, 59, 57};
constexpr race_row kGroundMove = {60, 54, 48, 50, 52, 58, 56};
constexpr race_row kSpaceBlastLarge = {32, 26, 20, 22, 24, 30, 28};
constexpr race_row kSpaceBlastSmall = {31, 25, 19, 21, 23, 29, 27};
constexpr race_row kRaceFire[2] = {{45, 39, 33, 35, 37, 43, 41}, {46, 40, 34, 36, 38, 44, 42}};

int cue_counter = 0;

bool sound_on() { return (game_state.option_bits & OPT_SOUND) != 0; }

bool in(int c, std::initializer_list<int> set) {
  for (int v : set)
    if (v == c) return true;
  return false;
}
// Both ends count, so between(c, 0, 9) accepts class 9.
bool between(int c, int lo, int hi) { return c >= lo && c <= hi; }

// A null unit or type gives -1, which race_ok rejects; after that test the callers can read
// u->type without checking it again.
int race_of(const unit* u) { return u && u->type ? u->type->race : -1; }
bool race_ok(int race) { return race >= 0 && race < kRaces; }
bool air(const unit* u) { return u && u->type && the_rules.is_air_unit(u->type); }

// Terrain sound of a ground vehicle on its hex.
int terrain_move_sound(const unit* u) {
  const map_record* map = u->map;
  const bool inside = map && u->hex >= 0 && u->hex <= map->last_hex &&
                      static_cast<size_t>(u->hex) < map->hexes.size();
  if (!inside) {
    exception(3379, 1);
    return 0;
  }
  const uint32_t flags = map->hexes[static_cast<size_t>(u->hex)].flags;
  // The first match wins, so a hex with both forest and river sounds like forest, 63. A hex with
  // none of these flags gives 62.
  if (flags & HEX_FOREST) return 63;
  if (flags & HEX_RIVER) return 65;
  if (flags & (HEX_MOUNTAIN | HEX_CRATER)) return 64;
  return 62;
}

// The third argument is the loop count: 1 here, against the 0 with which sound_unit_move repeats
// its sound.
int play_once(int id, int volume = 100) { return play_sound(id, volume, 1, cue_counter, 0); }

// The common gate of the unit cues: sound on, the unit checked (fatal when
// null) and on the shown map.
bool unit_cue_allowed(const unit* u, int null_check) {
  // This test comes first, so a null unit is reported only while sound is on.
  if (!sound_on()) return false;
  if (!u) {
    exception(null_check, 1);
    return false;
  }
  return u->view == current_view;
}

int play_and_wait(int id) {
  // An id of 0 returns before any wait, so a unit without a sound does not hold up the caller.
  if (id <= 0) return -1;
  const int channel = play_once(id);
  sound_wait_channel(channel);
  return channel;
}

}  // namespace

// The ground flag splits the classes first, because the same class number means different sounds
// in space and on the ground. Class 10 of race 2 gives 6 in space, but on the ground a terrain
// sound unless it is an air unit. Classes in neither list, such as 15 in space, are silent.
int movement_sound_id(const unit* u) {
  const int race = race_of(u);
  if (!race_ok(race)) return 0;
  const int c = u->type->unit_class;
  if (!u->type->ground) {
    if (between(c, 0, 9) || in(c, {16, 22, 23, 24, 25, 27})) return kSpaceMoveSmall[race];
    if (between(c, 10, 14) || between(c, 17, 21)) return kSpaceMoveLarge[race];
    return 0;
  }
  // Air units are picked out before the class tests, so they never take a terrain sound.
  if (air(u)) return kAirMove[race];
  if (between(c, 0, 4) || in(c, {9, 11, 13})) return kGroundMove[race];
  if (between(c, 5, 8) || in(c, {10, 12, 29})) return terrain_move_sound(u);
  return 0;
}

int explosion_sound_id(const unit* u) {
  // Tested before the unit is looked at, so during the event even a null unit yields 93.
  if (game_state.option_bits & OPT_ASTEROID_EVENT) return 93;
  const int race = race_of(u);
  if (!race_ok(race)) return 0;
  const int c = u->type->unit_class;
  if (!u->type->ground)
    return (between(c, 10, 15) || between(c, 17, 21)) ? kSpaceBlastLarge[race] : kSpaceBlastSmall[race];
  if (air(u)) return 75;
  if (is_installation_type(u->type)) return 76;
  if (in(c, {5, 6, 8, 10, 12, 29})) return 74;
  return 73;
}

// The firing class alone decides, except for classes 23 to 27 and 30, which switch to 71 against
// an air unit. A null target counts as not air, so class 24 then gives 69.
int weapon_sound_id(const unit* firing, const unit* target) {
  if (!firing || !firing->type) return 0;
  const int c = firing->type->unit_class;
  if (between(c, 0, 4) || in(c, {7, 11, 13})) return 66;
  if (c == 9) return 67;
  if (in(c, {5, 6, 8, 10, 12, 29})) return 68;
  if (between(c, 23, 26)) return air(target) ? 71 : 69;
  if (c == 27 || c == 30) return air(target) ? 71 : 70;
  if (c == 28) return 72;
  return 0;
}

int race_fire_sound_id(const unit* u, int table) {
  const int race = race_of(u);
  // Any table number but 0 or 1 gives 0, which keeps the index inside kRaceFire. Race 2 gives 33
  // from table 0 and 34 from table 1.
  return race_ok(race) && (table == 0 || table == 1) ? kRaceFire[table][race] : 0;
}

int sound_click() { return play_once(1); }
int sound_select() {
  return play_once(4, 50);
}
int sound_unit_chosen() {
  return play_once(4, 31);
}
int sound_repair() {
  return play_once(91);
}
int sound_supply() {
  return play_once(92);
}
int sound_transport_lands() {
  return play_once(82);
}
int sound_cargo_loaded() {
  return play_once(79);
}
int sound_cargo_unloaded() {
  return play_once(80);
}
int sound_close_panel() { return play_once(83); }
int sound_nuke() {
  return play_once(89);
}

int sound_purchase() {
  const int slot = map_current_player(current_map);
  // The slot is range-checked before it indexes players; with no valid slot the cue stays silent.
  if (slot < 0 || slot >= MAX_PLAYERS || !players[slot].human) return -1;
  return play_once(3);
}

int sound_unit_move(const unit* u) {
  // Unlike the other unit cues, this one takes a null unit quietly, without raising an exception.
  if (!sound_on() || !u || u->view != current_view) return -1;
  const int id = movement_sound_id(u);
  if (id <= 0) return -1;
  const int channel = play_sound(id, 100, 0, cue_counter, 0);
  // The wait is skipped when no channel was obtained, so a silent move costs no time.
  if (channel >= 0) wait_ms(100, 0, 0);
  return channel;
}

int sound_explosion(const unit* u) {
  // Each unit cue passes its own number, which tells in the exception which cue was given a null
  // unit.
  if (!unit_cue_allowed(u, 3970)) return -1;
  const int id = explosion_sound_id(u);
  return id > 0 ? play_once(id) : -1;
}

int sound_race_fire(const unit* u) {
  if (!unit_cue_allowed(u, 3971)) return -1;
  return play_and_wait(race_fire_sound_id(u, 0));
}

int sound_race_fire2(const unit* u) {
  if (!unit_cue_allowed(u, 3972)) return -1;
  return play_and_wait(race_fire_sound_id(u, 1));
}

int sound_weapon(const unit* firing, const unit* target) {
  if (!unit_cue_allowed(firing, 3973)) return -1;
  return play_and_wait(weapon_sound_id(firing, target));
}

void sound_cue_reset() { cue_counter = 60; }

// The two flags act independently; with both 0 nothing is stopped.
void sound_stop_and_music(int stop_sounds_flag, int stop_music_flag) {
  if (stop_sounds_flag) stop_sounds(0, 0, 0);
  if (stop_music_flag) music_stop(&music);
}
