/*
 * Routines for computer-run units: refit, the trip to a city, the buying of replacements, the
 * torpedo's target search, and the building and trimming of lists. They work on the unit and map
 * records directly, walk a map's units through next_on_map, and leave the orders themselves to the
 * unit commands. Several draw random numbers, so the order of their tests also fixes the order of
 * the draws.
 */
#include "ai/tactics/ai_upkeep.h"

#include "ai/tactics/ai_forces.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/tactics/ai_targets.h"
#include "ai/ai_util.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/random.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {
constexpr int kArtillery = 3, kMilArtillery = 4, kAA = 9, kMobileArtillery = 11;

}  // namespace

void ai_repair_or_supply(unit* u) {
  const bool repair = random_chance(0.66) != 0.0;
  if (repair && u->damaged_steps > 0)
    repair_unit(&unit_selection, u);
  else
    supply_unit(&unit_selection, u, 0, 0);
}

// The result turns 1 once the unit stands on the city, so even when no replacements could be had
// there the later exits still report it as taken care of.
int ai_send_unit_to_repair(unit* u, const int32_t* hexes, int count) {
  if (u->map == nullptr) return 0;
  int32_t city_hex = -1;
  if (!ai_nearest_own_city(u->type->race, u->hex, &city_hex)) return 0;
  map_record* map = u->map;
  const int d = the_rules.map_hex_distance(map, u->hex, city_hex);
  int result = 0;
  if (d == 0) {
    result = 1;
    if (effective_strength(u) > 7) {
      supply_unit(&unit_selection, u, 1, 0);
      return 1;
    }
    if (unit_replacements(&unit_selection, u, 1) > 0) return 1;
  }
  if (!hex_on_map(map, city_hex)) return result;
  const HexState& c = map->hexes[static_cast<size_t>(city_hex)];
  // A weak unit within two hexes with 4 or more fuel stays put while a unit holds the city's air
  // place. A ground unit alone there does not make it wait.
  if (d <= 2 && effective_strength(u) <= 7 && u->fuel >= 4 && c.air != nullptr) return 1;
  if (d > u->fuel) return result;
  if (c.air == nullptr && c.ground == nullptr) return result;
  int32_t to = -1;
  if (!ai_hex_closest(u, u, city_hex, &to, hexes, count, 2)) return result;
  if (to != u->hex) ai_move_unit_checked(u, to, "ai_upkeep", __LINE__);
  return 1;
}

void ai_ground_replacements(map_record* map, int race) {
  if (map == nullptr || !map->invasion_in_progress()) return;
  player* p = player_of_race(race);
  if (p == nullptr || p->rp <= 10) return;
  for (unit* u = map->units; u != nullptr; u = u->next_on_map) {
    if (u->map != map || effective_strength(u) == u->strength || u->type->race != race) continue;
    const int skill = game_state.ai_skill;
    // At skill 2 the elite chance is 30 / 100 = 0.3, and a unit outside the four listed classes
    // gets (50 + 5) / 100 = 0.55 below.
    const bool elite = random_chance((skill + 1) * 10 / 100.0) != 0.0;
    const int cls = u->type->unit_class;
    const double chance = (cls == kAA || cls == kArtillery || cls == kMilArtillery || cls == kMobileArtillery)
                              ? 0.9
                              : ((skill + 3) * 10 + 5) / 100.0;
    // The draw comes before the zone test, so each weakened unit uses up two random numbers even
    // when an enemy zone rules it out. Swapping the tests would shift later draws.
    if (random_chance(chance) != 0.0 && !unit_in_enemy_zoc(u)) {
      unit_replacements(&unit_selection, u, elite ? 1 : 0);
      if (p->rp <= 10) return;
    }
  }
}

int ai_find_torpedo_target(unit* u, int32_t* hex) {
  *hex = 0;
  static constexpr int kKeys[12] = {22, 26, 0, 1, 2, 21, 23, 24, 10, 11, -1, -1};
  const int race = u->type->race;
  for (int k = 0; k < 12; ++k) {
    int32_t found = -1;
    if (!ai_nearest_hostile_of_class(race, kKeys[k], u->hex, &found) || found < 0) continue;
    const int d = space_distance(u->hex, found);
    if (d > u->type->movement || d > u->fuel) continue;
    // The first two keys skip the count of own units. The last two share key -1, so a target with
    // one own unit near it fails at k = 10 and can still pass at k = 11.
    if (k >= 2) {
      int32_t strength = 0;
      const int own = count_forces_near(&space_map, race, -1, found, 1, &strength);
      if (own > (k == 11 ? 1 : 0)) continue;
    }
    *hex = found;
    return 1;
  }
  return 0;
}

int collect_other_race_units(int race, map_record* map, std::vector<unit*>& out) {
  out.clear();
  for (unit* u = map->units; u != nullptr; u = u->next_on_map) {
    if (u->type->race != race && !u->has(UNIT_DEAD)) out.push_back(u);
    idle_tick();
  }
  idle_tick();
  return static_cast<int>(out.size());
}

// Relies on AI_REMOVED_HEX sorting above real hexes. Excluding 4 from 9, 4, 7 gives 9, removed, 7,
// then 7, 9, removed, and the count becomes 2. Repeated entries are all struck, and entries
// already marked on entry are cut too.
void ai_drop_excluded_and_sort(const int32_t* excluded, int excluded_count, int32_t* hexes, int* count) {
  const int n = *count;
  for (int e = 0; e < excluded_count; ++e) {
    if (excluded[e] < 0) continue;
    for (int i = 0; i < n; ++i)
      if (hexes[i] == excluded[e]) hexes[i] = AI_REMOVED_HEX;
  }
  for (int end = n - 1; end > 0; --end) {
    bool swapped = false;
    for (int i = 0; i < end; ++i) {
      if (hexes[i] > hexes[i + 1]) {
        const int32_t t = hexes[i];
        hexes[i] = hexes[i + 1];
        hexes[i + 1] = t;
        swapped = true;
      }
    }
    if (!swapped) break;
  }
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (hexes[i] < AI_REMOVED_HEX) kept = i + 1;
  *count = kept;
}
