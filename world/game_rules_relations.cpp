// Rules object: relations between races, what the viewing player sees on the
// space map, who holds a hex, and the concealment of Subether Ships.
#include <algorithm>
#include <vector>

#include "base/bitset.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/random.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"
#include "world/tactical_map.h"
#include "world/diplomacy_matrix.h"
#include "world/rules_hooks.h"

namespace {

constexpr int kRecon1 = 13, kRecon2 = 14, kSubether = kSpaceClassSubether;

bool no_human_game() { return (game_state.option_bits2 & OPT2_NO_HUMAN) != 0; }

int viewing_race() {
  const int s = game_state.viewing_slot;
  return valid_slot(s) ? players[s].race : -1;
}

// The space view is the one shown. While a computer player's ground battle
// runs unwatched the current map is that planet and the space view is still
// shown; these rules follow the view, not the current map.
bool space_shown() { return space_map.view != nullptr && shown_view() == space_map.view; }

int unit_race(const unit* u) { return u && u->type ? u->type->race : -1; }

bool space_view_locked() { return space_map.view && tactical_map_locked(space_map.view); }

// The view cell of the hex currently draws its units.
bool hex_units_drawn(int hex) {
  if (!space_map.view) return true;
  int a = 0, b = 0, visible = 1;
  tactical_hex_get_units(space_map.view, hex, &a, &b, &visible);
  return visible != 0;
}

}  // namespace

int game_rules::are_allied(int race_a, int race_b) {
  if (slot_of_race(race_a) == slot_of_race(race_b)) return 1;
  if (no_human_game()) return 0;
  const player* a = player_of_race(race_a);
  const player* b = player_of_race(race_b);
  if (!a || !b) return 0;
  if (a->neutral || b->neutral) return 0;
  if (!a->human && !b->human) return 1;
  if (!game_state.war_setup.diplomacy) return 0;
  return rules_hook::relation_cell(race_a, race_b).allied ? 1 : 0;
}

int game_rules::settled_hostility(int race_a, int race_b) {
  if (slot_of_race(race_a) == slot_of_race(race_b)) return 0;
  if (no_human_game()) return 1;
  const player* a = player_of_race(race_a);
  const player* b = player_of_race(race_b);
  if (!a || !b) return 1;
  if (a->neutral || b->neutral) return 1;
  if (!a->human && !b->human) return 0;
  if (!game_state.war_setup.diplomacy || !game_state.custom_war) return 1;
  const diplomacy_cell& c = rules_hook::relation_cell(race_a, race_b);
  if (c.at_war) return 1;
  if (c.relation >= 0) return 0;
  return -1;
}

int game_rules::are_hostile(int race_a, int race_b) {
  const int settled = settled_hostility(race_a, race_b);
  if (settled >= 0) return settled;
  diplomacy_cell& c = rules_hook::relation_cell(race_a, race_b);
  const int d = random_range(0, 100);
  if (d >= 25 - c.relation) return 0;
  // War breaks out; this answer is still peace, every later one war.
  c.at_war = 1;
  c.low_attitude = 0;
  c.allied = 0;
  return 0;
}

int game_rules::race_has_enemy(int race) {
  if (!game_state.war_setup.diplomacy || no_human_game()) return 1;
  for (int i = 0; i < num_players && i < MAX_PLAYERS; ++i) {
    const player& p = players[i];
    if (p.out) continue;
    if (p.neutral) return 1;
    if (p.race != race && are_hostile(race, p.race)) return 1;
  }
  return 0;
}

int game_rules::race_has_planet_in_battle(int race) {
  const player* p = player_of_race(race);
  if (!p) return 0;
  int guard = 0;
  for (const map_record* m = p->planets; m && guard <= MAX_PLANETS; m = m->next_planet_of_owner, ++guard)
    if (m->invasion_in_progress()) return 1;
  return 0;
}

int game_rules::hex_unexplored(int hex) {
  if (!space_shown()) return 0;
  const int v = viewing_race();
  if (v < 0 || !hex_on_map(&space_map, hex)) return 0;
  return (space_map.hexes[static_cast<size_t>(hex)].explored & (1u << v)) ? 0 : 1;
}

int game_rules::can_see_hex(const map_record* map, int hex) {
  if (!map) return 0;
  if (!map->is_space()) return map->view != nullptr && shown_view() == map->view ? 1 : 0;
  KV_CHECK(hex_on_map(&space_map, hex), 950);
  const HexState& s = space_map.hexes[static_cast<size_t>(hex)];
  const int v = viewing_race();
  if (s.ground && unit_race(s.ground) == v) return 1;
  if (v < 0 || !(s.explored & (1u << v))) return 0;
  if (!(game_state.option_bits & OPT_HIDE_AI_MOVES) && (game_state.option_bits & OPT_AI_TURN)) return 1;
  const uint32_t* sight =
      (use_saved_sight == 1 || space_view_locked()) ? game_state.saved_sight_set : space_map.in_sight;
  if (!sight || !bitset_test(hex + 1, sight)) return 0;
  if (s.ground && !subether_ship_revealed(hex, 0)) return 0;
  return 1;
}

int game_rules::hex_owner_race(int hex) {
  map_record* map = current_map;
  if (!map || !hex_on_map(map, hex)) return -1;
  const HexState& s = map->hexes[static_cast<size_t>(hex)];
  int race = -1;
  if (map->is_space()) {
    if (s.flags & HEX_PLANET) {
      if (!can_see_hex(map, hex) || !s.object) return -1;
      race = static_cast<const map_record*>(s.object)->owner;
    } else {
      if (!s.ground || !can_see_hex(map, hex)) return -1;
      race = unit_race(s.ground);
    }
  } else if ((s.flags & HEX_CITY) && s.object) {
    race = static_cast<const city*>(s.object)->owner;
  } else if (s.ground) {
    race = unit_race(s.ground);
  } else if (s.air) {
    race = unit_race(s.air);
  } else {
    return -1;
  }
  KV_CHECK(valid_race(race), 3588);
  return race;
}

int game_rules::in_spotting_range(const unit* u, int hex) {
  KV_CHECK(u != nullptr, 3320);
  KV_CHECK(u->live() && u->type, 3321);
  KV_CHECK(!is_ground_type(u->type), 3319);
  const int radius = u->type->spotting;
  KV_CHECK(radius >= 0 && radius <= 24, 3322);
  KV_CHECK(hex_on_map(&space_map, u->hex), 3323);
  if (radius == 0) return 0;
  // The shared radius list holds 100 hexes (radius 5); larger radii are
  // answered by distance with the same limits as the walk.
  if (radius <= 5) {
    // The walk lists hexes of the map at most radius columns and radius rows
    // from the centre: others need not be looked for.
    const int rows = space_map.rows;
    if (rows > 0) {
      if (!hex_on_map(&space_map, hex)) return 0;
      const int dc = hex / rows - u->hex / rows, dr = hex % rows - u->hex % rows;
      if (dc > radius || -dc > radius || dr > radius || -dr > radius) return 0;
    }
    const int* list = nullptr;
    const int n = hexes_in_radius(&space_map, u->hex, radius, &list);
    for (int i = 0; i < n; ++i)
      if (list[i] == hex) return 1;
    return 0;
  }
  if (!hex_on_map(&space_map, hex) || hex == u->hex) return 0;
  const int rows = space_map.rows, cols = space_map.columns;
  const int c = hex / rows, r = hex % rows, cc = u->hex / rows;
  if (c == cc) {
    if (r < 1 || r > rows - 2) return 0;
  } else if (c < 1 || c > cols - 2 || r < 1 || r > rows - 1) {
    return 0;
  }
  return map_hex_distance(&space_map, u->hex, hex) <= radius ? 1 : 0;
}

namespace {

// A Recon ship of the space map that may spot.
bool spotting_recon(const unit* u) {
  if (!u->type || is_ground_type(u->type)) return false;
  const int cls = u->type->unit_class;
  if (cls != kRecon1 && cls != kRecon2) return false;
  return u->map == &space_map && hex_on_map(&space_map, u->hex);
}

// The Recon ships of a player slot's list, whatever they stand on: only a
// unit entering or leaving that list, the list linked anew or one of its
// units taking another type (all counted with the list's changes) changes
// who they are; other players' units coming and going do not. Where they
// stand and how far they spot is read at each question.
struct recon_roster {
  bool made = false;
  uint64_t list_changes = 0;
  const unit* head = nullptr;  // the list's head it was made from
  std::vector<const unit*> units;
};
recon_roster g_rosters[MAX_PLAYERS];

bool recon_class(const unit* u) {
  if (!u->type || is_ground_type(u->type)) return false;
  const int cls = u->type->unit_class;
  return cls == kRecon1 || cls == kRecon2;
}

// Whether every change of the slot's list counted after `from` up to `to`
// is kept and told of a unit of another class joining or leaving: those
// leave the list's Recons as they were, in whatever order the list stands.
bool only_other_classes_changed(int slot, uint64_t from, uint64_t to) {
  return owner_list_told_changes_pass(slot, from, to, [](const unit_type* t) {
    return is_ground_type(t) || (t->unit_class != kRecon1 && t->unit_class != kRecon2);
  });
}

const std::vector<const unit*>& recons_of(int slot) {
  recon_roster& r = g_rosters[slot];
  const uint64_t changes = owner_list_changes(slot);
  if (r.made && r.list_changes != changes && only_other_classes_changed(slot, r.list_changes, changes)) {
    r.list_changes = changes;
    r.head = players[slot].units;
  }
  if (!r.made || r.list_changes != changes || r.head != players[slot].units) {
    r.units.clear();
    int guard = 0;
    for (const unit* u = players[slot].units; u && guard < 1000000; u = u->next_of_owner, ++guard)
      if (recon_class(u)) r.units.push_back(u);
    r.made = true;
    r.list_changes = changes;
    r.head = players[slot].units;
  }
#ifdef KV_VERIFY_CACHES
  std::vector<const unit*> walked, kept = r.units;
  int guard = 0;
  for (const unit* u = players[slot].units; u && guard < 1000000; u = u->next_of_owner, ++guard)
    if (recon_class(u)) walked.push_back(u);
  std::sort(walked.begin(), walked.end());
  std::sort(kept.begin(), kept.end());
  KV_VERIFY_CACHE(walked == kept, "the kept Recon roster of a player's list");
#endif
  return r.units;
}

// A hex within distance r of another lies within r columns and r rows of
// it (a step changes the column and the row by one at most, and every
// second step across columns keeps the row), and the radius walk stays
// within the same limits: a Recon farther off by either spots nothing
// there.
[[maybe_unused]] bool beyond_box(const unit* recon, int rows, int col, int row) {
  const int radius = recon->type->spotting;
  if (radius < 0 || radius > 24) return false;  // left to the full test, which refuses it
  const int c = recon->hex / rows, r = recon->hex % rows;
  return c - col > radius || col - c > radius || r - row > radius || row - r > radius;
}

// Where the viewer's spotting Recons stood, by column and row, with their
// types, kept while its roster is the same and nothing moved on the space
// map: a Recon whose box holds the ship's hex is then asked again in full
// (whether it lives and spots, and its range); one whose box does not spots
// nothing there, as beyond_box tells.
struct recon_box {
  int col, row;
  const unit_type* type;
  const unit* u;
};
struct recon_boxes {
  bool made = false;
  uint64_t list_changes = 0, places_changes = 0;
  const unit* head = nullptr;
  int rows = 0;
  std::vector<recon_box> boxes;
};
recon_boxes g_boxes[MAX_PLAYERS];

const std::vector<recon_box>& recon_boxes_of(int slot, int rows) {
  recon_boxes& b = g_boxes[slot];
  const std::vector<const unit*>& recons = recons_of(slot);
  const uint64_t list_changes = owner_list_changes(slot), places_changes = unit_places_changes_on(&space_map);
  if (!b.made || b.list_changes != list_changes || b.places_changes != places_changes ||
      b.head != players[slot].units || b.rows != rows) {
    b.boxes.clear();
    for (const unit* r : recons)
      if (r->live() && spotting_recon(r)) b.boxes.push_back({r->hex / rows, r->hex % rows, r->type, r});
    b.made = true;
    b.list_changes = list_changes;
    b.places_changes = places_changes;
    b.head = players[slot].units;
    b.rows = rows;
  }
  return b.boxes;
}

bool outside(const recon_box& b, int col, int row) {
  const int radius = b.type->spotting;
  if (radius < 0 || radius > 24) return false;  // left to the full test, which refuses it
  return b.col - col > radius || col - b.col > radius || b.row - row > radius || row - b.row > radius;
}

}  // namespace

int game_rules::spotted_by_recon(const unit* ship) {
  KV_CHECK(ship != nullptr, 3324);
  KV_CHECK(ship->live() && ship->type, 3325);
  KV_CHECK(!is_ground_type(ship->type), 3326);
  const int s = game_state.viewing_slot;
  if (!valid_slot(s)) return 0;
  const int rows = space_map.rows;
  const bool on_map = rows > 0 && hex_on_map(&space_map, ship->hex);
  const int col = on_map ? ship->hex / rows : 0, row = on_map ? ship->hex % rows : 0;
  int spotted = 0;
  if (on_map) {
    for (const recon_box& b : recon_boxes_of(s, rows)) {
      if (outside(b, col, row)) continue;
      const unit* r = b.u;
      KV_VERIFY_CACHE(!(r->live() && spotting_recon(r)) || !beyond_box(r, rows, col, row),
                      "where a kept Recon box stands");
      if (r->live() && spotting_recon(r) && in_spotting_range(r, ship->hex)) {
        spotted = 1;
        break;
      }
    }
  } else {
    for (const unit* r : recons_of(s)) {
      if (r->live() && spotting_recon(r) && in_spotting_range(r, ship->hex)) {
        spotted = 1;
        break;
      }
    }
  }
#ifdef KV_VERIFY_CACHES
  int walked = 0;
  int guard = 0;
  for (const unit* u = players[s].units; u && guard < 1000000 && !walked; u = u->next_of_owner, ++guard)
    if (spotting_recon(u) && in_spotting_range(u, ship->hex)) walked = 1;
  KV_VERIFY_CACHE(walked == spotted, "a ship spotted by the kept Recon roster");
#endif
  return spotted;
}

int game_rules::subether_ship_revealed(int space_hex, int flag) {
  // Any ship but a Subether Ship is revealed, whatever is shown: asked of
  // every ship in sight, this comes first.
  if (hex_on_map(&space_map, space_hex)) {
    const unit* ship = space_map.hexes[static_cast<size_t>(space_hex)].ground;
    if (ship != nullptr && ship->live() && ship->type != nullptr &&
        (is_ground_type(ship->type) || ship->type->unit_class != kSubether))
      return 1;
  }
  if (!space_shown()) return 1;
  KV_CHECK(hex_on_map(&space_map, space_hex), 943);
  const unit* ship = space_map.hexes[static_cast<size_t>(space_hex)].ground;
  if (!ship) return 1;
  KV_CHECK(ship->live() && ship->type, 942);
  const int v = viewing_race();
  const int ship_race = ship->type->race;
  if (is_ground_type(ship->type) || ship->type->unit_class != kSubether || ship_race == v) return 1;
  if (spotted_by_recon(ship)) return 1;
  int nb[6];
  hex_neighbours(space_hex, nb, &space_map);
  for (int k = 0; k < 6; ++k) {
    if (nb[k] < 0) continue;
    const HexState& s = space_map.hexes[static_cast<size_t>(nb[k])];
    if ((s.flags & HEX_PLANET) && s.object && static_cast<const map_record*>(s.object)->owner == v) return 1;
    const unit* other = s.ground;
    if (!other || !other->type) continue;
    const int r = other->type->race;
    if (r == ship_race || r != v) continue;
    if (flag == 1 && other == game_state.selected_unit && !hex_units_drawn(space_hex)) continue;
    return 1;
  }
  return 0;
}

int game_rules::store_int(int value) {
  use_saved_sight = value;
  return value;
}
