/*
 * Chooses destination hexes by walking a list with a running best distance and writing the winner
 * through out. ai_hex_toward gets its list from list_reachable_hexes, while ai_hex_away,
 * ai_plan_approach and ai_hex_closest take the caller's and store the unit's own hex in out before
 * they scan, so a refusal from then on reads as staying put. ai_withdraw_hex weighs the results of
 * two of these against each other. ai_find_approach_hex instead builds its own ring of candidates
 * and settles between them by random draws.
 */
#include "ai/tactics/ai_hex_choice.h"

#include <algorithm>
#include <cmath>

#include "ai/tactics/ai_search.h"
#include "ai/ai_util.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "base/random.h"
#include "rules/move_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// The widest ring has radius 5 and is looked for in a square of 11 by 11 hexes, so no more than
// 121 candidates are ever stored.
constexpr int kMaxRingCandidates = 200;


// The target hex of ai_plan_approach and ai_hex_closest.
int target_of(const unit* target, int target_hex, int mode) { return mode == 1 ? target->hex : target_hex; }

}  // namespace

int ai_hex_toward(unit* u, int target_hex, int32_t* out) {
  KV_CHECK(game_state.selected_unit != nullptr, 1004);
  KV_CHECK(current_view != nullptr, 1005);
  KV_CHECK(u != nullptr && u->live(), 1006);
  KV_CHECK(u->map != nullptr, 3892);
  KV_CHECK(hex_on_map(u->map, u->hex), 1007);
  KV_CHECK(target_hex == -1 || hex_on_map(u->map, target_hex), 1008);
  if (target_hex == u->hex || target_hex == -1) return 0;
  *out = u->hex;
  const int32_t* reachable = nullptr;
  const int n = list_reachable_hexes(u, &reachable);
  if (n <= 0) return 0;
  int best = 999;
  int32_t kept = u->hex;
  for (int i = 0; i < n; ++i) {
    const int d = the_rules.map_hex_distance(u->map, reachable[i], target_hex);
    if (d < best) {
      best = d;
      kept = reachable[i];
    }
  }
  *out = kept;
  KV_CHECK(hex_on_map(u->map, kept), 1895);
  return 1;
}

int ai_hex_away(unit* u, int flee_hex, int32_t* out, const int32_t* hexes, int count) {
  if (game_state.selected_unit == nullptr) return 0;
  KV_CHECK(current_view != nullptr, 1010);
  KV_CHECK(u != nullptr, 1905);
  KV_CHECK(u->live(), 1011);
  KV_CHECK(u->map != nullptr, 3893);
  KV_CHECK(hex_on_map(u->map, u->hex), 1904);
  if (!hex_on_map(u->map, flee_hex)) return 0;
  *out = u->hex;
  if (count == 0) return 0;
  // Starting at -1 lets the first entry win even at distance 0. The unit's own hex is not weighed
  // unless listed, so the choice may lie nearer to flee_hex than staying would.
  int best = -1;
  int32_t kept = u->hex;
  for (int i = 0; i < count; ++i) {
    if (!hex_on_map(u->map, hexes[i])) return 0;
    const int d = the_rules.map_hex_distance(u->map, hexes[i], flee_hex);
    if (d > best) {
      best = d;
      kept = hexes[i];
    }
  }
  *out = kept;
  return kept != u->hex ? 1 : 0;
}

int ai_plan_approach(unit* u, const unit* target, int target_hex, int32_t* out, const int32_t* hexes, int count,
                     int mode) {
  idle_tick();
  KV_CHECK(game_state.selected_unit != nullptr, 1014);
  KV_CHECK(current_view != nullptr, 1015);
  KV_CHECK(u != nullptr, 1997);
  KV_CHECK(u->live(), 1016);
  KV_CHECK(hex_on_map(u->map, u->hex), 1017);
  if (mode == 1) {
    KV_CHECK(target != nullptr, 1996);
    KV_CHECK(target->live(), 1018);
    KV_CHECK(hex_on_map(target->map, target->hex), 1019);
  } else {
    KV_CHECK(hex_on_map(u->map, target_hex), 1948);
  }
  const int goal = target_of(target, target_hex, mode);
  if (u->hex == goal) return 0;
  *out = u->hex;
  if (the_rules.hex_same_or_adjacent(u->map, u->hex, goal) || count == 0) return 0;
  int n[6];
  the_rules.hex_neighbours(goal, n, u->map);
  int best = 9999;
  int32_t kept = -1;
  // With the neighbours in the outer loop, equal distances go to the earlier one in the order of
  // hex_neighbours, whatever the order of the list.
  for (int k = 0; k < 6; ++k) {
    for (int i = 0; i < count; ++i) {
      if (hexes[i] != n[k] || n[k] == -1) continue;
      const int d = the_rules.map_hex_distance(u->map, n[k], u->hex);
      if (d < best) {
        best = d;
        kept = n[k];
      }
    }
  }
  if (kept == -1) return 0;
  *out = kept;
  return kept != u->hex ? 1 : 0;
}

int ai_hex_closest(unit* u, const unit* target, int target_hex, int32_t* out, const int32_t* hexes, int count,
                   int mode) {
  KV_CHECK(game_state.selected_unit != nullptr, 1021);
  KV_CHECK(current_view != nullptr, 1022);
  KV_CHECK(u != nullptr, 1928);
  KV_CHECK(u->live(), 1023);
  KV_CHECK(hex_on_map(u->map, u->hex), 1024);
  if (mode == 1) {
    KV_CHECK(target != nullptr, 1947);
    KV_CHECK(target->live(), 1946);
    KV_CHECK(hex_on_map(target->map, target->hex), 1945);
  }
  const int goal = target_of(target, target_hex, mode);
  *out = u->hex;
  if (!hex_on_map(u->map, goal) || goal == u->hex || count < 1) return 0;
  int best = 9999;
  int32_t kept = u->hex;
  // Distance 0 cannot be beaten, so the walk ends there. Entries off the map are passed over here,
  // where ai_hex_away gives up the whole list.
  for (int i = 0; i < count && best > 0; ++i) {
    if (!hex_on_map(u->map, hexes[i])) continue;
    const int d = the_rules.map_hex_distance(u->map, hexes[i], goal);
    if (d < best) {
      best = d;
      kept = hexes[i];
    }
  }
  *out = kept;
  KV_CHECK(hex_on_map(u->map, kept), 1990);
  return kept != u->hex ? 1 : 0;
}

int ai_hex_closest_in_list(const map_record* map, int hex, int radius, int32_t* hexes, int* count) {
  idle_tick();
  if (*count < 1) return 1;
  bool removed = false;
  for (int i = 0; i < *count; ++i) {
    if (the_rules.map_hex_distance(map, hexes[i], hex) > radius) {
      hexes[i] = AI_REMOVED_HEX;
      removed = true;
    }
  }
  // A return of 0 tells the caller that the list is exactly as it was passed, order included.
  if (!removed) {
    idle_tick();
    return 0;
  }
  // Sorting by hex number brings the removed marks together for squeeze_hex_list but loses any
  // order by distance, which is why that order is made only afterwards.
  std::sort(hexes, hexes + *count);
  *count = squeeze_hex_list(hexes, *count);
  if (*count >= 2) sort_hexes_near_hex(map, hex, hexes, *count);
  idle_tick();
  return 1;
}

int ai_find_approach_hex(const unit* u, int target_hex, int32_t* out) {
  const map_record* map = u->map;
  int tc = 0, tr = 0, uc = 0, ur = 0;
  the_rules.hex_to_col_row(map, target_hex, &tc, &tr);
  the_rules.hex_to_col_row(map, u->hex, &uc, &ur);
  // Half the unit's range, held between 3 and 5: range 4 gives 3, range 9 gives 4 and range 14
  // gives 5.
  const int radius = std::clamp(u->type->range / 2, 3, 5);
  int cols[kMaxRingCandidates], rows[kMaxRingCandidates];
  int n = 0;
  for (int c = std::max(tc - radius, 0); c <= std::min(tc + radius, map->columns - 1) && n < kMaxRingCandidates; ++c)
    for (int r = std::max(tr - radius, 0); r <= std::min(tr + radius, map->rows - 1) && n < kMaxRingCandidates; ++r)
      if (the_rules.hex_distance(tc, tr, c, r) == radius) {
        cols[n] = c;
        rows[n] = r;
        ++n;
      }
  const int d = the_rules.map_hex_distance(map, u->hex, target_hex);
  // The long side of a right triangle with legs d and 4, rounded down, which puts the hex off the
  // straight line: d 3 gives 5 and d 7 gives 8, but from 8 on the result is d itself.
  const int side = static_cast<int>(std::floor(std::sqrt(static_cast<double>(d * d + 16))));
  int chosen = -1, matches = 0;
  for (int i = 0; i < n; ++i) {
    if (the_rules.hex_distance(uc, ur, cols[i], rows[i]) != side) continue;
    chosen = i;
    // A nonzero draw settles on the first match; otherwise the second is taken whatever its own
    // draw says, and a lone match is kept either way. Candidates run by column, then row, so later
    // matches are never reached.
    if (random_chance(0.4) != 0.0) break;
    if (++matches == 2) break;
  }
  if (chosen < 0) return 0;
  KV_CHECK(map != nullptr, 3966);
  *out = cols[chosen] * map->rows + rows[chosen];
  return 1;
}

int ai_withdraw_hex(int race, unit* u, int32_t* out, const int32_t* hexes, int count) {
  KV_CHECK(u != nullptr, 1063);
  KV_CHECK(current_view != nullptr, 1064);
  KV_CHECK(u->live(), 1065);
  KV_CHECK(u->map != nullptr, 3898);
  KV_CHECK(hex_on_map(u->map, u->hex), 1066);
  int32_t a = u->hex, planet_hex = -1;
  if (u->map == &space_map && ai_nearest_planet(race, race, u->hex, &planet_hex))
    ai_hex_closest(u, u, planet_hex, &a, hexes, count, 2);
  int32_t b = u->hex;
  if (!ai_hex_away(u, u->hex, &b, hexes, count)) b = u->hex;
  idle_tick();
  // Here a is the listed hex nearest the planet and b the listed hex farthest from the unit. As b
  // is the farthest, a wins only when it lies equally far or when ai_hex_away refused the list. If
  // both are the unit's hex, out is left unwritten.
  if (a == u->hex && b == u->hex) return 0;
  *out = the_rules.map_hex_distance(u->map, u->hex, b) > the_rules.map_hex_distance(u->map, u->hex, a) ? b : a;
  return 1;
}
