// What stands around a hex, as the computer players weigh it before they
// move, land, load or buy: units of a race and class near a hex, their
// number and attack strength, installations, the cargo and free room of
// transports near a space hex, a planet to take ground units from, the
// landing zones by distance and a planet's tallies of a race.
#pragma once
#include <cstdint>

struct map_record;
struct unit;

// Race -1 any race, class -1 any class. "Near": within the distance, or for
// a distance of exactly 1 on or next to the hex (hex_same_or_adjacent of the
// unit's hex), which near the border is not the same.
int unit_of_class_near(map_record* map, int race, int unit_class, int hex, int distance);
// The number of such units; strength receives their summed weighted strength.
int count_forces_near(map_record* map, int race, int unit_class, int hex, int distance, int32_t* strength);
// In one walk what count_forces_near counts for each of the classes (each
// listed once), summed.
int count_forces_near_classes(map_record* map, int race, const int* classes, int class_count, int hex, int distance);
int count_installations_near(map_record* map, int race, int hex, int distance);
// The units carried by the race's (or any race's) Transports and Hives within
// the distance of the space hex; cargo_strength receives their strength.
int transports_near_hex(int race, int space_hex, int distance, int32_t* cargo_strength);
// The free room (capacity minus cargo) of the race's Transports and Hives
// within the distance of the space hex.
int free_transport_capacity_near(int race, int space_hex, int distance);
// Orders the planet's landing zones by distance from the hex (stable).
void sort_landing_zones(map_record* planet, int hex);
// An own planet without a battle for the transport to take ground units from:
// the nearest with a garrison to spare, else the nearest. 1 when found.
int ai_find_garrison_planet(int race, const unit* transport, int32_t* out_hex, map_record** out_planet);
// For a race 0..6 six of its tallies on the planet, for any other value the
// planet's totals: installations, militia, ground units, Military
// Complexes, Tech Facilities, cities.
void get_planet_race_block(const map_record* planet, int race, int32_t out[6]);
