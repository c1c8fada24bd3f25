/*
 * Does the work at the start and end of game turns and of space players' turns, as called by the
 * turn control. begin_game_turn lists the players in turn_order, next_space_player walks that list
 * through turn_index and sets the next control state, and end_game_turn tests for the end of the
 * game and then pays income. Between players the space view changes hands: its lock, the set of
 * hexes in sight and the drawn units are rebuilt in a fixed order, because the viewing player need
 * not be the one who moves. race_slot must be built before player_income can find a player.
 */
#include "rules/turn_sequence.h"

#include "base/bitset.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "rules/go_to_orders.h"
#include "rules/attack_display.h"
#include "rules/labels.h"
#include "rules/relations.h"
#include "rules/space_hazards.h"
#include "rules/turn_control.h"
#include "rules/victory.h"
#include "world/map_view_hooks.h"
#include "world/rp_amount.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/scenarios.h"
#include "world/sight.h"
#include "world/savegame.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/views.h"
#include "rules/hex_info.h"
#include "rules/selection.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"

namespace {

constexpr int kEliminationTextSize = 199;
// City income by the terrain set of its planet: Mars, Venus, Earth, Moon.
constexpr int kCityIncome[5] = {0, 8, 7, 10, 5};

bool in_the_running(const player& p) { return !p.out && !p.neutral; }

// The set counts hexes from 1, so hex 0 is bit 1. Without a set nothing is in sight.
bool in_sight(int hex) { return space_map.in_sight != nullptr && bitset_test(hex + 1, space_map.in_sight); }

bool on_space_map(const unit* u) { return u->map == &space_map && u->hex >= 0; }

// Drops the space view's cell selection, redrawing that cell when shown.
void unselect_space_cell() {
  tactical_map* view = space_map.view;
  // The hex is read before the selection is dropped, as it is needed afterwards for the redraw.
  const int hex = tactical_map_selected_hex(view);
  tactical_map_unselect(view);
  if (hex >= 0 && view != nullptr && shown_view() == view) redraw_tactical_hex(view, hex, 1);
}

// Every player still in the game is checked for elimination; true when that
// decided the game (the victory check has then run).
bool eliminations_end_game() {
  // The checks need somewhere to write their text; it is not used here, only game_over is.
  char text[kEliminationTextSize + 1];
  for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s)
    if (in_the_running(players[s])) check_player_eliminated(players[s].race, text, kEliminationTextSize);
  if (!game_state.game_over) return false;
  check_victory();
  return true;
}

// The space view passes from the player whose turn ended to the next one.
// A local human handing over to a computer with its moves hidden keeps seeing
// the map as it was: the view is frozen until the next local human's turn.
void hand_over_space_view(int slot, int next) {
  tactical_map* view = space_map.view;
  const bool hidden = (game_state.option_bits & OPT_HIDE_AI_MOVES) != 0;
  if (local_human(slot) && !local_human(next) && hidden) {
    KV_CHECK(!tactical_map_locked(view), 951);
    unshade_space_sight();
    set_space_sight_mode();
    tactical_map_clear_tints(view);
    // The sight is built for the player whose turn ended, and the next loop and the saved copy
    // both depend on it.
    race_spot_all(slot);
    shade_sight();
    set_viewing_slot(slot);
    // The counter bounds the walk, so a list wrongly linked into a ring cannot hang the game. The
    // other list walks here do the same.
    int guard = 0;
    // The next player's ships outside that sight are hidden before the lock, so that the frozen
    // picture does not give them away.
    for (unit* u = players[next].units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner)
      if (!is_ground_unit(u) && on_space_map(u) && !in_sight(u->hex)) tactical_hex_set_units_visible(view, u->hex, 0);
    tactical_map_lock(view, 1);
    copy_hex_set(space_map.in_sight);
  } else if (local_human(next) || !hidden) {
    // The lock is read before it is released, because only a view that was frozen has a saved
    // sight set to unshade and empty.
    const bool was_locked = tactical_map_locked(view) != 0;
    tactical_map_lock(view, 0);
    if (was_locked) {
      unshade_hex_set(game_state.saved_sight_set);
      if (game_state.saved_sight_set != nullptr) bitset_clear(game_state.saved_sight_set, MAX_HEXES);
    }
  }
}

}  // namespace

void build_race_slots() {
  // Races without a player keep -1, which player_income takes as no income.
  for (int32_t& s : race_slot) s = -1;
  for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s) {
    const int race = players[s].race;
    KV_CHECK(valid_race(race), 4193);
    race_slot[race] = s;
  }
}

void begin_game_turn() {
  build_race_slots();
  for (int i = 0; i < num_planet_maps; ++i) {
    map_record& p = planet_maps[i];
    p.round_counter = 0;
    // Battle turns count game turns, not the rounds of the ground battle.
    if (p.invasion_in_progress()) ++p.battle_turns;
  }
  int n = 0;
  // The first pass lists humans and the second computers, each in slot order: with humans in slots
  // 1 and 2 and computers in 0 and 3 the order is 1, 2, 0, 3.
  for (int pass = 0; pass < 2; ++pass)
    for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s)
      if (!players[s].out && (players[s].human != 0) == (pass == 0)) space_map.turn_order[n++] = s;
  turn_order_count = n;
  scenario_turn_bonus();
  // The neutral player is listed (it earns income) but never takes a turn,
  // so the game turn starts with the first player who may move.
  int first = 0;
  while (first < n && !in_the_running(players[space_map.turn_order[first]])) ++first;
  // If nobody may move, this equals the length of the list.
  space_map.turn_index = first;
  screen_hook::set_command_panel(1);
}

void begin_space_turn() {
  KV_CHECK(current_map != nullptr, 3099);
  const int slot = map_current_player(&space_map);
  KV_CHECK(slot >= 0, 397);
  player& p = players[slot];
  KV_CHECK(!p.out, 3160);
  for (int i = 0; i < num_planet_maps; ++i) planet_maps[i].round_counter = 0;
  meet_all_players(slot);
  set_viewing_slot(the_rules.viewing_player());
  int guard = 0;
  for (unit* u = p.units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner) {
    // Only the player's space units are reset here; ground units are passed over.
    if (is_ground_unit(u)) continue;
    u->set(UNIT_DEFENSIVE_FIRE, false);
    u->movement_used = 0;
    u->set(UNIT_MOVED, false);
  }
  tactical_map* view = space_map.view;
  // The view may still be frozen from the turn before, so it is unlocked ahead of the badges,
  // marks and icons set below.
  tactical_map_lock(view, 0);
  // Cargo badges belong to the viewing player, shown again once unlocked.
  show_cargo_badges();
  refresh_planet_marks();
  // Ships blink only when the player to move is a local human looking at his own turn.
  const bool watched = slot == game_state.viewing_slot && local_human(slot);
  guard = 0;
  for (unit* u = p.units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner) {
    if (!on_space_map(u) || is_installation(u)) continue;
    tactical_hex_set_icons(u->view, u->hex, u->ammo > 0 ? 1 : 0, u->damaged_steps > 0 ? 1 : 0);
    if (watched) tactical_hex_set_blink(u->view, u->hex, 1);
  }
  const int viewer = game_state.viewing_slot;
  if (valid_slot(viewer)) {
    hexsides_follow_player(view, viewer);
    set_marker_option((players[viewer].display_flags & PLAYER_MARKERS) ? 1 : 0, 0);
  }
  // When somebody else moves, the view is locked only after its marks and icons are up to date.
  // The copy must be taken now: in_sight still holds the viewer's sight from refresh_planet_marks,
  // and race_spot_all(slot) below builds the mover's.
  if (slot != viewer) {
    tactical_map_lock(view, 1);
    copy_hex_set(space_map.in_sight);
  }
  set_space_sight_mode();
  // The viewer's sight was built just now, and since then only planet and
  // ship hexes were marked.
  if (slot == viewer)
    race_spot_all_again(slot);
  else
    race_spot_all(slot);
  mark_object_hexes_seen(p.race);
  shade_sight();
  show_hex_selection(-1, 0);
  restore_view_position();
  screen_hook::set_command_panel(1);
  refresh_screen();
}

void space_turn_do() {
  KV_CHECK(current_view != nullptr, 4053);
  screen_hook::back_to_map();
  KV_CHECK(current_map != nullptr, 3100);
  const int slot = map_current_player(current_map);
  KV_CHECK(slot >= 0, 398);
  // The gain still includes the income paid by the last end_game_turn, so that figure can be read
  // until this point of the player's next turn.
  players[slot].space_rp_gained = 0;
  players[slot].space_rp_spent = 0;
  screen_hook::show_rp_line(game_state.viewing_slot, 0);
  map_drag_hover(nullptr);
  map_drag_hover(current_view);
}

void end_space_player_turn() {
  KV_CHECK(current_map != nullptr, 3098);
  const int slot = map_current_player(current_map);
  KV_CHECK(slot >= 0, 396);
  player& p = players[slot];
  const bool local = local_human(slot);
  // The save is made before any of the closing work, so it holds the turn as the player left it.
  if ((game_state.option_bits & OPT_AUTOSAVE) && local_human(map_current_player(&space_map))) auto_save();
  if (!p.human) pacing_wait(500);
  // begin_space_turn restores this position, so it is saved before the selection and the current
  // map are changed.
  save_view_position();
  deselect_unit(0);
  ensure_space_map_current();
  unselect_space_cell();
  show_hex_selection(-1, 0);
  show_hex_info(-1, 0);
  // Go-to orders run before the unmoved test below, so the test sees ships that travelled on such
  // an order in their final state.
  if (local) continue_go_to_orders(slot, &space_map);
  int guard = 0;
  for (unit* u = p.units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner) {
    if (u->map != &space_map) continue;
    // The flag only marks the ship; end_game_turn does the supplying once all players have moved.
    u->set(UNIT_RESUPPLY_DEFERRED, the_rules.unit_unmoved(u) != 0);
    end_unit_moves(u, local ? 1 : 0);
  }
  // The hazards can cost a player ships, so they come before the elimination check.
  black_hole_drain(slot);
  ion_storm_events();
  if (eliminations_end_game()) return;
  meet_all_players(slot);
  decay_relation_memories(p.race);

  KV_CHECK(turn_order_count >= 1, 4128);
  // turn_index itself is advanced later, in next_space_player. The remainder wraps the last player
  // to the first: with 3 listed and index 2, (2 + 1) % 3 gives 0. The check above rules out a
  // division by zero.
  const int next = space_map.turn_order[(space_map.turn_index + 1) % turn_order_count];
  KV_CHECK(next >= 0 && next < num_players && next < MAX_PLAYERS, 4127);
  hand_over_space_view(slot, next);

  // The next player's sight decides which units are drawn.
  tactical_map* view = space_map.view;
  guard = 0;
  for (unit* u = space_map.units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) {
    KV_CHECK(!is_ground_unit(u), 112);
    KV_CHECK(u->hex >= 0, 174);
    tactical_hex_set_units_visible(view, u->hex, 0);
  }
  unshade_space_sight();
  tactical_map_clear_range_tints(view);
  game_state.option_bits &= ~OPT_MESSAGE_LINE;
  screen_hook::message_timer_stop();
}

// Players who are out and the neutral one are passed over. The index grows on every pass, so the
// loop ends at the latest when the list does, and the game turn then concludes.
void next_space_player() {
  for (;;) {
    ++space_map.turn_index;
    if (space_map.turn_index >= turn_order_count) {
      game_state.space_state = TC_SPACE_CONCLUDE;
      break;
    }
    const int slot = map_current_player(&space_map);
    if (slot >= 0 && in_the_running(players[slot])) {
      game_state.player_state = TC_SPACE_PLAYER_INIT;
      break;
    }
  }
  next_state = MS_PLAY;
  state_changed = 1;
}

void end_game_turn() {
  // With a turn_limit of 10 the game ends when the counter goes from 9 to 10, before supply and
  // income are handled.
  ++space_map.round_counter;
  // A game loaded with its counter already past the limit ends too.
  if (space_map.round_counter >= game_state.turn_limit) {
    check_victory();
    return;
  }
  for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s) {
    if (!in_the_running(players[s])) continue;
    int major = 0, minor = 0;
    victory_condition_met(players[s].race, &major, &minor);
    // Only a major victory ends the game early; a minor one is ignored at this point.
    if (major) {
      check_victory();
      return;
    }
  }
  int guard = 0;
  for (unit* u = space_map.units; u != nullptr && ++guard < kListGuard; u = u->next_on_map)
    if (u->has(UNIT_RESUPPLY_DEFERRED)) supply_unit(&unit_selection, u, 0, 1);
  for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s) {
    player& p = players[s];
    // Only players who are out are skipped, so the neutral player is paid too.
    if (p.out) continue;
    const int income = player_income(p.race);
    p.income = income;
    add_rp(p.rp, income);
    p.space_rp_gained += income;
  }
  drift_relations();
}

// An unknown race, or one without a player, earns 0. Otherwise the sum covers ground installations
// and cities: two cities on planets of terrain set 3 and one of set 4 bring 10 + 10 + 5 = 25.
int player_income(int race) {
  if (!valid_race(race)) return 0;
  const int slot = race_slot[race];
  if (!valid_slot(slot)) return 0;
  const player& p = players[slot];
  int income = 0;
  int guard = 0;
  for (const unit* u = p.units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner)
    if (is_installation(u) && is_ground_unit(u)) income += the_rules.installation_income(u->map, u->type);
  guard = 0;
  for (const city* c = p.cities; c != nullptr && ++guard < kListGuard; c = c->next_of_owner) {
    // A city without a map gets set 0, which the range test below leaves out.
    const int set = c->map != nullptr ? c->map->terrain_set : 0;
    if (set >= 1 && set <= 4) income += kCityIncome[set];
  }
  return income;
}

// This leaves the view unlocked and in_sight holding the viewing player's sight. begin_space_turn
// builds on both, so calls that change either must not come in between.
void refresh_planet_marks() {
  tactical_map* view = space_map.view;
  tactical_map_lock(view, 0);
  if (view != nullptr) tactical_map_clear_marks(view);
  race_spot_all(game_state.viewing_slot);
  shade_sight();
  for (int i = 0; i < num_planet_maps; ++i) {
    const map_record& p = planet_maps[i];
    const bool known = the_rules.planet_known_to_viewer(i) != 0;
    tactical_hex_set_cycling(view, p.planet_hex, known ? 1 : 0);
    // The battle icon is withheld for a planet the viewer does not know, so an invasion there is
    // not revealed.
    tactical_hex_set_icons(view, p.planet_hex, 0, known && p.invasion_in_progress() ? kBattleIcon : 0);
  }
}

void ensure_sight_sets() {
  // An existing set is kept with its contents, so repeated calls neither leak nor clear it.
  if (space_map.in_sight == nullptr) space_map.in_sight = bitset_alloc(MAX_HEXES);
}
