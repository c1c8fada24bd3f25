// The space map file "maps\<folder>\kv_space.dat": hex grid, terrain,
// asteroids, black holes, planets (each with its own planet map file) and the
// pre-placed space units of a predefined battle.
#pragma once
#include <cstdint>
#include <string>

// Flag bits of a hex record in the space map file.
constexpr uint32_t SPACE_FILE_PLANET = 1u << 7;
constexpr uint32_t SPACE_FILE_DECORATION = 1u << 8;
constexpr uint32_t SPACE_FILE_ASTEROID = 1u << 9;
constexpr uint32_t SPACE_FILE_RIFT = 1u << 10;
constexpr uint32_t SPACE_FILE_CLOUD = 1u << 11;
constexpr uint32_t SPACE_FILE_NEBULA = 1u << 12;
constexpr uint32_t SPACE_FILE_BLACK_HOLE = 1u << 13;
// Both map files keep the owner race (7 none) in bits 17-19.
constexpr int MAP_FILE_OWNER_SHIFT = 17;
constexpr int MAP_FILE_NAME_SIZE = 16;  // char[16] name fields, NUL padded

// Numbered fatal checks of the map readers that guard against malformed
// files beyond the checks of the game's own rules.
constexpr int kBadSpaceMapSize = 3443;   // columns, rows or columns x rows out of range
constexpr int kTooManyPlanets = 3447;    // the 121st planet
constexpr int kMapPathOutside = 3450;    // a name that leads outside the data folder
constexpr int kBadMapFrame = 3454;       // a hex picture drawn as a frame lies outside 0..199
constexpr int kAsteroidSharesHex = 3455; // an asteroid hex also marked as a planet or a black hole
// Frames taken from map files are below this.
constexpr int kMaxMapFrame = 200;

// One terrain flag of a map file: the HexState bit it sets and the terrain
// class it gives. Flags are tested in table order and the last match wins.
struct map_flag_rule {
  uint32_t file_bit;
  uint32_t hex_bit;
  int terrain_class;
};
// The terrain class: start, then the class of every rule whose bit is set.
int terrain_class_by_rules(uint32_t file_flags, int start, const map_flag_rule* rules, int count);
// The HexState bits of every rule whose bit is set.
uint32_t hex_bits_by_rules(uint32_t file_flags, const map_flag_rule* rules, int count);

// The owner race of a file flag word (0-6, 7 none).
inline int map_file_owner(uint32_t file_flags) { return static_cast<int>((file_flags >> MAP_FILE_OWNER_SHIFT) & 7u); }
// The terrain class of a space hex for the map view (last match wins:
// rift, cloud, nebula, asteroid, black hole, planet).
int space_terrain_class(uint32_t file_flags);
// The HexState flag bits of a space hex (terrain bits and both owner fields).
uint32_t space_hex_flags(uint32_t file_flags);
// "shapes\" + the asteroid shape name, with "Ast_8.shp" shown as "Ast_7.shp".
std::string asteroid_shape_path(const char* name);
// True when a 1..15-character map file name or map folder name is a plain
// name inside the data folder (no separators, "..", or drive letters).
bool map_name_is_plain(const char* name);
// "maps\" + folder + "\" + name; fatal (kMapPathOutside) when either is not a
// plain name.
std::string map_folder_path(const char* folder, const char* name);
// Fails check code with a hint that names the map file.
void map_file_hint(int code, const char* path);
// While a map file is read, a failed map_check names that file in its hint.
class map_file_scope {
 public:
  explicit map_file_scope(const char* path);
  ~map_file_scope();
  map_file_scope(const map_file_scope&) = delete;
  map_file_scope& operator=(const map_file_scope&) = delete;

 private:
  const char* previous_;
};
// A numbered check on the contents of the map file being read.
void map_check(bool ok, int code);

// Reads the space map into space_map and every planet map it names; every
// failure is fatal. Returns 0.
int load_space_map(const char* path, const char* folder);

// Frees everything the map readers created (views with their remembered
// scroll positions, landing-zone nodes, asteroid event records, units,
// cities) and clears the world tables.
void free_loaded_maps();
