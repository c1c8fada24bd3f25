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

// Counts a fighting unit with the steps in (sign +1) or out (-1).
void count_fighting(int32_t& units, int32_t& strength, int32_t& effective, const unit_steps& steps, int sign) {
  units += sign;
  strength += sign * steps.strength;
  effective += sign * effective_strength(steps);
}

// Counts a ground unit of the type with the steps in or out.
void count_ground_unit(ai_census_entry& e, const unit_type* type, const unit_steps& steps, int sign) {
  const int cls = type->unit_class;
  if (cls >= 14 && cls <= 17) e.biodomes += sign;
  else if (cls == 18) e.mines += sign;
  else if (cls == 19) e.factories += sign;
  else if (cls == 20) e.plants += sign;
  else if (cls == 21) e.military_complexes += sign;
  else if (cls == 22) e.tech_facilities += sign;
  else count_fighting(e.ground_units, e.ground_strength, e.ground_effective, steps, sign);
}

void count_space_unit(ai_census_entry& e, const unit_type* type, const unit_steps& steps, int sign) {
  const int cls = type->unit_class;
  if (cls == 26) e.space_docks += sign;
  else if (cls == 22) e.orbital_stations += sign;
  else if (cls == 8 || cls == 9) e.transports += sign;
  else if (cls == 13 || cls == 14) e.recon += sign;
  else if (cls == 16) e.tenders += sign;
  else count_fighting(e.space_units, e.space_strength, e.space_effective, steps, sign);
}

void count_unit(ai_census_entry& e, const unit_type* type, const unit_steps& steps, int sign) {
  if (type->ground == 1)
    count_ground_unit(e, type, steps, sign);
  else
    count_space_unit(e, type, steps, sign);
}

// Brings the counts up to date by one told change: the unit as it was taken
// out unless it joined, as it is put in unless it left.
void apply_change(ai_census_entry& e, const owner_change& c) {
  if (c.units != 1) count_unit(e, c.type, c.before, -1);
  if (c.units != -1) count_unit(e, c.type, c.after, +1);
}

// Applies the slot's kept changes counted after `from` up to `to`; returns
// the count reached (short of `to` where a change is not kept).
uint64_t apply_changes(ai_census_entry& e, int slot, uint64_t from, uint64_t to,
                       const owner_change* (*change)(int, uint64_t)) {
  for (; from != to; ++from) {
    const owner_change* c = change(slot, from + 1);
    if (c == nullptr) break;
    apply_change(e, *c);
  }
  return from;
}

// The counts a race's units give, kept with the counts of changes of its
// player's list and of its units' steps they were brought up to: the sums do
// not depend on the list's order, so they hold while both counts stay.
struct kept_unit_census {
  const player* p = nullptr;
  uint64_t list_changes = 0, steps_changes = 0;
  ai_census_entry units;
};
kept_unit_census g_kept_units[7];

ai_census_entry walk_units(const player& p) {
  ai_census_entry e;
  for (const unit* u = p.units; u != nullptr; u = u->next_of_owner) count_unit(e, u->type, steps_of(u), +1);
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
  if (k.p == &p) {
    // The kept changes bring the counts up to date, as long as every one
    // since the walk is kept: the sums do not depend on their order.
    k.list_changes = apply_changes(k.units, slot, k.list_changes, lists, owner_list_change);
    k.steps_changes = apply_changes(k.units, slot, k.steps_changes, steps, owner_steps_change);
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

void ai_census_reset() {
  for (kept_unit_census& k : g_kept_units) k = kept_unit_census{};
}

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
