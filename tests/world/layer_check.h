// The hex-layer invariant: checked over a whole map after each operation.
#pragma once
#include <gtest/gtest.h>

#include "world/tactical_map.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace worldtest {

// An installation does not count, so a base with one mobile unit on the same hex is judged as a
// hex with one unit.
inline bool counts_as_unit(const unit* u) { return u != nullptr && !is_installation(u); }

// Works in two passes and stops at the first failure: from the map's unit list to the hex slots,
// then from the slots to the shown flags and the drawn cells. Hexes where neither slot counts as a
// unit pass without a look at their flags.
inline ::testing::AssertionResult layers_consistent(map_record& m) {
  for (unit* u = m.units; u != nullptr; u = u->next_on_map) {
    // Must come before the lookup below, which indexes with this hex unchecked.
    if (u->hex < 0 || u->hex > m.last_hex) return ::testing::AssertionFailure() << "unit off its map";
    const HexState& hs = m.hexes[static_cast<size_t>(u->hex)];
    if ((u->has(UNIT_AIR) ? hs.air : hs.ground) != u)
      return ::testing::AssertionFailure() << "unit " << u->id << " not in its slot at " << u->hex;
  }
  // A space map gets the first pass only; the layer flags and pictures are compared for planet
  // maps.
  if (m.is_space()) return ::testing::AssertionSuccess();
  for (int h = 0; h <= m.last_hex; ++h) {
    const HexState& hs = m.hexes[static_cast<size_t>(h)];
    const tactical_hex& c = m.view->cells[static_cast<size_t>(h)];
    const bool g = counts_as_unit(hs.ground), a = counts_as_unit(hs.air);
    const bool gs = hs.flags & HEX_GROUND_SHOWN, as = hs.flags & HEX_AIR_SHOWN;
    if (g != a) {
      const unit* only = g ? hs.ground : hs.air;
      // With a ground unit alone, the ground flag must be set and the air flag clear; with an air
      // unit alone, the reverse.
      if ((g ? gs : as) != true || (g ? as : gs) != false)
        return ::testing::AssertionFailure() << "hex " << h << ": wrong layer flag for its one unit";
      if (!only->has(UNIT_SHOWN)) return ::testing::AssertionFailure() << "hex " << h << ": lone unit not shown";
      if (c.unit_frame != only->type->shape)
        return ::testing::AssertionFailure() << "hex " << h << ": lone unit not the picture";
    } else if (g && a) {
      // Equal flags mean that both layers or neither are marked shown, while a full stack needs
      // exactly one on top.
      if (gs == as) return ::testing::AssertionFailure() << "hex " << h << ": both or no layer shown";
      const unit* top = gs ? hs.ground : hs.air;
      const unit* under = gs ? hs.air : hs.ground;
      if (!top->has(UNIT_SHOWN) || under->has(UNIT_SHOWN))
        return ::testing::AssertionFailure() << "hex " << h << ": shown flags disagree";
      if (c.unit_frame != top->type->shape || c.unit2_frame != under->type->shape)
        return ::testing::AssertionFailure() << "hex " << h << ": pictures disagree";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace worldtest
