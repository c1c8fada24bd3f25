// Writing saved games: the file is built whole in memory, then written to a
// temporary file that replaces the slot only when every write worked.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "base/byte_io.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/tactical_map_file.h"
#include "world/cargo.h"
#include "world/census.h"
#include "world/map.h"
#include "world/record_ids.h"
#include "world/savegame.h"
#include "world/savegame_format.h"
#include "world/space_event.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/diplomacy_matrix.h"

namespace {

// The counter also picks the slot: auto_save derives both the slot and the number in the
// description from it.
int g_auto_saves = 0;  // automatic saves of this run

using kv::byte_writer;

// Ids of the records other records point to, given in a fixed order before
// anything is written, so that equal worlds give equal files.
void register_ids(kv::IdScope& scope) {
  uint32_t next = savefmt::kFirstRecordId;
  // Null pointers use up no number, so the ids run upwards without gaps from kFirstRecordId.
  auto add = [&scope, &next](const void* p) {
    if (p != nullptr) scope.add_object(p, next++);
  };
  // The order here decides every id: views, asteroid objects, units, cities, landing zones.
  // Changing it gives the same world different numbers in the file.
  add(space_map.view);
  for (map_record& p : planet_maps) add(p.view);
  for (int k = 0; k < num_asteroid_hexes; ++k) {
    const int h = asteroid_hexes[k];
    // An asteroid entry outside the map is passed over here; the check with number 813 in
    // save_game_bytes catches it when the event itself is written.
    if (h >= 0 && static_cast<size_t>(h) < space_map.hexes.size()) add(space_map.hexes[static_cast<size_t>(h)].object);
  }
  for (const player& p : players)
    for (const unit* u = p.units; u; u = u->next_of_owner) add(u);
  for (const player& p : players)
    for (const city* c = p.cities; c; c = c->next_of_owner) add(c);
  auto zones = [&add](const map_record& m) {
    for (const landing_zone* z = m.landing_zones; z; z = z->next) add(z);
  };
  zones(space_map);
  for (const map_record& p : planet_maps) zones(p);
}

// Record bytes with the words of owned memory (texts, arrays, sets, views'
// scroll records) as 0: the reader rebuilds that memory from the blocks
// that follow.
template <class T>
void write_record(byte_writer& w, const kv::Layout<T>& layout, const T& r, std::initializer_list<size_t> owned) {
  // The place is reserved before w.data.data() is taken, because growing the buffer can move it.
  // The offsets in owned count from the start of this record, and each one clears a 4-byte word.
  const size_t at = w.reserve(layout.size());
  layout.write(r, w.data.data() + at);
  for (size_t off : owned) kv::put_le(w.data.data() + at + off, 0, 4);
}

void write_map_record(byte_writer& w, const map_record& m) {
  write_record(w, map_record_layout(), m, {12, 52, 56, 60});
  // Steps back from the end of the buffer to the record just written, so nothing may be appended
  // between write_record and this line.
  uint8_t* o = w.data.data() + w.size() - MAP_RECORD_BYTES;
  // Each player has a slot of 28 bytes whose first 4 bytes are kept and whose six following words
  // are cleared. For s = 1 the cleared words start at kViewSlotsOffset + 32.
  for (int s = 0; s < MAX_PLAYERS; ++s)
    for (int k = 0; k < 6; ++k) kv::put_le(o + savefmt::kViewSlotsOffset + 28 * s + 4 + 4 * k, 0, 4);
}

// The length counts the closing zero: "abc" is written as 4 and then four bytes. An empty text is
// either a lone 0 or, when empty_is_zero is false, the length 1 and one zero byte.
void write_text(byte_writer& w, const std::string& text, bool empty_is_zero) {
  if (text.empty() && empty_is_zero) {
    w.i32(0);
    return;
  }
  w.i32(static_cast<int32_t>(text.size() + 1));
  w.bytes(text.c_str(), text.size() + 1);
}

// Writes the name, the hexes and the landing zones of one map. No hex count goes into this block,
// so a reader has to know the size of the map already.
void write_hex_block(byte_writer& w, const map_record& m) {
  write_text(w, m.name, true);
  for (const HexState& h : m.hexes) {
    // The low bits of p tell which ids follow, so a hex takes 5 bytes when empty and 4 more for
    // each thing on it. The ids must keep the order ground, air, object.
    uint32_t p = 0;
    if (h.ground) p |= savefmt::kHexGroundId;
    if (h.air) p |= savefmt::kHexAirId;
    if (h.object) p |= savefmt::kHexObjectId;
    // The mask keeps flags that are not meant for the file out of the packed word.
    p |= (h.flags & savefmt::kSavedHexFlags) << savefmt::kHexFlagShift;
    p |= static_cast<uint32_t>(h.owner()) << savefmt::kHexOwnerShift;
    w.u8(h.explored);
    w.u32(p);
    if (h.ground) w.u32(kv::object_id(h.ground));
    if (h.air) w.u32(kv::object_id(h.air));
    if (h.object) w.u32(kv::object_id(h.object));
  }
  // The zones form a linked list, so they are counted in a walk of their own to put the number
  // ahead of them.
  int32_t zones = 0;
  for (const landing_zone* z = m.landing_zones; z; z = z->next) ++zones;
  w.i32(zones);
  for (const landing_zone* z = m.landing_zones; z; z = z->next) {
    w.i32(z->hex);
    w.u32(kv::object_id(z->next));
  }
}

// The counting and writing walks below share this test; if they differed, the count in the file
// would not match the records.
bool player_counts(const player& p) { return !p.out; }

// Walks the same lists three times: for the count, for four type values per unit, and for the
// records. The type values carry no unit id, so the n-th group belongs to the n-th record and all
// walks must keep one order.
void write_units(byte_writer& w, uint32_t& objects) {
  // Players out of the game keep no units and cities.
  for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s)
    if (players[s].out) {
      // register_ids gives ids to units and cities of all players, but those of players who are
      // out are not written. An empty list here means that no id stands for a record absent from
      // the file.
      KV_CHECK(players[s].units == nullptr, 4118);
      KV_CHECK(players[s].cities == nullptr, 4119);
    }
  int32_t count = 0;
  for (const player& p : players)
    if (player_counts(p))
      for (const unit* u = p.units; u; u = u->next_of_owner) ++count;
  w.i32(count);
  for (const player& p : players)
    if (player_counts(p))
      for (const unit* u = p.units; u; u = u->next_of_owner) {
        w.i32(u->type->unit_class);
        w.i32(u->type->ground);
        w.i32(u->type->tech_level);
        w.i32(u->type->race);
      }
  for (const player& p : players)
    if (player_counts(p))
      for (const unit* u = p.units; u; u = u->next_of_owner) {
        KV_CHECK(u->live(), 4117);
        // A ground unit without a hex or without a map must be aboard a live carrier, and then
        // both must be unset: map null and hex exactly -1. Half-set places fail a check.
        if (is_ground_unit(u) && !is_installation(u) && (u->hex < 0 || u->map == nullptr)) {
          KV_CHECK(u->carrier != nullptr, 4144);
          KV_CHECK(u->carrier->live(), 4094);
          KV_CHECK(u->map == nullptr, 4093);
          KV_CHECK(u->hex == -1, 4095);
        }
        w.u32(kv::object_id(u));
        write_record(w, unit_layout(), *u, {40, 164});
        write_text(w, u->name, true);
        // No count is written in front of the path, so exactly path_length words must follow. A
        // shorter stored path is filled up with 0: length 5 with three stored steps gives three
        // steps and two zeros.
        if (u->has(UNIT_HAS_PATH) && u->path_length > 0) {
          for (int32_t k = 0; k < u->path_length; ++k)
            w.u16(static_cast<size_t>(k) < u->path.size() ? u->path[static_cast<size_t>(k)] : 0);
        }
        ++objects;
      }
}

// Like write_units but without type values. A city with no name still gets a length of 1 and a
// zero byte, where a nameless unit gets a 0.
void write_cities(byte_writer& w, uint32_t& objects) {
  int32_t count = 0;
  for (const player& p : players)
    if (player_counts(p))
      for (const city* c = p.cities; c; c = c->next_of_owner) ++count;
  w.i32(count);
  for (const player& p : players)
    if (player_counts(p))
      for (const city* c = p.cities; c; c = c->next_of_owner) {
        w.u32(kv::object_id(c));
        write_record(w, city_layout(), *c, {16});
        write_text(w, c->name, false);
        ++objects;
      }
}

// Every map gets a view block, since nothing in the file says whether one is present. A map
// without a view is given a blank one of its own size, which is freed again once it is written.
void write_view(byte_writer& w, const map_record& m, shape_name_table& names) {
  if (m.view != nullptr) {
    save_tactical_map(m.view, w, names);
    return;
  }
  tactical_map* blank = tactical_map_create(m.columns, m.rows);
  save_tactical_map(blank, w, names);
  tactical_map_free(blank);
}

bool write_whole_file(const std::string& host_path, const std::vector<uint8_t>& bytes) {
  // The process id keeps two running games from sharing a temporary file. It lies beside the
  // target, so the rename stays within one folder.
  const std::string temp = host_path + ".tmp" + std::to_string(::getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The calls stand to the left of && so that they run even after a failed write: the file must be
  // closed in any case, and a full disk may show up only when the buffer is flushed.
  ok = (std::fflush(f) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  std::error_code ec;
  // Until this rename the old save is untouched. With the error code passed in, a failure is
  // reported in ec instead of being thrown.
  if (ok) std::filesystem::rename(temp, host_path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

namespace savefmt {
// When set, it takes the place of write_whole_file, and its result decides whether the save counts
// as done.
save_write_hook g_write_hook = nullptr;
}

// Builds the whole file in one buffer. The sections carry no tags, so their order is the format,
// and any change here needs the same change in the reader.
std::vector<uint8_t> save_game_bytes(const char* description) {
  kv::IdScope scope;
  register_ids(scope);
  byte_writer w;
  // Room for 4 MiB up front saves repeated copying as the buffer grows; it is not a limit.
  w.data.reserve(size_t{4} << 20);
  uint32_t objects = 0;
  // Header.
  w.u32(0);
  // The word before this one is only a placeholder; the number of objects is patched in at the
  // end.
  w.u32(SAVE_MAGIC);
  w.i32(game_state.version);
  // The zeroed buffer and the copy of at most size - 1 characters keep the text terminated, with
  // zeros behind it. A null description leaves it all zero.
  char text[SAVE_DESCRIPTION_SIZE] = {};
  if (description) std::strncpy(text, description, SAVE_DESCRIPTION_SIZE - 1);
  w.bytes(text, sizeof text);
  w.i32(static_cast<int32_t>(platform::calendar_seconds()));
  // Without a current map, or with a mover outside the player slots, the race is written as -1.
  const int mover = current_map ? map_current_player(current_map) : -1;
  w.i32(mover >= 0 && mover < MAX_PLAYERS ? players[mover].race : -1);
  w.u32(kv::TYPE_TABLE_ID);
  w.u32(kv::PLANET_TABLE_ID);
  w.u32(kv::SPACE_MAP_ID);
  w.u32(kv::object_id(current_map));
  // The shape file names of the views.
  shape_name_table names;
  // The names stand in the file ahead of the views that use them, so they are gathered from all
  // existing views first.
  if (space_map.view) collect_view_shape_names(space_map.view, names);
  for (int i = 0; i < num_planet_maps; ++i)
    if (planet_maps[i].view) collect_view_shape_names(planet_maps[i].view, names);
  w.i32(static_cast<int32_t>(names.names.size()));
  for (size_t k = 0; k < names.names.size(); ++k) {
    write_text(w, names.names[k], false);
    // Names are numbered from 1 in the order of the table.
    w.u32(static_cast<uint32_t>(k + 1));
  }
  // game_state with its links as ids.
  {
    const size_t at = w.reserve(GAME_STATE_SIZE);
    // This pointer goes stale if the buffer grows, so nothing may be appended until the links are
    // patched.
    uint8_t* o = w.data.data() + at;
    game_state_layout().write(game_state, o);
    kv::put_le(o + GS_OFF_GROUND_PHASE_PLANET, kv::object_id(game_state.ground_phase_planet), 4);
    // A load starts without a selection: the file holds none.
    kv::put_le(o + GS_OFF_SELECTED_UNIT, 0, 4);
    kv::put_le(o + GS_OFF_PLANET_VIEW_UNIT, kv::object_id(game_state.planet_view_unit), 4);
    kv::put_le(o + GS_OFF_MARKED_UNIT, kv::object_id(game_state.marked_unit), 4);
  }
  // The two hex sets.
  for (const uint32_t* set : {game_state.saved_sight_set, space_map.in_sight})
    for (int k = 0; k < HEX_SET_WORDS; ++k) w.u32(set ? set[k] : 0);
  // Tables.
  for (int32_t s : race_slot) w.i32(s);
  for (auto& row : ground_serials)
    for (int32_t v : row) w.i32(v);
  for (auto& row : space_serials)
    for (int32_t v : row) w.i32(v);
  w.i32(num_object_hexes);
  for (int k = 0; k < num_object_hexes; ++k) w.u16(object_hexes[k]);
  // Players and their message lines.
  w.i32(num_players);
  for (int s = 0; s < num_players; ++s) {
    write_record(w, player_layout(), players[s], {});
    uint8_t* o = w.data.data() + w.size() - PLAYER_RECORD_BYTES;
    // The message pointers mean nothing in a file and are cleared; the texts follow after the last
    // player record.
    for (int k = 0; k < MAX_MESSAGES; ++k) kv::put_le(o + savefmt::kMessagesOffset + 4 * k, 0, 4);
  }
  for (int s = 0; s < num_players; ++s)
    for (int k = 0; k < players[s].message_count && k < MAX_MESSAGES; ++k) write_text(w, players[s].messages[k], false);
  // Relations and map records.
  for (auto& row : diplomacy_matrix)
    for (const diplomacy_cell& c : row)
      for (int32_t v : {c.attitude_memory, c.relation_memory, c.attitude, c.relation, c.at_war, c.allied,
                        c.low_attitude})
        w.i32(v);
  // The space map comes first and the planet maps after it, an order shared by the records, the
  // hex blocks and the views.
  write_map_record(w, space_map);
  w.i32(num_planet_maps);
  for (int i = 0; i < num_planet_maps; ++i) write_map_record(w, planet_maps[i]);
  // Hex blocks.
  write_hex_block(w, space_map);
  for (int i = 0; i < num_planet_maps; ++i) write_hex_block(w, planet_maps[i]);
  // Black holes and asteroid events.
  for (int32_t h : black_hole_hexes) w.i32(h);
  w.i32(num_black_hole_hexes);
  // Both hex arrays are written whole, unused entries included, so their size does not depend on
  // the counts.
  w.i32(num_asteroid_hexes);
  for (int32_t h : asteroid_hexes) w.i32(h);
  for (int k = 0; k < num_asteroid_hexes; ++k) {
    const int h = asteroid_hexes[k];
    KV_CHECK(h >= 0 && static_cast<size_t>(h) < space_map.hexes.size(), 813);
    const HexState& s = space_map.hexes[static_cast<size_t>(h)];
    KV_CHECK(s.object != nullptr, 813);
    // The flag on the hex is checked before its object is read as a space_event, and the magic
    // number then confirms it.
    KV_CHECK(s.flags & HEX_ASTEROID, 814);
    const auto* e = static_cast<const space_event*>(s.object);
    KV_CHECK(e->magic == SPACE_EVENT_MAGIC, 3028);
    w.u32(kv::object_id(e));
    write_record(w, space_event_layout(), *e, {});
    ++objects;
  }
  // Units and cities.
  write_units(w, objects);
  write_cities(w, objects);
  // Views.
  write_view(w, space_map, names);
  for (int i = 0; i < num_planet_maps; ++i) write_view(w, planet_maps[i], names);
  // Switches and the census.
  w.i32(first_round_purchase_rule);
  w.i32(turn_order_count);
  w.i32(right_drag_scrolling);
  save_census(w.data);
  // Only now is the total known: asteroid events, units and cities count one each, landing zones
  // and views do not.
  w.patch_u32(0, objects);
  // w.data is a member, so without std::move the whole buffer would be copied.
  return std::move(w.data);
}

std::string save_slot_name(int slot) { return "game" + std::to_string(slot) + ".sav"; }

// Returns 0 on success and -1 on failure, after showing a message. An empty world also returns 0,
// with nothing written, so 0 alone does not prove that a file exists.
int save_game(const char* name, const char* description) {
  if (game_state.option_bits & OPT_WORLD_EMPTY) return 0;
  const std::string game_path = std::string("save\\") + (name ? name : "");
  // The tests run from left to right: a null name never reaches plain_save_name, and the folder is
  // made only for an accepted name.
  bool ok = name != nullptr && savefmt::plain_save_name(name) && platform::make_dir("save");
  if (ok) {
    const std::vector<uint8_t> bytes = save_game_bytes(description);
    const std::string host = platform::resolve_path(game_path);
    ok = !host.empty() &&
         (savefmt::g_write_hook ? savefmt::g_write_hook(host, bytes) : write_whole_file(host, bytes));
  }
  if (!ok) screen_hook::message_line_show(savefmt::kSaveFailedMessage, 0);
  return ok ? 0 : -1;
}

void auto_save() {
  // Alternates between two slots so that the previous automatic save survives: counts 0, 1, 2 go
  // to slots 7, 8, 7 as "auto0", "auto1", "auto2".
  const int slot = 7 + g_auto_saves % 2;
  char description[SAVE_DESCRIPTION_SIZE];
  std::snprintf(description, sizeof description, "auto%d", g_auto_saves);
  // Counts up before the result is known, so a failed save also moves on to the other slot.
  ++g_auto_saves;
  save_game(save_slot_name(slot).c_str(), description);
}

int auto_save_count() { return g_auto_saves; }
void reset_auto_save_counter() { g_auto_saves = 0; }

// Uses a fixed slot outside the two of auto_save. The message goes up first so that it stands
// while the file is written.
int quick_save() {
  screen_hook::message_line_show(game_text[kSavingGameText], 0);
  const int result = save_game("game9.sav", "FAST SAVE");
  // A failed save leaves its message for the player to read.
  if (result == 0) screen_hook::message_line_clear();
  return result;
}
