// Planet conquest and the end of an invasion.
#include "rules/conquest.h"

#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/game_text.h"
#include "base/memory.h"
#include "base/scoped_flag.h"
#include "rules/explosions.h"
#include "rules/ground_control.h"
#include "rules/planet_entry.h"
#include "rules/selection.h"
#include "rules/turn_control.h"
#include "rules/unit_commands.h"
#include "rules/unit_destruction.h"
#include "rules/victory.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/sight.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"
#include "world/cargo.h"

namespace {

constexpr int kConquestText = 95;
constexpr int kConquestLineText = 104;
constexpr int kMessageColour = 240;
constexpr int kExplosionPause = 125;

bool g_conquering = false;
bool g_falling = false;
bool g_conquest_step = false;

bool showing(const screen* s) { return s != nullptr && screen_hook::current_screen() == s; }

// The one-button box with its text, race picture and next action, shown at
// the next pass of the event pump.
void pend_box(const char* text, int race_picture, int next_action) {
  screen_hook::show_one_button_box_later(text, race_picture, next_action);
}

map_record* planet_of_battle() {
  map_record* planet = current_map;
  KV_CHECK(planet != nullptr && planet->magic == MAP_MAGIC && !planet->is_space(), kNoPlanetCheck);
  return planet;
}

// The conqueror's type of the same class and tech level; the checks are the
// ground table's or the space table's.
const unit_type* conquerors_type(const unit_type* old, int race, const int first_check) {
  const int cls = old->unit_class, level = old->tech_level;
  const bool ground = old->ground != 0;
  const int classes = ground ? kGroundClasses : kSpaceClasses;
  int t = -1;
  if (cls >= 0 && cls < classes && level >= 0 && level < kTechSlots)
    t = ground ? ground_type_table[race][cls][level] : space_type_table[race][cls][level];
  KV_CHECK(t >= 0 && t < num_unit_types, first_check);
  const unit_type* nt = &unit_types[t];
  KV_CHECK(nt->installation != 0, first_check + 1);
  KV_CHECK(nt->unit_class == cls, first_check + 2);
  KV_CHECK(nt->tech_level == level, first_check + 3);
  return nt;
}

// A unit of another race changes hands: the conqueror's list, slot and type.
// A Tech Facility takes its place in the owners' Tech Facility counts along.
void change_hands(unit* u, int race, int first_check) {
  const unit_type* nt = conquerors_type(u->type, race, first_check);
  const int slot = race_slot[race];
  if (nt->ground && nt->unit_class == kGroundClassTechFacility) {
    if (valid_slot(u->owner)) players[u->owner].tech_facilities -= 1;
    players[slot].tech_facilities += 1;
  }
  unlink_unit_from_player(u);
  u->next_of_owner = players[slot].units;
  players[slot].units = u;
  u->owner = slot;
  u->type = nt;
  note_unit_joined_list(u, slot);
  unit_places_retype(u);
  note_cargo_badge_change();
}

// The first unit of another race on the planet that is no installation;
// with on_screen only one standing inside the shown part of the view.
unit* first_loser(map_record* planet, int race, bool on_screen) {
  int guard = 0;
  for (unit* u = planet->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) {
    if (is_installation(u) || u->type->race == race) continue;
    if (!on_screen || tactical_hex_on_screen(planet->view, u->hex)) return u;
  }
  return nullptr;
}

// The losers' remaining units are destroyed: on screen one explosion at a
// time, the view brought to the next one that is off screen; unseen, at once.
void destroy_losers(map_record* planet, int race, bool visible) {
  if (!visible) {
    while (unit* u = first_loser(planet, race, false)) kill_unit(&unit_selection, u, 0);
    return;
  }
  while (unit* u = first_loser(planet, race, false)) {
    if (unit* seen = first_loser(planet, race, true)) {
      u = seen;
    } else {
      KV_CHECK(u->view == current_view, 3409);
      center_on_hex(current_view, u->hex, 1);
      draw_tactical_map(current_view, 0, 0, 0, 0);
      tactical_map_refresh(current_view);
    }
    play_explosion(u->hex, u, EXPLOSION_DESTROYED, 0);
    delay_ms(kExplosionPause);
  }
}

// The planet leaves every player's planet list and heads the race's.
void hand_over_planet_record(map_record* planet, int race) {
  for (player& p : players) {
    for (map_record** link = &p.planets; *link != nullptr; link = &(*link)->next_planet_of_owner) {
      if (*link == planet) {
        *link = planet->next_planet_of_owner;
        break;
      }
    }
  }
  player& winner = players[race_slot[race]];
  planet->next_planet_of_owner = winner.planets;
  winner.planets = planet;
}

}  // namespace

int conquest_running() { return g_conquering ? 1 : 0; }

void reset_conquest_guards() {
  g_conquering = false;
  g_falling = false;
  g_conquest_step = false;
}

void capture_planet_installations(map_record* planet, int race) {
  KV_CHECK(planet != nullptr, 4136);
  KV_CHECK(planet->magic == MAP_MAGIC, 4137);
  KV_CHECK(valid_race(race) && race_has_player[race], 691);
  int guard = 0;
  for (unit* u = planet->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map)
    if (is_installation(u) && u->type->race != race) change_hands(u, race, 523);
  if (hex_on_map(&space_map, planet->planet_hex)) {
    int n[6];
    the_rules.hex_neighbours(planet->planet_hex, n, &space_map);
    for (int h : n) {
      if (h < 0) continue;
      unit* ship = space_map.hexes[static_cast<size_t>(h)].ground;
      if (ship != nullptr && !is_ground_unit(ship) && ship->type->unit_class == kSpaceClassSpaceDock &&
          ship->type->race != race)
        change_hands(ship, race, 4187);
    }
  }
  // The tallies count units by their type's race.
  count_planet_units(planet);
}

void conquer_planet(map_record* planet, int race, int quiet) {
  if (g_conquering) return;
  const bool visible = planet->view != nullptr && planet->view == current_view && !quiet;
  scoped_flag conquering(g_conquering);
  game_state.option_bits |= OPT_AI_LEAVES_EARLY;
  planet_battle_decided = 1;
  if (visible) {
    char text[200];
    std::snprintf(text, sizeof text, game_text_entry(kConquestLineText), race_plural(race), planet->name.c_str());
    screen_hook::message_line_open(0);
    screen_hook::message_line_print(text, 0, kMessageColour, 1);
  }
  capture_planet_installations(planet, race);
  destroy_losers(planet, race, visible);
  planet->owner = race;
  planet->invader = -1;
  planet->battle_turns = 0;
  set_planet_battle_flag(planet, false);
  hand_over_planet_record(planet, race);
  KV_CHECK(planet->owner == race, 3135);
  planet->turn_index = 0;
  planet->turn_order[0] = race_slot[race];
  if (visible) screen_hook::message_line_close(1);
  planet_spot(planet, 1, 0, 1, planet->owner);
}

void planet_falls() {
  KV_CHECK(!g_falling, 3925);
  map_record* planet = planet_of_battle();
  scoped_flag falling(g_falling);
  show_hex_selection(-1, 0);
  int a = -1, b = -1;
  the_rules.combat_races_on_planet(planet, &a, &b);
  if (a >= 0 && b < 0) planet->invader = a;
  KV_CHECK(valid_race(planet->invader), 3242);
  const int invader = planet->invader;
  char text[200];
  std::snprintf(text, sizeof text, game_text_entry(kConquestText), race_plural(invader), planet->name.c_str());
  if (showing(transport_screen)) {
    // A landing took the planet: the box waits on the transport screen.
    pend_box(text, invader, NEXT_TRANSPORT_SCREEN);
    conquer_planet(planet, invader, 1);
    return;
  }
  if (planet->view != shown_view()) {
    next_state = MS_PLAY;
  } else {
    // While a landing runs the planet may have no side to move: nobody
    // waits for the box then.
    const int side = map_current_player(planet);
    if (side >= 0 && players[side].human) {
      pend_box(text, invader, NEXT_PLAY);
      next_state = MS_RUN_SCREEN;
    } else {
      screen_hook::show_timed_message(text, invader, NEXT_BACK_TO_MAP);
      next_state = MS_PLAY;
    }
  }
  game_state.ground_player_state = TC_PLANET_CONQUERED;
  state_changed = 1;
}

void planet_conquered_step() {
  KV_CHECK(!g_conquest_step, 3926);
  map_record* planet = planet_of_battle();
  scoped_flag stepping(g_conquest_step);
  if (planet->view != nullptr && planet->view == shown_view()) {
    screen_hook::show_name_line(planet->name.c_str(), 0);
    screen_hook::show_unit_panel_name(-1, nullptr, 0);
    draw_tactical_map(planet->view, 0, 0, 0, 0);
    tactical_map_refresh(planet->view);
  }
  const int winner = planet->invader >= 0 ? planet->invader : planet->owner;
  KV_CHECK(valid_race(winner), 3241);
  conquer_planet(planet, winner, 0);
  quick_victory_check();
  KV_CHECK(valid_race(fallen_owner_race), 4234);
  char text[200] = {};
  if (check_player_eliminated(fallen_owner_race, text, sizeof text - 1)) {
    // The step runs once more when the game goes on; the fallen owner, out
    // of the game by then, is not announced again.
    pend_box(text, fallen_owner_race, NEXT_END_TURN);
    const int winner_slot_now = slot_of_playing_race(winner);
    next_state = player_kind(winner_slot_now) == PT_LOCAL_HUMAN && winner_slot_now >= 0 ? MS_RUN_SCREEN : MS_PLAY;
  } else {
    game_state.ground_player_state = TC_GROUND_PLAYER_INIT;
    next_state = MS_PLAY;
    if (game_state.game_over) check_victory();
  }
  state_changed = 1;
}

void end_planet_battle() { end_planet_battle(planet_of_battle()); }

void end_planet_battle(map_record* planet) {
  KV_CHECK(planet != nullptr && planet->magic == MAP_MAGIC && !planet->is_space(), kNoPlanetCheck);
  game_state_record& g = game_state;
  g.option_bits |= OPT_AI_LEAVES_EARLY;
  planet_battle_decided = 1;
  const int space_side = map_current_player(&space_map);
  const int invader_race = planet->invader;
  const int invader_slot = slot_of_playing_race(invader_race);
  // The landing code may leave the planet without a side to move (-1).
  const int side = map_current_player(planet);
  set_planet_battle_flag(planet, false);
  planet->invader = -1;
  planet->round_counter = 0;
  planet->battle_turns = 0;
  const bool invader_moves = invader_slot >= 0 && invader_slot == side;
  bool defender_goes_on = false;
  if (invader_slot >= 0 && invader_slot == space_side) {
    if (invader_moves)
      g.player_state = TC_BACK_FROM_GROUND;
    else
      defender_goes_on = true;
  } else if (invader_moves) {
    g.ground_state = TC_GROUND_INIT;
  } else {
    defender_goes_on = true;
  }
  if (defender_goes_on) {
    g.ground_player_state = TC_GROUND_DO_TURN;
    if (the_rules.planet_battle_unwatched(planet)) show_space_view_behind(planet);
  }
  quick_victory_check();
  char text[200] = {};
  if (valid_race(invader_race) && check_player_eliminated(invader_race, text, sizeof text - 1)) {
    pend_box(text, planet->owner, NEXT_END_TURN);
    next_state = MS_RUN_SCREEN;
  } else {
    next_state = MS_PLAY;
  }
  state_changed = 1;
}
