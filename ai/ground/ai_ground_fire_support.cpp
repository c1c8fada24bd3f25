// Fire support on a planet: artillery, militia and anti-aircraft units fight
// from an anchor (the nearest own city, or an installation). The invader
// first strikes at an enemy city; the defender's militia guard their anchor;
// a unit fires from its anchor or strikes and withdraws there; artillery
// with ammunition fires and steps back; a unit without a shot closes in
// where own units stand near; the invader then heads for an enemy city or
// back to its anchor.
#include <algorithm>
#include <cstdint>

#include "ai/tactics/ai_attack.h"
#include "ai/ai_census.h"
#include "ai/ground/ai_ground.h"
#include "ai/ground/ai_ground_steps.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_search.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_threats.h"
#include "ai/ai_util.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// The hexes around the anchor a fire-support unit keeps to.
constexpr int kCloseRadius = 3;
// After firing, a unit steps back only from a hostile unit this near, to a
// hex at least this far from every hostile unit.
constexpr int kRetreatThreatRadius = 2;

struct anchor_choice {
  int32_t city_hex = -1;  // the unit's own hex when the race holds no city here
  bool has_anchor = false;
  int32_t hex = -1;
};

int distance_to(const unit* u, int hex) { return ground_distance(u->hex, hex); }

// Drops the hexes within the radius of a hostile unit from the hex list.
void keep_clear_of_enemies(unit* u, int radius, int prediction) {
  ai_classify_targets(ground_work.race, u, radius, ground_work.others, ground_work.other_count, ground_work.hexes,
                      &ground_work.hex_count, 0, prediction);
}

// Keeps only the listed hexes within the close radius of the anchor.
void keep_near_anchor(const anchor_choice& a) {
  ai_hex_closest_in_list(ground_work.planet, a.hex, kCloseRadius, ground_work.hexes, &ground_work.hex_count);
}

// The listed hex nearest the hex (mode 2); -1 when it is the unit's own.
int32_t closest_listed(unit* u, int hex) {
  int32_t out = -1;
  return ai_hex_closest(u, u, hex, &out, ground_work.hexes, ground_work.hex_count, 2) ? out : -1;
}

// The invader whose race strikes at cities goes for the defender's nearest
// city with an attack. 1 when it did (the unit is done).
int enemy_city_strike(unit* u) {
  const int race = ground_work.race;
  if (race_ai_traits[race][5] < 4 && race_ai_traits[race][0] < 4) return 0;
  int32_t city_hex = -1;
  if (!ai_nearest_own_city(ground_work.planet->owner, u->hex, &city_hex)) return 0;
  const unit_type* t = u->type;
  keep_clear_of_enemies(u, std::min(t->range - 2, 1), 1);
  ground_work.range = t->range - 1;
  const int32_t step = closest_listed(u, city_hex);
  if (step < 0) return 0;
  ground_move_checked(u, step);
  ai_ground_attack_step(race, u, ground_work.range, GROUND_ATTACK_PLAIN);
  return 1;
}

// The nearest own city or an installation: the defender prefers the city
// unless it lies 3 or more hexes farther than the installation; the invader
// takes the city only when it is strictly nearer.
anchor_choice choose_anchor(unit* u) {
  anchor_choice a;
  const int race = ground_work.race;
  const bool city = ai_nearest_own_city(race, u->hex, &a.city_hex) != 0;
  if (!city) a.city_hex = u->hex;
  int32_t installation_hex = -1;
  const bool installation = ai_pick_neighbour_hex(race, u->hex, &installation_hex) != 0;
  if (city && installation) {
    const int to_city = distance_to(u, a.city_hex), to_installation = distance_to(u, installation_hex);
    const bool take_city =
        ground_work.defender ? to_city < to_installation + kCloseRadius : to_city < to_installation;
    a.hex = take_city ? a.city_hex : installation_hex;
  } else if (city) {
    a.hex = a.city_hex;
  } else if (installation) {
    a.hex = installation_hex;
  }
  a.has_anchor = city || installation;
  return a;
}

// The end of the militia guards: a target within the type's range is
// attacked, except a strong one by a unit standing where a city would be.
void attack_in_place(unit* u, const anchor_choice& a) {
  int index = -1;
  if (!ai_choose_ground_target(ground_work.race, u, u->type->range, ground_work.others, ground_work.other_count,
                               &index))
    return;
  unit* target = ground_work.others[index];
  if (u->hex == a.city_hex && effective_strength(target) > 3) return;
  ai_attack_unit(u, target, 1, &ground_work.result);
}

// The defender's militia within the close radius of their anchor guard it:
// toward the enemy nearest the city, but not beyond the anchor's hexes, then
// fire. Mil Infantry waits with a chance; Mil Artillery keeps out of enemy
// range.
void militia_guard(unit* u, const anchor_choice& a) {
  int32_t enemy_hex = -1;
  if (a.city_hex <= 0 || !ai_nearest_enemy_unit(ground_work.planet, ground_work.race, -1, a.city_hex, &enemy_hex) ||
      u->hex == a.city_hex) {
    attack_in_place(u, a);
    return;
  }
  const bool infantry = u->type->unit_class == 8;
  if (infantry && random_chance(0.35) != 0.0) return;
  keep_near_anchor(a);
  if (!infantry) {
    ground_work.range = std::max(u->type->range, 2);
    keep_clear_of_enemies(u, ground_work.range, 0);
  }
  const int32_t step = closest_listed(u, enemy_hex);
  if (step >= 0) ground_move_checked(u, step);
  attack_in_place(u, a);
}

// The defender's holding steps. 1 when the unit is done.
int defender_holds(unit* u, const anchor_choice& a) {
  const unit_type* t = u->type;
  const int to_anchor = distance_to(u, a.hex);
  if ((t->unit_class == 8 || t->unit_class == 4) && to_anchor <= kCloseRadius) {
    militia_guard(u, a);
    return 1;
  }
  const bool anchor_is_city = (ground_work.planet->hexes[static_cast<size_t>(a.hex)].flags & HEX_CITY) != 0;
  if (to_anchor <= kCloseRadius && u->hex != a.hex && !anchor_is_city && ground_fire_at_target(u, t->range))
    return 1;
  if (to_anchor > kCloseRadius && to_anchor < t->movement) {
    ground_work.range = std::max(t->range, 2);
    keep_clear_of_enemies(u, ground_work.range, 0);
    int32_t step = -1;
    if (ai_plan_approach(u, nullptr, a.hex, &step, ground_work.hexes, ground_work.hex_count, 2)) {
      ground_move_checked(u, step);
      ground_fire_at_target(u, t->range);
      return 1;
    }
  }
  return 0;
}

// The invader's holding steps. 1 when the unit is done.
int invader_holds(unit* u, const anchor_choice& a) {
  const unit_type* t = u->type;
  if (distance_to(u, a.hex) <= std::max(t->range, 2) && ground_fire_at_target(u, t->range)) return 1;
  const int cls = t->unit_class;
  if ((cls == 9 || cls == 3) && the_rules.hex_same_or_adjacent(ground_work.planet, u->hex, a.hex)) {
    ground_work.range = t->range;
    ai_ground_attack_step(ground_work.race, u, ground_work.range, GROUND_ATTACK_WITHDRAW);
    return 1;
  }
  return 0;
}

bool is_artillery(int cls) { return cls == 3 || cls == 4 || cls == 11; }

// Artillery with more than one round fires at a target in range, then
// steps back when a hostile unit stands within 2 hexes: to the reachable
// hex (near its anchor, clear of enemies) farthest from where it stands.
// 1 when it fired (the unit is done).
int artillery_fire(unit* u, const anchor_choice& a) {
  if (!is_artillery(u->type->unit_class) || u->ammo <= 1) return 0;
  int index = -1;
  if (!ai_choose_ground_target(ground_work.race, u, u->type->range, ground_work.others, ground_work.other_count,
                               &index))
    return 0;
  unit* target = ground_work.others[index];
  const int32_t noted_hex = u->hex, unit_id = u->id, target_id = target->id;
  ai_attack_unit(u, target, 1, &ground_work.result);
  if (!ground_unit_stands(u, unit_id) || !ai_reselect_after_attack(u)) return 1;
  if (!ground_unit_stands(target, target_id) || u->hex != noted_hex) ground_collect_others(u);
  ground_list_reachable(u);
  int32_t enemy_hex = -1;
  if (!ai_nearest_enemy_unit(ground_work.planet, ground_work.race, -1, u->hex, &enemy_hex) ||
      distance_to(u, enemy_hex) > kRetreatThreatRadius)
    return 1;
  if (a.has_anchor) keep_near_anchor(a);
  ai_classify_targets(ground_work.race, u, kRetreatThreatRadius, ground_work.others, ground_work.other_count,
                      ground_work.hexes, &ground_work.hex_count, 1, 0);
  int32_t away = -1;
  if (ai_hex_away(u, u->hex, &away, ground_work.hexes, ground_work.hex_count)) ground_move_checked(u, away);
  return 1;
}

// The nearest own unit (the unit itself included) stands within 2 hexes of
// the hex.
bool own_unit_near(int hex) {
  int32_t own = -1;
  return ai_nearest_enemy_unit(ground_work.planet, ground_work.race, ground_work.race, hex, &own) &&
         ground_distance(hex, own) <= 2;
}

// A unit without a shot closes in on the nearest hostile unit where own
// units stand near its step. 1 when the unit is done; 0 when it stopped
// (the invader then goes on).
int close_in(unit* u) {
  const unit_type* t = u->type;
  int32_t enemy_hex = -1;
  if (!ai_nearest_enemy_unit(ground_work.planet, ground_work.race, -1, u->hex, &enemy_hex)) return 0;
  if (distance_to(u, enemy_hex) <= t->movement) {
    ground_work.range = ground_work.defender ? t->range - 1 : t->range;
    keep_clear_of_enemies(u, ground_work.range, 0);
    // The step hex comes from the hex list, so it is free: an occupied one
    // is never traded for another.
    const int32_t step = closest_listed(u, enemy_hex);
    if (step < 0 || !own_unit_near(step)) return 0;
    ground_move_checked(u, step);
    ground_fire_at_target(u, t->range);
    return 1;
  }
  if (!own_unit_near(enemy_hex)) return 0;
  int32_t step = -1;
  if (ai_hex_toward(u, enemy_hex, &step)) ground_move_checked(u, step);
  return 1;
}

// The invader heads for the defender's nearest city, within its movement
// and fuel, or else for its anchor, with an attack. 1 when the unit is done.
int enemy_city_approach(unit* u, const anchor_choice& a) {
  const unit_type* t = u->type;
  keep_clear_of_enemies(u, t->range, 0);
  int32_t city_hex = -1;
  if (!ai_nearest_own_city(ground_work.planet->owner, u->hex, &city_hex)) return 0;
  const int d = distance_to(u, city_hex);
  int32_t step = -1;
  if (d <= t->movement && d <= t->max_fuel) {
    step = city_hex;
    if (ground_hex_taken_for(u, city_hex)) {
      const int32_t closest = closest_listed(u, city_hex);
      if (closest >= 0) step = closest;
    }
  } else if (a.has_anchor) {
    step = closest_listed(u, a.hex);
  }
  if (step < 0) return 0;
  ground_move_checked(u, step);
  ground_work.range = d;
  ai_ground_attack_step(ground_work.race, u, ground_work.range, GROUND_ATTACK_PLAIN);
  return 1;
}

// The invader's way back to its anchor, firing from where it gets.
void anchor_approach(unit* u, const anchor_choice& a) {
  if (!a.has_anchor) return;
  int32_t step = -1;
  if (ai_plan_approach(u, nullptr, a.hex, &step, ground_work.hexes, ground_work.hex_count, 2)) {
    ground_move_checked(u, step);
  } else if (ai_hex_toward(u, a.hex, &step)) {
    ground_move_checked(u, step);
  } else {
    return;
  }
  ground_fire_at_target(u, u->type->range);
}

}  // namespace

void ai_ground_fire_support_steps(int race, unit* u) {
  (void)race;  // the turn's race, as ground_work holds it
  if (!ground_work.defender && enemy_city_strike(u)) return;
  const anchor_choice a = choose_anchor(u);
  if (a.has_anchor) {
    if (ground_work.defender ? defender_holds(u, a) : invader_holds(u, a)) return;
  }
  if (artillery_fire(u, a)) return;
  if (close_in(u)) return;
  if (ground_work.defender) return;
  if (enemy_city_approach(u, a)) return;
  anchor_approach(u, a);
}
