// Air units in a planet battle (Flying Spotter, Air Support, Fighters,
// Tactical Bomber, Awac): home to the nearest own city when the fuel runs
// short, the weakest hostile units within reach hunted first, then the
// nearest one pressed, and otherwise back to the city to refuel.
#include <cstdint>

#include "ai/tactics/ai_attack.h"
#include "ai/ground/ai_ground_steps.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_search.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_upkeep.h"
#include "base/idle.h"
#include "base/random.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// The weakest hostile unit within the movement, for strength limits 2 to 5
// in turn: flown at and attacked. 1 when the unit is done.
int hunt_the_weak(unit* u) {
  for (int limit = 2; limit <= 5; ++limit) {
    idle_tick();
    int index = -1;
    if (!ai_any_target_in_range(u, u->type->movement, limit, ground_work.others, ground_work.other_count, &index))
      continue;
    unit* target = ground_work.others[index];
    int32_t step = -1;
    if (!ai_hex_closest(u, target, target->hex, &step, ground_work.hexes, ground_work.hex_count, 2)) continue;
    ground_move_checked(u, step);
    ai_attack_unit(u, target, 1, &ground_work.result);
    return 1;
  }
  return 0;
}

// Toward the nearest hostile unit: next to it with an attack when it lies
// within the movement, else as near as the unit gets. 1 when the unit is
// done.
int press_the_nearest(unit* u) {
  const unit_type* t = u->type;
  int32_t enemy_hex = -1;
  if (!ai_nearest_enemy_unit(ground_work.planet, ground_work.race, -1, u->hex, &enemy_hex)) return 0;
  int32_t step = -1;
  if (ground_distance(u->hex, enemy_hex) <= t->movement) {
    if (!ai_plan_approach(u, nullptr, enemy_hex, &step, ground_work.hexes, ground_work.hex_count, 2)) return 0;
    ground_move_checked(u, step);
    ground_fire_at_target(u, t->range);
    return 1;
  }
  if (!ai_hex_toward(u, enemy_hex, &step) || step == u->hex) return 0;
  ground_move_checked(u, step);
  return 1;
}

}  // namespace

void ai_ground_air_steps(int race, unit* u) {
  const unit_type* t = u->type;
  int32_t home = -1;
  const bool home_found = ai_nearest_own_city(race, u->hex, &home) != 0;
  if (home_found) {
    const int f = u->fuel;
    if (f + (f + 1) / 2 < ground_distance(u->hex, home) &&
        ai_send_unit_to_repair(u, ground_work.hexes, ground_work.hex_count))
      return;
    if (t->max_fuel / 2 > f && random_chance(0.67) != 0.0 &&
        ai_send_unit_to_repair(u, ground_work.hexes, ground_work.hex_count))
      return;
  }
  if (hunt_the_weak(u) || press_the_nearest(u)) return;
  const int d = home_found ? ground_distance(u->hex, home) : 0;
  if (d <= 1) {
    supply_unit(&unit_selection, u, 1, 0);
    return;
  }
  int32_t step = -1;
  if (ai_hex_closest(u, u, home, &step, ground_work.hexes, ground_work.hex_count, 2)) ground_move_checked(u, step);
}
