// The purchase turn that ends a computer race's space turn, and the budget
// split with the player's RP bank and bonuses.
#include "ai/ai_census.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/purchase/ai_purchase_util.h"
#include "ai/ai_util.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/rp_amount.h"

namespace {

// A share: the spendable amount times the factor, truncated.
int32_t share(int32_t b, double factor) { return static_cast<int32_t>(b * factor); }

// Planet and space factors per race, with an enemy and without.
struct race_shares {
  double planet_enemy, planet_peace, space_enemy, space_peace;
};
// Rows are indexed by race number 0..6. Planet and space factors of a row add up to less than 1 in
// both states, so part of the amount stays unplanned: race 1 at peace plans 0.55 + 0.4 = 0.95 of
// it.
constexpr race_shares kRaceShares[7] = {
    {0.4, 0.4, 0.4, 0.4},  {0.45, 0.55, 0.35, 0.4}, {0.35, 0.4, 0.35, 0.4}, {0.3, 0.35, 0.5, 0.55},
    {0.4, 0.4, 0.4, 0.4},  {0.4, 0.5, 0.4, 0.4},    {0.35, 0.4, 0.55, 0.5},
};

}  // namespace

// Returns with both outputs untouched when the race has no player, so the caller sets them to 0
// first.
void ai_split_budget(int race, int32_t* space_share, int32_t* planet_share) {
  player* p = player_of_race(race);
  if (p == nullptr) return;
  const int turn = space_map.round_counter;
  if (p->rp > 8000) {
    p->rp -= 1500;
    add_rp(p->ai_rp_bank, 1600);
  }
  // Runs on what the step above left: 9000 RP drop to 7500 there, then 7500 / 7 = 1071 move to the
  // bank and 6429 remain.
  if (p->rp > 1000) {
    const int32_t x = p->rp / 7;
    p->rp -= x;
    add_rp(p->ai_rp_bank, x);
  } else if (p->rp > 100) {
    const int32_t x = p->rp / 10;
    p->rp -= x;
    add_rp(p->ai_rp_bank, int64_t{x} + 50);
  }
  // The bank's income grows with turn and skill: turn 6 at ai_skill 2 gives (4 + 1) * 3 * 4 = 60.
  // Multiplying by 2 before dividing by 3 keeps the fraction's precision.
  add_rp(p->ai_rp_bank, (int64_t{turn} * 2 / 3 + 1) * (game_state.ai_skill + 1) * 4);
  if (random_chance(0.2) != 0.0) add_rp(p->rp, 25 + random_range(0, 25));
  // Comes after the deposits, so this turn's transfers and income are paid back out as well.
  if (p->tech_facilities >= 6) {
    add_rp(p->rp, p->ai_rp_bank);
    p->ai_rp_bank = 0;
  }
  // From here b is only a planning figure; p->rp is not reduced by it. With 6000 RP, b becomes
  // 2000 and then 1900.
  int32_t b = p->rp;
  if (b > 4500)
    b /= 3;
  else if (b > 3000)
    b /= 2;
  if (b > 150) b -= 100;
  if (b < 100 && random_chance(0.5) != 0.0) {
    *space_share = *planet_share = 0;
    return;
  }
  if (turn <= 1 && ai_opening_game()) {
    // Drops the cut made above, so a rich player plans with all its RP on the opening turns.
    if (p->rp > 4000) b = p->rp;
    *planet_share = share(b, 0.5);
    *space_share = share(b, 0.2);
    return;
  }
  if (turn <= 5 && ai_opening_game()) {
    *planet_share = share(b, 0.6) + 30;
    *space_share = share(b, 0.25);
    return;
  }
  if (turn > 10 && ai_dominates_space(race)) {
    *planet_share = share(b, 0.7);
    *space_share = share(b, 0.1);
    return;
  }
  const race_shares& r = kRaceShares[race];
  const bool enemy = the_rules.race_has_enemy(race) != 0;
  *planet_share = share(b, enemy ? r.planet_enemy : r.planet_peace);
  *space_share = share(b, enemy ? r.space_enemy : r.space_peace);
}

// Order matters: the census comes first because the later steps read its table, and the budget is
// split only after upgrades and repairs have spent their part. Each step can drain the RP, hence
// the repeated test for 10 or less.
int ai_purchase_turn(int race) {
  player* p = player_of_race(race);
  if (p == nullptr) return 0;
  if (space_map.round_counter <= 0) p->attacked = 0;
  if (p->rp <= 10 || p->human) return 0;
  ai_census(race);
  show_ai_running();
  ai_opening_purchases(race);
  show_ai_running();
  if (p->rp <= 10) return 0;
  idle_tick();
  ai_upgrade_and_repair(0, race);
  if (p->rp <= 10) return 0;
  show_ai_running();
  idle_tick();
  ai_upgrade_and_repair(1, race);
  if (p->rp <= 10) return 0;
  show_ai_running();
  int32_t space = 0, planet = 0;
  ai_split_budget(race, &space, &planet);
  show_ai_running();
  idle_tick();
  ai_purchase_planets(race, planet);
  if (p->rp <= 10) return 0;
  show_ai_running();
  idle_tick();
  // The space share was fixed before the planets bought anything, so it may exceed the RP now
  // left; the space purchases also compare each price with p->rp.
  ai_purchase_space(race, space);
  show_ai_running();
  return 0;
}
