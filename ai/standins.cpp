#include "ai/standins.h"

#include "app/exception.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

void ai_reset() {}

int ai_nearest_unit_of_class(map_record* map, int race, int other_race, int unit_class, int hex, int* out_hex,
                             int) {
  KV_CHECK(other_race >= -1 && other_race < NUM_RACES, 1799);
  KV_CHECK(race >= 0 && race < NUM_RACES, 1798);
  int best = 999, result = -1;
  for (unit* u = map ? map->units : nullptr; u != nullptr; u = u->next_on_map) {
    if (u->type == nullptr || u->hex == -1 || u->carrier != nullptr || is_installation(u)) continue;
    if (u->type->unit_class != unit_class) continue;
    const int r = u->type->race;
    if (other_race == -1 ? (r == race || !the_rules.are_hostile(race, r)) : r != other_race) continue;
    const int d = the_rules.map_hex_distance(map, hex, u->hex);
    if (d < best) {
      best = d;
      result = u->hex;
      if (d <= 1) break;
    }
  }
  if (out_hex != nullptr) *out_hex = result;
  return result >= 0 ? 1 : 0;
}
