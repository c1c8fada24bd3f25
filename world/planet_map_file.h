// A planet map file: the planet's hex grid with terrain, cities, landing
// zones and the pre-placed ground units of a predefined battle.
#pragma once
#include <cstddef>
#include <cstdint>

// Flag bits of a hex record in a planet map file.
constexpr uint32_t PLANET_FILE_FOREST = 1u << 0;
constexpr uint32_t PLANET_FILE_MOUNTAIN = 1u << 1;
constexpr uint32_t PLANET_FILE_CRATER = 1u << 2;
constexpr uint32_t PLANET_FILE_RIVER = 1u << 3;
constexpr uint32_t PLANET_FILE_LAKE = 1u << 4;
constexpr uint32_t PLANET_FILE_CITY = 1u << 5;
constexpr uint32_t PLANET_FILE_LANDING_ZONE = 1u << 6;

constexpr size_t kPlanetFileMax = 307200;  // a planet map file is read whole
constexpr int kBadPlanetMapSize = 3664;    // columns, rows or columns x rows out of range
constexpr int kPlanetMapTruncated = 3452;  // a hex record passes the end of the file

// Terrain sets of the planets.
enum : int { TERRAIN_SET_MARS = 1, TERRAIN_SET_VENUS = 2, TERRAIN_SET_EARTH = 3, TERRAIN_SET_MOON = 4 };

// The terrain class of a planet hex (clear, then forest, mountain, crater,
// river, lake, city, landing zone: the last match wins).
int planet_terrain_class(uint32_t file_flags);
// The HexState terrain bits of a planet hex (owner fields not included).
uint32_t planet_hex_terrain_flags(uint32_t file_flags);

// Reads one planet map file into planet_maps[index]; every failure is fatal.
// Returns 0.
int load_planet_map(int index, const char* path, const char* display_name, int space_hex, int owner);
