// The space unit's target choice: a transport-first pass, then its race's
// program for its class (lists of target classes at growing distance, the
// priority scan, finish-off tests, gates), the race's common list and a
// closing scan over everything in reach.
#include <cstdlib>
#include <string>
#include <vector>
#include "ai/ai_census.h"
#include "ai/tactics/ai_target_tables.h"
#include "ai/tactics/ai_attack.h"
#include "ai/tactics/ai_targets.h"
#include "ai/ai_util.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

enum class outcome { found, none, go_on };

struct choice {
  int race;
  unit* u;
  int max_distance;
  unit* const* candidates;
  int count;
  int* out;
  // The unit's hex measured once: it stands still while it chooses, and so
  // do the candidates; each candidate is measured at the first ask, its
  // distance kept for the later scans (-1: not yet measured).
  hex_ruler from;
  int* measured;

  bool usable(const unit* c) const { return !c->has(UNIT_DEAD) && c->hex >= 0; }
  int distance(int i) const {
    int& d = measured[i];
    if (d < 0) d = from.to(candidates[i]->hex);
    KV_VERIFY_CACHE(d == from.to(candidates[i]->hex), "the distance of a candidate of the target choice");
    return d;
  }

  outcome finish_off() const {
    return ai_any_target_in_range(u, max_distance, 3, candidates, count, out) ? outcome::found : outcome::go_on;
  }

  outcome priority_scan() const {
    int threshold = class_priority_a(3);
    bool picked = false;
    for (int i = 0; i < count; ++i) {
      const unit* c = candidates[i];
      if (!usable(c)) continue;
      if (distance(i) > max_distance) break;
      const int v = class_priority_a(c->type->unit_class);
      if (v >= threshold) {
        threshold = v;
        *out = i;
        picked = true;
      }
    }
    return picked ? outcome::found : outcome::go_on;
  }

  outcome run(const space_program& program) const {
    for (const space_step& step : program) {
      switch (step.op) {
        case space_op::classes:
          for (int cls : step.classes)
            for (int r = 1; r <= max_distance; ++r)
              if (ai_find_target_of_class(u, r, cls, candidates, count, out)) return outcome::found;
          break;
        case space_op::priority_scan:
          if (priority_scan() == outcome::found) return outcome::found;
          break;
        case space_op::gated_finish_off:
          if (random_chance(0.35) != 0.0 && finish_off() == outcome::found) return outcome::found;
          break;
        case space_op::finish_off:
          if (finish_off() == outcome::found) return outcome::found;
          break;
        case space_op::ammunition_gate:
          if (u->ammo <= 2) return outcome::none;
          break;
        case space_op::no_target:
          return outcome::none;
      }
    }
    return outcome::go_on;
  }

  // The veto's tolerance toward a candidate: it loosens with the turn, the
  // size of the fleet and its lead over the candidate's race.
  int tolerance(const unit* c) const {
    const int other_race = c->type->race;
    return ai_fleet_margin(race, other_race >= 0 && other_race < 7 ? other_race : race);
  }

  bool vetoed(unit* c) const {
    const int t = tolerance(c);
    return class_priority_b(c->type->unit_class) > class_priority_b(u->type->unit_class) + t &&
           !predict_combat(u, c);
  }

  // Closing scan W: the weakest damaged unit in reach, else the one of the
  // lowest rank B that survives the veto.
  int closing_weakest() const {
    int best = 999;
    for (int i = 0; i < count; ++i) {
      const unit* c = candidates[i];
      if (!usable(c) || distance(i) > max_distance) continue;
      if (effective_strength(c) < best) {
        best = effective_strength(c);
        *out = i;
      }
    }
    if (best < 10) return 1;
    best = 999;
    for (int i = 0; i < count; ++i) {
      unit* c = candidates[i];
      if (!usable(c) || distance(i) > max_distance || vetoed(c)) continue;
      const int v = class_priority_b(c->type->unit_class);
      if (v < best) {
        best = v;
        *out = i;
      }
    }
    return best < 999 ? 1 : 0;
  }

  // Closing scan C: the weakest unit of the most expensive type in reach
  // that survived the veto (every live candidate is judged, in reach or not).
  int closing_costliest() const {
    int best_cost = 0;
    for (int i = 0; i < count; ++i) {
      unit* c = candidates[i];
      if (!usable(c) || vetoed(c) || distance(i) > max_distance) continue;
      if (c->type->cost > best_cost) best_cost = c->type->cost;
    }
    if (best_cost == 0) return 0;
    int best = 999, result = 0;
    for (int i = 0; i < count; ++i) {
      const unit* c = candidates[i];
      if (!usable(c) || distance(i) > max_distance || c->type->cost != best_cost) continue;
      if (effective_strength(c) < best) {
        best = effective_strength(c);
        *out = i;
        result = 1;
      }
    }
    return result;
  }
};

}  // namespace

int ai_choose_target(int race, unit* u, int max_distance, unit* const* candidates, int count, int* out) {
  idle_tick();
  if (game_state.selected_unit == nullptr) return 0;
  KV_CHECK(current_view != nullptr, 1043);
  KV_CHECK(valid_race(race), 1044);
  KV_CHECK(u != nullptr && u->live(), 1045);
  KV_CHECK(u->map != nullptr, 3875);
  KV_CHECK(hex_on_map(u->map, u->hex), 1046);
  *out = 0;
  if (count < 1) return 0;
  const space_program_tables& t = ai_space_programs();
  static std::vector<int> measured;
  measured.assign(static_cast<size_t>(count), -1);
  const choice x{race, u, max_distance, candidates, count, out, hex_ruler(u->map, u->hex), measured.data()};
  outcome o = x.run(t.transport_pass);
  const int group = space_program_group(u->type->unit_class);
  if (o == outcome::go_on && group >= 0) o = x.run(t.programs[race][group]);
  if (o == outcome::go_on) o = x.run(t.common[race]);
  if (o != outcome::go_on) return o == outcome::found ? 1 : 0;
  return race == 3 ? x.closing_costliest() : x.closing_weakest();
}

int ai_fleet_margin(int race, int other_race) {
  const ai_census_entry& own = ai_census_table[race];
  const ai_census_entry& other = ai_census_table[other_race];
  const int turn = space_map.round_counter;
  int m = 4;
  if (turn > 12 && own.space_units > 30) ++m;
  if (turn > 20 && own.space_units > 50) ++m;
  if (turn > 15 && own.space_units - 10 > other.space_units && own.space_strength - 50 > other.space_strength) {
    ++m;
    if (random_chance(0.2) != 0.0) ++m;
  }
  if (turn > 18 && own.space_units - 25 > other.space_units && own.space_strength - 150 > other.space_strength) {
    ++m;
    if (random_chance(0.1) != 0.0) ++m;
  }
  return m;
}
