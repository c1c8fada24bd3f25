// Map and player records: the space map, the planet maps with their hexes,
// the eight players and the static world tables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/record_layout.h"

struct unit;
struct city;
struct tactical_map;
struct tactical_scroll;

constexpr uint32_t MAP_MAGIC = 0xAAA38990u;
constexpr int MAX_HEXES = 15625;        // columns x rows of the largest map
constexpr int HEX_SET_WORDS = 489;      // 32-bit words of a 15625-bit hex set
constexpr int MAX_PLANETS = 120;
constexpr int MAX_PLAYERS = 8;
constexpr int NUM_RACES = 7;
// A walk along a unit, city or planet list gives up after this many links, so
// that a damaged list never loops for ever.
constexpr int kListGuard = 1000000;

inline bool valid_race(int race) { return race >= 0 && race < NUM_RACES; }
inline bool valid_slot(int slot) { return slot >= 0 && slot < MAX_PLAYERS; }
constexpr int NO_RACE = 7;              // owner race of a hex that nobody owns
constexpr int MAX_MESSAGES = 100;       // message lines of a player's log
constexpr int MAX_OBJECT_HEXES = 2000;
constexpr int MAX_ASTEROIDS = 200;
constexpr int MAX_BLACK_HOLES = 40;

// Flag bits of HexState::flags.
enum hex_flag : uint32_t {
  HEX_GROUND_SHOWN = 1u << 0,  // the ground-layer unit is drawn on top
  HEX_AIR_SHOWN = 1u << 1,     // the air-layer unit is drawn on top
  HEX_FOREST = 1u << 2,
  HEX_MOUNTAIN = 1u << 3,
  HEX_CRATER = 1u << 4,
  HEX_RIVER = 1u << 5,
  HEX_LAKE = 1u << 6,
  HEX_ROAD = 1u << 7,
  HEX_CITY = 1u << 8,
  HEX_LANDING_ZONE = 1u << 9,
  HEX_PLANET = 1u << 10,
  HEX_ASTEROID = 1u << 11,
  HEX_RIFT = 1u << 12,
  HEX_CLOUD = 1u << 13,
  HEX_NEBULA = 1u << 14,
  HEX_BLACK_HOLE = 1u << 15,
  HEX_NEXT_TO_BLACK_HOLE = 1u << 16,
  HEX_AI_MARK = 1u << 17,  // computer players' space moves; not saved
};
constexpr int HEX_OWNER_SHIFT = 18;   // bits 18-20: owner race (7 = none)
constexpr int HEX_OWNER2_SHIFT = 21;  // bits 21-23: owner race again, not saved
constexpr uint32_t HEX_OWNER_MASK = 7u << HEX_OWNER_SHIFT;
constexpr uint32_t HEX_OWNER2_MASK = 7u << HEX_OWNER2_SHIFT;

// Terrain classes handed to the map view and used for the terrain names.
enum terrain_class : int {
  TERRAIN_SPACE = 0,
  TERRAIN_NEBULA = 1,
  TERRAIN_CLOUD = 2,
  TERRAIN_RIFT = 3,
  TERRAIN_ORBIT = 4,
  TERRAIN_BLACK_HOLE = 5,
  TERRAIN_ASTEROID = 6,
  TERRAIN_MOON = 7,
  TERRAIN_CLEAR = 8,
  TERRAIN_RIVER = 9,
  TERRAIN_CRATER = 10,
  TERRAIN_FOREST = 11,
  TERRAIN_MOUNTAIN = 12,
  TERRAIN_ROAD = 13,
  TERRAIN_CITY = 14,
  TERRAIN_LANDING_ZONE = 15,
  TERRAIN_LAKE = 16,
};

// One hex of a map (21 bytes in memory in the original; saved games repack it).
struct HexState {
  tactical_map* view = nullptr;
  unit* ground = nullptr;  // ground-layer unit (space map: the ship or installation)
  unit* air = nullptr;     // air-layer unit
  // Space map: the planet's map_record (planet hexes) or the space_event
  // (asteroid hexes); planet map: the city (city hexes).
  void* object = nullptr;
  uint8_t explored = 0;  // bit r: race r has explored the hex
  uint32_t flags = 0;    // hex_flag bits, owner race in bits 18-20 (and 21-23)

  int owner() const { return static_cast<int>((flags >> HEX_OWNER_SHIFT) & 7u); }
  // Writes the owner race into both owner fields, as the map readers do.
  void set_owner(int race) {
    uint32_t r = static_cast<uint32_t>(race) & 7u;
    flags = (flags & ~(HEX_OWNER_MASK | HEX_OWNER2_MASK)) | (r << HEX_OWNER_SHIFT) | (r << HEX_OWNER2_SHIFT);
  }
};

// Node of a planet's landing-zone list.
struct landing_zone {
  int32_t hex = 0;
  landing_zone* next = nullptr;
};

// One player's remembered view positions on a map: word 0 is the number of
// the slot in use, words 1..6 the view's scroll records (null: none yet).
struct view_slot_group {
  int32_t in_use = 0;
  tactical_scroll* records[6] = {};
};

// Indices of map_record::tallies[race][k] and totals[k].
enum tally_index : int {
  TALLY_MILITIA = 0,
  TALLY_UNITS = 1,  // units that are no installations
  TALLY_INSTALLATIONS = 2,
  TALLY_BIODOMES = 3,
  TALLY_MINES = 4,
  TALLY_FACTORIES = 5,
  TALLY_PLANTS = 6,
  TALLY_MILITARY_COMPLEXES = 7,
  TALLY_TECH_FACILITIES = 8,
  TALLY_CITIES = 9,
  NUM_TALLIES = 10,
};

// map_record::flags
constexpr uint32_t MAP_INVASION_IN_PROGRESS = 1u << 0;
constexpr uint32_t MAP_AI_PURCHASE_MARK = 1u << 1;

// The space map or one planet (692 bytes in files).
struct map_record {
  uint32_t magic = 0;
  int32_t planet_index = 0;  // position in planet_maps; -1 for the space map
  int32_t picture = 0;       // planet picture number
  std::string name;
  int32_t terrain_set = 0;   // planets: 1 Mars, 2 Venus, 3 Earth, 4 Moon
  int32_t planet_hex = 0;    // the planet's hex on the space map
  unit* units = nullptr;     // linked through unit::next_on_map
  city* cities = nullptr;    // linked through city::next_on_map
  landing_zone* landing_zones = nullptr;
  tactical_map* view = nullptr;
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t last_hex = 0;        // columns x rows - 1
  std::vector<HexState> hexes; // columns x rows records
  uint32_t* in_sight = nullptr;    // 15625-bit hex set (space map)
  uint32_t* deploy_set = nullptr;  // 15625-bit hex set of placement hexes
  map_record* next_planet_of_owner = nullptr;
  int32_t space_docks = 0;
  int32_t first_owner = 0;
  int32_t owner = 0;
  int32_t tallies[NUM_RACES][NUM_TALLIES] = {};
  int32_t totals[NUM_TALLIES] = {};
  int32_t battle_turns = 0;
  int32_t round_counter = 0;  // space map: the space turn; planet: ground rounds this turn
  int32_t turn_order[MAX_PLAYERS] = {};
  int32_t turn_index = 0;
  int32_t reserved = 0;
  view_slot_group view_slots[MAX_PLAYERS] = {};
  int32_t invader = 0;
  int32_t rounds_held = 0;
  uint32_t flags = 0;
  int32_t ai_transports_at_planet = 0;  // transports of the planning computer race within a hex of it
  int32_t ai_invasion_counter = 0;

  bool is_space() const { return planet_index < 0; }
  bool invasion_in_progress() const { return (flags & MAP_INVASION_IN_PROGRESS) != 0; }
  HexState* hex(int h) { return &hexes[static_cast<size_t>(h)]; }
};

// player::display_flags
constexpr uint32_t PLAYER_HEXSIDES = 1u << 0;
constexpr uint32_t PLAYER_MARKERS = 1u << 1;

// One player (536 bytes in files).
struct player {
  int32_t race = 0;
  int32_t human = 0;
  int32_t rp = 0;
  int32_t out = 0;
  int32_t neutral = 0;
  int32_t tech_facilities = 0;
  int32_t ai_rp_bank = 0;
  int32_t ai_invasion_mode = 0;
  int32_t ai_invasion_flag = 0;
  int32_t ai_invasion_target_hex = 0;
  int32_t ai_invasion_counter = 0;
  int32_t attacked = 0;
  int32_t tech_facility_turn = 0;
  int32_t income = 0;
  int32_t ground_rp_gained = 0;
  int32_t ground_rp_spent = 0;
  int32_t space_rp_gained = 0;
  int32_t space_rp_spent = 0;
  unit* units = nullptr;          // linked through unit::next_of_owner
  city* cities = nullptr;         // linked through city::next_of_owner
  map_record* planets = nullptr;  // linked through map_record::next_planet_of_owner
  uint32_t display_flags = 0;
  std::string messages[MAX_MESSAGES];
  int32_t message_count = 0;
  int32_t first_message_shown = 0;  // the first log line the diplomacy screen shows
  int32_t message_serial = 0;
  char name[24] = {};
  int32_t home_planet = 0;
  int32_t network_a = 0;
  int32_t network_b = 0;
};

// The static world tables.
extern map_record space_map;
extern map_record planet_maps[MAX_PLANETS];
extern int32_t num_planet_maps;
extern player players[MAX_PLAYERS];
// Whether the player in a slot is a human at this machine (in a network game
// only the local slot is).
bool local_human(int slot);
// The player slot of a race, or -1 for a race outside 0..6 or without a slot.
int slot_of_race(int race);
// The player record of a race, or null for a race outside 0..6 or without a slot.
player* player_of_race(int race);
// The slot of a race that takes part in the game (race_has_player), or -1.
int slot_of_playing_race(int race);
extern int32_t num_players;
extern int32_t race_slot[NUM_RACES];
extern int32_t race_has_player[8];
extern map_record* current_map;
extern HexState* current_hexes;
extern tactical_map* current_view;
extern uint16_t object_hexes[MAX_OBJECT_HEXES];
extern int32_t num_object_hexes;
extern int32_t asteroid_hexes[MAX_ASTEROIDS];
extern int32_t num_asteroid_hexes;
extern int32_t black_hole_hexes[MAX_BLACK_HOLES];
extern int32_t num_black_hole_hexes;

// The count of changes of the space map's explored bits: bumped by every
// writer of them (a race exploring a hex, the map read from its file or a
// saved game, the tables cleared, two hexes swapped). What was read of the
// bits stays right while the count stays.
extern uint64_t space_exploration_changes;
inline void note_space_exploration_change() { ++space_exploration_changes; }
// Sets race's explored bit of the space map's hex, counting the change.
inline void explore_space_hex(HexState& s, int race) {
  const uint8_t bit = static_cast<uint8_t>(1u << race);
  if (s.explored & bit) return;
  s.explored = static_cast<uint8_t>(s.explored | bit);
  note_space_exploration_change();
}

// Zeroes every world table above (records, counts, current map) and the
// space map's turn order count. Frees nothing: callers release units, views
// and hex sets first.
void clear_world_tables();

// The player slot to move on a map: its turn order at its turn index. -1,
// "no side to move", when the index lies outside the map's turn order (the
// space map's turn_order_count entries, a planet's two sides) or the entry
// is no player slot.
int map_current_player(const map_record* map);
// The map record at a planet index, or the space map for -1.
map_record* map_by_planet_index(int planet_index);
// True when the record is the space map or one of the planet records.
bool is_world_map(const map_record* map);

// ---- File layouts (pointer fields as 32-bit ids, see world/record_ids.h) ----
const kv::Layout<map_record>& map_record_layout();      // 692 bytes
const kv::Layout<player>& player_layout();              // 536 bytes
const kv::Layout<landing_zone>& landing_zone_layout();  // 8 bytes
// The in-memory HexState layout (21 bytes); saved games repack hexes instead.
const kv::Layout<HexState>& hex_state_layout();
