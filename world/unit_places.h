// Where the units of each map stand: every map's unit list read by place, in
// square blocks of hexes, so that a search around a hex reads the few units
// near it instead of walking the whole list. The few places that put a unit
// on a map's list, take it off or change its hex tell the index; a world
// that is replaced whole (a loaded game, a reset) is read again from its
// lists. The units found come back in the order of their map's list.
#pragma once
#include <cstdint>
#include <vector>

struct map_record;
struct unit;

// The unit became the head of its map's list, at its hex.
void unit_places_enter(unit* u);
// The unit leaves its map's list (or its record is about to be freed).
void unit_places_leave(unit* u);
// The unit's hex changed on its map.
void unit_places_follow(unit* u);
// Forgets every map and reads them all again from their lists.
void unit_places_rebuild();

// The units of the map's list standing within distance radius of the hex,
// in the list's order. False (out untouched) when the index cannot answer
// for the map (a hex off the map, a map it does not keep).
bool units_near_hex(const map_record* map, int hex, int radius, std::vector<unit*>& out);

// The units of the map's list standing on hexes of the set (bit h + 1 for
// hex h, as the sight sets are kept), in the list's order. False (out
// untouched) when the index cannot answer for the map.
bool units_on_hex_set(const map_record* map, const uint32_t* set, std::vector<unit*>& out);

// Compares the index of every map with a walk of the map's list: each listed
// unit kept once at its hex and in its order, and nothing else. Tests.
bool unit_places_match_lists();
