#include "ai/ai_census.h"

#include <cstring>

#include "ai/ai_util.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "world/cargo.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

ai_census_entry ai_census_table[7];
ai_strategic_point_record ai_strategic_point_table;
int32_t ai_purchase_rotation[2][7] = {};

const int32_t race_ai_traits[7][6] = {
    {3, 3, 4, 5, 3, 5}, {2, 1, 3, 5, 5, 1}, {3, 3, 3, 3, 3, 2}, {5, 4, 4, 2, 3, 5},
    {5, 4, 5, 1, 2, 4}, {3, 2, 5, 4, 4, 1}, {4, 1, 4, 1, 4, 4},
};

namespace {

struct class_rank {
  int32_t space_class, a, b;
};
// Class 27 (Merchant) is not listed.
constexpr class_rank kClassRanks[] = {
    {0, 30, 14},  {1, 30, 14},  {2, 30, 14},  {3, 25, 12},  {4, 25, 12},  {5, 25, 12},  {6, 12, 11},
    {7, 12, 11},  {8, 14, 2},   {9, 14, 2},   {10, 15, 8},  {11, 15, 8},  {12, 3, 7},   {13, 1, 1},
    {14, 1, 1},   {15, 11, 8},  {16, 10, 3},  {17, 18, 10}, {18, 8, 7},   {19, 8, 7},   {20, 3, 6},
    {21, 28, 13}, {22, 25, 8},  {23, 28, 13}, {24, 26, 13}, {25, 14, 8},  {26, 0, 0},   {28, 99, 16},
};

const class_rank* rank_of(int space_class) {
  for (const class_rank& r : kClassRanks)
    if (r.space_class == space_class) return &r;
  return nullptr;
}

// The strength and effective strength a ground unit of the type is counted
// in; nullptr for the installations, which are only counted.
int32_t* ground_sums(ai_census_entry& e, const unit_type* type, int32_t** effective) {
  const int cls = type->unit_class;
  if (cls >= 14 && cls <= 22) return nullptr;
  *effective = &e.ground_effective;
  return &e.ground_strength;
}

int32_t* space_sums(ai_census_entry& e, const unit_type* type, int32_t** effective) {
  const int cls = type->unit_class;
  if (cls == 26 || cls == 22 || cls == 8 || cls == 9 || cls == 13 || cls == 14 || cls == 16) return nullptr;
  *effective = &e.space_effective;
  return &e.space_strength;
}

// Brings the counts up to date by one change of a counted unit's steps.
void apply_steps_change(ai_census_entry& e, const unit_steps_change& c) {
  int32_t* effective = nullptr;
  int32_t* strength = c.type->ground == 1 ? ground_sums(e, c.type, &effective) : space_sums(e, c.type, &effective);
  if (strength == nullptr) return;
  *strength += c.after.strength - c.before.strength;
  *effective += effective_strength(c.after) - effective_strength(c.before);
}

// A unit of a type with sums adds to them and to its category's count.
bool count_in_sums(int32_t* count, int32_t* strength, int32_t* effective, const unit* u) {
  if (strength == nullptr) return false;
  ++*count;
  *strength += u->strength;
  *effective += effective_strength(u);
  return true;
}

void count_ground_unit(ai_census_entry& e, const unit* u) {
  int32_t* effective = nullptr;
  int32_t* strength = ground_sums(e, u->type, &effective);
  if (count_in_sums(&e.ground_units, strength, effective, u)) return;
  const int cls = u->type->unit_class;
  if (cls <= 17) ++e.biodomes;
  else if (cls == 18) ++e.mines;
  else if (cls == 19) ++e.factories;
  else if (cls == 20) ++e.plants;
  else if (cls == 21) ++e.military_complexes;
  else ++e.tech_facilities;
}

void count_space_unit(ai_census_entry& e, const unit* u) {
  int32_t* effective = nullptr;
  int32_t* strength = space_sums(e, u->type, &effective);
  if (count_in_sums(&e.space_units, strength, effective, u)) return;
  const int cls = u->type->unit_class;
  if (cls == 26) ++e.space_docks;
  else if (cls == 22) ++e.orbital_stations;
  else if (cls == 8 || cls == 9) ++e.transports;
  else if (cls == 13 || cls == 14) ++e.recon;
  else ++e.tenders;
}

// The counts a race's units give, kept with the counts of changes of its
// player's list and of its units' steps when they were walked: the sums do
// not depend on the list's order, so they hold while both counts stay.
struct kept_unit_census {
  const player* p = nullptr;
  uint64_t list_changes = 0, steps_changes = 0;
  ai_census_entry units;
};
kept_unit_census g_kept_units[7];

ai_census_entry walk_units(const player& p) {
  ai_census_entry e;
  for (const unit* u = p.units; u != nullptr; u = u->next_of_owner) {
    if (u->type->ground == 1)
      count_ground_unit(e, u);
    else
      count_space_unit(e, u);
  }
  return e;
}

#ifdef KV_VERIFY_CACHES
bool same_counts(const ai_census_entry& a, const ai_census_entry& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
#endif

const ai_census_entry& unit_census(const player& p, int race) {
  const int slot = static_cast<int>(&p - players);
  kept_unit_census& k = g_kept_units[race];
  const uint64_t lists = owner_list_changes(slot), steps = owner_steps_changes(slot);
  if (k.p == &p && k.list_changes == lists && k.steps_changes != steps) {
    // Only steps changed: the kept changes bring the counts up to date, as
    // long as every one since the walk is kept.
    uint64_t n = k.steps_changes;
    for (; n != steps; ++n) {
      const unit_steps_change* c = owner_steps_change(slot, n + 1);
      if (c == nullptr) break;
      apply_steps_change(k.units, *c);
    }
    k.steps_changes = n;
  }
  if (k.p != &p || k.list_changes != lists || k.steps_changes != steps) {
    k.units = walk_units(p);
    k.p = &p;
    k.list_changes = lists;
    k.steps_changes = steps;
  }
#ifdef KV_VERIFY_CACHES
  KV_VERIFY_CACHE(same_counts(walk_units(p), k.units), "the census of a race's units");
#endif
  return k.units;
}

}  // namespace

int ai_census(int race) {
  KV_CHECK(valid_race(race), 1041);
  ai_census_entry& e = ai_census_table[race];
  e = ai_census_entry{};
  if (const player* p = player_of_race(race)) {
    e = unit_census(*p, race);
    for (const map_record* m = p->planets; m != nullptr; m = m->next_planet_of_owner) ++e.planets;
    for (const city* c = p->cities; c != nullptr; c = c->next_of_owner) ++e.cities;
    e.rp = p->rp;
  }
  idle_tick();
  return 1;
}

int class_priority_a(int space_class) {
  const class_rank* r = rank_of(space_class);
  return r ? r->a : 0;
}

int class_priority_b(int space_class) {
  const class_rank* r = rank_of(space_class);
  return r ? r->b : 0;
}

void ai_patrol_points(int32_t out[8]) {
  const int C = space_map.columns, R = space_map.rows;
  const int cols[8] = {3, C - 3, 3, (C - 3) / 2, C - 3, 3, C - 3, (C - 3) / 2};
  const int rows[8] = {3, (R - 3) / 2, R - 3, 3, R - 3, (R - 3) / 2, 3, R - 3};
  for (int i = 0; i < 8; ++i) out[i] = cols[i] * R + rows[i];
}

int ai_strategic_points(unit* u) {
  KV_CHECK(game_state.selected_unit != nullptr, 1067);
  KV_CHECK(current_view != nullptr, 1068);
  KV_CHECK(u != nullptr && u->live(), 1069);
  KV_CHECK(u->map != nullptr, 3899);
  KV_CHECK(hex_on_map(u->map, u->hex), 1070);
  KV_CHECK(u->map == &space_map, 1848);
  // The points always belong to the space map being played, also after a
  // saved game with another map was loaded.
  ai_strategic_point_record& t = ai_strategic_point_table;
  ai_patrol_points(t.points);
  const bool recon = u->type->unit_class == 13 || u->type->unit_class == 14;
  int32_t& counter = recon ? t.recon_counter : t.fleet_counter;
  const int n = counter;
  for (int i = 0; i < 8; ++i) {
    const int32_t hex = t.points[(i + n) % 8];
    KV_CHECK(hex_on_map(&space_map, hex), recon ? 1847 : 1846);
    u->ai_history[i] = hex;
  }
  ++counter;
  return 1;
}
