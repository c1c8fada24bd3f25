#include "world/standins_rules.h"

#include "app/bitset.h"
#include "app/exception.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "ui/tactical_map.h"

void mark_deploy_hexes(int, const unit_type*, map_record* map) {
  if (map && map->deploy_set) bitset_clear(map->deploy_set, MAX_HEXES);
}

namespace {

bool deploy_hex_ok(map_record* map, int h, int strict) {
  if (h < 0 || h > map->last_hex) return false;
  const HexState& s = map->hexes[static_cast<size_t>(h)];
  if (s.ground || s.air) return false;
  if (s.flags & (HEX_LANDING_ZONE | HEX_LAKE | HEX_RIVER)) return false;
  if (map->is_space()) strict = 1;
  if (strict && (s.flags & (HEX_MOUNTAIN | HEX_FOREST | HEX_CRATER | HEX_ASTEROID | HEX_BLACK_HOLE |
                            HEX_NEXT_TO_BLACK_HOLE | HEX_PLANET)))
    return false;
  return true;
}

}  // namespace

int mark_deploy_area(map_record* map, int centre, const unit_type*, int radius, int, int skip_centre,
                     int strict_terrain, int count_only) {
  if (!map || centre < 0 || centre > map->last_hex) return 0;
  int count = 0;
  auto test = [&](int h) {
    if (!deploy_hex_ok(map, h, strict_terrain)) return;
    ++count;
    if (!count_only) {
      if (!map->deploy_set) map->deploy_set = bitset_alloc(MAX_HEXES);
      bitset_set(h + 1, map->deploy_set);
    }
  };
  if (!skip_centre) test(centre);
  const int* list = nullptr;
  const int n = the_rules.hexes_in_radius(map, centre, radius, &list);
  for (int i = 0; i < n; ++i) test(list[i]);
  return count;
}

int count_deploy_area(map_record* map, int centre, int radius, int skip_centre, int strict_terrain) {
  return mark_deploy_area(map, centre, nullptr, radius, 0, skip_centre, strict_terrain, 1);
}

int list_set_hexes(const uint32_t* set, uint16_t* out) {
  int n = 0;
  if (!set) return 0;
  for (int h = 0; h < MAX_HEXES; ++h)
    if (bitset_test(h + 1, set)) out[n++] = static_cast<uint16_t>(h);
  return n;
}

void deal_space_events() {}

void tactical_map_check_cycling(const tactical_map* view) {
  if (!view) return;
  for (const tactical_hex& cell : view->cells)
    if (cell.cycling) KV_CHECK(cell.overlay_frame < 200, 3670);
}
