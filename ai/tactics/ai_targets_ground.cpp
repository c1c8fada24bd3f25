// The planet unit's target choice: an opening check for a badly weakened
// enemy close by, the race's plan for the attacker's class (searches of
// target classes at growing distance) and a closing scan that takes the
// weakest unit in reach.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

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

constexpr int kAnyInstallation = -1;

struct plan_entry {
  double chance;  // 0: always
  int cls;        // -1: any installation
};
// One step: the weak-unit check, a single search of one class up to a bound,
// or a sweep over entries up to a bound (R, H or T); a chance before the step
// is drawn once, before an entry once per pass.
struct plan_step {
  enum kind_t { WEAK, SINGLE, SWEEP } kind = WEAK;
  double chance = 0.0;
  char bound = 'R';
  std::vector<plan_entry> entries;
};
using ground_plan = std::vector<plan_step>;

// "p: single c [to H]; weak; sweep [to T] c p:c I ..."
ground_plan parse_plan(const char* text) {
  ground_plan plan;
  std::stringstream steps(text);
  std::string step_text;
  while (std::getline(steps, step_text, ';')) {
    std::stringstream words(step_text);
    std::string w;
    plan_step step;
    step.kind = plan_step::WEAK;
    bool any = false;
    while (words >> w) {
      any = true;
      if (w.back() == ':' && step.entries.empty() && w != "I:") {
        step.chance = std::strtod(w.c_str(), nullptr);
      } else if (w == "weak") {
        step.kind = plan_step::WEAK;
      } else if (w == "single") {
        step.kind = plan_step::SINGLE;
      } else if (w == "sweep") {
        step.kind = plan_step::SWEEP;
      } else if (w == "to") {
        words >> w;
        step.bound = w[0];
      } else {
        plan_entry e{0.0, kAnyInstallation};
        const size_t colon = w.find(':');
        std::string cls = w;
        if (colon != std::string::npos) {
          e.chance = std::strtod(w.substr(0, colon).c_str(), nullptr);
          cls = w.substr(colon + 1);
        }
        if (cls != "I") e.cls = std::atoi(cls.c_str());
        step.entries.push_back(e);
      }
    }
    if (any) plan.push_back(step);
  }
  return plan;
}

// Attacker groups with plans: AFV, Hunter, Assault, artillery (3, 4, 11),
// infantry (5, 8), Heavies, Fighters (25, 26), Tactical Bomber, Blood Skimmer.
constexpr int kGroups = 9;
int group_of(int cls) {
  switch (cls) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: case 4: case 11: return 3;
    case 5: case 8: return 4;
    case 6: return 5;
    case 25: case 26: return 6;
    case 27: return 7;
    case 30: return 8;
    default: return -1;
  }
}

// Classes 14 to 24 and 28 have no plan and never reach the closing scan.
bool never_chooses(int cls) { return (cls >= 14 && cls <= 24) || cls == 28; }

constexpr const char* kHunter = "sweep 0 1 2 3 11 9 5 6 8";

const char* const kPlans[7][kGroups] = {
    {"sweep 0 2 1 3 9", kHunter, "sweep 5 6 8 9 2 I 1 0", "sweep 3 11 4 2 6 5 22 I 0 1",
     "sweep 3 11 4 9 5 6 2 1 0 22 I", "sweep 3 11 4 5 6 8 9 2 1 0 22 I",
     "sweep 21 22 25 26 19 28 27 24 23; sweep 5 6 8; single I", "single 3; weak; sweep 21 22 0 19 2 1 9 I",
     "sweep to T 22 I"},
    {"sweep 0 2 1 3 9", kHunter, "sweep 5 6 8 9 2 22 I 1 0", "single 3; sweep 11 4 2 6 5 22 I 0 1",
     "sweep 3 11 4 9 5 6 2 1 0 22 I", "sweep 3 11 4 5 6 8 9 2 1 0 I",
     "single 18; single 21 to H; sweep 26 25 27 21 28 22 24 23; sweep 5 6 8 I",
     "single 21 to H; single 3 to H; weak; sweep 2 21 22 0 18 1 9 I", "sweep to T I"},
    {"sweep 0 2 1 3 9", kHunter, "sweep 5 6 8 9 2 22 I 1 0", "single 3; sweep 11 4 2 6 5 22 I 0 1",
     "sweep 3 11 4 9 5 6 2 1 0 22 I", "single 3; sweep 11 4 5 6 8 9 2 1 0 22 I",
     "0.5: single 19; sweep 21 26 25 22 28 27 19 24 23; sweep 5 6 8 I", "single 3; weak; sweep 21 0 22 2 1 19 9 I",
     "sweep to T I"},
    {"sweep 0 2 1 3 9 22", kHunter, "sweep 5 6 8 9 2 22 I 1 0", "sweep 3 11 4 2 6 5 22 I 0 1",
     "sweep 3 11 4 9 5 6 2 1 0 I", "sweep 3 11 4 5 6 8 9 2 1 0 I", "sweep 25 26 28 22 21 18 3 27 24 23; sweep 5 6 8",
     "single 3; weak; sweep 22 21 9 0 18 2 1 I", kHunter},
    {"sweep 3 0 2 1 9 22", "sweep 3 0 1 2 11 9 5 6 8", "sweep 5 6 8 9 2 22 I 1 0",
     "single 3; single 11; single 4; sweep 2 6 5 22 I 0 1", "single 3; single 11; single 4; single 9; sweep 5 6 2 1 0 22 I",
     "single 3; single 11; single 4; sweep 5 6 8 9 2 1 0 22 I", "sweep 25 26 22 21 28 27 I 24 23; sweep 5 6 8",
     "single 3; 0.45: weak; sweep 0 21 22 I 2 1 9", "sweep to T I"},
    {"sweep 0 2 1 3 9 22", kHunter, "sweep 5 6 8 9 2 22 I 1 0", "single 3; sweep 11 4 2 6 5 22 I 0 1",
     "sweep 3 11 4 9 5 6 2 1 0 I", "sweep 3 11 4 5 6 8 9 2 1 0 22 I",
     "single 14; single 15; single 16; single 17; sweep 21 25 26 22 28 27 24 23; sweep 5 6 8 I",
     "single 3; single 21 to H; weak; sweep 21 14 15 16 17 0 2 1 9 22 I", "sweep to T I"},
    {"sweep 0.1:21 0.25:22 0 2 1 3 9", "sweep 0.15:I 0 1 2 3 11 9 5 6 8", "sweep 0.1:21 0.25:22 5 6 8 9 2 I 1 0",
     "single 3; single 11; single 4; sweep 0.25:22 0.15:I 2 6 I 5 0 1",
     "single 3; single 11; single 4; sweep 0.05:I 9 5 6 2 1 0 22 I", "sweep 0.07:21 3 11 4 5 6 22 I 8 9 2 1 0",
     "single 21; sweep 14 15 16 17 26 25 28 27 22 I 24 23; sweep 5 6 8",
     "single 3; single 21; weak; sweep 14 15 16 17 5 6 22 8 0 2 1 9 I", "sweep to T I"},
};

struct plan_tables {
  ground_plan plans[7][kGroups];
  ground_plan race3_closing;
  plan_tables() {
    for (int r = 0; r < 7; ++r)
      for (int g = 0; g < kGroups; ++g) plans[r][g] = parse_plan(kPlans[r][g]);
    race3_closing = parse_plan("single 3; single 4");
  }
};

const plan_tables& tables() {
  static const plan_tables t;
  return t;
}

struct ground_choice {
  unit* u;
  unit* const* candidates;
  int count;
  int* out;
  int R, H, T;

  int bound(char b) const { return b == 'H' ? H : (b == 'T' ? T : R); }

  bool weak() const { return ai_any_target_in_range(u, R, 3, candidates, count, out) != 0; }

  bool single(int cls, int up_to) const {
    for (int k = 1; k <= up_to; ++k)
      if (ai_find_target_of_class(u, k, cls, candidates, count, out)) return true;
    return false;
  }

  bool run(const ground_plan& plan) const {
    for (const plan_step& step : plan) {
      if (step.chance > 0.0 && random_chance(step.chance) == 0.0) continue;
      const int b = bound(step.bound);
      switch (step.kind) {
        case plan_step::WEAK:
          if (weak()) return true;
          break;
        case plan_step::SINGLE:
          if (single(step.entries.front().cls, b)) return true;
          break;
        case plan_step::SWEEP:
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
  if (game_state.selected_unit == nullptr) return 0;
  KV_CHECK(current_view != nullptr, 1043);
  KV_CHECK(race >= 0 && race < NUM_RACES, 1044);
  KV_CHECK(u != nullptr && u->live(), 1045);
  KV_CHECK(u->map != nullptr, 3874);
  KV_CHECK(hex_on_map(u->map, u->hex), 1046);
  *out = 0;
  if (count < 1) return 0;
  const int range = u->type->range;
  const int R = max_range < range ? max_range : range;
  const ground_choice x{u, candidates, count, out, R, R / 2 + 1, range};
  const int cls = u->type->unit_class;
  if (race != 3 && cls != 30) {
    const bool check = race != 4 || random_chance(0.8) != 0.0;
    if (check && x.weak()) return 1;
  }
  if (never_chooses(cls)) return 0;
  const plan_tables& t = tables();
  const int group = group_of(cls);
  if (group >= 0 && x.run(t.plans[race][group])) return 1;
  if (race == 3 && x.run(t.race3_closing)) return 1;
  return x.closing(race == 3);
}
