// The destination and attack steps of a computer ground unit: it follows
// its destination stack, refits out of contact, keeps its distance from
// hostile units, strikes at a target close by, then closes in on the
// nearest hostile unit it can approach. Failing that the invader marches on
// the owner's nearest city, every unit hunts each hostile race in turn,
// refits by chance, and at last heads for (or away from) the nearest
// hostile unit.
#include <algorithm>
#include <cstdint>

#include "ai/tactics/ai_attack.h"
#include "ai/ground/ai_ground.h"
#include "ai/ground/ai_ground_steps.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_threats.h"
#include "ai/tactics/ai_upkeep.h"
#include "ai/ai_util.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// Moves to the hex, then the plain or withdrawing attack step with the
// range.
void move_and_strike(unit* u, int hex, int range, int variant) {
  ground_move_checked(u, hex);
  ground_work.range = range;
  ai_ground_attack_step(ground_work.race, u, range, variant);
}

// The top of the destination stack, when it holds a hex: taken off and
// approached, with an attack. 1 when the unit is done; a destination no
// search can approach is dropped.
int follow_destination(unit* u) {
  if (u->destination_stack[0] <= 0) return 0;
  const int32_t destination = pop_unit_destination(u);
  ground_work.range = u->type->range;
  int32_t step = -1;
  if (ai_hex_closest(u, u, destination, &step, ground_work.hexes, ground_work.hex_count, 2) ||
      ai_hex_toward(u, destination, &step)) {
    move_and_strike(u, step, ground_work.range, GROUND_ATTACK_PLAIN);
    return 1;
  }
  return 0;
}

// How far from hostile units the unit keeps its moves: its range minus 1
// (0 to 2); for race 1 three minus its range (at most 3).
int keep_away_radius(int race, int range) {
  if (race == 1) return 3 - std::min(std::max(range, 0), 3);
  return std::clamp(range - 1, 0, 2);
}

// The unit pauses this turn at the two lowest skills.
bool skill_pause() {
  if (game_state.ai_skill == 0) return random_chance(0.08) != 0.0;
  if (game_state.ai_skill == 1) return random_chance(0.04) != 0.0;
  return false;
}

// The approach loop: for the nearest hostile unit it can approach, a hex
// next to it, a firing position on a ring around it (with chance 0.75) or
// the listed hex closest to it, with an attack; or fire from where it
// stands. 1 when the unit is done.
int approach_loop(unit* u) {
  const int race = ground_work.race;
  const unit_type* t = u->type;
  for (int i = 0; i < ground_work.other_count; ++i) {
    idle_tick();
    unit* entry = ground_work.others[i];
    if (!the_rules.are_hostile(race, entry->type->race)) continue;
    int32_t destination = -1;
    if (ai_plan_approach(u, entry, 0, &destination, ground_work.hexes, ground_work.hex_count, 1)) {
      move_and_strike(u, destination, t->range, GROUND_ATTACK_WITHDRAW);
      return 1;
    }
    if (random_chance(0.75) != 0.0 && ai_find_approach_hex(u, entry->hex, &destination)) {
      ground_work.range = t->range;
      int32_t probe = -1;
      if (ai_hex_toward(u, destination, &probe)) move_and_strike(u, probe, t->range, GROUND_ATTACK_PLAIN);
      return 1;
    }
    if (ai_hex_closest(u, u, entry->hex, &destination, ground_work.hexes, ground_work.hex_count, 2)) {
      move_and_strike(u, destination, t->range, GROUND_ATTACK_WITHDRAW);
      return 1;
    }
    for (int range = 1; range <= t->range; ++range) {
      idle_tick();
      int index = -1;
      if (!ai_choose_ground_target(race, u, range, ground_work.others, ground_work.other_count, &index)) continue;
      if (!ai_attack_unit(u, ground_work.others[index], 1, &ground_work.result) &&
          game_state.selected_unit != nullptr)
        game_state.selected_unit->set(UNIT_MOVED, false);
      return 1;
    }
  }
  return 0;
}

// The invader's march on the owner's nearest city: onto it (or the listed
// hex nearest it when it is taken) within the movement and fuel, else to
// the listed hex nearest it. 1 when the unit is done.
int city_march(unit* u) {
  const unit_type* t = u->type;
  int32_t city_hex = -1;
  if (!ai_nearest_own_city(ground_work.planet->owner, u->hex, &city_hex)) return 0;
  const int d = ground_distance(u->hex, city_hex);
  ground_work.range = d;
  int32_t step = city_hex;
  int32_t closest = -1;
  const bool found = ai_hex_closest(u, u, city_hex, &closest, ground_work.hexes, ground_work.hex_count, 2) != 0;
  if (d <= t->movement && d <= t->max_fuel) {
    if (ground_hex_taken_for(u, city_hex) && found) step = closest;
  } else if (found) {
    step = closest;
  } else {
    return 0;
  }
  move_and_strike(u, step, d, GROUND_ATTACK_PLAIN);
  return 1;
}

// The hunt: for each hostile race in player-table order, toward its unit
// nearest the unit, with a target chosen on the list as it stands. 1 when
// the unit is done.
int hunt(unit* u) {
  const int race = ground_work.race;
  for (int s = 0; s < num_players; ++s) {
    idle_tick();
    const int other = players[s].race;
    if (other == race || !the_rules.are_hostile(race, other)) continue;
    int32_t destination = -1, probe = -1;
    if (!ai_nearest_enemy_unit(u->map, race, other, u->hex, &destination)) continue;
    if (!ai_hex_toward(u, destination, &probe)) continue;
    ground_move_checked(u, probe);
    ground_work.range = u->type->range;
    ground_fire_at_target(u, ground_work.range);
    return 1;
  }
  return 0;
}

// The two refit chances, each drawn when reached. 1 when the unit refitted.
int refit_chances(unit* u) {
  const int race = ground_work.race;
  const unit_type* t = u->type;
  const int first = race == 5 ? 85 : 65;
  if (random_chance(first / 100.0) != 0.0 && u->experience_level > 1 && u->damaged_steps > 0 &&
      !unit_in_enemy_zoc(u)) {
    ai_repair_or_supply(u);
    return 1;
  }
  int second = race == 5 ? 65 : 15;
  if (game_state.ai_skill == 0) second += 20;
  if (game_state.ai_skill == 1) second += 10;
  if (random_chance(second / 100.0) != 0.0 && (u->ammo < t->max_ammo || u->fuel < t->max_fuel) &&
      !unit_in_enemy_zoc(u)) {
    ai_repair_or_supply(u);
    return 1;
  }
  return 0;
}

// The last resort: toward the nearest hostile unit with an attack, or away
// from it (and from the map's edge) when the unit cannot get nearer.
void last_resort(unit* u) {
  const unit_type* t = u->type;
  int32_t destination = -1, probe = -1;
  if (!ai_nearest_enemy_unit(u->map, ground_work.race, -1, u->hex, &destination)) return;
  if (ai_hex_toward(u, destination, &probe)) {
    move_and_strike(u, probe, t->range, GROUND_ATTACK_PLAIN);
    return;
  }
  if (!ai_hex_away(u, destination, &probe, ground_work.hexes, ground_work.hex_count)) return;
  int top = 0, bottom = 0, left = 0, right = 0;
  if (hex_at_map_edge(u->map, probe, &top, &bottom, &left, &right)) {
    destination = probe;
    if (!ai_hex_away(u, destination, &probe, ground_work.hexes, ground_work.hex_count)) probe = u->hex;
  }
  ground_work.range = t->range;
  if (ground_hex_taken_for(u, probe)) {
    int32_t closest = -1;
    if (ai_hex_closest(u, u, probe, &closest, ground_work.hexes, ground_work.hex_count, 2)) probe = closest;
  }
  move_and_strike(u, probe, t->range, GROUND_ATTACK_PLAIN);
}

}  // namespace

void ai_ground_destination_steps(int race, unit* u) {
  (void)race;  // the turn's race, as ground_work holds it
  const unit_type* t = u->type;
  if (follow_destination(u)) return;
  if (ground_work.hex_count == 0 && !unit_in_enemy_zoc(u)) {
    ai_repair_or_supply(u);
    return;
  }
  ai_classify_targets(ground_work.race, u, keep_away_radius(ground_work.race, t->range), ground_work.others,
                      ground_work.other_count, ground_work.hexes, &ground_work.hex_count, 0, 0);
  if (skill_pause()) return;
  ground_work.range = ground_work.defender ? 1 : std::max(t->range - 2, 1);
  if (ai_ground_attack_step(ground_work.race, u, ground_work.range, GROUND_ATTACK_WITHDRAW)) return;
  if (approach_loop(u)) return;
  if (!ground_work.defender && city_march(u)) return;
  if (hunt(u) || refit_chances(u)) return;
  last_resort(u);
}
