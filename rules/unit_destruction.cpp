// Unit destruction and Neutronium Bombs.
#include "rules/unit_destruction.h"

#include <cstdio>

#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "platform/clock.h"
#include "rules/explosions.h"
#include "rules/conquest.h"
#include "rules/ground_control.h"
#include "rules/media_hooks.h"
#include "rules/turn_control.h"
#include "rules/victory.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/census.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"
#include "world/views.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "world/sight.h"
#include "rules/unit_commands.h"
#include "world/cargo.h"

namespace {

constexpr const char* kNukeFile = "shapes\\nuke.shp";
constexpr int kFirstNukeFrame = 2;
constexpr int kNukeFramePace = 150;
constexpr int kInvasionFailedText = 368;
constexpr int kDefenseSuccessfulText = 473;

shape_table* g_nuke_shapes = nullptr;

bool computer_turn() { return (game_state.option_bits & OPT_AI_TURN) != 0; }

// A carried unit that dies on its own leaves its transport's cargo chain.
void leave_cargo_chain(unit* u) {
  unit* transport = u->carrier;
  if (transport == nullptr || !transport->live()) return;
  for (unit* p = transport; p->next_in_cargo != nullptr; p = p->next_in_cargo) {
    if (p->next_in_cargo == u) {
      p->next_in_cargo = u->next_in_cargo;
      u->next_in_cargo = nullptr;
      note_cargo_badge_change();
      return;
    }
  }
}

// The view cells of the unit: an installation leaves its animated overlay, any
// other unit its picture (the other layer's unit shows again).
void clear_unit_cells(unit* u, int disband) {
  map_record* map = u->map;
  tactical_map* view = map->view;
  if (is_installation(u)) {
    KV_CHECK(hex_on_map(map, u->hex), 185);
    int cells[3] = {u->hex, NO_HEX, NO_HEX};
    const int n = unit_footprint(u, cells);
    for (int k = 0; k < n; ++k) {
      tactical_hex_set_phased(view, cells[k], 0);
      tactical_hex_clear_overlay(view, cells[k]);
    }
    if (!is_ground_unit(u) && u->type->unit_class == kSpaceClassSpaceDock) {
      map_record* planet = the_rules.planet_adjacent_to_hex(u->hex);
      KV_CHECK(planet != nullptr, 3);
      planet->space_docks -= 1;
      KV_CHECK(planet->space_docks >= 0, 4);
    }
    if (disband) tactical_map_select_hex(view, u->hex, 0);
    return;
  }
  erase_unit_from_cell(map, u);
  if ((disband || map->is_space()) && u == game_state.selected_unit) tactical_map_select_hex(view, u->hex, 0);
}

// A one-button box about the unit's loss: shown at the next pump pass
// outside a computer turn, or at once, closing by itself, during one.
void report_in_box(const char* text, int race_picture, int next_action, bool wait_for_player) {
  save_view_position();
  if (wait_for_player)
    screen_hook::show_one_button_box_later(text, race_picture, next_action);
  else
    screen_hook::show_timed_message(text, race_picture, next_action);
}

// What a unit's death starts: an elimination, the failure of an invasion, or
// the test whether the invasion is over.
void loss_consequences(int race, map_record* map) {
  char text[200] = {};
  if (check_player_eliminated(race, text, sizeof text - 1)) {
    report_in_box(text, -1, NEXT_END_TURN, !computer_turn());
    return;
  }
  if (map == nullptr || map->is_space() || !map->invasion_in_progress()) return;
  if (the_rules.race_on_map(map->invader, map)) {
    check_invasion_over(current_map, 0);
    return;
  }
  const int side = map_current_player(map);
  const bool invader_moves = side >= 0 && players[side].race == map->invader;
  std::snprintf(text, sizeof text, game_text_entry(invader_moves ? kInvasionFailedText : kDefenseSuccessfulText),
                map->name.c_str());
  const int picture = invader_moves ? map->invader : map->owner;
  if (player_kind(side) == PT_LOCAL_HUMAN && side >= 0) {
    report_in_box(text, picture, NEXT_END_PLANET_BATTLE, true);
  } else {
    report_in_box(text, picture, NEXT_BACK_TO_MAP, false);
    end_planet_battle(map);
  }
}

bool unit_in_list(const unit* head, const unit* u) {
  for (const unit* p = head; p != nullptr; p = p->next_on_map)
    if (p == u) return true;
  return false;
}

// Seen well enough for the bomb's animation.
bool nuke_shown(map_record* map, int hex) { return map->view == current_view && the_rules.can_see_hex(map, hex); }

}  // namespace

unit* free_unit(unit_selection_record*, unit* u) {
  release_unit_record(u);
  return u;
}

int kill_unit(unit_selection_record* selection, unit* u, int disband) {
  // A unit already dead is left alone; the selection lets go of it.
  if (u == nullptr || u->has(UNIT_DEAD)) return 0;
  log_unit_action("kill unit %d, disband=%d\n", u->id, disband);
  debug_log(1, "Entered kill_unit %d %d\n", u->id, disband);
  if (selection != nullptr && selection->selected == u) selection->selected = nullptr;
  KV_CHECK(u->magic != 0, 377);
  KV_CHECK(u->live() && u->type != nullptr, 378);
  // The cargo dies first, in chain order.
  if (!is_ground_unit(u) && u->type->capacity > 0) {
    unit* cargo = u->next_in_cargo;
    u->next_in_cargo = nullptr;
    note_cargo_badge_change();
    while (cargo != nullptr) {
      unit* next = cargo->next_in_cargo;
      kill_unit(selection, cargo, disband);
      cargo = next;
    }
  }
  // The loss statistics.
  const unit_type& type = *u->type;
  if (!disband) {
    census_count(type.race, type.shape, type.installation, type.ground);
    if (!type.installation) census_add(type.race, type.shape, type.ground, type.cost);
  }
  // Out of the lists.
  map_record* map = u->map;
  if (is_military_complex(u) && is_installation(u)) {
    int n[6];
    the_rules.hex_neighbours(u->hex, n, map);
    KV_CHECK(n[SLOT_RIGHT_UPPER] >= 0, 701);
    KV_CHECK(n[SLOT_RIGHT_LOWER] >= 0, 702);
  }
  unlink_unit_from_player(u);
  // A list that ends holds a record once at most (from a second time the walk
  // would come round to it for ever), so the unit is off its map's list once
  // unlinked: 3623 holds without a walk, and, when its map is space, 3629 too
  // while no unit has entered or left a list since. Debug builds walk the list.
  bool off_space_list = false;
  uint64_t list_changes = 0;
  if (u->hex >= 0 && map != nullptr) {
    unlink_unit_from_map(u);
    KV_VERIFY_CACHE(!unit_in_list(map->units, u), "a killed unit off its map's list once unlinked");
    off_space_list = map == &space_map;
    list_changes = unit_places_list_changes();
  } else {
    KV_CHECK(is_ground_unit(u), 3622);
    leave_cargo_chain(u);
  }
  // The view cells, with the space view unlocked for them.
  if (map != nullptr && u->hex >= 0) {
    tactical_map* space_view = space_map.view;
    const bool locked = tactical_map_locked(space_view) != 0;
    if (locked) tactical_map_lock(space_view, 0);
    clear_unit_cells(u, disband);
    if (locked) tactical_map_lock(space_view, 1);
  }
  // The range shown for the side to move.
  const int side = map != nullptr ? map_current_player(map) : -1;
  if (side >= 0 && side == u->owner) {
    clear_move_range();
    set_space_sight_mode();
  }
  screen_hook::set_command_panel(1);
  // The free record.
  const int race = type.race;
  const int id = u->id;
  const bool was_selected = game_state.selected_unit == u;
  // Its last move can no longer be taken back: the free record may go to
  // the next unit bought.
  if (last_moved_unit() == u) clear_last_moved_unit();
  const unit* space_head = space_map.units;
  off_space_list = off_space_list && list_changes == unit_places_list_changes();
  free_unit(selection, u);
  // Freeing the record writes only the record and the free list.
  if (!off_space_list || space_head != space_map.units)
    KV_CHECK(!unit_in_list(space_map.units, u), 3629);
  else
    KV_VERIFY_CACHE(!unit_in_list(space_map.units, u), "a freed ship off the space map's list once unlinked");
  if (was_selected) game_state.selected_unit = nullptr;
  // Consequences, unless a whole player is being removed.
  if (!removing_player_units) loss_consequences(race, map);
  debug_log(1, "Exit    kill_unit %d %d\n", id, disband);
  return 0;
}

const shape_table* nuke_shapes() {
  if (g_nuke_shapes == nullptr) g_nuke_shapes = read_animation_shapes(kNukeFile, kFirstNukeFrame + 1);
  return g_nuke_shapes;
}

void reset_nuke_shapes() {
  media_hook::shape_table_free(g_nuke_shapes);
  g_nuke_shapes = nullptr;
}

void detonate_nuke(unit_selection_record* selection, map_record* map, int hex) {
  const shape_table* shapes = nuke_shapes();
  if (map == nullptr || hex < 0) return;
  KV_CHECK(hex_on_map(map, hex), 3830);
  tactical_map* view = map->view;
  const bool shown = nuke_shown(map, hex);
  const int cursor = game_state.defensive_fire_hex;
  const bool cursor_shown = cursor >= 0 && map->view == current_view && hex_on_map(map, cursor) &&
                            the_rules.can_see_hex(map, cursor);
  if (shown) {
    center_on_hex(view, hex, 1);
    draw_tactical_map(view, 0, 0, 0, 0);
    tactical_map_refresh(view);
    delay_ms(500);
    const int selected = tactical_map_selected_hex(view);
    media_hook::sound_nuke();
    wait_ms(2100, 1, 1);
    const int last_frame = media_hook::shape_count(shapes) - 1;
    uint32_t previous = 0;
    for (int frame = kFirstNukeFrame; frame <= last_frame; ++frame) {
      if (frame > kFirstNukeFrame) wait_since(previous, kNukeFramePace);
      previous = platform::now_ms();
      animate_tactical_map(view);
      redraw_hex_area(map, hex, 0);
      if (cursor_shown) tactical_hex_draw_cursor(view, cursor, 0);
      if (selected >= 0) redraw_tactical_hex(view, selected, 0);
      tactical_hex_draw_shape(view, hex, shapes, frame, 0, 0, 0);
      tactical_map_refresh(view);
    }
    redraw_hex_area(map, hex, 0);
    redraw_tactical_hex(view, hex, 0);
    if (selected >= 0) redraw_tactical_hex(view, selected, 1);
  }
  media_hook::stop_sounds(1, 1, 0);
  nuke_hexes(selection, map, hex);
}

void nuke_hexes(unit_selection_record* selection, map_record* map, int hex) {
  if (map == nullptr) return;
  KV_CHECK(hex_on_map(map, hex), 3830);
  const bool shown = nuke_shown(map, hex);
  int hexes[7];
  the_rules.hex_neighbours(hex, hexes, map);
  hexes[6] = hex;
  for (int h : hexes) {
    if (h < 0) continue;
    for (int layer = 0; layer < 2; ++layer) {
      const HexState& hs = map->hexes[static_cast<size_t>(h)];
      unit* u = layer == 0 ? hs.ground : hs.air;
      if (u == nullptr) continue;
      if (shown) {
        play_explosion(h, u, EXPLOSION_DESTROYED, 0);
        delay_ms(150);
      } else {
        kill_unit(selection, u, 0);
      }
    }
  }
}
