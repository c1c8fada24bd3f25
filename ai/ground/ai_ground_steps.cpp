// The pieces the class tactics of computer ground units share.
#include "ai/ground/ai_ground_steps.h"

#include "ai/tactics/ai_attack.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/tactics/ai_targets.h"
#include "rules/move_map.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

int ground_fire_at_target(unit* u, int range) {
  int index = -1;
  if (!ai_choose_ground_target(ground_work.race, u, range, ground_work.others, ground_work.other_count, &index))
    return 0;
  // index is a place in the others list as it stands; the outcome goes into the turn's shared
  // combat record.
  ai_attack_unit(u, ground_work.others[index], 1, &ground_work.result);
  return 1;
}

bool ground_unit_stands(const unit* u, int32_t id) {
  return u->id == id && u->map == ground_work.planet && !u->has(UNIT_DEAD);
}

bool ground_hex_taken_for(const unit* u, int hex) {
  // hex must be on the map: -1 would turn into a huge index.
  const HexState& s = ground_work.planet->hexes[static_cast<size_t>(hex)];
  return in_air_layer(u) ? s.air != nullptr : s.ground != nullptr;
}

void ground_move_checked(unit* u, int hex) {
  // hex_reachable is given no unit, so the reach worked out last must be that of u.
  if (hex == u->hex || !hex_reachable(hex) || !hex_free_for_unit(u, hex)) return;
  ground_move(u, hex);
}
