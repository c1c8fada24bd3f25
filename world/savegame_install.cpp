// Installing a checked saved game: the running world is reset and replaced
// by the staged records, which are then linked, listed and drawn.
#include <algorithm>

#include "base/bitset.h"
#include "base/flat_map.h"
#include "base/game_state.h"
#include "base/random.h"
#include "world/bldscen.h"
#include "world/cargo.h"
#include "world/census.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/relink.h"
#include "world/rules_hooks.h"
#include "world/savegame_staged.h"
#include "world/screen_hooks.h"
#include "world/space_event.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/world_reset.h"

namespace savegame_staging {

namespace {

// Records the re-linking left out of every list go: units back to the free
// records, cities deleted, and nothing points at them any more.
void release_unlisted_records(staged_game& g) {
  kv::flat_set<const unit*> listed(g.units.size());
  for (const player& p : players)
    for (const unit* u = p.units; u && listed.insert(u); u = u->next_of_owner) {
    }
  bool dropped = false;
  for (staged_unit& s : g.units) {
    unit* u = translate<unit>(g, s.id, KIND_UNIT);
    if (listed.contains(u)) continue;
    for (unit** p : {&game_state.planet_view_unit, &game_state.marked_unit})
      if (*p == u) *p = nullptr;
    release_unit_record(u);
    dropped = true;
  }
  kv::flat_set<const city*> cities(g.cities.size());
  for (int i = 0; i < num_planet_maps; ++i)
    for (const city* c = planet_maps[i].cities; c && cities.insert(c); c = c->next_on_map) {
    }
  for (staged_city& s : g.cities) {
    city* c = translate<city>(g, s.id, KIND_CITY);
    if (cities.contains(c)) continue;
    for (int i = 0; i < num_planet_maps; ++i)
      for (HexState& h : planet_maps[i].hexes)
        if (h.object == c) h.object = nullptr;
    delete c;
  }
  if (!dropped) return;
  rebuild_map_occupancy(&space_map);
  for (int i = 0; i < num_planet_maps; ++i) rebuild_map_occupancy(&planet_maps[i]);
  unit_places_rebuild();
}

// The live map of a staged map id: the space map (-1), a planet, or null.
map_record* map_at(const staged_game& g, uint32_t id) {
  const int pos = map_position(g, id, static_cast<int>(g.maps.size()) - 1);
  return pos == -1 ? &space_map : pos >= 0 ? &planet_maps[pos] : nullptr;
}

// The plain tables: game state, serials, players, relations, hex tables and
// switches, the census.
void install_tables(staged_game& g) {
  game_state = g.state;
  game_state.saved_sight_set = nullptr;
  if (std::any_of(g.sets[0].begin(), g.sets[0].end(), [](uint32_t w) { return w != 0; })) {
    game_state.saved_sight_set = bitset_alloc(MAX_HEXES);
    std::copy(g.sets[0].begin(), g.sets[0].end(), game_state.saved_sight_set);
  }
  std::copy(std::begin(g.race_slot), std::end(g.race_slot), race_slot);
  std::copy(&g.ground_serials[0][0], &g.ground_serials[0][0] + 7 * NUM_GROUND_CLASSES, &ground_serials[0][0]);
  std::copy(&g.space_serials[0][0], &g.space_serials[0][0] + 7 * NUM_SPACE_CLASSES, &space_serials[0][0]);
  num_object_hexes = static_cast<int32_t>(g.object_hexes.size());
  std::copy(g.object_hexes.begin(), g.object_hexes.end(), object_hexes);
  num_players = static_cast<int32_t>(g.players.size());
  for (size_t s = 0; s < g.players.size(); ++s) players[s] = g.players[s].record;
  std::fill(std::begin(race_has_player), std::end(race_has_player), 0);
  for (int s = 0; s < num_players; ++s) race_has_player[players[s].race] = 1;
  for (int k = 0; k < 64; ++k) diplomacy_matrix[k / 8][k % 8] = g.relations[static_cast<size_t>(k)];
  std::copy(std::begin(g.black_holes), std::end(g.black_holes), black_hole_hexes);
  num_black_hole_hexes = g.num_black_holes;
  std::copy(std::begin(g.asteroids), std::end(g.asteroids), asteroid_hexes);
  num_asteroid_hexes = g.num_asteroids;
  first_round_purchase_rule = g.switches[0];
  turn_order_count = g.switches[1];
  right_drag_scrolling = g.switches[2];
  load_census(g.census);
}

// The staged records' memory goes to the translation table.
void take_records(staged_game& g) {
  for (staged_event& s : g.events) {
    copy_event_template_texts(s.e.get());
    s.e.release();
  }
  for (staged_unit& s : g.units) s.u.release();
  for (staged_city& s : g.cities) s.c.release();
}

// The maps with their views, hex slots and landing zones.
void install_maps(staged_game& g, int planets) {
  num_planet_maps = planets;
  for (int i = -1; i < planets; ++i) {
    staged_map& m = g.maps[static_cast<size_t>(i) + 1];
    map_record& live = i < 0 ? space_map : planet_maps[i];
    live = std::move(m.record);
    if (i < 0) note_space_exploration_change();
    live.view = m.view;
    m.view = nullptr;
    // Staged hexes hold their map's view and no unit or object; those
    // named get theirs.
    for (const staged_map::hex_ids& e : m.ids) {
      HexState& s = live.hexes[e.hex];
      s.ground = translate<unit>(g, e.ground, KIND_UNIT);
      s.air = translate<unit>(g, e.air, KIND_UNIT);
      const uint32_t object = e.object;
      if (i >= 0 && (s.flags & HEX_CITY))
        s.object = translate<city>(g, object, KIND_CITY);
      else if (i < 0 && (s.flags & HEX_PLANET))
        s.object = map_position(g, object, planets) >= 0 ? map_at(g, object) : nullptr;
      else if (i < 0 && (s.flags & HEX_ASTEROID))
        s.object = translate<space_event>(g, object, KIND_EVENT);
      else
        s.object = nullptr;
    }
    landing_zone** tail = &live.landing_zones;
    for (int32_t hex : m.zones) {
      *tail = new landing_zone{hex, nullptr};
      tail = &(*tail)->next;
    }
    live.units = translate<unit>(g, m.units_id, KIND_UNIT);
    live.cities = translate<city>(g, m.cities_id, KIND_CITY);
    live.next_planet_of_owner = map_position(g, m.next_planet_id, planets) >= 0 ? map_at(g, m.next_planet_id) : nullptr;
  }
}

// The asteroid table decides: each of its hexes holds the event read for it,
// and no other hex is an asteroid.
void place_asteroids(staged_game& g) {
  for (HexState& h : space_map.hexes)
    if ((h.flags & HEX_ASTEROID) && !(h.flags & HEX_PLANET)) {
      h.flags &= ~HEX_ASTEROID;
      h.object = nullptr;
    }
  for (int k = 0; k < num_asteroid_hexes; ++k) {
    HexState& h = space_map.hexes[static_cast<size_t>(asteroid_hexes[k])];
    h.flags |= HEX_ASTEROID;
    h.object = translate<space_event>(g, g.events[static_cast<size_t>(k)].id, KIND_EVENT);
  }
}

// The links of the units, the cities, the game state and the players.
void install_links(staged_game& g, int planets) {
  note_cargo_badge_change();
  for (staged_unit& s : g.units) {
    unit* u = static_cast<unit*>(translate<unit>(g, s.id, KIND_UNIT));
    u->carrier = translate<unit>(g, s.carrier, KIND_UNIT);
    u->next_of_owner = translate<unit>(g, s.next_owner, KIND_UNIT);
    u->next_in_cargo = translate<unit>(g, s.next_cargo, KIND_UNIT);
    u->next_on_map = u->carrier ? nullptr : translate<unit>(g, s.next_map, KIND_UNIT);
    if (!is_ground_unit(u)) {
      u->map = &space_map;
    } else if (u->hex >= 0) {
      u->map = map_at(g, s.map_id);
    } else {
      u->map = nullptr;
    }
    u->view = u->map ? u->map->view : nullptr;
  }
  for (staged_city& s : g.cities) {
    city* c = translate<city>(g, s.id, KIND_CITY);
    c->next_of_owner = translate<city>(g, s.next_owner, KIND_CITY);
    c->next_on_map = translate<city>(g, s.next_map, KIND_CITY);
    c->map = map_at(g, s.map_id);
    c->view = c->map->view;
  }
  game_state.ground_phase_planet = map_position(g, g.state_ids[0], planets) >= 0 ? map_at(g, g.state_ids[0]) : nullptr;
  game_state.selected_unit = translate<unit>(g, g.state_ids[1], KIND_UNIT);
  game_state.planet_view_unit = translate<unit>(g, g.state_ids[2], KIND_UNIT);
  game_state.marked_unit = translate<unit>(g, g.state_ids[3], KIND_UNIT);
  for (size_t s = 0; s < g.players.size(); ++s) {
    players[s].units = translate<unit>(g, g.players[s].units_id, KIND_UNIT);
    players[s].cities = translate<city>(g, g.players[s].cities_id, KIND_CITY);
    players[s].planets =
        map_position(g, g.players[s].planets_id, planets) >= 0 ? map_at(g, g.players[s].planets_id) : nullptr;
  }
  note_owner_list_change(-1);
}

// Badges as the game draws them: never on an installation, and never on a
// unit hidden in its hex (a badge would give it away). A cell that kept a
// badge keeps it: where two units are shown in one hex the badge is the one
// play drew last, which the unit order cannot tell.
void draw_loaded_badges(staged_game& g) {
  for (staged_unit& s : g.units) {
    unit* u = translate<unit>(g, s.id, KIND_UNIT);
    if (u->map == nullptr || u->hex < 0 || is_installation(u) || !u->has(UNIT_SHOWN)) continue;
    const tactical_map* view = u->view;
    if (view != nullptr && u->hex < static_cast<int>(view->cells.size()) &&
        view->cells[static_cast<size_t>(u->hex)].marker_frame != NO_FRAME)
      continue;
    draw_unit_badge(u, -1);
  }
}

}  // namespace

// Replaces the running world with the staged one.
void install(staged_game& g) {
  reset_world();
  reset_ai_state();
  const int planets = static_cast<int>(g.maps.size()) - 1;
  install_tables(g);
  take_records(g);
  install_maps(g, planets);
  place_asteroids(g);
  current_map = map_at(g, g.current_id);
  current_hexes = current_map->hexes.data();
  current_view = game_state.current_planet < 0 ? space_map.view : planet_maps[game_state.current_planet].view;
  // The map the game was saved on is the one the map screen shows; the
  // running game's views are gone, and with no shown view the panels and
  // sight of the loaded game would never follow its selection again.
  set_shown_view(current_view);
  rules_hook::ensure_sight_sets();
  std::copy(g.sets[1].begin(), g.sets[1].end(), space_map.in_sight);
  install_links(g, planets);
  // Deploy sets, made with each map current.
  map_record* shown = current_map;
  for (int i = -1; i < planets; ++i) {
    current_map = i < 0 ? &space_map : &planet_maps[i];
    rules_hook::reset_deploy_set(current_map);
  }
  current_map = shown;
  // The loaded world's lists and hex slots are rebuilt from its units; each
  // city stays its saved owner's, also under a unit of another race that
  // retreated onto it.
  game_state.selected_unit = nullptr;
  rebuild_occupancy(city_owners::kAsRecorded);
  release_unlisted_records(g);
  game_state.option_bits &= ~OPT_WORLD_EMPTY;
  rules_hook::reset_move_highlights();
  rules_hook::game_loaded();
  screen_hook::set_command_panel(1);
  random_seed(0);
  draw_loaded_badges(g);
}

}  // namespace savegame_staging
