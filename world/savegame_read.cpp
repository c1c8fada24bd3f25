// Reading saved games: the whole file is read and checked into staging
// records first; only a sound file replaces the running world (installed
// by world/savegame_install.cpp). A damaged file is refused (-1) and changes
// nothing.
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
#include "world/savegame_staged.h"
#include "world/space_event.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"
#include "world/world_reset.h"
#include "world/diplomacy_matrix.h"
#include "world/rules_hooks.h"

using namespace savegame_staging;

namespace savegame_staging {

// The position of a map id: -1 the space map, 0.. a planet; -2 none (id
// 0); -3 an id that is neither.
int map_position(const staged_game& g, uint32_t id, int planets) {
  // Zero is tested first, so it means "no map" even when the saved space map id is itself 0.
  if (id == 0) return -2;
  if (id == g.space_id) return -1;
  // Planet ids are places in one saved table of equal-sized records, so the distance from its
  // start gives the index. With 3 planets, an id 2 * MAP_RECORD_SIZE past planet_table is planet
  // 2, 3 * MAP_RECORD_SIZE past it is out of range, and a distance that is not a multiple falls
  // inside a record; the last two give -3. The comparison comes first because the unsigned
  // subtraction would wrap for a smaller id.
  if (id >= g.planet_table) {
    const uint32_t off = id - g.planet_table;
    if (off % kv::MAP_RECORD_SIZE == 0 && off / kv::MAP_RECORD_SIZE < static_cast<uint32_t>(planets))
      return static_cast<int>(off / kv::MAP_RECORD_SIZE);
  }
  return -3;
}

}  // namespace savegame_staging

namespace {

using kv::byte_reader;

constexpr int32_t kMaxStrength = 15;  // the largest strength badge

// Fetches a link field from the raw bytes as the old id it was saved as. There is no bounds check
// here: the caller must hold at least offset + 4 bytes.
uint32_t raw_u32(const uint8_t* record, size_t offset) { return static_cast<uint32_t>(kv::get_le(record + offset, 4)); }

// A text block: i32 length (text + 1, or 0 when allowed), the text and its NUL.
bool read_text(byte_reader& in, std::string& out, bool zero_allowed) {
  const int32_t n = in.i32();
  if (!in.ok()) return false;
  if (n == 0 && zero_allowed) {
    out.clear();
    return true;
  }
  // Negative lengths, and a zero where none is allowed, end here before the cast to unsigned can
  // make them look large. "abc" is stored with length 4, its last byte being the NUL checked
  // below.
  if (n < 1 || static_cast<uint32_t>(n) > savefmt::kMaxTextLength) return false;
  const uint8_t* p = in.take(static_cast<size_t>(n));
  if (p == nullptr || p[n - 1] != 0) return false;
  out.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n - 1));
  // A NUL inside the text is refused, so the string's length and its length as a C string agree.
  return out.find('\0') == std::string::npos;
}

// Enters a staged record under its old id so that translate can find it later. Id 0 is refused
// because links use it for "none". The table holds a plain pointer and owns nothing; the address
// stays good when the staged wrapper is moved into its vector, since only the owning pointer
// moves.
bool add_to_table(staged_game& g, uint32_t id, int kind, void* p) {
  if (id == 0) return false;
  return g.table.emplace(id, std::make_pair(kind, p));
}

// Reads one fixed-size map record and splits it: plain values go to the record, links stay behind
// as ids, and the pointers are nulled until install_maps can translate the ids into live records.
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
  // Both fields may run from -1 up to and including NO_RACE.
  if (rec.owner < -1 || rec.owner > NO_RACE || rec.invader < -1 || rec.invader > NO_RACE) return false;
  // The tests run left to right: the product is bounded in 64 bits before it is formed again as a
  // plain int. A map of 10 columns and 8 rows must have last_hex 79; read_hex_block sizes its hex
  // array from that value.
  return rec.columns > 0 && rec.rows > 0 && static_cast<int64_t>(rec.columns) * rec.rows <= MAX_HEXES &&
         rec.last_hex == rec.columns * rec.rows - 1;
}

// Reads the name, one packed entry for each hex and the landing zones. The map record must have
// been read and the view created before, because last_hex sets the number of entries and each hex
// stores the view pointer.
bool read_hex_block(byte_reader& in, staged_map& m) {
  if (!read_text(in, m.record.name, true)) return false;
  const size_t count = static_cast<size_t>(m.record.last_hex) + 1;
  m.record.hexes.assign(count, HexState{});
  for (size_t k = 0; k < count; ++k) {
    HexState& h = m.record.hexes[k];
    h.view = m.view;
    h.explored = in.u8();
    const uint32_t p = in.u32();
    // The packed word carries the flags and a three-bit owner at the file's own positions; both
    // are moved to where the running game keeps them in flags. Flag bits outside kSavedHexFlags
    // are dropped.
    h.flags = ((p >> savefmt::kHexFlagShift) & savefmt::kSavedHexFlags) |
              (((p >> savefmt::kHexOwnerShift) & 7u) << HEX_OWNER_SHIFT);
    // An id follows only for each bit that is set, in the order ground, air, object. A hex with
    // just an air unit is followed by one word, a hex with none of the three by nothing, so
    // reading an id without its bit would shift the rest of the file.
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
  // The count may not exceed the number of hexes on the map.
  if (!in.ok() || zones < 0 || zones > m.record.last_hex + 1) return false;
  for (int32_t k = 0; k < zones; ++k) {
    const int32_t hex = in.i32();
    // The second word of each entry is read only to step past it; install_maps chains the zones
    // anew in the order they are pushed here.
    in.u32();
    if (!in.ok() || hex < 0 || hex > m.record.last_hex) return false;
    m.zones.push_back(hex);
  }
  return true;
}

// Reads one unit: its id, the fixed record, the name and, for some units, the path. The record is
// taken from the free list and held by a pointer that returns it, so each early return gives it
// back.
bool read_unit(byte_reader& in, staged_game& g) {
  staged_unit s;
  s.id = in.u32();
  const uint8_t* r = in.take(UNIT_RECORD_SIZE);
  if (r == nullptr) return false;
  s.u.reset(take_unit_record());
  unit_layout().read_values(*s.u, r);
  unit& u = *s.u;
  // The step sum below is formed in 64 bits so that two large counts can't overflow. A unit of
  // strength 4 passes with 2 lost and 1 damaged steps, but not with 2 and 2, which would leave
  // none.
  if (u.magic != UNIT_MAGIC || (u.flags & UNIT_DEAD)) return false;
  // A living unit has steps left that its badge can show.
  if (u.strength < 1 || u.strength > kMaxStrength || u.lost_steps < 0 || u.damaged_steps < 0 ||
      int64_t{u.lost_steps} + u.damaged_steps >= u.strength)
    return false;
  // The links are kept as old ids because the records they name may come later in the file;
  // check_links and install_links translate them once the table is complete.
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
  // The path is filled by appending below, so it has to start empty.
  u.path.clear();
  if (!read_text(in, u.name, true)) return false;
  // The type by its position in the saved type table.
  if (s.type_id < g.type_table) return false;
  // Same scheme as the planet ids: an id 3 * TYPE_RECORD_SIZE past type_table is unit_types[3].
  // Ids below the table were refused above, so the subtraction can't wrap.
  const uint32_t off = s.type_id - g.type_table;
  if (off % kv::TYPE_RECORD_SIZE != 0 || off / kv::TYPE_RECORD_SIZE >= static_cast<uint32_t>(num_unit_types))
    return false;
  u.type = &unit_types[off / kv::TYPE_RECORD_SIZE];
  // Hexes are in the file only when the flag is set and the length is positive. They are held to
  // MAX_HEXES here, since the unit's map is not resolved yet.
  if (u.has(UNIT_HAS_PATH) && u.path_length > 0) {
    if (u.path_length > savefmt::kMaxPathLength) return false;
    for (int32_t k = 0; k < u.path_length; ++k) {
      const uint16_t h = in.u16();
      if (h >= MAX_HEXES) return false;
      u.path.push_back(h);
    }
  } else if (u.path_length < 0 || u.path_length > savefmt::kMaxPathLength) {
    // With no hexes stored the length must still be in range, though the path itself stays empty.
    return false;
  }
  // The unit is entered in the table before it is moved into the list, while s still holds the
  // pointer.
  if (!in.ok() || !add_to_table(g, s.id, KIND_UNIT, s.u.get())) return false;
  g.units.push_back(std::move(s));
  return true;
}

// Reads one city the same way as a unit, but from a 28-byte record and with an ordinary
// allocation. A name block is required here, though its text may be empty (length 1, just the
// NUL).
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
  // An older version is refused; a newer one is let through.
  if (in.u32() != SAVE_MAGIC || in.i32() < SAVE_VERSION) return false;
  // The description, time and race are skipped here; read_save_slot_header takes them from the
  // same places for the slot list.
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
    // Each name is followed by its number, which must count up from 1 without gaps.
    if (in.u32() != static_cast<uint32_t>(k + 1)) return false;
    g.names.names.push_back(name);
  }
  // game_state, its links kept as ids.
  const uint8_t* gs = in.take(GAME_STATE_SIZE);
  if (gs == nullptr) return false;
  game_state_layout().read(g.state, gs);
  if (g.state.version < SAVE_VERSION) return false;
  // The positions in state_ids are fixed: install_links and check_links address them by number.
  g.state_ids[0] = raw_u32(gs, GS_OFF_GROUND_PHASE_PLANET);
  g.state_ids[1] = raw_u32(gs, GS_OFF_SELECTED_UNIT);
  g.state_ids[2] = raw_u32(gs, GS_OFF_PLANET_VIEW_UNIT);
  g.state_ids[3] = raw_u32(gs, GS_OFF_MARKED_UNIT);
  if (!rules_hook::turn_control_states_valid(g.state)) return false;
  // The two hex sets.
  for (std::vector<uint32_t>& set : g.sets) {
    // The first set becomes the saved sight set, which install_tables allocates only if some bit
    // is set; the second becomes the space map's current sight.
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
    // As with the maps, the list heads stay ids until install_links, and the record's pointers are
    // nulled.
    p.units_id = raw_u32(r, 72);
    p.cities_id = raw_u32(r, 76);
    p.planets_id = raw_u32(r, 80);
    p.record.units = nullptr;
    p.record.cities = nullptr;
    p.record.planets = nullptr;
    for (std::string& m : p.record.messages) m.clear();
    // The bound matters for the loop further down, which uses this count to index the messages
    // array.
    if (p.record.message_count < 0 || p.record.message_count > MAX_MESSAGES) return false;
    if (p.record.race < 0 || p.record.race >= NUM_RACES) return false;
  }
  // A second pass is needed because the file holds all player records first and the message texts
  // after them.
  for (staged_player& p : g.players)
    for (int k = 0; k < p.record.message_count; ++k)
      if (!read_text(in, p.record.messages[k], false)) return false;
  // Relations and map records.
  g.relations.resize(64);
  // The order of the fields in the list is their order in the file. The 64 cells form an 8 by 8
  // table by rows: install_tables puts cell 19 at row 2, column 3.
  for (diplomacy_cell& c : g.relations)
    for (int32_t* v : {&c.attitude_memory, &c.relation_memory, &c.attitude, &c.relation, &c.at_war, &c.allied,
                       &c.low_attitude})
      *v = in.i32();
  // The space map comes first and alone, because the planet count follows its record.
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
  // Events are stored in the order of the asteroid table, so event k belongs to hex asteroids[k].
  // place_asteroids relies on this pairing.
  for (int k = 0; k < g.num_asteroids; ++k) {
    if (g.asteroids[k] < 0 || g.asteroids[k] >= space_hexes) return false;
    staged_event s;
    s.id = in.u32();
    const uint8_t* r = in.take(SPACE_EVENT_SIZE);
    if (r == nullptr) return false;
    s.e = std::make_unique<space_event>();
    space_event_layout().read(*s.e, r);
    const space_event& e = *s.e;
    // Only the low seven bits of visited_by may be set.
    if (e.magic != SPACE_EVENT_MAGIC || e.template_index < 0 || e.template_index >= savefmt::kNumEventTemplates ||
        (e.visited_by & ~0x7F) != 0)
      return false;
    if (!add_to_table(g, s.id, KIND_EVENT, s.e.get())) return false;
    g.events.push_back(std::move(s));
  }
  // Units.
  const int32_t units = in.i32();
  // Units are part of the header's object count, so they can't outnumber it.
  if (!in.ok() || units < 0 || static_cast<uint32_t>(units) > g.objects) return false;
  // A block of 16 bytes per unit precedes the unit records and is stepped over. The take also
  // refuses a count whose block would run past the end of the file.
  if (!in.take(static_cast<size_t>(units) * 16)) return false;
  // Room for the units the bytes left can hold (the count is the file's).
  g.table.reserve(g.events.size() + std::min(static_cast<size_t>(units), in.left() / UNIT_RECORD_SIZE));
  for (int32_t k = 0; k < units; ++k)
    if (!read_unit(in, g)) return false;
  // Cities.
  const int32_t cities = in.i32();
  // A game without a city is refused. Since check_links wants each city on a planet, a loadable
  // game also has at least one planet.
  if (!in.ok() || cities < 1 || cities > savefmt::kMaxCities) return false;
  for (int32_t k = 0; k < cities; ++k)
    if (!read_city(in, g)) return false;
  // The header's count must be exact: 3 events, 40 units and 12 cities need an object count of 55.
  if (g.objects != g.events.size() + g.units.size() + g.cities.size()) return false;
  // Views.
  const std::vector<shape_name> shape_names = g.names.shape_names();
  // A view must have its map's exact size, because its cells are looked up by the map's hex
  // numbers.
  for (staged_map& m : g.maps)
    if (!load_tactical_map(in, shape_names, m.view) || m.view->columns != m.record.columns ||
        m.view->rows != m.record.rows)
      return false;
  // Switches and the census.
  for (int32_t& s : g.switches) s = in.i32();
  // This points into the caller's bytes and is not a copy, so those bytes must outlive the call of
  // install.
  g.census = in.take(CENSUS_BYTES);
  // Bytes left over after the census make the file invalid.
  return g.census != nullptr && in.at_end();
}

// Units and cities belong to the player of their race, who must be in the game.
bool player_in_game(const staged_game& g, int race) {
  if (race < 0 || race >= NUM_RACES) return false;
  // A race without a slot has -1, which becomes a huge unsigned value and fails the size test. The
  // player found must also name the same race, so the slot table and the player table have to
  // agree, and must not be out of the game.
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
  // Runs after the whole file is read, because a link may name a record that comes later. The list
  // links (next_owner, next_map, next_cargo) are not tested here: translate turns an id that is
  // not found, or is of another kind, into null.
  const int planets = static_cast<int>(g.maps.size()) - 1;
  // The current map must exist, as the space map or a planet: install uses it without a null test.
  if (map_position(g, g.current_id, planets) < -1) return false;
  // The ground-phase planet may be none (-2) or a planet, but neither the space map (-1) nor an
  // unknown id (-3).
  const int phase = map_position(g, g.state_ids[0], planets);
  if (phase == -1 || phase == -3) return false;
  if (g.state.current_planet < -1 || g.state.current_planet >= planets) return false;
  if (g.switches[1] < 0 || g.switches[1] > MAX_PLAYERS) return false;
  if (g.state.viewing_slot < -1 || g.state.viewing_slot >= MAX_PLAYERS) return false;
  for (size_t i = 0; i < g.maps.size(); ++i) {
    const map_record& m = g.maps[i].record;
    // Planet 0 is at position 1 of the list and the space map, at position 0, carries -1.
    if (m.planet_index != static_cast<int>(i) - 1) return false;
    if (m.turn_index < 0 || m.turn_index >= MAX_PLAYERS) return false;
  }
  int32_t largest_planet = -1;
  // Gives the bound for carried ground units, which have no map of their own: with planets ending
  // at hexes 79 and 119 it is 119.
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
      // A ground unit with a hex stands on a planet, and its hexes are measured against that
      // planet.
      if (u.hex >= 0) {
        if (pos < 0) return false;
        last_hex = g.maps[static_cast<size_t>(pos) + 1].record.last_hex;
        if (u.hex > last_hex) return false;
      } else {
        // Without a hex it must be carried by a staged unit. Its hex is then exactly -1, except
        // for an installation, which may hold another negative value.
        unit* carrier = translate<unit>(g, s.carrier, KIND_UNIT);
        if (carrier == nullptr || (!is_installation(&u) && u.hex != -1)) return false;
        last_hex = largest_planet;
      }
    } else {
      // Other units need a hex of the space map whatever their saved map id says, as install_links
      // puts them all there.
      if (u.hex < 0 || u.hex > space_last) return false;
    }
    if (!kept_hexes_fit(u, last_hex)) return false;
    // Zero means not carried; any other carrier id must lead to a unit.
    if (s.carrier != 0 && translate<unit>(g, s.carrier, KIND_UNIT) == nullptr) return false;
  }
  for (int k = 0; k < g.num_asteroids; ++k) {
    const int hex = g.asteroids[k];
    // place_asteroids stores the event in the hex's object slot, which on a planet hex holds the
    // planet.
    if (g.maps[0].record.hexes[static_cast<size_t>(hex)].flags & HEX_PLANET) return false;
    // Two asteroids in one hex would share that slot, and the later event would displace the
    // earlier.
    for (int j = 0; j < k; ++j)
      if (g.asteroids[j] == hex) return false;
  }
  for (staged_city& s : g.cities) {
    const int pos = map_position(g, s.map_id, planets);
    if (!player_in_game(g, s.c->owner)) return false;
    // Position 0 or higher means a planet, so a city in space or on no map is refused;
    // install_links reads the city's map without a null test.
    if (pos < 0 || s.c->hex < 0 || s.c->hex > g.maps[static_cast<size_t>(pos) + 1].record.last_hex) return false;
  }
  return true;
}

}  // namespace

// Nothing in the running world is replaced until both checks have passed, since install has no way
// to report failure. On refusal the staged_game destructor gives back the views and unit records.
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
    // The size only serves to reserve memory. If it can't be found, or is out of range, the loop
    // below still reads the file in chunks.
    const long size = std::ftell(f);
    // Besides going back to the start, this clears the stream's error mark, so the later ferror
    // speaks for the reads alone.
    std::rewind(f);
    if (size > 0 && static_cast<unsigned long>(size) <= savefmt::kMaxSaveBytes) bytes.reserve(static_cast<size_t>(size));
  }
  uint8_t chunk[65536];
  size_t n;
  // A file longer than any saved game is refused once it grows past the
  // bound, before it is all in memory.
  while (bytes.size() <= savefmt::kMaxSaveBytes && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  // fread gives 0 both at the end and on an error, so the error mark tells them apart, and it must
  // be read before the file is closed. A file that stopped the loop by its length is refused in
  // load_game_bytes.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return -1;
  return load_game_bytes(bytes);
}

// Reads just the first 36 bytes of a slot's file. On any failure the header is returned as it was
// constructed.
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
  // This vouches for the magic and version alone; load_game may still refuse the rest of the file.
  h.valid = true;
  // The description may fill its field with no NUL, so the search for its end stops at the field
  // size.
  h.description.assign(reinterpret_cast<const char*>(b + 12), strnlen(reinterpret_cast<const char*>(b + 12), SAVE_DESCRIPTION_SIZE));
  h.save_time = static_cast<int32_t>(raw_u32(b, 28));
  h.race = static_cast<int32_t>(raw_u32(b, 32));
  return h;
}
