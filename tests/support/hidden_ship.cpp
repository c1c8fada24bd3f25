/*
 * Looks for a hex where another race's ship would go unnoticed by one player. concealed_hex_near
 * goes through the hexes that radius_walk lists and returns the first that the player sees and has
 * explored, that is empty, and that concealed_from accepts.
 */
#include "tests/support/hidden_ship.h"

#include <vector>

#include "base/bitset.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace kvtest {
namespace {

constexpr int kRecon1 = 13, kRecon2 = 14;

bool empty_hex(int h) {
  const HexState& s = space_map.hexes[static_cast<size_t>(h)];
  return s.ground == nullptr && s.air == nullptr && s.object == nullptr && (s.flags & HEX_PLANET) == 0;
}

bool concealed_from(int race, int h) {
  int nb[6];
  the_rules.hex_neighbours(h, nb, &space_map);
  for (int n : nb) {
    // A negative entry is no hex and would index outside the map's hexes.
    if (n < 0) continue;
    const HexState& s = space_map.hexes[static_cast<size_t>(n)];
    if ((s.flags & HEX_PLANET) && s.object != nullptr && static_cast<const map_record*>(s.object)->owner == race)
      return false;
    if (s.ground != nullptr && s.ground->type->race == race) return false;
  }
  // A Recon can spot from afar, so the whole map's unit list is searched, not just the neighbours.
  // Units with a negative hex are passed over.
  for (const unit* u = space_map.units; u != nullptr; u = u->next_on_map) {
    const int cls = type_class(u->type);
    if (u->type->race == race && (cls == kRecon1 || cls == kRecon2) && u->hex >= 0 &&
        the_rules.in_spotting_range(u, h))
      return false;
  }
  return true;
}

}  // namespace

int first_space_design(int race, int cls) {
  // The search starts at slot 1, so a design in slot 0 is never returned.
  for (int k = 1; k < kTechSlots; ++k)
    if (space_type_table[race][cls][k] >= 0) return space_type_table[race][cls][k];
  return -1;
}

int concealed_hex_near(int slot, int from, int radius) {
  const int race = players[slot].race;
  // Rings 1 to radius hold 3 * radius * (radius + 1) hexes: 18 for radius 2, so the buffer has 19
  // places with the one added.
  std::vector<int> around(static_cast<size_t>(3 * radius * (radius + 1)) + 1);
  const int n = radius_walk(&space_map, from, radius, around.data(), static_cast<int>(around.size()));
  for (int i = 0; i < n; ++i) {
    const int h = around[static_cast<size_t>(i)];
    // The sight set numbers hexes from 1, so hex 0 is bit 1. The explored mask has a bit per race
    // counted from 0: race 3 tests the value 8.
    const bool seen = space_map.in_sight != nullptr && bitset_test(h + 1, space_map.in_sight) &&
                      (space_map.hexes[static_cast<size_t>(h)].explored & (1u << race)) != 0;
    if (seen && empty_hex(h) && concealed_from(race, h)) return h;
  }
  return -1;
}

}  // namespace kvtest
