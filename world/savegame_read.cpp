// Reading saved games: the whole file is read and checked into staging
// records first; only a sound file replaces the running world, which is
// then re-linked. A damaged file is refused (-1) and changes nothing.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/bitset.h"
#include "base/byte_io.h"
#include "base/flat_map.h"
#include "base/game_state.h"
#include "base/memory.h"
#include "base/random.h"
#include "platform/paths.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/tactical_map_file.h"
#include "world/bldscen.h"
#include "world/cargo.h"
#include "world/census.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/record_ids.h"
#include "world/relink.h"
#include "world/savegame.h"
#include "world/savegame_format.h"
#include "world/space_event.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"
#include "world/world_reset.h"
#include "world/diplomacy_matrix.h"
#include "world/rules_hooks.h"

namespace {

using kv::byte_reader;

constexpr int32_t kMaxStrength = 15;  // the largest strength badge

enum record_kind : int { KIND_EVENT = 1, KIND_UNIT = 2, KIND_CITY = 3 };

struct staged_map {
  map_record record;
  uint32_t units_id = 0, cities_id = 0, next_planet_id = 0;
  // The hexes that name a unit or an object, in hex order (ids 0: none).
  struct hex_ids {
    uint32_t hex, ground, air, object;
  };
  std::vector<hex_ids> ids;
  std::vector<int32_t> zones;
  tactical_map* view = nullptr;
};

// Staged units are records of the free list; a refused file gives them back.
struct unit_record_return {
  void operator()(unit* u) const { release_unit_record(u); }
};

struct staged_unit {
  std::unique_ptr<unit, unit_record_return> u;
  uint32_t id = 0, type_id = 0, map_id = 0, next_owner = 0, next_map = 0, next_cargo = 0, carrier = 0;
};

struct staged_city {
  std::unique_ptr<city> c;
  uint32_t id = 0, map_id = 0, next_owner = 0, next_map = 0;
};

struct staged_player {
  player record;
  uint32_t units_id = 0, cities_id = 0, planets_id = 0;
};

struct staged_event {
  std::unique_ptr<space_event> e;
  uint32_t id = 0;
};

struct staged_game {
  uint32_t objects = 0;
  uint32_t type_table = 0, planet_table = 0, space_id = 0, current_id = 0;
  shape_name_table names;
  game_state_record state;
  uint32_t state_ids[4] = {};  // ground-phase planet, selected, planet-view, marked unit
  std::vector<uint32_t> sets[2];
  int32_t race_slot[NUM_RACES] = {};
  int32_t ground_serials[7][NUM_GROUND_CLASSES] = {};
  int32_t space_serials[7][NUM_SPACE_CLASSES] = {};
  std::vector<uint16_t> object_hexes;
  std::vector<staged_player> players;
  std::vector<diplomacy_cell> relations;
  std::vector<staged_map> maps;  // [0] the space map, then the planets
  int32_t black_holes[MAX_BLACK_HOLES] = {};
  int32_t num_black_holes = 0;
  int32_t asteroids[MAX_ASTEROIDS] = {};
  int32_t num_asteroids = 0;
  std::vector<staged_event> events;
  std::vector<staged_unit> units;
  std::vector<staged_city> cities;
  int32_t switches[3] = {};
  const uint8_t* census = nullptr;
  kv::flat_map<uint32_t, std::pair<int, void*>> table;  // old id -> kind, new record

  ~staged_game() {
    for (staged_map& m : maps)
      if (m.view) tactical_map_free(m.view);
    // Last taken, first given back: the free list is as it was.
    for (auto it = units.rbegin(); it != units.rend(); ++it) it->u.reset();
  }
};

uint32_t raw_u32(const uint8_t* record, size_t offset) { return static_cast<uint32_t>(kv::get_le(record + offset, 4)); }

// A text block: i32 length (text + 1, or 0 when allowed), the text and its NUL.
bool read_text(byte_reader& in, std::string& out, bool zero_allowed) {
  const int32_t n = in.i32();
  if (!in.ok()) return false;
  if (n == 0 && zero_allowed) {
    out.clear();
    return true;
  }
  if (n < 1 || static_cast<uint32_t>(n) > savefmt::kMaxTextLength) return false;
  const uint8_t* p = in.take(static_cast<size_t>(n));
  if (p == nullptr || p[n - 1] != 0) return false;
  out.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n - 1));
  return out.find('\0') == std::string::npos;
}

// The position of a map id: -1 the space map, 0.. a planet; -2 none (id
// 0); -3 an id that is neither.
int map_position(const staged_game& g, uint32_t id, int planets) {
  if (id == 0) return -2;
  if (id == g.space_id) return -1;
  if (id >= g.planet_table) {
    const uint32_t off = id - g.planet_table;
    if (off % kv::MAP_RECORD_SIZE == 0 && off / kv::MAP_RECORD_SIZE < static_cast<uint32_t>(planets))
      return static_cast<int>(off / kv::MAP_RECORD_SIZE);
  }
  return -3;
}

bool add_to_table(staged_game& g, uint32_t id, int kind, void* p) {
  if (id == 0) return false;
  return g.table.emplace(id, std::make_pair(kind, p));
}

template <class T>
T* translate(const staged_game& g, uint32_t id, int kind) {
  const std::pair<int, void*>* e = g.table.find(id);
  if (e == nullptr || e->first != kind) return nullptr;
  return static_cast<T*>(e->second);
}

bool read_map_record(byte_reader& in, staged_map& m) {
  const uint8_t* r = in.take(MAP_RECORD_BYTES);
  if (r == nullptr) return false;
  kv::IdScope scope;
  map_record_layout().read(m.record, r);
  m.units_id = raw_u32(r, 24);
  m.cities_id = raw_u32(r, 28);
  m.next_planet_id = raw_u32(r, 64);
  map_record& rec = m.record;
  rec.units = nullptr;
  rec.cities = nullptr;
  rec.landing_zones = nullptr;
  rec.view = nullptr;
  rec.in_sight = nullptr;
  rec.deploy_set = nullptr;
  rec.next_planet_of_owner = nullptr;
  for (view_slot_group& s : rec.view_slots)
    for (tactical_scroll*& p : s.records) p = nullptr;
  if (rec.owner < -1 || rec.owner > NO_RACE || rec.invader < -1 || rec.invader > NO_RACE) return false;
  return rec.columns > 0 && rec.rows > 0 && static_cast<int64_t>(rec.columns) * rec.rows <= MAX_HEXES &&
         rec.last_hex == rec.columns * rec.rows - 1;
}

bool read_hex_block(byte_reader& in, staged_map& m) {
  if (!read_text(in, m.record.name, true)) return false;
  const size_t count = static_cast<size_t>(m.record.last_hex) + 1;
  m.record.hexes.assign(count, HexState{});
  for (size_t k = 0; k < count; ++k) {
    HexState& h = m.record.hexes[k];
    h.view = m.view;
    h.explored = in.u8();
    const uint32_t p = in.u32();
    h.flags = ((p >> savefmt::kHexFlagShift) & savefmt::kSavedHexFlags) |
              (((p >> savefmt::kHexOwnerShift) & 7u) << HEX_OWNER_SHIFT);
    if (p & (savefmt::kHexGroundId | savefmt::kHexAirId | savefmt::kHexObjectId)) {
      staged_map::hex_ids e{static_cast<uint32_t>(k), 0, 0, 0};
      if (p & savefmt::kHexGroundId) e.ground = in.u32();
      if (p & savefmt::kHexAirId) e.air = in.u32();
      if (p & savefmt::kHexObjectId) e.object = in.u32();
      m.ids.push_back(e);
    }
    if (!in.ok()) return false;
  }
  const int32_t zones = in.i32();
  if (!in.ok() || zones < 0 || zones > m.record.last_hex + 1) return false;
  for (int32_t k = 0; k < zones; ++k) {
    const int32_t hex = in.i32();
    in.u32();
    if (!in.ok() || hex < 0 || hex > m.record.last_hex) return false;
    m.zones.push_back(hex);
  }
  return true;
}

bool read_unit(byte_reader& in, staged_game& g) {
  staged_unit s;
  s.id = in.u32();
  const uint8_t* r = in.take(UNIT_RECORD_SIZE);
  if (r == nullptr) return false;
  s.u.reset(take_unit_record());
  unit_layout().read_values(*s.u, r);
  unit& u = *s.u;
  if (u.magic != UNIT_MAGIC || (u.flags & UNIT_DEAD)) return false;
  // A living unit has steps left that its badge can show.
  if (u.strength < 1 || u.strength > kMaxStrength || u.lost_steps < 0 || u.damaged_steps < 0 ||
      int64_t{u.lost_steps} + u.damaged_steps >= u.strength)
    return false;
  s.type_id = raw_u32(r, 8);
  s.map_id = raw_u32(r, 12);
  s.next_owner = raw_u32(r, 96);
  s.next_map = raw_u32(r, 100);
  s.next_cargo = raw_u32(r, 104);
  s.carrier = raw_u32(r, 108);
  u.type = nullptr;
  u.map = nullptr;
  u.view = nullptr;
  u.next_of_owner = u.next_on_map = u.next_in_cargo = u.carrier = nullptr;
  u.name.clear();
  u.path.clear();
  if (!read_text(in, u.name, true)) return false;
  // The type by its position in the saved type table.
  if (s.type_id < g.type_table) return false;
  const uint32_t off = s.type_id - g.type_table;
  if (off % kv::TYPE_RECORD_SIZE != 0 || off / kv::TYPE_RECORD_SIZE >= static_cast<uint32_t>(num_unit_types))
    return false;
  u.type = &unit_types[off / kv::TYPE_RECORD_SIZE];
  if (u.has(UNIT_HAS_PATH) && u.path_length > 0) {
    if (u.path_length > savefmt::kMaxPathLength) return false;
    for (int32_t k = 0; k < u.path_length; ++k) {
      const uint16_t h = in.u16();
      if (h >= MAX_HEXES) return false;
      u.path.push_back(h);
    }
  } else if (u.path_length < 0 || u.path_length > savefmt::kMaxPathLength) {
    return false;
  }
  if (!in.ok() || !add_to_table(g, s.id, KIND_UNIT, s.u.get())) return false;
  g.units.push_back(std::move(s));
  return true;
}

bool read_city(byte_reader& in, staged_game& g) {
  staged_city s;
  s.id = in.u32();
  const uint8_t* r = in.take(28);
  if (r == nullptr) return false;
  s.c = std::make_unique<city>();
  city_layout().read_values(*s.c, r);
  s.map_id = raw_u32(r, 0);
  s.next_owner = raw_u32(r, 20);
  s.next_map = raw_u32(r, 24);
  city& c = *s.c;
  c.map = nullptr;
  c.view = nullptr;
  c.next_of_owner = c.next_on_map = nullptr;
  c.name.clear();
  if (!read_text(in, c.name, false)) return false;
  if (c.owner < 0 || c.owner >= NUM_RACES) return false;
  if (!add_to_table(g, s.id, KIND_CITY, s.c.get())) return false;
  g.cities.push_back(std::move(s));
  return true;
}

// The saved game's blocks into staging, every count and index checked.
bool read_file(const std::vector<uint8_t>& bytes, staged_game& g) {
  byte_reader in(bytes.data(), bytes.size());
  // The header: object count, magic, version, description, time, the tables' and maps' ids.
  g.objects = in.u32();
  if (in.u32() != SAVE_MAGIC || in.i32() < SAVE_VERSION) return false;
  in.take(SAVE_DESCRIPTION_SIZE + 8);
  g.type_table = in.u32();
  g.planet_table = in.u32();
  g.space_id = in.u32();
  g.current_id = in.u32();
  if (!in.ok() || g.objects == 0) return false;
  // The shape file names of the views.
  const int32_t names = in.i32();
  if (!in.ok() || names < 0 || names > 4096) return false;
  for (int32_t k = 0; k < names; ++k) {
    std::string name;
    if (!read_text(in, name, false) || !platform::is_contained_path(name)) return false;
    if (in.u32() != static_cast<uint32_t>(k + 1)) return false;
    g.names.names.push_back(name);
  }
  // game_state, its links kept as ids.
  const uint8_t* gs = in.take(GAME_STATE_SIZE);
  if (gs == nullptr) return false;
  game_state_layout().read(g.state, gs);
  if (g.state.version < SAVE_VERSION) return false;
  g.state_ids[0] = raw_u32(gs, GS_OFF_GROUND_PHASE_PLANET);
  g.state_ids[1] = raw_u32(gs, GS_OFF_SELECTED_UNIT);
  g.state_ids[2] = raw_u32(gs, GS_OFF_PLANET_VIEW_UNIT);
  g.state_ids[3] = raw_u32(gs, GS_OFF_MARKED_UNIT);
  if (!rules_hook::turn_control_states_valid(g.state)) return false;
  // The two hex sets.
  for (std::vector<uint32_t>& set : g.sets) {
    set.resize(HEX_SET_WORDS);
    for (uint32_t& w : set) w = in.u32();
  }
  // Tables: race slots, serials, object hexes.
  // A race that takes no part in the game has slot -1.
  for (int32_t& s : g.race_slot) {
    s = in.i32();
    if (s < -1 || s >= MAX_PLAYERS) return false;
  }
  for (auto& row : g.ground_serials)
    for (int32_t& v : row) v = in.i32();
  for (auto& row : g.space_serials)
    for (int32_t& v : row) v = in.i32();
  const int32_t object_hexes = in.i32();
  if (!in.ok() || object_hexes < 0 || object_hexes > MAX_OBJECT_HEXES) return false;
  for (int32_t k = 0; k < object_hexes; ++k) g.object_hexes.push_back(in.u16());
  // Players and their message lines.
  const int32_t players = in.i32();
  if (!in.ok() || players < 2 || players > MAX_PLAYERS) return false;
  g.players.resize(static_cast<size_t>(players));
  for (staged_player& p : g.players) {
    const uint8_t* r = in.take(PLAYER_RECORD_BYTES);
    if (r == nullptr) return false;
    {
      kv::IdScope scope;
      player_layout().read(p.record, r);
    }
    p.units_id = raw_u32(r, 72);
    p.cities_id = raw_u32(r, 76);
    p.planets_id = raw_u32(r, 80);
    p.record.units = nullptr;
    p.record.cities = nullptr;
    p.record.planets = nullptr;
    for (std::string& m : p.record.messages) m.clear();
    if (p.record.message_count < 0 || p.record.message_count > MAX_MESSAGES) return false;
    if (p.record.race < 0 || p.record.race >= NUM_RACES) return false;
  }
  for (staged_player& p : g.players)
    for (int k = 0; k < p.record.message_count; ++k)
      if (!read_text(in, p.record.messages[k], false)) return false;
  // Relations and map records.
  g.relations.resize(64);
  for (diplomacy_cell& c : g.relations)
    for (int32_t* v : {&c.attitude_memory, &c.relation_memory, &c.attitude, &c.relation, &c.at_war, &c.allied,
                       &c.low_attitude})
      *v = in.i32();
  g.maps.resize(1);
  if (!read_map_record(in, g.maps[0])) return false;
  const int32_t planets = in.i32();
  if (!in.ok() || planets < 0 || planets > MAX_PLANETS) return false;
  g.maps.resize(static_cast<size_t>(planets) + 1);
  for (int32_t i = 1; i <= planets; ++i)
    if (!read_map_record(in, g.maps[static_cast<size_t>(i)])) return false;
  // Hex blocks. The views, read after the cities, are made first: each hex
  // holds its map's.
  for (staged_map& m : g.maps) m.view = tactical_map_create(0, 0);
  for (staged_map& m : g.maps)
    if (!read_hex_block(in, m)) return false;
  // Black holes and asteroid events.
  for (int32_t& h : g.black_holes) h = in.i32();
  g.num_black_holes = in.i32();
  g.num_asteroids = in.i32();
  if (!in.ok() || g.num_black_holes < 0 || g.num_black_holes > MAX_BLACK_HOLES || g.num_asteroids < 0 ||
      g.num_asteroids > MAX_ASTEROIDS)
    return false;
  for (int32_t& h : g.asteroids) h = in.i32();
  const int32_t space_hexes = g.maps[0].record.last_hex + 1;
  for (int k = 0; k < g.num_black_holes; ++k)
    if (g.black_holes[k] < 0 || g.black_holes[k] >= space_hexes) return false;
  for (int k = 0; k < g.num_asteroids; ++k) {
    if (g.asteroids[k] < 0 || g.asteroids[k] >= space_hexes) return false;
    staged_event s;
    s.id = in.u32();
    const uint8_t* r = in.take(SPACE_EVENT_SIZE);
    if (r == nullptr) return false;
    s.e = std::make_unique<space_event>();
    space_event_layout().read(*s.e, r);
    const space_event& e = *s.e;
    if (e.magic != SPACE_EVENT_MAGIC || e.template_index < 0 || e.template_index >= savefmt::kNumEventTemplates ||
        (e.visited_by & ~0x7F) != 0)
      return false;
    if (!add_to_table(g, s.id, KIND_EVENT, s.e.get())) return false;
    g.events.push_back(std::move(s));
  }
  // Units.
  const int32_t units = in.i32();
  if (!in.ok() || units < 0 || static_cast<uint32_t>(units) > g.objects) return false;
  if (!in.take(static_cast<size_t>(units) * 16)) return false;
  // Room for the units the bytes left can hold (the count is the file's).
  g.table.reserve(g.events.size() + std::min(static_cast<size_t>(units), in.left() / UNIT_RECORD_SIZE));
  for (int32_t k = 0; k < units; ++k)
    if (!read_unit(in, g)) return false;
  // Cities.
  const int32_t cities = in.i32();
  if (!in.ok() || cities < 1 || cities > savefmt::kMaxCities) return false;
  for (int32_t k = 0; k < cities; ++k)
    if (!read_city(in, g)) return false;
  if (g.objects != g.events.size() + g.units.size() + g.cities.size()) return false;
  // Views.
  const std::vector<shape_name> shape_names = g.names.shape_names();
  for (staged_map& m : g.maps)
    if (!load_tactical_map(in, shape_names, m.view) || m.view->columns != m.record.columns ||
        m.view->rows != m.record.rows)
      return false;
  // Switches and the census.
  for (int32_t& s : g.switches) s = in.i32();
  g.census = in.take(CENSUS_BYTES);
  return g.census != nullptr && in.at_end();
}

// Units and cities belong to the player of their race, who must be in the game.
bool player_in_game(const staged_game& g, int race) {
  if (race < 0 || race >= NUM_RACES) return false;
  const size_t slot = static_cast<size_t>(g.race_slot[race]);
  return slot < g.players.size() && g.players[slot].record.race == race && !g.players[slot].record.out;
}

// A hex the computer players keep for later: none (-1 or 0 for an unset
// entry, both below every other) or a hex of the map it belongs to.
bool kept_hex_fits(int32_t hex, int32_t last_hex) { return hex >= -1 && hex <= last_hex; }

// The hexes a unit keeps for the computer players (its destination stack and
// its waypoints) lie on its map; a carried ground unit's on some planet.
bool kept_hexes_fit(const unit& u, int32_t last_hex) {
  for (int32_t hex : u.destination_stack)
    if (!kept_hex_fits(hex, last_hex)) return false;
  for (int32_t hex : u.ai_history)
    if (!kept_hex_fits(hex, last_hex)) return false;
  return true;
}

// The links between staged records, each checked against what it points at.
bool check_links(staged_game& g) {
  const int planets = static_cast<int>(g.maps.size()) - 1;
  if (map_position(g, g.current_id, planets) < -1) return false;
  const int phase = map_position(g, g.state_ids[0], planets);
  if (phase == -1 || phase == -3) return false;
  if (g.state.current_planet < -1 || g.state.current_planet >= planets) return false;
  if (g.switches[1] < 0 || g.switches[1] > MAX_PLAYERS) return false;
  if (g.state.viewing_slot < -1 || g.state.viewing_slot >= MAX_PLAYERS) return false;
  for (size_t i = 0; i < g.maps.size(); ++i) {
    const map_record& m = g.maps[i].record;
    if (m.planet_index != static_cast<int>(i) - 1) return false;
    if (m.turn_index < 0 || m.turn_index >= MAX_PLAYERS) return false;
  }
  int32_t largest_planet = -1;
  for (size_t i = 1; i < g.maps.size(); ++i) largest_planet = std::max(largest_planet, g.maps[i].record.last_hex);
  const int32_t space_last = g.maps[0].record.last_hex;
  for (const staged_player& p : g.players)
    if (!kept_hex_fits(p.record.ai_invasion_target_hex, space_last)) return false;
  for (staged_unit& s : g.units) {
    unit& u = *s.u;
    if (u.planet < -1 || u.planet >= MAX_PLANETS) return false;
    if (!player_in_game(g, u.type->race)) return false;
    const int pos = map_position(g, s.map_id, planets);
    int32_t last_hex = space_last;
    if (is_ground_unit(&u)) {
      if (u.hex >= 0) {
        if (pos < 0) return false;
        last_hex = g.maps[static_cast<size_t>(pos) + 1].record.last_hex;
        if (u.hex > last_hex) return false;
      } else {
        unit* carrier = translate<unit>(g, s.carrier, KIND_UNIT);
        if (carrier == nullptr || (!is_installation(&u) && u.hex != -1)) return false;
        last_hex = largest_planet;
      }
    } else {
      if (u.hex < 0 || u.hex > space_last) return false;
    }
    if (!kept_hexes_fit(u, last_hex)) return false;
    if (s.carrier != 0 && translate<unit>(g, s.carrier, KIND_UNIT) == nullptr) return false;
  }
  for (int k = 0; k < g.num_asteroids; ++k) {
    const int hex = g.asteroids[k];
    if (g.maps[0].record.hexes[static_cast<size_t>(hex)].flags & HEX_PLANET) return false;
    for (int j = 0; j < k; ++j)
      if (g.asteroids[j] == hex) return false;
  }
  for (staged_city& s : g.cities) {
    const int pos = map_position(g, s.map_id, planets);
    if (!player_in_game(g, s.c->owner)) return false;
    if (pos < 0 || s.c->hex < 0 || s.c->hex > g.maps[static_cast<size_t>(pos) + 1].record.last_hex) return false;
  }
  return true;
}

// Records the re-linking left out of every list go: units back to the free
// records, cities deleted, and nothing points at them any more.
void release_unlisted_records(staged_game& g) {
  kv::flat_set<const unit*> listed(g.units.size());
  for (const player& p : players)
    for (const unit* u = p.units; u && listed.insert(u); u = u->next_of_owner) {
    }
  bool dropped = false;
  for (staged_unit& s : g.units) {
    unit* u = translate<unit>(g, s.id, KIND_UNIT);
    if (listed.contains(u)) continue;
    for (unit** p : {&game_state.planet_view_unit, &game_state.marked_unit})
      if (*p == u) *p = nullptr;
    release_unit_record(u);
    dropped = true;
  }
  kv::flat_set<const city*> cities(g.cities.size());
  for (int i = 0; i < num_planet_maps; ++i)
    for (const city* c = planet_maps[i].cities; c && cities.insert(c); c = c->next_on_map) {
    }
  for (staged_city& s : g.cities) {
    city* c = translate<city>(g, s.id, KIND_CITY);
    if (cities.contains(c)) continue;
    for (int i = 0; i < num_planet_maps; ++i)
      for (HexState& h : planet_maps[i].hexes)
        if (h.object == c) h.object = nullptr;
    delete c;
  }
  if (!dropped) return;
  rebuild_map_occupancy(&space_map);
  for (int i = 0; i < num_planet_maps; ++i) rebuild_map_occupancy(&planet_maps[i]);
  unit_places_rebuild();
}

// The live map of a staged map id: the space map (-1), a planet, or null.
map_record* map_at(const staged_game& g, uint32_t id) {
  const int pos = map_position(g, id, static_cast<int>(g.maps.size()) - 1);
  return pos == -1 ? &space_map : pos >= 0 ? &planet_maps[pos] : nullptr;
}

// The plain tables: game state, serials, players, relations, hex tables and
// switches, the census.
void install_tables(staged_game& g) {
  game_state = g.state;
  game_state.saved_sight_set = nullptr;
  if (std::any_of(g.sets[0].begin(), g.sets[0].end(), [](uint32_t w) { return w != 0; })) {
    game_state.saved_sight_set = bitset_alloc(MAX_HEXES);
    std::copy(g.sets[0].begin(), g.sets[0].end(), game_state.saved_sight_set);
  }
  std::copy(std::begin(g.race_slot), std::end(g.race_slot), race_slot);
  std::copy(&g.ground_serials[0][0], &g.ground_serials[0][0] + 7 * NUM_GROUND_CLASSES, &ground_serials[0][0]);
  std::copy(&g.space_serials[0][0], &g.space_serials[0][0] + 7 * NUM_SPACE_CLASSES, &space_serials[0][0]);
  num_object_hexes = static_cast<int32_t>(g.object_hexes.size());
  std::copy(g.object_hexes.begin(), g.object_hexes.end(), object_hexes);
  num_players = static_cast<int32_t>(g.players.size());
  for (size_t s = 0; s < g.players.size(); ++s) players[s] = g.players[s].record;
  std::fill(std::begin(race_has_player), std::end(race_has_player), 0);
  for (int s = 0; s < num_players; ++s) race_has_player[players[s].race] = 1;
  for (int k = 0; k < 64; ++k) diplomacy_matrix[k / 8][k % 8] = g.relations[static_cast<size_t>(k)];
  std::copy(std::begin(g.black_holes), std::end(g.black_holes), black_hole_hexes);
  num_black_hole_hexes = g.num_black_holes;
  std::copy(std::begin(g.asteroids), std::end(g.asteroids), asteroid_hexes);
  num_asteroid_hexes = g.num_asteroids;
  first_round_purchase_rule = g.switches[0];
  turn_order_count = g.switches[1];
  right_drag_scrolling = g.switches[2];
  load_census(g.census);
}

// The staged records' memory goes to the translation table.
void take_records(staged_game& g) {
  for (staged_event& s : g.events) {
    copy_event_template_texts(s.e.get());
    s.e.release();
  }
  for (staged_unit& s : g.units) s.u.release();
  for (staged_city& s : g.cities) s.c.release();
}

// The maps with their views, hex slots and landing zones.
void install_maps(staged_game& g, int planets) {
  num_planet_maps = planets;
  for (int i = -1; i < planets; ++i) {
    staged_map& m = g.maps[static_cast<size_t>(i) + 1];
    map_record& live = i < 0 ? space_map : planet_maps[i];
    live = std::move(m.record);
    live.view = m.view;
    m.view = nullptr;
    // Staged hexes hold their map's view and no unit or object; those
    // named get theirs.
    for (const staged_map::hex_ids& e : m.ids) {
      HexState& s = live.hexes[e.hex];
      s.ground = translate<unit>(g, e.ground, KIND_UNIT);
      s.air = translate<unit>(g, e.air, KIND_UNIT);
      const uint32_t object = e.object;
      if (i >= 0 && (s.flags & HEX_CITY))
        s.object = translate<city>(g, object, KIND_CITY);
      else if (i < 0 && (s.flags & HEX_PLANET))
        s.object = map_position(g, object, planets) >= 0 ? map_at(g, object) : nullptr;
      else if (i < 0 && (s.flags & HEX_ASTEROID))
        s.object = translate<space_event>(g, object, KIND_EVENT);
      else
        s.object = nullptr;
    }
    landing_zone** tail = &live.landing_zones;
    for (int32_t hex : m.zones) {
      *tail = new landing_zone{hex, nullptr};
      tail = &(*tail)->next;
    }
    live.units = translate<unit>(g, m.units_id, KIND_UNIT);
    live.cities = translate<city>(g, m.cities_id, KIND_CITY);
    live.next_planet_of_owner = map_position(g, m.next_planet_id, planets) >= 0 ? map_at(g, m.next_planet_id) : nullptr;
  }
}

// The asteroid table decides: each of its hexes holds the event read for it,
// and no other hex is an asteroid.
void place_asteroids(staged_game& g) {
  for (HexState& h : space_map.hexes)
    if ((h.flags & HEX_ASTEROID) && !(h.flags & HEX_PLANET)) {
      h.flags &= ~HEX_ASTEROID;
      h.object = nullptr;
    }
  for (int k = 0; k < num_asteroid_hexes; ++k) {
    HexState& h = space_map.hexes[static_cast<size_t>(asteroid_hexes[k])];
    h.flags |= HEX_ASTEROID;
    h.object = translate<space_event>(g, g.events[static_cast<size_t>(k)].id, KIND_EVENT);
  }
}

// The links of the units, the cities, the game state and the players.
void install_links(staged_game& g, int planets) {
  note_cargo_badge_change();
  for (staged_unit& s : g.units) {
    unit* u = static_cast<unit*>(translate<unit>(g, s.id, KIND_UNIT));
    u->carrier = translate<unit>(g, s.carrier, KIND_UNIT);
    u->next_of_owner = translate<unit>(g, s.next_owner, KIND_UNIT);
    u->next_in_cargo = translate<unit>(g, s.next_cargo, KIND_UNIT);
    u->next_on_map = u->carrier ? nullptr : translate<unit>(g, s.next_map, KIND_UNIT);
    if (!is_ground_unit(u)) {
      u->map = &space_map;
    } else if (u->hex >= 0) {
      u->map = map_at(g, s.map_id);
    } else {
      u->map = nullptr;
    }
    u->view = u->map ? u->map->view : nullptr;
  }
  for (staged_city& s : g.cities) {
    city* c = translate<city>(g, s.id, KIND_CITY);
    c->next_of_owner = translate<city>(g, s.next_owner, KIND_CITY);
    c->next_on_map = translate<city>(g, s.next_map, KIND_CITY);
    c->map = map_at(g, s.map_id);
    c->view = c->map->view;
  }
  game_state.ground_phase_planet = map_position(g, g.state_ids[0], planets) >= 0 ? map_at(g, g.state_ids[0]) : nullptr;
  game_state.selected_unit = translate<unit>(g, g.state_ids[1], KIND_UNIT);
  game_state.planet_view_unit = translate<unit>(g, g.state_ids[2], KIND_UNIT);
  game_state.marked_unit = translate<unit>(g, g.state_ids[3], KIND_UNIT);
  for (size_t s = 0; s < g.players.size(); ++s) {
    players[s].units = translate<unit>(g, g.players[s].units_id, KIND_UNIT);
    players[s].cities = translate<city>(g, g.players[s].cities_id, KIND_CITY);
    players[s].planets =
        map_position(g, g.players[s].planets_id, planets) >= 0 ? map_at(g, g.players[s].planets_id) : nullptr;
  }
}

// Badges as the game draws them: never on an installation, and never on a
// unit hidden in its hex (a badge would give it away). A cell that kept a
// badge keeps it: where two units are shown in one hex the badge is the one
// play drew last, which the unit order cannot tell.
void draw_loaded_badges(staged_game& g) {
  for (staged_unit& s : g.units) {
    unit* u = translate<unit>(g, s.id, KIND_UNIT);
    if (u->map == nullptr || u->hex < 0 || is_installation(u) || !u->has(UNIT_SHOWN)) continue;
    const tactical_map* view = u->view;
    if (view != nullptr && u->hex < static_cast<int>(view->cells.size()) &&
        view->cells[static_cast<size_t>(u->hex)].marker_frame != NO_FRAME)
      continue;
    draw_unit_badge(u, -1);
  }
}

// Replaces the running world with the staged one.
void install(staged_game& g) {
  reset_world();
  reset_ai_state();
  const int planets = static_cast<int>(g.maps.size()) - 1;
  install_tables(g);
  take_records(g);
  install_maps(g, planets);
  place_asteroids(g);
  current_map = map_at(g, g.current_id);
  current_hexes = current_map->hexes.data();
  current_view = game_state.current_planet < 0 ? space_map.view : planet_maps[game_state.current_planet].view;
  // The map the game was saved on is the one the map screen shows; the
  // running game's views are gone, and with no shown view the panels and
  // sight of the loaded game would never follow its selection again.
  set_shown_view(current_view);
  rules_hook::ensure_sight_sets();
  std::copy(g.sets[1].begin(), g.sets[1].end(), space_map.in_sight);
  install_links(g, planets);
  // Deploy sets, made with each map current.
  map_record* shown = current_map;
  for (int i = -1; i < planets; ++i) {
    current_map = i < 0 ? &space_map : &planet_maps[i];
    rules_hook::reset_deploy_set(current_map);
  }
  current_map = shown;
  // The loaded world's lists and hex slots are rebuilt from its units.
  game_state.selected_unit = nullptr;
  rebuild_occupancy();
  release_unlisted_records(g);
  game_state.option_bits &= ~OPT_WORLD_EMPTY;
  rules_hook::reset_move_highlights();
  rules_hook::game_loaded();
  screen_hook::set_command_panel(1);
  random_seed(0);
  draw_loaded_badges(g);
}

}  // namespace

int load_game_bytes(const std::vector<uint8_t>& bytes) {
  if (bytes.size() > savefmt::kMaxSaveBytes) return -1;
  staged_game g;
  if (!read_file(bytes, g) || !check_links(g)) return -1;
  install(g);
  return 0;
}

int load_game(const char* name) {
  if (name == nullptr || !savefmt::plain_save_name(name)) return -1;
  const std::string path = std::string("save\\") + name;
  FILE* f = platform::open_file(path.c_str(), "rb");
  if (f == nullptr) return -1;
  std::vector<uint8_t> bytes;
  // Room for the whole file when its size is known and that of a saved
  // game: the chunks then fill it without moving it.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    std::rewind(f);
    if (size > 0 && static_cast<unsigned long>(size) <= savefmt::kMaxSaveBytes) bytes.reserve(static_cast<size_t>(size));
  }
  uint8_t chunk[65536];
  size_t n;
  // A file longer than any saved game is refused once it grows past the
  // bound, before it is all in memory.
  while (bytes.size() <= savefmt::kMaxSaveBytes && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return -1;
  return load_game_bytes(bytes);
}

save_slot_header read_save_slot_header(int slot) {
  save_slot_header h;
  const std::string path = "save\\" + save_slot_name(slot);
  FILE* f = platform::open_file(path.c_str(), "rb");
  if (f == nullptr) return h;
  uint8_t b[36];  // count, magic, version, description, time, race
  const bool whole = std::fread(b, 1, sizeof b, f) == sizeof b;
  std::fclose(f);
  if (!whole) return h;
  if (raw_u32(b, 4) != SAVE_MAGIC || static_cast<int32_t>(raw_u32(b, 8)) < SAVE_VERSION) return h;
  h.valid = true;
  h.description.assign(reinterpret_cast<const char*>(b + 12), strnlen(reinterpret_cast<const char*>(b + 12), SAVE_DESCRIPTION_SIZE));
  h.save_time = static_cast<int32_t>(raw_u32(b, 28));
  h.race = static_cast<int32_t>(raw_u32(b, 32));
  return h;
}
