// The ships that sight leaves unseen and the units it lists: a Subether
// Ship in sight stays hidden unless something reveals it, and the listing of
// the units in sight of the race whose sight was built last leaves it out.
#include "world/sight.h"

#include <algorithm>
#include <vector>

#include "base/bitset.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "world/census.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"

namespace {

unit* visible_enemy_table[VISIBLE_ENEMY_TABLE_SIZE];

bool space_view_shown() { return space_map.view != nullptr && shown_view() == space_map.view; }

bool in_sight(int hex) { return space_map.in_sight != nullptr && bitset_test(hex + 1, space_map.in_sight) != 0; }

// The Subether Ships of the space map's list, kept while no unit enters or
// leaves the space map's list (a ship keeps its class for life); where they
// stand is read at each use.
struct subether_roster {
  bool made = false;
  uint64_t list_changes = 0;
  const unit* head = nullptr;  // the list's head it was made from
  std::vector<const unit*> units;
};
subether_roster g_subether;

bool subether_ship(const unit* u) {
  return u->type != nullptr && !is_ground_unit(u) && u->type->unit_class == kSpaceClassSubether;
}

void walk_subether_ships(std::vector<const unit*>& out) {
  out.clear();
  int guard = 0;
  for (const unit* u = space_map.units; u != nullptr && ++guard < kListGuard; u = u->next_on_map)
    if (subether_ship(u)) out.push_back(u);
}

#ifdef KV_VERIFY_CACHES
// The races with a Subether Ship among their types, from every type.
uint32_t walked_subether_races() {
  uint32_t races = 0;
  for (int i = 0; i < num_unit_types; ++i) {
    const unit_type& t = unit_types[i];
    if (!t.ground && t.unit_class == kSpaceClassSubether) races |= race_mask_bit(t.race);
  }
  return races;
}
#endif

// Hiding asks them in no order: they are read from the place index's units
// of the races with a Subether Ship among their types (kept with the design
// lists built from the types), which reads no other unit's record; else
// from the list.
void list_subether_ships(std::vector<const unit*>& out) {
  static std::vector<unit*> of_races;
  const uint32_t races = census_subether_races();
  KV_VERIFY_CACHE(races == walked_subether_races(), "the races with a Subether Ship type");
  if (!units_of_races(&space_map, races, of_races)) return walk_subether_ships(out);
  out.clear();
  for (const unit* u : of_races)
    if (subether_ship(u)) out.push_back(u);
}

#ifdef KV_VERIFY_CACHES
bool same_ships(std::vector<const unit*> a, std::vector<const unit*> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}
#endif

const std::vector<const unit*>& subether_ships() {
  subether_roster& r = g_subether;
  const uint64_t changes = unit_places_list_changes_on(&space_map);
  if (!r.made || r.list_changes != changes || r.head != space_map.units) {
    list_subether_ships(r.units);
    r.made = true;
    r.list_changes = changes;
    r.head = space_map.units;
  }
#ifdef KV_VERIFY_CACHES
  std::vector<const unit*> walked;
  walk_subether_ships(walked);
  KV_VERIFY_CACHE(same_ships(walked, r.units), "the space map's Subether Ships");
#endif
  return r.units;
}

}  // namespace

void hide_unrevealed_units() {
  if (!space_view_shown() || current_map != &space_map) return;
  if (space_map.in_sight == nullptr) return;
  // Only a Subether Ship can stay unseen in sight: only the space map's
  // Subether Ships are asked about. Hiding a hex twice hides it once, so
  // the order does not matter.
  const int last = std::min(space_map.last_hex, static_cast<int>(space_map.hexes.size()) - 1);
  const HexState* hexes = space_map.hexes.data();
#ifdef KV_VERIFY_CACHES
  std::vector<int> hidden;
#endif
  for (const unit* u : subether_ships()) {
    if (!u->live() || u->map != &space_map || u->type == nullptr) continue;
    const int hex = u->hex;
    if (hex < 0 || hex > last || hexes[hex].ground != u || !in_sight(hex)) continue;
    if (u->type->unit_class != kSpaceClassSubether || is_installation(u)) continue;
    if (the_rules.subether_ship_revealed(hex, 0)) continue;
    tactical_hex_set_units_visible(space_map.view, hex, 0);
#ifdef KV_VERIFY_CACHES
    hidden.push_back(hex);
#endif
  }
#ifdef KV_VERIFY_CACHES
  // The ship on every hex in sight, read from the map.
  std::vector<int> scanned;
  for (int hex = 0; hex <= last; ++hex) {
    if (!in_sight(hex)) continue;
    const unit* u = hexes[hex].ground;
    if (u == nullptr || u->hex != hex || u->map != &space_map || u->type == nullptr) continue;
    KV_CHECK(!is_ground_unit(u), 3328);
    if (u->type->unit_class != kSpaceClassSubether || is_installation(u)) continue;
    if (!the_rules.subether_ship_revealed(hex, 0)) scanned.push_back(hex);
  }
  std::sort(hidden.begin(), hidden.end());
  KV_VERIFY_CACHE(scanned == hidden, "the ships hidden in sight, from the kept Subether Ships");
  // The whole walk: every listed ship in sight that is not revealed.
  std::vector<int> walked;
  int guard = 0;
  for (unit* u = space_map.units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) {
    KV_CHECK(!is_ground_unit(u), 3328);
    KV_CHECK(u->map == &space_map, 3329);
    if (is_installation(u) || !hex_on_map(&space_map, u->hex)) continue;
    if (in_sight(u->hex) && !the_rules.subether_ship_revealed(u->hex, 0)) walked.push_back(u->hex);
  }
  std::sort(walked.begin(), walked.end());
  walked.erase(std::unique(walked.begin(), walked.end()), walked.end());
  KV_VERIFY_CACHE(walked == hidden, "the ships hidden in sight");
#endif
}

int list_visible_enemies(unit*** out, int excluded_race, int only_race, int with_installations,
                         int with_combat_units) {
  KV_CHECK(current_map == &space_map, 541);
  int count = 0;
  int guard = 0;
  for (unit* u = space_map.units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) {
    KV_CHECK(!is_ground_unit(u), 542);
    KV_CHECK(u->map == &space_map, 221);
    const int race = u->type->race;
    if (race == excluded_race) continue;
    if (is_installation(u) ? !with_installations : !with_combat_units) continue;
    if (only_race != -1 && race != only_race) continue;
    if (!hex_on_map(&space_map, u->hex) || !in_sight(u->hex) || !the_rules.subether_ship_revealed(u->hex, 0))
      continue;
    KV_CHECK(count < VISIBLE_ENEMY_TABLE_SIZE - 1, 222);
    visible_enemy_table[count++] = u;
  }
  if (out != nullptr) *out = visible_enemy_table;
  return count;
}
