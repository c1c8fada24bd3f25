/*
 * Empty bodies: the turn calls them as usual, but no shape is loaded, no fuel drained and no storm
 * made.
 */
#include "rules/standins.h"

#include <cstdio>

#include "app/exception.h"
#include "app/game_state.h"
#include "app/game_text.h"
#include "rules/labels.h"
#include "rules/landing.h"
#include "rules/selection.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

void load_ion_storm_shape() {}

void black_hole_drain(int) {}
void ion_storm_events() {}

