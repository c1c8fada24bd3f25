/*
 * Switches the game between the space map and the planet maps, and remembers where each player had
 * scrolled on them. A switch sets current_map, current_view, current_hexes and the planet index
 * together. The scroll functions later find the map record through that index and check that the
 * view on screen belongs to it. Scroll records sit in the map by player slot and are created when
 * first needed. Saving copies the view's scroll into the record and restoring applies it, so a
 * save has to come before a switch and a restore after it.
 */
#include "world/views.h"

#include <cstring>

#include "base/bitset.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "world/map_view_hooks.h"
#include "world/rules_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/map.h"
#include "world/sight.h"
#include "world/map_screens.h"
#include "world/unit.h"

namespace {

bool landing_mode() { return (game_state.option_bits & OPT_LANDING_MODE) != 0; }

// The map of the current planet index (the space map for -1).
map_record* current_index_map() {
  int p = game_state.current_planet;
  // An index outside the planet table, not just -1, falls back to the space map.
  return (p >= 0 && p < MAX_PLANETS) ? &planet_maps[p] : &space_map;
}

// The viewing player's remembered scroll record of a map (slot in use).
tactical_scroll** view_record(map_record* map, int slot) {
  // The result is the address of the record pointer, so a caller can fill in an empty one. Null
  // means there is no slot to use, and the callers then return quietly.
  if (!valid_slot(slot)) return nullptr;
  view_slot_group& g = map->view_slots[slot];
  if (g.in_use < 0 || g.in_use >= 6) return nullptr;
  return &g.records[g.in_use];
}

}  // namespace

int set_current_map(map_record* map) {
  // Runs before the same-map test, so even a call for the map that is already current drops the
  // selection.
  if (game_state.selected_unit != nullptr) rules_hook::deselect_unit(0);
  game_state.selected_unit = nullptr;
  KV_CHECK(game_state.selected_unit == nullptr, 172);
  if (map == current_map) return 0;
  // The game shows one map at a time: a shown view gives way to the new one.
  if (shown_view() != nullptr) set_shown_view(map->view);
  current_map = map;
  current_view = map->view;
  game_state.current_planet = map->is_space() ? -1 : map->planet_index;
  current_hexes = map->hexes.empty() ? nullptr : map->hexes.data();
  set_space_sight_mode();
  if (map->is_space()) shade_sight();
  hexsides_follow_player(map->view, map_current_player(map));
  if (!landing_mode()) screen_hook::set_command_panel(1);
  return 0;
}

void hexsides_follow_player(tactical_map* view, int slot) {
  if (view == nullptr || !valid_slot(slot)) return;
  const bool want = (players[slot].display_flags & PLAYER_HEXSIDES) != 0;
  // The state is learned by toggling: the result is taken as the setting before the call. With the
  // grid on and wanted, this call turns it off and gives true; !true differs from want, so the
  // second toggle turns it back on. With the grid off and wanted, one toggle is enough.
  const bool before = tactical_map_toggle_hexsides(view) != 0;
  if (!before != want) tactical_map_toggle_hexsides(view);
}

int go_to_space_view(int redraw) {
  const bool terrain_viewed = (game_state.option_bits & OPT_PLANET_TERRAIN_VIEW) != 0;
  game_state.option_bits &= ~OPT_PLANET_TERRAIN_VIEW;
  if (current_map == &space_map) return 0;
  // Kept for the transport search below, because set_current_map overwrites current_map. It also
  // drops the selection, which is why a unit is selected again afterwards.
  map_record* planet_left = current_map;
  set_current_map(&space_map);
  if (!landing_mode()) screen_hook::set_command_panel(1);
  screen_hook::end_right_drag();
  screen_hook::show_name_line(nullptr, 0);
  map_drag_hover(nullptr);
  map_drag_hover(space_map.view);
  rules_hook::show_selected_unit_panel(0);
  if (terrain_viewed) {
    unit* u = game_state.planet_view_unit;
    KV_CHECK(u != nullptr, 339);
    KV_CHECK(u->live(), 340);
    rules_hook::reselect_unit(u);
  } else if (landing_mode() && planet_left != nullptr) {
    const int slot = map_current_player(&space_map);
    const int race = valid_slot(slot) ? players[slot].race : -1;
    unit* t = find_transport_next_to_planet(planet_left, race);
    KV_CHECK(t != nullptr, 473);
    KV_CHECK(t->live(), 474);
    rules_hook::select_and_center_unit(t);
  }
  if (redraw) {
    draw_tactical_map(space_map.view, 0, 0, 0, 0);
    tactical_map_refresh(space_map.view);
    screen_hook::animation_timers_start();
  }
  return 0;
}

int go_to_space_view_redraw() { return go_to_space_view(1); }

void ensure_space_map_current() {
  if (shown_view() != space_map.view || shown_view() == nullptr) {
    go_to_space_view_redraw();
  } else if (current_map != &space_map) {
    // The space view is already showing, so the map and its hexes are put back without touching
    // the selection or redrawing.
    current_map = &space_map;
    current_hexes = space_map.hexes.empty() ? nullptr : space_map.hexes.data();
  }
}

void set_map_panes(int x, int y, int width, int height) {
  tactical_map_set_pane(space_map.view, x, y, width, height);
  for (map_record& m : planet_maps)
    if (m.view != nullptr) tactical_map_set_pane(m.view, x, y, width, height);
}

void show_current_rp(int refresh) {
  KV_CHECK(current_map != nullptr, 383);
  screen_hook::show_rp_line(current_map->turn_index < 0 ? -1 : map_current_player(current_map), refresh);
}

void save_view_position() {
  tactical_map* view = shown_view();
  if (view == nullptr) return;
  map_record* map = current_index_map();
  KV_CHECK(map->magic == MAP_MAGIC, 4075);
  KV_CHECK(map->view == view, 4076);
  tactical_scroll** rec = view_record(map, game_state.viewing_slot);
  if (rec == nullptr) return;
  if (*rec == nullptr) {
    // With no record yet there is nothing to copy into, so the default position is created and
    // applied to the view instead.
    restore_view_position();
    return;
  }
  KV_CHECK(view != nullptr, 3144);
  tactical_map_get_scroll(view, *rec);
}

void restore_view_position() {
  tactical_map* view = shown_view();
  map_record* map = current_index_map();
  KV_CHECK(map->magic == MAP_MAGIC, 4038);
  KV_CHECK(view != nullptr && map->view == view, 4039);
  tactical_scroll** rec = view_record(map, game_state.viewing_slot);
  if (rec == nullptr) return;
  // A first visit creates the default position and applies it.
  if (*rec == nullptr) *rec = tactical_map_set_scroll(view, nullptr);
  tactical_map_set_scroll(view, *rec);
}

void init_view_position(map_record* map, int slot) {
  if (map == nullptr || !local_human(slot)) return;
  player& p = players[slot];
  tactical_scroll** rec = view_record(map, slot);
  if (rec == nullptr) return;
  int hex = -1;
  if (map->is_space()) {
    if (p.planets == nullptr) return;
    KV_CHECK(p.planets->owner == p.race, 4040);
    KV_CHECK(map->view != nullptr, 3145);
    hex = p.planets->planet_hex;
  } else {
    const city* c = p.cities;
    while (c != nullptr && c->map != map) c = c->next_of_owner;
    // A player without a city on this planet gets no starting position here; the first restore
    // makes the default one.
    if (c == nullptr) return;
    KV_CHECK(map->view != nullptr, 3335);
    hex = c->hex;
  }
  // The record is read back from the view, so the view must be centred first. It stays moved
  // afterwards, and the next player's pass moves it again.
  center_on_hex(map->view, hex, 1);
  *rec = tactical_map_get_scroll(map->view, *rec);
}

void init_view_positions() {
  for (int slot = 0; slot < num_players && slot < MAX_PLAYERS; ++slot) {
    init_view_position(&space_map, slot);
    for (int k = 0; k < num_planet_maps && k < MAX_PLANETS; ++k) init_view_position(&planet_maps[k], slot);
  }
}

uint32_t* copy_hex_set(const uint32_t* set) {
  // One buffer serves all calls: it is allocated on first use, each call overwrites the previous
  // copy, and free_world releases it. Callers must not free it or expect an earlier result to
  // last.
  if (game_state.saved_sight_set == nullptr) game_state.saved_sight_set = bitset_alloc(MAX_HEXES);
  if (set != nullptr)
    std::memcpy(game_state.saved_sight_set, set, HEX_SET_WORDS * sizeof(uint32_t));
  else
    bitset_clear(game_state.saved_sight_set, MAX_HEXES);
  return game_state.saved_sight_set;
}

void clear_view_slots(map_record* map) {
  for (view_slot_group& g : map->view_slots) {
    for (tactical_scroll*& r : g.records) {
      delete r;
      // A null record counts as a first visit, so the next restore builds a new default instead of
      // using freed memory.
      r = nullptr;
    }
    g.in_use = 0;
  }
}
