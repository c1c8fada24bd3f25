// The middle of the warship chain: the reachable hexes pruned to the safe
// ones with the working range of the unit's type, the idle turns of a
// low-skill player, the missile boats' own play (fire at full range and fall
// back, or hunt the enemy's missile boats), then heavy warships joining the
// invasion and Battleships standing by foreign planets where own transports
// wait.
#include <algorithm>
#include <vector>

#include "ai/tactics/ai_attack.h"
#include "ai/ai_census.h"
#include "ai/tactics/ai_forces.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_units.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_upkeep.h"
#include "ai/ai_util.h"
#include "ai/space/ai_warship_steps.h"
#include "ai/space/ai_warships.h"
#include "ai/space/ai_withdraw.h"
#include "base/game_state.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

using namespace ai_warship;

namespace {

// Every unit of the other races, for the Battleship by a planet; its room is
// kept from unit to unit.
std::vector<unit*> g_others;

// The working range after the safe-hex filter, by the unit's type.
int working_range_of(const unit_type* t) {
  if (is_missile_boat(t->unit_class)) return std::max(t->range - 1, 1);
  if (t->race == 1) return 3 - std::min(t->range, 3);
  return std::clamp(t->range - 1, 0, 2);
}

bool idles() {
  switch (game_state.ai_skill) {
    case 0:
      return random_chance(0.08) != 0.0;
    case 1:
      return random_chance(0.04) != 0.0;
    default:
      return false;
  }
}

// After firing: back away from an enemy within 2 hexes, unless an own planet
// or an own Space Dock is near.
void fall_back(unit* u) {
  ai_space_work& w = work();
  const int j = 2;  // an own unit always stands within 1 hex: the boat itself
  w.working_range = j;
  int32_t planet = -1, enemy = -1;
  if (!ai_nearest_planet(w.race, w.race, u->hex, &planet)) return;
  if (!ai_nearest_enemy_unit(&space_map, w.race, -1, u->hex, &enemy)) return;
  if (space_distance(u->hex, planet) <= 2) return;
  if (space_distance(u->hex, enemy) > j) return;
  int32_t strength = 0;
  if (count_forces_near(&space_map, w.race, kSpaceDock, u->hex, 2, &strength) != 0) return;
  ai_space_withdraw_step(u, j);
}

int missile_boat_fire(unit* u) {
  ai_space_work& w = work();
  int index = -1;
  if (!ai_choose_target(w.race, u, u->type->range, w.enemies.data(), w.enemy_count, &index)) return AI_WS_PASSED;
  const ai_unit_handle self = ai_unit_handle::of(u);
  const ai_unit_handle target = ai_unit_handle::of(w.enemies[static_cast<size_t>(index)]);
  const int before = u->hex;
  attack_target(u, target.u);
  if (!self.alive() || !ai_reselect_after_attack(u)) return AI_WS_MISSILE_FIRE;
  if (!target.alive() || u->hex != before) {
    ai_list_space_enemies(u);
    ai_list_space_reachable(u);
  }
  fall_back(u);
  return AI_WS_MISSILE_FIRE;
}

// The hostile missile boat to hunt: the nearer of the nearest of each class,
// class 11 when equally near.
int missile_boat_hunt(unit* u) {
  // The test for an own Space Dock beside a boat without other missile boats
  // near always finds the boat itself near: it never keeps the boat.
  if (random_chance(0.34) == 0.0) return AI_WS_PASSED;
  ai_space_work& w = work();
  int a = -1, b = -1;
  const bool found_a = ai_nearest_unit_of_class(&space_map, w.race, -1, kMissileBoat, u->hex, &a, 0) && a >= 0;
  const bool found_b = ai_nearest_unit_of_class(&space_map, w.race, -1, kMissileBoat2, u->hex, &b, 0) && b >= 0;
  if (!found_a && !found_b) return AI_WS_PASSED;
  int goal = found_b ? b : a;
  if (found_a && found_b && space_distance(u->hex, a) < space_distance(u->hex, b)) goal = a;
  const int j = u->type->range - 1;
  w.working_range = j;
  int32_t to = -1;
  if (!ai_hex_toward(u, goal, &to)) return AI_WS_PASSED;
  move_and_attack(u, to, j);
  return AI_WS_MISSILE_HUNT;
}

int invasion_support(unit* u) {
  ai_space_work& w = work();
  const player* p = player_of_race(w.race);
  if (p == nullptr) return AI_WS_PASSED;
  const int k = space_map.round_counter > 15 ? 2 : 3;
  if (p->ai_invasion_flag == 0 || p->ai_invasion_target_hex <= 0 || p->ai_invasion_counter % k != 0)
    return AI_WS_PASSED;
  const int goal = p->ai_invasion_target_hex;
  if (class_priority_b(u->type->unit_class) < class_priority_b(kCruiser)) return AI_WS_PASSED;
  if (space_distance(u->hex, goal) > 3 * u->type->movement) return AI_WS_PASSED;
  push_unit_destination(u, goal);
  const int j = u->type->range;
  w.working_range = j;
  int32_t to = -1;
  if (!ai_hex_closest(u, u, goal, &to, w.reachable.data(), w.reachable_count, 2)) return AI_WS_PASSED;
  move_and_attack(u, to, j);
  return AI_WS_INVASION;
}

int own_near(int cls, int hex) {
  int32_t strength = 0;
  return count_forces_near(&space_map, work().race, cls, hex, 1, &strength);
}
int own_transports_by(int hex) { return own_near(kTransport, hex) + own_near(kTransport2, hex); }
int own_battleships_by(int hex) {
  return own_near(kBattleship0, hex) + own_near(kBattleship1, hex) + own_near(kBattleship2, hex);
}

// The foreign planet next to the unit where own transports wait and the
// unit is the only own Battleship; null when none.
const map_record* planet_to_stand_by(const unit* u) {
  int around[6];
  the_rules.hex_neighbours(u->hex, around, &space_map);
  for (int hex : around) {
    if (hex == -1 || !hex_on_map(&space_map, hex)) continue;
    const HexState& s = space_map.hexes[static_cast<size_t>(hex)];
    if ((s.flags & HEX_PLANET) == 0 || s.object == nullptr) continue;
    const map_record* planet = static_cast<const map_record*>(s.object);
    if (planet->owner == work().race) continue;
    if (own_transports_by(planet->planet_hex) <= 0) continue;
    if (own_battleships_by(planet->planet_hex) != 1) continue;
    return planet;
  }
  return nullptr;
}

int battleship_at_planets(unit* u) {
  ai_space_work& w = work();
  if (!is_battleship(u->type->unit_class)) return AI_WS_PASSED;
  if (planet_to_stand_by(u) != nullptr) {
    const int j = std::max(u->type->range - 2, 1);
    w.working_range = j;
    const int n = collect_other_race_units(w.race, u->map, g_others);
    sort_units_by_distance(u, g_others.data(), n);
    int index = -1;
    if (ai_choose_target(w.race, u, j, g_others.data(), n, &index))
      attack_target(u, g_others[static_cast<size_t>(index)]);
    return AI_WS_BATTLESHIP_STAY;
  }
  int32_t planet = -1;
  if (!ai_nearest_planet(w.race, -1, u->hex, &planet)) return AI_WS_PASSED;
  if (own_transports_by(planet) <= 0 || own_battleships_by(planet) != 0) return AI_WS_PASSED;
  const int j = u->type->range - 1;
  w.working_range = j;
  int32_t to = -1;
  if (!ai_hex_toward(u, planet, &to)) return AI_WS_PASSED;
  move_and_attack(u, to, j);
  return AI_WS_BATTLESHIP_MOVE;
}

}  // namespace

int ai_warship_safe_hexes(unit* u) {
  ai_space_work& w = work();
  const unit_type* t = u->type;
  const int cls = t->unit_class;
  w.working_range = 1;
  filter_reachable(u, 1, 1, 1);
  w.working_range = working_range_of(t);
  const bool carrier = is_transport(cls) || cls == kHive;
  filter_reachable(u, w.working_range, carrier ? 0 : 1, 0);
  if (idles()) return AI_WS_IDLE;
  if (!is_missile_boat(cls)) return AI_WS_PASSED;
  const int fired = missile_boat_fire(u);
  if (fired != AI_WS_PASSED) return fired;
  return missile_boat_hunt(u);
}

int ai_warship_support(unit* u) {
  const int ended = invasion_support(u);
  if (ended != AI_WS_PASSED) return ended;
  return battleship_at_planets(u);
}
