// Ground battle control: the round and side machines of a planet's ground
// phase, the work of each of their steps, and the test whether an invaded
// planet has fallen.
#include "rules/ground_control.h"

#include <algorithm>
#include <vector>

#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "base/scoped_flag.h"
#include "rules/attack_display.h"
#include "rules/conquest.h"
#include "rules/explosions.h"
#include "rules/go_to_orders.h"
#include "rules/hex_info.h"
#include "rules/labels.h"
#include "rules/selection.h"
#include "rules/turn_control.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"
#include "rules/victory.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/savegame.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

int32_t planet_battle_decided = 0;
int32_t fallen_owner_race = -1;

namespace {

constexpr int kRoundsToFall = 6;
constexpr int kRivezevar = 1;
constexpr int kEngineersClass = 10;
constexpr int kFortified = 3;  // highest entrenchment of the ground rounds
constexpr int kCrashPause = 125;
constexpr int kEndTurnPace = 500;

// Check numbers of our own.
constexpr int kTurnIndexCheck = 7461;   // a side machine step with a negative turn index

bool g_ending_turn = false;
// The game was loaded from a save written at the end of a side's turn, after
// that end of turn was counted for the invader's hold.
bool g_end_of_turn_counted = false;

map_record* planet_in_play() {
  map_record* map = current_map;
  KV_CHECK(map != nullptr && map->magic == MAP_MAGIC, kNoPlanetCheck);
  KV_CHECK(!map->is_space(), kNoPlanetCheck);
  return map;
}

bool markers_of(int slot) { return (players[slot].display_flags & PLAYER_MARKERS) != 0; }

// The end of the side's turn: the planet falls, or the next side comes.
void side_done(map_record* planet, bool local_human) {
  update_planet_battle_state(planet);
  const int count = g_end_of_turn_counted ? 0 : 1;
  g_end_of_turn_counted = false;
  if (check_invasion_over(planet, count)) {
    if (local_human) log_control("check_invasion_over() returns false!!! ---------------------\n");
    return;
  }
  end_ground_turn();
  next_ground_side();
}

// The side machine of a human, local or (in a network game) remote.
void human_side(map_record* planet, bool local) {
  game_state_record& g = game_state;
  const char* who = local ? "CONTROL" : "REMOTE CONTROL";
  switch (g.ground_player_state) {
    case TC_GROUND_PLAYER_INIT:
      log_control("%s - TC_GROUND_PLAYER_INIT\n", who);
      g.ground_player_state = TC_GROUND_DO_TURN;
      if (!local) break;
      if (planet->invasion_in_progress()) {
        if (handover_due(planet)) {
          screen_hook::set_one_button_box_next_action(NEXT_STATUS_REPORT);
          next_state = MS_HANDOVER;
        } else {
          next_state = MS_STATUS_REPORT;
        }
        break;
      }
      // A side alone on its planet goes straight on to its turn.
      next_state = MS_PLAY;
      [[fallthrough]];
    case TC_GROUND_DO_TURN:
      log_control("%s - TC_GROUND_DO_TURN\n", who);
      ground_turn_start();
      next_state = MS_RUN_SCREEN;
      break;
    case TC_PLANET_CONQUERED:
      log_control("%s - TC_PLANET_CONQUERED\n", who);
      planet_conquered_step();
      break;
    case TC_INVASION_FAILED: log_control("%s - TC_INVASION_FAILED\n", who); break;
    case TC_GROUND_PLAYER_DONE:
      log_control("%s - TC_GROUND_PLAYER_DONE\n", who);
      side_done(planet, local);
      break;
    default: break;
  }
}

// The side machine of a computer player: its whole turn is one step.
void computer_side(map_record* planet) {
  game_state_record& g = game_state;
  switch (g.ground_player_state) {
    case TC_GROUND_PLAYER_INIT:
      log_control("AI CONTROL - TC_GROUND_PLAYER_INIT\n");
      g.ground_player_state = TC_GROUND_DO_TURN;
      break;
    case TC_GROUND_DO_TURN:
      log_control("AI CONTROL - TC_GROUND_DO_TURN\n");
      ground_turn_start();
      {
        scoped_bits running(g.option_bits, OPT_AI_TURN);
        if (void (*turn)() = registered_computer_players().ground_turn) turn();
      }
      if (g.ground_player_state == TC_GROUND_DO_TURN) g.ground_player_state = TC_GROUND_PLAYER_DONE;
      break;
    case TC_PLANET_CONQUERED:
      log_control("AI CONTROL - TC_PLANET_CONQUERED\n");
      planet_conquered_step();
      break;
    case TC_INVASION_FAILED: log_control("AI CONTROL - TC_INVASION_FAILED\n"); break;
    case TC_GROUND_PLAYER_DONE:
      log_control("AI CONTROL - TC_GROUND_PLAYER_DONE\n");
      side_done(planet, false);
      break;
    default: break;
  }
}

// Whether a unit is still in the planet's list, found without reading any
// record that may have been freed meanwhile.
bool still_on_planet(const map_record* planet, const unit* u) {
  int guard = 0;
  for (const unit* p = planet->units; p != nullptr && ++guard < kListGuard; p = p->next_on_map)
    if (p == u) return true;
  return false;
}

// Rivezevar Engineers fortify the Rivezevar units on the ground next to them.
void engineers_fortify(map_record* planet, unit* engineers) {
  KV_CHECK(is_ground_unit(engineers), 3645);
  KV_CHECK(engineers->map == planet && hex_on_map(planet, engineers->hex), 3646);
  int n[6];
  the_rules.hex_neighbours(engineers->hex, n, planet);
  for (int h : n) {
    if (h < 0) continue;
    unit* g = planet->hexes[static_cast<size_t>(h)].ground;
    if (g != nullptr && g->type != nullptr && g->type->race == kRivezevar) g->entrenchment = kFortified;
  }
}

// An air unit without fuel crashes (it may take its player out of the game).
void crash(map_record* planet, unit* u) {
  if (planet->view == current_view) center_on_hex(planet->view, u->hex, 1);
  play_explosion(u->hex, u, EXPLOSION_DESTROYED, 0);
  delay_ms(kCrashPause);
}

}  // namespace

void ground_turn_control() {
  game_state_record& g = game_state;
  switch (g.ground_state) {
    case TC_GROUND_INIT:
      log_control("CONTROL - TC_GROUND_INIT\n");
      ground_battle_init();
      g.ground_state = TC_GROUND_SIDES;
      g.ground_player_state = TC_GROUND_PLAYER_INIT;
      ground_player_control();
      break;
    case TC_GROUND_SIDES: ground_player_control(); break;
    case TC_GROUND_CONCLUDE: {
      log_control("CONTROL - TC_GROUND_CONCLUDE\n");
      ground_battle_conclude();
      const int space_side = map_current_player(&space_map);
      if (valid_slot(space_side) && players[space_side].human) break;
      if (g.option_bits & OPT_AI_LEAVES_EARLY) {
        log_control("CONTROL - BACK TO SPACE BECAUSE AI LEAVES EARLY...\n");
        g.player_state = TC_BACK_FROM_GROUND;
      } else if (planet_battle_decided) {
        planet_battle_decided = 0;
        log_control("CONTROL - BACK TO SPACE BECAUSE AI CONQUERS PLANET OR INVASION FAILS...\n");
        g.player_state = TC_BACK_FROM_GROUND;
      }
      break;
    }
    default: break;
  }
}

void ground_player_control() {
  game_state_record& g = game_state;
  map_record* planet = planet_in_play();
  KV_CHECK(planet->turn_index >= 0, kTurnIndexCheck);
  if (g.ground_player_state == TC_GROUND_PLAYER_INIT) {
    ground_side_init();
    g.ground_player_kind = player_kind(map_current_player(planet));
  }
  trace_player_kind(g.ground_player_kind);
  switch (g.ground_player_kind) {
    case PT_LOCAL_HUMAN: human_side(planet, true); break;
    case PT_REMOTE_HUMAN: human_side(planet, false); break;
    case PT_AI: computer_side(planet); break;
    default: break;
  }
}

void ground_battle_init() {
  map_record* planet = planet_in_play();
  update_planet_battle_state(planet);
  KV_CHECK(planet->invader >= -1 && planet->invader < NUM_RACES, 359);
  KV_CHECK(valid_race(planet->owner), 360);
  KV_CHECK(planet->invader != planet->owner, 361);
  int a = -1, b = -1;
  the_rules.races_on_planet(planet, &a, &b);
  const int space_side = map_current_player(&space_map);
  int side0 = space_side, side1 = -1;
  if (b < 0) {
    // One race alone moves; an emptied planet keeps the space player as its side.
    if (a >= 0) side0 = slot_of_playing_race(a);
  } else if (valid_slot(space_side) && players[space_side].race == planet->owner) {
    if (planet->invader >= 0)
      side1 = slot_of_playing_race(planet->invader);
    else
      KV_CHECK(!planet->invasion_in_progress(), 3247);
  } else {
    side1 = slot_of_playing_race(planet->owner);
  }
  planet->turn_order[0] = side0;
  planet->turn_order[1] = side1;
  planet->turn_index = (valid_slot(side0) && players[side0].neutral) ? 1 : 0;
}

namespace {

// A ground unit of the side starts its turn fresh: its moves back, its
// status icons and, unless an installation, its blink.
void start_side_unit(unit* u, const map_record* planet) {
  u->set(UNIT_DEFENSIVE_FIRE, false);
  u->movement_used = 0;
  u->set(UNIT_MOVED, false);
  if (!hex_on_map(planet, u->hex)) return;
  if (is_installation(u)) {
    tactical_hex_set_icons(u->view, u->hex, 0, 0);
  } else {
    tactical_hex_set_icons(u->view, u->hex, u->ammo > 0 ? 1 : 0, u->damaged_steps > 0 ? 1 : 0);
    tactical_hex_set_blink(u->view, u->hex, 1);
  }
}

// The icons a unit's start sets on its hex: installations none.
int start_icons(const unit* u) {
  return is_installation(u) ? 0 : (u->ammo > 0 ? 2 : 0) + (u->damaged_steps > 0 ? 1 : 0);
}

// The side's ground units on the planet, read from the planet's list in
// place of the side's whole list. The order of the owner's list decides
// only where two of them on one hex set different icons (the later one's
// stay): then, and only then, the side's list is walked. True when done.
bool start_side_units_from_map(map_record* planet, int side) {
  static std::vector<unit*> units;
  static std::vector<std::pair<int, int>> icons;  // hex, start_icons
  units.clear();
  icons.clear();
  int guard = 0;
  for (unit* u = planet->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) {
    if (u->owner != side || u->map != planet || !is_ground_unit(u)) continue;
    units.push_back(u);
    if (hex_on_map(planet, u->hex)) icons.push_back({u->hex, start_icons(u)});
  }
#ifdef KV_VERIFY_CACHES
  std::vector<unit*> walked;
  guard = 0;
  for (unit* u = players[side].units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner)
    if (u->map == planet && is_ground_unit(u)) walked.push_back(u);
  std::vector<unit*> listed = units;
  std::sort(walked.begin(), walked.end());
  std::sort(listed.begin(), listed.end());
  KV_VERIFY_CACHE(walked == listed, "the side's ground units read from the planet's list");
#endif
  std::sort(icons.begin(), icons.end());
  for (size_t i = 1; i < icons.size(); ++i)
    if (icons[i].first == icons[i - 1].first && icons[i].second != icons[i - 1].second) return false;
  for (unit* u : units) start_side_unit(u, planet);
  return true;
}

}  // namespace

void ground_side_init() {
  map_record* planet = planet_in_play();
  const int side = map_current_player(planet);
  if (side < 0) return;
  count_planet_units(planet);
  player& p = players[side];
  if (!start_side_units_from_map(planet, side)) {
    int guard = 0;
    for (unit* u = p.units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner)
      if (u->map == planet && is_ground_unit(u)) start_side_unit(u, planet);
  }
  if (planet->view == current_view) {
    hexsides_follow_player(planet->view, side);
    set_marker_option(markers_of(side) ? 1 : 0, 0);
    screen_hook::show_name_line(nullptr, 0);
    screen_hook::show_unit_panel(-1, nullptr, -1, -1, 0);
  }
  show_hex_selection(-1, 0);
  mark_units_seen_by_race(p.race, planet);
}

void ground_turn_start() {
  game_state_record& g = game_state;
  map_record* planet = planet_in_play();
  set_viewing_slot(the_rules.viewing_player());
  if (valid_slot(g.viewing_slot)) {
    hexsides_follow_player(planet->view, g.viewing_slot);
    set_marker_option(markers_of(g.viewing_slot) ? 1 : 0, 0);
  }
  const bool planet_current = planet->view == current_view;
  if (!planet->invasion_in_progress()) {
    if (planet_current) {
      screen_hook::set_command_panel(1);
      screen_hook::set_panel_ground_battle(0);
    }
  } else {
    // The side that came from space may go back to space.
    screen_hook::set_command_panel(1);
    screen_hook::set_panel_ground_battle(planet->turn_index == 0 ? 0 : 1);
  }
  if (planet_current || screen_hook::current_screen() != map_screen) {
    screen_hook::set_command_panel(1);
    screen_hook::return_to_map_screen(0);
  }
  // The panels and the screen moved no unit and changed no cargo: for the
  // same viewer the badges drawn above stand.
  if (the_rules.viewing_player() != g.viewing_slot) set_viewing_slot(the_rules.viewing_player());
  KV_VERIFY_CACHE(cargo_badges_shown(), "the cargo badges");
  const int side = map_current_player(planet);
  if (side >= 0) {
    players[side].ground_rp_gained = 0;
    players[side].ground_rp_spent = 0;
  }
  screen_hook::show_rp_line(g.viewing_slot, 0);
  update_planet_battle_state(planet);
  refresh_screen();
}

void end_ground_turn() {
  KV_CHECK(!g_ending_turn, 4027);
  map_record* planet = planet_in_play();
  scoped_flag ending(g_ending_turn);
  // Eliminations first; a game that is over ends here.
  char text[200] = {};
  for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s)
    if (!players[s].out && !players[s].neutral) check_player_eliminated(players[s].race, text, sizeof text - 1);
  if (game_state.game_over) {
    check_victory();
    return;
  }
  // An automatic save for a local human, the planet's units counted, a pause after a computer side.
  const int side = map_current_player(planet);
  const bool local = side >= 0 && player_kind(side) == PT_LOCAL_HUMAN;
  if ((game_state.option_bits & OPT_AUTOSAVE) && local) auto_save();
  count_planet_units(planet);
  if (side < 0 || !players[side].human) pacing_wait(kEndTurnPace);
  // Selection and panels.
  deselect_unit(0);
  if (tactical_map* view = planet->view) {
    const int selected = tactical_map_selected_hex(view);
    tactical_map_unselect(view);
    if (selected >= 0 && view == shown_view()) redraw_tactical_hex(view, selected, 1);
  }
  show_hex_selection(-1, 0);
  show_hex_info(-1, 0);
  // A local human's go-to orders.
  if (local) continue_go_to_orders(side, planet);
  // The side's units: idle marks, entrenchment, air units to supply.
  if (side >= 0) {
    int guard = 0;
    for (unit* u = planet->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) {
      if (u->owner != side) continue;
      if (u->movement_used == 0) {
        u->set(UNIT_IDLE_ROUND, true);
      } else {
        u->set(UNIT_IDLE_ROUND, false);
        u->entrenchment = 0;
      }
      u->set(UNIT_RESUPPLY_DEFERRED, u->has(UNIT_AIR) && the_rules.unit_unmoved(u));
      end_unit_moves(u, 1);
    }
  }
  // The message line and the range tints go; the view's position is kept.
  game_state.option_bits &= ~OPT_MESSAGE_LINE;
  screen_hook::message_timer_stop();
  if (planet->view != nullptr) tactical_map_clear_range_tints(planet->view);
  save_view_position();
}

void next_ground_side() {
  map_record* planet = planet_in_play();
  planet->turn_index += 1;
  const int side1 = planet->turn_order[1];
  if (planet->turn_index == 1 && valid_slot(side1) && players[side1].neutral) planet->turn_index += 1;
  if (planet->invasion_in_progress() && planet->turn_index <= 1) {
    game_state.ground_player_state = TC_GROUND_PLAYER_INIT;
  } else {
    planet->turn_index = 0;
    game_state.ground_state = TC_GROUND_CONCLUDE;
  }
  next_state = MS_PLAY;
  state_changed = 1;
}

void ground_battle_conclude() {
  map_record* planet = planet_in_play();
  // The walk goes over the units as they stood when the round ended. A crash
  // can take a whole player out of the game and free units further down the
  // list, so after one every unit is first looked for in the list again.
  std::vector<unit*> walk;
  int guard = 0;
  for (unit* u = planet->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) walk.push_back(u);
  bool units_died = false;
  for (unit* u : walk) {
    if (units_died && !still_on_planet(planet, u)) continue;
    if (u->has(UNIT_RESUPPLY_DEFERRED)) {
      supply_unit(&unit_selection, u, 0, 1);
      u->set(UNIT_RESUPPLY_DEFERRED, false);
    }
    if (!u->has(UNIT_AIR) && u->has(UNIT_IDLE_ROUND) && u->entrenchment < kFortified) u->entrenchment += 1;
    if (u->type->race == kRivezevar && u->type->unit_class == kEngineersClass) engineers_fortify(planet, u);
    if (u->has(UNIT_AIR) && u->fuel <= 0) {
      crash(planet, u);
      units_died = true;
    }
  }
  planet->round_counter += 1;
  if (planet->round_counter >= game_state.ground_rounds) {
    game_state.option_bits &= ~(OPT_AI_ON_PLANET | OPT_AI_LEAVES_EARLY);
    show_hex_info(-1, 0);
    game_state.player_state = TC_BACK_FROM_GROUND;
  } else {
    game_state.ground_state = TC_GROUND_INIT;
  }
  next_state = MS_PLAY;
  state_changed = 1;
}

int check_invasion_over(map_record* planet, int count) {
  if (conquest_running()) return 0;
  if (planet == nullptr || !planet->invasion_in_progress()) return 0;
  KV_CHECK(planet->owner != planet->invader, 4028);
  int a = -1, b = -1;
  the_rules.city_races_on_planet(planet, &a, &b);
  const bool invader_holds_every_city = a >= 0 && b < 0 && a == planet->invader;
  bool falls = false;
  if (invader_holds_every_city) {
    if (count && planet->rounds_held < kRoundsToFall) planet->rounds_held += 1;
    if (planet->rounds_held >= kRoundsToFall) {
      falls = true;
    } else {
      int c = -1, d = -1;
      the_rules.combat_races_on_planet(planet, &c, &d);
      falls = c >= 0 && d < 0 && c == planet->invader;
    }
  } else if (a >= 0 && b >= 0) {
    planet->rounds_held = 0;
  }
  if (!falls) {
    fallen_owner_race = -1;
    return 0;
  }
  fallen_owner_race = planet->owner;
  planet_falls();
  return 1;
}

void ground_turn_loaded() {
  const game_state_record& g = game_state;
  g_end_of_turn_counted = g.player_state == TC_GROUND_PHASE && g.ground_state == TC_GROUND_SIDES &&
                          g.ground_player_state == TC_GROUND_PLAYER_DONE;
}

void reset_ground_battles() {
  planet_battle_decided = 0;
  fallen_owner_race = -1;
  g_ending_turn = false;
  g_end_of_turn_counted = false;
  reset_conquest_guards();
}
