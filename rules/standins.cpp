#include "rules/standins.h"

#include "app/game_state.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/standins_world.h"
#include "world/unit.h"

unit_selection_record unit_selection;

void end_ground_turn() {}
void check_invasion_over(map_record*, int) {}

// Without the turn engine, leaving a planet returns the view to space.
void leave_ground_map(unit_selection_record*) { current_map = &space_map; }

void load_ion_storm_shape() {}

void ground_turn_control() { game_state.player_state = TC_BACK_FROM_GROUND; }
void continue_go_to_orders(int, map_record*) {}
void black_hole_drain(int) {}
void ion_storm_events() {}

int32_t last_go_to_destination = -1;
int plan_go_to_path(unit*, int, int to_hex, map_record*, int) {
  last_go_to_destination = to_hex;
  return -1;
}
void store_go_to_path(unit*) {}

int32_t end_planet_battle_calls = 0;
void end_planet_battle() { ++end_planet_battle_calls; }

unit* add_unit_experience(unit_selection_record* selection, unit* u, int amount) {
  if (u == nullptr) return u;
  int total = the_rules.unit_experience(u) + amount;
  if (total > 500) total = 500;
  return set_unit_experience(selection, u, total);
}

int hex_free_for_unit(const unit* u, int hex) {
  if (u == nullptr || u->map == nullptr || !hex_on_map(u->map, hex)) return 0;
  const HexState& hs = u->map->hexes[static_cast<size_t>(hex)];
  if (u->map->is_space()) return hs.ground == nullptr ? 1 : 0;
  if (hs.flags & HEX_LANDING_ZONE) return 0;
  if (u->has(UNIT_AIR)) return hs.air == nullptr ? 1 : 0;
  return (hs.flags & HEX_LAKE) == 0 && hs.ground == nullptr ? 1 : 0;
}

int hex_reachable(int hex) {
  const unit* u = game_state.selected_unit;
  return u != nullptr && hex_on_map(u->map, hex) && hex != u->hex ? 1 : 0;
}

void clear_move_range() { game_state.selected_unit = nullptr; }

void relocate_unit_layer(unit* u, int from_hex, int to_hex) {
  map_record* map = u->map;
  HexState& from = map->hexes[static_cast<size_t>(from_hex)];
  HexState& to = map->hexes[static_cast<size_t>(to_hex)];
  if (from.ground == u) {
    from.ground = nullptr;
    to.ground = u;
    if (from.air != nullptr && !map->is_space()) from.air->set(UNIT_SHOWN, show_unit_alone(map, from_hex, from.air) != 0);
  } else if (from.air == u) {
    from.air = nullptr;
    to.air = u;
    if (from.ground != nullptr && !is_installation(from.ground))
      from.ground->set(UNIT_SHOWN, show_unit_alone(map, from_hex, from.ground) != 0);
  }
  u->hex = to_hex;
}

int select_unit_at_hex(map_record* map, int hex, int, int, int) {
  if (map == nullptr || !hex_on_map(map, hex)) return 0;
  const HexState& hs = map->hexes[static_cast<size_t>(hex)];
  const int side = map_current_player(map);
  for (unit* u : {hs.ground, hs.air}) {
    if (u != nullptr && u->live() && (side < 0 || u->owner == side)) {
      game_state.selected_unit = u;
      return 1;
    }
  }
  return 0;
}

void refresh_moved_unit(unit*) {}

void apply_path_move(unit* u, int hex, int) {
  if (u != nullptr && u->map != nullptr && hex_on_map(u->map, hex) && hex != u->hex) relocate_unit_layer(u, u->hex, hex);
}

int move_selected_unit(int hex, int, int) {
  apply_path_move(game_state.selected_unit, hex, 1);
  return 0;
}
