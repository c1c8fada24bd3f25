// Carrying out go-to orders: at the end of a local human's turn on a map,
// each of its units with a go-to path walks as far along the route as its
// points and fuel allow, stops early next to units of other races, and plans
// again from where it stands; it keeps the order until it arrives, runs out
// of fuel or no route can be found.
#pragma once
#include <cstdint>

#include "world/unit_selection.h"  // go_to_running

struct map_record;
struct unit;

// Carries one unit along its stored go-to path for this turn.
void continue_go_to(unit* u);
// Every unit of the player on that map with a go-to path and moves left
// carries out its order, then trades when it is a Merchant at a planet.
void continue_go_to_orders(int slot, map_record* map);
// The Set Path order: each unit of the go-to group gets a route to the last
// destination chosen and keeps it as its go-to path; without a group the
// selected unit (or nothing when none) keeps the route last planned.
void store_go_to_order(unit* selected);
