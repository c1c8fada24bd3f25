// The head of the warship chain: the hunt of enemy transports (in range, else
// a chase within a turn's movement), then the unit's destination orders and
// the escort of own transport groups that lack protection.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/tactics/ai_forces.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_units.h"
#include "ai/ai_util.h"
#include "ai/space/ai_warship_steps.h"
#include "ai/space/ai_warships.h"
#include "ai/space/ai_withdraw.h"
#include "base/cache_check.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

using namespace ai_warship;

namespace {

constexpr int kTransportClasses[2] = {kTransport, kTransport2};

// The nearest transport of the class of a race hostile to the unit's, on an
// explored hex; -1 when none. The hunt takes only a transport nearer than
// the unit's range or its movement, so the search looks no farther.
int nearest_enemy_transport(const unit* u, int cls) {
  const int limit = std::max({u->type->range, u->type->movement, 2});
  int found = -1;
  if (!ai_nearest_unit_of_class_within(&space_map, work().race, -1, cls, u->hex, &found, 0, limit)) return -1;
  return found;
}

// True when no hostility the searches ask about can draw (or start a war):
// a search then gives the same answer twice while nothing has moved.
bool hostility_settled(int race) {
  for (int k = 0; k < num_players; ++k) {
    const int other = players[k].race;
    if (other != race && the_rules.settled_hostility(race, other) < 0) return false;
  }
  return true;
}

// The escort chance of the unit's class; 0 for a class that never escorts.
double escort_chance(int cls) {
  switch (cls) {
    case 17:
      return 0.9;
    case 18:
    case 19:
      return 0.8;
    case 3:
    case 4:
    case 5:
      return 0.6;
    case 24:
      return 0.35;
    default:
      return 0.0;
  }
}

// The transports of a player's list, in its order. A unit's class changes
// only with its type, and the owner's count of list changes counts every
// unit entering or leaving the list and every change of type: while it and
// the list's head stay, the roster holds the units of those classes a walk
// of the list meets, where they stand now.
struct transport_roster {
  bool made = false;
  uint64_t changes = 0;
  const unit* head = nullptr;
  std::vector<const unit*> units;
};
transport_roster g_rosters[MAX_PLAYERS];

const std::vector<const unit*>& transports_of(int slot) {
  transport_roster& r = g_rosters[slot];
  const player& p = players[slot];
  if (!r.made || r.changes != owner_list_changes(slot) || r.head != p.units) {
    r.units.clear();
    for (const unit* t = p.units; t != nullptr; t = t->next_of_owner)
      if (is_transport(t->type->unit_class)) r.units.push_back(t);
    r.made = true;
    r.changes = owner_list_changes(slot);
    r.head = p.units;
  }
#ifdef KV_VERIFY_CACHES
  std::vector<const unit*> walked;
  for (const unit* t = p.units; t != nullptr; t = t->next_of_owner)
    if (is_transport(t->type->unit_class)) walked.push_back(t);
  KV_VERIFY_CACHE(walked == r.units, "the kept transports of a player's list");
#endif
  return r.units;
}

int own_transports_near(int hex, int distance) {
  const int transports[2] = {kTransport, kTransport2};
  return count_forces_near_classes(&space_map, work().race, transports, 2, hex, distance);
}

int follow_destination(unit* u) {
  ai_space_work& w = work();
  if (u->destination_stack[0] <= 0) return AI_WS_PASSED;
  const int j = u->type->range - 1;
  w.working_range = j;
  const int goal = pop_unit_destination(u);
  int32_t to = -1;
  if (ai_hex_closest(u, u, goal, &to, w.reachable.data(), w.reachable_count, 2) || ai_hex_toward(u, goal, &to)) {
    move_and_attack(u, to, j);
    return AI_WS_DESTINATION;
  }
  return AI_WS_PASSED;  // the popped entry stays dropped
}

int escort(unit* u) {
  ai_space_work& w = work();
  const double chance = escort_chance(u->type->unit_class);
  if (chance <= 0.0 || random_chance(chance) == 0.0) return AI_WS_PASSED;
  if (own_transports_near(u->hex, 2) > 1) return AI_WS_ESCORT_STAY;
  const int slot = slot_of_race(w.race);
  if (slot < 0) return AI_WS_PASSED;
  for (const unit* t : transports_of(slot)) {
    if (t->map != &space_map || t->hex < 0) continue;
    // The distance first: the count draws nothing and costs a walk over
    // every unit of the map.
    if (space_distance(u->hex, t->hex) > u->type->movement) continue;
    int32_t strength = 0;
    const int n = count_forces_near(&space_map, w.race, -1, t->hex, 2, &strength);
    if (n > 1 && strength >= 5 * n) continue;  // the group protects itself
    const int j = u->type->range - 1;
    w.working_range = j;
    int32_t to = -1;
    if (!ai_hex_closest(u, u, t->hex, &to, w.reachable.data(), w.reachable_count, 2)) continue;
    move_and_attack(u, to, j);
    return AI_WS_ESCORT;
  }
  return AI_WS_PASSED;
}

}  // namespace

int ai_warship_hunt(unit* u) {
  ai_space_work& w = work();
  const unit_type* t = u->type;
  const bool boat = is_missile_boat(t->unit_class);
  if (boat) {
    filter_reachable(u, std::max(t->range - 1, 1), 0, 0);
  }
  // A unit of range 1 hunts with 0: it never reaches a transport in range.
  const int j = t->range - 1;
  w.working_range = j;
  // The chase asks the same searches again; unless asking can draw, the
  // answers of the hunt in range stand (nothing moved in between).
  const bool settled = hostility_settled(w.race);
  int found[2] = {-1, -1};
  for (int k = 0; k < 2; ++k) {
    const int cls = kTransportClasses[k];
    const int prey = found[k] = nearest_enemy_transport(u, cls);
    if (prey < 0) continue;
    if (space_distance(u->hex, prey) >= t->range || u->ammo <= 0) continue;
    if (!attack_from_here(u, j)) continue;
    ai_space_withdraw_after_attack(u, j);
    return AI_WS_HUNT_IN_RANGE;
  }
  for (int k = 0; k < 2; ++k) {
    const int cls = kTransportClasses[k];
    const int prey = settled ? found[k] : nearest_enemy_transport(u, cls);
    if (prey < 0) continue;
    const int d = space_distance(u->hex, prey);
    if (d >= t->movement || d >= u->fuel || u->ammo <= 0) continue;
    if (cls == kTransport2 && boat) continue;
    if (random_chance(0.25) == 0.0) continue;
    int32_t to = -1;
    if (!ai_hex_closest(u, u, prey, &to, w.reachable.data(), w.reachable_count, 2)) continue;
    move_and_attack(u, to, j);
    return AI_WS_CHASE;
  }
  return AI_WS_PASSED;
}

int ai_warship_orders(unit* u) {
  const int ended = follow_destination(u);
  if (ended != AI_WS_PASSED) return ended;
  return escort(u);
}
