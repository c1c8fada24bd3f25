/*
 * Reads a space map file into space_map, its view and the tables of asteroids, black holes,
 * planets and object hexes, and later takes all of it down again. load_space_map reads a header,
 * then one record per hex whose flags decide the terrain, the extra data that follows and what the
 * hex's object points at; planets lead on to their own map files. Work that needs the whole grid,
 * such as docks and black hole surroundings, waits until the last hex is read. The load only
 * appends to the asteroid, black hole and object tables, so their counts must be zero when it
 * starts.
 */
#include "world/space_map_file.h"

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "base/bitset.h"
#include "base/flat_map.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/memory.h"
#include "base/random.h"
#include "base/record_layout.h"
#include "platform/paths.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_map_file.h"
#include "world/bldscen.h"
#include "world/cargo.h"
#include "world/space_event.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

int32_t last_game_result = 0;

namespace {

// unique_ptr calls this for a non-null file only, so a failed open never reaches fclose.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using MapFile = std::unique_ptr<FILE, FileCloser>;

// Decodes the bytes as little-endian whatever the machine's own order. A null file counts as a
// failed read, so a map that cannot be opened is reported by the first header read.
bool read_i32(FILE* f, int32_t& v) {
  uint8_t b[4];
  if (!f || std::fread(b, 1, 4, f) != 4) return false;
  v = static_cast<int32_t>(kv::get_le(b, 4));
  return true;
}

// A char[16] name field, always terminated after its 16th character.
bool read_name(FILE* f, char (&out)[MAP_FILE_NAME_SIZE + 1]) {
  std::memset(out, 0, sizeof out);
  return f && std::fread(out, 1, MAP_FILE_NAME_SIZE, f) == MAP_FILE_NAME_SIZE;
}

int space_shape_limit() { return num_unit_types; }

}  // namespace

// Each match overwrites the one before, so table order is priority. Flags 0x1800 (cloud and
// nebula) give the cloud class first and end as nebula; with no match, start is returned.
int terrain_class_by_rules(uint32_t f, int start, const map_flag_rule* rules, int count) {
  int cls = start;
  for (int i = 0; i < count; ++i)
    if (f & rules[i].file_bit) cls = rules[i].terrain_class;
  return cls;
}

// Unlike the terrain class, matches add up here: 0x1800 sets both the cloud and the nebula bit.
uint32_t hex_bits_by_rules(uint32_t f, const map_flag_rule* rules, int count) {
  uint32_t out = 0;
  for (int i = 0; i < count; ++i)
    if (f & rules[i].file_bit) out |= rules[i].hex_bit;
  return out;
}

namespace {
// In the order of the terrain class test: a planet beats a black hole, which
// beats an asteroid, and so on.
constexpr map_flag_rule kSpaceRules[] = {
    {SPACE_FILE_RIFT, HEX_RIFT, TERRAIN_RIFT},
    {SPACE_FILE_CLOUD, HEX_CLOUD, TERRAIN_CLOUD},
    {SPACE_FILE_NEBULA, HEX_NEBULA, TERRAIN_NEBULA},
    {SPACE_FILE_ASTEROID, HEX_ASTEROID, TERRAIN_ASTEROID},
    {SPACE_FILE_BLACK_HOLE, HEX_BLACK_HOLE, TERRAIN_BLACK_HOLE},
    {SPACE_FILE_PLANET, HEX_PLANET, TERRAIN_ORBIT},
};
constexpr int kSpaceRuleCount = static_cast<int>(std::size(kSpaceRules));
}  // namespace

int space_terrain_class(uint32_t f) { return terrain_class_by_rules(f, TERRAIN_SPACE, kSpaceRules, kSpaceRuleCount); }

uint32_t space_hex_flags(uint32_t f) {
  // The owner goes into both owner fields, and 7 for none is stored like any race. A file word of
  // 0x60000 shifted down by 17 gives owner 3.
  const uint32_t owner = static_cast<uint32_t>(map_file_owner(f));
  return hex_bits_by_rules(f, kSpaceRules, kSpaceRuleCount) | (owner << HEX_OWNER_SHIFT) |
         (owner << HEX_OWNER2_SHIFT);
}

std::string asteroid_shape_path(const char* name) {
  // The eighth asteroid picture is drawn with the seventh (exact name only).
  return std::string("shapes\\") + (std::strcmp(name, "Ast_8.shp") == 0 ? "Ast_7.shp" : name);
}

bool map_name_is_plain(const char* name) {
  return std::strlen(name) < MAP_FILE_NAME_SIZE && platform::is_plain_file_name(name);
}

void map_file_hint(int code, const char* path) {
  // Static, so the text handed to exception_hint still exists after this function returns; the
  // next call overwrites it. A long path is cut to fit.
  static char hint[320];
  std::snprintf(hint, sizeof hint, "Bad map file\n%s", path);
  exception_hint(code, hint);
}

namespace {
// Borrowed from the current map_file_scope, so the path must outlive that scope.
const char* g_map_file = nullptr;  // the map file being read
}  // namespace

// Remembers the outer path, so that a scope opened inside another gives the name back when it
// ends.
map_file_scope::map_file_scope(const char* path) : previous_(g_map_file) { g_map_file = path; }
map_file_scope::~map_file_scope() { g_map_file = previous_; }

void map_check(bool ok, int code) {
  if (ok) return;
  if (g_map_file != nullptr)
    map_file_hint(code, g_map_file);
  else
    exception(code, 1);
}

std::string map_folder_path(const char* folder, const char* name) {
  // Joined before the checks so that the hint can show the offending path.
  std::string path = std::string("maps\\") + folder + "\\" + name;
  if (!map_name_is_plain(folder) || !map_name_is_plain(name) || !platform::is_contained_path(path))
    map_file_hint(kMapPathOutside, path.c_str());
  return path;
}

namespace {

// Reads the planet's extra data and its planet map.
void read_planet_hex(FILE* f, const char* path, const char* folder, int hex, int owner) {
  int32_t picture = 0;
  char file_name[MAP_FILE_NAME_SIZE + 1];
  char display[MAP_FILE_NAME_SIZE + 1];
  if (!read_i32(f, picture)) map_file_hint(3444, path);
  if (!read_name(f, file_name)) map_file_hint(3445, path);
  if (!read_name(f, display)) map_file_hint(3451, path);
  // Must come before the index is used: it is the next free slot of planet_maps.
  if (num_planet_maps >= MAX_PLANETS) map_file_hint(kTooManyPlanets, path);
  char picture_path[64];
  std::snprintf(picture_path, sizeof picture_path, "shapes\\planets\\pln_%d.shp", static_cast<int>(picture));
  std::string planet_path = map_folder_path(folder, file_name);
  const char* name = display[0] ? display : "QUORVEN";

  const int index = num_planet_maps;
  // The hex only points at the planet's record and does not own it, unlike an asteroid's event.
  space_map.hexes[hex].object = &planet_maps[index];
  tactical_hex_set_overlay(space_map.view, hex, 0, picture_path);
  tactical_hex_set_animated(space_map.view, hex, 1);
  char text[200];
  std::snprintf(text, sizeof text, "%s %s (%d)", game_text[37], name, index);
  screen_hook::show_no_button_box(text, -1, NEXT_NONE);
  load_planet_map(index, planet_path.c_str(), name, hex, owner);
  planet_maps[index].picture = picture;
  // Raised last, so num_planet_maps still equals this planet's own index while its map loads.
  ++num_planet_maps;
}

// The code tells which caller ran out of room. The check leaves the table's last slot unused, and
// nothing filters duplicates: a terrain hex that also holds an installation is entered twice.
void append_object_hex(int hex, int code) {
  map_check(num_object_hexes < MAX_OBJECT_HEXES - 1, code);
  object_hexes[num_object_hexes++] = static_cast<uint16_t>(hex);
}

// Places a pre-placed space unit of a predefined battle.
void place_space_unit(int hex, int32_t shape, int owner) {
  // Only the upper bound is tested, as load_space_map passes on no negative shape.
  map_check(shape < space_shape_limit(), 155);
  int type = space_shape_to_unit[shape];
  map_check(type >= 0 && type < num_unit_types, 156);
  const unit_type* t = &unit_types[type];
  if (t->installation) {
    map_check(!t->ground, 329);
    // An installation becomes the owner race's own type of the same class; on an unowned hex the
    // type from the file stays.
    if (valid_race(owner)) {
      type = space_type_table[owner][t->unit_class][1];
      // A race without a level-1 type of the class has no replacement.
      map_check(type >= 0 && type < num_unit_types && !unit_types[type].ground, 3266);
      map_check(unit_types[type].race == owner, 3267);
    }
  }
  remap_unit_type_to_battle(&type);
  // The remapping can leave no type for this battle, and then the hex simply gets no unit.
  if (type < 0) return;
  t = &unit_types[type];
  const bool rp_only = (game_state.option_bits2 & OPT2_RP_ONLY) != 0;
  if (!rp_only && t->installation) append_object_hex(hex, 332);
  // Must come before race_slot is read: reset_world leaves every slot at 0, so a race without a
  // player would be credited to the first one.
  if (!race_has_player[t->race]) add_player_for_race(t->race);
  if (rp_only) {
    player& p = players[race_slot[t->race]];
    // In this mode the unit's cost is paid out instead of the unit being placed, up to 5000: 4900
    // plus a cost of 300 leaves 5000.
    p.rp += t->cost;
    if (p.rp > 5000) p.rp = 5000;
  } else {
    new_unit(&space_map, hex, type);
  }
}

}  // namespace

int load_space_map(const char* path, const char* folder) {
  last_game_result = 0;
  map_file_scope reading(path);
  if (!map_name_is_plain(folder) || !platform::is_contained_path(path)) map_file_hint(kMapPathOutside, path);
  MapFile file(platform::open_file(path, "rb"));
  FILE* f = file.get();

  space_map.planet_index = -1;
  space_map.name = game_text[36];
  space_map.round_counter = 0;
  int32_t columns = 0, rows = 0, terrain_set = 0;
  if (!read_i32(f, columns)) map_file_hint(3439, path);
  if (!read_i32(f, rows)) map_file_hint(3440, path);
  if (!read_i32(f, terrain_set)) map_file_hint(3441, path);
  // The sides are tested before their product, because two large values from the file, such as
  // 100000 by 100000, would overflow the multiplication.
  if (columns < 1 || rows < 1 || columns > MAX_HEXES || rows > MAX_HEXES || columns * rows > MAX_HEXES)
    map_file_hint(kBadSpaceMapSize, path);
  space_map.columns = columns;
  space_map.rows = rows;
  // The file's value is read to get past its word but is not used.
  space_map.terrain_set = 0;
  space_map.last_hex = columns * rows - 1;
  space_map.units = nullptr;

  tactical_map* view = tactical_map_create(columns, rows);
  space_map.view = view;
  tactical_map_set_geometry(view, 59, 50, 29, 25, 30, 15);
  tactical_map_set_pane(view, 24, 28, 510, 400);
  tactical_map_set_grid_shapes(view, "shapes\\hexlines.shp");
  tactical_map_set_grid_frames(view, 4, 5, 0);
  tactical_map_show_markers(view, 1);
  space_map.hexes.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), HexState{});
  note_space_exploration_change();
  num_planet_maps = 0;

  const bool predefined = game_state.custom_war == 0;
  for (int hex = 0; hex <= space_map.last_hex; ++hex) {
    HexState& h = space_map.hexes[hex];
    h.view = view;
    int32_t picture = 0, shape = 0, flags_raw = 0;
    // Three words, 12 bytes, start every hex record. A planet adds 36 bytes (a word and two
    // names), an asteroid or a decoration 16, and the rest nothing.
    if (!read_i32(f, picture) || !read_i32(f, shape) || !read_i32(f, flags_raw)) map_file_hint(3442, path);
    const uint32_t flags = static_cast<uint32_t>(flags_raw);
    const int cls = space_terrain_class(flags);
    // An asteroid's hex holds its event record, which a planet's map or a
    // black hole (whose hex holds none) would leave it without.
    if (flags & SPACE_FILE_ASTEROID)
      map_check(!(flags & (SPACE_FILE_PLANET | SPACE_FILE_BLACK_HOLE)), kAsteroidSharesHex);
    h.flags = space_hex_flags(flags);
    if (flags & SPACE_FILE_ASTEROID) {
      // Entries go in by rising hex number, and deal_space_events later walks this table.
      map_check(num_asteroid_hexes < MAX_ASTEROIDS - 1, 792);
      asteroid_hexes[num_asteroid_hexes++] = hex;
    }
    if (flags & SPACE_FILE_BLACK_HOLE) {
      map_check(num_black_hole_hexes < MAX_BLACK_HOLES - 1, 543);
      black_hole_hexes[num_black_hole_hexes++] = hex;
    }
    if (cls != TERRAIN_SPACE) append_object_hex(hex, 311);

    const int owner = map_file_owner(flags);
    // The range test also guards the array index. Players are added in the order their races turn
    // up.
    if (owner < NUM_RACES && !race_has_player[owner]) add_player_for_race(owner);

    tactical_hex_set_terrain(view, hex, cls, random_range(0, 59), "shapes\\stars.shp");
    // The picture word is used as a frame for these two kinds alone, so other hexes may hold any
    // value: 199 passes and 200 fails.
    if (flags & (SPACE_FILE_NEBULA | SPACE_FILE_RIFT)) map_check(picture >= 0 && picture < kMaxMapFrame, kBadMapFrame);
    if (flags & SPACE_FILE_NEBULA)
      tactical_hex_set_overlay(view, hex, picture, "shapes\\neb1.shp");
    else if (flags & SPACE_FILE_RIFT)
      tactical_hex_set_overlay(view, hex, picture, "shapes\\str1.shp");

    // This order decides how many bytes are read, not just what is drawn. A black hole also marked
    // as a decoration takes no name from the file; reading one would shift every later hex. An
    // overlay set here replaces a nebula or rift picture on the same hex.
    if (flags & SPACE_FILE_PLANET) {
      read_planet_hex(f, path, folder, hex, owner);
    } else if (flags & SPACE_FILE_BLACK_HOLE) {
      tactical_hex_set_overlay(view, hex, 0, "shapes\\blackh.shp");
      tactical_hex_set_animated(view, hex, 1);
    } else if (flags & SPACE_FILE_ASTEROID) {
      char name[MAP_FILE_NAME_SIZE + 1];
      if (!read_name(f, name)) map_file_hint(3446, path);
      std::string shape_path = asteroid_shape_path(name);
      // The name comes straight from the file, so the finished path is checked before it is used.
      if (!platform::is_contained_path(shape_path)) map_file_hint(kMapPathOutside, path);
      tactical_hex_set_overlay(view, hex, 0, shape_path.c_str());
      tactical_hex_set_animated(view, hex, 1);
      // Stays zero-filled until deal_space_events copies a template into it; free_loaded_maps
      // frees it.
      h.object = new_space_event();
    } else if (flags & SPACE_FILE_DECORATION) {
      char name[MAP_FILE_NAME_SIZE + 1];
      if (!read_name(f, name)) map_file_hint(3445, path);
      std::string shape_path = std::string("shapes\\") + name;
      if (!platform::is_contained_path(shape_path)) map_file_hint(kMapPathOutside, path);
      tactical_hex_set_overlay(view, hex, 0, shape_path.c_str());
      tactical_hex_set_animated(view, hex, 1);
    }

    // A negative shape means no unit.
    if (shape >= 0 && !(flags & SPACE_FILE_PLANET) && predefined) place_space_unit(hex, shape, owner);
  }
  file.reset();

  // Each pre-placed Space Dock counts at the planet beside it.
  for (unit* u = space_map.units; u; u = u->next_on_map) {
    if (u->type->ground || u->type->unit_class != kSpaceClassSpaceDock) continue;
    // Done after the grid is read, since the dock's hex may come before its planet's in the file.
    map_record* planet = the_rules.planet_adjacent_to_hex(u->hex);
    map_check(planet != nullptr, 327);
    ++planet->space_docks;
  }
  // A separate pass, because the main loop assigns each hex's flags outright and would wipe a mark
  // set early on a later neighbour.
  for (int i = 0; i < num_black_hole_hexes; ++i) {
    const int hole = black_hole_hexes[i];
    map_check(hole >= 0 && hole <= space_map.last_hex, 850);
    int around[6];
    the_rules.hex_neighbours(hole, around, &space_map);
    // A negative neighbour lies off the map.
    for (int n : around)
      if (n >= 0) space_map.hexes[n].flags |= HEX_NEXT_TO_BLACK_HOLE;
  }
  return 0;
}

void free_loaded_maps() {
  // Every live unit goes back to the free list once: those on a map and
  // those carried in transports (which are only in their owner's list).
  std::vector<unit*> units;
  // A unit can be in both a map's list and its owner's, and the set lets it through once. Nothing
  // is released until every list has been walked.
  kv::flat_set<const unit*> met;
  auto collect = [&units, &met](unit* u, unit* unit::*next) {
    for (; u != nullptr; u = u->*next)
      if (u->live() && met.insert(u)) units.push_back(u);
  };
  collect(space_map.units, &unit::next_on_map);
  for (map_record& p : planet_maps) collect(p.units, &unit::next_on_map);
  for (player& p : players) collect(p.units, &unit::next_of_owner);
  // From the highest address down: the free list then runs up through
  // memory, and the next load, taking its records from the head, walks it in
  // order.
  std::sort(units.begin(), units.end(), std::greater<unit*>());
  for (unit* u : units) release_unit_record(u);
  auto free_set = [](uint32_t*& set) {
    // The size is that of a set for MAX_HEXES hexes, whatever the map's own hex count.
    if (set != nullptr) mem_free_sized(set, static_cast<size_t>(bitset_words(MAX_HEXES)) * 4, 3652);
    set = nullptr;
  };
  auto free_map = [&free_set](map_record& m) {
    // The list is just dropped, as its records have already been released above.
    m.units = nullptr;
    free_set(m.in_sight);
    free_set(m.deploy_set);
    clear_view_slots(&m);
    if (m.view) tactical_map_free(m.view);
    m.view = nullptr;
    while (m.landing_zones) {
      landing_zone* next = m.landing_zones->next;
      delete m.landing_zones;
      m.landing_zones = next;
    }
  };
  // On a planet hex the object points into planet_maps, so only asteroid events are freed here.
  for (HexState& h : space_map.hexes)
    if ((h.flags & HEX_ASTEROID) && !(h.flags & HEX_PLANET) && h.object) free_space_event(h.object);
  free_map(space_map);
  for (map_record& p : planet_maps) free_map(p);
  free_all_cities();
  // Comes last, as the steps above still read the hexes and planet records.
  clear_world_tables();
}
