// The marks the units of a map leave in the move map (their zones of
// control, seen from the moving unit's owner) and the bounds within which the
// move map was written, so that a clear goes no further.
#include "rules/move_map_zones.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/bitset.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "rules/move_map.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/sight.h"
#include "world/unit.h"
#include "world/unit_places.h"

// The two extra hexes of a Military Complex: its neighbours in slots 4 and 5
// (missing ones come back as NO_HEX).
void complex_extra(const unit* u, const map_record* map, int out[2]) {
  int n[6];
  the_rules.hex_neighbours(u->hex, n, map);
  out[0] = n[SLOT_RIGHT_UPPER];
  out[1] = n[SLOT_RIGHT_LOWER];
}

namespace {

// The move map is zero outside what was written since its last clear: a box
// of columns and rows of a map around a search's unit, and a run of hexes
// [first, end) for the writes of the whole map and those told one by one. A
// clear goes no further.
struct written_region {
  int rows = 0;                    // of the box's map; 0: no box
  int col_first = 0, col_last = -1;
  int row_first = 0, row_last = -1;
  int first = 0, end = MAX_HEXES;  // the run
};
written_region written;

bool in_written(const written_region& w, int hex) {
  if (hex >= w.first && hex < w.end) return true;
  if (w.rows <= 0) return false;
  const int col = hex / w.rows, row = hex % w.rows;
  return col >= w.col_first && col <= w.col_last && row >= w.row_first && row <= w.row_last;
}

void clear_written() {
#ifdef KV_VERIFY_CACHES
  static const move_map_entry zero{};
  const written_region& w = written;
  for (int h = 0, col = 0, row = 0; h < MAX_HEXES; ++h) {
    const bool in_box = w.rows > 0 && col >= w.col_first && col <= w.col_last && row >= w.row_first && row <= w.row_last;
    if (!in_box && (h < w.first || h >= w.end))
      KV_VERIFY_CACHE(std::memcmp(&move_map[h], &zero, sizeof zero) == 0, "the move map outside its writes");
    if (w.rows > 0 && ++row == w.rows) row = 0, ++col;
  }
#endif
  if (written.end > written.first)
    std::memset(move_map + written.first, 0, sizeof move_map[0] * static_cast<size_t>(written.end - written.first));
  if (written.rows > 0 && written.row_last >= written.row_first) {
    const size_t run = static_cast<size_t>(written.row_last - written.row_first + 1);
    for (int c = written.col_first; c <= written.col_last; ++c)
      std::memset(move_map + c * written.rows + written.row_first, 0, sizeof move_map[0] * run);
  }
  written = written_region{};
  written.end = 0;
}

// Clears the move map and marks the mover's start. What follows writes
// only within `radius` of the start (-1: anywhere on the map): the columns
// that far to either side, and the rows one farther up and down.
void clear_for(const unit* mover, const map_record* map, int radius) {
  clear_written();
  const int end = std::min(map->last_hex + 1, MAX_HEXES);
  if (radius >= 0 && map->rows > 0) {
    const int rows = map->rows;
    const int col = mover->hex / rows, row = mover->hex % rows;
    const int col_first = std::max(col - radius, 0), col_last = col + radius;
    const int row_first = std::max(row - radius - 1, 0), row_last = std::min(row + radius + 1, rows - 1);
    if (std::min(col_last, (end - 1) / rows) * rows + row_last < end) {
      written.rows = rows;
      written.col_first = col_first;
      written.col_last = std::min(col_last, (end - 1) / rows);
      written.row_first = row_first;
      written.row_last = row_last;
    } else {
      // A map cut short in its last column: the whole columns.
      written.first = col_first * rows;
      written.end = std::min((col_last + 1) * rows, end);
    }
  } else {
    written.end = end;
  }
  move_map[mover->hex].search_marks = MS_START;
}

// Set by mark_unit: a unit's hex (or a Military Complex's extra hex) held
// another unit's marks already, and a ship of another player was marked.
bool marked_twice = false;
bool marked_foreign_ship = false;

// The marks one unit of the map leaves in and around its hex, seen from the
// mover's owner. Only the blocking mark of the unit's own hex is read, and
// only for a ship of another player, so the marks of a hex depend on the
// units within two hexes of it, taken in the map's list order only where
// such a ship shares its hex with another unit's marks.
// The hexes of a table written, as far as its room goes.
struct hex_log {
  static constexpr int kRoom = 4096;
  int32_t hexes[kRoom];
  int count = 0;
  bool overflowed = false;  // more hexes were written than listed
  void add(int hex) {
    if (count < kRoom)
      hexes[count++] = hex;
    else
      overflowed = true;
  }
};

// With `log`, every hex written is added to it.
inline void mark_unit(const unit* u, const unit* mover, const map_record* map, const int32_t* table,
                      move_map_entry* marks = move_map, hex_log* log = nullptr) {
  KV_CHECK(u->live(), 952);
  KV_CHECK(u->hex >= 0 && u->hex < MAX_HEXES, 91);
  KV_CHECK(u->hex <= map->last_hex, 617);
  const int hex = u->hex;
  const bool ground = is_ground_unit(u);
  const bool air = in_air_layer(u);
  int extra[2] = {NO_HEX, NO_HEX};
  if (is_military_complex(u)) complex_extra(u, map, extra);
  auto mark_footprint = [&](uint8_t bits) {
    for (int h : extra)
      if (h >= 0) marks[h].unit_marks |= bits;
  };
  constexpr uint8_t kStanding = MM_SURFACE_UNIT | MM_AIR_UNIT;
  if (log != nullptr) {
    log->add(hex);
    for (int h : extra)
      if (h >= 0) log->add(h);
  }
  move_map_entry& here = marks[hex];
  if (here.unit_marks & kStanding) marked_twice = true;
  for (int h : extra)
    if (h >= 0 && (marks[h].unit_marks & kStanding)) marked_twice = true;
  if (!ground && u->owner != mover->owner) marked_foreign_ship = true;
  here.unit_marks |= air ? MM_AIR_UNIT : MM_SURFACE_UNIT;
  if (ground) {
    if (is_installation(u)) here.unit_marks |= MM_BUILDING;
    mark_footprint(MM_SURFACE_UNIT | MM_BUILDING);
  }
  if (u->owner == mover->owner) {
    here.unit_marks |= MM_BLOCKING;
    mark_footprint(MM_BLOCKING);
    return;
  }
  here.unit_marks |= air ? MM_FOREIGN_AIR : MM_FOREIGN_SURFACE;
  if (ground) {
    here.unit_marks |= MM_BLOCKING;
    mark_footprint(MM_BLOCKING);
  } else if (map->is_space() && map->in_sight != nullptr && bitset_test(hex + 1, map->in_sight) &&
             !hex_newly_seen(hex) && the_rules.subether_ship_revealed(hex, 0)) {
    here.unit_marks |= MM_BLOCKING;
  }
  if (is_installation(u)) return;
  const bool blocking = (here.unit_marks & MM_BLOCKING) != 0;
  int n[6];
  if (table != nullptr)
    for (int k = 0; k < 6; ++k) n[k] = table[static_cast<size_t>(hex) * 6 + static_cast<size_t>(k)];
  else
    the_rules.hex_neighbours(hex, n, map);
  for (int h : n) {
    if (h < 0) continue;
    if (log != nullptr) log->add(h);
    move_map_entry& e = marks[h];
    e.unit_marks |= MM_NEXT_TO_FOREIGN;
    if (!air) e.unit_marks |= MM_NEXT_TO_FOREIGN_SURFACE;
    if (air) e.search_marks |= MS_NEXT_TO_FOREIGN_AIR;
    e.search_marks |= blocking ? MS_NEXT_TO_BLOCKING : MS_NEXT_TO_HIDDEN;
  }
}

std::vector<unit*> near_units;

// The marks of the units gathered near the mover (and perhaps units off the
// map, passed over), taken in any order; false when they could hang on the
// order.
bool mark_in_any_order(const unit* mover, const map_record* map, const int32_t* table) {
  marked_twice = false;
  marked_foreign_ship = false;
  for (const unit* u : near_units)
    if (u->hex >= 0 && u->hex <= map->last_hex && static_cast<size_t>(u->hex) < map->hexes.size())
      mark_unit(u, mover, map, table);  // near; the others stand off the map
  return !(marked_twice && marked_foreign_ship);
}

// The zones of control of a whole planet seen from one owner, kept for the
// next units of that owner selected there: the units of a side are
// selected one after the other, and while none of the planet's units comes,
// goes, moves or changes type or hands, every one of them is given the same
// marks. On a planet the marks hang on nothing else (no ship and no sight).
struct zones_key {
  const map_record* map = nullptr;
  const HexState* hexes = nullptr;
  const unit* head = nullptr;  // of the map's list
  int columns = 0, rows = 0, last_hex = -1;
  int owner = -1;
  uint64_t places = 0;  // unit_places_changes_on(map)
  uint64_t owners = 0;  // owner_lists_changes()
  bool operator==(const zones_key&) const = default;
};

zones_key zones_key_of(const unit* mover, const map_record* map) {
  return zones_key{map,       map->hexes.data(), map->units, map->columns, map->rows, map->last_hex, mover->owner,
                   unit_places_changes_on(map), owner_lists_changes()};
}

// The key last asked for, and whether its marks were made: they are made
// when the same key is asked a second time, so that a planet whose units
// move between selections pays no whole walk for each.
zones_key kept_key;
bool kept_made = false;
move_map_entry kept_marks[MAX_HEXES];
// The hexes of kept_marks written when they were made (the rest is clear),
// so that making them again clears no more than those.
hex_log kept_written;

// The marks of every unit of the planet's list standing on it, in the
// list's order, into the table. Without a log the table is cleared up to the
// map's last hex first; with one, the table is clear but for the hexes the
// log holds (all of it once the log overflowed), which are cleared, and the
// log then holds the hexes written.
void mark_whole_planet(const unit* mover, const map_record* map, move_map_entry* marks, hex_log* log = nullptr) {
  if (log == nullptr) {
    const size_t end = static_cast<size_t>(std::min(map->last_hex + 1, MAX_HEXES));
    std::memset(marks, 0, sizeof marks[0] * end);
  } else {
    if (log->overflowed)
      std::memset(marks, 0, sizeof marks[0] * MAX_HEXES);
    else
      for (int i = 0; i < log->count; ++i) marks[log->hexes[i]] = move_map_entry{};
    log->count = 0;
    log->overflowed = false;
#ifdef KV_VERIFY_CACHES
    static const move_map_entry zero{};
    for (int h = 0; h < MAX_HEXES; ++h)
      KV_VERIFY_CACHE(std::memcmp(&marks[h], &zero, sizeof zero) == 0, "the kept zones of control cleared");
#endif
  }
  const int32_t* table = play_area_neighbours(map);
  int guard = 0;
  for (const unit* u = map->units; u != nullptr && ++guard < 1000000; u = u->next_on_map)
    if (u->hex >= 0 && u->hex <= map->last_hex && static_cast<size_t>(u->hex) < map->hexes.size())
      mark_unit(u, mover, map, table, marks, log);
}

// The kept marks of the mover's planet and owner, made on the second ask;
// null when they are not kept for it.
const move_map_entry* kept_zones_for(const unit* mover, const map_record* map) {
  // Only where the place index answers for the mover's hex (a planet of the
  // game with its hexes).
  if (map < planet_maps || map >= planet_maps + MAX_PLANETS || map->rows <= 0 || map->columns <= 0) return nullptr;
  if (mover->hex > map->last_hex || static_cast<size_t>(mover->hex) >= map->hexes.size()) return nullptr;
  const zones_key key = zones_key_of(mover, map);
  if (!(key == kept_key)) {
    kept_key = key;
    kept_made = false;
    return nullptr;
  }
  if (!kept_made) {
    mark_whole_planet(mover, map, kept_marks, &kept_written);
    kept_made = true;
  }
#ifdef KV_VERIFY_CACHES
  static move_map_entry walked[MAX_HEXES];
  mark_whole_planet(mover, map, walked);
  KV_VERIFY_CACHE(std::memcmp(walked, kept_marks, sizeof walked[0] * static_cast<size_t>(map->last_hex + 1)) == 0,
                  "the kept zones of control of a planet");
#endif
  return kept_marks;
}

// Copies the kept marks over what clear_for cleared; the start's mark is
// set again after.
void copy_written(const move_map_entry* marks) {
  if (written.end > written.first)
    std::memcpy(move_map + written.first, marks + written.first,
                sizeof move_map[0] * static_cast<size_t>(written.end - written.first));
  if (written.rows > 0 && written.row_last >= written.row_first) {
    const size_t run = static_cast<size_t>(written.row_last - written.row_first + 1);
    for (int c = written.col_first; c <= written.col_last; ++c) {
      const int from = c * written.rows + written.row_first;
      std::memcpy(move_map + from, marks + from, sizeof move_map[0] * run);
    }
  }
}

}  // namespace

// mark_zones_of_control as far as reach from the mover's hex: there every
// mark is the whole walk's, made from the units near enough to leave one
// (their marks are as in list order, the units taken in that order where it
// matters); farther out marks may be missing. A hex's marks come from the
// units within a hex of it, and from two hexes away only through a ship,
// whose hex another unit may have marked blocking first (a Military
// Complex's hex beside it): where no ship of another player stands near, the
// units within reach + 1 are enough, else those within reach + 2 are taken.
// On a planet the whole walk's marks kept for the mover's owner are copied
// instead, as far as the search reads them.
// False (nothing done) when the place index cannot answer for the map.
bool mark_zones_near(const unit* mover, int reach) {
  map_record* map = current_map;
  KV_CHECK(mover->map == map && map != nullptr, 4032);
  KV_CHECK(mover->hex >= 0 && mover->hex < MAX_HEXES, 90);
  const int32_t* table = play_area_neighbours(map);
  // A planet map holds no ships in a war: its units within reach + 1 first.
  int radius = map->is_space() ? reach + 2 : reach + 1;
  bool in_order = false;
  if (const move_map_entry* kept = kept_zones_for(mover, map)) {
    // The whole walk's marks, as far as the search reads them.
    clear_for(mover, map, reach);
    copy_written(kept);
    move_map[mover->hex].search_marks |= MS_START;
    in_order = true;  // made in the list's order
  } else {
    if (!unit_candidates_near_hex(map, mover->hex, radius, near_units)) return false;
    // The units' marks reach a hex past them; the search stays within reach.
    clear_for(mover, map, radius + 1);
    bool in_any_order = mark_in_any_order(mover, map, table);
    if (radius == reach + 1 && marked_foreign_ship) {
      radius = reach + 2;
      if (!unit_candidates_near_hex(map, mover->hex, radius, near_units)) return false;
      clear_for(mover, map, radius + 1);
      in_any_order = mark_in_any_order(mover, map, table);
    }
    if (!in_any_order) {
      if (!units_near_hex(map, mover->hex, radius, near_units)) return false;
      clear_for(mover, map, radius + 1);
      for (const unit* u : near_units) mark_unit(u, mover, map, table);
      in_order = true;
    }
  }
#ifdef KV_VERIFY_CACHES
  if (!in_order) {
    // The same marks as the units taken in list order, everywhere.
    static move_map_entry any_order[MAX_HEXES];
    std::memcpy(any_order, move_map, sizeof move_map);
    KV_VERIFY_CACHE(units_near_hex(map, mover->hex, radius, near_units), "units near a mover");
    clear_for(mover, map, radius + 1);
    for (const unit* u : near_units) mark_unit(u, mover, map, table);
    KV_VERIFY_CACHE(std::memcmp(any_order, move_map, sizeof move_map) == 0, "zones of control in any order");
  }
#else
  (void)in_order;
#endif
#ifdef KV_VERIFY_CACHES
  static move_map_entry near[MAX_HEXES];
  std::memcpy(near, move_map, sizeof move_map);
  const written_region kept = written;
  mark_zones_of_control(mover);
  const hex_ruler from(map, mover->hex);
  for (int h = 0; h <= map->last_hex; ++h)
    if (from.to(h) <= reach)
      KV_VERIFY_CACHE(std::memcmp(&near[h], &move_map[h], sizeof near[h]) == 0, "zones of control near a unit");
  std::memcpy(move_map, near, sizeof move_map);
  written = kept;
#endif
  return true;
}


void mark_zones_of_control(const unit* mover) {
  map_record* map = current_map;
  KV_CHECK(mover->map == map && map != nullptr, 4032);
  KV_CHECK(mover->hex >= 0 && mover->hex < MAX_HEXES, 90);
  clear_for(mover, map, -1);
  const int32_t* table = play_area_neighbours(map);
  int guard = 0;
  for (const unit* u = map->units; u != nullptr && ++guard < 1000000; u = u->next_on_map) mark_unit(u, mover, map, table);
}

void mark_hex_blocking(int hex) {
  if (hex >= 0 && hex < MAX_HEXES) {
    move_map[hex].unit_marks |= MM_BLOCKING;
    note_move_map_write(hex);
  }
}

void note_move_map_write(int hex) {
  if (hex < 0 || hex >= MAX_HEXES || in_written(written, hex)) return;
  if (written.end <= written.first) {
    written.first = hex;
    written.end = hex + 1;
    return;
  }
  written.first = std::min(written.first, hex);
  written.end = std::max(written.end, hex + 1);
}
