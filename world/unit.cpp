/*
 * Creates units, threads them into the lists and hex slots that find them again, and takes them
 * out. A unit is reachable from its owner's list, its map's list, the air or ground slot of its
 * hex and the place index, while the planet tallies count it; joining and leaving must treat these
 * alike. new_unit checks its input, draws, fills a record and only then links it. On the way out a
 * unit is unlinked from map and player before release_unit_record, which wipes the fields that
 * unlinking needs. The rest prints units and describes their record's byte layout.
 */
#include "world/unit.h"
#include "world/unit_places.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>
#include <vector>

#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/streams.h"
#include "world/rules_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/record_ids.h"
#include "world/scenarios.h"
#include "world/map_screens.h"
#include "world/unit_selection.h"
#include "world/unit_types.h"
#include "world/cargo.h"

// Released records wait here for reuse, chained through next_of_owner, which a record off its
// player's list does not need.
unit* unit_free_list = nullptr;

namespace {
// A copy of a player's list, in its order when copied: it holds the list's
// units while the list's count of changes stays at the copy's (the list may
// have been ordered anew since, which the count does not tell).
struct owner_list_copy {
  // Starts at the highest value, so that a copy not yet filled does not start out as current.
  uint64_t changes = UINT64_MAX;
  std::vector<unit*> units;
};
owner_list_copy g_owner_copies[MAX_PLAYERS];

}  // namespace

// The last serial given out for each race and class, raised before use, so the first unit of a
// class gets 1.
int32_t space_serials[7][NUM_SPACE_CLASSES] = {};
int32_t ground_serials[7][NUM_GROUND_CLASSES] = {};

namespace {

constexpr const char* kEconShapes = "shapes\\econ.shp";
// Ground and space classes are numbered apart, so a number means something only together with
// type->ground: 27 is a Merchant only for a space type.
constexpr int kClassBioDomeFirst = 14, kClassBioDomeLast = 17, kClassMine = 18, kClassFactory = 19,
              kClassPlant = 20, kClassTechFacility = 22, kClassMerchant = 27;
constexpr int kClassMilArtillery = 4, kClassMilInfantry = 8;

// The tally entry of an installation class (exception 320 outside 14-22).
int installation_tally(int cls) {
  if (cls >= kClassBioDomeFirst && cls <= kClassBioDomeLast) return TALLY_BIODOMES;
  switch (cls) {
    case kClassMine: return TALLY_MINES;
    case kClassFactory: return TALLY_FACTORIES;
    case kClassPlant: return TALLY_PLANTS;
    case MILITARY_COMPLEX_CLASS: return TALLY_MILITARY_COMPLEXES;
    case kClassTechFacility: return TALLY_TECH_FACILITIES;
    default: exception(320, 1);
  }
  return TALLY_INSTALLATIONS;
}

// Adds delta to the planet tallies of a ground unit of this type.
void adjust_tallies(map_record* map, const unit_type* t, int owner_slot, int delta) {
  // Space units are in no planet tally.
  if (!t->ground) return;
  // Each count is kept twice, for the race and for the whole map, and bump moves both so that they
  // stay in step.
  int32_t* race_tally = map->tallies[t->race];
  auto bump = [&](int k) {
    race_tally[k] += delta;
    map->totals[k] += delta;
  };
  if (t->installation) {
    // An installation counts once among all installations and once under its kind: a mine, class
    // 18, raises TALLY_INSTALLATIONS and TALLY_MINES.
    bump(TALLY_INSTALLATIONS);
    int k = installation_tally(t->unit_class);
    bump(k);
    // Tech Facilities are also counted for the player over all maps; without a valid owner slot
    // only the map's counts change.
    if (k == TALLY_TECH_FACILITIES && valid_slot(owner_slot))
      players[owner_slot].tech_facilities += delta;
  } else {
    // Militia are a part of the units, not a group beside them: a unit of class 4 or 8 raises both
    // counts.
    bump(TALLY_UNITS);
    if (t->unit_class == kClassMilArtillery || t->unit_class == kClassMilInfantry) bump(TALLY_MILITIA);
  }
}

// The link that points at u in its map's list, looked for from a unit the
// place index keeps ahead of it where there is one, else from the head; null
// when u is not on the list.
unit** map_link_to(map_record* map, unit* u) {
  unit** found = nullptr;
  // The unit ahead must be on the same map, or the walk would follow another map's list.
  if (unit* ahead = unit_places_listed_before(u); ahead != nullptr && ahead->map == map) {
    for (unit* q = ahead; q != nullptr && found == nullptr; q = q->next_on_map)
      if (q->next_on_map == u) found = &q->next_on_map;
  }
  auto walk = [&] {
    // What is returned is the address of the head or of a next_on_map field, so the caller unlinks
    // with one assignment and needs no special case for the head.
    for (unit** p = &map->units; *p != nullptr; p = &(*p)->next_on_map)
      if (*p == u) return p;
    return static_cast<unit**>(nullptr);
  };
#ifdef KV_VERIFY_CACHES
  KV_VERIFY_CACHE(found == nullptr || found == walk(), "the link to a unit found from the unit ahead of it");
#endif
  return found != nullptr ? found : walk();
}

bool building_scenario() { return (game_state.option_bits & OPT_BUILDING_SCENARIO) != 0; }

int starting_experience_level() {
  if (game_state.custom_war) return game_state.war_setup.starting_exp;
  // Outside a custom war the scenario table decides; an index outside it gives level 0.
  int s = game_state.scenario_index;
  return (s >= 0 && s < kMaxScenarios) ? scenario_table[s].experience : 0;
}

int starting_tech_level(const unit_type* t) {
  // The war setup counts tech levels from 1 and the type tables from 0, so a setting of 3 gives 2.
  // The scenario table's level is used as it stands.
  if (game_state.custom_war)
    return (t->ground ? game_state.war_setup.ground_tech : game_state.war_setup.space_tech) - 1;
  int s = game_state.scenario_index;
  return (s >= 0 && s < kMaxScenarios) ? scenario_table[s].tech_level : 0;
}

void set_damage_icons(const unit* u) {
  // The first icon is turned off: the callers have just marked the unit as moved.
  tactical_hex_set_icons(u->view, u->hex, 0, u->damaged_steps > 0 ? 1 : 0);
}

}  // namespace

void show_status_icons(const unit* u) {
  if (u == nullptr || is_installation_type(u->type) || u->hex < 0) return;
  if (is_ground_unit(u) && !u->has(UNIT_SHOWN)) return;  // the other layer's unit is drawn
  // The first icon shows a unit that has not moved and has ammunition, the second one with damaged
  // steps. A unit that has not moved but has no ammunition does not get the first.
  tactical_hex_set_icons(u->view, u->hex, !u->has(UNIT_MOVED) && u->ammo > 0 ? 1 : 0, u->damaged_steps > 0 ? 1 : 0);
}

namespace {

// Draws a new unit of the type in its view and places a ground unit in its
// hexes; returns whether the unit is shown. A Military Complex also takes the
// slot 4 and slot 5 neighbours of its hex, written into extra.
int draw_new_unit(map_record* map, int hex, int type_index, const unit_type* type, int seen, int extra[2]) {
  tactical_map* view = map->view;
  const bool complex = type->ground && type->unit_class == MILITARY_COMPLEX_CLASS;
  // Whether a ground unit is shown is for place_type_in_hex to say; a space unit is drawn at once
  // and always counts as shown.
  if (!type->installation) {
    if (type->ground) return place_type_in_hex(map, hex, type);
    tactical_hex_set_unit(view, hex, type->shape,
                          type->unit_class == kClassMerchant ? "shapes\\misc.shp" : "shapes\\spcunit1.shp");
    return 1;
  }
  int shown = 0;
  // From here on the type is an installation, and its class must agree; the log names the type
  // before the exception is raised.
  if (!is_economic_class(*type)) {
    stream_printf(log_stream, "unit %d wrongly marked as economic unit\n", type_index);
    exception(239, 1);
  }
  if (complex) {
    int n[6];
    KV_CHECK(hex >= 0 && hex <= map->last_hex, 616);
    the_rules.hex_neighbours(hex, n, map);
    // Both neighbours are tested before the first cell is drawn: a complex needs three hexes on
    // the map, so it cannot stand where either right-hand neighbour is absent.
    KV_CHECK(n[SLOT_RIGHT_UPPER] >= 0, 85);
    KV_CHECK(n[SLOT_RIGHT_LOWER] >= 0, 86);
    extra[0] = n[SLOT_RIGHT_UPPER];
    extra[1] = n[SLOT_RIGHT_LOWER];
    const int cells[3] = {hex, extra[0], extra[1]};
    // One picture for each hex, in the order of cells: the unit's own, upper right, lower right.
    const int frames[3] = {32, 36, 40};
    for (int k = 0; k < 3; ++k) {
      tactical_hex_set_overlay(view, cells[k], frames[k], kEconShapes);
      tactical_hex_set_phased(view, cells[k], 1);
      tactical_hex_set_cycling(view, cells[k], 1);
    }
  } else {
    KV_CHECK(type->shape < 200, 3668);
    tactical_hex_set_overlay(view, hex, type->shape, kEconShapes);
    // A ground installation is animated at once, one in space only if its hex is seen now.
    if (type->ground || seen) {
      tactical_hex_set_phased(view, hex, 1);
      tactical_hex_set_cycling(view, hex, 1);
    }
  }
  if (type->ground) {
    // Only the result for the unit's own hex is returned; those for the two extra hexes of a
    // complex are not used.
    shown = place_type_in_hex(map, hex, type);
    if (complex) {
      place_type_in_hex(map, extra[0], type);
      place_type_in_hex(map, extra[1], type);
    }
  } else {
    // An installation in space is drawn as an overlay and returns 0. Outside scenario building it
    // must lie next to a planet, whose count of docks it raises.
    KV_CHECK(map->is_space(), 1);
    if (!building_scenario()) {
      map_record* planet = the_rules.planet_adjacent_to_hex(hex);
      KV_CHECK(planet != nullptr, 326);
      planet->space_docks += 1;
    }
  }
  return shown;
}

// Puts the new unit at the head of its owner's and its map's lists and into
// its hex's air or ground slot (a Military Complex into all three of its
// hexes), and lets the view draw a ground unit's pictures.
void link_new_unit(unit* u, map_record* map, int hex, int slot, int shown, const int extra[2]) {
  const unit_type* type = u->type;
  const bool complex = type->ground && type->unit_class == MILITARY_COMPLEX_CLASS;
  // Joining at the head takes no walk, however long the list is.
  u->next_of_owner = players[slot].units;
  players[slot].units = u;
  owner_list_copy& copy = g_owner_copies[slot];
  // Tested before the note below, which may move the list's count. A copy that was current takes
  // the unit at its front, as the list did, and then the new count; one that was out of date is
  // left so.
  const bool copied = copy.changes == owner_list_changes(slot);
  note_unit_joined_list(u, slot);  // a new unit is never marked weak
  if (copied) {
    copy.units.insert(copy.units.begin(), u);
    copy.changes = owner_list_changes(slot);
  }
  u->next_on_map = map->units;
  map->units = u;
  unit_places_enter(u);
  HexState& hs = map->hexes[static_cast<size_t>(hex)];
  // The flag picks the slot, so new_unit must set UNIT_AIR before it calls here.
  if (u->has(UNIT_AIR)) {
    hs.air = u;
    hs.flags = shown ? (hs.flags | HEX_AIR_SHOWN) : (hs.flags & ~HEX_AIR_SHOWN);
  } else {
    hs.ground = u;
    hs.flags = shown ? (hs.flags | HEX_GROUND_SHOWN) : (hs.flags & ~HEX_GROUND_SHOWN);
  }
  // All three ground slots point at the same unit, but the unit's hex, and the shown flag set
  // above, are those of the first. unlink_unit_from_map has to find the other two again.
  if (complex) {
    map->hexes[static_cast<size_t>(extra[0])].ground = u;
    map->hexes[static_cast<size_t>(extra[1])].ground = u;
  }
  if (type->ground) {
    tactical_hex_set_units_visible(map->view, hex, 1);
    if (complex) {
      tactical_hex_set_units_visible(map->view, extra[0], 1);
      tactical_hex_set_units_visible(map->view, extra[1], 1);
    }
  }
}

// While a battle is built, a unit (not an installation) takes the highest
// type of its race and class up to the starting tech level, with that
// type's fuel and ammunition.
void give_starting_tech_level(unit* u, const unit_type* type, int race) {
  int level = starting_tech_level(type);
  // A starting level beyond the tables is cut to their last entry.
  if (level > kTechSlots - 1) level = kTechSlots - 1;
  // Searches downwards for the first usable entry: from level 4, with none at 4 and 3 and one at
  // 2, the unit gets the type of level 2. Level 0 is not tried, so a start at 0 leaves the unit as
  // it was bought.
  for (; level >= 1; --level) {
    int t = type->ground ? ground_type_table[race][type->unit_class][level]
                         : space_type_table[race][type->unit_class][level];
    if (t >= 0 && t < num_unit_types) {
      u->type = &unit_types[t];
      // The unit is already linked by now, so whatever was noted under the old type has to be told
      // of the new one.
      unit_places_retype(u);
      note_cargo_badge_change();
      note_owner_list_change(u->owner);
      // new_unit filled these from the old type, so they are set again from the new one.
      u->fuel = u->type->max_fuel;
      u->ammo = u->type->max_ammo;
      break;
    }
  }
}


}  // namespace

int type_class(const unit_type* t) { return t ? t->unit_class : -1; }
int type_race(const unit_type* t) { return t ? t->race : -1; }

// A unit without a type is no militia; u itself must not be null.
bool is_militia(const unit* u) {
  if (u->type == nullptr || !u->type->ground) return false;
  return u->type->unit_class == kClassMilArtillery || u->type->unit_class == kClassMilInfantry;
}

// Starts the numbering over: the next unit of each race and class gets serial 1.
void clear_unit_serials() {
  for (auto& row : space_serials)
    for (int32_t& s : row) s = 0;
  for (auto& row : ground_serials)
    for (int32_t& s : row) s = 0;
}

// The order matters: drawing decides whether the unit is shown, the flags must be set before
// linking, and the change to the starting tech level comes last because it updates a unit that is
// already listed.
unit* new_unit(map_record* map, int hex, int type_index) {
  KV_CHECK(map != nullptr && hex >= 0 && hex <= map->last_hex &&
               static_cast<size_t>(map->last_hex) < map->hexes.size() && type_index >= 0 &&
               type_index < num_unit_types,
           3169);
  const unit_type* type = &unit_types[type_index];
  const int race = type->race;
  // The race must have a player slot, and the player in that slot must have this race; the owner
  // is derived from the race alone.
  KV_CHECK(valid_race(race) && race_slot[race] >= 0 && race_slot[race] < MAX_PLAYERS &&
               players[race_slot[race]].race == race,
           4125);
  KV_CHECK(type->unit_class >= 0 && type->unit_class < (type->ground ? NUM_GROUND_CLASSES : NUM_SPACE_CLASSES),
           4125);
  log_unit_action("new unit - planet=%s, udef_i = %d, hex_i = %d\n", map->name.c_str(), type_index, hex);
  // The right kind of map.
  if (!type->ground) KV_CHECK(map->is_space(), 3800);
  if (type->ground) KV_CHECK(!map->is_space(), 3801);
  // Whether the hex is seen now (animates a space installation).
  int seen = 0;
  // While a scenario is built nothing counts as seen, and seen stays 0.
  if (!building_scenario()) seen = the_rules.can_see_hex(map, hex);
  // A Tech Facility remembers the turn of the purchase.
  const int slot = race_slot[race];
  if (type->ground && type->installation && type->unit_class == kClassTechFacility)
    players[slot].tech_facility_turn = space_map.round_counter + 1;
  int extra[2] = {NO_HEX, NO_HEX};
  // Runs before a record is taken, so the checks made while drawing come before the free list or
  // the id counter changes.
  const int shown = draw_new_unit(map, hex, type_index, type, seen, extra);
  KV_CHECK(valid_slot(slot) && players[slot].race == race, 242);
  unit* u = take_unit_record();
  u->magic = UNIT_MAGIC;
  u->id = game_state.next_unit_id++;
  u->type = type;
  // A unit made on a planet stands in no transport and on no space hex: the
  // badges do not change until it is loaded.
  if (map->is_space()) note_cargo_badge_change();
  u->map = map;
  u->view = map->view;
  u->hex = hex;
  u->owner = slot;
  u->planet = map->planet_index;
  u->strength = 10;
  u->fuel = type->max_fuel;
  u->ammo = type->max_ammo;
  u->set(UNIT_SHOWN, shown != 0);
  // A race sees its own new unit from the start.
  u->seen_by[race] = SEEN_MARK;
  // The serial of its race and class; a new unit has spent its movement.
  int32_t& serial = type->ground ? ground_serials[race][type->unit_class] : space_serials[race][type->unit_class];
  u->serial = ++serial;
  // The whole allowance is booked as used, so the unit cannot move in the turn it is made.
  u->movement_used = type->movement;
  u->set(UNIT_MOVED, true);
  if (!type->installation) set_damage_icons(u);
  // The computer players' fields, a Merchant's home, the layer and the badge.
  for (int32_t& h : u->ai_history) h = -1;
  for (int32_t& h : u->destination_stack) h = -1;
  u->set(UNIT_WEAK, false);
  if (!type->ground && type->unit_class == kClassMerchant) {
    // A Merchant belongs to the system nearest its hex, not to the space map it stands on; if none
    // is found the map's own index stays.
    if (map_record* home = the_rules.nearest_system(hex)) u->planet = home->planet_index;
  }
  u->set(UNIT_AIR, is_air_type(type));
  if (!type->installation && shown) draw_unit_badge(u, -1);
  link_new_unit(u, map, hex, slot, shown, extra);
  adjust_tallies(map, type, slot, +1);
  // Experience is given in points, 100 to a level: starting level 2 gives 200.
  rules_hook::set_unit_experience(&unit_selection, u, starting_experience_level() * 100);
  // The new type is looked up under the same race and class, so the tallies just raised still fit
  // when the unit is later taken off.
  if (building_scenario() && !type->installation) give_starting_tech_level(u, type, race);
  return u;
}

// Map and type are left set in the unit, so a second call for the same unit would lower the
// tallies again.
void unlink_unit_from_map(unit* u) {
  if (u == nullptr || u->map == nullptr) return;
  map_record* map = u->map;
  // Done before the test of the hex: a ground unit that stands on no hex is still counted on its
  // map, and leaves the tallies too.
  if (is_ground_type(u->type)) adjust_tallies(map, u->type, u->owner, -1);
  if (u->hex < 0) return;
  KV_CHECK(u->hex <= map->last_hex && static_cast<size_t>(u->hex) < map->hexes.size(), 854);
  // Looked up before unit_places_leave, because map_link_to asks the place index for a unit ahead
  // of this one.
  unit** link = map_link_to(map, u);
  unit_places_leave(u);
  // A unit that is not on the list has no link to mend, but its hex slot is still cleared.
  if (link != nullptr) *link = u->next_on_map;
  HexState& hs = map->hexes[static_cast<size_t>(u->hex)];
  if (u->has(UNIT_AIR)) {
    KV_CHECK(is_ground_type(u->type), 3622);
    hs.air = nullptr;
  } else {
    hs.ground = nullptr;
    // Works out the two extra hexes from the unit's own, with the neighbours draw_new_unit used,
    // and empties them as well; otherwise they would go on pointing at a unit that has left.
    if (is_military_complex(u)) {
      int n[6];
      the_rules.hex_neighbours(u->hex, n, map);
      KV_CHECK(n[SLOT_RIGHT_UPPER] >= 0, 699);
      KV_CHECK(n[SLOT_RIGHT_LOWER] >= 0, 700);
      map->hexes[static_cast<size_t>(n[SLOT_RIGHT_UPPER])].ground = nullptr;
      map->hexes[static_cast<size_t>(n[SLOT_RIGHT_LOWER])].ground = nullptr;
    }
  }
}

void unlink_unit_from_player(unit* u) {
  if (u == nullptr || u->type == nullptr) return;
  // The list is chosen by the type's race, not by u->owner, so the type must still be set.
  int race = u->type->race;
  KV_CHECK(valid_race(race), 379);
  remove_from_player_list(u, race_slot[race]);
}

void remove_from_player_list(unit* u, int slot) {
  KV_CHECK(valid_slot(slot) && players[slot].units != nullptr, 379);
  unit*& head = players[slot].units;
  owner_list_copy& copy = g_owner_copies[slot];
  unit** link = nullptr;
  if (head == u) {
    link = &head;
  } else if (copy.changes == owner_list_changes(slot)) {
    // The copy holds the list's units; the one before u in it stands before
    // it in the list unless the list was ordered anew since.
    const auto at = std::find(copy.units.begin(), copy.units.end(), u);
    // The copy's order may be old, so its word is taken only if the unit before u there still
    // links to u. With a copy of A, B, C and a list now A, C, B, removing C finds B before it, B
    // does not link to C, and the list is walked instead.
    if (at != copy.units.begin() && at != copy.units.end() && (*std::prev(at))->next_of_owner == u)
      link = &(*std::prev(at))->next_of_owner;
  }
#ifdef KV_VERIFY_CACHES
  if (link != nullptr) {
    // Builds that verify caches walk the list as well and compare the two links.
    unit** walked = &head;
    while (*walked != nullptr && *walked != u) walked = &(*walked)->next_of_owner;
    KV_VERIFY_CACHE(walked == link, "the link to a unit found from the copy of its owner's list");
  }
#endif
  bool found = link != nullptr;
  if (link != nullptr) {
    *link = u->next_of_owner;
    if (copy.changes == owner_list_changes(slot)) std::erase(copy.units, u);
  } else {
    // Walked whole, the list is copied as it is left.
    copy.units.clear();
    // After the unlinking p stays where it is, since *p is already the next unit; stepping on
    // would leave that unit out of the copy. From A, u, B the copy becomes A, B.
    for (unit** p = &head; *p != nullptr;) {
      if (*p == u) {
        *p = u->next_of_owner;
        found = true;
        continue;
      }
      copy.units.push_back(*p);
      p = &(*p)->next_of_owner;
    }
  }
  // The note is also given when u was not on the list, with found telling the two cases apart.
  note_unit_left_list(u, slot, found);
  copy.changes = owner_list_changes(slot);
}

void end_unit_moves(unit* u, int redraw) {
  KV_CHECK(u != nullptr, 409);
  // Spending the full allowance ends the moves; a unit without a type has none to spend.
  u->movement_used = u->type ? u->type->movement : 0;
  u->set(UNIT_MOVED, true);
  // Installations and units on no hex have no badge to change, but their moves are ended above all
  // the same.
  if (is_installation_type(u->type) || u->hex < 0) return;
  if (redraw) tactical_hex_set_blink(u->view, u->hex, 0);
  set_damage_icons(u);
}

namespace {
// Gives an empty string for an absent table, an index out of range or an empty entry, so the
// result can go straight to a %s.
const char* table_text(const char* const* table, int count, int index) {
  if (table == nullptr || index < 0 || index >= count || table[index] == nullptr) return "";
  return table[index];
}
const char* class_name(const unit_type* t) {
  game_text_sizes n = game_text_size();
  return t->ground ? table_text(ground_class_names, n.ground_class_names, t->unit_class)
                   : table_text(space_class_names, n.space_class_names, t->unit_class);
}
// For ground units this reads the table of class names too, but by name_index, so it can differ
// from class_name; space units have a table of their own.
const char* design_name(const unit_type* t) {
  game_text_sizes n = game_text_size();
  return t->ground ? table_text(ground_class_names, n.ground_class_names, t->name_index)
                   : table_text(space_unit_names, n.space_unit_names, t->name_index);
}
}  // namespace

void dump_unit_type(stream* s, const unit_type* t) {
  if (s == nullptr || t == nullptr) return;
  game_text_sizes n = game_text_size();
  stream_printf(s, "Unit Type: %s %s %s %s (%d)\n", t->ground ? "GROUND" : "SPACE",
                table_text(race_adjectives, n.race_adjectives, t->race), class_name(t), design_name(t),
                t->tech_level);
  s->flush();
}

void dump_unit(const unit* u, stream* s) {
  if (u == nullptr || s == nullptr || u->type == nullptr) return;
  int col = -1, row = -1;
  if (u->map != nullptr) {
    // rows is the divisor below and must not be 0.
    KV_CHECK(u->map->rows > 0, 3965);
    // Hexes are numbered down the columns: on a map of 20 rows hex 47 is column 2, row 7. A unit
    // without a map prints [-1,-1].
    col = u->hex / u->map->rows;
    row = u->hex % u->map->rows;
  }
  game_text_sizes n = game_text_size();
  const char* race = table_text(race_adjectives, n.race_adjectives, u->type->race);
  if (!u->type->ground) {
    // Space units are listed by design, ground units by class; one on a transport gets no
    // position.
    stream_printf(s, "\nName:\t %s at hex %d [%d,%d] \n", design_name(u->type), u->hex, col, row);
  } else if (u->carrier != nullptr) {
    stream_printf(s, "\nName:\t     %s on transport\n", class_name(u->type));
  } else {
    stream_printf(s, "\nName:\t     %s at hex %d [%d,%d]\n", class_name(u->type), u->hex, col, row);
  }
  stream_printf(s, "Ground:    %d\n", u->type->ground);
  stream_printf(s, "Race:      %s\n", race);
  stream_printf(s, "\n");
  s->flush();
}

// Both write nothing, but a caller's arguments are still evaluated and must be valid.
void log_unit_action(const char*, ...) {}
void log_control(const char*, ...) {}

unit* take_unit_record() {
  unit* u = unit_free_list;
  if (u == nullptr) return new unit();
  // The link to the next free record is read before the record is reset, which would lose it.
  unit_free_list = u->next_of_owner;
  *u = unit{};
  return u;
}

void release_unit_record(unit* u) {
  // The place index is told first, while the record still says where the unit stood. The player's
  // and the map's list are not mended here, so the unit must be off both.
  unit_places_leave(u);
  *u = unit{};
  // The hex and the dead flag mark the record for anyone who still holds a pointer to it, until it
  // is taken again.
  u->hex = FREED_UNIT_HEX;
  u->flags = UNIT_DEAD;
  u->next_of_owner = unit_free_list;
  unit_free_list = u;
}

// ---------------------------------------------------------------------------

const kv::Layout<unit>& unit_layout() {
  // Built on the first call and then shared. The offsets are fixed by hand and not taken from the
  // struct, so a new member of unit is not stored until it is added here. Pointers to other
  // records go through the link functions as id words. Fields are packed without padding: seen_by
  // fills the 7 bytes from 172, which puts range_stamp at 179 and flags at 183.
  static const kv::Layout<unit> l =
      kv::Layout<unit>(UNIT_RECORD_SIZE)
          .i32(0, &unit::magic)
          .i32(4, &unit::id)
          .id_word(8, kv::link_put(&unit::type), kv::link_get(&unit::type))
          .id_word(12, kv::link_put(&unit::map), kv::link_get(&unit::map))
          .id_word(16, kv::link_put(&unit::view), kv::link_get(&unit::view))
          .i32(20, &unit::hex)
          .i32(24, &unit::previous_hex)
          .i32(28, &unit::earlier_hex)
          .i32(32, &unit::owner)
          .i32(36, &unit::planet)
          .id_word(40, [](const unit& r, uint8_t* o) { kv::owned_container_put(r.name, o); },
                   [](unit& r, const uint8_t* i) { kv::owned_container_get(r.name, i); })
          .i32(44, &unit::strength)
          .i32(48, &unit::lost_steps)
          .i32(52, &unit::damaged_steps)
          .i32(56, &unit::experience_level)
          .i32(60, &unit::experience_points)
          .i32(64, &unit::battles)
          .i32(68, &unit::kills)
          .i32(72, &unit::entrenchment)
          .i32(76, &unit::fuel)
          .i32(80, &unit::ammo)
          .i32(84, &unit::reserved84)
          .i32(88, &unit::serial)
          .i32(92, &unit::reserved92)
          .id_word(96, kv::link_put(&unit::next_of_owner), kv::link_get(&unit::next_of_owner))
          .id_word(100, kv::link_put(&unit::next_on_map), kv::link_get(&unit::next_on_map))
          .id_word(104, kv::link_put(&unit::next_in_cargo), kv::link_get(&unit::next_in_cargo))
          .id_word(108, kv::link_put(&unit::carrier), kv::link_get(&unit::carrier))
          .i32(112, &unit::movement_used)
          .array(116, &unit::ai_history, 4)
          .array(148, &unit::destination_stack, 4)
          .id_word(164, [](const unit& r, uint8_t* o) { kv::owned_container_put(r.path, o); },
                   [](unit& r, const uint8_t* i) { kv::owned_container_get(r.path, i); })
          .i32(168, &unit::path_length)
          .bytes(172, &unit::seen_by)
          .i32(179, &unit::range_stamp)
          .i32(183, &unit::flags);
  return l;
}
