// The go-to route planner: a route to a destination anywhere on a unit's map,
// found by greedy searches with backtracking (by distance, by distance and
// step price, and five times with a random factor), shortened where it
// touches itself, priced, and the cheapest kept. A unit keeps its route as
// its go-to path until it arrives or the order is cancelled.
#pragma once
#include <cstdint>

#include "world/map.h"

struct unit;

struct planned_route {
  uint16_t hexes[MAX_HEXES];
  int32_t length = 0;
  int32_t price = 99999999;
  bool found = false;
};
// The best route of the last planning.
extern planned_route planned_path;
// The last destination given to the planner (-1 before any).
extern int32_t go_to_destination;
constexpr int MAX_AVOIDED_HEXES = 10;

// Plans a route from one hex to another for the unit's layer and race; 0
// when a route was found, -1 when none. A negative destination re-plans to
// the last one given; with none given yet nothing happens and the result is 0.
int plan_go_to_path(unit* u, int from_hex, int to_hex, map_record* map, int race);
// The unit's stored path is replaced by the last planned route (or dropped
// when the planning found none).
void store_go_to_path(unit* u);
// The number of hexes of the unit's stored path.
int go_to_path_length(const unit* u);
// Drops the unit's stored path and its go-to flag.
void clear_go_to_path(unit* u);
// The range tint on the planned route / on a unit's stored path, after the
// movement range has been taken off the view.
void show_planned_path(map_record* map);
void show_go_to_path(unit* u);
// Removes the tint of a unit's stored path.
void unhighlight_go_to_path(unit* u);
// Removes the tint of the planned route and forgets it.
void clear_planned_path(map_record* map);
// Hexes the next searches penalise (at most 10; 0 or less empties the list).
void set_path_avoid_list(int count, const int* hexes);
// The planner forgets its routes, destination and avoid list (world reset).
void reset_go_to_planner();

// The pieces of a planning (tests and the planner itself).
enum path_search_kind : int { PATH_BY_DISTANCE = 0, PATH_BY_COST = 1, PATH_RANDOM = 2 };
// One search from one hex to another into the working route; 1 when found.
int path_search(const unit* u, map_record* map, int race, int from_hex, int to_hex, path_search_kind kind);
// The working route of the last search.
int search_route_length();
const uint16_t* search_route();
// Removes detours from a route in place; returns its new length.
int path_remove_loops(const map_record* map, uint16_t* route, int length);
// The price of a route: the step prices of all its hexes, the first included.
int path_cost(const unit* u, map_record* map, int race, const uint16_t* route, int length);
// The price of one step into the hex for the searches.
int path_step_cost(const unit* u, map_record* map, int race, int hex);
// Whether a search may go on through the hex.
bool path_hex_passable(const unit* u, const map_record* map, int race, int hex);
