// The warship's main attack from where it stands, and without a target the
// positioning blocks: race 1's planet guard, the relief of an invaded own
// planet, holding by a foreign planet and the raid on the weakest planet of
// the nearest enemy race.
#include <algorithm>

#include "ai/ai_census.h"
#include "ai/tactics/ai_forces.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_units.h"
#include "ai/ai_util.h"
#include "ai/space/ai_warship_steps.h"
#include "ai/space/ai_warships.h"
#include "ai/space/ai_withdraw.h"
#include "base/abandon_game.h"
#include "base/idle.h"
#include "base/random.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

using namespace ai_warship;

namespace {

constexpr int kGuardRace = 1;

int main_attack(unit* u) {
  const int j = std::max(u->type->range - 1, 1);
  if (!attack_from_here(u, j)) return AI_WS_PASSED;
  ai_space_withdraw_after_attack(u, j);
  return AI_WS_MAIN_ATTACK;
}

// Race 1's chance to guard its nearest planet, by class; 0 for no guard.
double guard_chance(int cls) {
  switch (cls) {
    case 0:
    case 1:
      return 0.8;
    case 10:
    case 11:
      return 0.75;
    case 3:
    case 4:
      return 0.2;
    default:
      return 0.0;
  }
}

int planet_guard(unit* u) {
  ai_space_work& w = work();
  if (w.race != kGuardRace) return AI_WS_PASSED;
  const double p = guard_chance(u->type->unit_class);
  if (p <= 0.0) return AI_WS_PASSED;
  int32_t planet = -1;
  if (!ai_nearest_planet(w.race, w.race, u->hex, &planet)) return AI_WS_PASSED;
  const int d = space_distance(u->hex, planet);
  if (d <= 2 && random_chance(p) != 0.0) {
    filter_reachable(u, 3, 1, 1);
    const int j = u->type->range - 1;
    w.working_range = j;
    int32_t to = -1;
    if (ai_hex_closest(u, u, planet, &to, w.reachable.data(), w.reachable_count, 2)) {
      move_and_attack(u, to, j);
      return AI_WS_GUARD;
    }
  }
  if (d == 3 && random_chance(p) != 0.0) return AI_WS_GUARD_HOLD;
  return AI_WS_PASSED;
}

bool relief_trait_passes(int race) {
  const int trait = race_ai_traits[race][4];
  if (trait == 5) return true;
  if (trait == 4 && random_chance(0.8) != 0.0) return true;
  return random_chance(0.67) != 0.0;
}

int relief(unit* u) {
  ai_space_work& w = work();
  if (class_priority_b(u->type->unit_class) < class_priority_b(kGunBoat)) return AI_WS_PASSED;
  if (!relief_trait_passes(w.race)) return AI_WS_PASSED;
  int32_t planet = -1;
  if (!ai_nearest_own_planet(w.race, u->hex, &planet)) return AI_WS_PASSED;
  const int m = u->type->movement;
  if (space_distance(u->hex, planet) > 2 * m + m / 2) return AI_WS_PASSED;
  const int j = u->type->range;
  w.working_range = j;
  int32_t to = -1;
  if (!ai_hex_toward(u, planet, &to)) return AI_WS_PASSED;
  move_and_attack(u, to, j);
  return AI_WS_RELIEF;
}

int hold_by_foreign_planet(unit* u) {
  ai_space_work& w = work();
  int32_t planet = -1, enemy = -1;
  if (!ai_nearest_planet(w.race, -1, u->hex, &planet)) return AI_WS_PASSED;
  if (space_distance(u->hex, planet) > 2) return AI_WS_PASSED;
  if (!ai_nearest_enemy_unit(&space_map, w.race, -1, u->hex, &enemy)) return AI_WS_PASSED;
  if (space_distance(u->hex, enemy) <= 3) return AI_WS_PASSED;
  int32_t strength = 0;
  if (count_forces_near(&space_map, w.race, -1, planet, 2, &strength) > 2) return AI_WS_PASSED;
  return random_chance(0.95) != 0.0 ? AI_WS_HOLD : AI_WS_PASSED;
}

// The planet of the race to raid: the one with the fewest of its units
// within 3 hexes, or, with chance 0.4, the one that was best before it in
// list order. -1 when none of its planets is explored.
int raid_target(int race, int enemy_race) {
  const player* p = player_of_race(enemy_race);
  if (p == nullptr) return -1;
  const map_record* best = nullptr;
  const map_record* runner_up = nullptr;
  int fewest = 9999;
  for (const map_record* planet = p->planets; planet != nullptr; planet = planet->next_planet_of_owner) {
    if (!explored_by(&space_map, planet->planet_hex, race)) continue;
    int32_t strength = 0;
    const int n = count_forces_near(&space_map, enemy_race, -1, planet->planet_hex, 3, &strength);
    if (n >= fewest) continue;
    runner_up = best;
    best = planet;
    fewest = n;
    if (fewest <= 0) break;
  }
  if (best == nullptr) return -1;
  if (runner_up != nullptr && runner_up->planet_hex > 0 && random_chance(0.4) != 0.0) return runner_up->planet_hex;
  return best->planet_hex;
}

int raid(unit* u) {
  ai_space_work& w = work();
  const int rank = class_priority_b(u->type->unit_class);
  if (rank < class_priority_b(kLightCruiser) || rank >= class_priority_b(kBattleship0)) return AI_WS_PASSED;
  if (random_chance(0.3) == 0.0) return AI_WS_PASSED;
  int32_t enemy = -1;
  if (!ai_nearest_enemy_unit(&space_map, w.race, -1, u->hex, &enemy) || enemy < 0) return AI_WS_PASSED;
  unit* ship = nullptr;
  unit_at_hex(enemy, &ship, &space_map, 1);
  if (ship == nullptr) return AI_WS_PASSED;
  const int goal = raid_target(w.race, ship->type->race);
  if (goal < 0) return AI_WS_PASSED;
  push_unit_destination(u, goal);
  const int j = u->type->range - 1;
  w.working_range = j;
  int32_t to = -1;
  if (!ai_hex_toward(u, goal, &to)) return AI_WS_PASSED;
  move_and_attack(u, to, j);
  return AI_WS_RAID;
}

// The raid runs inside a guard for the abandon exception alone: Enter
// pressed during it (a game without humans) ends the raid, and the unit goes
// on as if the raid had not applied. Any other exception passes on.
int guarded_raid(unit* u) {
  const ai_unit_handle self = ai_unit_handle::of(u);
  try {
    return raid(u);
  } catch (const abandon_game&) {
    // The key left the idle pump in the middle of its pass.
    idle_pump_clear_guard();
    // A unit lost in the raid's attack has nothing left to do.
    return self.alive() ? AI_WS_PASSED : AI_WS_RAID;
  }
}

}  // namespace

int ai_warship_attack(unit* u) {
  using Block = int (*)(unit*);
  static constexpr Block kBlocks[] = {main_attack, planet_guard, relief, hold_by_foreign_planet, guarded_raid};
  for (Block block : kBlocks) {
    const int ended = block(u);
    if (ended != AI_WS_PASSED) return ended;
  }
  return AI_WS_PASSED;
}
