/*
 * Walks the raw bytes of a save file and turns two such files into readable lines about where they
 * differ. walk_save moves one cursor through the blocks in file order and notes where each starts;
 * many blocks vary in length, so a start depends on the counts and lengths read before it.
 * save_regions goes on from those starts to single records, and describe_save_differences pairs
 * the regions of two files by position. The steps for hexes and units stand in both walks and must
 * change together.
 */
#include "tests/support/save_walk.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "base/game_state.h"
#include "base/record_layout.h"
#include "world/tactical_map_file.h"
#include "world/map.h"
#include "world/savegame_format.h"
#include "world/unit.h"

namespace kvtest {
namespace {

// Reads a little-endian 32-bit value. A read that would pass the end of the file gives 0, which
// the walks take as a count or length of nothing.
uint32_t word(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? static_cast<uint32_t>(kv::get_le(b.data() + at, 4)) : 0;
}

// Field names of the unit record by offset.
const char* unit_field(size_t off) {
  static const std::map<size_t, const char*> names = {
      {0, "magic"},          {4, "id"},
      {8, "type"},           {12, "map"},
      {16, "view"},          {20, "hex"},
      {24, "previous_hex"},  {28, "earlier_hex"},
      {32, "owner"},         {36, "planet"},
      {40, "name"},          {44, "strength"},
      {48, "lost_steps"},    {52, "damaged_steps"},
      {56, "experience_level"}, {60, "experience_points"},
      {64, "battles"},       {68, "kills"},
      {72, "entrenchment"},  {76, "fuel"},
      {80, "ammo"},          {84, "reserved84"},
      {88, "serial"},        {92, "reserved92"},
      {96, "next_of_owner"}, {100, "next_on_map"},
      {104, "next_in_cargo"}, {108, "carrier"},
      {112, "movement_used"}, {116, "ai_history"},
      {148, "destination_stack"}, {164, "path"},
      {168, "path_length"},  {172, "seen_by"},
      {179, "range_stamp"},  {183, "flags"}};
  // upper_bound finds the first field that starts after off, so the one before it holds off.
  // Offset 46 finds 48 and steps back to 44, strength; 120 finds 148 and steps back to 116,
  // ai_history.
  auto it = names.upper_bound(off);
  return it == names.begin() ? "?" : std::prev(it)->second;
}

// "cell N byte K: " of a byte of a view's cells.
std::string cell_at(const std::vector<uint8_t>& b, size_t start, size_t off) {
  size_t at = start;
  for (int cell = 0; at + VIEW_CELL_SIZE <= b.size(); ++cell) {
    int ids = 0;
    // Bytes 1 to 4 of a cell each tell whether a 4-byte id belongs to it, 255 meaning none. With
    // 3, 255, 0, 255 there the cell is VIEW_CELL_SIZE + 8 bytes long, so a cell can only be found
    // by walking from the first.
    for (int k = 1; k <= 4; ++k) ids += b[at + k] != 255;
    const size_t len = VIEW_CELL_SIZE + 4 * ids;
    if (start + off < at + len)
      return "cell " + std::to_string(cell) + " byte " + std::to_string(start + off - at) + ": ";
    at += len;
  }
  return {};
}

}  // namespace

SaveOffsets walk_save(const std::vector<uint8_t>& b) {
  SaveOffsets o;
  size_t at = 52;
  const uint32_t names = word(b, at);
  at += 4;
  // An entry is a 4-byte length, that many bytes and 4 more: length 6 takes 14 bytes. The test
  // against the file's size ends the walk when the count is larger than the file can hold.
  for (uint32_t k = 0; k < names && at < b.size(); ++k) at += 4 + word(b, at) + 4;
  o.state = at;
  at += GAME_STATE_SIZE + 2 * HEX_SET_WORDS * 4;
  o.tables = at;
  at += 28 + 896 + 812;
  o.object_hexes = at;
  at += 4 + 2 * word(b, at);
  o.players = at;
  const uint32_t players = word(b, at);
  at += 4;
  std::vector<uint32_t> messages;
  // The word at 488 of a player record is that player's number of messages. The numbers are
  // gathered first because the messages follow only after the last player record.
  for (uint32_t s = 0; s < players && s < MAX_PLAYERS; ++s, at += PLAYER_RECORD_BYTES)
    messages.push_back(word(b, at + 488));
  o.messages = at;
  for (uint32_t n : messages)
    for (uint32_t k = 0; k < n && at < b.size(); ++k) at += 4 + word(b, at);
  o.relations = at;
  at += 1792;
  o.space_record = at;
  // The hex blocks come after all map records, so each map's hex count is kept here for the loop
  // below: the space map first, then the planets, as the blocks lie in the file.
  std::vector<uint32_t> sizes{word(b, at + 48) + 1};  // last hex + 1
  at += MAP_RECORD_BYTES;
  o.planet_count = at;
  const uint32_t planets = word(b, at);
  at += 4;
  for (uint32_t i = 0; i < planets && at < b.size(); ++i, at += MAP_RECORD_BYTES) sizes.push_back(word(b, at + 48) + 1);
  o.hex_blocks = at;
  for (uint32_t hexes : sizes) {
    at += 4 + word(b, at);
    for (uint32_t h = 0; h < hexes && at < b.size(); ++h) {
      // Bits 0 to 2 of this word each add 4 bytes to the 5 fixed ones: p = 5 has two of them set,
      // so the hex takes 13 bytes.
      const uint32_t p = word(b, at + 1);
      at += 5 + 4 * ((p & 1) + ((p >> 1) & 1) + ((p >> 2) & 1));
    }
    at += 4 + 8 * word(b, at);
  }
  o.black_holes = at;
  at += 160 + 4;
  o.asteroid_count = at;
  const uint32_t asteroids = word(b, at);
  at += 4 + 800;
  o.events = at;
  at += asteroids * 64;
  o.unit_count = at;
  o.num_units = static_cast<int32_t>(word(b, at));
  at += 4 + 16 * static_cast<size_t>(o.num_units);
  o.first_unit = at;
  for (int32_t k = 0; k < o.num_units && at < b.size(); ++k) {
    const size_t rec = at + 4;
    at += 4 + UNIT_RECORD_SIZE;
    at += 4 + word(b, at);
    // Path steps of 2 bytes follow only when the flag is set and the length is above 0; 5 steps
    // add 10 bytes. The length is compared as signed so that a negative one adds nothing. 183 and
    // 168 are flags and path_length in unit_field, counted from rec, past the 4 bytes in front of
    // the record.
    if ((word(b, rec + 183) & UNIT_HAS_PATH) && static_cast<int32_t>(word(b, rec + 168)) > 0)
      at += 2 * word(b, rec + 168);
  }
  o.city_count = at;
  const uint32_t cities = word(b, at);
  at += 4;
  // The length at offset 32 counts the bytes after the 36 fixed ones: with 7 there the entry takes
  // 43.
  for (uint32_t k = 0; k < cities && at < b.size(); ++k) at += 4 + 28 + 4 + word(b, at + 32);
  o.views = at;
  o.end = b.size();
  return o;
}

std::vector<SaveRegion> save_regions(const std::vector<uint8_t>& b) {
  const SaveOffsets o = walk_save(b);
  std::vector<SaveRegion> r;
  auto add = [&r](const char* kind, int index, size_t start, size_t end) {
    // An empty range leaves no region. A file without messages therefore has no such entry, and
    // against a file with some the two lists part at that place.
    if (end > start) r.push_back({kind, index, start, end - start});
  };
  add("header", -1, 0, o.state);
  add("game state", -1, o.state, o.state + GAME_STATE_SIZE);
  add("hex sets", -1, o.state + GAME_STATE_SIZE, o.tables);
  add("tables", -1, o.tables, o.players);
  const uint32_t players = word(b, o.players);
  for (uint32_t s = 0; s < players && s < MAX_PLAYERS; ++s) {
    const size_t at = o.players + 4 + s * PLAYER_RECORD_BYTES;
    add("player", static_cast<int>(s), at, at + PLAYER_RECORD_BYTES);
  }
  add("messages", -1, o.messages, o.relations);
  add("relations", -1, o.relations, o.space_record);
  add("map record", -1, o.space_record, o.space_record + MAP_RECORD_BYTES);
  const uint32_t planets = word(b, o.planet_count);
  for (uint32_t i = 0; i < planets; ++i) {
    const size_t at = o.planet_count + 4 + i * MAP_RECORD_BYTES;
    add("map record", static_cast<int>(i), at, at + MAP_RECORD_BYTES);
  }
  // Hex blocks, one per map.
  {
    // Measured again because walk_save keeps only the start of the first hex block. Index -1 is
    // the space map and planets count from 0, as with the map records and views.
    size_t at = o.hex_blocks;
    std::vector<uint32_t> sizes{word(b, o.space_record + 48) + 1};
    for (uint32_t i = 0; i < planets; ++i) sizes.push_back(word(b, o.planet_count + 4 + i * MAP_RECORD_BYTES + 48) + 1);
    int map = -1;
    for (uint32_t hexes : sizes) {
      const size_t start = at;
      at += 4 + word(b, at);
      for (uint32_t h = 0; h < hexes && at < b.size(); ++h) {
        const uint32_t p = word(b, at + 1);
        at += 5 + 4 * ((p & 1) + ((p >> 1) & 1) + ((p >> 2) & 1));
      }
      at += 4 + 8 * word(b, at);
      add("hex block", map++, start, at);
    }
  }
  add("black holes and events", -1, o.black_holes, o.unit_count);
  add("unit types", -1, o.unit_count, o.first_unit);
  {
    size_t at = o.first_unit;
    for (int32_t k = 0; k < o.num_units && at < b.size(); ++k) {
      const size_t start = at, rec = at + 4;
      at += 4 + UNIT_RECORD_SIZE;
      at += 4 + word(b, at);
      if ((word(b, rec + 183) & UNIT_HAS_PATH) && static_cast<int32_t>(word(b, rec + 168)) > 0)
        at += 2 * word(b, rec + 168);
      add("unit", k, start, at);
    }
  }
  add("cities", -1, o.city_count, o.views);
  {
    size_t at = o.views;
    // walk_save stops where the views begin, so their lengths are worked out here: a fixed object
    // per map, whose word at 92 counts the cells that follow it. What remains after the last map
    // becomes the closing region.
    for (int map = -1; map < static_cast<int>(planets) && at + VIEW_OBJECT_SIZE <= b.size(); ++map) {
      add("view object", map, at, at + VIEW_OBJECT_SIZE);
      const uint32_t cells = word(b, at + 92);
      at += VIEW_OBJECT_SIZE;
      const size_t start = at;
      for (uint32_t c = 0; c < cells && at + VIEW_CELL_SIZE <= b.size(); ++c) {
        int ids = 0;
        for (int k = 1; k <= 4; ++k) ids += b[at + k] != 255;
        at += VIEW_CELL_SIZE + 4 * ids;
      }
      add("view cells", map, start, at);
    }
    add("switches and census", -1, at, b.size());
  }
  return r;
}

std::string describe_save_differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int max_lines) {
  if (a == b) return {};
  std::string out;
  char line[256];
  const std::vector<SaveRegion> ra = save_regions(a), rb = save_regions(b);
  int lines = 0;
  for (size_t k = 0; k < ra.size() && k < rb.size() && lines < max_lines; ++k) {
    const SaveRegion &x = ra[k], &y = rb[k];
    // Once kind or index disagree, the later pairs would set unlike records against each other, so
    // the report ends here.
    if (x.kind != y.kind || x.index != y.index) {
      std::snprintf(line, sizeof line, "blocks part at %s %d / %s %d\n", x.kind.c_str(), x.index, y.kind.c_str(),
                    y.index);
      return out + line;
    }
    if (x.size == y.size && std::equal(a.begin() + static_cast<long>(x.start),
                                       a.begin() + static_cast<long>(x.start + x.size),
                                       b.begin() + static_cast<long>(y.start)))
      continue;
    if (x.size != y.size) {
      std::snprintf(line, sizeof line, "%s %d at %zu: %zu bytes / %zu\n", x.kind.c_str(), x.index, x.start, x.size,
                    y.size);
      out += line;
      ++lines;
    }
    // Differing bytes, one line per run.
    const size_t n = std::min(x.size, y.size);
    for (size_t off = 0; off < n && lines < max_lines; ++off) {
      if (a[x.start + off] == b[y.start + off]) continue;
      size_t end = off;
      while (end < n && a[x.start + end] != b[y.start + end]) ++end;
      const bool unit = x.kind == "unit";
      // The printed offset counts from the row's start, the field name from the record: +48 is
      // named by 44, strength. Below 4 the subtraction wraps, which is why the range test must
      // come before unit_field is called.
      const size_t field_off = unit ? off - 4 : off;  // unit rows start with their id
      std::snprintf(line, sizeof line, "%s %d at %zu +%zu%s%s: ", x.kind.c_str(), x.index, x.start, off,
                    unit ? " " : "", unit && off >= 4 && off < 4 + UNIT_RECORD_SIZE ? unit_field(field_off) : "");
      out += line;
      // The cell number follows the layout of the first file only.
      if (x.kind == "view cells") out += cell_at(a, x.start, off);
      // A run shows at most its first 8 bytes, but the step to end below still passes over all of
      // it.
      for (size_t j = off; j < end && j < off + 8; ++j) {
        std::snprintf(line, sizeof line, "%02x/%02x ", a[x.start + j], b[y.start + j]);
        out += line;
      }
      out += "\n";
      ++lines;
      // The loop's own ++off then skips the byte at end, which is already known to be equal or
      // lies past the compared range.
      off = end;
    }
  }
  // Unequal files must not give an empty string, since that is the answer for equal ones.
  if (out.empty()) out = "the files differ outside the walked blocks\n";
  return out;
}

}  // namespace kvtest
