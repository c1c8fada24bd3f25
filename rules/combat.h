// Combat resolution: what one attack does, computed without changing any
// unit. Space combat fires rays and missiles in two phases in which both
// sides shoot at once; ground combat is one shot each, attacker first. Every
// chance comes from the game's generator in a fixed order, so that the odds
// preview and the computer players' predictions can repeat a calculation.
#pragma once
#include <cstdint>

struct HexState;
struct map_record;
struct unit;

// The outcome of one combat calculation. Lives in the caller's memory.
// Outcomes: 0 unhurt, 1 hit, 2 destroyed. In ground combat the ray fields
// hold the two shots (the attacker's shot lands in the defender's fields).
struct combat_result {
  int32_t valid = 0;     // 1 when combat took place
  int32_t kind = 0;      // 0 space, 1 ground
  int32_t distance = 0;  // hex distance when the calculation started
  unit* attacker = nullptr;
  unit* defender = nullptr;
  int32_t ray_attacker_fired = 0;
  int32_t ray_defender_fired = 0;
  int32_t missile_attacker_fired = 0;
  int32_t missile_defender_fired = 0;
  int32_t ray_attacker_outcome = 0;
  int32_t ray_defender_outcome = 0;
  int32_t missile_attacker_outcome = 0;
  int32_t missile_defender_outcome = 0;
  int32_t ray_attacker_damaged = 0;
  int32_t ray_defender_damaged = 0;
  int32_t ray_attacker_lost = 0;
  int32_t ray_defender_lost = 0;
  int32_t missile_attacker_damaged = 0;
  int32_t missile_defender_damaged = 0;
  int32_t missile_attacker_lost = 0;
  int32_t missile_defender_lost = 0;
  int32_t attacker_total_damaged = 0;
  int32_t defender_total_damaged = 0;
  int32_t attacker_total_lost = 0;
  int32_t defender_total_lost = 0;
};

enum : int { COMBAT_SPACE = 0, COMBAT_GROUND = 1 };

// Clears the record, marks the defender's computer player as attacked and
// runs the procedure of the kind with return fire; 1 when combat took place.
int resolve_combat(unit* attacker, unit* defender, int kind, combat_result* r);
// The same, passing no_return_fire on (defensive fire is not answered).
int resolve_support_fire(unit* attacker, unit* defender, int kind, combat_result* r, int no_return_fire);
int space_combat(unit* attacker, unit* defender, combat_result* r, int no_return_fire);
int ground_combat(unit* attacker, unit* defender, combat_result* r, int no_return_fire);
// One ground shot; 1 when it destroyed the target.
int ground_combat_side(unit* firer, unit* target, int firer_is_attacker, combat_result* r);
// Missile evasion of the target against the firer at a distance.
double hit_factor(const unit* target, const unit* firer, int distance);
// Entrenchment level of a unit on a planet for ground combat.
int entrenchment_level(const unit* u);
// Terrain class of a hex: kind 0 space (0..6), kind 1 planet (8..15);
// any other kind gives 0.
int terrain_class(const HexState* cell, int kind);
// Damage of a blast, an ion storm or an asteroid event on a ship: row 0
// computer, 1 human; never more steps than the ship has left.
void hazard_damage(int row, int weapon, int experience_level, int defence, int target_tech, int target_damaged,
                   int target_lost, int target_strength, int distance, int space_hex, int* out_lost,
                   int* out_damaged);
// Called by every attacker between the calculation and perform_attack.
int after_combat_hook(combat_result* r);

// The nearest unit of a class on a map (the computer players' search, which
// ground combat asks for the race-2 Awac). Registered at start-up by the
// computer players; without it no Awac is ever found.
using nearest_unit_of_class_fn = int (*)(map_record* map, int race, int other_race, int unit_class, int hex,
                                         int* out_hex, int compare);
void set_nearest_unit_of_class(nearest_unit_of_class_fn fn);
