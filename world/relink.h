// Re-linking the world: every unit, city and planet list, every owner and
// hex slot is rebuilt from the records' own fields (after a saved game is
// read, and as the last resort of the elimination check).
#pragma once

struct map_record;

// Rebuilds the hex slots of one map from its unit list.
void rebuild_map_occupancy(map_record* map);
// Whose a city is when a unit of another race stands on it: a unit that
// retreated there stands on it without taking it, as a loaded game keeps;
// the elimination check's last resort gives it to the unit's race.
enum class city_owners { kFromUnitsOnThem, kAsRecorded };

// Rebuilds every list, owner, hex slot and the space view's unit marks.
// Lists keep the order their members had, so a consistent world comes out
// unchanged; members new to a list follow in the order of the pass.
void rebuild_occupancy(city_owners owners = city_owners::kFromUnitsOnThem);
