/*
 * Settles both ends of a game: who has lost and who has won. check_player_eliminated goes from a
 * race to its player slot and, if that player is out, kills its units, removes the rest and writes
 * the announcement. check_victory walks the slots, asks victory_condition_met for each and turns
 * the answer into winner_slot, an announcement box and the next main state. The rule applied
 * depends on the custom_war flag of the game state, and quick_victory_check uses the same rule
 * without announcing anything.
 */
#include "rules/victory.h"

#include <cstdio>

#include "base/game_state.h"
#include "base/game_text.h"
#include "rules/unit_destruction.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/relink.h"
#include "world/world_reset.h"
#include "world/screen_hooks.h"
#include "world/unit.h"
#include "world/views.h"
#include "rules/unit_commands.h"

int32_t winner_slot = -1;
int32_t removing_player_units = 0;

namespace {

constexpr int kMaxDestructions = 10000;
constexpr int kShareNeededWide = 510;    // per mille, with expansion or more than two players
constexpr int kShareNeededNarrow = 750;  // per mille otherwise

// Nonzero while an elimination runs. A nested call of check_player_eliminated then returns 0 at
// once instead of starting a second walk over the same units.
int g_checking = 0;

bool in_the_running(const player& p) { return !p.out && !p.neutral; }

// Destroys every unit of the player; a destruction that takes further units
// with it (a transport's cargo) makes the walk start again from the head.
void destroy_player_units(int slot) {
  // Raised before the first kill and lowered after the last; the break below also passes the
  // reset, so the flag cannot stay set.
  removing_player_units = 1;
  int destroyed = 0;
  unit* u = players[slot].units;
  while (u != nullptr) {
    // Bounds the walk should the list not run empty.
    if (destroyed >= kMaxDestructions) {
      rebuild_occupancy();
      break;
    }
    // Read before the kill, which may change the unit's links.
    unit* next = u->next_of_owner;
    kill_unit(&unit_selection, u, 0);
    ++destroyed;
    if (next != nullptr && !next->live()) next = players[slot].units;
    u = next;
  }
  removing_player_units = 0;
}

// Shows the one-button box with the game's outcome and sets the main state.
void announce_outcome(const char* text, int race_picture, int32_t state) {
  // Sets only next_state; check_victory raises state_changed itself after each announcement.
  save_view_position();
  screen_hook::show_one_button_box(text, race_picture, NEXT_END_LOOP);
  next_state = state;
}

}  // namespace

int check_player_eliminated(int race, char* text, int size) {
  // The text is left untouched whenever the result is 0, so callers must not read it then.
  if (g_checking) return 0;
  if (race < 0 || race >= NUM_RACES || !race_has_player[race]) return 0;
  const int slot = race_slot[race];
  if (slot < 0 || slot >= num_players || slot >= MAX_PLAYERS || !in_the_running(players[slot])) return 0;
  g_checking = 1;
  int listed = 0;
  int races[1];
  if (check_player_out(slot)) {
    destroy_player_units(slot);
    remove_player_units(slot, 1);
    races[listed++] = race;
  }
  if (listed > 0) format_destroyed_text(text, size, races, listed);
  g_checking = 0;
  return listed > 0 ? 1 : 0;
}

void victory_predefined(int race, int* major, int* minor) {
  int owned = 0;
  for (int i = 0; i < num_planet_maps; ++i)
    if (planet_maps[i].owner == race) ++owned;
  if (major) *major = owned == num_planet_maps ? 1 : 0;
  if (minor) *minor = 0;
}

void victory_custom_war(int race, int* major, int* minor) {
  const war_setup_record& w = game_state.war_setup;
  int counted = 0;
  // With the expansion, planets of the set-aside race are left out: of 20 planets with 3 such,
  // holding 17 is a full win.
  for (int i = 0; i < num_planet_maps; ++i)
    if (!w.expansion || planet_maps[i].owner != game_state.set_aside_race) ++counted;
  int held = 0;
  the_rules.count_planets_of_race(race, &held, nullptr, nullptr);
  int won = held == counted ? 1 : 0;
  if (!won && !w.genocide && num_planet_maps > 0) {
    // Whole per mille of all planet maps, rounded down: 20 of 39 gives 512, enough for the wide
    // mark of 510 but not for the narrow 750.
    const int share = held * 1000 / num_planet_maps;
    const bool wide = w.expansion || num_players > 2;
    won = share >= (wide ? kShareNeededWide : kShareNeededNarrow) ? 1 : 0;
  }
  if (major) *major = won;
  if (minor) *minor = 0;
}

void victory_condition_met(int race, int* major, int* minor) {
  if (major) *major = 0;
  if (minor) *minor = 0;
  if (game_state.custom_war)
    victory_custom_war(race, major, minor);
  else
    victory_predefined(race, major, minor);
}

void quick_victory_check() {
  for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s) {
    if (!in_the_running(players[s])) continue;
    int major = 0, minor = 0;
    victory_condition_met(players[s].race, &major, &minor);
    if (major) game_state.game_over = 1;
    // Leaves after the first player in the running, whether or not the condition was met.
    return;
  }
}

void check_victory() {
  // The game is over from here on even if nobody has won; the loop below decides only which
  // outcome is announced.
  game_state.game_over = 1;
  winner_slot = -1;
  int minor_race = -1;
  char text[200];
  for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s) {
    if (players[s].out) continue;
    int major = 0, minor = 0;
    victory_condition_met(players[s].race, &major, &minor);
    if (major) {
      winner_slot = s;
      std::snprintf(text, sizeof text, game_text_entry(253), race_plural(players[s].race));
      announce_outcome(text, players[s].race, MS_MAJOR_VICTORY);
      state_changed = 1;
      return;
    }
    if (minor) minor_race = players[s].race;
  }
  if (minor_race >= 0) {
    std::snprintf(text, sizeof text, game_text_entry(254), race_plural(minor_race));
    announce_outcome(text, minor_race, MS_MINOR_VICTORY);
  } else {
    announce_outcome(game_text_entry(472), -1, MS_NO_VICTORY);
  }
  state_changed = 1;
}
