// Cargo and cities: transports carrying ground units, the city records with
// their two lists, capturing cities and the installations around them.
#pragma once
#include <cstdint>
#include <string>

#include "base/record_layout.h"

struct map_record;
struct unit;
struct tactical_map;

// A city of a planet (28 bytes in files).
struct city {
  map_record* map = nullptr;  // the planet
  int32_t hex = 0;
  tactical_map* view = nullptr;
  int32_t owner = 0;          // race 0-6
  std::string name;           // empty until city names are assigned
  city* next_of_owner = nullptr;
  city* next_on_map = nullptr;
};

// Numbered checks of this file's own: a city off its map, and a capture by or
// from a race without a player.
constexpr int kCityOffMapCheck = 3699;
constexpr int kCaptureWithoutPlayerCheck = 3700;

void load_unit(unit* u, unit* transport);
void unload_unit(map_record* map, int hex, unit* u, unit* transport);
void remove_from_cargo(unit* u, unit* transport);
unit* find_transport_next_to_planet(map_record* planet, int race);
unit* next_transport_at_planet(unit* u, map_record* planet);
// Creates a city (and returns it).
city* new_city(map_record* map, int hex, int race);
void capture_city(map_record* map, int hex, int race, int quiet);
void capture_installations(map_record* map, int city_hex, int race);
int change_unit_owner(unit* u, int race);
void transfer_planet_cities(map_record* map, int race);
void find_invader_race(map_record* map);
// counts: BioDomes, Mines, Factories, Plants, Military Complexes, Tech Facilities.
int count_player_installations(map_record* map, int slot, int counts[6]);
int can_buy_unit(map_record* map, int slot, int type_index);

// The level badge of a space unit's hex: cleared, and for a transport of the
// viewing player its cargo count (a player never sees another's cargo).
void show_cargo_badge(unit* u);
// The badges of every unit of the space map. Asked again with nothing they
// hang on changed since (the viewing slot, the space map's list and places,
// any cargo chain, owner or type, any cell level, the view), the badges
// stand as the last walk left them and are not walked again.
void show_cargo_badges();
// A cargo chain, a unit's owner or its type changed: the next
// show_cargo_badges walks the units again.
void note_cargo_badge_change();
// Whether every badge of the space map is as show_cargo_badges would leave
// it (checks of the callers that keep the badges drawn).
bool cargo_badges_shown();
// Makes the slot the viewing player: the cargo badges follow.
void set_viewing_slot(int slot);
// The city of a planet at a hex, or null.
city* city_at_hex(map_record* map, int hex);
// Frees every city of the world (world reset).
void free_all_cities();

// File layout of the city record (28 bytes, pointers as 32-bit ids).
const kv::Layout<city>& city_layout();
