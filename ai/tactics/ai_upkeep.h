// Small routines that the computer players' space and ground play share: the
// refit of a unit out of contact with the enemy, the trip of a weakened unit
// to an own city, the replacements bought on a battle planet, the target
// search of the race 6 Manned Torpedoes, the listing of every unit of the
// other races on a map and the cut of excluded hexes from a hex list.
//
// Every AI distance is the_rules.map_hex_distance: 2 when either hex lies
// outside the map, else the hex-grid distance of the two columns and rows.
#pragma once
#include <cstdint>
#include <vector>

struct map_record;
struct unit;

// Draws the 0.66 chance first; when it came true and the unit has a damaged
// step, repairs it, otherwise resupplies it (not next to an enemy base). The
// callers use it only for a unit without a hostile neighbour.
void ai_repair_or_supply(unit* u);

// A weakened unit on the ground-phase planet seeks its race's nearest city
// there: on the city it is resupplied (effective strength above 7) or given
// elite replacements; near an occupied city with fuel to spare it waits;
// otherwise it moves to the listed hex closest to the city while the city is
// occupied. 1 when the unit was taken care of.
int ai_send_unit_to_repair(unit* u, const int32_t* hexes, int count);

// The replacements a computer race buys for its weakened units on a planet
// with a battle (two draws per weakened unit of the race: elite, then the
// class's chance); stops once the race's RP fall to 10 or less.
void ai_ground_replacements(map_record* map, int race);

// The target of a race 6 Manned Torpedo: twelve searches for the nearest
// hostile unit of a space class, in order of target value (Orbital Station,
// Space Dock, Battleships, Monitor, Vortex Ship, Battle Cruiser, Missile
// Boats, then any hostile unit twice); the first unit found within the
// torpedo's movement and fuel, with few own units around it (none, or one
// for the last search; not asked for the first two). 1 and its hex, else 0
// (the hex is set to 0 first).
int ai_find_torpedo_target(unit* u, int32_t* hex);

// Every live unit of the map whose type is of another race than the race, in
// map list order; the list is sized to what is there. Returns the count.
int collect_other_race_units(int race, map_record* map, std::vector<unit*>& out);

// Marks every list entry equal to an excluded hex (those 0 or above), sorts
// the list ascending and cuts the marked entries from its end.
void ai_drop_excluded_and_sort(const int32_t* excluded, int excluded_count, int32_t* hexes, int* count);
