// The invasion half of the transports' play: the choice of a target planet
// among the hostile races' planets, the wait before a running invasion is
// reinforced, the approach, the gathering of a planned invasion and the
// landing.
#include <vector>

#include "ai/ai_census.h"
#include "ai/tactics/ai_forces.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_transports.h"
#include "ai/ai_util.h"
#include "base/game_state.h"
#include "base/random.h"
#include "rules/landing.h"
#include "rules/unit_commands.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"
#include "world/unit_types.h"

// Each call of ai_plan_invasion steers one transport: a target already held is kept while it still
// serves, otherwise the hostile planets are scanned. The chosen hex goes to approach, which moves
// the transport and, once near, passes through landing_check to land. Calls share state through
// the player's ai_invasion fields, through the transport tallies on the planet records, rewritten
// before each scan, and through the turn threshold here, where -1 means not drawn yet.
int ai_invasion_turn = -1;

namespace {

constexpr int kTransport = 8, kTransport2 = 9, kRecon = 13, kRecon2 = 14, kTender = 16, kHive = 25;

// The best candidate so far. A null planet means none was found, and the starting distance of 999
// lets any nearer planet replace it.
struct pick {
  int distance = 999;
  int hex = -1;
  map_record* planet = nullptr;
};

int dist(int a, int b) { return the_rules.map_hex_distance(&space_map, a, b); }

map_record* planet_in_hex(int hex) {
  if (!hex_on_map(&space_map, hex)) return nullptr;
  const HexState& s = space_map.hexes[static_cast<size_t>(hex)];
  if (!(s.flags & HEX_PLANET) || s.object == nullptr) return nullptr;
  return static_cast<map_record*>(s.object);
}

bool player_neutral(int race) {
  const player* p = ai_race_player(race);
  return p != nullptr && p->neutral != 0;
}

// An owner outside the race range gives 0, which also keeps the tallies from being indexed out of
// bounds; such a planet passes every upper limit on the garrison.
int garrison_count(const map_record* planet) {
  const int o = planet->owner;
  if (o < 0 || o >= NUM_RACES) return 0;
  return planet->tallies[o][TALLY_MILITIA] + planet->tallies[o][TALLY_UNITS];
}

bool has_invader(const map_record* planet) { return planet->invader >= 0 && planet->invader < NUM_RACES; }

// Fills the whole stack with -1. The planner takes only values above 0 as a destination, so the
// next call chooses afresh.
void clear_destinations(unit* t) {
  for (int32_t& h : t->destination_stack) h = -1;
}

// The slots of the players of other races that are hostile to the race,
// asked once each in table order (a question may declare war).
std::vector<int> hostile_slots(int race) {
  std::vector<int> out;
  for (int s = 0; s < num_players; ++s)
    if (players[s].race != race && the_rules.are_hostile(race, players[s].race)) out.push_back(s);
  return out;
}

// A warship (anything but transports, recon and tenders) that the race sees
// within 2 of the hex.
bool guarded(int race, int hex) {
  int32_t found = -1;
  if (!ai_nearest_enemy_unit(&space_map, race, -1, hex, &found) || found < 0) return false;
  const unit* u = space_map.hexes[static_cast<size_t>(found)].ground;
  if (u == nullptr) return false;
  const int cls = u->type->unit_class;
  if (cls == kTransport || cls == kTransport2 || cls == kRecon || cls == kRecon2 || cls == kTender) return false;
  return dist(hex, found) <= 2;
}

// An own transport (or hive for race 6) within 6 of the planet, and the
// transport within three moves of it.
bool reach_test(int race, const unit* t, int hex) {
  const int classes[3] = {kTransport, kTransport2, kHive};
  const int n = race == 6 ? 3 : 2;
  // The first class with a unit found settles the answer, and later classes are asked only when
  // none was found. With movement 4 the transport passes up to 12 hexes from the planet.
  for (int k = 0; k < n; ++k) {
    int found = -1;
    if (!ai_nearest_unit_of_class(&space_map, race, race, classes[k], hex, &found, 0) || found < 0) continue;
    if (dist(found, hex) > 6) return false;
    return 3 * t->type->movement >= dist(hex, t->hex);
  }
  return false;
}

// 1 when the transport waits before it reinforces its race's running
// invasion of the target.
bool waits(int race, const unit* t, int hex, map_record* planet) {
  const player* p = ai_race_player(race);
  // Waiting applies only outside planned mode, within one hex of a planet where this race is
  // already the invader.
  if (p == nullptr || p->ai_invasion_mode != 0 || dist(t->hex, hex) > 1 || planet->invader != race) return false;
  int32_t sd = 0, so = 0;
  const int defenders = count_own_units_of_class(planet, planet->owner, -1, 0, 1, &sd);
  const int own = count_own_units_of_class(planet, race, -1, 0, 1, &so);
  // With more than 8 own units down, a clear lead is enough to wait: 9 own against 4 defenders (8
  // < 9), or a strength of 13 against 10 (10 + 2 < 13).
  if (own > 8) return 2 * defenders < own || sd + sd / 5 < so;
  int32_t sc = 0;
  const int carried = transports_near_hex(race, hex, 2, &sc);
  // Both totals must fall short: against 4 defenders of strength 20, fewer than 6 carried and a
  // strength below 22. The wait is then a draw, and a trait sum of 5 gives 100 - 35, a chance of
  // 0.65.
  if (carried < defenders + defenders / 2 && sc < sd + sd / 10) {
    const double chance = (100 - 7 * (race_ai_traits[race][0] + race_ai_traits[race][4])) / 100.0;
    return random_chance(chance) != 0.0;
  }
  return false;
}

// Unloads the cargo at the zone: variant A tests every unit against a
// neutral owner, variant B lets the first one go without the test.
void land(unit* t, map_record* planet, int zone_hex, bool variant_b) {
  land_selected_transport(zone_hex);
  const bool neutral_owner = player_neutral(planet->owner);
  std::vector<int> free;
  bool first = true;
  for (unit* u = t->next_in_cargo; u != nullptr;) {
    // The successor is read before the unloading, which takes the unit out of the cargo chain.
    unit* next = u->next_in_cargo;
    // Listed anew for each unit, because the one just unloaded may have taken a hex. When none is
    // left the rest stays aboard.
    free_landing_hexes(planet, zone_hex, &free);
    if (free.empty() || !hex_on_map(planet, free.front())) break;
    // This ends the unloading instead of skipping a unit. With ground, air, ground aboard and a
    // neutral owner, variant A unloads nothing, while variant B unloads the first two and stops at
    // the third.
    if (!(variant_b && first) && neutral_owner && !u->has(UNIT_AIR)) break;
    unload_unit_from_transport(u, free.front());
    first = false;
    u = next;
  }
  end_landing();
  if (variant_b || game_state.selected_unit == nullptr) select_unit(&unit_selection, t);
  count_planet_units(planet);
  clear_destinations(t);
}

// Lands only with cargo aboard and from_hex within one hex of the target. The player is used
// without a null test, since ai_plan_invasion has already returned for a race without one.
void landing_check(unit* t, int from_hex, int target_hex, bool variant_b) {
  const int race = t->type->race;
  const player* p = ai_race_player(race);
  if (dist(from_hex, target_hex) >= 2 || the_rules.cargo_count(t) < 1) return;
  int32_t strength = 0;
  // In planned mode a race that is not neutral holds back until the count near the target exceeds
  // 10, so the transports gather first. Otherwise the landing goes ahead at once.
  if (!(p->ai_invasion_mode == 0 || p->neutral != 0 || transports_near_hex(race, target_hex, 2, &strength) > 10))
    return;
  map_record* planet = nullptr;
  if (!can_transport_land(t, &planet) || planet == nullptr) return;
  landing_zone* zone = ai_choose_landing_city(planet, race);
  if (zone == nullptr) return;
  land(t, planet, zone->hex, variant_b);
}

void approach(unit* t, int target_hex, const int32_t* hexes, int count) {
  player* p = ai_race_player(t->type->race);
  // Storing the target on the player draws the race's other transports to the same planet, as step
  // 4 of the planner reads it first.
  if (p->ai_invasion_mode == 1) p->ai_invasion_target_hex = target_hex;
  const int d = dist(t->hex, target_hex);
  // Out of reach this turn: an intermediate hex is pushed as the destination and the transport
  // moves as close to it as the list allows, without trying to land.
  if (d > t->type->movement) {
    show_ai_running();
    int32_t h = -1;
    if (ai_hex_toward(t, target_hex, &h)) {
      push_unit_destination(t, h);
      int32_t to = -1;
      if (ai_hex_closest(t, t, h, &to, hexes, count, 2) && to != t->hex)
        ai_move_unit_checked(t, to, "ai_invasion", __LINE__);
    }
    return;
  }
  int32_t to = -1;
  if (ai_hex_closest(t, t, target_hex, &to, hexes, count, 2)) {
    if (to != t->hex) ai_move_unit_checked(t, to, "ai_invasion", __LINE__);
    landing_check(t, to, target_hex, false);
  } else {
    landing_check(t, t->hex, target_hex, true);
  }
}

// The nearest city of the race on the planet (first of equals in its city
// list); 1 and its hex when there is one.
int nearest_own_city_on(const map_record* planet, int race, int hex, int32_t* out) {
  const player* p = ai_race_player(race);
  int best = 999;
  for (const city* c = p != nullptr ? p->cities : nullptr; c != nullptr; c = c->next_of_owner) {
    // The player's list is not tied to one planet, so cities on other maps are passed over.
    if (c->map != planet || c->owner != race) continue;
    const int d = the_rules.map_hex_distance(planet, hex, c->hex);
    if (d < best) {
      best = d;
      *out = c->hex;
    }
  }
  return best < 999 ? 1 : 0;
}

}  // namespace

// Three tiers, each looser than the last, look for the zone nearest to an own city; without such a
// city they all fail and the roomiest zone is taken. Fewer than two landing zones give null, and
// landing_check then lands nothing.
landing_zone* ai_choose_landing_city(map_record* planet, int race) {
  if (planet->landing_zones == nullptr || planet->landing_zones->next == nullptr) return nullptr;
  const int owner = (planet->owner >= 0 && planet->owner < NUM_RACES) ? planet->owner : -1;
  int32_t s = 0;
  for (int tier = 1; tier <= 3; ++tier) {
    landing_zone* best = nullptr;
    int best_score = 0;
    for (landing_zone* z = planet->landing_zones; z != nullptr; z = z->next) {
      if (tier == 1 || tier == 2) {
        const int own = count_forces_near(planet, race, -1, z->hex, 2, &s);
        const int other = count_forces_near(planet, owner, -1, z->hex, tier == 1 ? 4 : 2, &s);
        // With 3 own units and 3 of the owner's within 2 of a zone, tier 1 refuses it but tier 2
        // accepts it through the second half of its test. Tier 3 takes any zone.
        const bool ok = tier == 1 ? (own <= 2 && other <= 2) : (own <= 2 || other >= 3);
        if (!ok) continue;
      }
      int32_t c = -1;
      if (!nearest_own_city_on(planet, race, z->hex, &c)) continue;
      const int score = the_rules.map_hex_distance(planet, z->hex, c);
      if (best == nullptr || score < best_score) {
        best = z;
        best_score = score;
      }
    }
    if (best != nullptr) return best;
  }
  landing_zone* best = nullptr;
  int best_room = 0;
  for (landing_zone* z = planet->landing_zones; z != nullptr; z = z->next) {
    // 15 units nearby leave a room of 3; from 18 on the zone is never taken, and null results when
    // all are that full.
    const int room = 18 - count_forces_near(planet, -1, -1, z->hex, 2, &s);
    if (room > 0 && room > best_room) {
      best = z;
      best_room = room;
    }
  }
  return best;
}

// Returns 1 on every path, whether or not the transport moved. The steps run from the most settled
// target to the least, and the first that yields one ends the search.
int ai_plan_invasion(unit* t, int32_t* hexes, int count) {
  const int race = t->type->race;
  player* p = ai_race_player(race);
  if (p == nullptr) return 1;
  // 1. the turn of the planned invasions
  if (ai_invasion_turn == -1) {
    // Drawn once and shared by all races. With 30 planet maps the base is 9 and the draw is
    // random_range(0, 5) on top; with 20 or fewer it is 5 plus random_range(0, 3).
    int base = 5;
    if (num_planet_maps > 20 && num_planet_maps <= 50) base = 9;
    if (num_planet_maps > 50) base = 13;
    ai_invasion_turn = base + random_range(0, (base - 3) / 3 + 3);
  }
  // 2.-3. counter and mode
  if (++p->ai_invasion_counter > 100000) p->ai_invasion_counter = 0;
  // The mode is derived from the flag on each call, so a flag raised further down takes effect
  // only with the next transport planned.
  if (p->ai_invasion_flag == 1) {
    p->ai_invasion_mode = 1;
  } else {
    p->ai_invasion_mode = 0;
    p->ai_invasion_target_hex = -1;
  }
  // 4. the planned invasion's target while it is not taken
  if (p->ai_invasion_mode == 1 && p->ai_invasion_target_hex > 0) {
    map_record* planet = planet_in_hex(p->ai_invasion_target_hex);
    // Once the race owns the planet, the shared target is dropped and this transport goes on to
    // choose another.
    if (planet != nullptr && planet->owner != race) {
      approach(t, p->ai_invasion_target_hex, hexes, count);
      return 1;
    }
    p->ai_invasion_target_hex = -1;
    clear_destinations(t);
  }
  // 5. the destination while the transport gets on
  const int top = t->destination_stack[0];
  map_record* kept = top > 0 ? planet_in_hex(top) : nullptr;
  // Equal previous and earlier hexes count as being stuck, and the destination is given up. A
  // neutral race also gives up a planet that already has an invader.
  if (kept != nullptr && t->previous_hex != t->earlier_hex && (p->neutral == 0 || !has_invader(kept))) {
    approach(t, top, hexes, count);
    return 1;
  }
  clear_destinations(t);
  // 6. the planet next to the transport that it passes over
  map_record* excluded = nullptr;
  int32_t near_hex = -1;
  if (ai_nearest_planet(race, -1, t->hex, &near_hex) && dist(t->hex, near_hex) <= 1) {
    if (map_record* np = planet_in_hex(near_hex)) {
      int32_t s = 0;
      // Passed over when a neutral owner's planet already has an invader, when the transport is
      // stuck, or when, outside planned mode, a garrison of 30 or more faces a count below 12.
      if ((player_neutral(np->owner) && has_invader(np)) || t->previous_hex == t->earlier_hex ||
          (p->ai_invasion_mode == 0 && garrison_count(np) >= 30 && transports_near_hex(race, near_hex, 2, &s) < 12))
        excluded = np;
    }
  }
  // 7. own transports at every hostile planet
  for (int slot : hostile_slots(race)) {
    for (map_record* m = players[slot].planets; m != nullptr; m = m->next_planet_of_owner) {
      const int carriers[3] = {kTransport, kTransport2, kHive};
      // Must precede the scans, whose limits read it. The planet has one such field for all races,
      // so a value left by another race's planning would mislead.
      m->ai_transports_at_planet =
          count_forces_near_classes(&space_map, race, carriers, race == 6 ? 3 : 2, m->planet_hex, 1);
      m->ai_invasion_counter = 0;
    }
  }
  // 8. the main scan
  pick neutral_pick, weak_pick, ordinary_pick;
  // Both switches are set during the scan and carry over to later planets, so the outcome depends
  // on table order: earlier planets were judged under the earlier setting.
  bool neutral_mode = false, weak_seen = false;
  const int turn = space_map.round_counter;
  auto record = [&](pick& k, map_record* m) {
    const int d = dist(t->hex, m->planet_hex);
    if (d < k.distance) k = {d, m->planet_hex, m};
  };
  for (int s = 0; s < num_players; ++s) {
    const player& other = players[s];
    if (other.race == race) continue;
    // Tested before the hostility question, so that once neutral targets are in play the other
    // players are not even asked, which could declare war.
    if (!(other.neutral != 0 || !neutral_mode)) continue;
    if (!the_rules.are_hostile(race, other.race)) continue;
    for (map_record* m = other.planets; m != nullptr; m = m->next_planet_of_owner) {
      if (m == excluded) continue;
      if (guarded(m->owner, m->planet_hex)) continue;
      if (garrison_count(m) <= 10 + random_range(0, 6)) weak_seen = true;
      if (player_neutral(m->owner) && !has_invader(m)) neutral_mode = true;
      if (neutral_mode && has_invader(m)) continue;
      const int k = turn > 15 ? 2 : 3;
      // In planned mode some calls turn from neutral planets to the others. After round 15 a
      // counter of 8 does so (8 % 2 == 0); up to then 8 % 3 leaves 2 and nothing changes.
      if (neutral_mode && p->ai_invasion_mode == 1 && p->ai_invasion_counter % k == 0) neutral_mode = false;
      const bool explored = explored_by(&space_map, m->planet_hex, race);
      if (neutral_mode) {
        if (m->ai_transports_at_planet > 1) continue;
        record(neutral_pick, m);
      } else if (weak_seen) {
        if (!explored && random_chance(0.2) != 0.0) continue;
        // The limit is drawn again here, so a planet that set weak_seen can still fail.
        if (garrison_count(m) > 10 + random_range(0, 6)) continue;
        if (m->ai_transports_at_planet > 3) continue;
        record(weak_pick, m);
      } else {
        if (!explored && random_chance(0.3) != 0.0) continue;
        if (m->ai_transports_at_planet > 4 && p->ai_invasion_mode == 0) continue;
        record(ordinary_pick, m);
      }
    }
  }
  // 9. the choice of the main scan
  pick chosen;
  // Falls through to the next kind when the preferred one has no pick, which can happen as the
  // switches change during the scan.
  if (neutral_mode && neutral_pick.planet != nullptr)
    chosen = neutral_pick;
  else if (weak_seen && weak_pick.planet != nullptr)
    chosen = weak_pick;
  else if (ordinary_pick.planet != nullptr)
    chosen = ordinary_pick;
  // 10.-11. the reach scans
  auto reach_scan = [&](bool enemy_test, int tally_limit) {
    for (int slot : hostile_slots(race)) {
      for (map_record* m = players[slot].planets; m != nullptr; m = m->next_planet_of_owner) {
        if (m == excluded) continue;
        if (enemy_test && guarded(race, m->planet_hex)) continue;
        if (m->ai_transports_at_planet > tally_limit && p->ai_invasion_mode == 0) continue;
        // Takes the first planet that passes, not the nearest; the distance of 0 is only a filler
        // that nothing compares afterwards.
        if (reach_test(race, t, m->planet_hex)) return pick{0, m->planet_hex, m};
      }
    }
    return pick{};
  };
  // The first pass avoids guarded planets. The second accepts them but lowers the transport limit
  // from 4 to 3; planned mode ignores either limit.
  if (chosen.planet == nullptr) chosen = reach_scan(true, 4);
  if (chosen.planet == nullptr) {
    // Finding no target by now, after the drawn turn, is what switches the race to planned
    // invasions.
    if (turn > ai_invasion_turn) p->ai_invasion_flag = 1;
    chosen = reach_scan(false, 3);
  }
  // 12. the nearest explored hostile planet
  if (chosen.planet == nullptr) {
    // The last resort asks only that the planet is explored: guards, transport counts and the
    // excluded planet play no part.
    pick nearest;
    for (int slot : hostile_slots(race))
      for (map_record* m = players[slot].planets; m != nullptr; m = m->next_planet_of_owner)
        if (explored_by(&space_map, m->planet_hex, race)) record(nearest, m);
    chosen = nearest;
  }
  if (chosen.planet == nullptr) {
    // With no target at all, a transport beside a planet moves off as far as the list allows.
    if (the_rules.planet_adjacent_to_hex(t->hex) != nullptr) {
      int32_t away = -1;
      if (ai_hex_away(t, t->hex, &away, hexes, count) && away != t->hex)
        ai_move_unit_checked(t, away, "ai_invasion", __LINE__);
    }
    return 1;
  }
  // 13. the wait before reinforcing
  if (waits(race, t, chosen.hex, chosen.planet)) return 1;
  approach(t, chosen.hex, hexes, count);
  return 1;
}

// Makes the next planning call draw a new turn; the players' own flags, counters and targets are
// left as they are.
void ai_reset_invasions() { ai_invasion_turn = -1; }
