// The planet unit's target choice: an opening check for a badly weakened
// enemy close by, the race's plan for the attacker's class (searches of
// target classes at growing distance) and a closing scan that takes the
// weakest unit in reach.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include "ai/tactics/ai_target_tables.h"
#include "ai/tactics/ai_targets.h"
#include "ai/ai_util.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// Classes 14 to 24 and 28 have no plan and never reach the closing scan.
bool never_chooses(int cls) { return (cls >= 14 && cls <= 24) || cls == 28; }

struct ground_choice {
  unit* u;
  unit* const* candidates;
  int count;
  int* out;
  // R is the smaller of the type's range and the distance asked for, H is R / 2 + 1 and T the
  // type's own range: range 6 asked for 4 gives R 4, H 3, T 6. With R 0, H is still 1.
  int R, H, T;

  int bound(plan_bound b) const { return b == plan_bound::half_range ? H : (b == plan_bound::full_range ? T : R); }

  bool weak() const { return ai_any_target_in_range(u, R, 3, candidates, count, out) != 0; }

  // Distance grows from 1, so a nearer unit of the class wins over a weaker one farther off; a
  // bound below 1 finds nothing.
  bool single(int cls, int up_to) const {
    for (int k = 1; k <= up_to; ++k)
      if (ai_find_target_of_class(u, k, cls, candidates, count, out)) return true;
    return false;
  }

  bool run(const ground_plan& plan) const {
    for (const plan_step& step : plan) {
      // The chance is tested first so that a step without one makes no draw.
      if (step.chance > 0.0 && random_chance(step.chance) == 0.0) continue;
      const int b = bound(step.bound);
      switch (step.op) {
        case plan_op::weak:
          if (weak()) return true;
          break;
        case plan_op::single:
          if (single(step.entries.front().cls, b)) return true;
          break;
        case plan_op::sweep:
          // Each round searches again from distance 1, so an entry whose draw failed at r = 1 can
          // still find an adjacent unit at r = 2.
          for (int r = 1; r <= b; ++r)
            for (const plan_entry& e : step.entries) {
              if (e.chance > 0.0 && random_chance(e.chance) == 0.0) continue;
              if (single(e.cls, r)) return true;
            }
          break;
      }
    }
    return false;
  }

  bool counted(const unit* c) const {
    if (c->has(UNIT_DEAD) || c->hex < 0) return false;
    if (c->has(UNIT_AIR) && u->type->air_attack == 0) return false;
    return the_rules.map_hex_distance(u->map, u->hex, c->hex) <= R;
  }

  // The weakest counted candidate; for race 3 among those of the most
  // expensive type.
  int closing(bool costliest) const {
    // With costs 30, 50, 50 and strengths 2, 7, 5, the costliest rule picks the third candidate,
    // the plain rule the first.
    int wanted_cost = -1;
    if (costliest) {
      wanted_cost = 0;
      for (int j = 0; j < count; ++j)
        if (counted(candidates[j]) && candidates[j]->type->cost > wanted_cost) wanted_cost = candidates[j]->type->cost;
      if (wanted_cost == 0) return 0;
    }
    int best = 999;
    for (int j = 0; j < count; ++j) {
      const unit* c = candidates[j];
      if (!counted(c) || (costliest && c->type->cost != wanted_cost)) continue;
      // Strictly less: of equals the earlier candidate stays, which is the nearer one in a list
      // sorted nearest first.
      if (effective_strength(c) < best) {
        best = effective_strength(c);
        *out = j;
      }
    }
    return best != 999 ? 1 : 0;
  }
};

}  // namespace

int ai_choose_ground_target(int race, unit* u, int max_range, unit* const* candidates, int count, int* out) {
  // Leaves before *out is written, so the index means something only when 1 is returned.
  if (game_state.selected_unit == nullptr) return 0;
  KV_CHECK(current_view != nullptr, 1043);
  KV_CHECK(valid_race(race), 1044);
  KV_CHECK(u != nullptr && u->live(), 1045);
  KV_CHECK(u->map != nullptr, 3874);
  KV_CHECK(hex_on_map(u->map, u->hex), 1046);
  *out = 0;
  if (count < 1) return 0;
  const int range = u->type->range;
  const int R = max_range < range ? max_range : range;
  const ground_choice x{u, candidates, count, out, R, R / 2 + 1, range};
  const int cls = u->type->unit_class;
  // Only race 4 draws here; race 3 and class 30 skip the check.
  if (race != 3 && cls != 30) {
    const bool check = race != 4 || random_chance(0.8) != 0.0;
    if (check && x.weak()) return 1;
  }
  // Stands after the opening check, so these classes can still take a weak unit there, except for
  // race 3.
  if (never_chooses(cls)) return 0;
  const ground_plan_tables& t = ai_ground_plans();
  const int group = ground_plan_group(cls);
  // The group is tested before it indexes the table, as it may be -1; such a class goes on to the
  // closing scan.
  if (group >= 0 && x.run(t.plans[race][group])) return 1;
  if (race == 3 && x.run(t.race3_closing)) return 1;
  return x.closing(race == 3);
}
