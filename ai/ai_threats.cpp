/*
 * Filters a list of hexes for one unit, dropping those that are dangerous or badly placed.
 * ai_classify_targets gathers what holds for the whole list in a classify_context, then judge
 * takes each hex through the rules in turn, and the first rule to decide ends it: map edge, black
 * holes, planets, keeping together, threats. Dropped hexes are overwritten with AI_REMOVED_HEX and
 * squeezed out afterwards, so the rest keep their order. The keeping-together rule draws random
 * numbers, so the same list can come out differently.
 */
#include "ai/ai_threats.h"

#include "ai/ai_attack.h"
#include "ai/ai_census.h"
#include "ai/ai_search.h"
#include "ai/ai_util.h"
#include "app/random.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// undecided passes the hex on to the next rule, while keep and remove are final.
enum class verdict { keep, remove, undecided };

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
  // A race without a player slot stays false, so its units and planets count as not hostile.
  bool hostile[NUM_RACES] = {};

  int distance(int a, int b) const { return the_rules.map_hex_distance(map, a, b); }
  bool hostile_to(int r) const { return r >= 0 && r < NUM_RACES && hostile[r]; }
};

// Rules 4 and 5: a hex without an enemy in reach and far from the unit's own
// side may go, by chance.
verdict keep_together(const classify_context& x, int hex, int reach) {
  int32_t enemy = -1;
  // This keep is final: the hex stays without a threat test, even with that enemy right beside it.
  if (ai_nearest_enemy_unit(x.map, x.race, -1, hex, &enemy) && x.distance(hex, enemy) <= reach) return verdict::keep;
  int32_t own = -1;
  if (!ai_nearest_enemy_unit(x.map, x.race, x.unit_race, hex, &own)) return verdict::undecided;
  const int d = x.distance(hex, own);
  // The draws add up with distance: at 6 hexes a hex that passes the first still faces the other
  // two, at 4 only the last.
  if (d > 5 && random_chance(0.9) != 0.0) return verdict::remove;
  if (d > 4 && random_chance(0.75) != 0.0) return verdict::remove;
  if (d > 3 && random_chance(0.35) != 0.0) return verdict::remove;
  return verdict::undecided;
}

// Rule 7: the candidates that threaten the hex.
bool threatened(const classify_context& x, int hex, unit* const* candidates, int candidate_count) {
  for (int i = 0; i < candidate_count; ++i) {
    unit* c = candidates[i];
    if (c == nullptr || !c->live() || c->hex < 0) continue;  // carried units threaten nothing here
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
      // Measured from where the unit stands, not from the listed hex, so one such enemy near it
      // rejects each hex that reaches this test.
      if ((x.unit_class == 10 || x.unit_class == 11) && (is_battleship_class(cc) || cc == 24) &&
          x.distance(x.u->hex, c->hex) <= 3)
        return true;
    }
    if (x.distance(c->hex, hex) > x.radius) continue;
    // A high-ranked enemy is passed over when predict_combat holds: a class 13 unit (rank 1,
    // threshold 5) asks it about class 12 (rank 7), but not about class 16 (rank 3).
    if (x.space && class_priority_b(cc) >= x.threshold && x.prediction && predict_combat(x.u, c)) continue;
    return true;
  }
  return false;
}

verdict judge(const classify_context& x, int hex, unit* const* candidates, int candidate_count) {
  if (!hex_on_map(x.map, hex)) return verdict::remove;
  const HexState& s = x.map->hexes[static_cast<size_t>(hex)];
  if (x.space && (s.flags & (HEX_BLACK_HOLE | HEX_NEXT_TO_BLACK_HOLE)) && explored_by(x.map, hex, x.unit_race))
    return verdict::remove;
  if (x.planet_rule) {
    int d = 0;
    const map_record* planet = the_rules.nearest_planet(hex, &d);
    // Strictly inside: with radius 3 a planet 3 hexes away is ignored, though an enemy unit at 3
    // can still threaten.
    if (planet != nullptr && d < x.radius) {
      const int owner = planet->owner;
      const bool friendly = owner == x.unit_race || !x.hostile_to(owner);
      const int c = x.unit_class;
      if (friendly ? !(c == 27 || is_transport_class(c)) : !(is_battleship_class(c) || is_transport_class(c)))
        return verdict::remove;
    }
  }
  if (x.space && x.race == 6 && !is_recon_class(x.unit_class)) {
    const verdict v = keep_together(x, hex, x.u->type->range - 1);
    if (v != verdict::undecided) return v;
  }
  if (x.space && x.race != 6 && (x.unit_class == 6 || x.unit_class == 7)) {
    const verdict v = keep_together(x, hex, x.u->type->range);
    if (v != verdict::undecided) return v;
  }
  if (x.radius <= 0) return verdict::keep;
  return threatened(x, hex, candidates, candidate_count) ? verdict::remove : verdict::keep;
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
  // Ships with cargo capacity are exempt from the planet rule, whatever the caller asks.
  x.planet_rule = x.space && planet_rule == 1 && !(u->type->ground != 1 && u->type->capacity > 0);
  x.prediction = prediction == 1;
  for (int slot = 0; slot < num_players; ++slot) {
    const int r = players[slot].race;
    if (r >= 0 && r < NUM_RACES) x.hostile[r] = the_rules.are_hostile(x.unit_race, r) != 0;
  }
  x.threshold = class_priority_b(x.unit_class) + 4;
  const int before = *count;
  for (int i = 0; i < before; ++i)
    if (judge(x, hexes[i], candidates, candidate_count) == verdict::remove) hexes[i] = AI_REMOVED_HEX;
  *count = squeeze_hex_list(hexes, before);
  return *count < before ? 1 : 0;
}
