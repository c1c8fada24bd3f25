#include <algorithm>
#include <cstdint>
#include <iterator>

#include "ai/tactics/ai_forces.h"
#include "ai/ground/ai_ground.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_upkeep.h"
#include "ai/ai_util.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/random.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kMilitaryComplex = 21;

// What one garrison turn carries from unit to unit.
struct garrison_turn {
  map_record* planet = nullptr;
  int race = 0;
  int zones = 0;  // landing zones of the planet, counted when the turn began
  int moved = 0;  // combat units that found a belt hex (by a chance of 0.2)
  int transport_near = -1;  // an own Transport by the planet: 1 or 0, -1 not yet counted
};

// Moves to the listed hex nearest h; 1 when one other than the unit's own
// was found.
int move_near(unit* u, int hex) {
  int32_t closest = -1;
  if (!ai_hex_closest(u, u, hex, &closest, ground_work.hexes, ground_work.hex_count, 2)) return 0;
  ground_move(u, closest);
  return 1;
}

// Moves to the listed hex farthest from the unit; 1 when one was found.
int move_away(unit* u) {
  int32_t away = -1;
  if (!ai_hex_away(u, u->hex, &away, ground_work.hexes, ground_work.hex_count)) return 0;
  ground_move(u, away);
  return 1;
}

void clear_destinations(unit* u) {
  for (int32_t& d : u->destination_stack) d = -1;
}

bool near_militia(const garrison_turn& g, int hex) {
  return unit_of_class_near(g.planet, g.race, 8, hex, 2) || unit_of_class_near(g.planet, g.race, 4, hex, 2);
}

// An own Military Complex found within 2 hexes of the unit.
bool own_complex_near(const garrison_turn& g, const unit* u) {
  if (g.planet->tallies[g.race][TALLY_MILITARY_COMPLEXES] <= 0) return false;
  int found = -1;
  if (!ai_nearest_unit_of_class(g.planet, g.race, g.race, kMilitaryComplex, u->hex, &found, 0)) return false;
  return ground_distance(u->hex, found) <= 2;
}

// Militia hold the cities: each goes to a city without militia near it, or
// beside an installation.
void militia_rules(const garrison_turn& g, unit* u) {
  if (g.planet->hexes[static_cast<size_t>(u->hex)].flags & HEX_CITY) return;
  const int destination = u->destination_stack[0];
  if (destination != -1) {
    if (the_rules.hex_same_or_adjacent(g.planet, destination, u->hex)) {
      int32_t city_hex = -1;
      ai_nearest_own_city(g.race, u->hex, &city_hex);
      if (the_rules.hex_same_or_adjacent(g.planet, city_hex, u->hex)) return;
      clear_destinations(u);
    } else if (move_near(u, destination)) {
      return;
    }
  }
  for (const city* c = g.planet->cities; c != nullptr; c = c->next_on_map) {
    if (near_militia(g, c->hex)) continue;
    push_unit_destination(u, c->hex);
    if (move_near(u, c->hex)) return;
  }
  if (random_chance(0.25) != 0.0) return;
  int32_t beside = -1;
  if (ai_pick_neighbour_hex(g.race, u->hex, &beside) && !near_militia(g, beside)) move_near(u, beside);
}

// AA guards the Military Complexes. True when the unit goes on with the air
// rules.
bool aa_rules(const garrison_turn& g, unit* u) {
  if (g.planet->totals[TALLY_MILITARY_COMPLEXES] > 0) {
    const int destination = u->destination_stack[0];
    if (destination != -1) {
      if (the_rules.hex_same_or_adjacent(g.planet, destination, u->hex)) {
        if (unit_of_class_near(g.planet, g.race, kMilitaryComplex, u->hex, 2)) return false;
        clear_destinations(u);
      } else if (move_near(u, destination)) {
        return false;
      }
    }
    for (const unit* m = g.planet->units; m != nullptr; m = m->next_on_map) {
      if (!is_ground_class(m, kMilitaryComplex) || m->hex < 0) continue;
      if (unit_of_class_near(g.planet, g.race, 9, m->hex, 2)) continue;
      push_unit_destination(u, m->hex);
      if (move_near(u, m->hex)) return false;
    }
  }
  if (random_chance(0.35) != 0.0) return false;
  int32_t beside = -1;
  if (ai_pick_neighbour_hex(g.race, u->hex, &beside)) {
    int32_t toward = -1;
    if (ai_hex_toward(u, beside, &toward)) {
      ground_move(u, toward);
      return false;
    }
  }
  return true;
}

// Air units keep clear of the complexes and stay near the cities. True when
// the unit goes on with the combat rules.
bool air_rules(const garrison_turn& g, unit* u) {
  if (own_complex_near(g, u) && move_away(u)) return false;
  for (const city* c = g.planet->cities; c != nullptr; c = c->next_on_map)
    if (ground_distance(u->hex, c->hex) <= 5) return false;
  return true;
}

// The hexes the belt keeps free around a zone: the zone, its neighbours and
// theirs, and for artillery the ring beyond, each listed once (a hex met
// again carries the call's stamp already, so no mark needs clearing).
class belt_hexes {
 public:
  int list_around(const map_record* planet, int zone, bool artillery) {
    if (++stamp_ == 0) {
      std::fill(std::begin(marks_), std::end(marks_), 0u);
      stamp_ = 1;
    }
    count_ = 0;
    list_ring(planet, zone, artillery ? 3 : 2);
    return count_;
  }
  const int32_t* hexes() const { return listed_; }

 private:
  void list_ring(const map_record* planet, int hex, int depth) {
    if (hex < 0 || hex >= MAX_HEXES) return;
    if (marks_[hex] != stamp_) {
      marks_[hex] = stamp_;
      listed_[count_++] = hex;
    }
    if (depth == 0) return;
    int n[6];
    the_rules.hex_neighbours(hex, n, planet);
    for (int next : n) list_ring(planet, next, depth - 1);
  }
  // Three steps of six neighbours at most, whatever the map's edges.
  static constexpr int kMost = 1 + 6 + 36 + 216;
  uint32_t marks_[MAX_HEXES] = {};
  uint32_t stamp_ = 0;
  int32_t listed_[kMost] = {};
  int count_ = 0;
};
belt_hexes g_belt;

// Combat units form a belt around the landing zones, keeping each zone and
// its surroundings free for own transports.
void combat_rules(garrison_turn& g, unit* u) {
  for (const landing_zone* z = g.planet->landing_zones; z != nullptr; z = z->next) {
    const int d = ground_distance(u->hex, z->hex);
    if (d >= 3 && d <= 6) return;
  }
  if (own_complex_near(g, u) && move_away(u)) return;
  if (g.zones == 0) return;  // no landing zone: no belt to keep
  sort_landing_zones(g.planet, u->hex);
  const int candidates = g.zones == 1 ? 1 : g.zones - 1;
  int zone = -1, fewest = 0;
  const landing_zone* z = g.planet->landing_zones;
  for (int i = 0; i < candidates && z != nullptr; ++i, z = z->next) {
    int32_t strength = 0;
    const int near = count_forces_near(g.planet, g.race, -1, z->hex, 6, &strength);
    if (zone == -1 || near < fewest) {
      zone = z->hex;
      fewest = near;
    }
  }
  const int cls = u->type->unit_class;
  const bool artillery = cls == 3 || cls == 4 || cls == 11;
  const int free_hexes = g_belt.list_around(g.planet, zone, artillery);
  ai_drop_excluded_and_sort(g_belt.hexes(), free_hexes, ground_work.hexes, &ground_work.hex_count);
  if (ground_work.hex_count == 0) return;
  int target = zone;
  if (ground_distance(u->hex, zone) <= (artillery ? 4 : 2)) {
    sort_hexes_by_distance(u, ground_work.hexes, ground_work.hex_count);
    target = ground_work.hexes[0];
  }
  if (!move_near(u, target)) return;
  if (random_chance(0.2) != 0.0) ++g.moved;
}

// Counted once per turn: nothing on the space map moves while the garrison
// plays.
bool own_transport_near(garrison_turn& g) {
  if (g.transport_near < 0) {
    const int transports[2] = {8, 9};
    const int n = count_forces_near_classes(&space_map, g.race, transports, 2, g.planet->planet_hex, 2);
    g.transport_near = n > 0 ? 1 : 0;
  }
  return g.transport_near == 1;
}

void garrison_unit(garrison_turn& g, unit* u) {
  const unit_type* t = u->type;
  show_unit_layer(u);
  if (!select_unit(&unit_selection, u) || game_state.selected_unit != u || !hex_on_map(g.planet, u->hex)) return;
  ground_list_reachable(u);
  if (ground_weak_in_the_air(u) && ai_send_unit_to_repair(u, ground_work.hexes, ground_work.hex_count)) return;
  if (u->fuel < t->max_fuel || u->ammo < t->max_ammo) {
    if (!unit_in_enemy_zoc(u)) ai_repair_or_supply(u);
    return;
  }
  if (u->lost_steps > 0) {
    const int elite = ground_elite_draw();
    if (unit_replacements(&unit_selection, u, elite) > 0) return;
  }
  if (game_state.ai_skill == 0 && random_chance(0.08) != 0.0) return;
  if (game_state.ai_skill == 1 && random_chance(0.04) != 0.0) return;
  if (ground_work.hex_count == 0) return;
  if (g.zones > 0) {
    int32_t zone = -1;
    if (ai_nearest_landing_zone(u->hex, &zone) && ground_distance(u->hex, zone) <= 4 && !own_transport_near(g))
      return;
  }
  switch (t->unit_class) {
    case 4:
    case 8:
      militia_rules(g, u);
      return;
    case 9:
      if (aa_rules(g, u) && air_rules(g, u)) combat_rules(g, u);
      return;
    case 25:
    case 26:
    case 27:
      if (air_rules(g, u)) combat_rules(g, u);
      return;
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 11:
    case 12:
      combat_rules(g, u);
      return;
    default:
      if (own_complex_near(g, u)) move_away(u);
      return;
  }
}

}  // namespace

void ai_ground_garrison(int race) {
  if (game_state.game_over) return;
  map_record* planet = current_map;
  KV_CHECK(planet != nullptr, 1856);
  KV_CHECK(!planet->is_space(), 1859);
  KV_CHECK(!planet->invasion_in_progress(), 1860);
  KV_CHECK(planet->owner == race, 4103);
  ground_work_begin(planet, race, false);
  garrison_turn g;
  g.planet = planet;
  g.race = race;
  for (const landing_zone* z = planet->landing_zones; z != nullptr; z = z->next) ++g.zones;
  const int listed = ground_snapshot_units(planet);
  for (int k = 0; k < listed; ++k) {
    unit* u = ground_snapshot_unit(k, planet);
    if (u == nullptr) continue;
    show_ai_running();
    idle_tick();
    if (game_state.game_over) break;
    if (is_installation(u) || u->type->race != race) continue;
    garrison_unit(g, u);
  }
  if (g.moved == 0) set_ai_leaves_early();
}
