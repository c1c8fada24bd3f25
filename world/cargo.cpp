/*
 * Moves units between planets and the cargo of transports, passes cities and installations from
 * one race to another, and keeps the cargo badges of the space map in step. A transport heads a
 * chain through next_in_cargo, while next_on_map and next_of_owner link units and cities by place
 * and by owner; a unit in cargo has no map and no hex. capture_city relinks the city first and
 * then lets capture_installations spread the capture through change_unit_owner. Changes of cargo
 * chains, owners or types must be reported to note_cargo_badge_change, or show_cargo_badges may
 * keep outdated badges.
 */
#include "world/cargo.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "world/rules_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/record_ids.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_selection.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace {

constexpr int kMaxCaptureList = 299;

// Null is accepted so that the unit pointer of an empty hex can be passed straight in.
bool is_transport(const unit* u) {
  return u != nullptr && !is_ground_unit(u) && u->type->capacity > 0;
}


player* player_of_race(int race, int check) {
  KV_CHECK(valid_race(race), check);
  int slot = race_slot[race];
  // race_slot alone is not enough, since a race without a player can still map to slot 0. The
  // player in the slot must carry the same race.
  KV_CHECK(valid_slot(slot) && players[slot].race == race, check);
  return &players[slot];
}

// Takes a city out of a list linked through member next; false when absent.
bool unlink_city(city*& head, city* c, city* city::*next) {
  // Walking the address of each link lets the head and the inner entries be removed in the same
  // way. The removed city keeps its old link, so the caller must set it anew.
  for (city** p = &head; *p != nullptr; p = &((*p)->*next)) {
    if (*p == c) {
      *p = c->*next;
      return true;
    }
  }
  return false;
}


void tell_capture(const city* c, int race) {
  const int slot = race_slot[race];
  const bool human = players[slot].human != 0;
  const bool local = local_human(slot);
  char text[200];
  const char* plural = (race_plurals != nullptr) ? race_plurals[race] : "";
  // A human at this machine gets the short text with just the city; everyone else, and any capture
  // during a go-to run, gets the text that also names the capturing race.
  if (!go_to_running && local)
    std::snprintf(text, sizeof text, game_text_entry(102), c->name.c_str());
  else
    std::snprintf(text, sizeof text, game_text_entry(103), plural ? plural : "", c->name.c_str());
  if (!go_to_running && (local || human))
    screen_hook::show_one_button_box_later(text, race, NEXT_BACK_TO_MAP);
  else
    screen_hook::show_timed_message(text, race, NEXT_BACK_TO_MAP);
}

}  // namespace

void show_cargo_badge(unit* u) {
  if (space_map.view == nullptr || !hex_on_map(&space_map, u->hex)) return;
  // Taking 7 away brings any level from 0 to 7 down to 0, so the old badge is gone before the
  // count is added. Units that are no transport of the viewer therefore leave the hex at 0, and
  // repeated calls do not add up.
  tactical_hex_add_level(space_map.view, u->hex, -7);
  if (is_transport(u) && u->owner == game_state.viewing_slot)
    tactical_hex_add_level(space_map.view, u->hex, the_rules.cargo_count(u));
}

namespace {

// Counts the changes of cargo chains, owners and types.
uint64_t g_cargo_badge_changes = 0;

// What the badges' last walk read: while all of it stays, a walk leaves
// every level as it is.
struct badge_walk {
  // False until a walk has been recorded, so the first call can never match and has to do the full
  // walk.
  bool done = false;
  const tactical_map* view = nullptr;
  // The address and size of the cells are kept as well as the view, so that cells replaced inside
  // the same view are noticed.
  const tactical_hex* cells = nullptr;
  size_t cell_count = 0;
  const unit* head = nullptr;
  int columns = 0, rows = 0, last_hex = 0;
  int slot = 0;
  uint64_t places = 0, unit_changes = 0, level_writes = 0;

  // The default comparison covers every field, so a field added here takes part at once, provided
  // badge_walk_now fills it in the same position.
  bool operator==(const badge_walk&) const = default;
};
badge_walk g_last_walk;

// The transports that stood last of the list on their hexes at the last
// walk: every other unit's hex was left without a badge, whoever views.
std::vector<unit*> g_badge_transports;
// The last unit of the list on each hex, as the walk goes.
std::vector<const unit*> g_last_on_hex;

badge_walk badge_walk_now() {
  const tactical_map* view = space_map.view;
  return badge_walk{true,
                    view,
                    view != nullptr ? view->cells.data() : nullptr,
                    view != nullptr ? view->cells.size() : 0,
                    space_map.units,
                    space_map.columns,
                    space_map.rows,
                    space_map.last_hex,
                    game_state.viewing_slot,
                    unit_places_changes_on(&space_map),
                    g_cargo_badge_changes,
                    tactical_level_writes()};
}

}  // namespace

// Call this after changing a cargo chain, an owner or a type; the raised count makes the next
// show_cargo_badges differ from its last walk.
void note_cargo_badge_change() { ++g_cargo_badge_changes; }

void show_cargo_badges() {
  badge_walk now = badge_walk_now();
  if (g_last_walk == now) {
    KV_VERIFY_CACHE(cargo_badges_shown(), "the cargo badges kept from the last walk");
    return;
  }
  // The old record is given the new viewer's slot. If it then equals the current state, nothing
  // but the viewer has changed.
  badge_walk same_but_viewer = g_last_walk;
  same_but_viewer.slot = now.slot;
  if (same_but_viewer == now) {
    // Only the viewer changed: only the hexes whose last unit is a
    // transport of the old or the new viewer show another badge.
    const int old_slot = g_last_walk.slot;
    for (unit* u : g_badge_transports)
      if (u->owner == old_slot || u->owner == now.slot) show_cargo_badge(u);
    KV_VERIFY_CACHE(cargo_badges_shown(), "the cargo badges of a new viewer");
    // The state is read again rather than stored from now, because setting badges writes levels
    // and that count is part of the record.
    g_last_walk = badge_walk_now();
    return;
  }
  g_badge_transports.clear();
  const size_t cells = now.cell_count;
  // The vector only grows and is not cleared between walks. Old entries do no harm, because the
  // filter below looks only at hexes of listed transports, and each of those was written during
  // this walk.
  if (g_last_on_hex.size() < cells) g_last_on_hex.resize(cells);
  int guard = 0;
  // The guard ends the walk after MAX_HEXES * 2 units, so a list that loops cannot hang the game.
  for (unit* u = space_map.units; u != nullptr && ++guard <= MAX_HEXES * 2; u = u->next_on_map) {
    show_cargo_badge(u);
    if (space_map.view == nullptr || !hex_on_map(&space_map, u->hex) || static_cast<size_t>(u->hex) >= cells) continue;
    // A later unit on the same hex replaces the earlier one, just as its call to show_cargo_badge
    // wipes the earlier badge.
    g_last_on_hex[static_cast<size_t>(u->hex)] = u;
    if (is_transport(u)) g_badge_transports.push_back(u);
  }
  // Drops the transports that a later unit on their hex has covered, so a change of viewer redraws
  // only badges that really show.
  std::erase_if(g_badge_transports, [](const unit* u) { return g_last_on_hex[static_cast<size_t>(u->hex)] != u; });
  g_last_walk = badge_walk_now();
}

bool cargo_badges_shown() {
  const tactical_map* view = space_map.view;
  // Without a view there are no levels that could be wrong.
  if (view == nullptr) return true;
  // The levels the walk of show_cargo_badges would leave, hex by hex.
  std::vector<int> left(view->cells.size(), -1);
  // A hex starts at -1, meaning not visited; its real level is read on the first visit and from
  // then on the calculated one is carried along.
  auto level_of = [&](int hex) -> int& {
    int& level = left[static_cast<size_t>(hex)];
    if (level < 0) level = view->cells[static_cast<size_t>(hex)].level;
    return level;
  };
  int guard = 0;
  for (unit* u = space_map.units; u != nullptr && ++guard <= MAX_HEXES * 2; u = u->next_on_map) {
    if (!hex_on_map(&space_map, u->hex) || static_cast<size_t>(u->hex) >= view->cells.size()) continue;
    int& level = level_of(u->hex);
    // Repeats the two steps of show_cargo_badge without touching the view. A stored 3 with three
    // units aboard goes to 0 and back to 3, so a correct badge comes out unchanged.
    level = std::clamp(level - 7, 0, 7);
    if (is_transport(u) && u->owner == game_state.viewing_slot)
      level = std::clamp(level + the_rules.cargo_count(u), 0, 7);
  }
  // Hexes still at -1 hold no unit of the walk and are not compared.
  for (size_t hex = 0; hex < left.size(); ++hex)
    if (left[hex] >= 0 && view->cells[hex].level != left[hex]) return false;
  return true;
}

void set_viewing_slot(int slot) {
  // The slot must change before the badges are shown, since they are drawn for the transports of
  // this viewer.
  game_state.viewing_slot = slot;
  show_cargo_badges();
}

void remove_from_cargo(unit* u, unit* transport) {
  // The search starts at the transport itself, so the first unit aboard is unlinked in the same
  // way as the later ones.
  for (unit* p = transport; p != nullptr; p = p->next_in_cargo) {
    if (p->next_in_cargo == u) {
      p->next_in_cargo = u->next_in_cargo;
      u->next_in_cargo = nullptr;
      note_cargo_badge_change();
      return;
    }
  }
  // Reached only when the whole chain was searched without success; nothing has been changed by
  // then.
  exception(192, 1);  // the unit is not in this transport's chain
}

void load_unit(unit* u, unit* transport) {
  KV_CHECK(u != nullptr, 586);
  KV_CHECK(transport != nullptr, 587);
  KV_CHECK(u->live(), 196);
  KV_CHECK(transport->live(), 197);
  KV_CHECK(u->map != nullptr && u->map->magic == MAP_MAGIC && hex_on_map(u->map, u->hex), 198);
  log_unit_action("load unit %d onto transport %d from hex %d\n", u->id, transport->id, u->hex);
  rules_hook::supply_unit(&unit_selection, u, 1, 1);
  // The map and hex are kept because both are cleared in the unit below, while the later checks
  // still need the place it left.
  map_record* old_map = u->map;
  const int old_hex = u->hex;
  const bool air = u->has(UNIT_AIR);
  unlink_unit_from_map(u);
  // The unit enters at the front of the chain: with A aboard, loading B gives transport, B, A.
  u->next_in_cargo = transport->next_in_cargo;
  transport->next_in_cargo = u;
  note_cargo_badge_change();
  u->carrier = transport;
  // The cell is cleared while the unit still holds its hex and map, which are reset just below.
  erase_unit_from_cell(old_map, u);
  u->hex = -1;
  u->map = nullptr;
  u->view = nullptr;
  u->next_on_map = nullptr;
  show_cargo_badge(transport);
  end_unit_moves(u, 0);
  const HexState& hs = old_map->hexes[static_cast<size_t>(old_hex)];
  // The layer the unit stood on must now be empty; anything left there means that the cell and the
  // unit disagreed.
  if (air)
    KV_CHECK(hs.air == nullptr, 330);
  else
    KV_CHECK(hs.ground == nullptr, 331);
  if (!old_map->is_space()) {
    int a = -1, b = -1;
    the_rules.races_on_planet(old_map, &a, &b);
    // The battle flag stays only while two races remain, so loading the last unit of one side can
    // end the battle.
    set_planet_battle_flag(old_map, a >= 0 && b >= 0);
  }
}

void unload_unit(map_record* map, int hex, unit* u, unit* transport) {
  KV_CHECK(u != nullptr && u->live(), 192);
  KV_CHECK(transport != nullptr && transport->live(), 193);
  KV_CHECK(map != nullptr && map->magic == MAP_MAGIC, 194);
  KV_CHECK(hex_on_map(map, hex) && static_cast<size_t>(hex) < map->hexes.size(), 195);
  // This raises an exception if the unit is not aboard the transport, before its position is
  // touched.
  remove_from_cargo(u, transport);
  u->carrier = nullptr;
  u->hex = hex;
  u->map = map;
  u->view = map->view;
  // Units can be set down on planets only, and the map must be one of the world's own.
  KV_CHECK(!map->is_space(), 3765);
  KV_CHECK(is_world_map(map), 3766);
  show_cargo_badge(transport);
  KV_CHECK(is_ground_unit(u), 245);
  const int shown = place_unit_in_hex(map, hex, u);
  u->set(UNIT_SHOWN, shown != 0);
  if (shown) draw_unit_badge(u, -1);
  // The unit goes to the head of the map's list, and is linked before unit_places_enter is told of
  // it.
  u->next_on_map = map->units;
  map->units = u;
  unit_places_enter(u);
  HexState& hs = map->hexes[static_cast<size_t>(hex)];
  // Units flagged UNIT_AIR have their own layer, so one of them can share a hex with a unit on the
  // ground.
  if (u->has(UNIT_AIR))
    hs.air = u;
  else
    hs.ground = u;
  tactical_hex_set_units_visible(map->view, hex, 1);
  int a = -1, b = -1;
  the_rules.races_on_planet(map, &a, &b);
  if (a >= 0 && b >= 0) {
    // With two races present the invader is the one that does not own the planet; with fewer it is
    // -1, as in build_scenario.
    map->invader = (a == map->owner) ? b : a;
    set_planet_battle_flag(map, true);
  } else {
    map->invader = -1;
    set_planet_battle_flag(map, false);
  }
  // Unloading gives the unit a fresh turn of movement, whatever it had used before boarding.
  u->set(UNIT_MOVED, false);
  u->movement_used = 0;
  if (!is_installation(u)) {
    tactical_hex_set_blink(map->view, hex, 0);
    tactical_hex_set_icons(map->view, hex, 0, u->damaged_steps > 0 ? 1 : 0);
  }
  log_unit_action("unload unit %d from transport %d onto hex %d\n", u->id, transport->id, hex);
}

unit* find_transport_next_to_planet(map_record* planet, int race) {
  KV_CHECK(planet != nullptr, 467);
  KV_CHECK(planet->magic == MAP_MAGIC, 468);
  KV_CHECK(!planet->is_space(), 479);
  KV_CHECK(hex_on_map(&space_map, planet->planet_hex) &&
               static_cast<size_t>(space_map.last_hex) < space_map.hexes.size(),
           627);
  int hexes[7];
  the_rules.hex_neighbours(planet->planet_hex, hexes, &space_map);
  // The planet's own hex is tried last, so a transport beside the planet is preferred to one
  // standing on it.
  hexes[6] = planet->planet_hex;
  for (int h : hexes) {
    // A negative entry means that there is no neighbour on that side.
    if (h < 0) continue;
    unit* u = space_map.hexes[static_cast<size_t>(h)].ground;
    if (is_transport(u) && the_rules.unit_has_moves(u) && u->type->race == race) return u;
  }
  return nullptr;
}

unit* next_transport_at_planet(unit* u, map_record* planet) {
  KV_CHECK(u != nullptr, 472);
  KV_CHECK(valid_slot(u->owner), 470);
  KV_CHECK(planet != nullptr && !planet->is_space(), 478);
  unit* head = players[u->owner].units;
  // The owner's list is walked as a ring: in a list A, B, C a search from B tries C, then A, and
  // stops on reaching B again.
  unit* p = u->next_of_owner != nullptr ? u->next_of_owner : head;
  for (int steps = 0; p != nullptr && p != u; ++steps) {
    KV_CHECK(steps < 9999, 3993);
    KV_CHECK(p->live(), 471);
    if (is_transport(p) && the_rules.unit_has_moves(p) && hex_on_map(&space_map, p->hex) &&
        the_rules.planet_adjacent_to_hex(p->hex) == planet)
      return p;
    p = p->next_of_owner != nullptr ? p->next_of_owner : head;
  }
  // With no other transport found, the unit itself is the answer if it can still move; whether it
  // stands at the planet is not tested again.
  return the_rules.unit_has_moves(u) ? u : nullptr;
}

city* new_city(map_record* map, int hex, int race) {
  KV_CHECK(map != nullptr && hex_on_map(map, hex) && static_cast<size_t>(hex) < map->hexes.size(),
           kCityOffMapCheck);
  KV_CHECK(valid_race(race), 585);
  city* c = new city();
  KV_CHECK(c != nullptr, 5);
  c->map = map;
  c->hex = hex;
  c->view = map->view;
  c->owner = race;
  c->next_on_map = map->cities;
  map->cities = c;
  // While a random war is dealt no player exists yet: the city then joins
  // only its planet's list, and the generator rebuilds the owner lists.
  const int slot = race_slot[race];
  // The race is compared as well, because a race without a player may also map to slot 0 and its
  // city would join a stranger's list.
  if (valid_slot(slot) && players[slot].race == race) {
    c->next_of_owner = players[slot].cities;
    players[slot].cities = c;
  }
  // The hex and the planet's list both refer to the city, and free_all_cities has to undo both.
  map->hexes[static_cast<size_t>(hex)].object = c;
  return c;
}

city* city_at_hex(map_record* map, int hex) {
  if (map == nullptr) return nullptr;
  for (city* c = map->cities; c != nullptr; c = c->next_on_map)
    if (c->hex == hex) return c;
  return nullptr;
}

void capture_city(map_record* map, int hex, int race, int quiet) {
  city* c = city_at_hex(map, hex);
  KV_CHECK(c != nullptr, 364);
  // A city already held by this race is left alone, without a message or a new capture of
  // installations.
  if (c->owner == race) return;
  KV_CHECK(!c->name.empty(), 3164);
  player* new_owner = player_of_race(race, kCaptureWithoutPlayerCheck);
  player* old_owner = player_of_race(c->owner, kCaptureWithoutPlayerCheck);
  // The city must leave the old owner's list before next_of_owner is overwritten, or the rest of
  // that list would be lost.
  KV_CHECK(unlink_city(old_owner->cities, c, &city::next_of_owner), 3138);
  c->next_of_owner = new_owner->cities;
  new_owner->cities = c;
  c->owner = race;
  // The level is the race plus one, so race 0 gives level 1.
  tactical_hex_set_level(map->view, hex, race + 1);
  // This runs after the owner has changed. Otherwise the captured city would still count as
  // foreign and hold back the installations next to it.
  capture_installations(map, hex, race);
  if (map->view != nullptr && map->view == shown_view() && !quiet) {
    save_view_position();
    tell_capture(c, race);
  }
  count_planet_units(map);
}

void capture_installations(map_record* map, int city_hex, int race) {
  unit* list[kMaxCaptureList + 1];
  int listed = 0;
  auto in_list = [&](const unit* u) {
    for (int k = 0; k < listed; ++k)
      if (list[k] == u) return true;
    return false;
  };
  // 1. the installations within two hexes change owner at once
  const int* ring = nullptr;
  const int n = the_rules.hexes_in_radius(map, city_hex, 2, &ring);
  int around[RADIUS_LIST_SIZE];
  // The list is copied because ring points to storage held elsewhere, and the loop below goes on
  // to change units.
  for (int k = 0; k < n; ++k) around[k] = ring[k];
  for (int k = 0; k < n; ++k) {
    const int h = around[k];
    if (h == city_hex || static_cast<size_t>(h) >= map->hexes.size()) continue;
    unit* g = map->hexes[static_cast<size_t>(h)].ground;
    if (g == nullptr || !is_installation(g)) continue;
    KV_CHECK(is_ground_unit(g), 3270);
    change_unit_owner(g, race);
    if (!in_list(g) && listed < kMaxCaptureList) list[listed++] = g;
  }
  // 2. installations chained to them by adjacency
  for (unit* u = map->units; u != nullptr; u = u->next_on_map)
    if (is_installation(u)) u->flags &= ~(UNIT_CAPTURED | UNIT_VISITED);
  // Installations taken directly are the seeds of step 2; the marks keep them from being listed a
  // second time.
  for (int k = 0; k < listed; ++k) list[k]->flags |= UNIT_CAPTURED | UNIT_VISITED;
  // Entries before this index have already changed owner; those from it on are candidates until
  // step 3 is done.
  const int first_added = listed;
  for (int pass = 0;; ++pass) {
    KV_CHECK(pass < 9999, 3852);
    bool added = false;
    // The walk is repeated until a pass adds nothing, because a unit may come before the neighbour
    // that connects it to the chain.
    for (unit* u = map->units; u != nullptr && listed < kMaxCaptureList; u = u->next_on_map) {
      if (!is_installation(u) || (u->flags & (UNIT_CAPTURED | UNIT_VISITED))) continue;
      if (!hex_on_map(map, u->hex)) continue;
      for (int k = 0; k < listed; ++k) {
        if (!the_rules.units_adjacent(u, list[k])) continue;
        u->flags |= UNIT_VISITED;
        // A unit beside a city of another race is listed without being captured. It still carries
        // the chain on to its neighbours, and in step 3 it holds back those next to it.
        bool near_foreign_city = false;
        for (city* c = map->cities; c != nullptr && !near_foreign_city; c = c->next_on_map)
          if (c->owner != race && the_rules.unit_adjacent_to_hex(u, c->hex)) near_foreign_city = true;
        if (!near_foreign_city) u->flags |= UNIT_CAPTURED;
        list[listed++] = u;
        added = true;
        break;
      }
    }
    if (!added) break;
  }
  // 3. a captured unit next to an added unit that is not captured stays
  for (int pass = 0;; ++pass) {
    KV_CHECK(pass < 2000, 3853);
    bool changed = false;
    // Release spreads from unit to unit. In a chain A, B, C where only C lies by a foreign city, C
    // releases B and B then releases A. The installations from step 1 are not compared, so they
    // stay captured.
    for (int i = first_added; i < listed; ++i) {
      if (!(list[i]->flags & UNIT_CAPTURED)) continue;
      for (int j = first_added; j < listed; ++j) {
        if (j == i || (list[j]->flags & UNIT_CAPTURED)) continue;
        if (the_rules.units_adjacent(list[i], list[j])) {
          list[i]->flags &= ~UNIT_CAPTURED;
          changed = true;
          break;
        }
      }
    }
    if (!changed) break;
  }
  // Owners change only once the marks have settled, as step 3 can still withdraw a capture.
  for (int i = first_added; i < listed; ++i)
    if (list[i]->flags & UNIT_CAPTURED) change_unit_owner(list[i], race);
}

int change_unit_owner(unit* u, int race) {
  KV_CHECK(u != nullptr, 3278);
  KV_CHECK(u->live(), 3279);
  KV_CHECK(valid_race(race), 3280);
  KV_CHECK(is_ground_unit(u), 3282);
  if (u->type->race == race) return race;
  player* new_owner = player_of_race(race, 3281);
  const int slot = race_slot[race];
  const unit_type* old_type = u->type;
  const int cls = old_type->unit_class, level = old_type->tech_level;
  KV_CHECK(cls >= 0 && cls < NUM_GROUND_CLASSES && level >= 0 && level < kTechSlots, 3284);
  // The new type is the one of the same class and tech level in the new race's table. A race
  // without such a type fails the check instead of leaving the unit half changed.
  const int t = ground_type_table[race][cls][level];
  KV_CHECK(t >= 0 && t < num_unit_types, 3284);
  const unit_type* nt = &unit_types[t];
  KV_CHECK(nt->installation != 0, 3285);
  KV_CHECK(nt->unit_class == cls, 3286);
  KV_CHECK(nt->tech_level == level, 3287);
  // The count of class 22 moves along with the unit; an old owner without a valid slot has nothing
  // to subtract from.
  if (cls == 22) {
    if (valid_slot(u->owner)) players[u->owner].tech_facilities -= 1;
    new_owner->tech_facilities += 1;
  }
  // The unit leaves its old list while owner and next_of_owner still describe it; both are
  // overwritten next.
  unlink_unit_from_player(u);
  u->next_of_owner = new_owner->units;
  new_owner->units = u;
  u->owner = slot;
  u->type = nt;
  note_unit_joined_list(u, slot);
  // The place records and the badge count are told last, when owner and type already have their
  // new values.
  unit_places_retype(u);
  note_cargo_badge_change();
  return 1;
}

void transfer_planet_cities(map_record* map, int race) {
  const int owner = map->owner;
  if (valid_race(owner)) {
    const int slot = race_slot[owner];
    const bool neutral = valid_slot(slot) && players[slot].neutral != 0;
    // The cities stay while a non-neutral owner still has units counted on this planet. Units of a
    // neutral owner do not prevent the transfer.
    if (!neutral && the_rules.count_units_of_race(owner, 0, 0, 2, -1, map->name.c_str()) > 0) return;
  }
  // capture_city relinks the owner lists but not next_on_map, so this walk can go on while cities
  // change hands.
  for (city* c = map->cities; c != nullptr; c = c->next_on_map)
    if (c->owner != race) capture_city(map, c->hex, race, 1);
}

void find_invader_race(map_record* map) {
  // Units decide first, and cities are looked at only when every unit belongs to the owner's race.
  // If neither gives another race, the exception below is raised.
  for (unit* u = map->units; u != nullptr; u = u->next_on_map) {
    if (u->type->race != map->owner) {
      map->invader = u->type->race;
      return;
    }
  }
  for (city* c = map->cities; c != nullptr; c = c->next_on_map) {
    if (c->owner != map->owner) {
      map->invader = c->owner;
      return;
    }
  }
  exception(369, 1);
}

int count_player_installations(map_record* map, int slot, int counts[6]) {
  for (int k = 0; k < 6; ++k) counts[k] = 0;
  for (unit* u = map->units; u != nullptr; u = u->next_on_map) {
    if (u->owner != slot || !is_ground_unit(u)) continue;
    const int cls = u->type->unit_class;
    // Classes 14 to 17 share the first counter and 18 to 22 have one each, so class 20 goes to
    // counts[3]. The returned counts[5] is the number of class 22.
    if (cls >= 14 && cls <= 17)
      ++counts[0];
    else if (cls >= 18 && cls <= 22)
      ++counts[cls - 17];
  }
  return counts[5];
}

int can_buy_unit(map_record* map, int slot, int type_index) {
  return the_rules.purchase_query(map, slot, type_index, nullptr);
}

void free_all_cities() {
  auto free_list = [](map_record& m) {
    for (city* c = m.cities; c != nullptr;) {
      // The next link is read before the city is deleted, since it lies inside the freed object.
      city* next = c->next_on_map;
      // The hex is cleared only if it still refers to this city, so another object there is kept.
      if (hex_on_map(&m, c->hex) && static_cast<size_t>(c->hex) < m.hexes.size() &&
          m.hexes[static_cast<size_t>(c->hex)].object == c)
        m.hexes[static_cast<size_t>(c->hex)].object = nullptr;
      delete c;
      c = next;
    }
    m.cities = nullptr;
  };
  free_list(space_map);
  for (map_record& m : planet_maps) free_list(m);
  // The owner lists link the same cities that were just deleted, so their heads are cleared
  // without freeing anything twice.
  for (player& p : players) p.cities = nullptr;
}

const kv::Layout<city>& city_layout() {
  // The layout is built on the first call and shared afterwards. It describes a record of 28
  // bytes, seven fields of 4 bytes each, in which the links and the name go through conversion
  // functions. Moving an offset changes the stored form.
  static const kv::Layout<city> l =
      kv::Layout<city>(28)
          .id_word(0, kv::link_put(&city::map), kv::link_get(&city::map))
          .i32(4, &city::hex)
          .id_word(8, kv::link_put(&city::view), kv::link_get(&city::view))
          .i32(12, &city::owner)
          .id_word(16, [](const city& r, uint8_t* o) { kv::owned_container_put(r.name, o); },
                   [](city& r, const uint8_t* i) { kv::owned_container_get(r.name, i); })
          .id_word(20, kv::link_put(&city::next_of_owner), kv::link_get(&city::next_of_owner))
          .id_word(24, kv::link_put(&city::next_on_map), kv::link_get(&city::next_on_map));
  return l;
}
