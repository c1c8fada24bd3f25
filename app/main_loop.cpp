/*
 * Runs the program as a state machine: each pass looks at the current state and carries out its
 * action. Screen states show a screen and pump events until state_changed is set, while rule
 * states call the turn control or store the next state themselves. Handlers that leave the state
 * alone depend on the code run by those events to have changed it. An abandoned game arrives as an
 * exception out of the turn control and is turned into a set-up state here.
 */
#include "app/main_loop.h"

#include <cstdio>

#include "base/exception.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/memory.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media_files.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "world/census.h"
#include "world/world_reset.h"
#include "app/startup.h"
#include "media/sound_fx.h"
#include "rules/ground_control.h"
#include "rules/turn_control.h"
#include "screens/network_hooks.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "rules/unit_commands.h"

namespace {

void show(screen* s) {
  if (s) s->screen_show();
}

// With a null screen nothing is shown, but events are still pumped until the state changes.
void show_and_run(screen* s, int32_t* state) {
  show(s);
  run_screen_loop(state);
}

void play(int32_t* state) {
  try {
    if (*state == MS_PLAY && kv::run_step("turn_control_step")) turn_control_step();
  } catch (const abandon_game&) {
    if (kv::run_step("stop_sounds")) stop_sounds(0, 0, 0);
    if (kv::run_step("reset_world")) reset_world();
    // The exception may have left an idle pump pass halfway, with its guard still set. Every later
    // pass would then return at once.
    idle_pump_clear_guard();
    // A box that waited for its time-out gives back what it held.
    message_boxes_reset();
    *state = game_state.custom_war ? MS_WAR_SETUP : MS_BATTLE_SELECT;
  }
}

void title(int32_t* state) {
  try {
    show_and_run(title_screen, state);
  } catch (...) {
    // Whatever exception escapes the title screen ends the game here and does not reach the main
    // loop.
    shutdown_game();
  }
}

void handover(int32_t* state) {
  show(interstitial_screen);
  if (one_button_box) {
    // The next action was stored by the turn control before it chose this state.
    one_button_box->race_picture = -1;
    message_box_set_text(one_button_box, game_text ? game_text[92] : nullptr);
  }
  show_and_run(one_button_box, state);
}

void status_report(int32_t* state) {
  // In a network game the report waits until all are ready. Until then the current screen keeps
  // running.
  if ((game_state.option_bits & OPT_NETWORK) && !net_all_ready()) {
    *state = MS_RUN_SCREEN;
    return;
  }
  show_and_run(status_report_screen, state);
}

// Stores the next state before the early exits, so each of them leads back to the running screen.
// The map is taken before back_to_map, and the rest works on that one whatever current_map is
// afterwards.
void invasion_result(int32_t* state) {
  map_record* map = current_map;
  if (map && map->view && shown_view() == map->view) set_command_panel(1);
  back_to_map();
  *state = MS_RUN_SCREEN;
  if (!map) return;
  int slot = map_current_player(map);
  if (!valid_slot(slot)) return;
  int race = players[slot].race;
  if (the_rules.race_on_map(race, map)) return;
  // The race owns the planet but has nothing left on it. The invasion flag is set first, then the
  // check for the end of the invasion runs, and no box is shown.
  if (map->owner == race) {
    map->flags |= MAP_INVASION_IN_PROGRESS;
    check_invasion_over(map, 0);
    return;
  }
  if (one_button_box) {
    const char* format = game_text ? game_text[368] : "%s";
    // The entry holds one %s for the planet's name; the box keeps 200 characters.
    std::snprintf(one_button_box->text, sizeof one_button_box->text, format, map->name.c_str());
    one_button_box->race_picture = map->owner;
    one_button_box->next_action = 9;
  }
  // Only shown, not run: the next pass, in MS_RUN_SCREEN, pumps the events that serve the box.
  show(one_button_box);
}

// The order of the cases matters. A space player who is missing or out hands control straight to
// the turn control. Otherwise a planet side without a human player has its ground turn ended
// first. Only when both sides are human does play return to the space map without passing through
// the turn control.
void leave_planet(int32_t* state) {
  int space_slot = map_current_player(&space_map);
  int planet_slot = current_map ? map_current_player(current_map) : -1;
  bool space_out = !valid_slot(space_slot) || players[space_slot].out;
  bool planet_human = valid_slot(planet_slot) && players[planet_slot].human;
  bool space_human = valid_slot(space_slot) && players[space_slot].human;
  if (space_out) {
    *state = MS_PLAY;
    game_state.player_state = TC_BACK_FROM_GROUND;
  } else if (!planet_human) {
    end_ground_turn();
    *state = MS_PLAY;
    game_state.player_state = TC_BACK_FROM_GROUND;
  } else if (space_human) {
    *state = MS_RUN_SCREEN;
    leave_ground_map(&unit_selection);
    KV_CHECK(current_map == &space_map, 4141);
  } else {
    *state = MS_PLAY;
    game_state.player_state = TC_BACK_FROM_GROUND;
  }
}

}  // namespace

// The flag is cleared on entry so that a change left over from earlier work cannot end the loop at
// once, and on exit so that the next loop starts clean. A negative result from pump_events also
// ends it.
void run_screen_loop(int32_t* /*state*/) {
  state_changed = 0;
  while (pump_events() >= 0 && !state_changed) {
  }
  state_changed = 0;
}

void main_loop_step(int32_t* state) {
  switch (*state) {
    case MS_PLAY: play(state); break;
    case MS_INTRO: show_and_run(intro_screen, state); break;
    case MS_BATTLE_SELECT: show_and_run(battle_select_screen, state); break;
    case MS_LOAD_GAME: show_and_run(load_screen, state); break;
    case MS_WAR_SETUP: show_and_run(war_setup_screen, state); break;
    case MS_BRIEFING: show_and_run(briefing_screen, state); break;
    case MS_NET_CONNECT: show_and_run(net_connect_screen, state); break;
    case MS_END_SCREEN: show_and_run(end_screen, state); break;
    case MS_TITLE: title(state); break;
    case MS_RUN_SCREEN: run_screen_loop(state); break;
    case MS_HANDOVER: handover(state); break;
    case MS_STATUS_REPORT: status_report(state); break;
    case MS_INVASION_RESULT: invasion_result(state); break;
    // The screen already up keeps running until something asks for a change. The state stored then
    // is overwritten, so the end screen always follows.
    case MS_MAJOR_VICTORY:
    case MS_MINOR_VICTORY:
      run_screen_loop(state);
      *state = MS_END_SCREEN;
      break;
    case MS_NO_VICTORY:
      run_screen_loop(state);
      *state = MS_BACK_TO_TITLE;
      break;
    case MS_BACK_TO_TITLE:
      *state = MS_TITLE;
      if (kv::run_step("reset_world")) reset_world();
      if (kv::run_step("animation_timers_stop")) animation_timers_stop();
      game_state.game_over = 0;
      break;
    case MS_LEAVE_PLANET: leave_planet(state); break;
    default: break;  // MS_NOTICE, MS_IDLE and unknown values: nothing
  }
}

void main_loop(int32_t* state) {
  for (;;) main_loop_step(state);
}
