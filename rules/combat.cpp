// Combat resolution: the space procedure (rays and missiles), the ground
// procedure (one shot each), the missile evasion, entrenchment, terrain
// classes and the damage of blasts and hazards on ships.
#include "rules/combat.h"

#include <algorithm>
#include <cmath>

#include "base/game_state.h"
#include "base/random.h"
#include "rules/media_hooks.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "world/sight.h"

namespace {

// Space classes.
constexpr int kDestroyerA = 6, kDestroyerB = 7;
// Ground classes.
constexpr int kArtillery = 3, kMilArtillery = 4, kInfantry = 5, kHeavies = 6, kMilInfantry = 8, kAA = 9,
              kMobileArtillery = 11, kFlyingSpotter = 23, kAirSupport = 24, kAwac = 28;
// Serves twice: only firers of this race get the bonus, and only an Awac of this race gives it.
constexpr int kAwacRace = 2;
constexpr int kAwacReach = 8;

// [ai_skill][firing player human][base, second value (not read), spread]
constexpr double kCombatSkill[5][2][3] = {
    {{0.45, 0.65, 0.2}, {0.65, 0.8, 0.15}},  {{0.55, 0.75, 0.2}, {0.65, 0.8, 0.15}},
    {{0.7, 0.85, 0.15}, {0.65, 0.8, 0.15}},  {{0.75, 0.9, 0.2}, {0.65, 0.8, 0.15}},
    {{0.85, 1.0, 0.15}, {0.65, 0.8, 0.15}},
};

// By space terrain class 0..6: loss in percent and factor (rays), loss in
// percent and bonus in percent (missiles).
struct space_terrain {
  // Losses and the missile bonus are percentages, ray_factor is a plain multiplier. Row 4 gives
  // rays 0.999 * 1.5 = 1.4985 and missiles 0.995 * 1.015, about 1.01.
  double ray_loss, ray_factor, missile_loss, missile_bonus;
};
constexpr space_terrain kSpaceTerrain[7] = {
    {0.0, 1.0, 0.0, 1.0}, {0.5, 1.0, 0.2, 1.0}, {0.3, 1.0, 0.2, 1.0}, {0.0, 1.5, 0.3, 1.5},
    {0.1, 1.5, 0.5, 1.5}, {0.5, 1.5, 0.8, 1.5}, {0.0, 1.5, 0.0, 1.0},
};

// By distance, 7 and more counting as 7.
constexpr double kRayRange[8] = {1.0, 1.0, 0.9, 0.8, 0.7, 0.6, 0.4, 0.2};
// Missiles keep full effect up to distance 3, while rays already weaken at 2.
constexpr double kMissileRange[8] = {1.0, 1.0, 1.0, 1.0, 0.9, 0.75, 0.5, 0.25};

// Minimum and maximum entrenchment by terrain class 0..14.
struct entrenchment_row {
  int minimum, maximum;
};
constexpr entrenchment_row kEntrenchment[15] = {
    {-99, -99}, {-99, -99}, {-99, -99}, {-99, -99}, {-99, -99}, {-99, -99}, {-99, -99}, {0, 5},
    {0, 5},     {0, 5},     {1, 6},     {2, 7},     {1, 6},     {3, 8},     {4, 8},
};

// Null until set_nearest_unit_of_class is called; until then awac_in_reach is false and the Awac
// bonus does not apply.
nearest_unit_of_class_fn g_nearest_unit_of_class = nullptr;

// A Landing Zone (class 15), or any class the table does not hold, counts
// as Clear ground.
const entrenchment_row& entrenchment_of(int terrain) {
  if (terrain < 0 || terrain >= static_cast<int>(std::size(kEntrenchment))) return kEntrenchment[TERRAIN_CLEAR];
  return kEntrenchment[terrain];
}

// Clamping keeps the index inside the table for a distance below 0 or beyond 7.
double range_factor(const double (&table)[8], int distance) { return table[std::clamp(distance, 0, 7)]; }

const space_terrain& space_terrain_of(int terrain) { return kSpaceTerrain[std::clamp(terrain, 0, 6)]; }

// The player of a race, or null.
player* player_of_race(int race) {
  if (!valid_race(race)) return nullptr;
  const int slot = race_slot[race];
  return valid_slot(slot) ? &players[slot] : nullptr;
}

// Goes by the race of the unit's type, whereas human_row goes by the owner slot. A race without a
// valid slot counts as not computer, and an invalid owner gives row 0.
bool computer_player(const unit* u) {
  const player* p = player_of_race(u->type->race);
  return p != nullptr && p->human == 0;
}

// The skill row: whether the unit's owner is a human.
int human_row(const unit* u) {
  const int slot = u->owner;
  return (valid_slot(slot) && players[slot].human != 0) ? 1 : 0;
}

int skill_setting() { return std::clamp(static_cast<int>(game_state.ai_skill), 0, 4); }

// The firer's skill factor: one random_unit draw.
double skill_factor(int row) {
  // At setting 2 in row 0 a draw of 0.5 gives 0.7 + 0.5 * 0.15 = 0.775. The human row is the same
  // at each setting, so ai_skill changes only row 0 here.
  const double* s = kCombatSkill[skill_setting()][row];
  return s[0] + random_unit() * s[2];
}

int level(const unit* u) { return the_rules.unit_experience_level(u); }
int remaining_steps(const unit* u) { return u->strength - u->lost_steps - u->damaged_steps; }
// A strength of 0 or less yields 0 rather than a division by zero, so such a unit's shot has no
// weight.
double share_of_strength(double steps, const unit* u) { return u->strength > 0 ? steps / u->strength : 0.0; }

// The damaged share that weakens evasion.
double damaged_share(const unit* u) {
  // Damaged steps are measured against the steps not yet lost: strength 10, 4 lost and 3 damaged
  // gives 3 / 6 = 0.5. With none left the plain count is returned to avoid dividing by zero.
  const int whole = u->strength - u->lost_steps;
  return whole == 0 ? u->damaged_steps : static_cast<double>(u->damaged_steps) / whole;
}

// Null for a unit without a map or off it; terrain_class accepts that and answers with open space
// or clear ground.
const HexState* cell_of(const unit* u) {
  if (u->map == nullptr || !hex_on_map(u->map, u->hex)) return nullptr;
  return &u->map->hexes[static_cast<size_t>(u->hex)];
}

// Space and ground classes share numbers (6 is both kDestroyerA and kHeavies), so the class alone
// cannot tell a ship.
bool is_space_class(const unit* u, int cls) { return !is_ground_unit(u) && u->type->unit_class == cls; }
bool flies(const unit* u) { return u->has(UNIT_AIR); }

// A shot as an integer, truncated toward zero; values far outside any real
// shot (broken unit definitions) are held in range first.
int raw_shot(double value) { return static_cast<int>(std::clamp(value, -1.0e6, 1.0e6)); }
// The same, never below 0.
int to_shot(double value) {
  const int shot = raw_shot(value);
  return shot < 0 ? 0 : shot;
}

// The fields of one side that a shot at it fills.
struct target_fields {
  // The members are references into the combat_result, so passing this struct by value still
  // writes the result. Outcome, damaged and lost belong to one phase; the totals are shared by
  // both phases and carry the first phase's hits into the second.
  int32_t& outcome;
  int32_t& damaged;
  int32_t& lost;
  int32_t& total_damaged;
  int32_t& total_lost;
};

target_fields defender_fields(combat_result* r, bool ray) {
  return ray ? target_fields{r->ray_defender_outcome, r->ray_defender_damaged, r->ray_defender_lost,
                             r->defender_total_damaged, r->defender_total_lost}
             : target_fields{r->missile_defender_outcome, r->missile_defender_damaged, r->missile_defender_lost,
                             r->defender_total_damaged, r->defender_total_lost};
}

target_fields attacker_fields(combat_result* r, bool ray) {
  return ray ? target_fields{r->ray_attacker_outcome, r->ray_attacker_damaged, r->ray_attacker_lost,
                             r->attacker_total_damaged, r->attacker_total_lost}
             : target_fields{r->missile_attacker_outcome, r->missile_attacker_damaged, r->missile_attacker_lost,
                             r->attacker_total_damaged, r->attacker_total_lost};
}

// One shot of the space procedure from x at y in the ray or missile phase.
void space_shot(const unit* x, const unit* y, bool ray, bool x_attacks, int distance, target_fields t) {
  const unit_type& xt = *x->type;
  const unit_type& yt = *y->type;
  // 1-2. Skill, and the computer attacker's bonuses.
  double f = skill_factor(human_row(x));
  if (x_attacks && computer_player(x)) {
    // The ray bonus grows with the round: 0.20 in round 20, held at 0.33 from round 33. Missiles
    // gain 0.15 after round 8 and another 0.15 after round 15, each by its own draw.
    const int turn = space_map.round_counter;
    if (ray) {
      if (random_chance(0.7) != 0.0) f += std::min(turn / 100.0, 0.33);
    } else {
      if (turn > 8 && random_chance(0.7) != 0.0) f += 0.15;
      if (turn > 15 && random_chance(0.8) != 0.0) f += 0.15;
    }
  }
  // 3. Factors, in order.
  const int weapon = ray ? xt.ray_attack : xt.missile_attack;
  const int r = ray ? yt.ray_defence : yt.missile_defence;
  double product = weapon * f;
  product *= 1.0 + level(x) / 10.0;
  // The ray defence counts one and a half times, in whole numbers: defence 20 with target level 2
  // leaves 1 - 0.30 - 0.10 = 0.6, while the same values against missiles leave 0.7.
  product *= ray ? 1.0 - (3 * r / 2) / 100.0 - level(y) / 20.0 : 1.0 - r / 100.0 - level(y) / 20.0;
  if (ray) {
    // The roll is averaged with the full defence and scaled by the damaged share. Defence 20, roll
    // 10, tech 2 and a share of 0.5 give 1 - 0.21 * 0.5 = 0.895; with no damaged steps the factor
    // is 1, though the number is still drawn.
    const int roll = random_range(0, r);
    product *= 1.0 - ((roll + r) / 2 + 3 * yt.tech_level) / 100.0 * damaged_share(y);
  } else {
    product *= 1.0 - hit_factor(y, x, distance);
  }
  // The terrain is that of the firer's hex, not the target's.
  const space_terrain& terrain = space_terrain_of(terrain_class(cell_of(x), 0));
  if (ray)
    product *= range_factor(kRayRange, distance) * (1.0 - terrain.ray_loss / 100.0) * terrain.ray_factor;
  else
    product *= range_factor(kMissileRange, distance) * (1.0 - terrain.missile_loss / 100.0) *
               (1.0 + terrain.missile_bonus / 100.0);
  product *= ray ? share_of_strength(remaining_steps(x), x)
                 : share_of_strength(remaining_steps(x) - t.total_lost - t.total_damaged, x);
  // Only the ray phase rewards initiative: a lead of 5 gives 1.1, and from 13 on the cap of 1.25
  // holds.
  if (ray && xt.initiative > yt.initiative) product *= std::min(1.0 + (xt.initiative - yt.initiative) / 50.0, 1.25);
  // 4-6. The shot.
  int shot = to_shot(product + 0.7);
  // Helps only a computer unit returning ray fire, and only a shot that already hits. An ai_skill
  // of 2 gives a chance of (20 + 40) / 100 = 0.6.
  if (ray && !x_attacks && shot > 0 && computer_player(x) &&
      random_chance((10 * game_state.ai_skill + 40) / 100.0) != 0.0)
    shot += 1;
  if (y->ammo <= 0) shot *= 2;
  // 7. Lost and damaged steps.
  int lost = static_cast<int>((ray ? 0.3 : 0.7) * shot);
  // Rays mostly damage and missiles mostly kill: a shot of 10 splits into 3 lost and 7 damaged, or
  // the reverse. Each part is truncated on its own, so 5 gives 1 and 3, and a shot of 1 has no
  // effect.
  int damaged = static_cast<int>((ray ? 0.7 : 0.3) * shot);
  if (lost > 0) t.outcome = 1;
  if (lost + y->lost_steps + y->damaged_steps + t.total_lost >= y->strength) {
    // 8. Destroyed at once.
    t.outcome = 2;
    // Takes all steps not yet lost, the damaged ones included, which is why no new damage is
    // recorded.
    lost = y->strength - y->lost_steps;
    damaged = 0;
    t.total_damaged = 0;
  } else {
    // 9. Damaged steps may be saved.
    const int tries = std::min(y->damaged_steps, 3);
    int percent = 50;
    for (int i = 0; i < tries; ++i) {
      if (damaged > 0 && random_chance(percent / 100.0) != 0.0) --damaged;
      percent /= 2;
    }
    t.total_damaged += damaged;
    t.damaged = damaged;
    if (damaged > 0) t.outcome = 1;
  }
  // 10. Lost steps.
  t.total_lost += lost;
  t.lost = lost;
  // 11. The destruction test; this shot's steps count twice, once on their
  // own and once inside the totals.
  if (y->lost_steps + y->damaged_steps + lost + damaged + t.total_lost + t.total_damaged >= y->strength) {
    t.outcome = 2;
    // After the branch for outright destruction this comes out as minus the old damaged steps:
    // strength 10, 2 lost, 3 damaged and 8 newly lost give -3, which added to the unit's 3 leaves
    // none damaged.
    t.total_damaged = y->strength - y->lost_steps - y->damaged_steps - lost;
  }
}

// Looks at the unit as it entered the combat, not at the result so far, so hits taken in the first
// phase do not stop it from firing in the second.
bool fires_in_phase(const unit* x, bool ray, int distance) {
  const int weapon = ray ? x->type->ray_attack : x->type->missile_attack;
  return x->type->range >= distance && x->ammo > 0 && x->lost_steps + x->damaged_steps < x->strength && weapon > 0;
}

// The attacker's shot is worked out first, but the defender's reply does not depend on it: a
// defender just destroyed still fires in this phase. space_combat looks for destruction only after
// both have fired.
void run_space_phase(unit* a, unit* d, bool ray, int no_return_fire, combat_result* r) {
  if (fires_in_phase(a, ray, r->distance)) {
    (ray ? r->ray_attacker_fired : r->missile_attacker_fired) = 1;
    space_shot(a, d, ray, true, r->distance, defender_fields(r, ray));
  }
  if (!no_return_fire && fires_in_phase(d, ray, r->distance)) {
    (ray ? r->ray_defender_fired : r->missile_defender_fired) = 1;
    space_shot(d, a, ray, false, r->distance, attacker_fields(r, ray));
  }
}

// A Manned Torpedo that attacked is gone after the ray phase.
void torpedo_self_destruct(const unit* a, combat_result* r) {
  const int remaining = remaining_steps(a);
  r->ray_attacker_outcome = 2;
  r->missile_attacker_outcome = 0;
  r->ray_defender_fired = 1;
  r->missile_defender_fired = 0;
  r->ray_attacker_lost = remaining;
  r->ray_attacker_damaged = 0;
  r->missile_attacker_damaged = 0;
  r->missile_attacker_lost = 0;
  r->attacker_total_damaged = 0;
  r->attacker_total_lost = remaining;
}

// Covers both sides and both phases; one destroyed unit ends the combat.
bool a_side_destroyed(const combat_result* r) {
  return r->ray_attacker_outcome == 2 || r->ray_defender_outcome == 2 || r->missile_attacker_outcome == 2 ||
         r->missile_defender_outcome == 2;
}

// The attack and defence values of a ground shot.
void ground_values(const unit* x, const unit* y, bool x_attacks, int* attack, int* defence) {
  const unit_type& xt = *x->type;
  const unit_type& yt = *y->type;
  const int plain_attack = yt.target_type == 1 ? xt.hard_attack : xt.soft_attack;
  const int against_ground = 2 * yt.ground_defence;
  const int against_air = 3 * yt.air_defence;
  if (flies(x) && flies(y)) {
    *attack = x_attacks || xt.air_attack > 0 ? xt.air_attack : xt.defensive_air_attack;
    *defence = against_air;
  } else if (flies(x)) {
    *attack = x_attacks ? plain_attack : xt.air_attack;
    *defence = x_attacks ? against_air : against_ground;
  } else if (flies(y)) {
    *attack = x_attacks || xt.unit_class == kAA ? xt.air_attack : xt.defensive_air_attack;
    *defence = against_ground;
  } else {
    *attack = plain_attack;
    *defence = against_ground;
  }
}

// An air unit of the firer's race and of the class over the target's hex.
const unit* friendly_air_over(const unit* x, const unit* y, int cls) {
  const HexState* cell = cell_of(y);
  const unit* air = cell ? cell->air : nullptr;
  return (air != nullptr && air->type != nullptr && air->type->unit_class == cls && air->type->race == x->type->race)
             ? air
             : nullptr;
}

bool awac_in_reach(const unit* x, const unit* y) {
  if (g_nearest_unit_of_class == nullptr || x->map == nullptr) return false;
  int awac_hex = -1;
  if (!g_nearest_unit_of_class(x->map, kAwacRace, kAwacRace, kAwac, x->hex, &awac_hex, 0) || awac_hex < 0)
    return false;
  // Firer and target must both be within 8 hexes of the same Awac: distances of 8 and 8 pass, 3
  // and 9 do not.
  return the_rules.map_hex_distance(x->map, x->hex, awac_hex) <= kAwacReach &&
         the_rules.map_hex_distance(x->map, y->hex, awac_hex) <= kAwacReach;
}

// Changes only computer players, found by the race of the defender's type; a repeated call has no
// further effect.
void mark_attacked(const unit* defender) {
  if (defender == nullptr || defender->type == nullptr) return;
  player* p = player_of_race(defender->type->race);
  if (p != nullptr && p->human == 0 && p->attacked == 0) p->attacked = 1;
}

// Units of one race cannot fight each other, whoever owns them. Passing this test also guarantees
// the type pointers that the shot code reads unchecked.
bool can_fight(const unit* a, const unit* d) {
  return a != nullptr && d != nullptr && a->type != nullptr && d->type != nullptr &&
         a->type->race != d->type->race;
}

}  // namespace

void set_nearest_unit_of_class(nearest_unit_of_class_fn fn) { g_nearest_unit_of_class = fn; }

// The first matching flag wins, so the order of the tests is the rule: a hex with both river and
// road is a river, and a planet inside a nebula counts as nebula. A kind other than 0 or 1 gives
// 0.
int terrain_class(const HexState* cell, int kind) {
  if (kind == 0) {
    if (cell == nullptr) return TERRAIN_SPACE;
    const uint32_t f = cell->flags;
    if (f & HEX_RIFT) return TERRAIN_RIFT;
    if (f & HEX_NEBULA) return TERRAIN_NEBULA;
    if (f & HEX_CLOUD) return TERRAIN_CLOUD;
    if (f & HEX_BLACK_HOLE) return TERRAIN_BLACK_HOLE;
    if (f & HEX_PLANET) return TERRAIN_ORBIT;
    if (f & HEX_ASTEROID) return TERRAIN_ASTEROID;
    return TERRAIN_SPACE;
  }
  if (kind == 1) {
    if (cell == nullptr) return TERRAIN_CLEAR;
    const uint32_t f = cell->flags;
    if (f & HEX_RIVER) return TERRAIN_RIVER;
    if (f & HEX_CRATER) return TERRAIN_CRATER;
    if (f & HEX_FOREST) return TERRAIN_FOREST;
    if (f & HEX_MOUNTAIN) return TERRAIN_MOUNTAIN;
    if (f & HEX_ROAD) return TERRAIN_ROAD;
    if (f & HEX_CITY) return TERRAIN_CITY;
    if (f & HEX_LANDING_ZONE) return TERRAIN_LANDING_ZONE;
    return TERRAIN_CLEAR;
  }
  return 0;
}

double hit_factor(const unit* target, const unit* firer, int distance) {
  // Two steps are added to soften the effect of losses, but never beyond full strength: strength
  // 10 with 5 sound steps counts as 7.
  int e = std::min(remaining_steps(target) + 2, target->strength);
  if (e <= 0) e = 1;
  double h = 0.0;
  if (target->strength > 0)
    h = target->type->missile_defence * static_cast<double>(e) / target->strength *
        (1.0 + (target->type->tech_level - firer->type->tech_level) / 0.1) / 100.0;
  // A target behind the firer in tech can turn the value negative; it then starts from no evasion.
  if (h < 0.0) h = 0.0;
  // One draw for each hex of distance up to 4, each worth 0.05 at even odds: distance 3 adds at
  // most 0.15, and 4 or more at most 0.20.
  for (int reach = 4; reach >= 1; --reach)
    if (distance >= reach && random_chance(0.5) != 0.0) h += 0.05;
  // In the same hex no distance draw is made and the evasion is halved.
  if (distance <= 0) h /= 2.0;
  return h;
}

int entrenchment_level(const unit* u) {
  const int t = terrain_class(cell_of(u), 1);
  const entrenchment_row& row = entrenchment_of(t);
  // A unit without entrenchment of its own gets half the terrain's minimum, rounded down: a
  // minimum of 3 gives 1.
  int e = u->entrenchment > 0 ? u->entrenchment : row.minimum / 2;
  if (u->type->race == 1) e += 1;
  return std::min(row.maximum, t + e);
}

// Returns 1 when a combat took place. On an early return only r->valid is written, so a caller
// must test it before reading other fields. The units themselves are not changed; the result holds
// the losses.
int space_combat(unit* a, unit* d, combat_result* r, int no_return_fire) {
  r->valid = 0;
  if (!can_fight(a, d)) return 0;
  // Units without a map are taken to be 2 hexes apart.
  const int distance = a->map != nullptr ? the_rules.map_hex_distance(a->map, a->hex, d->hex) : 2;
  // One side in range is enough. An attacker that cannot reach may still draw return fire, since
  // fires_in_phase tests each unit's range separately.
  if (a->type->range < distance && d->type->range < distance) return 0;
  *r = combat_result{};
  r->kind = COMBAT_SPACE;
  r->distance = distance;
  r->valid = 1;
  r->attacker = a;
  r->defender = d;
  // A Manned Torpedo under attack does not shoot back.
  if (is_space_class(d, kSpaceClassMannedTorpedo)) no_return_fire = 1;
  const bool destroyer = is_space_class(a, kDestroyerA) || is_space_class(a, kDestroyerB);
  // The draw is made only for destroyers; other classes start with the rays and use up no random
  // number.
  const bool missiles_first = destroyer && random_chance(0.8) != 0.0;
  const bool torpedo = is_space_class(a, kSpaceClassMannedTorpedo);
  for (int phase = 0; phase < 2; ++phase) {
    // Works as an exclusive or: normally phase 0 is rays and phase 1 missiles, and missiles_first
    // swaps the two.
    const bool ray = (phase == 0) != missiles_first;
    run_space_phase(a, d, ray, no_return_fire, r);
    if (ray && torpedo) torpedo_self_destruct(a, r);
    // The second phase is skipped once either unit is destroyed.
    if (a_side_destroyed(r)) break;
  }
  return 1;
}

// The single ground shot is stored in the ray fields, and the missile fields stay at their
// defaults. Returns 1 only when y is destroyed; a plain hit and no shot at all both give 0.
int ground_combat_side(unit* x, unit* y, int x_attacks, combat_result* r) {
  const int distance = r->distance;
  if (x->ammo <= 0 || x->type->range < distance) return 0;
  // AA fires at units on the ground only from the same or an adjacent hex.
  if (x->type->unit_class == kAA && !flies(y) && distance > 1) return 0;
  (x_attacks ? r->ray_attacker_fired : r->ray_defender_fired) = 1;
  int32_t& outcome = x_attacks ? r->ray_defender_outcome : r->ray_attacker_outcome;
  int32_t& lost = x_attacks ? r->ray_defender_lost : r->ray_attacker_lost;
  int32_t& total_lost = x_attacks ? r->defender_total_lost : r->attacker_total_lost;
  // 3-5. Attack and defence values, close combat, air support and spotters.
  int s = 0, defence = 0;
  ground_values(x, y, x_attacks != 0, &s, &defence);
  const int cls = x->type->unit_class;
  const HexState* own = cell_of(x);
  // The cover is that of the firer's own hex. Infantry and heavies there meet the target's close
  // defence, which replaces the doubled ground defence and is not doubled itself.
  if ((cls == kInfantry || cls == kMilInfantry || cls == kHeavies) && own != nullptr &&
      (own->flags & (HEX_FOREST | HEX_CITY | HEX_MOUNTAIN)) && !flies(y) && y->type->close_defence > 0)
    defence = y->type->close_defence;
  // Support counts only between two ground units. A hex has a single air unit, so at most one of
  // the two bonuses applies. The 0.5 rounds: a bonus of 25 percent turns 10 into 13.
  if (!flies(x) && !flies(y)) {
    if (const unit* support = friendly_air_over(x, y, kAirSupport))
      s = static_cast<int>((support->type->air_support_bonus / 100.0 + 1.0) * s + 0.5);
    if (cls == kMilArtillery || cls == kArtillery || cls == kMobileArtillery)
      if (const unit* spotter = friendly_air_over(x, y, kFlyingSpotter))
        s = static_cast<int>((spotter->type->spotter_bonus / 100.0 + 1.0) * s + 0.5);
  }
  // 6-7. The shot.
  const double f = skill_factor(human_row(x));
  // A negative shot stays negative until the bonuses are added.
  int shot = raw_shot(s * f * (1.0 + std::max(level(x), 0) / 10.0) * (1.0 - defence / 100.0 - level(y) / 20.0) *
                         (1.0 - 3.0 * entrenchment_level(y) / 100.0) * (1.0 - 4.0 * distance / 100.0) * 0.6 *
                         share_of_strength(remaining_steps(x), x) +
                     0.7);
  // 8-9. The attacker's edge and the computer's skill.
  if (x_attacks && random_chance(0.66) != 0.0) shot += 1;
  // The computer's units are held back at settings 0 and 1 and helped from 2 up, both when
  // attacking and when answering.
  if (computer_player(x)) {
    switch (skill_setting()) {
      case 0: shot -= random_chance(0.25) != 0.0 ? 1 : 0; break;
      case 1: shot -= random_chance(0.2) != 0.0 ? 1 : 0; break;
      case 2: shot += random_chance(0.15) != 0.0 ? 1 : 0; break;
      case 3: shot += random_chance(0.2) != 0.0 ? 1 : 0; break;
      default: shot += random_chance(0.25) != 0.0 ? 1 : 0; break;
    }
  }
  // 10-11. No ammunition doubles it; a race-2 Awac near both adds half.
  if (shot < 0) shot = 0;
  if (y->ammo <= 0) shot *= 2;
  // The added half is rounded down: 5 becomes 7, and 1 stays 1.
  if (x->type->race == kAwacRace && !flies(x) && awac_in_reach(x, y)) shot += shot / 2;
  // 12. Every hit is a lost step.
  if (shot == 0) return 0;
  lost += shot;
  total_lost = lost;
  // Damaged steps do not count here: with strength 10 and 4 lost it takes a shot of 6 to destroy
  // the unit, however many of the rest are damaged.
  if (y->lost_steps + lost >= y->strength) {
    lost = y->strength - y->lost_steps;
    outcome = 2;
    return 1;
  }
  outcome = 1;
  return 0;
}

// As in space, an early return writes only r->valid, and one side in range is enough because
// ground_combat_side checks each firer's ammunition and range.
int ground_combat(unit* a, unit* d, combat_result* r, int no_return_fire) {
  r->valid = 0;
  if (!can_fight(a, d)) return 0;
  const int distance = the_rules.unit_distance(a, d);
  if (a->type->range < distance && d->type->range < distance) return 0;
  *r = combat_result{};
  r->kind = COMBAT_GROUND;
  r->distance = distance;
  r->valid = 1;
  r->attacker = a;
  r->defender = d;
  ground_combat_side(a, d, 1, r);
  // The defender answers even when the attacker's shot destroyed it.
  if (!no_return_fire) ground_combat_side(d, a, 0, r);
  return 1;
}

int resolve_support_fire(unit* attacker, unit* defender, int kind, combat_result* r, int no_return_fire) {
  *r = combat_result{};
  // Comes before the combat is checked, so a computer player is marked as attacked even when the
  // range or the kind lets no fight happen.
  mark_attacked(defender);
  if (kind == COMBAT_SPACE) return space_combat(attacker, defender, r, no_return_fire);
  if (kind == COMBAT_GROUND) return ground_combat(attacker, defender, r, no_return_fire);
  return 0;
}

// The ordinary attack: the same path as support fire, with the defender's reply allowed.
int resolve_combat(unit* attacker, unit* defender, int kind, combat_result* r) {
  return resolve_support_fire(attacker, defender, kind, r, 0);
}

int after_combat_hook(combat_result*) { return 0; }

// The ray formula of space_shot for a source that is not a unit, so plain numbers replace the
// firer. Level 1 is neutral here, initiative plays no part, and both outputs are always written.
void hazard_damage(int row, int weapon, int experience_level, int defence, int target_tech, int target_damaged,
                   int target_lost, int target_strength, int distance, int space_hex, int* out_lost,
                   int* out_damaged) {
  const double f = skill_factor(row != 0 ? 1 : 0);
  const int whole = target_strength - target_lost;
  const double q = whole == 0 ? target_damaged : static_cast<double>(target_damaged) / whole;
  // A hex outside the space map gives a null cell, which counts as open space.
  const HexState* cell = hex_on_map(&space_map, space_hex) ? &space_map.hexes[static_cast<size_t>(space_hex)] : nullptr;
  const space_terrain& terrain = space_terrain_of(terrain_class(cell, 0));
  const int remaining = target_strength - target_lost - target_damaged;
  const int roll = random_range(0, defence);
  const double strength_share = target_strength > 0 ? static_cast<double>(remaining) / target_strength : 0.0;
  const int shot = to_shot(weapon * f * (1.0 + (experience_level - 1) / 10.0) * (1.0 - defence / 100.0) *
                               (1.0 - ((roll + defence) / 2 + 3 * target_tech) / 100.0 * q) *
                               range_factor(kRayRange, distance) * (1.0 - terrain.ray_loss / 100.0) *
                               terrain.ray_factor * strength_share +
                           0.7);
  int lost = std::max(static_cast<int>(0.3 * shot), 0);
  int damaged = std::max(static_cast<int>(0.7 * shot), 0);
  // Keeps the two parts within the sound steps. With 5 left, a shot of 10 (3 lost, 7 damaged)
  // becomes 3 and 2; a shot of 20 (6 and 14) leaves no room for damage and becomes 5 lost, 0
  // damaged.
  if (lost + damaged > remaining) {
    damaged = remaining - lost;
    if (damaged <= 0) {
      damaged = 0;
      lost = remaining;
    }
  }
  *out_lost = lost;
  *out_damaged = damaged;
}
