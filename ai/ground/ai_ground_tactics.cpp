#include <algorithm>

#include "ai/ai_census.h"
#include "ai/tactics/ai_forces.h"
#include "ai/ground/ai_ground.h"
#include "ai/ground/ai_ground_steps.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_search.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_upkeep.h"
#include "ai/ai_util.h"
#include "base/game_state.h"
#include "base/random.h"
#include "rules/unit_services.h"
#include "rules/unit_commands.h"
#include "world/cargo.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// The effective strength at or below which a race's unit asks for
// replacements.
int replacement_threshold(int race) {
  switch (race) {
    case 0:
    case 1:
      return 6;
    case 2:
    case 5:
      return 5;
    case 3:
      return 4;
    default:
      return 3;
  }
}

const HexState& hex_of(const unit* u) { return ground_work.planet->hexes[static_cast<size_t>(u->hex)]; }

// Moves toward the hex when the unit's range reaches nearer it, then attacks
// with the type's range. 1 when it did.
int advance_and_attack(unit* u, int hex) {
  int32_t toward = -1;
  if (!ai_hex_toward(u, hex, &toward)) return 0;
  ground_move(u, toward);
  ai_ground_attack_step(ground_work.race, u, ground_work.range, GROUND_ATTACK_PLAIN);
  return 1;
}

// The nearest city whose hex holds no ground unit goes to a unit that is not
// in the air: taken directly within its fuel and movement, approached with
// an attack within twice its movement (or when it is the race's own city),
// or otherwise pushed for with a chance. 1 when the unit is done.
int capture_empty_city(unit* u) {
  const unit_type* t = u->type;
  const city* target = nullptr;
  int nearest = 0;
  for (const city* c = ground_work.planet->cities; c != nullptr; c = c->next_on_map) {
    if (ground_work.planet->hexes[static_cast<size_t>(c->hex)].ground != nullptr) continue;
    const int d = ground_distance(u->hex, c->hex);
    if (target == nullptr || d < nearest) {
      target = c;
      nearest = d;
    }
  }
  if (target == nullptr) return 0;
  if (nearest <= std::min(u->fuel, t->movement)) {
    int32_t closest = -1;
    if (ai_hex_closest(u, u, target->hex, &closest, ground_work.hexes, ground_work.hex_count, 2)) {
      ground_move(u, closest);
      return 1;
    }
  }
  if (nearest <= 2 * t->movement || target->owner == ground_work.race) {
    ground_work.range = t->range;
    if (advance_and_attack(u, target->hex)) return 1;
  }
  int percent = ground_work.defender ? 50 : 67;
  const int trait = race_ai_traits[ground_work.race][4];
  if (trait >= 4)
    percent = 95;
  else if (trait == 1)
    percent = 20;
  if (random_chance(percent / 100.0) == 0.0) return 0;
  ground_work.range = t->range;
  return advance_and_attack(u, target->hex);
}

// The invader's chances to keep a unit where it stands, built from its hex's
// terrain and the race's trait 4: for most classes always drawn, for the
// armoured classes only with an enemy within the type's range minus 2.
struct hold_terms {
  int base, landing_zone, mountain_or_road, forest, per_trait;
};
constexpr hold_terms kTerrainHold{10, 20, 10, 5, 10};
constexpr hold_terms kCloseEnemyHold{1, 14, 8, 3, 6};

bool hold_drawn(const unit* u, const hold_terms& terms) {
  const uint32_t f = hex_of(u).flags;
  int percent = terms.base + terms.per_trait * race_ai_traits[ground_work.race][4];
  if (f & HEX_LANDING_ZONE) percent += terms.landing_zone;
  if (f & (HEX_MOUNTAIN | HEX_ROAD)) percent += terms.mountain_or_road;
  if (f & HEX_FOREST) percent += terms.forest;
  return random_chance(percent / 100.0) != 0.0;
}

bool invader_terrain_hold(const unit* u) { return hold_drawn(u, kTerrainHold); }

bool invader_close_enemy_hold(unit* u) {
  int32_t enemy = -1;
  if (!ai_nearest_enemy_unit(ground_work.planet, ground_work.race, -1, u->hex, &enemy)) return false;
  if (ground_distance(u->hex, enemy) > u->type->range - 2) return false;
  return hold_drawn(u, kCloseEnemyHold);
}

// Each class to its own tactics.
void class_dispatch(unit* u) {
  const int race = ground_work.race;
  const bool defender = ground_work.defender;
  switch (u->type->unit_class) {
    case 3:
    case 4:
    case 11:
      ai_ground_fire_support_steps(race, u);
      return;
    case 8:
      if (defender)
        ai_ground_fire_support_steps(race, u);
      else if (!invader_terrain_hold(u))
        ai_ground_destination_steps(race, u);
      return;
    case 9:
      if (defender && unit_of_class_near(ground_work.planet, race, 21, u->hex, 2)) return;
      ai_ground_fire_support_steps(race, u);
      return;
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
      ai_ground_air_steps(race, u);
      return;
    case 0:
    case 1:
    case 2:
    case 6:
      if (defender || !invader_close_enemy_hold(u)) ai_ground_destination_steps(race, u);
      return;
    default:
      if (defender || !invader_terrain_hold(u)) ai_ground_destination_steps(race, u);
      return;
  }
}

// The reachable-hexes block: a unit that cannot move goes to its destination
// and attack steps; a unit on the ground first looks for an empty city.
void reachable_hexes_block(unit* u) {
  if (ground_work.hex_count == 0) {
    ai_ground_destination_steps(ground_work.race, u);
    return;
  }
  if (!in_air_layer(u) && capture_empty_city(u)) return;
  class_dispatch(u);
}

// The invader on a planet of a neutral owner closes on the city it has taken
// and attacks from there. 1 when it did.
int invader_neutral_owner_step(unit* u) {
  const unit_type* t = u->type;
  int32_t city_hex = -1;
  if (!ai_nearest_own_city(t->race, u->hex, &city_hex)) return 0;
  const player* owner = ai_race_player(ground_work.planet->owner);
  if (owner == nullptr || !owner->neutral) return 0;
  ground_work.range = t->range - 1;
  int32_t closest = -1;
  if (!ai_hex_closest(u, u, city_hex, &closest, ground_work.hexes, ground_work.hex_count, 2)) return 0;
  ground_move(u, closest);
  ai_ground_attack_step(ground_work.race, u, ground_work.range, GROUND_ATTACK_PLAIN);
  return 1;
}

}  // namespace

void ground_low_fuel_mode(unit* u) {
  const int race = ground_work.race;
  ground_work.range = 1;
  if (!unit_in_enemy_zoc(u)) {
    ai_repair_or_supply(u);
    return;
  }
  if (ai_ground_withdraw_step(race, u, 1, 0)) return;
  ground_work.range = u->type->range;
  ai_ground_attack_step(race, u, ground_work.range, GROUND_ATTACK_WITHDRAW);
}

void ground_tactics(unit* u) {
  const int race = ground_work.race;
  if (effective_strength(u) <= replacement_threshold(race) && u->lost_steps > 0) {
    if (!unit_in_enemy_zoc(u)) {
      const int elite = ground_elite_draw();
      if (unit_replacements(&unit_selection, u, elite) > 0) return;
    } else {
      ground_work.range = 2;
      if (ai_ground_withdraw_step(race, u, 2, 0)) return;
    }
  }
  if (game_state.ai_skill == 0 && random_chance(0.08) != 0.0) return;
  if (game_state.ai_skill == 1 && random_chance(0.04) != 0.0) return;
  if (hex_of(u).flags & HEX_CITY) return;
  if (!ground_work.defender && invader_neutral_owner_step(u)) return;
  reachable_hexes_block(u);
}
