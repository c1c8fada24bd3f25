/*
 * Defines the shared pointers to the map-like screens, all null until something assigns them.
 */
#include "world/standins_world.h"

#include "app/game_state.h"
#include "platform/clock.h"
#include "rules/move_map.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

screen* map_screen = nullptr;
screen* transport_screen = nullptr;
screen* purchase_screen = nullptr;
screen* unit_info_screen = nullptr;

