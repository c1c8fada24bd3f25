#include <algorithm>
#include <vector>

#include "ai/space/ai_fleet_support.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/space/ai_space_units.h"
#include "ai/space/ai_unit_order.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kFleeReach = 3;


// The enemies kept from the last walk (live units of this game only) weighed
// against those listed now: units no longer seen and worn down are marked.
void mark_weak_enemies() {
  ai_space_work& w = ai_space_state();
  std::vector<unit*> kept = ai_saved_enemies();
  if (kept.empty()) return;
  int count = w.enemy_count;
  // With nothing listed the kept list is copied in.
  if (w.enemies.size() < kept.size()) w.enemies.resize(kept.size());
  mark_weak_units(kept.data(), static_cast<int>(kept.size()), w.enemies.data(), &count);
  w.enemy_count = count;
}

}  // namespace

int ai_recon_patrol_block(unit* u) {
  ai_space_work& w = ai_space_state();
  int32_t enemy = -1;
  if (ai_nearest_enemy_unit(&space_map, w.race, -1, u->hex, &enemy) && enemy >= 0) {
    w.working_range = kFleeReach;
    if (the_rules.map_hex_distance(&space_map, u->hex, enemy) <= kFleeReach) {
      mark_weak_enemies();
      int32_t away = -1;
      if (ai_hex_away(u, enemy, &away, w.reachable.data(), w.reachable_count)) {
        ai_move_to(u, away);
        const bool turn = random_chance(0.4) != 0.0;
        if (turn && u->ai_history[0] >= 0) shift_unit_history(u);
        return 1;
      }
    }
  }
  if (u->ai_history[0] < 0) return 0;
  int top = 0, bottom = 0, left = 0, right = 0;
  if (u->hex == u->ai_history[0] || hex_at_map_edge(&space_map, u->hex, &top, &bottom, &left, &right))
    shift_unit_history(u);
  w.working_range = u->type->range;
  int32_t to = -1;
  if (!ai_hex_toward(u, u->ai_history[0], &to)) return 0;
  if (to != u->hex) ai_move_to(u, to);
  ai_space_attack_step(u, u->type->range);
  return 1;
}
