/*
 * Plays a computer player's space turn: it takes a snapshot of the race's units, then handles
 * those still alive until the game is over, with separate paths for stations, docks and ships. For
 * a ship the reachable hexes are listed before the enemies, because listing the enemies prunes
 * those hexes; exploring, resupply and the fuelled chain follow. One static working state carries
 * the lists, the range and the last target through all these steps. The enemies still listed at
 * the end are remembered for the next call.
 */
#include "ai/space/ai_space_units.h"

#include <algorithm>
#include <memory>

#include "ai/tactics/ai_attack.h"
#include "ai/ai_census.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_chain.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_threats.h"
#include "ai/tactics/ai_upkeep.h"
#include "ai/ai_util.h"
#include "ai/space/ai_withdraw.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/random.h"
#include "rules/asteroid_events.h"
#include "rules/combat.h"
#include "rules/move_map.h"
#include "rules/unit_commands.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"

namespace {

constexpr int kTransport = 8, kTransport2 = 9, kMissileBoat = 10, kMissileBoat2 = 11, kOrbitalStation = 22,
              kSpaceDock = 26, kMerchant = 27;
// The enemies remembered from one call to the next.
constexpr size_t kSavedEnemies = 2048;

ai_space_work g_work;
combat_result g_result;
// Kept as handles, since a unit may be destroyed before the next call asks for it.
std::vector<ai_unit_handle> g_saved;
std::vector<ai_unit_handle> g_walk;  // the player's list as the call found it
std::vector<uint16_t> g_placement;

// The last listing of the enemies, with the hex each stood on, in the
// list's order. While the working list holds the same units and no unit
// entered, left or moved on a map since, each stands there still.
struct listed_places {
  bool made = false;
  // The value of unit_places_changes() at the listing; a different value now means that the stored
  // hexes may be out of date.
  uint64_t changes = 0;
  std::vector<unit*> units;
  std::vector<int32_t> hexes;
};
listed_places g_listed;

// The hexes of the working list's enemies as the listing found them, or
// null when the list or a place changed since.
const int32_t* listed_hexes_holding() {
  const ai_space_work& w = g_work;
  const listed_places& l = g_listed;
  // The size tests come before std::equal, which reads as many entries of the working list as the
  // listing holds. A negative enemy_count is ruled out before the cast, which would turn it into a
  // huge number.
  if (!l.made || l.changes != unit_places_changes() || w.enemy_count < 0 ||
      static_cast<size_t>(w.enemy_count) != l.units.size() || w.enemies.size() < l.units.size() ||
      !std::equal(l.units.begin(), l.units.end(), w.enemies.begin()))
    return nullptr;
#ifdef KV_VERIFY_CACHES
  for (size_t i = 0; i < l.units.size(); ++i)
    KV_VERIFY_CACHE(l.units[i]->live() && l.units[i]->hex == l.hexes[i], "where a listed enemy stands");
#endif
  return l.hexes.data();
}

// Buys a unit of the class next to the dock: the first placement hex within
// `reach` of it. 1 when the purchase was made or refused for good, 0 when no
// placement hex lies near enough.
int buy_beside_dock(unit* dock, int race, int cls, int reach) {
  const int level = ai_pick_tech_level(0, race, cls);
  const int type = space_type_table[race][cls][level];
  const int slot = slot_of_race(race);
  // A negative type or slot has to stop here before it is used as an index. A cost equal to the rp
  // at hand is still affordable. The refusal returns 1, which keeps dock_step from trying another
  // class after a station was turned down.
  if (type < 0 || slot < 0 || unit_types[type].cost > players[slot].rp) return 1;
  if (!can_buy_unit(dock->map, slot, type)) return 1;
  // The hexes are written through a raw pointer, so the buffer gets its full size first.
  g_placement.resize(MAX_HEXES);
  const int n = the_rules.list_placement_hexes(slot, &unit_types[type], dock->map, g_placement.data());
  if (n <= 0) return 1;
  for (int i = 0; i < n; ++i) {
    const int h = g_placement[static_cast<size_t>(i)];
    if (the_rules.map_hex_distance(dock->map, dock->hex, h) <= reach) {
      purchase_unit(&unit_selection, slot, type, h, dock->map);
      return 1;
    }
  }
  return 0;
}

void dock_step(unit* dock, int race) {
  int32_t enemy = -1;
  if (!ai_nearest_enemy_unit(&space_map, race, -1, dock->hex, &enemy) || enemy < 0) return;
  // A dock buys only while the nearest enemy is at most 3 hexes away.
  if (the_rules.map_hex_distance(&space_map, dock->hex, enemy) > 3) return;
  int station = -1;
  const int found = ai_nearest_unit_of_class(&space_map, race, race, kOrbitalStation, dock->hex, &station, 0);
  if (found && station >= 0 && the_rules.map_hex_distance(&space_map, dock->hex, station) > 3) {
    if (buy_beside_dock(dock, race, kOrbitalStation, 2)) return;
  }
  // Reached when no station purchase was tried, for instance with one already within 3 hexes, or
  // when no placement hex lay within 2 of the dock. The boat has to be placed within 1.
  buy_beside_dock(dock, race, kMissileBoat, 1);
}

void attack_then_withdraw(unit* u) {
  ai_space_work& w = g_work;
  w.working_range = u->type->range;
  // The withdrawal follows only when a target was attacked; by then the attack step has left the
  // attacker, the target and the hex before the attack in the working state.
  if (ai_space_attack_step(u, w.working_range)) ai_space_withdraw_after_attack(u, w.working_range);
}

void station_step(unit* u) {
  // A station keeps its last two rounds: it fires with 3 left, not with 2.
  if (u->ammo <= 2) return;
  attack_then_withdraw(u);
}

// Refit out of contact, else fight where it stands.
void refit_or_fight(unit* u) {
  if (!unit_in_enemy_zoc(u)) {
    ai_repair_or_supply(u);
    return;
  }
  attack_then_withdraw(u);
}

bool needs_resupply(const unit* u) {
  if (u->ammo <= 0) return true;
  // Drawn for every unit with ammo left, before the amount is compared, so the number of random
  // draws does not depend on how low the ammo is.
  const bool chance = random_chance(0.4) != 0.0;
  // Below a third of the maximum: of 12 rounds, 3 left qualifies (9 < 12) and 4 does not.
  if (chance && 3 * u->ammo < u->type->max_ammo) return true;
  const int cls = u->type->unit_class;
  // The missile boat classes go back at 2 rounds or fewer, whatever the draw said.
  return (cls == kMissileBoat || cls == kMissileBoat2) && u->ammo <= 2;
}

// The mark sits on the hex itself and carries no race. A hex off the map is ignored here and
// counts as unexplored in ai_explored.
void mark_explored(int hex) {
  if (hex_on_map(&space_map, hex)) space_map.hexes[static_cast<size_t>(hex)].flags |= HEX_AI_MARK;
}
bool ai_explored(int hex) {
  return hex_on_map(&space_map, hex) && (space_map.hexes[static_cast<size_t>(hex)].flags & HEX_AI_MARK) != 0;
}

// One unit of the walk.
void handle_unit(unit* u, int race) {
  ai_space_work& w = g_work;
  if (u->map != &space_map || u->hex < 0) return;
  const int cls = u->type->unit_class;
  if (cls == kOrbitalStation) return station_step(u);
  if (cls == kMerchant) return;
  if (cls == kSpaceDock) return dock_step(u, race);
  KV_CHECK(u->map->view == shown_view(), 3936);
  // The steps below work on the selected unit, so one that cannot be selected is passed over.
  if (!select_unit(&unit_selection, u)) return;
  int event = -1;
  // The order of the tests matters: find_space_event_near fills in the event hex that ai_explored
  // then reads.
  if (can_explore_space_event(u) && find_space_event_near(u->hex, &event) != nullptr && !ai_explored(event)) {
    trigger_space_event(u);
    mark_explored(event);
    return;
  }
  if (u->ai_history[0] <= 0) ai_strategic_points(u);
  ai_list_space_reachable(u);
  idle_tick();
  ai_list_space_enemies(u);
  idle_tick();
  int32_t target = -1;
  if (ai_unit_may_explore(u) &&
      ai_nearest_system_hex(u->hex, w.reachable_count, w.reachable.data(), &target) && !ai_explored(target)) {
    int32_t to = -1;
    if (!ai_hex_closest(u, u, target, &to, w.reachable.data(), w.reachable_count, 2)) return;
    if (to != u->hex) ai_move_unit_checked(u, to, "ai_space_units", __LINE__);
    // The move may have destroyed the unit, so live() is asked before anything else is read from
    // it. The event is searched for again from the hex it now stands on.
    if (u->live() && can_explore_space_event(u) && find_space_event_near(u->hex, &event) != nullptr) {
      trigger_space_event(u);
      mark_explored(event);
    }
    return;
  }
  if (needs_resupply(u)) {
    w.working_range = 1;
    if (!unit_in_enemy_zoc(u)) {
      ai_repair_or_supply(u);
      return;
    }
    // When no withdrawal is possible the unit goes on to the chain in spite of its low ammo.
    if (ai_space_withdraw_step(u, 1)) return;
    idle_tick();
  }
  if (u->fuel > 0) {
    ai_fuelled_unit_chain(u, race);
    return;
  }
  refit_or_fight(u);
}

}  // namespace

ai_unit_handle ai_unit_handle::of(unit* u) { return {u, u != nullptr ? u->id : 0}; }

bool ai_unit_handle::alive() const {
  // The id is compared besides live() because a record taken over by a newer unit would pass
  // live() at the same address.
  return u != nullptr && u->live() && u->id == id && !u->has(UNIT_DEAD);
}

ai_space_work& ai_space_state() { return g_work; }

void ai_list_space_enemies(unit* u) {
  ai_space_work& w = g_work;
  // Where each listed enemy stands, as listed: judging the hexes moves none,
  // and the sort moves the hexes with their units.
  listed_places& l = g_listed;
  // Cleared while the list is rebuilt, so that listed_hexes_holding cannot match a half-written
  // listing; it is set again once the units and the change counter are stored.
  l.made = false;
  w.enemy_count = ai_visible_space_units(w.race, w.enemies, l.hexes);
  if (w.enemy_count > 0) {
    const int cls = u->type->unit_class;
    const bool close = cls == kTransport || cls == kTransport2 || u->type->range <= 1;
    // A transport or a ship of range 1 gets radius 0 and prediction 0; a warship of range 3 gets
    // radius 2 and prediction 1.
    ai_classify_targets_at(w.race, u, close ? 0 : 2, w.enemies.data(), l.hexes.data(), w.enemy_count,
                           w.reachable.data(), &w.reachable_count, 1, close ? 0 : 1);
    sort_units_and_hexes_by_distance(u, w.enemies.data(), l.hexes.data(), w.enemy_count);
  }
  // Copied after the sort, so the units stay in step with their hexes. The lower bound of 0 keeps
  // the end of the copy from falling before its start.
  l.units.assign(w.enemies.begin(), w.enemies.begin() + std::max(w.enemy_count, 0));
  l.changes = unit_places_changes();
  l.made = true;
}

int ai_classify_listed_enemies(int race, unit* u, int radius, int planet_rule, int prediction) {
  ai_space_work& w = g_work;
  // Any unit that moved since the listing, the handled one included, makes the stored hexes
  // unusable; the call without hexes then takes over.
  if (const int32_t* hexes = listed_hexes_holding())
    return ai_classify_targets_at(race, u, radius, w.enemies.data(), hexes, w.enemy_count, w.reachable.data(),
                                  &w.reachable_count, planet_rule, prediction);
  return ai_classify_targets(race, u, radius, w.enemies.data(), w.enemy_count, w.reachable.data(),
                             &w.reachable_count, planet_rule, prediction);
}

void ai_list_space_reachable(unit* u) {
  ai_space_work& w = g_work;
  const int32_t* list = nullptr;
  const int n = list_reachable_hexes(u, &list);
  // Copied because the blocks prune the working list in place while the source is const; a
  // negative count leaves it empty.
  w.reachable.assign(list, list + std::max(n, 0));
  w.reachable_count = static_cast<int>(w.reachable.size());
  if (w.reachable_count > 0) sort_hexes_by_distance(u, w.reachable.data(), w.reachable_count);
}

int ai_space_attack_step(unit* u, int r) {
  ai_space_work& w = g_work;
  // Listed anew for each attack, since a move earlier in the same handling changes the distances.
  // This also prunes the reachable hexes again.
  ai_list_space_enemies(u);
  int index = -1;
  if (!ai_choose_target(w.race, u, r, w.enemies.data(), w.enemy_count, &index)) return 0;
  // Attacker, target and hex are recorded before the attack, which may destroy either unit; later
  // steps can then ask the handles whether the units still exist.
  w.target = ai_unit_handle::of(w.enemies[static_cast<size_t>(index)]);
  w.hex_before_attack = u->hex;
  w.attacker = ai_unit_handle::of(u);
  ai_attack_unit(u, w.target.u, 0, w.result);
  return 1;
}

void ai_move_space_units(int race) {
  KV_CHECK(valid_race(race), 1962);
  ai_space_work& w = g_work;
  w.race = race;
  g_result = combat_result{};
  w.result = &g_result;
  w.enemies.clear();
  w.enemy_count = 0;
  w.reachable.clear();
  w.reachable_count = 0;
  w.working_range = 0;
  w.target = {};
  // The walk follows the list as the call found it: units bought meanwhile
  // are not visited, and a unit destroyed meanwhile (with its cargo) is
  // passed over without reading its freed record.
  g_walk.clear();
  if (player* p = player_of_race(race)) {
    KV_CHECK(p->units == nullptr || p->units->live(), 1963);
    for (unit* u = p->units; u != nullptr; u = u->next_of_owner) g_walk.push_back(ai_unit_handle::of(u));
  }
  for (const ai_unit_handle& h : g_walk) {
    show_ai_running();
    // Leaves only the walk: the selection is still cleared and the enemies still saved below.
    if (game_state.game_over) break;
    idle_tick();
    if (!h.alive()) continue;
    KV_CHECK(h.u->live(), 1974);
    handle_unit(h.u, race);
  }
  game_state.selected_unit = nullptr;
  g_saved.clear();
  // The count is raised to at least 0 before the cast; of 3000 listed enemies the first 2048 are
  // kept.
  const size_t keep = std::min(static_cast<size_t>(std::max(w.enemy_count, 0)), kSavedEnemies);
  for (size_t i = 0; i < keep && i < w.enemies.size(); ++i) g_saved.push_back(ai_unit_handle::of(w.enemies[i]));
}

std::vector<unit*> ai_saved_enemies() {
  std::vector<unit*> out;
  for (const ai_unit_handle& h : g_saved)
    if (h.alive()) out.push_back(h.u);
  return out;
}

void ai_reset_space_units() {
  ai_forget_visible_space_units();
  // The listing holds plain unit pointers, which must not outlive the game they belong to.
  g_listed = listed_places{};
  g_saved.clear();
  g_walk.clear();
  g_work.enemies.clear();
  g_work.enemy_count = 0;
  g_work.reachable.clear();
  g_work.reachable_count = 0;
  g_work.working_range = 0;
  g_work.target = {};
}
