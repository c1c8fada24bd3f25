/*
 * Opens the ground turns of computer players in a planet battle and gives the defender two extra
 * reactions while it plays. The preambles and defender blocks take planet and race from
 * ground_work, so ground_work_begin has to run first. Replacements come before purchases, which
 * draw on the RP left by then. A direct purchase here picks a type, checks price and permission,
 * finds a hex and only then buys, so a failed check spends nothing. Only the invader keeps state
 * between turns, in the two repeat variables.
 */
#include "ai/ai_census.h"
#include "ai/tactics/ai_forces.h"
#include "ai/ground/ai_ground.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/tactics/ai_search.h"
#include "ai/tactics/ai_upkeep.h"
#include "ai/ai_util.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/random.h"
#include "rules/unit_commands.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kAA = 9;
constexpr int kFighter = 25;
constexpr int kFighter2 = 26;
constexpr int kTacticalBomber = 27;

// The invader's repeat state: the space turn of its last ground turn and the
// number of its ground turns since, over every planet and race.
int32_t g_repeat_turn = -1;
int32_t g_repeat_count = -1;

// The type of the class the race buys on a planet, or -1.
int ground_type_for(int race, int unit_class) {
  // race must be valid: ai_pick_tech_level answers 1 for a bad race, and the table is indexed with
  // it all the same.
  const int level = ai_pick_tech_level(1, race, unit_class);
  if (level < 0 || level >= kTechSlots) return -1;
  return ground_type_table[race][unit_class][level];
}

}  // namespace

void ai_invader_repeat_reset() {
  g_repeat_turn = -1;
  g_repeat_count = -1;
}

void defender_preamble() {
  map_record* planet = ground_work.planet;
  const int race = ground_work.race;
  ai_ground_replacements(planet, race);
  const player* p = player_of_race(race);
  const int32_t rp = p != nullptr ? p->rp : 0;
  // A later draw overrides an earlier one, so a third, a half and all of the RP come up about
  // equally often. With 90 RP the budgets are 30, 45 and 90, and 30 fails the test at the end, so
  // nothing is bought then.
  int32_t budget = rp / 3;
  if (random_chance(0.5) != 0.0) budget = rp / 2;
  if (random_chance(0.33) != 0.0) budget = rp;
  if (budget > 30) ai_purchase_battle_planet(race, budget, planet);
}

void defender_complex_block(unit* complex) {
  map_record* planet = ground_work.planet;
  const int race = ground_work.race;
  const int invader = planet->invader;
  int fighter = -1, bomber = -1;
  bool has_fighter = ai_nearest_unit_of_class(planet, race, invader, kFighter, complex->hex, &fighter, 0) != 0;
  if (!has_fighter)
    has_fighter = ai_nearest_unit_of_class(planet, race, invader, kFighter2, complex->hex, &fighter, 0) != 0;
  const bool has_bomber =
      ai_nearest_unit_of_class(planet, race, invader, kTacticalBomber, complex->hex, &bomber, 0) != 0;
  if (!has_fighter && !has_bomber) return;
  // One kind found stands in for the other. A hex left at -1 would count as near, since
  // ground_distance gives 2 for a hex off the map.
  if (!has_fighter) fighter = bomber;
  if (!has_bomber) bomber = fighter;
  if (ground_distance(fighter, complex->hex) > 3 && ground_distance(bomber, complex->hex) > 3) return;
  const int type = ground_type_for(race, kAA);
  if (type < 0) return;
  const int price = unit_types[type].cost;
  const int slot = slot_of_race(race);
  if (slot < 0 || players[slot].rp < price || !can_buy_unit(planet, slot, type)) return;
  static uint16_t placements[MAX_HEXES];
  const int n = the_rules.list_placement_hexes(slot, &unit_types[type], planet, placements);
  for (int i = 0; i < n; ++i) {
    // The first listed hex within 2 of the complex is taken, and one call buys at most one unit.
    if (ground_distance(placements[i], complex->hex) > 2) continue;
    purchase_unit(&unit_selection, slot, type, placements[i], planet);
    ai_log("AI Purchase (Planet) - race %d class %d for %d\n", race, kAA, price);
    return;
  }
}

int defender_near_enemy_block(unit* u) {
  map_record* planet = ground_work.planet;
  const int race = ground_work.race;
  int32_t city_hex = -1, enemy_hex = -1;
  const int found_city = ai_nearest_own_city(race, u->hex, &city_hex);
  const int found_enemy = ai_nearest_enemy_unit(planet, race, -1, u->hex, &enemy_hex);
  if (!found_city || !found_enemy) return 0;
  if (ground_distance(u->hex, city_hex) > 2) return 0;
  if (ground_distance(enemy_hex, city_hex) > 4) return 0;
  int32_t strength = 0;
  const int own = count_forces_near(planet, race, -1, city_hex, 2, &strength);
  const int theirs = count_forces_near(planet, planet->invader, -1, city_hex, 4, &strength);
  // A tie still strikes: 3 own units within 2 hexes of the city against 3 invaders within 4 go on,
  // 4 against 3 return 0.
  if (own > theirs) return 0;
  ground_work.range = u->type->range;
  ai_ground_attack_step(race, u, ground_work.range, GROUND_ATTACK_WITHDRAW);
  return 1;
}

namespace {

// The invader gives up when the owner's militia clearly outnumbers its own:
// threefold while it holds no city there, fivefold in any case.
bool outnumbered_by_militia(const map_record* planet, int race) {
  int32_t owner[6], own[6];
  get_planet_race_block(planet, planet->owner, owner);
  get_planet_race_block(planet, race, own);
  const int32_t their_militia = owner[1], own_militia = own[1], own_cities = own[5];
  // With 10 own militia and no city, 31 of the owner's are enough (30 < 31); with a city it takes
  // 51. With none of its own, an owner's value of 1 is enough.
  return (own_cities == 0 && 3 * own_militia < their_militia) || 5 * own_militia < their_militia;
}

// With chance by the race's trait, a Neutronium Bomb on the planet while own
// Battleships stand in or next to its system hex.
void neutronium_bomb(map_record* planet, int race) {
  // A trait of 0 gives 0.4, a trait of 3 gives 0.7.
  const double chance = (race_ai_traits[race][0] * 10 + 40) / 100.0;
  if (random_chance(chance) == 0.0) return;
  int battleships = 0;
  int32_t strength = 0;
  for (int cls = 0; cls <= 2; ++cls)
    battleships += count_forces_near(&space_map, race, cls, planet->planet_hex, 1, &strength);
  if (battleships == 0) return;
  const int type = ground_type_for(race, kGroundClassNeutroniumBomb);
  if (type < 0) return;
  const unit_type* t = &unit_types[type];
  const int price = t->installation ? the_rules.installation_cost(planet, t) : t->cost;
  const int slot = slot_of_race(race);
  if (slot < 0 || players[slot].rp < price || !can_buy_unit(planet, slot, type)) return;
  int32_t hex = -1;
  if (!ai_pick_placement_hex(planet, race, t, &hex)) return;
  purchase_unit(&unit_selection, slot, type, hex, planet);
  ai_log("AI Purchase (Planet) - race %d class %d for %d\n", race, kGroundClassNeutroniumBomb, price);
}

}  // namespace

int invader_preamble() {
  map_record* planet = ground_work.planet;
  const int race = ground_work.race;
  const int32_t turn = space_map.round_counter;
  if (turn != g_repeat_turn) {
    g_repeat_turn = turn;
    // The first call in a space turn counts 0, so the withdrawal test starts with the fourth call
    // of that turn.
    g_repeat_count = 0;
  } else if (++g_repeat_count >= 3) {
    const player* owner = player_of_race(planet->owner);
    if (owner != nullptr && !owner->neutral && outnumbered_by_militia(planet, race)) {
      if (game_state.option_bits & OPT_AI_ON_PLANET) set_ai_leaves_early();
      return 0;
    }
  }
  ai_ground_replacements(planet, race);
  neutronium_bomb(planet, race);
  return 1;
}
