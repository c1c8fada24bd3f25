// The hex a ground unit heads for beside an installation: the installation
// next to it, or the player's own installation nearest it on the planet.
#include <cstdint>
#include <vector>

#include "ai/tactics/ai_search.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"

namespace {

// A player's installations on every map, in the order of the player's list.
// A unit of another type joining or leaving the list leaves them as they
// were, and the orderings of the list leave them in their order (their
// classes are never moved); an installation joining or leaving, a unit
// retyped, the list linked anew or any change not told makes it walk the
// list again.
struct installation_roster {
  bool made = false;
  uint64_t list_changes = 0;
  std::vector<const unit*> units;
};
installation_roster g_rosters[MAX_PLAYERS];

bool not_installation(const unit_type* t) { return !is_installation_type(t); }

void list_installations(const player& p, std::vector<const unit*>& out) {
  out.clear();
  for (const unit* u = p.units; u != nullptr; u = u->next_of_owner)
    if (is_installation(u)) out.push_back(u);
}

const std::vector<const unit*>& installations_of(int slot) {
  installation_roster& r = g_rosters[slot];
  const uint64_t changes = owner_list_changes(slot);
  if (r.made && r.list_changes != changes &&
      owner_list_told_changes_pass(slot, r.list_changes, changes, not_installation))
    r.list_changes = changes;
  if (!r.made || r.list_changes != changes) {
    list_installations(players[slot], r.units);
    r.made = true;
    r.list_changes = changes;
  }
#ifdef KV_VERIFY_CACHES
  std::vector<const unit*> walked;
  list_installations(players[slot], walked);
  KV_VERIFY_CACHE(walked == r.units, "the kept installations of a player's list");
#endif
  return r.units;
}

// The installations of one player on one planet, in the order of the
// player's list, kept while neither the planet's list nor the player's list
// changed (no unit made, freed, carried, set down there, captured or of a
// new type): a unit comes onto the planet or leaves it only by entering or
// leaving its list, and the orderings of the player's list leave the
// installations in their order.
struct installation_walk {
  const map_record* planet = nullptr;
  int slot = -1;
  uint64_t list_changes = 0;
  uint64_t owner_changes = 0;
  std::vector<const unit*> units;
};
installation_walk g_installations;

bool kept_for(const installation_walk& kept, const map_record* planet, int slot) {
  return kept.planet == planet && kept.slot == slot && kept.list_changes == unit_places_list_changes_on(planet) &&
         kept.owner_changes == owner_list_changes(slot);
}

// How many of the slot's installations stand on the planet, by its short list.
int installations_on(const map_record* planet, int slot) {
  int n = 0;
  for (const unit* u = planet->units; u != nullptr; u = u->next_on_map) n += u->owner == slot && is_installation(u);
  return n;
}

// The player's installations on the planet, in the list's order, until
// visit(u) says stop: read from the player's kept installations, the walk
// ending after the last that stands there.
template <typename Visit>
void walk_installations(const player& p, const map_record* planet, Visit visit) {
  const int slot = static_cast<int>(&p - players);
  int left = installations_on(planet, slot);
  if (left == 0) return;
  for (const unit* u : installations_of(slot)) {
    if (u->map != planet || !is_installation(u)) continue;
    if (visit(u) || --left == 0) return;
  }
}

#ifdef KV_VERIFY_CACHES
// The same by the walk of the player's whole list.
template <typename Visit>
void walk_listed_installations(const player& p, const map_record* planet, Visit visit) {
  int left = installations_on(planet, static_cast<int>(&p - players));
  for (const unit* u = p.units; u != nullptr && left > 0; u = u->next_of_owner) {
    if (u->map != planet || !is_installation(u)) continue;
    --left;
    if (visit(u)) return;
  }
}
#endif

}  // namespace

int ai_pick_neighbour_hex(int race, int hex, int32_t* out) {
  KV_CHECK(race >= 0 && race < NUM_RACES, 1998);
  map_record* planet = game_state.ground_phase_planet;
  KV_CHECK(planet != nullptr, 3965);
  int n[6];
  the_rules.hex_neighbours(hex, n, planet);
  for (int k = 0; k < 6; ++k) {
    if (n[k] == -1) continue;
    const unit* g = planet->hexes[static_cast<size_t>(n[k])].ground;
    if (g != nullptr && is_installation(g)) {
      *out = n[k];
      return 1;
    }
  }
  int best = 999;
  int32_t result = hex;
  if (const player* p = player_of_race(race)) {
    auto weigh = [&](const unit* u) {
      const int d = the_rules.map_hex_distance(planet, hex, u->hex);
      if (d < best) {
        best = d;
        result = u->hex;
      }
      return best == 2;
    };
    const int slot = static_cast<int>(p - players);
    installation_walk& kept = g_installations;
    if (kept_for(kept, planet, slot)) {
      for (const unit* u : kept.units)
        if (weigh(u)) break;
    } else {
      // The walk meets the same installations whether or not it stops early:
      // they are all kept, in order.
      kept.planet = planet;
      kept.slot = slot;
      kept.list_changes = unit_places_list_changes_on(planet);
      kept.owner_changes = owner_list_changes(slot);
      kept.units.clear();
      bool stopped = false;
      walk_installations(*p, planet, [&](const unit* u) {
        kept.units.push_back(u);
        if (!stopped) stopped = weigh(u);
        return false;
      });
    }
#ifdef KV_VERIFY_CACHES
    const int kept_best = best;
    const int32_t kept_result = result;
    best = 999;
    result = hex;
    walk_listed_installations(*p, planet, weigh);
    KV_VERIFY_CACHE(best == kept_best && result == kept_result, "the installation nearest a hex");
#endif
  }
  *out = result;
  idle_tick();
  return best < 999 ? 1 : 0;
}
