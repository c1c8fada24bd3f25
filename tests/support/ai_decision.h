// One computer space unit's whole decision, in the order the space-unit play
// of the computer players makes it: the other races' units in sight sorted
// nearest first, the unsafe hexes struck out of the unit's reachable hexes,
// the target choice, and without a target the reachable hex nearest the
// nearest hostile unit. Header only, so that the benchmarks use it too.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_search.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_threats.h"
#include "rules/move_map.h"
#include "world/map.h"
#include "world/sight.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace kvtest {

struct space_decision {
  unit* target = nullptr;  // the unit to attack, or null
  int32_t hex = -1;        // else the hex to move to (-1: stay)
};

// The unit must be the selected unit with its range computed; candidates and
// hexes are working storage kept between calls.
inline space_decision decide_space_unit(unit* u, std::vector<unit*>& candidates, std::vector<int32_t>& hexes) {
  const int race = u->type->race;
  unit** seen = nullptr;
  const int n = list_visible_enemies(&seen, race, -1, 1, 1);
  candidates.assign(seen, seen + n);
  sort_units_by_distance(u, candidates.data(), n);
  const int32_t* reachable = nullptr;
  const int r = list_reachable_hexes(u, &reachable);
  hexes.assign(reachable, reachable + r);
  int count = r;
  ai_classify_targets(race, u, 2, candidates.data(), n, hexes.data(), &count, 1, 1);
  space_decision d;
  int index = 0;
  if (ai_choose_target(race, u, u->type->range, candidates.data(), n, &index)) {
    d.target = candidates[static_cast<size_t>(index)];
    return d;
  }
  int32_t enemy = -1;
  if (ai_nearest_enemy_unit(u->map, race, -1, u->hex, &enemy) &&
      ai_hex_closest(u, u, enemy, &d.hex, hexes.data(), count, 2) == 0)
    d.hex = -1;
  return d;
}

}  // namespace kvtest
