// The unit command layer: buying, making a unit current, the next unit, undo,
// the planet terrain view and the badge switch.
#include "rules/unit_commands.h"

#include "base/bitset.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "platform/clock.h"
#include "rules/attack_display.h"
#include "rules/deployment.h"
#include "rules/hex_info.h"
#include "rules/labels.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "rules/selection.h"
#include "rules/ground_control.h"
#include "rules/turn_control.h"
#include "rules/unit_destruction.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/sight.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"


namespace {

constexpr int kComputerPause = 700;
constexpr int kCentrePause = 600;
constexpr int kPlacedPause = 400;

void redraw_current_view(int refresh) {
  draw_tactical_map(current_view, 0, 0, 0, 0);
  if (refresh) refresh_screen();
}

// A space-map cell selected in the space view, unlocked for the call when
// the view is locked and the hex seen.
void select_space_cell(const unit* u, bool visible, bool locked) {
  tactical_map* view = space_map.view;
  // The lock is lifted only if it was set and the hex is seen, and it is put back after the
  // selection, so the caller finds the view locked or unlocked as it was.
  const bool unlock = visible && locked;
  if (unlock) tactical_map_lock(view, 0);
  tactical_map_select_hex(view, u->hex, 1);
  if (unlock) tactical_map_lock(view, 1);
}

// A ground unit, or one standing in the air layer, never stands on the space map.
void check_not_ground_in_space(const unit* u, int ground_check, int air_check) {
  // A null unit or one on another map passes untested, so focus_unit can hand over next_on_map
  // even at the end of the list.
  if (u == nullptr || u->map != &space_map) return;
  KV_CHECK(u->type == nullptr || !u->type->ground, ground_check);
  KV_CHECK(!u->has(UNIT_AIR), air_check);
}

}  // namespace

void clear_unit_selection(unit_selection_record* selection) {
  if (selection != nullptr) selection->selected = nullptr;
}

// The balance is not tested here: a caller must compare the price with the player's RP first, as
// purchase_unit and the services do. The line redrawn is that of the viewing player, who need not
// be the one charged.
void charge_player(int slot, int ground, int price) {
  KV_CHECK(valid_slot(slot), 846);
  player& p = players[slot];
  p.rp -= price;
  screen_hook::show_rp_line(game_state.viewing_slot, 0);
  (ground ? p.ground_rp_spent : p.space_rp_spent) += price;
}

void pace_computer_action(const unit* u) {
  if (u == nullptr || player_kind(u->owner) != PT_AI) return;
  // A carried unit has no hex on the map and gets no pause. The hex test comes first, so
  // can_see_hex is asked only about a real hex.
  if (!hex_on_map(u->map, u->hex) || !the_rules.can_see_hex(u->map, u->hex)) return;
  pacing_wait(kComputerPause);
  pacing_start();
}

int purchase_unit(unit_selection_record* selection, int slot, int type_index, int hex, map_record* map) {
  KV_CHECK(map != nullptr, 1899);
  KV_CHECK(map->magic == MAP_MAGIC, 1898);
  KV_CHECK(hex >= 0 && hex <= map->last_hex, 1900);
  KV_CHECK(type_index >= 0 && type_index < num_unit_types, 845);
  const unit_type* type = &unit_types[type_index];
  // Ground types go only on planet maps and all other types only on the one space map. A mismatch
  // is a caller's error and fatal, not a refusal.
  if (type->ground)
    KV_CHECK(!map->is_space(), 3187);
  else
    KV_CHECK(map == &space_map, 3188);
  // The player is read only once its slot is known to be one.
  KV_CHECK(valid_slot(slot), 846);
  KV_CHECK(type->race == players[slot].race, 3189);
  // An installation's price depends on the map it is built on, so it is asked of the rules; any
  // other type has its flat cost.
  const int price = type->installation ? the_rules.installation_cost(map, type) : type->cost;
  // This is the one ordinary refusal. It comes before RP, deployment marks or units are touched,
  // so a caller can go on after a 0.
  if (!can_buy_unit(map, slot, type_index)) return 0;
  // The bomb leaves no unit standing, so it needs no deployment hex and any hex of the map will
  // do.
  const bool bomb = type->ground && type->unit_class == kGroundClassNeutroniumBomb;
  if (!bomb) {
    mark_deploy_hexes(slot, type, map);
    KV_CHECK(map->deploy_set != nullptr, 3094);
    // The set keeps hex n at bit n + 1, so hex 0 is tested at bit 1.
    KV_CHECK(bitset_test(hex + 1, map->deploy_set), 843);
  }
  KV_CHECK(players[slot].rp >= price, 847);
  charge_player(slot, type->ground, price);
  // Sight and lock are read before the unit is placed. What reveal_around_bought_ship uncovers
  // later therefore cannot change whether the purchase is shown or whether the lock is put back.
  const bool visible = the_rules.can_see_hex(map, hex) != 0;
  const bool locked = map->is_space() && tactical_map_locked(space_map.view);
  log_unit_action("purchase unit type %d at hex %d for player %d, price %d\n", type_index, hex, slot, price);
  // The price is already paid at this point. No unit record is made, and the result is 1 as for
  // any purchase.
  if (bomb) {
    detonate_nuke(selection, map, hex);
    return 1;
  }
  const bool unlocked = map->is_space() && visible && locked;
  if (unlocked) tactical_map_lock(space_map.view, 0);
  // The complex needs both right-hand neighbours on the map. This is tested before new_unit, so a
  // complex at the edge never gets a record; kill_unit relies on the same two neighbours.
  if (type->ground && type->unit_class == MILITARY_COMPLEX_CLASS) {
    int nb[6];
    the_rules.hex_neighbours(hex, nb, map);
    KV_CHECK(nb[SLOT_RIGHT_UPPER] >= 0, 3360);
    KV_CHECK(nb[SLOT_RIGHT_LOWER] >= 0, 3361);
  }
  unit* bought = new_unit(map, hex, type_index);
  tactical_hex_set_units_visible(map->view, hex, 1);
  reveal_around_bought_ship(bought);
  // The purchase is shown only when its map is on display and the hex was already seen. A hex off
  // the screen is first centred, with a pause before the view jumps and another once the unit is
  // drawn.
  if (map->view == current_view && visible) {
    if (!tactical_hex_on_screen(current_view, hex)) {
      pacing_start();
      pacing_wait(kCentrePause);
      center_on_hex(current_view, hex, 1);
    }
    redraw_current_view(1);
    pacing_wait(kPlacedPause);
    pacing_start();
  }
  if (unlocked) tactical_map_lock(space_map.view, 1);
  return 1;
}

int select_unit(unit_selection_record* selection, unit* u) {
  // focus_unit treats a unit without a map or a valid hex as fatal, so such units, carried ones
  // among them, are turned away here with 0.
  if (u == nullptr || u->map == nullptr || !hex_on_map(u->map, u->hex)) return 0;
  return focus_unit(selection, u);
}

int focus_unit(unit_selection_record* selection, unit* u) {
  if (u == nullptr) return 0;
  map_record* map = u->map;
  KV_CHECK(map != nullptr && map->magic == MAP_MAGIC, 3839);
  // The unit's map becomes the current map; the view shown stays.
  if (map != current_map) {
    current_map = map;
    current_hexes = map->hexes.empty() ? nullptr : map->hexes.data();
  }
  KV_CHECK(u->live() && !u->has(UNIT_DEAD), 4145);
  KV_CHECK(hex_on_map(map, u->hex), 3840);
  check_not_ground_in_space(u, 3841, 3842);
  check_not_ground_in_space(u->next_on_map, 3843, 4050);
  const bool visible = the_rules.can_see_hex(map, u->hex) != 0;
  const bool locked = map->is_space() && tactical_map_locked(space_map.view);
  if (visible && u->view == current_view && !tactical_hex_on_screen(current_view, u->hex)) {
    center_on_hex(current_view, u->hex, 1);
    redraw_current_view(1);
  }
  // The caller's record is set before the game's own selection. The two can differ afterwards if
  // select_given_unit does not take the unit, which is why the result is read from game_state.
  selection->selected = u;
  selection->time_ms = platform::now_ms();
  // The old selection must be read before select_given_unit replaces it. The map is compared as
  // well as the hex, because hex 40 of a planet and hex 40 of space are different places.
  unit* previous = game_state.selected_unit;
  const bool same_hex = previous != nullptr && previous->map == map && previous->hex == u->hex;
  KV_CHECK(current_map == map, 3933);
  select_given_unit(u, 0, 1);
  idle_tick();
  if (!same_hex) {
    // The unit left may have died or been loaded since it was selected, so its record and hex are
    // tested before its cell is touched. Its blinking stops only when it has no moves left.
    if (previous != nullptr && previous->live() && hex_on_map(previous->map, previous->hex) &&
        !the_rules.unit_has_moves(previous))
      tactical_hex_set_blink(previous->view, previous->hex, 0);
    update_side_sight();
    if (visible) screen_hook::set_command_panel(2);
    if (map->is_space()) select_space_cell(u, visible, locked);
    if (!locked) set_map_view_normal();
    if (visible) show_hex_selection(u->hex, 0);
  }
  // On a planet the hex is marked again on every call, even when the new unit shares the hex of
  // the old one. The space view marks it only when the hex changes.
  if (!map->is_space()) {
    tactical_map_unselect(u->view);
    tactical_map_select_hex(u->view, u->hex, 1);
  }
  if (visible) redraw_current_view(1);
  pacing_start();
  idle_tick();
  return game_state.selected_unit == u ? 1 : 0;
}

// The step starts from game_state.selected_unit and not from the record passed in, so a unit must
// already be selected.
void select_next_unit(unit_selection_record*, int backwards, int refresh) {
  unit* current = game_state.selected_unit;
  KV_CHECK(current != nullptr, 958);
  update_side_sight();
  unit* next = backwards ? the_rules.previous_unit_on_map(current, 1) : the_rules.next_unit_on_map(current, 1);
  KV_CHECK(next != nullptr, 959);
  KV_CHECK(next->live(), 960);
  // The step can come back to the same unit, for instance when no other qualifies. Its range then
  // stays, and only the panel and the view are renewed.
  if (next != current) {
    // The range of the unit left goes before the next one's is shown.
    clear_move_range();
    make_selected_unit(next);
    KV_CHECK(game_state.selected_unit == next, 961);
  }
  screen_hook::set_command_panel(2);
  tactical_map_select_hex(next->view, next->hex, 1);
  set_map_view_normal();
  show_hex_selection(next->hex, 0);
  KV_CHECK(next->view == current_view, 3412);
  if (the_rules.can_see_hex(next->map, next->hex)) center_on_hex(current_view, next->hex, 1);
  draw_tactical_map(current_view, 0, 0, 0, 0);
  if (refresh) refresh_screen();
}

void reselect_unit(unit* u) {
  // The selection is made inside the condition of the check, so the condition has to be evaluated
  // in every build.
  KV_CHECK(u != nullptr && select_unit_at_hex(u->map, u->hex, 0, 0, 0), 342);
  if (!the_rules.unit_has_moves(u)) tactical_hex_set_blink(u->view, u->hex, 0);
  KV_CHECK(game_state.selected_unit != nullptr, 817);
  screen_hook::set_command_panel(2);
  if (the_rules.can_see_hex(u->map, u->hex)) tactical_map_select_hex(u->view, u->hex, 1);
  set_map_view_normal();
  show_hex_selection(u->hex, 0);
}

void select_and_center_unit(unit* u) {
  // As in reselect_unit, the check's condition does the selecting. The view is then centred
  // without a sight test, so the unit's view must be the one shown.
  KV_CHECK(u != nullptr && select_unit_at_hex(u->map, u->hex, 1, 0, 0), 476);
  tactical_map_select_hex(u->view, u->hex, 1);
  set_map_view_normal();
  show_hex_selection(u->hex, 0);
  KV_CHECK(u->view == current_view, 3405);
  center_on_hex(current_view, u->hex, 1);
}

void undo_move(unit_selection_record*) {
  KV_CHECK(game_state.selected_unit != nullptr, 822);
  undo_last_move();
  screen_hook::set_command_panel(2);
  refresh_screen();
}

void leave_ground_map(unit_selection_record*) {
  // A second call that arrives while the ground turn is still being ended returns at once, so the
  // turn is not ended twice.
  static bool leaving = false;
  if (leaving) return;
  leaving = true;
  end_ground_turn();
  show_hex_info(-1, 0);
  go_to_space_view_redraw();
  leaving = false;
}

void view_planet_terrain(int enter) {
  unit* u = game_state.selected_unit;
  KV_CHECK(u != nullptr, 334);
  KV_CHECK(u->type != nullptr && !u->type->ground, 336);
  map_record* planet = the_rules.planet_adjacent_to_hex(u->hex);
  KV_CHECK(planet != nullptr, 337);
  KV_CHECK(planet->magic == MAP_MAGIC, 338);
  // This happens before enter is tested: with enter 0 the planet is marked as seen and the space
  // map stays on display.
  mark_units_seen_by_race(u->type->race, planet);
  if (!enter) return;
  // The ship is remembered before deselect_unit lets go of the selection, since nothing after that
  // would tell which ship opened the view.
  game_state.planet_view_unit = u;
  deselect_unit(0);
  set_current_map(planet);
  screen_hook::set_command_panel(1);
  screen_hook::end_right_drag();
  map_drag_hover(nullptr);
  map_drag_hover(planet->view);
  show_hex_selection(-1, 0);
  redraw_current_view(1);
}

void toggle_tech_badges(int redraw) {
  // The option changes even when no map is shown. Only the drawing is skipped then, and later
  // badge drawing goes by the new setting.
  game_state.option_bits ^= OPT_TECH_BADGES;
  if (!map_like_screen_shown() || current_map == nullptr) return;
  for (unit* u = current_map->units; u != nullptr; u = u->next_on_map) draw_unit_badge(u, -1);
  if (redraw) redraw_current_view(1);
}
