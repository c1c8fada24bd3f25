// The first predefined battle built for two humans at one machine, the first
// side to move on the space map (screens with a started framework).
#pragma once
#include "base/game_state.h"
#include "world/bldscen.h"
#include "world/map.h"
#include "world/views.h"

namespace kvtest {

// 0 when the space map is the current map.
inline int start_hot_seat_battle() {
  game_state.scenario_index = 0;
  start_battle();
  players[0].human = players[1].human = 1;
  turn_order_count = 2;
  space_map.turn_order[0] = 0;
  space_map.turn_order[1] = 1;
  space_map.turn_index = 0;
  return set_current_map(&space_map);
}

}  // namespace kvtest
