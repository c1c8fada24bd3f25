/*
 * Walks the unit, city, cargo and planet lists and compares each map's view cells with its hexes,
 * collecting the broken rules as text without changing the world. war_faults takes the space map
 * first, then the planet maps, the players and the two selected units, and appends the result of
 * view_faults last. The checks share one output vector that they only add to. A list walk stops at
 * a record it finds freed or repeated, since the links beyond it can't be relied on, while a wrong
 * owner or map is noted and the walk goes on.
 */
#include "tests/soak/war_invariants.h"

#include <set>
#include <string>

#include "base/game_state.h"
#include "world/cargo.h"
#include "world/map.h"
#include "world/rp_amount.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/unit_selection.h"
#include "world/unit_types.h"

namespace kvsoak {
namespace {

// Longer than any list of a real game: a list that runs on has a loop.
constexpr size_t kLongestList = 100000;

std::string where(const map_record& m) { return m.is_space() ? std::string("space") : m.name; }

// Null is allowed, so an empty layer can be passed straight in. An installation counts as no unit
// here: a hex holding nothing else must have NO_FRAME in both picture slots.
bool drawn_as_unit(const unit* u) { return u != nullptr && u->live() && !is_installation(u); }

// The unit standing in a hex's layer that the view draws (installations
// are drawn as the cell's overlay instead).
void check_cell(const map_record& m, int h, std::vector<std::string>& out) {
  const HexState& s = m.hexes[static_cast<size_t>(h)];
  const tactical_hex& c = m.view->cells[static_cast<size_t>(h)];
  const unit* g = drawn_as_unit(s.ground) ? s.ground : nullptr;
  const unit* a = drawn_as_unit(s.air) ? s.air : nullptr;
  const std::string at = where(m) + " hex " + std::to_string(h) + ": ";
  if (g == nullptr && a == nullptr) {
    if (c.unit_frame != NO_FRAME || c.unit2_frame != NO_FRAME) out.push_back(at + "a picture without a unit");
    return;
  }
  // With HEX_GROUND_SHOWN set, unit_frame must hold the ground unit's shape and unit2_frame the
  // air unit's; with the flag clear the two change places.
  if (g != nullptr && a != nullptr) {
    const bool ground_on_top = (s.flags & HEX_GROUND_SHOWN) != 0;
    const unit* top = ground_on_top ? g : a;
    const unit* under = ground_on_top ? a : g;
    if (c.unit_frame != top->type->shape || c.unit2_frame != under->type->shape)
      out.push_back(at + "the two units' pictures are not unit " + std::to_string(top->id) + " over unit " +
                    std::to_string(under->id));
    return;
  }
  // A lone unit belongs in the first picture slot whichever layer it stands in, so the flag isn't
  // consulted.
  const unit* only = g != nullptr ? g : a;
  if (c.unit_frame != only->type->shape)
    out.push_back(at + "unit " + std::to_string(only->id) + " is not drawn where it stands");
  else if (c.unit2_frame != NO_FRAME)
    out.push_back(at + "a second picture beside unit " + std::to_string(only->id));
}

void check_view(const map_record& m, std::vector<std::string>& out) {
  // check_cell uses one index for both arrays, so unequal sizes end the check before a cell is
  // read.
  if (m.view == nullptr || m.view->cells.size() != m.hexes.size()) {
    out.push_back(where(m) + ": no view of the map's size");
    return;
  }
  for (int h = 0; h <= m.last_hex; ++h) check_cell(m, h, out);
}

// A map's unit and city lists.
void check_map_lists(const map_record& m, std::vector<std::string>& out) {
  std::set<const unit*> seen;
  for (const unit* u = m.units; u != nullptr; u = u->next_on_map) {
    if (!u->live() || u->has(UNIT_DEAD)) {
      out.push_back(where(m) + ": a freed unit in the map's list");
      break;
    }
    // insert fails on a unit already met: in a list A, B, C that links back to B, the fourth step
    // reports it.
    if (!seen.insert(u).second || seen.size() > kLongestList) {
      out.push_back(where(m) + ": the map's unit list does not end");
      break;
    }
    if (u->map != &m) out.push_back(where(m) + ": unit " + std::to_string(u->id) + " of another map in its list");
  }
  std::set<const city*> cities;
  for (const city* c = m.cities; c != nullptr; c = c->next_on_map) {
    if (!cities.insert(c).second || cities.size() > kLongestList) {
      out.push_back(where(m) + ": the map's city list does not end");
      break;
    }
    // City owners are race numbers, hence the bound NUM_RACES and not num_players.
    if (c->map != &m || c->hex < 0 || c->hex > m.last_hex || c->owner < 0 || c->owner >= NUM_RACES)
      out.push_back(where(m) + ": a city not of this map");
  }
}

// A unit's owner is compared with the player slot, but a city's or planet's owner with the
// player's race; the two numbers aren't interchangeable.
void check_player(int slot, std::vector<std::string>& out) {
  const player& p = players[slot];
  const std::string who = "race " + std::to_string(p.race) + ": ";
  if (p.rp < 0 || p.rp > kMaxRp) out.push_back(who + "RP " + std::to_string(p.rp));
  if (p.ai_rp_bank < 0 || p.ai_rp_bank > kMaxRp) out.push_back(who + "bank " + std::to_string(p.ai_rp_bank));
  std::set<const unit*> units;
  for (const unit* u = p.units; u != nullptr; u = u->next_of_owner) {
    if (!u->live() || u->has(UNIT_DEAD)) {
      out.push_back(who + "a freed unit in the race's list");
      break;
    }
    if (!units.insert(u).second || units.size() > kLongestList) {
      out.push_back(who + "the unit list does not end");
      break;
    }
    if (u->owner != slot) out.push_back(who + "unit " + std::to_string(u->id) + " of another player in its list");
    // The set starts empty for each carrier and leaves the carrier out, so a chain carrier, X,
    // carrier is caught when X comes round again. The break ends only the cargo walk; the race's
    // other units are still checked.
    std::set<const unit*> cargo;
    for (const unit* c = u->next_in_cargo; c != nullptr; c = c->next_in_cargo)
      if (!c->live() || !cargo.insert(c).second || cargo.size() > kLongestList) {
        out.push_back(who + "the cargo of unit " + std::to_string(u->id) + " is broken");
        break;
      }
  }
  std::set<const city*> cities;
  for (const city* c = p.cities; c != nullptr; c = c->next_of_owner) {
    if (!cities.insert(c).second || cities.size() > kLongestList) {
      out.push_back(who + "the city list does not end");
      break;
    }
    if (c->owner != p.race) out.push_back(who + "a city of another race in its list");
  }
  std::set<const map_record*> planets;
  for (const map_record* m = p.planets; m != nullptr; m = m->next_planet_of_owner) {
    // The range tests come first so that planet_maps is indexed only within bounds; the address
    // test then rejects a record that isn't the table's own entry.
    const bool listed = m->planet_index >= 0 && m->planet_index < num_planet_maps && &planet_maps[m->planet_index] == m;
    if (!listed || m->magic != MAP_MAGIC) {
      out.push_back(who + "a planet list holds a record that is no planet");
      break;
    }
    if (!planets.insert(m).second) {
      out.push_back(who + "the planet list does not end");
      break;
    }
    if (m->owner != p.race) out.push_back(who + m->name + " of another race in its planet list");
  }
}

}  // namespace

std::vector<std::string> view_faults() {
  std::vector<std::string> out;
  check_view(space_map, out);
  for (int i = 0; i < num_planet_maps; ++i) check_view(planet_maps[i], out);
  return out;
}

// side is compared with a unit's owner, so it must be a slot, not a race. With -1, a live selected
// unit of slot 0 or above is reported.
std::vector<std::string> war_faults(int side) {
  std::vector<std::string> out;
  check_map_lists(space_map, out);
  for (int i = 0; i < num_planet_maps; ++i) check_map_lists(planet_maps[i], out);
  for (int s = 0; s < num_players; ++s) check_player(s, out);
  // The unit a player acts on is the map screen's selected unit.
  if (const unit* u = game_state.selected_unit) {
    if (!u->live() || u->has(UNIT_DEAD))
      out.push_back("the selected unit is a freed unit");
    else if (u->owner != side)
      out.push_back("the selected unit, unit " + std::to_string(u->id) + ", is not of the side to move");
  }
  // The command context keeps the unit last made current, whichever side
  // moved it (a ground battle's defender, say), until another one is made
  // current or it dies; nothing acts on it.
  if (const unit* u = unit_selection.selected)
    if (!u->live() || u->has(UNIT_DEAD)) out.push_back("the command context holds a freed unit");
  for (std::string& line : view_faults()) out.push_back(std::move(line));
  return out;
}

}  // namespace kvsoak
