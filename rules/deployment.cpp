// Deployment hexes: the per-map set of placement hexes, the walk that fills
// it around a centre, and the placement rules of each kind of unit.
#include "rules/deployment.h"

#include <bit>
#include <initializer_list>

#include "base/bitset.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "rules/media_hooks.h"
#include "rules/turn_control.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// Ground and space types number their classes separately, so these numbers mean something only
// once type->ground has been tested; each use below does that first.
constexpr int kMilArtillery = 4, kMilInfantry = 8, kFactory = 19;
constexpr int kPlacementTable = 3;  // colour table kind of placement display
constexpr uint32_t kSpaceDockSite = 1u << 2;  // map_record flags: a Space Dock may be built here

constexpr uint32_t kRoughTerrain = HEX_MOUNTAIN | HEX_LAKE | HEX_RIVER | HEX_FOREST | HEX_CRATER;
// Strict terrain: rough ground, and in space the hexes no ship may stand on.
// A planet hex is never a placement hex: no unit can stand on it.
constexpr uint32_t kStrictRefused =
    kRoughTerrain | HEX_ASTEROID | HEX_BLACK_HOLE | HEX_NEXT_TO_BLACK_HOLE | HEX_PLANET;

// The set is created on first use and stays with the map. It is indexed by hex + 1, so hex 0 is
// number 1.
uint32_t* deploy_set_of(map_record* map) {
  if (map->deploy_set == nullptr) map->deploy_set = bitset_alloc(MAX_HEXES);
  return map->deploy_set;
}

const HexState& hex_at(const map_record* map, int hex) { return map->hexes[static_cast<size_t>(hex)]; }

bool is_complex_type(const unit_type* t) { return t != nullptr && t->ground && t->unit_class == MILITARY_COMPLEX_CLASS; }

// Free for a Military Complex: no unit in either slot, no City or Landing
// Zone, no rough terrain.
bool complex_hex_free(const map_record* map, int hex) {
  // This test comes before hex_at, so a neighbour number of -1 can be passed in and counts as not
  // free.
  if (!hex_on_map(map, hex)) return false;
  const HexState& s = hex_at(map, hex);
  return s.ground == nullptr && s.air == nullptr && !(s.flags & (HEX_CITY | HEX_LANDING_ZONE | kRoughTerrain));
}

bool near_city(const map_record* map, int hex) {
  int city_flag = 0;
  the_rules.city_or_zone_adjacent(map, hex, &city_flag, nullptr);
  return city_flag != 0;
}

// One hex that passed: counted, and unless only counting, marked (and tinted).
struct area_marker {
  map_record* map;
  int tint;
  int count_only;
  // A Space Dock's site: only hexes whose own planet neighbour is this planet
  // (the one new_unit credits with the dock). Null: no such test.
  const map_record* dock_planet = nullptr;
  int count = 0;
  // The dock test stands before the count, so a counting run and a marking run give the same
  // number. Marking a hex twice leaves the set unchanged but counts twice.
  void take(int hex) {
    if (dock_planet != nullptr && the_rules.planet_adjacent_to_hex(hex) != dock_planet) return;
    ++count;
    if (count_only) return;
    bitset_set(hex + 1, deploy_set_of(map));
    if (tint) tactical_hex_set_tint(map->view, hex, 1);
  }
};

// Any unit in either slot blocks the hex. A null type skips the rules that depend on the type.
// Lakes, rivers and Landing Zones are refused in both modes, while mountains, forests and craters
// are refused only under strict terrain.
bool placement_ok(const map_record* map, int hex, const unit_type* type, bool strict) {
  KV_CHECK(hex_on_map(map, hex), 631);
  const HexState& s = hex_at(map, hex);
  if (s.ground != nullptr || s.air != nullptr) return false;
  if (type != nullptr && type->installation && (s.flags & HEX_CITY)) return false;
  if (s.flags & (HEX_LANDING_ZONE | HEX_LAKE | HEX_RIVER)) return false;
  if ((strict || map->is_space()) && (s.flags & kStrictRefused)) return false;
  // The 0 leaves out the test of the hex itself, which the lines above have already covered; the
  // two hexes to its right are still tested.
  if (is_complex_type(type) && !military_complex_site_ok(map, hex, 0)) return false;
  return true;
}

// Only a local human gets tinted hexes; for other players the set is filled just the same, without
// display.
int local_human_tint(int slot) { return player_kind(slot) == PT_LOCAL_HUMAN ? 1 : 0; }

// The player's units of a ground class on a map.
template <typename F>
void for_each_own_class(int slot, const map_record* map, int cls, F f) {
  // The guard ends the walk after a fixed number of steps, so a list linked into a ring cannot
  // hang the game.
  int guard = 0;
  for (unit* u = players[slot].units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner)
    if (u->map == map && u->type != nullptr && u->type->ground && u->type->unit_class == cls) f(u);
}

// Planets are matched by race, not by player slot. A Space Dock goes next to a planet that is
// flagged for one and has none yet; other space types go within two hexes of a planet that already
// has a dock.
void mark_space_types(int race, const unit_type* type, int tint) {
  const bool dock = type->unit_class == kSpaceClassSpaceDock;
  for (int i = 0; i < num_planet_maps; ++i) {
    const map_record& p = planet_maps[i];
    if (p.owner != race || !hex_on_map(&space_map, p.planet_hex)) continue;
    if (dock) {
      if ((p.flags & kSpaceDockSite) && p.space_docks == 0) mark_space_dock_sites(&planet_maps[i], type, tint, 0);
    } else if (p.space_docks > 0) {
      mark_deploy_area(&space_map, p.planet_hex, type, 2, tint, 1, 1, 0);
    }
  }
}

void mark_installations(int race, const unit_type* type, map_record* map, int tint) {
  int guard = 0;
  for (const city* c = map->cities; c != nullptr && ++guard < kListGuard; c = c->next_on_map) {
    // A city with two or more installations near it offers no further sites.
    if (c->owner != race || the_rules.count_installations_near_city(c) >= 2) continue;
    mark_deploy_area(map, c->hex, type, 1, tint, 1, 1, 0);
    int nb[6];
    the_rules.hex_neighbours(c->hex, nb, map);
    for (int h : nb) {
      if (h < 0) continue;
      const unit* u = hex_at(map, h).ground;
      // An installation beside the city extends the area by its own neighbours, so a site can lie
      // two hexes from the city. Hexes shared by both areas are simply marked again.
      if (u != nullptr && is_installation(u)) mark_deploy_area(map, h, type, 1, tint, 1, 1, 0);
    }
  }
}

// Cities are matched by race but factories by the player's unit list, hence both parameters. The
// city hex itself is offered when empty, and terrain is not strict, so militia may be placed in
// forest, on mountains or in craters.
void mark_militia(int slot, int race, const unit_type* type, map_record* map, int tint) {
  int guard = 0;
  for (const city* c = map->cities; c != nullptr && ++guard < kListGuard; c = c->next_on_map)
    if (c->owner == race) mark_deploy_area(map, c->hex, type, 2, tint, 0, 0, 0);
  for_each_own_class(slot, map, kFactory, [&](const unit* f) {
    KV_CHECK(f->hex != -1, 179);
    mark_deploy_area(map, f->hex, type, 1, tint, 1, 0, 0);
  });
}

// A Military Complex covers its own hex and the two to its right, so the area is the union of the
// rings around all three. A missing right-hand neighbour is an error here, since no valid site
// lacks one.
void mark_around_complexes(int slot, const unit_type* type, map_record* map, int tint) {
  for_each_own_class(slot, map, MILITARY_COMPLEX_CLASS, [&](const unit* mc) {
    KV_CHECK(mc->hex != -1, 180);
    int nb[6];
    the_rules.hex_neighbours(mc->hex, nb, map);
    KV_CHECK(nb[SLOT_RIGHT_UPPER] >= 0, 113);
    KV_CHECK(nb[SLOT_RIGHT_LOWER] >= 0, 114);
    for (int h : {mc->hex, nb[SLOT_RIGHT_UPPER], nb[SLOT_RIGHT_LOWER]}) mark_deploy_area(map, h, type, 1, tint, 1, 1, 0);
  });
}

}  // namespace

// An existing set is cleared in place. Since a map without a set gets one here, the is_deploy_hex
// queries can be used after this call even if nothing is marked.
void reset_deploy_set(map_record* map) {
  if (map == nullptr) return;
  if (map->deploy_set == nullptr)
    map->deploy_set = bitset_alloc(MAX_HEXES);
  else
    bitset_clear(map->deploy_set, MAX_HEXES);
}

void reset_deploy_hexes() { reset_deploy_set(current_map); }

void set_deploy_view(map_record* map) {
  if (map == nullptr) return;
  media_hook::select_lk_table(map, kPlacementTable);
  tactical_map_set_tint_mode(map->view, 1);
}

void show_deploy_view() { set_deploy_view(current_map); }

// The right-hand hexes must both be free, and at least one of the three must be in or next to a
// city. With test_hex 0 the caller answers for the state of the hex itself.
int military_complex_site_ok(const map_record* map, int hex, int test_hex) {
  if (!hex_on_map(map, hex)) return 0;
  if (test_hex && !complex_hex_free(map, hex)) return 0;
  int nb[6];
  the_rules.hex_neighbours(hex, nb, map);
  const int right_upper = nb[SLOT_RIGHT_UPPER], right_lower = nb[SLOT_RIGHT_LOWER];
  if (!complex_hex_free(map, right_upper) || !complex_hex_free(map, right_lower)) return 0;
  for (int h : {hex, right_upper, right_lower})
    if ((hex_at(map, h).flags & HEX_CITY) || near_city(map, h)) return 1;
  return 0;
}

namespace {

// Marks add to what the set already holds, so several areas can be joined; clearing it is the
// caller's task. The result counts the hexes that passed in this walk, not the bits newly set.
int mark_area(map_record* map, int centre, const unit_type* type, int radius, int tint, int skip_centre,
              int strict_terrain, int count_only, const map_record* dock_planet) {
  KV_CHECK(map != nullptr && map->rows > 0, 3965);
  KV_CHECK(hex_on_map(map, centre), 630);
  const bool strict = strict_terrain != 0 || map->is_space();
  area_marker marker{map, tint, count_only, dock_planet};
  // Extra first hexes of a Military Complex: the sites to the left of the centre.
  if (is_complex_type(type)) {
    int nb[6];
    the_rules.hex_neighbours(centre, nb, map);
    auto extra = [&](int from, std::initializer_list<int> slots) {
      if (from < 0) return;
      int around[6];
      the_rules.hex_neighbours(from, around, map);
      for (int k : slots)
        if (around[k] >= 0 && military_complex_site_ok(map, around[k], 1)) marker.take(around[k]);
    };
    // These sites lie two hexes from the centre, yet one of their right-hand hexes touches it: the
    // site above the left upper neighbour has its right lower hex directly above the centre. The
    // hex between the two left neighbours is listed only once, so it is not counted twice.
    extra(nb[SLOT_LEFT_UPPER], {SLOT_ABOVE, SLOT_LEFT_UPPER, SLOT_LEFT_LOWER});
    extra(nb[SLOT_LEFT_LOWER], {SLOT_BELOW, SLOT_LEFT_LOWER});
  }
  auto test = [&](int hex) {
    if (placement_ok(map, hex, type, strict)) marker.take(hex);
  };
  if (!skip_centre) test(centre);
  // The centre's column, alternately below and above.
  const int R = map->rows, C = map->columns, L = map->last_hex;
  // Hexes are numbered down each column: with 30 rows, hex 125 is column 4, row 5.
  const int c = centre / R, r = centre % R;
  for (int l = 1; l <= radius; ++l) {
    if (r + l <= R - 2 && centre + l <= L) test(centre + l);
    if (r - l >= 1) test(centre - l);
  }
  // The side columns, right then left, nearest first. The row limits are
  // taken before the column's half-hex shift, so the outermost ring stays
  // unmarked.
  for (int side = 1; side >= -1; side -= 2) {
    int odd_columns = 0;
    for (int k = 1; k <= radius; ++k) {
      const int col = c + side * k;
      if (col > C - 2 || col < 1) break;
      if (col % 2 == 1) ++odd_columns;
      // Each column further out holds one hex fewer. At radius 2 the centre column has 5, the next
      // 4 and the outer 3, which makes 19 in all.
      for (int j = 0; j < 2 * radius + 1 - k; ++j) {
        const int unshifted = r - radius + j;
        if (unshifted < 1) continue;
        if (unshifted >= R - 2) break;
        // Every odd column entered moves the start down one row. From hex 125 with 30 rows and
        // radius 2, column 5 takes unshifted rows 3 to 6 as rows 4 to 7, hexes 154 to 157; column
        // 6 adds no shift and takes rows 4 to 6, hexes 184 to 186.
        const int hex = col * R + unshifted + odd_columns;
        if (hex > L) continue;
        test(hex);
      }
    }
  }
  return marker.count;
}

}  // namespace

int mark_deploy_area(map_record* map, int centre, const unit_type* type, int radius, int tint, int skip_centre,
                     int strict_terrain, int count_only) {
  return mark_area(map, centre, type, radius, tint, skip_centre, strict_terrain, count_only, nullptr);
}

// A hex between two planets is a site only for the one planet_adjacent_to_hex returns, so the dock
// cannot be offered for one planet and credited to the other.
int mark_space_dock_sites(map_record* planet, const unit_type* type, int tint, int count_only) {
  KV_CHECK(planet != nullptr, 3965);
  return mark_area(&space_map, planet->planet_hex, type, 1, tint, 1, 1, count_only, planet);
}

// Counts without touching the set or the tints. With no type given, a city hex does not block.
int count_deploy_area(map_record* map, int centre, int radius, int skip_centre, int strict_terrain) {
  return mark_deploy_area(map, centre, nullptr, radius, 0, skip_centre, strict_terrain, 1);
}

void mark_deploy_hexes(int slot, const unit_type* type, map_record* map) {
  KV_CHECK(type != nullptr, 602);
  KV_CHECK(map != nullptr, 3965);
  // Cleared before the slot is checked, so an invalid slot leaves an empty set rather than the
  // previous one.
  reset_deploy_set(map);
  if (!valid_slot(slot)) return;
  const int race = players[slot].race;
  const int tint = local_human_tint(slot);
  if (!type->ground) {
    // Space types are marked in space_map's set whatever map is passed, while the reset above
    // clears the set of the passed map.
    mark_space_types(race, type, tint);
  } else if (type->installation) {
    mark_installations(race, type, map, tint);
  } else if (type->unit_class == kMilArtillery || type->unit_class == kMilInfantry) {
    mark_militia(slot, race, type, map, tint);
  } else {
    mark_around_complexes(slot, type, map, tint);
  }
}

void mark_deploy_for_type(int slot, int type_index) {
  if (type_index < 0) return;
  KV_CHECK(type_index < num_unit_types, 845);
  mark_deploy_hexes(slot, &unit_types[type_index], current_map);
}

// More lenient than placement_ok: units other than installations do not block a hex, and an
// existing Landing Zone is accepted. The marks are added to the set without clearing it.
int mark_landing_area(int hex, map_record* map, int tint) {
  KV_CHECK(map != nullptr && map->rows > 0, 3965);
  KV_CHECK(hex_on_map(map, hex), 635);
  int list[RADIUS_LIST_SIZE];
  const int n = radius_walk(map, hex, 2, list, RADIUS_LIST_SIZE);
  area_marker marker{map, tint, 0};
  for (int i = 0; i < n; ++i) {
    const HexState& s = hex_at(map, list[i]);
    if (s.flags & (HEX_CITY | kRoughTerrain)) continue;
    if (s.ground != nullptr && is_installation(s.ground)) continue;
    marker.take(list[i]);
  }
  return marker.count;
}

void mark_landing_area_here(int hex) { mark_landing_area(hex, current_map, 1); }

// The result counts units, not hexes: a ground and an air unit on one hex give 2 but a single
// mark. Owners are not compared, nothing is tinted, and earlier marks stay.
int mark_loadable_unit_hexes(map_record* map) {
  if (map == nullptr) return 0;
  uint32_t* set = deploy_set_of(map);
  int count = 0, guard = 0;
  for (const unit* u = map->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) {
    if (u->type == nullptr || !hex_on_map(map, u->hex) || is_installation(u)) continue;
    if (u->type->ground && (u->type->unit_class == kMilArtillery || u->type->unit_class == kMilInfantry)) continue;
    bitset_set(u->hex + 1, set);
    ++count;
  }
  return count;
}

namespace {

// Only the display changes; the set is kept, so the same hexes can be tinted again later.
void tint_deploy_set(int on) {
  map_record* map = current_map;
  if (map == nullptr || map->deploy_set == nullptr) return;
  for (int h = 0; h <= map->last_hex && h < MAX_HEXES; ++h)
    if (bitset_test(h + 1, map->deploy_set)) tactical_hex_set_tint(map->view, h, on);
}

}  // namespace

void highlight_deploy_hexes() { tint_deploy_set(1); }
void unhighlight_deploy_hexes() { tint_deploy_set(0); }

// The set must already exist, even for a plain "no": asking before any reset or marking on this
// map fails the check.
int is_deploy_hex(int hex) {
  KV_CHECK(current_map != nullptr && current_map->deploy_set != nullptr, 3092);
  KV_CHECK(hex_on_map(current_map, hex), 633);
  return bitset_test(hex + 1, current_map->deploy_set) ? 1 : 0;
}

int is_deploy_hex_on_map(const map_record* map, int hex) {
  KV_CHECK(map != nullptr && map->deploy_set != nullptr, 3095);
  KV_CHECK(hex_on_map(map, hex), 634);
  return bitset_test(hex + 1, map->deploy_set) ? 1 : 0;
}

// The hexes come out in ascending order with no end mark, so the caller needs the returned count
// and room for up to MAX_HEXES entries.
int list_set_hexes(const uint32_t* set, uint16_t* out) {
  if (set == nullptr || out == nullptr) return 0;
  // Word by word, empty words skipped: bit h of the set (1-based number h + 1).
  int n = 0;
  // Clearing the lowest set bit with w & (w - 1) gives one pass per marked hex. Word 1 holding
  // binary 1010 yields hex 33, then hex 35.
  for (int word = 0; word < HEX_SET_WORDS; ++word)
    for (uint32_t w = set[word]; w != 0; w &= w - 1) {
      const int h = word * 32 + std::countr_zero(w);
      if (h < MAX_HEXES) out[n++] = static_cast<uint16_t>(h);
    }
  return n;
}
