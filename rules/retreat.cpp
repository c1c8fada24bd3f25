// Retreat of a beaten ground unit.
#include "rules/retreat.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "rules/media_hooks.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "world/sight.h"

namespace {

// For a neighbour as far from the enemy as the unit's own hex: whether it
// replaces the current choice, by the terrain of that choice and of the hex
// the unit stands on.
bool terrain_prefers_other(uint32_t choice, uint32_t own) {
  if (choice & HEX_RIVER) return true;
  if (choice & HEX_MOUNTAIN) return !(own & HEX_RIVER);
  if (choice & HEX_CRATER) return !(own & (HEX_RIVER | HEX_MOUNTAIN));
  if (choice & HEX_FOREST) return !(own & (HEX_RIVER | HEX_MOUNTAIN | HEX_CRATER));
  return false;
}

}  // namespace

void retreat_unit(unit* u, unit* enemy) {
  // The retreating unit and the enemy it retreats from (an installation stays).
  KV_CHECK(u != nullptr && u->live() && u->map != nullptr && hex_on_map(u->map, u->hex), kRetreatUnitCheck);
  KV_CHECK(enemy != nullptr && enemy->live(), kRetreatEnemyCheck);
  if (is_installation(u)) return;
  map_record* map = u->map;
  const int d0 = the_rules.map_hex_distance(map, u->hex, enemy->hex);
  // The neighbour to go to.
  int n[6];
  the_rules.hex_neighbours(u->hex, n, map);
  int choice = -1;
  for (int h : n) {
    if (h < 0 || !hex_free_for_unit(u, h)) continue;
    const int d = the_rules.map_hex_distance(map, h, enemy->hex);
    if (d > d0) {
      choice = h;
    } else if (d == d0 && is_ground_unit(u) && choice >= 0 &&
               terrain_prefers_other(map->hexes[static_cast<size_t>(choice)].flags,
                                     map->hexes[static_cast<size_t>(u->hex)].flags)) {
      choice = h;
    }
  }
  // Nowhere to go.
  if (choice < 0) return;
  // The move.
  u->set(UNIT_IDLE_ROUND, false);
  show_unit_layer(u);
  u->set(UNIT_SHOWN, true);
  demote_other_layer(u, choice);
  u->set(UNIT_SHOWN, true);
  HexState& to = map->hexes[static_cast<size_t>(choice)];
  to.flags = u->has(UNIT_AIR) ? (to.flags | HEX_AIR_SHOWN) & ~HEX_GROUND_SHOWN
                              : (to.flags | HEX_GROUND_SHOWN) & ~HEX_AIR_SHOWN;
  tactical_map* view = map->view;
  tactical_hex_move_unit(view, u->hex, choice);
  u->set(UNIT_MIRRORED, view != nullptr && view->cells[static_cast<size_t>(choice)].unit_mirror);
  if (the_rules.can_see_hex(map, choice)) bring_hex_into_view(view, choice);
  relocate_unit_layer(u, u->hex, choice);
  end_unit_moves(u, 1);
  if (unit* selected = game_state.selected_unit) {
    clear_move_range();
    KV_CHECK(selected->map == current_map, kRetreatMapCheck);
    compute_move_range(selected, 0);
    game_state.selected_unit = selected;
    tactical_map_select_hex(selected->view, selected->hex, 1);
  }
  if (tactical_map* shown = shown_view()) {
    draw_tactical_map(shown, 0, 0, 0, 0);
    tactical_map_refresh(shown);
  }
}
