/*
 * Strength arithmetic and hex-list squeezing for the computer players, plus a replaceable callback
 * that show_ai_running calls when one is set.
 */
#include "ai/ai_util.h"

#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/game_rules.h"

int effective_strength(const unit* u) { return effective_strength(steps_of(u)); }

int effective_strength(const unit_steps& steps) { return steps.strength - steps.lost - steps.damaged; }

int attack_rating(const unit* u) {
  const unit_type* t = u->type;
  return u->map == &space_map ? t->ray_attack + t->missile_attack : t->soft_attack + t->hard_attack;
}

int weighted_strength(const unit* u) {
  if (u->strength == 0) return 0;
  // Multiplying first keeps the precision: rating 7 with 5 of 10 steps gives 35 / 10 = 3, where
  // dividing first would give 0.
  return attack_rating(u) * effective_strength(u) / u->strength;
}

int squeeze_hex_list(int32_t* hexes, int count) {
  // kept never runs ahead of i, so the list is compacted in place without overwriting an unread
  // entry.
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (hexes[i] != AI_REMOVED_HEX) hexes[kept++] = hexes[i];
  return kept;
}

bool is_ground_class(const unit* u, int cls) { return u->type->ground == 1 && u->type->unit_class == cls; }

namespace {
void (*g_ai_running_ticker)() = nullptr;
}  // namespace

void show_ai_running() {
  if (g_ai_running_ticker != nullptr) g_ai_running_ticker();
}

void set_ai_running_ticker(void (*ticker)()) { g_ai_running_ticker = ticker; }
