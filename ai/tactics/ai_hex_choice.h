// Where a computer unit moves: the choosers that pick one of its reachable
// hexes toward, away from, next to or as close as possible to a point, the
// pruning of a hex list to the hexes near a point, the flanking hex at
// firing distance from a target and the withdrawal choice. They never move
// anything. Those that return a flag return 1 when they chose a hex other
// than the unit's own.
#pragma once
#include <cstdint>

struct map_record;
struct unit;

// Of the unit's reachable hexes the one nearest the target (-1: none).
int ai_hex_toward(unit* u, int target_hex, int32_t* out);
// Of the listed hexes the one farthest from the hex to flee; an entry off
// the map refuses the whole list.
int ai_hex_away(unit* u, int flee_hex, int32_t* out, const int32_t* hexes, int count);
// Of the listed hexes next to the target (mode 1: the target unit's hex,
// else target_hex) the one nearest the unit.
int ai_plan_approach(unit* u, const unit* target, int target_hex, int32_t* out, const int32_t* hexes, int count,
                     int mode);
// Of the listed hexes the one nearest the target (mode as ai_plan_approach).
int ai_hex_closest(unit* u, const unit* target, int target_hex, int32_t* out, const int32_t* hexes, int count,
                   int mode);
// Drops the listed hexes farther than the radius from the hex and orders the
// rest nearest first; 1 when it dropped any or the list was empty.
int ai_hex_closest_in_list(const map_record* map, int hex, int radius, int32_t* hexes, int* count);
// A hex on the ring of firing distance around the target, to one side of the
// line from the unit (up to two draws).
int ai_find_approach_hex(const unit* u, int target_hex, int32_t* out);
// Toward the race's nearest own planet or away from the unit's hex,
// whichever leads farther.
int ai_withdraw_hex(int race, unit* u, int32_t* out, const int32_t* hexes, int count);
