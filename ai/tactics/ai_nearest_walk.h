// The walk the nearest-unit searches share: the first unit at the least
// distance from a hex, or the first within 1 of it, where the walk stops.
#pragma once

#include <cstdint>

#include "world/hexgeom.h"
#include "world/map.h"

struct nearest_walk {
  nearest_walk(const map_record* m, int from_hex, int best_so_far, int32_t start_result = -1)
      : map(m), from(from_hex), best(best_so_far), result(start_result), ruler(m, from_hex) {}
  const map_record* map;
  int from;
  int best;
  int32_t result;
  hex_ruler ruler;
  // Weighs the hex of one unit; true when the walk stops here.
  bool stops_at(int32_t hex) {
    const int d = ruler.to(hex);
    if (d >= best) return false;
    best = d;
    result = hex;
    return d <= 1;
  }
};
