// Rules object: where a unit may stand, zones of control, and the tests a
// unit passes before it moves, attacks or resupplies.
#include "base/exception.h"
#include "base/game_state.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// Answers yes-or-no rule questions about a unit or a hex: entry, enemy pressure, movement, attack
// and resupply. The tests read the unit's type and flags and the hex records of its map, where the
// ground slot holds ships in space and surface units on a planet. Larger tests build on smaller
// ones: resupply asks unit_unmoved and zone_of_control, and can_attack_hex ends in
// in_attack_range. Both attack tests ask subether_ship_revealed before a ship may be a target.
constexpr int kAA = 9, kFlyingSpotter = 23, kAirSupport = 24, kFighterA = 25, kFighterB = 26;
constexpr int kTacticalBomber = 27, kAwac = 28, kBloodSkimmer = 30;
// Class numbers repeat between ground units and ships: 25 is kFighterA on one side and kHive on
// the other. Test the type's ground flag, or know the map, before comparing a class.
constexpr int kTender = 16, kHive = 25, kSpaceDock = 26;

// The flag alone is not enough: a ship with UNIT_AIR still does not count as in the air, because
// the type must be a ground one.
bool in_air(const unit* u) { return u->type && u->type->ground && u->has(UNIT_AIR); }

int race_of(const unit* u) { return u && u->type ? u->type->race : -1; }

int cls_of(const unit* u) { return u && u->type ? u->type->unit_class : -1; }

bool ground_installation(const unit* u) { return u->type && u->type->ground && u->type->installation; }

}  // namespace

// Looks at terrain only, not at who stands there. A null unit is treated as one that cannot fly,
// so lakes are closed to it.
int game_rules::hex_enterable(const unit* u, const map_record* map, int hex) {
  if (!map || !hex_on_map(map, hex)) return 0;
  const uint32_t f = map->hexes[static_cast<size_t>(hex)].flags;
  if (map->is_space()) return (f & (HEX_BLACK_HOLE | HEX_ASTEROID | HEX_PLANET)) ? 0 : 1;
  if (f & HEX_LANDING_ZONE) return 0;
  if ((f & HEX_LAKE) && !(u && in_air(u))) return 0;
  return 1;
}

// Compares like with like: a flying unit looks at the neighbours' air slots, others at the ground
// slots. Allies count as another race here, unlike in zone_of_control.
int game_rules::other_race_adjacent(const unit* u, int hex) {
  KV_CHECK(u != nullptr, 3905);
  KV_CHECK(u->map != nullptr, 3906);
  const map_record* map = u->map;
  if (!hex_on_map(map, hex)) return 0;
  int nb[6];
  hex_neighbours(hex, nb, map);
  const bool air = in_air(u);
  for (int k = 0; k < 6; ++k) {
    if (nb[k] < 0) continue;
    const HexState& s = map->hexes[static_cast<size_t>(nb[k])];
    const unit* o = air ? s.air : s.ground;
    if (o && race_of(o) != race_of(u)) return 1;
  }
  return 0;
}

void game_rules::city_or_zone_adjacent(const map_record* map, int hex, int* city_flag, int* zone_flag) {
  int a = 0, b = 0;
  if (map) {
    KV_CHECK(hex <= map->last_hex, 863);
    if (hex >= 0) {
      int nb[7];
      hex_neighbours(hex, nb, map);
      // The seventh entry is the hex itself, so a city or zone underfoot counts as adjacent.
      nb[6] = hex;
      for (int h : nb) {
        if (h < 0) continue;
        const uint32_t f = map->hexes[static_cast<size_t>(h)].flags;
        if (f & HEX_CITY) a = 1;
        if (f & HEX_LANDING_ZONE) b = 1;
      }
    }
  }
  if (city_flag) *city_flag = a;
  if (zone_flag) *zone_flag = b;
}

// Returns a count, not a flag: two hostile ground units next door and one hostile aircraft
// overhead give 3. A carried unit (hex -1) is judged from its carrier's place but by its own race.
int game_rules::zone_of_control(const unit* u) {
  if (!u || !u->type) return 0;
  const unit* at = u;
  if (u->hex == -1) {
    KV_CHECK(u->carrier != nullptr, 423);
    at = u->carrier;
  }
  const map_record* map = at->map;
  if (!map || !at->type) return 0;
  KV_CHECK(at->hex >= 0 && at->hex <= map->last_hex, 623);
  const int race = race_of(u);
  int count = 0;
  auto presses = [&](const unit* o) {
    if (!o || ground_installation(o)) return;
    if (!are_allied(race_of(o), race)) ++count;
  };
  int nb[6];
  hex_neighbours(at->hex, nb, map);
  for (int h : nb)
    if (h >= 0) presses(map->hexes[static_cast<size_t>(h)].ground);
  // Only surface units feel the air layer; for a ship the ground slots of the six neighbours are
  // all that count.
  if (at->type->ground) {
    for (int h : nb) {
      if (h < 0) continue;
      const unit* a = map->hexes[static_cast<size_t>(h)].air;
      if (a) KV_CHECK(!ground_installation(a), 424);
      presses(a);
    }
    const HexState& own = map->hexes[static_cast<size_t>(at->hex)];
    // In its own hex a unit is pressed only from the other layer, since its own layer's slot is
    // the one it fills.
    if (is_air_unit(at->type)) {
      presses(own.ground);
    } else {
      if (own.air) KV_CHECK(!ground_installation(own.air), 424);
      presses(own.air);
    }
  }
  return count;
}

int game_rules::unit_unmoved(const unit* u) {
  KV_CHECK(u != nullptr, 437);
  if (u->has(UNIT_MOVED)) return 0;
  return u->movement_used <= 0 ? 1 : 0;
}

int game_rules::unit_has_moves(unit* u) {
  if (!u || !u->type) return 0;
  // This test writes to the unit: negative fuel is set to 0, which is why it takes a non-const
  // pointer. unit_may_move demands non-negative fuel instead.
  if (u->fuel < 0) u->fuel = 0;
  return u->movement_used < u->type->movement && u->fuel > 0 ? 1 : 0;
}

int game_rules::unit_may_move(const unit* u) {
  if (!u || !u->type) return 0;
  KV_CHECK(u->fuel >= 0, 436);
  // Remaining movement and fuel are weighed only once the unit carries UNIT_MOVED.
  if (!u->has(UNIT_MOVED)) return 1;
  return u->movement_used < u->type->movement && u->fuel > 0 ? 1 : 0;
}

int game_rules::unit_quiet(unit* u) { return unit_unmoved(u) && zone_of_control(u) == 0 ? 1 : 0; }

int game_rules::in_attack_range(const unit* u, int hex) {
  KV_CHECK(u != nullptr, 3909);
  const map_record* map = u->hex == -1 && u->carrier ? u->carrier->map : u->map;
  KV_CHECK(map != nullptr || u->hex == -1, 3910);
  if (!u->type) return 0;
  // Without a map the distance is taken as 2, so a range of 1 fails and a range of 2 passes.
  const int d = map ? map_hex_distance(map, u->hex, hex) : 2;
  return u->type->range >= d ? 1 : 0;
}

int game_rules::can_attack_unit(const unit* attacker, const unit* target) {
  if (!attacker || !target || !attacker->type || !target->type) return 0;
  if (attacker->has(UNIT_MOVED) || attacker->ammo <= 0) return 0;
  int range = attacker->type->range;
  const int cls = cls_of(attacker);
  const bool target_air = in_air(target);
  if (attacker->type->ground) {
    if (in_air(attacker)) {
      if (cls == kFlyingSpotter || cls == kAirSupport || cls == kAwac) return 0;
      // Against a surface target a flying attacker must be directly overhead: range 0 passes only
      // at distance 0.
      if (!target_air) range = 0;
    } else if (cls == kAA) {
      if (!target_air) return 0;
    } else if (target_air) {
      return 0;
    }
  } else if (!subether_ship_revealed(target->hex, 0)) {
    return 0;
  }
  const map_record* map = attacker->map;
  const int d = map ? map_hex_distance(map, attacker->hex, target->hex) : 2;
  return range >= d ? 1 : 0;
}

int game_rules::can_attack_hex(int hex) {
  const unit* a = game_state.selected_unit;
  map_record* map = current_map;
  if (!a || !a->type || !map || !hex_on_map(map, hex)) return 0;
  const HexState& s = map->hexes[static_cast<size_t>(hex)];
  if (!s.ground && !s.air) return 0;
  const int cls = cls_of(a);
  const unit_type& t = *a->type;
  if ((t.ground && (cls == kAirSupport || cls == kAwac)) || a->has(UNIT_MOVED) || a->ammo <= 0) return 0;
  if (map->is_space()) KV_CHECK(s.air == nullptr, 248);
  if (s.ground) KV_CHECK(s.ground->live(), 953);
  const bool attacker_air = in_air(a);
  const int ground_attack = t.soft_attack + t.hard_attack;

  // Opposing air and ground units sharing the attacker's own hex are settled here, before the
  // general target count and without a range test.
  if (!map->is_space() && hex == a->hex && s.air && s.ground && s.air->owner != s.ground->owner) {
    if (attacker_air && (t.air_attack > 0 || cls == kTacticalBomber || cls == kBloodSkimmer)) return 1;
    if (!attacker_air && ground_attack > 0 && cls == kAA) return 1;
  }

  int targets = 0;
  // An enemy aircraft above a ground unit is a target only while the hex has HEX_AIR_SHOWN; with
  // the ground slot empty it needs no flag.
  if (s.air && s.air->owner != a->owner &&
      (cls == kFighterA || cls == kFighterB || (cls == kAA && t.air_attack > 0)) &&
      ((s.flags & HEX_AIR_SHOWN) || !s.ground))
    ++targets;
  if (s.ground && s.ground->owner != a->owner) {
    if (map->is_space()) {
      if (subether_ship_revealed(hex, 0)) ++targets;
    } else if (!attacker_air && cls != kAA && ground_attack > 0) {
      ++targets;
    }
  }
  if (targets == 0) return 0;
  return in_attack_range(a, hex);
}

int game_rules::near_supply_ship(const unit* u) {
  KV_CHECK(u != nullptr, 449);
  KV_CHECK(u->live() && u->type, 450);
  KV_CHECK(!u->type->ground, 451);
  const int cls = u->type->unit_class;
  // These two classes count as their own supply, so they pass even off the map. A kSpaceDock
  // supplies its neighbours but gets no such pass itself.
  if (cls == kTender || cls == kHive) return 1;
  KV_CHECK(u->hex <= space_map.last_hex, 625);
  if (u->hex < 0) return 0;
  int nb[6];
  hex_neighbours(u->hex, nb, &space_map);
  for (int h : nb) {
    if (h < 0) continue;
    const unit* o = space_map.hexes[static_cast<size_t>(h)].ground;
    if (!o || !o->type || o->type->ground || o->type->race != u->type->race) continue;
    const int oc = o->type->unit_class;
    if (oc == kTender || oc == kHive || oc == kSpaceDock) return 1;
  }
  return 0;
}

int game_rules::unit_can_resupply(const unit* u, int ignore_enemies) {
  if (!u || !u->type) return 0;
  // A type with neither fuel nor ammo capacity has nothing to refill.
  if (u->type->max_fuel <= 0 && u->type->max_ammo <= 0) return 0;
  if (!unit_unmoved(u)) return 0;
  if (!ignore_enemies && zone_of_control(u) > 0) return 0;
  if (u->type->ground && !u->map) return 0;
  // Flying units also need a landing zone, or a city of their own race, in their hex or next to
  // it. An ally's city does not serve. Others are done after the common tests.
  if (in_air(u)) {
    const map_record* map = u->map;
    if (!hex_on_map(map, u->hex)) return 0;
    int nb[7];
    hex_neighbours(u->hex, nb, map);
    nb[6] = u->hex;
    for (int h : nb) {
      if (h < 0) continue;
      const HexState& s = map->hexes[static_cast<size_t>(h)];
      if (s.flags & HEX_LANDING_ZONE) return 1;
      if (s.flags & HEX_CITY) {
        KV_CHECK(s.object != nullptr, 3813);
        if (static_cast<const city*>(s.object)->owner == u->type->race) return 1;
      }
    }
    return 0;
  }
  return 1;
}
