#include "ai/tactics/ai_threats.h"

#include <algorithm>
#include <vector>

#include "ai/tactics/ai_attack.h"
#include "ai/ai_census.h"
#include "ai/tactics/ai_search.h"
#include "ai/ai_util.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

enum class verdict { keep, remove, undecided };

// Own units farther than 5 from a hex count alike.
constexpr int kOwnLimit = 6;

bool is_battleship_class(int c) { return c >= 0 && c <= 2; }
bool is_transport_class(int c) { return c == 8 || c == 9; }
bool is_recon_class(int c) { return c == 13 || c == 14; }

struct classify_context {
  int race;
  unit* u;
  map_record* map;
  bool space;
  int unit_class;
  int unit_race;
  int radius;
  bool planet_rule;
  bool prediction;
  int threshold;  // class_priority_b of the unit's class + 4
  bool hostile[NUM_RACES] = {};
  // Of the candidates and planets, those that can matter for a listed hex
  // (see narrow_down), in their order.
  const std::vector<unit*>* candidates = nullptr;
  const std::vector<const map_record*>* planets = nullptr;
  // The searches of rules 4 and 5: the nearest hostile unit and the nearest
  // of the unit's own race.
  ai_nearest_unit_scan* enemies = nullptr;
  ai_nearest_unit_scan* own = nullptr;

  int distance(int a, int b) const { return the_rules.map_hex_distance(map, a, b); }
  bool hostile_to(int r) const { return valid_race(r) && hostile[r]; }
  bool keeps_race6_together() const { return space && race == 6 && !is_recon_class(unit_class); }
  bool keeps_destroyers_together() const { return space && race != 6 && (unit_class == 6 || unit_class == 7); }
};

// Rules 4 and 5: a hex without an enemy in reach and far from the unit's own
// side may go, by chance.
// Only whether the nearest enemy lies within reach, and the nearest own unit
// within 3, 4 or 5, are asked.
verdict keep_together(const classify_context& x, int hex, int reach) {
  const int enemy = ai_nearest_unit_distance(*x.enemies, hex, std::max(reach + 1, 2));
  if (enemy >= 0 && enemy <= reach) return verdict::keep;
  const int d = ai_nearest_unit_distance(*x.own, hex, kOwnLimit);
  if (d < 0) return verdict::undecided;
  if (d > 5 && random_chance(0.9) != 0.0) return verdict::remove;
  if (d > 4 && random_chance(0.75) != 0.0) return verdict::remove;
  if (d > 3 && random_chance(0.35) != 0.0) return verdict::remove;
  return verdict::undecided;
}

// Rule 7: the candidates that threaten the hex.
bool threatened(const classify_context& x, int hex) {
  for (unit* c : *x.candidates) {
    const int cr = c->type->race;
    const int cc = c->type->unit_class;
    if (cr == x.unit_race) {
      if (x.space && c->type->ground != 1 && cc == 16 && x.distance(hex, c->hex) <= 2) return true;
      continue;
    }
    if (!x.hostile_to(cr)) continue;
    if (x.space) {
      if (is_transport_class(cc)) continue;
      if (cc == 15 && is_recon_class(x.unit_class)) continue;
      if ((x.unit_class == 10 || x.unit_class == 11) && (is_battleship_class(cc) || cc == 24) &&
          x.distance(x.u->hex, c->hex) <= 3)
        return true;
    }
    if (x.distance(c->hex, hex) > x.radius) continue;
    if (x.space && class_priority_b(cc) >= x.threshold && x.prediction && predict_combat(x.u, c)) continue;
    return true;
  }
  return false;
}

verdict judge(const classify_context& x, int hex) {
  if (!hex_on_map(x.map, hex)) return verdict::remove;
  const HexState& s = x.map->hexes[static_cast<size_t>(hex)];
  if (x.space && (s.flags & (HEX_BLACK_HOLE | HEX_NEXT_TO_BLACK_HOLE)) && explored_by(x.map, hex, x.unit_race))
    return verdict::remove;
  if (x.planet_rule) {
    int d = 999999;
    const map_record* planet = nullptr;
    for (const map_record* p : *x.planets) {  // the nearest planet, the first of equals
      const int dp = x.distance(hex, p->planet_hex);
      if (dp < d) {
        d = dp;
        planet = p;
      }
    }
    if (planet != nullptr && d < x.radius) {
      const int owner = planet->owner;
      const bool friendly = owner == x.unit_race || !x.hostile_to(owner);
      const int c = x.unit_class;
      if (friendly ? !(c == 27 || is_transport_class(c)) : !(is_battleship_class(c) || is_transport_class(c)))
        return verdict::remove;
    }
  }
  if (x.keeps_race6_together()) {
    const verdict v = keep_together(x, hex, x.u->type->range - 1);
    if (v != verdict::undecided) return v;
  }
  if (x.keeps_destroyers_together()) {
    const verdict v = keep_together(x, hex, x.u->type->range);
    if (v != verdict::undecided) return v;
  }
  if (x.radius <= 0) return verdict::keep;
  return threatened(x, hex) ? verdict::remove : verdict::keep;
}

// The hex distance obeys the triangle inequality, so with every listed hex
// within `reach` of the unit a candidate or planet farther than reach + r
// from the unit is farther than r from every listed hex. Only what can lie
// within the radius of a hex (a Tender within 2), or within 3 of the unit
// (the Missile Boat rule), is kept, in its order; the rules then judge
// exactly as over the whole lists, with the same draws.
void narrow_down(classify_context& x, unit* const* candidates, int candidate_count, const int32_t* hexes, int count,
                 std::vector<unit*>& near_candidates, std::vector<const map_record*>& near_planets,
                 ai_nearest_unit_scan& enemies, ai_nearest_unit_scan& own) {
  const hex_ruler from_unit(x.map, x.u->hex);
  int reach = 0;
  for (int i = 0; i < count; ++i)
    if (hex_on_map(x.map, hexes[i])) reach = std::max(reach, from_unit.to(hexes[i]));
  near_candidates.clear();
  const int candidate_reach = reach + std::max(x.radius, 2);
  for (int i = 0; i < candidate_count; ++i) {
    unit* c = candidates[i];
    if (c == nullptr || !c->live() || c->hex < 0) continue;  // carried units threaten nothing here
    const int d = from_unit.to(c->hex);
    if (d <= candidate_reach || d <= 3) near_candidates.push_back(c);
  }
  near_planets.clear();
  if (x.planet_rule) {
    if (num_planet_maps <= 0) the_rules.nearest_planet(x.u->hex, nullptr);  // fatal: no planet
    for (int i = 0; i < num_planet_maps; ++i)
      if (from_unit.to(planet_maps[i].planet_hex) <= reach + x.radius) near_planets.push_back(&planet_maps[i]);
  }
  if (x.keeps_race6_together() || x.keeps_destroyers_together()) {
    // keep_together asks for an enemy within the unit's range at most, and
    // for an own unit within 5.
    ai_prepare_nearest_unit_scan_within(enemies, x.map, x.race, -1, x.u->hex, reach, x.u->type->range + 1);
    ai_prepare_nearest_unit_scan_within(own, x.map, x.race, x.unit_race, x.u->hex, reach, kOwnLimit);
    enemies.units_still = own.units_still = true;  // judging moves nothing
  }
  x.candidates = &near_candidates;
  x.planets = &near_planets;
  x.enemies = &enemies;
  x.own = &own;
}

}  // namespace

int ai_classify_targets(int race, unit* u, int radius, unit* const* candidates, int candidate_count,
                        int32_t* hexes, int* count, int planet_rule, int prediction) {
  if (u == nullptr || u->map == nullptr || *count <= 0) return 0;
  classify_context x;
  x.race = race;
  x.u = u;
  x.map = u->map;
  x.space = u->map == &space_map;
  x.unit_class = u->type->unit_class;
  x.unit_race = u->type->race;
  x.radius = radius;
  x.planet_rule = x.space && planet_rule == 1 && !(u->type->ground != 1 && u->type->capacity > 0);
  x.prediction = prediction == 1;
  for (int slot = 0; slot < num_players; ++slot) {
    const int r = players[slot].race;
    if (valid_race(r)) x.hostile[r] = the_rules.are_hostile(x.unit_race, r) != 0;
  }
  x.threshold = class_priority_b(x.unit_class) + 4;
  static std::vector<unit*> near_candidates;
  static std::vector<const map_record*> near_planets;
  static ai_nearest_unit_scan enemies;
  static ai_nearest_unit_scan own;
  narrow_down(x, candidates, candidate_count, hexes, *count, near_candidates, near_planets, enemies, own);
  const int before = *count;
  for (int i = 0; i < before; ++i)
    if (judge(x, hexes[i]) == verdict::remove) hexes[i] = AI_REMOVED_HEX;
  *count = squeeze_hex_list(hexes, before);
  return *count < before ? 1 : 0;
}
