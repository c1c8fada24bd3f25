#include "ai/space/ai_planet_threats.h"

#include <vector>

#include "ai/tactics/ai_attack.h"
#include "ai/ai_census.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/ai_util.h"
#include "base/cache_check.h"
#include "base/idle.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"

namespace {

// A planet is threatened by a hostile unit within this distance; the forces
// are weighed within kWeighRadius of that unit.
constexpr int kThreatDistance = 3;
constexpr int kWeighRadius = 4;
// The class whose rank a ship needs to be called in, and the rank above
// which a ship with a destination is called in all the same.
constexpr int kSubetherShip = 15;
constexpr int kMonitor = 21;


bool has_destination(const unit* u) { return u->destination_stack[0] > 0; }

}  // namespace

int ai_planet_threats(int race) {
  ai_assess_planet_threats(race);
  ai_hunt_weak_units(race);
  return 0;
}

void ai_assess_planet_threats(int race) {
  const player* p = player_of_race(race);
  if (p == nullptr || p->planets == nullptr) return;
  // The hostile units are picked once (when no hostility asked could draw);
  // each planet then searches only them.
  static ai_nearest_unit_scan scan;
  ai_prepare_nearest_unit_scan(scan, &space_map, race, -1, p->planets->planet_hex,
                               space_map.columns + space_map.rows);
  for (const map_record* planet = p->planets; planet != nullptr; planet = planet->next_planet_of_owner) {
    const int at = planet->planet_hex;
    if (!hex_on_map(&space_map, at)) continue;
    int32_t threat = -1;
    if (!ai_nearest_unit_from(scan, at, &threat) || threat < 0) continue;
    if (the_rules.map_hex_distance(&space_map, at, threat) > kThreatDistance) continue;
    int32_t e = 0, es = 0, et = 0, o = 0, os = 0, ot = 0;
    count_forces_near_hex(&space_map, race, -1, kWeighRadius, threat, &e, &es, &et);
    count_forces_near_hex(&space_map, race, race, kWeighRadius, threat, &o, &os, &ot);
    if (o > 0 && (2 * o + o / 2 < e || 2 * os + os / 2 < es || 2 * ot + ot / 2 < et))
      ai_fall_back_from_hex(&space_map, threat, race);
    else if (o + 2 < e || os + os / 2 < es || ot + ot / 2 < et)
      ai_pull_units_to_hex(&space_map, threat, race, kSubetherShip, kWeighRadius, e, es, et);
  }
}

namespace {

struct forces {
  int32_t count = 0, steps = 0, strength = 0;
  bool operator==(const forces&) const = default;
};

// The forces of the players' lists that count (each player of a race the
// filter lets through, on the map, alive and within the radius of the hex),
// added up in any order from the units each gives.
template <typename EachUnit>
forces add_forces(const map_record* map, int race, int filter, int radius, int hex, EachUnit each_unit) {
  forces f;
  each_unit([&](const unit* u) {
    if (u->map != map || u->has(UNIT_DEAD) || the_rules.map_hex_distance(map, hex, u->hex) > radius) return;
    ++f.count;
    f.steps += effective_strength(u);
    f.strength += weighted_strength(u);
  });
  return f;
}

bool counted_player(int slot, int race, int filter) {
  const int r = players[slot].race;
  return valid_race(r) && !(filter == -1 ? r == race : r != filter);
}

// Every unit of every counted player's list.
auto each_listed(int race, int filter) {
  return [race, filter](auto count) {
    for (int s = 0; s < num_players; ++s)
      if (counted_player(s, race, filter))
        for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner) count(u);
  };
}

}  // namespace

int count_forces_near_hex(map_record* map, int race, int filter, int radius, int hex, int32_t* count,
                          int32_t* steps, int32_t* strength) {
  // A unit counts only on the map, where the map's list holds it: the units
  // the place index finds near the hex serve for the players' whole lists.
  static std::vector<unit*> near;
  forces f;
  if (unit_candidates_near_hex(map, hex, radius, near)) {
    f = add_forces(map, race, filter, radius, hex, [&](auto count_one) {
      for (const unit* u : near)
        if (u->owner >= 0 && u->owner < num_players && counted_player(u->owner, race, filter)) count_one(u);
    });
    KV_VERIFY_CACHE(f == add_forces(map, race, filter, radius, hex, each_listed(race, filter)),
                    "the forces near a hex by players");
  } else {
    f = add_forces(map, race, filter, radius, hex, each_listed(race, filter));
  }
  *count = f.count;
  *steps = f.steps;
  *strength = f.strength;
  return f.count > 0 ? 1 : 0;
}

void ai_pull_units_to_hex(map_record* map, int hex, int race, int unit_class, int radius, int count, int steps,
                          int strength) {
  player* p = player_of_race(race);
  if (p == nullptr) return;
  const int nearest = radius - 1 < 2 ? 2 : radius - 1;
  const int rank = class_priority_a(unit_class);
  const int keeps_going = class_priority_a(kMonitor);
  int pulled = 0, pulled_steps = 0, pulled_strength = 0;
  for (unit* u = p->units; u != nullptr; u = u->next_of_owner) {
    if (u->map != map) continue;
    const int cls_rank = class_priority_a(u->type->unit_class);
    if (cls_rank < rank) continue;
    const int d = the_rules.map_hex_distance(map, hex, u->hex);
    if (d < nearest || d > u->type->movement + 2) continue;
    if (has_destination(u) && cls_rank < keeps_going) continue;
    push_unit_destination(u, hex);
    ++pulled;
    pulled_steps += effective_strength(u);
    pulled_strength += weighted_strength(u);
    const int matched = (pulled >= count ? 1 : 0) + (pulled_steps >= steps ? 1 : 0) +
                        (pulled_strength >= strength ? 1 : 0);
    if (matched >= 2) return;
  }
}

void ai_fall_back_from_hex(map_record* map, int hex, int race) {
  player* p = player_of_race(race);
  if (p == nullptr) return;
  int best = 99999;
  int refuge = -1;
  for (const map_record* planet = p->planets; planet != nullptr; planet = planet->next_planet_of_owner) {
    const int d = the_rules.map_hex_distance(map, hex, planet->planet_hex);
    if (d > 2 && d < best) {
      best = d;
      refuge = planet->planet_hex;
    }
  }
  if (refuge < 0) return;
  for (unit* u = p->units; u != nullptr; u = u->next_of_owner)
    if (u->map == map && the_rules.map_hex_distance(map, hex, u->hex) < 3) push_unit_destination(u, refuge);
}

namespace {

// The count of ways to a weak unit at which a hunt left each player's list
// without one: the list holds none while the count stays.
constexpr uint64_t kNotKept = UINT64_MAX;
uint64_t g_unmarked[MAX_PLAYERS] = {kNotKept, kNotKept, kNotKept, kNotKept, kNotKept, kNotKept, kNotKept, kNotKept};

[[maybe_unused]] bool no_weak_unit(const unit* u) {
  for (; u != nullptr; u = u->next_of_owner)
    if (u->has(UNIT_WEAK)) return false;
  return true;
}

}  // namespace

void ai_hunt_weak_units(int race) {
  for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s) {
    const int r = players[s].race;
    if (r == race || !valid_race(r) || !the_rules.are_hostile(r, race)) continue;
    if (g_unmarked[s] == unit_weak_marks()) {
      KV_VERIFY_CACHE(no_weak_unit(players[s].units), "the lists without weak units");
      continue;
    }
    bool marks_left = false;
    for (unit* weak = players[s].units; weak != nullptr; weak = weak->next_of_owner) {
      if (!weak->has(UNIT_WEAK)) continue;
      map_record* map = weak->map;
      // A carried unit has no hex to hunt it on.
      if (effective_strength(weak) > 5 || map == nullptr || !hex_on_map(map, weak->hex)) {
        weak->set(UNIT_WEAK, false);
        continue;
      }
      int32_t at = -1;
      if (!ai_nearest_enemy_unit(map, r, race, weak->hex, &at) || !hex_on_map(map, at)) {
        weak->set(UNIT_WEAK, false);
        continue;
      }
      // The ship slot on the space map, the ground layer on a planet.
      unit* hunter = map->hexes[static_cast<size_t>(at)].ground;
      if (hunter == nullptr || !hunter->live()) {
        weak->set(UNIT_WEAK, false);
        continue;
      }
      if (effective_strength(hunter) + 4 >= effective_strength(weak) || predict_combat(hunter, weak)) {
        push_unit_destination(hunter, weak->hex);
        marks_left = true;
      } else {
        weak->set(UNIT_WEAK, false);
      }
    }
    g_unmarked[s] = marks_left ? kNotKept : unit_weak_marks();
  }
}
