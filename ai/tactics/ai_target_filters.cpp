// The target filters that both target choosers are built from.
#include "ai/tactics/ai_attack.h"
#include "ai/ai_census.h"
#include "ai/tactics/ai_targets.h"
#include "ai/ai_util.h"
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

// Filters a list of candidate units down to one target for an attacker, and answers range and zone
// questions about units. Both searches stop at the first usable candidate beyond the radius, so
// the list must come sorted nearest first. On success they write an index into that list, not a
// unit; otherwise the out-parameter stays untouched. The class search keeps the weakest candidate
// that passes its filters, while the plain search takes the first hostile one that is weak enough.
constexpr int kAA = 9, kMerchant = 27;

// Dead units and units carried in a transport are never targets.
bool passed_over(const unit* c) { return c->has(UNIT_DEAD) || c->hex < 0; }

int scan_distance(const unit* u, const unit* c) { return map_distance(u->map, u->hex, c->hex); }

bool is_artillery(int cls) { return cls == 3 || cls == 4 || cls == 11; }

// Step 7 of the class search: the strength veto and the refused attackers.
bool vetoed(unit* u, unit* c, bool space_form) {
  const int uc = u->type->unit_class, cc = c->type->unit_class;
  if (space_form) {
    // The lead must exceed 4: for an attacker of priority 3, a target of 8 qualifies and one of 7
    // does not. The draw stands last so that it is made only when both other tests hold;
    // reordering them shifts the random sequence.
    if (class_priority_b(cc) > class_priority_b(uc) + 4 && !predict_combat(u, c) && random_chance(0.85) != 0.0)
      return true;
    return uc == 10 || uc == 11;
  }
  if (c->type->hard_attack > u->type->hard_attack + 4 && !predict_combat(u, c) && random_chance(0.95) != 0.0)
    return true;
  return is_artillery(uc);
}

}  // namespace

int ai_find_target_of_class(unit* u, int r, int target_class, unit* const* candidates, int count, int* out) {
  KV_CHECK(game_state.selected_unit != nullptr, 1047);
  KV_CHECK(current_view != nullptr, 1048);
  KV_CHECK(target_class >= -1, 1049);
  KV_CHECK(u != nullptr && u->live(), 1050);
  KV_CHECK(u->map != nullptr, 3967);
  const bool space = u->map == &space_map;
  const int ur = u->type->race, uc = u->type->unit_class;
  int best = 999;
  for (int i = 0; i < count; ++i) {
    unit* c = candidates[i];
    // Must precede the distance test, since a carried unit has a negative hex.
    if (passed_over(c)) continue;
    if (scan_distance(u, c) > r) break;
    const bool installation = is_installation(c);
    if (!space && !u->has(UNIT_AIR) && c->has(UNIT_AIR) && uc != kAA) continue;
    if (c->type->race == ur && !installation) continue;
    if (target_class == -1 && !installation) continue;
    if (!the_rules.are_hostile(ur, c->type->race) && c->type->unit_class != kMerchant) continue;
    // An installation search on the space map takes the ground form, comparing hard attack instead
    // of class priority.
    if (vetoed(u, c, space && target_class != -1)) continue;
    if (!space && (uc == 5 || uc == 8) && c->type->target_type == 1 && !predict_combat(u, c)) continue;
    const int e = effective_strength(c);
    // Compared only after the veto, so candidates of unwanted classes can also cost random draws.
    const bool wanted = target_class == -1 ? installation : c->type->unit_class == target_class;
    // Strictly less, so the nearer of two equally weak candidates stays. A strength of 999 or more
    // is never picked.
    if (wanted && e < best && ai_target_in_weapon_range(u, c)) {
      *out = i;
      best = e;
    }
  }
  idle_tick();
  return best != 999 ? 1 : 0;
}

int ai_target_in_weapon_range(const unit* attacker, const unit* target) {
  KV_CHECK(game_state.selected_unit != nullptr, 1051);
  KV_CHECK(current_view != nullptr, 1052);
  KV_CHECK(attacker != nullptr && attacker->live(), 1053);
  KV_CHECK(hex_on_map(attacker->map, attacker->hex), 1054);
  KV_CHECK(target != nullptr && target->live(), 1055);
  KV_CHECK(hex_on_map(target->map, target->hex), 1056);
  // Such an air unit reaches a ground target only from the same hex, whatever its range.
  if (attacker->has(UNIT_AIR) && attacker->type->ground == 1 && !target->has(UNIT_AIR) &&
      attacker->hex != target->hex)
    return 0;
  return scan_distance(attacker, target) <= attacker->type->range ? 1 : 0;
}

int ai_any_target_in_range(unit* u, int r, int s, unit* const* candidates, int count, int* out) {
  KV_CHECK(game_state.selected_unit != nullptr, 1059);
  KV_CHECK(current_view != nullptr, 1060);
  KV_CHECK(u != nullptr && u->live(), 1061);
  KV_CHECK(u->map != nullptr, 3897);
  KV_CHECK(hex_on_map(u->map, u->hex), 1062);
  int found = 0;
  for (int i = 0; i < count && !found; ++i) {
    const unit* c = candidates[i];
    if (passed_over(c)) continue;
    // Tested before the distance, so a distant unit that is not hostile is skipped and does not
    // end the scan.
    if (!the_rules.are_hostile(u->type->race, c->type->race)) continue;
    if (scan_distance(u, c) > r) break;
    if (effective_strength(c) <= s) {
      *out = i;
      found = 1;
    }
  }
  idle_tick();
  return found;
}

int unit_in_enemy_zoc(const unit* u) {
  KV_CHECK(u != nullptr && u->live(), 1057);
  KV_CHECK(u->map != nullptr, 3896);
  KV_CHECK(hex_on_map(u->map, u->hex), 1058);
  return the_rules.zone_of_control(u) > 0 ? 1 : 0;
}
