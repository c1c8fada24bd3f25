/*
 * Turns the bytes of a planet map file into a planet record, its map view and the cities, landing
 * zones and units on it. The file is read whole, then a cursor takes three header words and three
 * or four words per hex, strictly in file order. Each hex gets its owner and flags first, then its
 * city, its terrain picture, a pre-placed unit and last its overlay. The unit type tables must be
 * filled before a predefined battle is loaded, because shapes are looked up in them.
 */
#include "world/planet_map_file.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/random.h"
#include "base/record_layout.h"
#include "platform/paths.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/map.h"
#include "world/space_map_file.h"
#include "world/bldscen.h"
#include "world/space_event.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {


// Lets unique_ptr close the file on every way out, including an exception; it is not called for a
// null pointer.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// The whole planet map file; missing (498), too large (500) or short (3768)
// files are fatal.
std::vector<uint8_t> read_planet_file(const char* path) {
  std::unique_ptr<FILE, FileCloser> file(platform::open_file(path, "rb"));
  std::vector<uint8_t> data;
  if (!file) {
    map_file_hint(498, path);
    return data;
  }
  FILE* f = file.get();
  // Stays -1 when the seek fails, so one test below covers a failed seek and a failed ftell.
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) map_file_hint(3768, path);
  // A file of exactly kPlanetFileMax bytes is still accepted.
  if (size > static_cast<long>(kPlanetFileMax)) map_file_hint(500, path);
  data.resize(static_cast<size_t>(size));
  // Items of one byte make the result a byte count, so a partial read shows. An empty file passes
  // here and fails at the cursor's first word.
  if (std::fread(data.data(), 1, data.size(), f) != data.size()) map_file_hint(3768, path);
  return data;
}

// Reads little-endian words from the file's bytes, never past their end.
class Cursor {
 public:
  // Keeps a reference to the bytes and the bare path pointer, so both must outlive the cursor.
  Cursor(const std::vector<uint8_t>& data, const char* path) : data_(data), path_(path) {}
  int32_t i32() {
    // pos_ moves only after this test and so never passes the size, which keeps the unsigned
    // subtraction from wrapping. With 10 bytes, the third read finds 2 left and fails.
    if (data_.size() - pos_ < 4) {
      map_file_hint(kPlanetMapTruncated, path_);
      return 0;
    }
    // The cast brings back the sign: bytes FF FF FF FF give -1, which the shape and landing zone
    // words use for "none".
    int32_t v = static_cast<int32_t>(kv::get_le(data_.data() + pos_, 4));
    pos_ += 4;
    return v;
  }

 private:
  const std::vector<uint8_t>& data_;
  const char* path_;
  size_t pos_ = 0;
};

// Only the first frame number depends on the terrain set; an unknown set leaves the view's frames
// as they were.
void set_grid_frames(tactical_map* view, int terrain_set) {
  switch (terrain_set) {
    case TERRAIN_SET_MARS: tactical_map_set_grid_frames(view, 3, 5, 0); break;
    case TERRAIN_SET_VENUS: tactical_map_set_grid_frames(view, 1, 5, 0); break;
    case TERRAIN_SET_EARTH: tactical_map_set_grid_frames(view, 2, 5, 0); break;
    case TERRAIN_SET_MOON: tactical_map_set_grid_frames(view, 0, 5, 0); break;
    default: break;
  }
}

// The terrain layer of a hex by the planet's terrain set.
void set_terrain_layer(tactical_map* view, int terrain_set, int hex, uint32_t f, int cls, int picture) {
  // The range test sits in here so that it runs just before the picture is used as a frame of the
  // chosen shape file.
  auto terrain = [&](const char* shapes) {
    map_check(picture >= 0 && picture < kMaxMapFrame, kBadMapFrame);
    tactical_hex_set_terrain(view, hex, cls, picture, shapes);
  };
  // The first matching flag picks the shape file, while in cls the last match wins: on Venus,
  // mountain with lake (0x12) has the lake class but the mountain picture. An unknown set gets no
  // terrain layer.
  switch (terrain_set) {
    case TERRAIN_SET_MARS:
      if (f & PLANET_FILE_CRATER) {
        terrain("shapes\\mrscrat1.shp");
      } else if (f & PLANET_FILE_MOUNTAIN) {
        terrain("shapes\\marsmnt1.shp");
      } else if (f & PLANET_FILE_RIVER) {
        // The file's picture number belongs to the river overlay here, so the ground beneath takes
        // a random picture.
        tactical_hex_set_terrain(view, hex, cls, random_range(0, 30), "shapes\\marshex.shp");
        map_check(picture >= 0 && picture < kMaxMapFrame, 3667);
        tactical_hex_set_overlay(view, hex, picture, "shapes\\mrsriv1.shp");
        tactical_hex_set_cycling(view, hex, 1);
      } else {
        terrain("shapes\\marshex.shp");
      }
      break;
    case TERRAIN_SET_VENUS:
      if (f & PLANET_FILE_MOUNTAIN) terrain("shapes\\vmnt1.shp");
      else if (f & PLANET_FILE_FOREST) terrain("shapes\\vfor1.shp");
      else if (f & PLANET_FILE_LAKE) terrain("shapes\\vlake1.shp");
      else terrain("shapes\\venushex.shp");
      break;
    case TERRAIN_SET_EARTH:
      if (f & PLANET_FILE_MOUNTAIN) terrain("shapes\\emnt1.shp");
      else if (f & PLANET_FILE_FOREST) terrain("shapes\\efor1.shp");
      else if (f & PLANET_FILE_LAKE) terrain("shapes\\elake1.shp");
      else if (f & PLANET_FILE_RIVER) terrain("shapes\\eriv1.shp");
      else terrain("shapes\\earthhex.shp");
      break;
    case TERRAIN_SET_MOON:
      if (f & PLANET_FILE_CRATER) terrain("shapes\\moncrat1.shp");
      else if (f & PLANET_FILE_MOUNTAIN) terrain("shapes\\moonmnt1.shp");
      else terrain("shapes\\moonhex.shp");
      break;
    default:
      break;
  }
}

// Places a pre-placed ground unit of a predefined battle.
void place_ground_unit(map_record& planet, int hex, int32_t shape, int hex_owner, const char* path) {
  // The caller passes only shapes of 0 or more; this guards the upper end before the table is
  // indexed.
  if (shape >= num_unit_types) map_file_hint(241, path);
  int type = G_ShapeToUnit[shape];
  map_check(type >= 0 && type < num_unit_types, 241);
  const unit_type* t = &unit_types[type];
  if (t->installation) {
    map_check(t->ground != 0, 328);
    // On a hex held by a race, the file's building is swapped for that race's own of the same
    // class, tech facilities counting as factories. Without a race the file's type stays.
    if (valid_race(hex_owner)) {
      const int cls = t->unit_class == kGroundClassTechFacility ? kGroundClassFactory : t->unit_class;
      type = ground_type_table[hex_owner][cls][1];
      // A race without a level-1 building of that class has no replacement.
      map_check(type >= 0 && type < num_unit_types && unit_types[type].ground, 328);
    }
  }
  // A negative type after the remap means that nothing is placed; otherwise t must be fetched
  // again, as the type may have changed.
  remap_unit_type_to_battle(&type);
  if (type < 0) return;
  t = &unit_types[type];
  const int race = t->race;
  // Runs before the player tests, so a race explores the space hex even if its unit is not placed.
  // A planet without a valid space hex skips it.
  if (planet.planet_hex >= 0 && static_cast<size_t>(planet.planet_hex) < space_map.hexes.size())
    explore_space_hex(space_map.hexes[planet.planet_hex], race);
  // A mobile unit brings its race into the game, as invader unless it owns the planet. An
  // installation does not, and is dropped below if its race has no player.
  if (!t->installation && !race_has_player[race]) {
    add_player_for_race(race);
    if (race != planet.owner) planet.invader = race;
  }
  if (!race_has_player[race]) return;
  // With this option the unit's cost is credited instead of the unit being placed, up to 5000:
  // 4900 plus a cost of 300 gives 5000.
  if (game_state.option_bits2 & OPT2_RP_ONLY) {
    player& p = players[race_slot[race]];
    p.rp += t->cost;
    if (p.rp > 5000) p.rp = 5000;
  } else {
    new_unit(&planet, hex, type);
  }
}

// A random war has no players while its maps are read: the city hangs on the
// planet only, and the war generator gives it its owner and player list.
void new_war_city(map_record& planet, int hex, int race) {
  // Needs planet.view and planet.hexes set up beforehand. The city goes to the head of the
  // planet's list, so later hexes come first.
  city* c = new city();
  c->map = &planet;
  c->hex = hex;
  c->view = planet.view;
  c->owner = race;
  c->next_on_map = planet.cities;
  planet.cities = c;
  planet.hexes[static_cast<size_t>(hex)].object = c;
}

}  // namespace

namespace {
// Each row pairs a file flag with its hex bit and terrain class. Row order matters because the
// last match sets the class: 0x21, forest and city, gives city.
constexpr map_flag_rule kPlanetRules[] = {
    {PLANET_FILE_FOREST, HEX_FOREST, TERRAIN_FOREST},
    {PLANET_FILE_MOUNTAIN, HEX_MOUNTAIN, TERRAIN_MOUNTAIN},
    {PLANET_FILE_CRATER, HEX_CRATER, TERRAIN_CRATER},
    {PLANET_FILE_RIVER, HEX_RIVER, TERRAIN_RIVER},
    {PLANET_FILE_LAKE, HEX_LAKE, TERRAIN_LAKE},
    {PLANET_FILE_CITY, HEX_CITY, TERRAIN_CITY},
    {PLANET_FILE_LANDING_ZONE, HEX_LANDING_ZONE, TERRAIN_LANDING_ZONE},
};
constexpr int kPlanetRuleCount = static_cast<int>(std::size(kPlanetRules));
}  // namespace

int planet_terrain_class(uint32_t f) { return terrain_class_by_rules(f, TERRAIN_CLEAR, kPlanetRules, kPlanetRuleCount); }

uint32_t planet_hex_terrain_flags(uint32_t f) { return hex_bits_by_rules(f, kPlanetRules, kPlanetRuleCount); }

int load_planet_map(int index, const char* path, const char* display_name, int space_hex, int owner) {
  KV_CHECK(index >= 0 && index < MAX_PLANETS, kTooManyPlanets);
  map_file_scope reading(path);
  const std::vector<uint8_t> data = read_planet_file(path);
  Cursor in(data, path);

  map_record& planet = planet_maps[index];
  planet.planet_hex = space_hex;
  planet.round_counter = 0;
  planet.planet_index = index;
  planet.name = display_name;

  // A planet of no race stays out of every planet list.
  if (valid_race(owner)) {
    const int slot = race_has_player[owner] ? race_slot[owner] : add_player_for_race(owner);
    if (valid_slot(slot)) {
      // The link lies in the planet record itself, so a planet can be in only one player's list at
      // a time.
      planet.next_planet_of_owner = players[slot].planets;
      players[slot].planets = &planet;
    }
  }
  planet.owner = owner;
  planet.first_owner = owner;
  // Must be reset before the hex loop, where place_ground_unit may set it.
  planet.invader = -1;  // no battle until one is found
  planet.flags &= ~MAP_AI_PURCHASE_MARK;

  const int32_t columns = in.i32();
  const int32_t rows = in.i32();
  const int32_t terrain_set = in.i32();
  // The single limits are tested first, so huge header words are never multiplied.
  if (columns < 1 || rows < 1 || columns > MAX_HEXES || rows > MAX_HEXES || columns * rows > MAX_HEXES)
    map_file_hint(kBadPlanetMapSize, path);
  planet.columns = columns;
  planet.rows = rows;
  planet.terrain_set = terrain_set;
  // The last valid index, not the count: 40 by 30 gives 1199, hence the <= in the hex loop.
  planet.last_hex = columns * rows - 1;
  planet.units = nullptr;

  tactical_map* view = tactical_map_create(columns, rows);
  // Stored before the hexes are read, because new_war_city copies the view from the planet.
  planet.view = view;
  tactical_map_set_geometry(view, 59, 50, 29, 25, 30, 15);
  tactical_map_set_pane(view, 24, 28, 510, 400);
  tactical_map_set_grid_shapes(view, "shapes\\hexlines.shp");
  set_grid_frames(view, terrain_set);
  tactical_map_show_markers(view, 1);
  planet.hexes.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), HexState{});

  const bool predefined = game_state.custom_war == 0;
  for (int hex = 0; hex <= planet.last_hex; ++hex) {
    HexState& h = planet.hexes[hex];
    h.view = view;
    const int32_t picture = in.i32();
    const int32_t shape = in.i32();
    const uint32_t flags = static_cast<uint32_t>(in.i32());
    const bool is_zone = (flags & PLANET_FILE_LANDING_ZONE) != 0;
    const bool city_hex = (flags & PLANET_FILE_CITY) != 0;
    // The fourth word exists only for zones and cities, so a record takes 12 or 16 bytes. Reading
    // it for another hex would shift every record after it.
    const int32_t extra = (is_zone || city_hex) ? in.i32() : 0;

    int hex_owner = map_file_owner(flags);
    // A hex that names no race falls to the planet's owner, which may itself be no race.
    if (hex_owner == NO_RACE) hex_owner = owner;
    const int cls = planet_terrain_class(flags);
    h.flags = planet_hex_terrain_flags(flags);
    // Comes after the flags, which the line above replaces as a whole.
    h.set_owner(hex_owner);
    // Holding a single hex is enough to get a player, and it happens before a city or unit is
    // placed there.
    if (valid_race(hex_owner) && !race_has_player[hex_owner]) add_player_for_race(hex_owner);

    if (city_hex) {
      map_check(valid_race(hex_owner), 585);
      if (predefined)
        new_city(&planet, hex, hex_owner);
      else
        new_war_city(planet, hex, hex_owner);
    }
    // Put at the head of the list, so zones end up in reverse hex order.
    if (is_zone) planet.landing_zones = new landing_zone{hex, planet.landing_zones};

    set_terrain_layer(view, terrain_set, hex, flags, cls, picture);

    if (shape >= 0 && predefined) place_ground_unit(planet, hex, shape, hex_owner, path);

    // Tested before the city, so on a hex with both flags the extra word is the zone's.
    if (is_zone) {
      if (extra >= 0) {
        // Zone pictures start at every fourth frame: 3 gives frame 12. The 64-bit product keeps a
        // huge word from overflowing before the range check.
        const int64_t frame = int64_t{extra} * 4;
        map_check(frame < kMaxMapFrame, 3666);
        tactical_hex_set_overlay(view, hex, static_cast<int>(frame), "shapes\\lzone.shp");
        tactical_hex_set_cycling(view, hex, 1);
        tactical_hex_set_phased(view, hex, 1);
      }
    } else if (city_hex) {
      // Unlike a zone, a city must have a picture, so a negative word is fatal.
      map_check(extra >= 0 && extra < kMaxMapFrame, 3665);
      tactical_hex_set_overlay(view, hex, extra, "shapes\\ctytile.shp");
      // Race 0 gives level 1, so a city's level is never 0.
      tactical_hex_set_level(view, hex, hex_owner + 1);
      tactical_hex_set_cycling(view, hex, 1);
    }
  }
  return 0;
}
