/*
 * Checks that each cycling cell of a view has an overlay frame below 200; a null view is skipped.
 */
#include "world/standins_rules.h"

#include "app/bitset.h"
#include "app/exception.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "ui/tactical_map.h"


void tactical_map_check_cycling(const tactical_map* view) {
  if (!view) return;
  for (const tactical_hex& cell : view->cells)
    if (cell.cycling) KV_CHECK(cell.overlay_frame < 200, 3670);
}
