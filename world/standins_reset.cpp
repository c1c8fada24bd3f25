#include "world/standins_reset.h"

#include "app/game_state.h"
#include "world/map.h"

void reset_world() {
  if (game_state.option_bits & OPT_WORLD_EMPTY) return;
  game_state.option_bits &= ~(OPT_BUILDING_SCENARIO | OPT_PLANET_TERRAIN_VIEW | OPT_MESSAGE_LINE |
                              OPT_LANDING_MODE | OPT_UNUSED_11 | OPT_STRATEGIC_MAP);
  game_state.option_bits |= OPT_WORLD_EMPTY;
  game_state.selected_unit = nullptr;
  game_state.planet_view_unit = nullptr;
  game_state.marked_unit = nullptr;
}

void build_type_census() {}
