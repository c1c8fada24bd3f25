// Choosing the unit to move: who may act, and selecting a unit with its
// range or its go-to path.
#include "base/game_state.h"
#include "rules/go_to_planner.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "rules/turn_control.h"
#include "world/tactical_map.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// The unit is of the race to move on its map, and an installation only when
// installations are included.
bool selectable(const unit* u, const map_record* map, int include_installations) {
  const int slot = map_current_player(map);
  // A negative slot means no player is to move, so it is ruled out before it can index players.
  if (slot < 0 || u->type == nullptr || u->type->race != players[slot].race) return false;
  return include_installations || !is_installation(u);
}

}  // namespace

// A unit that has not moved may act even without fuel; once UNIT_MOVED is set it needs both points
// and fuel left. With movement 6, used 6 gives 0 after a move, while used 4 with fuel 1 gives 1.
int unit_may_act(const unit* u) {
  if (u == nullptr || u->type == nullptr || u->map == nullptr) return 0;
  if (u->owner != map_current_player(u->map)) return 0;
  const bool spent = u->has(UNIT_MOVED) && (u->movement_used >= u->type->movement || u->fuel <= 0);
  return spent ? 0 : 1;
}

unit* selectable_unit_at_hex(map_record* map, int hex, int only_may_act, int include_installations) {
  if (map == nullptr || !hex_on_map(map, hex)) return nullptr;
  const HexState& s = map->hexes[static_cast<size_t>(hex)];
  unit* u = nullptr;
  // With both layers occupied, only the shown unit is considered: if it fails the tests below, the
  // other is not tried.
  if (s.ground != nullptr && s.air != nullptr)
    u = (s.flags & HEX_AIR_SHOWN) ? s.air : s.ground;
  else
    u = s.ground != nullptr ? s.ground : s.air;
  if (u == nullptr || !selectable(u, map, include_installations)) return nullptr;
  if (only_may_act && !unit_may_act(u)) return nullptr;
  return u;
}

// Returns 0 with the earlier selection and range untouched when no unit qualifies.
int select_unit_at_hex(map_record* map, int hex, int only_may_act, int include_installations, int refresh_sight) {
  unit* u = selectable_unit_at_hex(map, hex, only_may_act, include_installations);
  if (u == nullptr) return 0;
  if (map->is_space() && !is_ground_unit(u) && u->type->unit_class == kSpaceClassSpaceDock)
    tactical_hex_set_icons(map->view, hex, 0, 0);
  if (u->has(UNIT_HAS_PATH)) {
    // Needs the previously selected unit, so it must run before selected_unit is replaced below.
    if (game_state.selected_unit != nullptr) merchant_trade_income(game_state.selected_unit);
    show_go_to_path(u);
  } else {
    compute_move_range(u, refresh_sight);
  }
  game_state.selected_unit = u;
  return 1;
}

int select_given_unit(unit* u, int include_installations, int refresh_sight) {
  if (u == nullptr || !u->live() || u->map == nullptr || !selectable(u, u->map, include_installations)) return 0;
  // A local human's unit with a go-to path gets no range here, and its path is not drawn either,
  // unlike in select_unit_at_hex.
  if (!(u->has(UNIT_HAS_PATH) && player_kind(u->owner) == PT_LOCAL_HUMAN)) compute_move_range(u, refresh_sight);
  game_state.selected_unit = u;
  return 1;
}
