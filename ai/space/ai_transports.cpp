/*
 * Runs one transport or hive for a turn: it flees from a warship close by, carries on an invasion
 * once its load mark is set, or fetches troops from a garrison planet. The pick-up can span
 * several turns: travel to the planet, close in to distance 1, then land, load and end the
 * landing. UNIT_INVASION_LOAD carries the decision from turn to turn: it is set when enough is
 * aboard and dropped when the transport is empty.
 */
#include "ai/space/ai_transports.h"
#include "ai/space/ai_withdraw.h"

#include "ai/tactics/ai_forces.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/tactics/ai_threats.h"
#include "ai/ai_util.h"
#include "base/game_state.h"
#include "base/random.h"
#include "base/exception.h"
#include "rules/landing.h"
#include "rules/unit_commands.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kTransport = 8, kTransport2 = 9, kRecon = 13, kRecon2 = 14, kTender = 16, kHive = 25;
constexpr int kMilArtillery = 4, kMilInfantry = 8;
constexpr int kSpotter = 23, kAirSupport = 24, kAwac = 28;

// Units that never count as a threat to a transport (nor guard a planet).
bool harmless_class(int cls) {
  return cls == kTransport || cls == kTransport2 || cls == kRecon || cls == kRecon2 || cls == kTender;
}

// Depends on two game settings, not on the turn; callers add a turn limit where they want one.
bool early_game() { return game_state.custom_war != 0 || (game_state.option_bits2 & OPT2_RP_ONLY) != 0; }

// One loading pass: class, limit, and whether it waits for fewer than four
// air units loaded.
struct load_pass {
  int cls;
  int limit;
  bool while_few_air;
  bool air;
};
// The order is the loading priority. With room for 5 and plenty of units, three of class 0, one of
// class 11 and one of class 25 would fill it if no draw skips them. Classes 25 and 26 come twice:
// one each at first, another only while fewer than four air units are loaded.
constexpr load_pass kPasses[] = {
    {0, 3, false, false},  {11, 1, false, false}, {25, 1, false, true}, {26, 1, false, true},
    {2, 2, false, false},  {1, 2, false, false},  {3, 1, false, false}, {27, 2, false, true},
    {25, 1, true, true},   {26, 1, true, true},   {6, 3, false, false}, {5, 3, false, false},
    {3, 1, false, false},  {9, 1, false, false},
};

}  // namespace

int ai_flee_to_escort(unit* t, int threat_hex, int min_distance, const int32_t* hexes, int count) {
  const int race = t->type->race;
  int escort = -1;
  if (ai_nearest_escort(t, race, &escort)) {
    int32_t to = -1;
    if (ai_hex_closest(t, t, escort, &to, hexes, count, 2) &&
        the_rules.map_hex_distance(t->map, t->hex, to) > min_distance) {
      ai_move_to(t, to);
      return 1;
    }
  }
  int32_t away = -1;
  if (ai_hex_away(t, threat_hex, &away, hexes, count)) {
    ai_move_to(t, away);
    return 1;
  }
  return 0;
}

int ai_select_units_toload_transports(map_record*, unit* t, std::vector<unit*>& list, int count) {
  int free = t->type->capacity - the_rules.cargo_count(t);
  // The result is 0 when the cargo grew by just the number of units asked for, else 1. A full
  // transport gives 0 at once, an overfilled one 1.
  if (free <= 0) return free == 0 ? 0 : 1;
  const int asked_room = free;
  int asked = 0;
  int air = 0;
  const int n = std::min(count, static_cast<int>(list.size()));
  auto load = [&](int i) {
    load_unit_into_transport(list[static_cast<size_t>(i)]);
    // The emptied slot keeps later passes from loading the same unit twice.
    list[static_cast<size_t>(i)] = nullptr;
    ++asked;
    --free;
  };
  for (const load_pass& pass : kPasses) {
    if (pass.while_few_air && air >= 4) continue;
    int limit = pass.limit;
    for (int i = 0; i < n && limit > 0 && free > 0; ++i) {
      unit* u = list[static_cast<size_t>(i)];
      if (u == nullptr || u->type->unit_class != pass.cls) continue;
      debug_log(6, "      ai_select_units_toload_transports 5.0 %d %d %s %d %d\n", count, free,
                unit_type_name(*u->type), i, u->id);
      // About 15 in 100 units are passed over without using up the limit; a later pass or the
      // sweep below may still take them.
      if (random_chance(0.15) != 0.0) continue;
      load(i);
      --limit;
      if (pass.air) ++air;
    }
    if (free <= 0) break;
  }
  bool spotter = false, support = false, awac = false;
  for (int i = 0; i < n && free > 0; ++i) {
    unit* u = list[static_cast<size_t>(i)];
    if (u == nullptr) continue;
    if (u->has(UNIT_AIR) && air >= 4) continue;
    const int cls = u->type->unit_class;
    // These three classes appear in no pass, so the sweep loads at most one of each per call.
    bool* second = cls == kSpotter ? &spotter : cls == kAirSupport ? &support : cls == kAwac ? &awac : nullptr;
    if (second != nullptr && *second) continue;
    load(i);
    if (second != nullptr) {
      *second = true;
      ++air;
    }
  }
  const int room_now = t->type->capacity - the_rules.cargo_count(t);
  // Room 6 before and five units asked for: room 1 now means that all five came aboard (6 - 1 =
  // 5), room 2 that one did not.
  return asked_room - room_now == asked ? 0 : 1;
}

int ai_transport_unit(int race, unit* t, unit* const* candidates, int candidate_count, int32_t* hexes,
                      int* hex_count) {
  KV_CHECK(t != nullptr && t->live() && !t->has(UNIT_DEAD), 1650);
  const int cls = t->type->unit_class;
  KV_CHECK(t->type->ground == 0 && (cls == kTransport || cls == kTransport2 || cls == kHive), 1651);
  KV_CHECK(game_state.selected_unit != nullptr, 1652);
  show_ai_running();
  if (the_rules.cargo_count(t) == 0) t->set(UNIT_INVASION_LOAD, false);
  ai_classify_targets(race, t, 2, candidates, candidate_count, hexes, hex_count, 0, 0);
  // A warship near: flee toward an escort or away.
  int32_t threat = -1;
  if (ai_nearest_enemy_unit(&space_map, race, -1, t->hex, &threat) && threat >= 0) {
    const unit* there = space_map.hexes[static_cast<size_t>(threat)].ground;
    if (there != nullptr && !harmless_class(there->type->unit_class) &&
        the_rules.map_hex_distance(&space_map, t->hex, threat) <= 2) {
      // Without a hex to flee to, the transport goes on with its errand.
      if (ai_flee_to_escort(t, threat, 2, hexes, *hex_count)) return 0;
    }
  }
  if (t->has(UNIT_INVASION_LOAD)) {
    ai_plan_invasion(t, hexes, *hex_count);
    return 0;
  }
  // Garrison pick-up.
  int32_t planet_hex = -1;
  map_record* garrison = nullptr;
  if (!ai_find_garrison_planet(race, t, &planet_hex, &garrison)) return 0;
  const int d = the_rules.map_hex_distance(&space_map, t->hex, planet_hex);
  // With movement 4, a planet 6 hexes away is headed for directly, one 3 away is approached over
  // the pruned hexes, and at distance 1 the landing is tried.
  if (d > t->type->movement) {
    int32_t to = -1;
    if (ai_hex_toward(t, planet_hex, &to)) ai_move_to(t, to);
    return 0;
  }
  if (d > 1) {
    int32_t to = -1;
    if (ai_hex_closest(t, t, planet_hex, &to, hexes, *hex_count, 2)) ai_move_to(t, to);
    return 0;
  }
  map_record* planet = nullptr;
  if (!can_transport_land(t, &planet) || planet == nullptr) return 0;
  const player* p = player_of_race(race);
  const bool never_attacked = p == nullptr || p->attacked == 0;
  // Drawn even when the reserve turns out to be 0, so the random sequence does not depend on
  // whether the player was attacked.
  const int drawn = 8 + random_range(0, 4);
  const int reserve = never_attacked ? 0 : drawn;
  const int turn = space_map.round_counter;
  const bool early_pass = early_game() && turn <= 8 && never_attacked;
  for (landing_zone* z = planet->landing_zones; z != nullptr; z = z->next) {
    int32_t s = 0;
    const int militia = count_forces_near(planet, race, kMilArtillery, z->hex, 30, &s) +
                        count_forces_near(planet, race, kMilInfantry, z->hex, 30, &s);
    const int all = count_forces_near(planet, race, -1, z->hex, 30, &s);
    // Of 20 units near the zone, 6 in the two militia classes and a reserve of 9 leave 5 to spare:
    // a transport carrying 5 lands here, one carrying 6 tries the next zone.
    const int spare = std::max(all - militia - reserve, 0);
    if (!(the_rules.cargo_count(t) <= spare || early_pass)) continue;
    land_selected_transport(z->hex);
    std::vector<unit*> list;
    const int n = list_loadable_units(planet, z->hex, &list);
    ai_select_units_toload_transports(t->map, t, list, n);
    end_landing();
    // Counted again once the landing has ended, because the loading took units off the planet.
    count_planet_units(planet);
    const int cargo = the_rules.cargo_count(t);
    // With capacity 8 the mark needs 7 aboard. A player never attacked, under the early game
    // settings, goes with 3, or with 2 up to turn 2.
    if (cargo >= t->type->capacity - 1 || (cargo >= 2 && never_attacked && early_game() && turn <= 2) ||
        (cargo >= 3 && never_attacked && early_game()))
      t->set(UNIT_INVASION_LOAD, true);
    // One landing per call: a load too small leaves the mark off, and the next call looks for a
    // garrison again.
    break;
  }
  return 0;
}
