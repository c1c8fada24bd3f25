// A unit placed by a test or a benchmark, ready to move. Header only, so that
// the benchmarks use it without the test libraries.
#pragma once

#include "base/game_state.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace kvtest {

// A new unit at the hex with no points used, not marked moved and full fuel;
// created as while a battle is built (no Space Dock bookkeeping).
inline unit* ready_unit(map_record& m, int hex, int type) {
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* u = new_unit(&m, hex, type);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  u->movement_used = 0;
  u->set(UNIT_MOVED, false);
  u->fuel = u->type->max_fuel;
  return u;
}

}  // namespace kvtest
