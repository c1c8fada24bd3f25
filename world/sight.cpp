#include "world/sight.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/bitset.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "world/rules_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kPlanetSightRadius = 4;
constexpr int kMaxSpotting = 24;
// The radius walk of the largest spotting radius: 3 x 24 x 25 hexes.
constexpr int kWalkSize = 3 * kMaxSpotting * (kMaxSpotting + 1);
constexpr int kFogTable = 1;

uint32_t newly_seen_set[HEX_SET_WORDS];
uint16_t newly_seen_list[MAX_HEXES];
int newly_seen_n = 0;
int walk[kWalkSize];

// The marks of the last whole sight pass that made more than putting an empty
// hex in sight, exploring it and setting it cycling, in the pass's order: the
// full marks (hexes with a ship or a planet) and the Space Docks' showings
// again. Kept from the end of the pass until the sight set is reset or marked
// outside a pass.
struct pass_mark {
  int32_t hex;
  int32_t race;
  bool dock_again;
  bool operator==(const pass_mark&) const = default;
};
struct kept_pass {
  bool kept = false;
  bool in_pass = false;
  int slot = -1;
  std::vector<pass_mark> marks;
};
kept_pass g_pass;

void forget_kept_pass() {
  if (!g_pass.in_pass) g_pass.kept = false;
}

bool space_view_shown() { return space_map.view != nullptr && shown_view() == space_map.view; }

bool in_sight(int hex) { return space_map.in_sight != nullptr && bitset_test(hex + 1, space_map.in_sight) != 0; }

void forget_newly_seen() {
  std::memset(newly_seen_set, 0, sizeof newly_seen_set);
  newly_seen_n = 0;
}

// Calls fn for every hex of a 15625-bit set, ascending.
template <typename Fn>
void for_each_hex(const uint32_t* set, Fn fn) {
  for (int w = 0; w < HEX_SET_WORDS; ++w) {
    uint32_t bits = set[w];
    while (bits != 0) {
      const int b = __builtin_ctz(bits);
      bits &= bits - 1;
      const int hex = w * 32 + b;  // bit hex + 1 is bit b of word w
      if (hex < MAX_HEXES) fn(hex);
    }
  }
}

// The ship on a space hex is seen by the race, which has met its race, and
// its cell draws units.
void reveal_ship(int hex, int race, tactical_map* view, int check) {
  unit* ship = space_map.hexes[static_cast<size_t>(hex)].ground;
  if (ship == nullptr || !the_rules.subether_ship_revealed(hex, 0)) return;
  KV_CHECK(ship->live() && ship->type != nullptr, check);
  ship->seen_by[race] = SEEN_MARK;
  if (valid_race(ship->type->race)) game_state.races_met[race][ship->type->race] = 1;
  tactical_hex_set_units_visible(view, hex, 1);
}

}  // namespace

void set_space_sight_mode() {
  screen_hook::select_lk_table(current_map, kFogTable);
  tactical_map_set_tint_mode(space_map.view, kFogTable);
}

void sight_sets_reset() {
  forget_kept_pass();
  if (space_map.in_sight == nullptr)
    space_map.in_sight = bitset_alloc(MAX_HEXES);
  else
    bitset_clear(space_map.in_sight, MAX_HEXES);
  // The list goes with its set: hexes listed but no longer marked would come
  // back at the next move and fill the list turn after turn.
  forget_newly_seen();
}

void mark_hex_seen(int hex, int track_new, int tint, int reveal, int race, int explore) {
  forget_kept_pass();
  tactical_map* view = space_map.view;
  if (track_new) {
    KV_CHECK(space_map.in_sight != nullptr, 3093);
    if (!in_sight(hex)) {
      KV_CHECK(newly_seen_n < MAX_HEXES, 226);
      newly_seen_list[newly_seen_n++] = static_cast<uint16_t>(hex);
      bitset_set(hex + 1, newly_seen_set);
    }
  }
  if (space_map.in_sight == nullptr) space_map.in_sight = bitset_alloc(MAX_HEXES);
  bitset_set(hex + 1, space_map.in_sight);
  if (tint) tactical_hex_set_tint(view, hex, 1);
  if (reveal && valid_race(race)) reveal_ship(hex, race, view, 954);
  if (explore && valid_race(race)) {
    KV_CHECK(hex_on_map(&space_map, hex), 3167);
    HexState& s = space_map.hexes[static_cast<size_t>(hex)];
    explore_space_hex(s, race);
    tactical_hex_set_cycling(view, hex, 1);
    if ((s.flags & HEX_PLANET) && s.object != nullptr) {
      const map_record* planet = static_cast<const map_record*>(s.object);
      tactical_hex_set_icons(view, hex, 0, planet->invasion_in_progress() ? kBattleIcon : 0);
    }
    show_space_dock_if_seen(hex, race);
  }
}

namespace {

// Whether a revealing mark of the hex takes the full mark: the hex shows
// more than being seen and explored, or there is no sight set to mark in.
bool full_mark_needed(int hex, int race) {
  const HexState* hexes = space_map.hexes.data();
  return space_map.in_sight == nullptr || !valid_race(race) || !hex_on_map(&space_map, hex) ||
         hexes[hex].ground != nullptr || (hexes[hex].flags & HEX_PLANET) != 0;
}

// mark_hex_seen(hex, 0, 0, 1, race, 1), the mark of a sight pass that reveals
// and explores. A hex with neither a ship nor a planet reveals nothing, takes
// no planet icons and shows no Space Dock: it is put in sight, explored and
// set cycling here without the calls; any other hex goes through
// mark_hex_seen. Returns true where the hex took the full mark.
bool mark_hex_revealed(int hex, int race) {
  if (full_mark_needed(hex, race)) {
    mark_hex_seen(hex, 0, 0, 1, race, 1);
    return true;
  }
  bitset_set(hex + 1, space_map.in_sight);
  explore_space_hex(space_map.hexes[static_cast<size_t>(hex)], race);
  tactical_map* view = space_map.view;
  if (view == nullptr) return false;
  KV_CHECK(static_cast<size_t>(hex) < view->cells.size(), 755);
  if (view->locked) return false;
  note_cell_written(view, hex);
  view->cells[static_cast<size_t>(hex)].overlay_shown = true;
  return false;
}

// A ship's hex and those within its spotting radius, each given to mark.
template <typename Mark>
void spot_from_ship(const unit* u, Mark mark) {
  KV_CHECK(u->map != nullptr && u->map->magic == MAP_MAGIC, 234);
  KV_CHECK(u->map == &space_map, 529);
  const int radius = u->type->spotting;
  KV_CHECK(radius >= 0 && radius <= kMaxSpotting, 233);
  KV_CHECK(hex_on_map(&space_map, u->hex), 223);
  mark(u->hex);
  const int n = radius_walk(&space_map, u->hex, radius, walk, kWalkSize);
  for (int i = 0; i < n; ++i) {
    KV_CHECK(hex_on_map(&space_map, walk[i]), 229);
    mark(walk[i]);
  }
}

// A planet's hex and those within the planets' sight, each given to mark.
template <typename Mark>
void spot_from_planet(const map_record* planet, Mark mark) {
  KV_CHECK(planet != &space_map, 530);
  KV_CHECK(planet != nullptr && planet->magic == MAP_MAGIC, 531);
  const int centre = planet->planet_hex;
  KV_CHECK(hex_on_map(&space_map, centre), 532);
  mark(centre);
  const int n = radius_walk(&space_map, centre, kPlanetSightRadius, walk, kWalkSize);
  for (int i = 0; i < n; ++i) {
    KV_CHECK(hex_on_map(&space_map, walk[i]), 533);
    mark(walk[i]);
  }
}

// The hexes a race's whole sight has marked for that race so far, and those
// of them that hold a Space Dock (no unit moves during the pass).
uint32_t g_marked_in_pass[HEX_SET_WORDS];
uint32_t g_docks_in_pass[HEX_SET_WORDS];

bool space_dock_on(int hex) {
  const unit* u = space_map.hexes[static_cast<size_t>(hex)].ground;
  return u != nullptr && u->type != nullptr && !u->type->ground && u->type->unit_class == kSpaceClassSpaceDock;
}

// A hex of a race's whole sight. Marked again for the same race in the same
// pass, it would only be given the values it holds, but for a Space Dock's
// showing, whose phase moves on at every call: that alone is repeated.
void mark_hex_seen_in_pass(int hex, int mark_race, int race) {
  if (mark_race != race) {
    if (mark_hex_revealed(hex, mark_race)) g_pass.marks.push_back({hex, mark_race, false});
  } else if (bitset_test(hex + 1, g_marked_in_pass) == 0) {
    if (mark_hex_revealed(hex, race)) g_pass.marks.push_back({hex, race, false});
    bitset_set(hex + 1, g_marked_in_pass);
    if (space_dock_on(hex)) bitset_set(hex + 1, g_docks_in_pass);
  } else if (valid_race(race) && bitset_test(hex + 1, g_docks_in_pass) != 0) {
    show_space_dock_if_seen(hex, race);
    g_pass.marks.push_back({hex, race, true});
  }
}

// Calls mark(hex, mark_race) for each hex of a slot's whole sight, in the
// pass's order: its ships on the space map, then its race's planets.
template <typename Mark>
void walk_race_sight(int slot, Mark mark) {
  const int race = players[slot].race;
  int guard = 0;
  for (unit* u = players[slot].units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner) {
    if (is_ground_unit(u) || u->hex < 0 || u->map != &space_map) continue;
    const int ship_race = u->type->race;
    spot_from_ship(u, [&](int hex) { mark(hex, ship_race); });
  }
  for (int i = 0; i < num_planet_maps && i < MAX_PLANETS; ++i)
    if (planet_maps[i].owner == race) spot_from_planet(&planet_maps[i], [&](int hex) { mark(hex, race); });
}

#ifdef KV_VERIFY_CACHES
// The kept pass stands for a whole pass of the slot made now: a walk of its
// sight without marking lists the same marks, and each mark it leaves out
// would change nothing: the hex is in sight, empty, explored for the race,
// set cycling on an unlocked view, and its cell's write noted already. The
// sight set holds the walked hexes and no other, and no hex is newly seen.
bool kept_pass_holds(int slot) {
  const int race = players[slot].race;
  const tactical_map* view = space_map.view;
  std::vector<pass_mark> walked;
  std::vector<char> marked(MAX_HEXES, 0), docks(MAX_HEXES, 0), seen(MAX_HEXES, 0);
  bool unchanged = newly_seen_n == 0;
  walk_race_sight(slot, [&](int hex, int mark_race) {
    seen[static_cast<size_t>(hex)] = 1;
    const bool first = mark_race != race || !marked[static_cast<size_t>(hex)];
    if (mark_race == race && !first) {
      if (valid_race(race) && docks[static_cast<size_t>(hex)]) walked.push_back({hex, race, true});
      return;
    }
    if (mark_race == race) {
      marked[static_cast<size_t>(hex)] = 1;
      docks[static_cast<size_t>(hex)] = space_dock_on(hex) ? 1 : 0;
    }
    if (full_mark_needed(hex, mark_race)) {
      walked.push_back({hex, mark_race, false});
      return;
    }
    if (!in_sight(hex) || (space_map.hexes[static_cast<size_t>(hex)].explored & (1u << mark_race)) == 0)
      unchanged = false;
    if (view != nullptr && !view->locked) {
      if (!view->cells[static_cast<size_t>(hex)].overlay_shown) unchanged = false;
      if (!view->every_cell_written) unchanged = false;
    }
  });
  for (int hex = 0; hex < MAX_HEXES; ++hex)
    if (in_sight(hex) != (seen[static_cast<size_t>(hex)] != 0)) unchanged = false;
  return unchanged && walked == g_pass.marks;
}
#endif

}  // namespace

void race_spot_all(int slot) {
  sight_sets_reset();
  if (!valid_slot(slot)) return;
  const int race = players[slot].race;
  std::memset(g_marked_in_pass, 0, sizeof g_marked_in_pass);
  std::memset(g_docks_in_pass, 0, sizeof g_docks_in_pass);
  g_pass.in_pass = true;
  g_pass.marks.clear();
  walk_race_sight(slot, [&](int hex, int mark_race) { mark_hex_seen_in_pass(hex, mark_race, race); });
  g_pass.in_pass = false;
  g_pass.kept = true;
  g_pass.slot = slot;
}

void race_spot_all_again(int slot) {
  if (!g_pass.kept || g_pass.slot != slot || !valid_slot(slot)) return race_spot_all(slot);
  KV_VERIFY_CACHE(kept_pass_holds(slot), "a whole sight pass made again");
  // The sight set, the newly seen hexes (none) and the pass's own sets are
  // those the pass would make again.
  g_pass.in_pass = true;
  for (const pass_mark& m : g_pass.marks) {
    if (m.dock_again)
      show_space_dock_if_seen(m.hex, m.race);
    else
      mark_hex_seen(m.hex, 0, 0, 1, m.race, 1);
  }
  g_pass.in_pass = false;
}

void planet_spot(map_record* planet, int tint, int track_new, int reveal, int race) {
  forget_kept_pass();
  spot_from_planet(planet, [&](int hex) { mark_hex_seen(hex, track_new, tint, reveal, race, reveal); });
}

void unit_spot(unit* u, int tint, int track_new, int reveal, int explore) {
  if (is_ground_unit(u)) return;
  forget_kept_pass();
  const int race = u->type->race;
  if (tint == 0 && track_new == 0 && reveal != 0 && explore != 0) {
    spot_from_ship(u, [&](int hex) { mark_hex_revealed(hex, race); });
    return;
  }
  if (reveal != 0 || explore != 0 || (track_new != 0 && space_map.in_sight == nullptr)) {
    spot_from_ship(u, [&](int hex) { mark_hex_seen(hex, track_new, tint, reveal, race, explore); });
    return;
  }
  // A move step's sight: each hex is put in sight (listed when new) and
  // tinted, as mark_hex_seen does, with whether the view takes tints asked
  // once (marking a hex changes neither the view nor its lock).
  if (space_map.in_sight == nullptr) space_map.in_sight = bitset_alloc(MAX_HEXES);
  uint32_t* seen = space_map.in_sight;
  tactical_map* view = space_map.view;
  tactical_hex* cells = tint != 0 && tactical_map_takes_tints(view) ? view->cells.data() : nullptr;
  const size_t cell_count = cells != nullptr ? view->cells.size() : 0;
  spot_from_ship(u, [&](int hex) {
    if (track_new != 0 && bitset_test(hex + 1, seen) == 0) {
      KV_CHECK(newly_seen_n < MAX_HEXES, 226);
      newly_seen_list[newly_seen_n++] = static_cast<uint16_t>(hex);
      bitset_set(hex + 1, newly_seen_set);
    }
    bitset_set(hex + 1, seen);
    if (cells != nullptr) {
      KV_CHECK(static_cast<size_t>(hex) < cell_count, 750);
      if (!cells[hex].tint) {
        cells[hex].tint = true;
        note_cell_written(view, hex);
      }
    }
  });
}

int unit_sight_marked(const unit* u, int tint) {
  if (is_ground_unit(u)) return 1;
  if (space_map.in_sight == nullptr) return 0;
  const tactical_map* view = space_map.view;
  const bool tinted = tint != 0 && tactical_map_takes_tints(view);
  bool marked = true;
  spot_from_ship(u, [&](int hex) {
    if (bitset_test(hex + 1, space_map.in_sight) == 0) marked = false;
    if (tinted && !view->cells[static_cast<size_t>(hex)].tint) marked = false;
  });
  return marked ? 1 : 0;
}

void unshade_hex_set(const uint32_t* set) {
  if (set == nullptr || !space_view_shown()) return;
  for_each_hex(set, [](int hex) {
    if (hex <= space_map.last_hex) tactical_hex_set_tint(space_map.view, hex, 0);
  });
}

void unshade_sight() { unshade_hex_set(space_map.in_sight); }

void shade_sight() {
  if (space_map.in_sight == nullptr || !space_view_shown()) return;
  for_each_hex(space_map.in_sight, [](int hex) {
    KV_CHECK(hex <= space_map.last_hex, 235);
    tactical_hex_set_tint(space_map.view, hex, 1);
  });
}

void unshade_space_sight() {
  map_record* map = current_map;
  tactical_map* view = current_view;
  HexState* hexes = current_hexes;
  const int planet = game_state.current_planet;
  current_map = &space_map;
  current_view = space_map.view;
  current_hexes = space_map.hexes.empty() ? nullptr : space_map.hexes.data();
  game_state.current_planet = -1;
  unshade_sight();
  current_map = map;
  current_view = view;
  current_hexes = hexes;
  game_state.current_planet = planet;
}

void reveal_units_in_list(int race) {
  if (!space_view_shown() || !valid_race(race)) return;
  for (int i = 0; i < newly_seen_n; ++i) {
    const int hex = newly_seen_list[i];
    KV_CHECK(hex <= space_map.last_hex, 944);
    reveal_ship(hex, race, space_map.view, 954);
  }
}

void reveal_around_bought_ship(const unit* u) {
  if (u == nullptr || is_ground_unit(u) || u->map != &space_map || !hex_on_map(&space_map, u->hex)) return;
  tactical_map* view = space_map.view;
  if (!space_view_shown() || tactical_map_locked(view)) return;
  const int slot = game_state.viewing_slot;
  const int race = u->type->race;
  if (!valid_slot(slot) || players[slot].race != race || !valid_race(race)) return;
  // Next to it, or within a Recon's spotting range.
  const int radius = std::clamp(u->type->spotting, 1, kMaxSpotting);
  const int n = radius_walk(&space_map, u->hex, radius, walk, kWalkSize);
  for (int i = 0; i < n; ++i)
    if (hex_on_map(&space_map, walk[i]) && in_sight(walk[i])) reveal_ship(walk[i], race, view, 954);
}

void update_side_sight() {
  unit* u = rules_hook::last_moved_unit();
  if (u == nullptr || !u->live() || u->map != &space_map) return;
  const int slot = map_current_player(&space_map);
  KV_CHECK(slot >= 0, 408);
  const int v = players[slot].race;
  if (!valid_race(v)) return;
  reveal_units_in_list(v);
  hide_unrevealed_units();
  for (int i = 0; i < newly_seen_n; ++i) {
    const int hex = newly_seen_list[i];
    KV_CHECK(hex <= space_map.last_hex, 237);
    reveal_ship(hex, v, u->view, 954);
    HexState& s = space_map.hexes[static_cast<size_t>(hex)];
    explore_space_hex(s, v);
    tactical_hex_set_cycling(space_map.view, hex, 1);
    show_space_dock_if_seen(hex, v);
    rules_hook::mark_hex_blocking(hex);
  }
  forget_newly_seen();
  unit_spot(u, 0, 0, 1, 1);
}

void forget_new_sight(unit* u) {
  if (u == nullptr || is_ground_unit(u) || u->map == nullptr) return;
  forget_kept_pass();
  map_record* map = u->map;
  for (int i = 0; i < newly_seen_n; ++i) {
    const int hex = newly_seen_list[i];
    KV_CHECK(hex <= map->last_hex, 236);
    if (map->in_sight != nullptr) bitset_reset(hex + 1, map->in_sight);
    tactical_hex_set_tint(u->view, hex, 0);
  }
  forget_newly_seen();
}

int hex_newly_seen(int hex) {
  if (hex < 0 || hex >= MAX_HEXES) return 0;
  return bitset_test(hex + 1, newly_seen_set) ? 1 : 0;
}

const uint16_t* newly_seen_hexes() { return newly_seen_list; }
int newly_seen_count() { return newly_seen_n; }
