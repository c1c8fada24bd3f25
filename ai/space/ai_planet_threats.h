// The computer players' defence of their planets, once per space turn before
// the units move: the forces around the nearest hostile unit of each
// threatened planet are weighed, and the race's ships near it fall back to
// another planet or further ships are called in; then hunters are sent after
// the hostile units marked weak. Nothing moves here: destinations are pushed
// for the space-unit walk to follow.
#pragma once
#include <cstdint>

struct map_record;

// Both steps in turn. Returns 0.
int ai_planet_threats(int race);
void ai_assess_planet_threats(int race);
// The units on the map within the radius of the hex of every race but the
// race (filter -1) or of race `filter`: their number, effective steps and
// strength. 1 when any were counted.
int count_forces_near_hex(map_record* map, int race, int filter, int radius, int hex, int32_t* count,
                          int32_t* steps, int32_t* strength);
// Calls the race's ships of at least the class's rank, within their move + 2
// of the hex but not nearer than radius - 1 (at least 2), until two of the
// three totals of the enemy are matched.
void ai_pull_units_to_hex(map_record* map, int hex, int race, int unit_class, int radius, int count, int steps,
                          int strength);
// Sends the race's units within 2 of the hex to its nearest planet more than
// 2 hexes from it.
void ai_fall_back_from_hex(map_record* map, int hex, int race);
// Sends the nearest unit of the race after each weak-marked hostile unit it
// can beat, and clears the other marks.
void ai_hunt_weak_units(int race);
