/*
 * Defines the static tables that hold the game world, answers lookups on them and describes the
 * byte layouts of their records. Planets are found by index and players by slot, with race_slot
 * leading from a race to its slot; a lookup that finds nothing answers -1, null or false.
 * clear_world_tables resets the tables together, so that no list, count or current pointer
 * outlasts the records it belongs to. Each layout ties fields to fixed offsets, with pointers,
 * strings and the hex array taking four bytes apiece in the record.
 */
#include "world/map.h"

#include <algorithm>

#include "base/game_state.h"
#include "world/record_ids.h"
#include "world/unit.h"

map_record space_map;
// A fixed array, so a record's address stays good for the whole run; is_world_map relies on this
// when it compares addresses.
map_record planet_maps[MAX_PLANETS];
int32_t num_planet_maps = 0;
// Indexed by player slot, not by race: go through race_slot, or player_of_race, when only the race
// is known.
player players[MAX_PLAYERS];
int32_t num_players = 0;
int32_t race_slot[NUM_RACES] = {};
int32_t race_has_player[8] = {};
map_record* current_map = nullptr;
HexState* current_hexes = nullptr;
tactical_map* current_view = nullptr;
// Sixteen bits are enough for a hex number, as the largest map has 15625 hexes.
uint16_t object_hexes[MAX_OBJECT_HEXES] = {};
int32_t num_object_hexes = 0;
int32_t asteroid_hexes[MAX_ASTEROIDS] = {};
int32_t num_asteroid_hexes = 0;
int32_t black_hole_hexes[MAX_BLACK_HOLES] = {};
int32_t num_black_hole_hexes = 0;

uint64_t space_exploration_changes = 0;

void clear_world_tables() {
  // The assignment destroys the hexes vector, so HexState pointers taken from it die here, while
  // units, views and hex sets are merely forgotten. The fresh planet_index is 0, so is_space() is
  // false until -1 is stored.
  space_map = map_record{};
  // The count is raised, not zeroed, so that a reading of the explored bits kept from before the
  // clearing cannot pass as current.
  note_space_exploration_change();
  for (map_record& m : planet_maps) m = map_record{};
  num_planet_maps = 0;
  for (player& p : players) p = player{};
  forget_told_changes();
  note_owner_list_change(-1);
  num_players = 0;
  // Zero is itself a valid slot: until the table is filled, slot_of_race answers 0 for races 0 to
  // 6, while slot_of_playing_race answers -1 because race_has_player is cleared too.
  for (int32_t& s : race_slot) s = 0;
  for (int32_t& h : race_has_player) h = 0;
  current_map = nullptr;
  current_hexes = nullptr;
  current_view = nullptr;
  for (uint16_t& h : object_hexes) h = 0;
  num_object_hexes = 0;
  for (int32_t& h : asteroid_hexes) h = 0;
  num_asteroid_hexes = 0;
  for (int32_t& h : black_hole_hexes) h = 0;
  num_black_hole_hexes = 0;
  turn_order_count = 0;
}

// The space map is recognised by its address, not by its planet_index. With a turn_order_count of
// 5, indices 0 to 4 name a side and 5 gives -1; after clear_world_tables the count is 0, so no
// index does.
int map_current_player(const map_record* map) {
  if (map == nullptr) return -1;
  // The space map lists the game's turn order; a planet its two sides.
  const int entries = map == &space_map ? std::clamp(turn_order_count, 0, MAX_PLAYERS) : 2;
  if (map->turn_index < 0 || map->turn_index >= entries) return -1;
  const int slot = map->turn_order[map->turn_index];
  return valid_slot(slot) ? slot : -1;
}

// Only the array bound is tested, not num_planet_maps, so an index past the planets in use returns
// a blank record and not null.
map_record* map_by_planet_index(int planet_index) {
  if (planet_index < 0) return &space_map;
  if (planet_index >= MAX_PLANETS) return nullptr;
  return &planet_maps[planet_index];
}

// Compares addresses without reading through the pointer, so null simply gives false. Planet
// records count whether or not they are in use.
bool is_world_map(const map_record* map) {
  if (map == &space_map) return true;
  for (const map_record& m : planet_maps)
    if (&m == map) return true;
  return false;
}

// ---------------------------------------------------------------------------
// File layouts

namespace {

template <class T, size_t R, size_t C>
auto grid_put(int32_t (T::*m)[R][C]) {
  // Row by row, four bytes a value: tallies[2][3] is value 2 x 10 + 3 = 23, which goes to byte 92
  // of the field and byte 172 of the map record. grid_get must use the same formula.
  return [m](const T& r, uint8_t* o) {
    for (size_t a = 0; a < R; ++a)
      for (size_t b = 0; b < C; ++b) kv::put_le(o + 4 * (a * C + b), static_cast<uint32_t>((r.*m)[a][b]), 4);
  };
}
template <class T, size_t R, size_t C>
auto grid_get(int32_t (T::*m)[R][C]) {
  return [m](T& r, const uint8_t* i) {
    for (size_t a = 0; a < R; ++a)
      for (size_t b = 0; b < C; ++b)
        (r.*m)[a][b] = static_cast<int32_t>(kv::get_le(i + 4 * (a * C + b), 4));
  };
}

void view_slots_put(const map_record& r, uint8_t* o) {
  // A player takes 28 bytes, the slot in use and then six record ids, so eight players fill the
  // 224 bytes the layout sets aside. Record 3 of player 2 lies at 56 + 4 + 12 = 72.
  for (int s = 0; s < MAX_PLAYERS; ++s) {
    const view_slot_group& g = r.view_slots[s];
    kv::put_le(o + 28 * s, static_cast<uint32_t>(g.in_use), 4);
    for (int k = 0; k < 6; ++k) kv::owned_put(g.records[k], o + 28 * s + 4 + 4 * k);
  }
}
void view_slots_get(map_record& r, const uint8_t* i) {
  for (int s = 0; s < MAX_PLAYERS; ++s) {
    view_slot_group& g = r.view_slots[s];
    g.in_use = static_cast<int32_t>(kv::get_le(i + 28 * s, 4));
    for (int k = 0; k < 6; ++k) kv::owned_get(g.records[k], i + 28 * s + 4 + 4 * k);
  }
}

}  // namespace

// Built on the first call and shared afterwards. The fields follow one another without gaps up to
// byte 692, so a changed width would shift everything behind it and break the reading of existing
// files. The name and the hexes have four bytes each here, so their contents cannot be in the
// record itself.
const kv::Layout<map_record>& map_record_layout() {
  static const kv::Layout<map_record> l =
      kv::Layout<map_record>(692)
          .i32(0, &map_record::magic)
          .i32(4, &map_record::planet_index)
          .i32(8, &map_record::picture)
          .custom(12, 4, [](const map_record& r, uint8_t* o) { kv::owned_container_put(r.name, o); },
                  [](map_record& r, const uint8_t* i) { kv::owned_container_get(r.name, i); })
          .i32(16, &map_record::terrain_set)
          .i32(20, &map_record::planet_hex)
          .custom(24, 4, kv::link_put(&map_record::units), kv::link_get(&map_record::units))
          .custom(28, 4, kv::link_put(&map_record::cities), kv::link_get(&map_record::cities))
          .custom(32, 4, kv::link_put(&map_record::landing_zones), kv::link_get(&map_record::landing_zones))
          .custom(36, 4, [](const map_record& r, uint8_t* o) { kv::owned_put(r.view, o); },
                  [](map_record& r, const uint8_t* i) { kv::owned_get(r.view, i); })
          .i32(40, &map_record::columns)
          .i32(44, &map_record::rows)
          .i32(48, &map_record::last_hex)
          .custom(52, 4, [](const map_record& r, uint8_t* o) { kv::owned_container_put(r.hexes, o); },
                  [](map_record& r, const uint8_t* i) { kv::owned_container_get(r.hexes, i); })
          .custom(56, 4, [](const map_record& r, uint8_t* o) { kv::owned_put(r.in_sight, o); },
                  [](map_record& r, const uint8_t* i) { kv::owned_get(r.in_sight, i); })
          .custom(60, 4, [](const map_record& r, uint8_t* o) { kv::owned_put(r.deploy_set, o); },
                  [](map_record& r, const uint8_t* i) { kv::owned_get(r.deploy_set, i); })
          .custom(64, 4, kv::link_put(&map_record::next_planet_of_owner),
                  kv::link_get(&map_record::next_planet_of_owner))
          .i32(68, &map_record::space_docks)
          .i32(72, &map_record::first_owner)
          .i32(76, &map_record::owner)
          .custom(80, 280, grid_put(&map_record::tallies), grid_get(&map_record::tallies))
          .array(360, &map_record::totals, 4)
          .i32(400, &map_record::battle_turns)
          .i32(404, &map_record::round_counter)
          .array(408, &map_record::turn_order, 4)
          .i32(440, &map_record::turn_index)
          .i32(444, &map_record::reserved)
          .custom(448, 224, view_slots_put, view_slots_get)
          .i32(672, &map_record::invader)
          .i32(676, &map_record::rounds_held)
          .i32(680, &map_record::flags)
          .i32(684, &map_record::ai_transports_at_planet)
          .i32(688, &map_record::ai_invasion_counter);
  return l;
}

// The 100 messages take four bytes each from byte 88, which is why message_count comes at 488;
// MAX_MESSAGES therefore cannot change without moving the fields behind it.
const kv::Layout<player>& player_layout() {
  static const kv::Layout<player> l =
      kv::Layout<player>(536)
          .i32(0, &player::race)
          .i32(4, &player::human)
          .i32(8, &player::rp)
          .i32(12, &player::out)
          .i32(16, &player::neutral)
          .i32(20, &player::tech_facilities)
          .i32(24, &player::ai_rp_bank)
          .i32(28, &player::ai_invasion_mode)
          .i32(32, &player::ai_invasion_flag)
          .i32(36, &player::ai_invasion_target_hex)
          .i32(40, &player::ai_invasion_counter)
          .i32(44, &player::attacked)
          .i32(48, &player::tech_facility_turn)
          .i32(52, &player::income)
          .i32(56, &player::ground_rp_gained)
          .i32(60, &player::ground_rp_spent)
          .i32(64, &player::space_rp_gained)
          .i32(68, &player::space_rp_spent)
          .custom(72, 4, kv::link_put(&player::units), kv::link_get(&player::units))
          .custom(76, 4, kv::link_put(&player::cities), kv::link_get(&player::cities))
          .custom(80, 4, kv::link_put(&player::planets), kv::link_get(&player::planets))
          .i32(84, &player::display_flags)
          .custom(
              88, 4 * MAX_MESSAGES,
              [](const player& r, uint8_t* o) {
                for (int k = 0; k < MAX_MESSAGES; ++k) kv::owned_container_put(r.messages[k], o + 4 * k);
              },
              [](player& r, const uint8_t* i) {
                for (int k = 0; k < MAX_MESSAGES; ++k) kv::owned_container_get(r.messages[k], i + 4 * k);
              })
          .i32(488, &player::message_count)
          .i32(492, &player::first_message_shown)
          .i32(496, &player::message_serial)
          .bytes(500, &player::name)
          .i32(524, &player::home_planet)
          .i32(528, &player::network_a)
          .i32(532, &player::network_b);
  return l;
}

const kv::Layout<landing_zone>& landing_zone_layout() {
  static const kv::Layout<landing_zone> l = kv::Layout<landing_zone>(8)
                                                .i32(0, &landing_zone::hex)
                                                .custom(4, 4, kv::link_put(&landing_zone::next),
                                                        kv::link_get(&landing_zone::next));
  return l;
}

// The flags start at byte 17, straight after the single explored byte, so the record has no
// padding and cannot be copied as a plain struct.
const kv::Layout<HexState>& hex_state_layout() {
  static const kv::Layout<HexState> l = kv::Layout<HexState>(21)
                                            .custom(0, 4, kv::link_put(&HexState::view), kv::link_get(&HexState::view))
                                            .custom(4, 4, kv::link_put(&HexState::ground), kv::link_get(&HexState::ground))
                                            .custom(8, 4, kv::link_put(&HexState::air), kv::link_get(&HexState::air))
                                            .custom(12, 4, kv::link_put(&HexState::object), kv::link_get(&HexState::object))
                                            .u8(16, &HexState::explored)
                                            .i32(17, &HexState::flags);
  return l;
}

// Does not ask whether the race takes part in the game; slot_of_playing_race does that.
int slot_of_race(int race) {
  if (!valid_race(race)) return -1;
  const int slot = race_slot[race];
  return valid_slot(slot) ? slot : -1;
}

player* player_of_race(int race) {
  const int slot = slot_of_race(race);
  return slot >= 0 ? &players[slot] : nullptr;
}

// The slot is returned as stored, without a range test, so race_slot must be filled in before a
// race is marked as having a player.
int slot_of_playing_race(int race) { return valid_race(race) && race_has_player[race] ? race_slot[race] : -1; }

// The slot test comes first, so the -1 of slot_of_race or map_current_player may be passed
// straight in. In a network game the human field is not consulted: another machine's human gives
// false.
bool local_human(int slot) {
  if (!valid_slot(slot)) return false;
  if (game_state.option_bits & OPT_NETWORK) return slot == game_state.local_net_slot;
  return players[slot].human != 0;
}
