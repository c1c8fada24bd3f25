// Planet entry and invasion states.
#include "rules/planet_entry.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "base/scoped_flag.h"
#include "rules/relations.h"
#include "rules/selection.h"
#include "rules/turn_control.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/map_screens.h"
#include "world/views.h"

namespace {

// Set while start_ground_phase runs, so that a nested call stops at check 3672.
bool g_entering = false;
// A flag of its own: ai_enter_planet runs inside start_ground_phase, so testing g_entering there
// would fail on the computer's normal path.
bool g_ai_entering = false;

// Both races go to war with each other.
void war_both_ways(const map_record* planet) {
  // relation_cell is fatal for races outside 0..7, so the planet needs a valid owner and its
  // invader must already have been found.
  declare_war(planet->invader, planet->owner);
  declare_war(planet->owner, planet->invader);
}

// The planet on screen with the main command panel and no unit panel;
// hovering follows the view (restart 1) or stops.
void planet_on_screen(map_record* planet, bool restart_hover) {
  // Goes first because the hover restart below takes current_view, which is to be the view chosen
  // by this call.
  enter_planet_map(planet);
  screen_hook::set_command_panel(1);
  screen_hook::end_right_drag();
  // Hovering is stopped in either case; with restart_hover it then begins afresh on the new view.
  map_drag_hover(nullptr);
  if (restart_hover) map_drag_hover(current_view);
  show_hex_selection(-1, 0);
}

// Where the human goes on: the landing of more transports returns to the
// invasion result, anything else to the ground phase.
void go_on_from_space(bool landing_more) {
  if (landing_more) {
    // Landing mode is used up here, so the next entry without it goes on to the ground phase.
    game_state.option_bits &= ~OPT_LANDING_MODE;
    next_state = MS_INVASION_RESULT;
  } else {
    game_state.player_state = TC_GOTO_GROUND;
    next_state = MS_PLAY;
  }
  state_changed = 1;
}

// The check numbers come from the caller, so a failure tells which invasion state found the planet
// missing or damaged.
map_record* ground_phase_planet(int null_check, int magic_check) {
  map_record* planet = game_state.ground_phase_planet;
  KV_CHECK(planet != nullptr, null_check);
  KV_CHECK(planet->magic == MAP_MAGIC, magic_check);
  return planet;
}

// Gives -1 when the space map has no valid player to move.
int space_race() {
  const int slot = map_current_player(&space_map);
  return valid_slot(slot) ? players[slot].race : -1;
}

}  // namespace

// Sorts the entry into one of five paths. A computer player goes to ai_enter_planet at once. For a
// human the rules are asked in order whether the battle starts, continues or is over, and the
// first yes decides; with no yes, the invasion result state takes over.
void start_ground_phase(unit_selection_record* selection, map_record* planet) {
  KV_CHECK(planet != nullptr, 3530);
  KV_CHECK(planet->magic == MAP_MAGIC, 3531);
  KV_CHECK(!g_entering, 3672);
  scoped_flag entering(g_entering);
  if (player_kind(map_current_player(&space_map)) == PT_AI) {
    ai_enter_planet(selection, planet);
    return;
  }
  // The invasion functions read the planet from here and not from an argument, so it must be set
  // before any of them is called.
  game_state.ground_phase_planet = planet;
  if (the_rules.planet_battle_starting(planet)) {
    KV_CHECK(the_rules.race_on_map(space_race(), planet), 3532);
    invasion_begins(selection);
  } else if (the_rules.planet_battle_continues(planet)) {
    KV_CHECK(the_rules.race_on_map(space_race(), planet), 3533);
    invasion_continues(selection);
  } else if (the_rules.planet_held_by_owner(planet)) {
    invasion_over(selection);
  } else {
    // The invasion-result state decides what became of this planet.
    enter_planet_map(planet);
    screen_hook::set_command_panel(1);
    screen_hook::end_right_drag();
    screen_hook::show_hex_tooltip(-1, -1, -1, -1, 0);
    map_drag_hover(nullptr);
    map_drag_hover(current_view);
    show_hex_selection(-1, 0);
    // The result state is the next one in any case, so landing mode is dropped without being
    // looked at.
    game_state.option_bits &= ~OPT_LANDING_MODE;
    next_state = MS_INVASION_RESULT;
    state_changed = 1;
  }
}

// Leaves current_view on the space map while current_map and current_hexes belong to the planet.
// Code that runs during an unwatched battle must therefore not take current_view for the view of
// current_map.
void show_space_view_behind(map_record* planet) {
  tactical_map* space_view = space_map.view;
  if (current_view != space_view) {
    set_current_map(&space_map);
    show_hex_selection(-1, 0);
  }
  tactical_map_unselect(space_view);
  if (space_view != nullptr && space_view == shown_view()) {
    draw_tactical_map(space_view, 0, 0, 0, 0);
    tactical_map_refresh(space_view);
  }
  // Set last, because set_current_map above may just have made the space map current.
  current_map = planet;
  // An empty hex list gives null, so current_hexes never points at storage without hexes.
  current_hexes = planet->hexes.empty() ? nullptr : planet->hexes.data();
}

void enter_planet_map(map_record* planet) {
  KV_CHECK(planet != nullptr, 4068);
  KV_CHECK(planet->magic == MAP_MAGIC, 4069);
  KV_CHECK(current_view != nullptr, 4070);
  // An unwatched battle must not take the screen away from the space view, so the planet's view is
  // neither made current nor drawn.
  if (the_rules.planet_battle_unwatched(planet)) {
    show_space_view_behind(planet);
    return;
  }
  set_current_map(planet);
  show_hex_selection(-1, 0);
  if (planet->view == shown_view()) draw_tactical_map(planet->view, 0, 0, 0, 0);
}

void invasion_begins(unit_selection_record*) {
  map_record* planet = ground_phase_planet(344, 345);
  // The invader has to be known before war_both_ways uses it.
  find_invader_race(planet);
  set_planet_battle_flag(planet, true);
  war_both_ways(planet);
  planet_on_screen(planet, false);
  // A new battle goes straight to the ground phase; unlike the two functions below, this one does
  // not look at landing mode.
  game_state.player_state = TC_GOTO_GROUND;
  next_state = MS_PLAY;
  state_changed = 1;
}

void invasion_continues(unit_selection_record*) {
  map_record* planet = ground_phase_planet(350, 351);
  // The opposite of check 372 in invasion_over: the caller's choice of path must agree with the
  // planet's own state.
  KV_CHECK(planet->invasion_in_progress(), 371);
  planet_on_screen(planet, false);
  go_on_from_space((game_state.option_bits & OPT_LANDING_MODE) != 0);
}

void invasion_over(unit_selection_record*) {
  map_record* planet = ground_phase_planet(367, 368);
  KV_CHECK(!planet->invasion_in_progress(), 372);
  // Without an invader the field holds -1, as it does in ai_enter_planet when one side is absent.
  planet->invader = -1;
  planet_on_screen(planet, true);
  go_on_from_space((game_state.option_bits & OPT_LANDING_MODE) != 0);
}

void ai_enter_planet(unit_selection_record*, map_record* planet) {
  KV_CHECK(!g_ai_entering, 4422);
  KV_CHECK(planet != nullptr, 3233);
  KV_CHECK(planet->magic == MAP_MAGIC, 3234);
  KV_CHECK(ground_round_available(planet), 3235);
  scoped_flag entering(g_ai_entering);
  game_state.option_bits |= OPT_AI_ON_PLANET;
  game_state.option_bits &= ~OPT_AI_LEAVES_EARLY;
  game_state.ground_phase_planet = planet;
  // A race that is not found stays -1. Two races mean a battle; fewer mean the planet has no
  // invader and its battle flag is cleared.
  int a = -1, b = -1;
  the_rules.races_on_planet(planet, &a, &b);
  if (a < 0 || b < 0) {
    planet->invader = -1;
    set_planet_battle_flag(planet, false);
  } else {
    find_invader_race(planet);
    // Stops here rather than in relation_cell, which would be fatal for an invader of -1.
    KV_CHECK(planet->invader >= 0, 3238);
    set_planet_battle_flag(planet, true);
    war_both_ways(planet);
  }
  // No next state is set on this path, unlike the human ones; the caller goes on after the planet
  // is prepared.
  enter_planet_map(planet);
  refresh_screen();
}
