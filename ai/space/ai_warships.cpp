/*
 * Drives one selected warship through seven tactical blocks in a fixed order and stops at the
 * first that returns a nonzero code, which becomes the result. The small helpers before the chain
 * wrap common AI routines so that they draw on the one space work state: race, working range,
 * reachable hexes and combat result.
 */
#include "ai/space/ai_warships.h"

#include "ai/tactics/ai_attack.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/space/ai_space_units.h"
#include "ai/space/ai_warship_steps.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"

namespace ai_warship {

ai_space_work& work() { return ai_space_state(); }

int attack_from_here(unit* u, int j) {
  ai_space_work& w = work();
  w.working_range = j;
  if (!ai_unit_handle::of(u).alive()) return 0;
  return ai_space_attack_step(u, j) ? 1 : 0;
}

int move_and_attack(unit* u, int hex, int j) {
  // Taken before the move, because the unit may not outlive it; afterwards the handle is asked
  // before u is used again.
  const ai_unit_handle h = ai_unit_handle::of(u);
  ai_move_to(u, hex);
  if (!h.alive()) return 0;
  return attack_from_here(u, j);
}

int attack_target(unit* u, unit* target) { return ai_attack_unit(u, target, 0, work().result); }

void filter_reachable(unit* u, int v, int planet_test, int prediction) {
  ai_space_work& w = work();
  ai_classify_listed_enemies(w.race, u, v, planet_test, prediction);
}

bool at_map_edge(int hex) {
  int top = 0, bottom = 0, left = 0, right = 0;
  return hex_at_map_edge(&space_map, hex, &top, &bottom, &left, &right) != 0;
}

int away_from_edge(unit* u, int hex) {
  ai_space_work& w = work();
  // Starts as the unit's own hex; when no hex is found the caller also gets that hex, meaning
  // stay.
  int32_t out = u->hex;
  if (!ai_hex_away(u, hex, &out, w.reachable.data(), w.reachable_count)) return u->hex;
  return out;
}

}  // namespace ai_warship

int ai_warship_tactics(unit* u) {
  using Block = int (*)(unit*);
  static constexpr Block kBlocks[] = {ai_warship_hunt,    ai_warship_orders,     ai_warship_safe_hexes,
                                      ai_warship_support, ai_warship_attack,     ai_warship_candidates,
                                      ai_warship_fallback};
  for (Block block : kBlocks) {
    const int ended = block(u);
    if (ended != AI_WS_PASSED) return ended;
  }
  return AI_WS_NOTHING;
}

