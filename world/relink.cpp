#include "world/relink.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/flat_map.h"
#include "base/game_state.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"

namespace {

// Orders the new members of a list like the old list (by the first place a
// member had there; members that were not in it follow in their given
// order) and links them through next.
template <class T>
T* link_like(std::vector<T*>& members, T* old_head, T* T::*next, size_t guard) {
  kv::flat_map<const T*, size_t> rank(members.size());
  size_t k = 0;
  for (T* p = old_head; p != nullptr && k < guard; p = p->*next, ++k) rank.emplace(p, k);
  // Each member's rank, looked up once; members already in order (a list
  // re-linked as it was) need no sorting.
  std::vector<size_t> ranks(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    const size_t* r = rank.find(members[i]);
    ranks[i] = r == nullptr ? SIZE_MAX : *r;
  }
  if (!std::is_sorted(ranks.begin(), ranks.end())) {
    std::vector<size_t> order(members.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&ranks](size_t a, size_t b) { return ranks[a] < ranks[b]; });
    std::vector<T*> sorted(members.size());
    for (size_t i = 0; i < order.size(); ++i) sorted[i] = members[order[i]];
    members.swap(sorted);
  }
  T* head = nullptr;
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    (*it)->*next = head;
    head = *it;
  }
  return head;
}

map_record* planet_of(const map_record* m) {
  for (int i = 0; i < num_planet_maps; ++i)
    if (&planet_maps[i] == m) return &planet_maps[i];
  return nullptr;
}

void enter_unit(map_record* map, unit* u, int hex) {
  if (hex < 0 || hex > map->last_hex || static_cast<size_t>(hex) >= map->hexes.size()) return;
  HexState& h = map->hexes[static_cast<size_t>(hex)];
  if (in_air_layer(u))
    h.air = u;
  else
    h.ground = u;
}

}  // namespace

void rebuild_map_occupancy(map_record* map) {
  // Slots whose unit stands elsewhere are emptied.
  for (size_t h = 0; h < map->hexes.size(); ++h) {
    HexState& s = map->hexes[h];
    if (s.ground != nullptr && s.ground->hex != static_cast<int>(h)) s.ground = nullptr;
    if (s.air != nullptr && s.air->hex != static_cast<int>(h)) s.air = nullptr;
  }
  // Every unit of the map's list enters its hex (a Military Complex also
  // the two hexes to its right).
  size_t guard = 0;
  for (unit* u = map->units; u != nullptr && guard <= 2u * MAX_HEXES * 4; u = u->next_on_map, ++guard) {
    enter_unit(map, u, u->hex);
    if (is_ground_unit(u) && is_military_complex(u) && !u->has(UNIT_AIR)) {
      int n[6];
      the_rules.hex_neighbours(u->hex, n, map);
      for (int slot : {SLOT_RIGHT_UPPER, SLOT_RIGHT_LOWER})
        if (n[slot] >= 0) map->hexes[static_cast<size_t>(n[slot])].ground = u;
    }
  }
}

namespace {

// The units a rebuild keeps: those on a map (a ground unit on a planet, a
// space unit on the space map) whose race has a player, and the ground units
// carried by a kept unit of their race. Their owner, map and view are set.
kv::flat_set<const unit*> keep_units(const std::vector<unit*>& pass) {
  kv::flat_set<const unit*> kept(pass.size());
  std::vector<unit*> carried;
  for (unit* u : pass) {
    if (!u->live() || u->has(UNIT_DEAD) || u->type == nullptr) continue;
    if (is_ground_unit(u) && u->carrier != nullptr && u->hex < 0) {
      carried.push_back(u);
      continue;
    }
    const int owner = slot_of_race(type_race(u->type));
    if (!valid_slot(owner)) continue;
    if (is_ground_unit(u)) {
      map_record* planet = planet_of(u->map);
      if (planet == nullptr) continue;
      u->view = planet->view;
    } else {
      u->map = &space_map;
      u->view = space_map.view;
    }
    u->owner = owner;
    note_cargo_badge_change();
    if (!is_ground_unit(u) && type_class(u->type) == kSpaceClassMannedTorpedo) u->ammo = 1;
    kept.insert(u);
  }
  std::vector<unit*> cargo_members;
  for (unit* u : carried) {
    const unit* c = u->carrier;
    const int owner = slot_of_race(type_race(u->type));
    if (!kept.count(c) || type_race(c->type) != type_race(u->type) || !valid_slot(owner)) continue;
    u->owner = owner;
    note_cargo_badge_change();
    u->next_on_map = nullptr;
    u->map = nullptr;
    u->view = nullptr;
    cargo_members.push_back(u);
  }
  for (unit* u : cargo_members) kept.insert(u);
  return kept;
}

// The lists of the kept units, each in its old order: by owner, by map and
// by carrier.
void relink_unit_lists(const std::vector<unit*>& pass, const kv::flat_set<const unit*>& kept, size_t guard) {
  std::vector<unit*> by_owner[MAX_PLAYERS];
  for (unit* u : pass)
    if (kept.count(u)) by_owner[u->owner].push_back(u);
  std::unordered_map<map_record*, std::vector<unit*>> by_map;
  std::unordered_map<unit*, std::vector<unit*>> by_carrier;
  for (unit* u : pass) {
    if (!kept.count(u)) continue;
    if (u->map != nullptr)
      by_map[u->map].push_back(u);
    else
      by_carrier[u->carrier].push_back(u);
  }
  // Old cargo chains, read before any chain is relinked.
  kv::flat_map<unit*, unit*> old_cargo(pass.size());
  for (unit* u : pass)
    if (kept.count(u) && u->map != nullptr) old_cargo.emplace(u, u->next_in_cargo);
  auto old_cargo_of = [&old_cargo](unit* c) {
    unit* const* n = old_cargo.find(c);
    return n != nullptr ? *n : nullptr;
  };
  for (auto& [m, members] : by_map) m->units = link_like(members, m->units, &unit::next_on_map, guard);
  auto clear_map_list = [&by_map](map_record& m) {
    if (!by_map.count(&m)) m.units = nullptr;
  };
  clear_map_list(space_map);
  for (map_record& p : planet_maps) clear_map_list(p);
  for (unit* u : pass)
    if (kept.count(u) && u->map != nullptr) u->next_in_cargo = nullptr;
  for (auto& [c, members] : by_carrier) c->next_in_cargo = link_like(members, old_cargo_of(c), &unit::next_in_cargo, guard);
  note_cargo_badge_change();
  for (int s = 0; s < MAX_PLAYERS; ++s)
    players[s].units = link_like(by_owner[s], players[s].units, &unit::next_of_owner, guard);
  note_owner_list_change(-1);
}

// The cities' owners (the race of a unit standing on them, unless the
// recorded owners are kept) and lists. A
// city stands on one planet: one met again, on this list or on an earlier
// planet's, ends the list, so that no city is linked twice (a city linked
// twice would make the new lists loop).
void relink_cities(city_owners owners) {
  std::vector<city*> cities_of_player[MAX_PLAYERS];
  kv::flat_set<city*> met;
  for (int i = 0; i < num_planet_maps; ++i) {
    map_record& p = planet_maps[i];
    std::vector<city*> members;
    for (city* c = p.cities; c != nullptr && met.insert(c); c = c->next_on_map) {
      if (owners == city_owners::kFromUnitsOnThem && c->hex >= 0 && static_cast<size_t>(c->hex) < p.hexes.size()) {
        const unit* u = p.hexes[static_cast<size_t>(c->hex)].ground;
        if (u != nullptr) c->owner = type_race(u->type);
      }
      c->view = p.view;
      c->map = &p;
      members.push_back(c);
      const int slot = slot_of_race(c->owner);
      if (valid_slot(slot)) cities_of_player[slot].push_back(c);
    }
    p.cities = link_like(members, p.cities, &city::next_on_map, members.size() + 1);
  }
  for (int s = 0; s < MAX_PLAYERS; ++s)
    players[s].cities = link_like(cities_of_player[s], players[s].cities, &city::next_of_owner,
                                  cities_of_player[s].size() + 1);
}

// The planets' owners and invaders by the races on them; a planet without
// units or cities keeps its owner.
void settle_planet_sides() {
  for (int i = 0; i < num_planet_maps; ++i) {
    map_record& p = planet_maps[i];
    int a = -1, b = -1;
    the_rules.races_on_planet(&p, &a, &b);
    if (a >= 0 && p.owner != a && p.owner != b) p.owner = a;
    if (a < 0 || b < 0)
      p.invader = -1;
    else
      p.invader = p.owner != a ? a : b;
  }
}

// The players' planet lists, each in its old order.
void relink_planet_lists() {
  std::vector<map_record*> planets_of_player[MAX_PLAYERS];
  for (int i = 0; i < num_planet_maps; ++i) {
    const int slot = slot_of_race(planet_maps[i].owner);
    if (valid_slot(slot)) planets_of_player[slot].push_back(&planet_maps[i]);
  }
  for (int s = 0; s < MAX_PLAYERS; ++s) {
    map_record* old = players[s].planets;
    players[s].planets = link_like(planets_of_player[s], old, &map_record::next_planet_of_owner,
                                   static_cast<size_t>(MAX_PLANETS) + 1);
    if (planets_of_player[s].empty()) players[s].planets = nullptr;
  }
  for (int i = 0; i < num_planet_maps; ++i) {
    const int slot = slot_of_race(planet_maps[i].owner);
    if (!valid_slot(slot)) planet_maps[i].next_planet_of_owner = nullptr;
  }
}

// The space view's marks. Status icons are those of the player whose space
// turn it is, as the turn draws them; every other cell keeps what the view
// held (the turn's start cleared them, its fights drew some again).
void mark_space_view(size_t guard) {
  tactical_map* view = space_map.view;
  if (view == nullptr) return;
  const int mover = map_current_player(&space_map);
  // Units are drawn as the sight of the space map's viewer shows them on the
  // space view, whichever view is shown now: while a ground battle runs its
  // viewer may be another player (the battle's side), whose slot the badges
  // follow, and its planet is shown, where no Subether Ship counts as
  // concealed.
  const int battle_viewer = game_state.viewing_slot;
  map_record* shown_map = current_map;
  current_map = &space_map;
  const int space_viewer = the_rules.viewing_player();
  current_map = shown_map;
  tactical_map* const shown = shown_view();
  size_t n = 0;
  for (unit* u = space_map.units; u != nullptr && n < guard; u = u->next_on_map, ++n) {
    if (!hex_on_map(&space_map, u->hex)) continue;
    if (u->owner == mover) {
      if (type_class(u->type) == kSpaceClassSpaceDock)
        tactical_hex_set_icons(view, u->hex, 0, 0);
      else
        tactical_hex_set_icons(view, u->hex, !u->has(UNIT_MOVED) && u->ammo != 0, u->damaged_steps >= 1);
    }
    show_cargo_badge(u);
    if (is_installation(u)) continue;
    game_state.viewing_slot = space_viewer;
    set_shown_view(view);
    const bool seen = the_rules.can_see_hex(&space_map, u->hex) != 0;
    set_shown_view(shown);
    game_state.viewing_slot = battle_viewer;
    if (!seen) continue;
    int frame = NO_FRAME, frame2 = NO_FRAME, visible = 0;
    tactical_hex_get_units(view, u->hex, &frame, &frame2, &visible);
    if (frame == NO_FRAME || !visible) {
      tactical_hex_set_unit(view, u->hex, u->type->shape, "shapes\\spcunit1.shp");
      tactical_hex_set_units_visible(view, u->hex, 1);
    }
  }
}

}  // namespace

void rebuild_occupancy(city_owners owners) {
  // The units of every player's list, each once.
  std::vector<unit*> pass;
  kv::flat_set<unit*> seen;
  for (int s = 0; s < MAX_PLAYERS; ++s)
    for (unit* u = players[s].units; u != nullptr && seen.insert(u); u = u->next_of_owner)
      pass.push_back(u);
  const size_t guard = pass.size() + 1;
  relink_unit_lists(pass, keep_units(pass), guard);
  rebuild_map_occupancy(&space_map);
  for (int i = 0; i < num_planet_maps; ++i) rebuild_map_occupancy(&planet_maps[i]);
  unit_places_rebuild();
  relink_cities(owners);
  settle_planet_sides();
  relink_planet_lists();
  mark_space_view(guard);
}
