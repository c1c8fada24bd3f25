/*
 * Builds up a computer race's planets with militia, basic industry and Tech Facilities, and counts
 * the enemy planets the race knows. Militia and industry purchases count what the race owns, then
 * pass that count and a wanted total to ai_purchase_class_on_planet, which takes each price from
 * the caller's budget. The Tech Facility has its own path: it uses no budget, borrows the player's
 * bank and may tear down a surplus building to make room.
 */
#include "ai/purchase/ai_develop.h"

#include "ai/ai_census.h"
#include "ai/ai_util.h"
#include "ai/purchase/ai_purchase.h"
#include "base/exception.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/memory.h"
#include "base/random.h"
#include "rules/unit_commands.h"
#include "rules/unit_destruction.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/rp_amount.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kMilArtillery = 4, kMilInfantry = 8, kBioDome = 14, kMine = 18, kFactory = 19, kPlant = 20,
              kMilitaryComplex = 21, kTechFacility = 22;

int own_count(map_record* planet, int race, int cls) {
  int32_t strength = 0;
  return count_own_units_of_class(planet, race, cls, 0, 0, &strength);
}

void buy(map_record* planet, int race, int have, int want, int cls, int32_t* budget) {
  ai_purchase_class_on_planet(race, planet, have, want, cls, budget);
}

int known_planets(const player& p, int race) {
  int n = 0;
  for (const map_record* m = p.planets; m != nullptr; m = m->next_planet_of_owner)
    if (explored_by(&space_map, m->planet_hex, race)) ++n;
  return n;
}

// The first unit of the player on the planet whose class has a surplus: a
// Factory, Mine or Plant while there are two or more, or a class-14 BioDome.
unit* surplus_building(map_record* planet, int race, int slot) {
  // A class needs two or more, so one building of the kind is left after the caller destroys the
  // returned one. The order of the planet's unit list decides which goes.
  for (unit* u = planet->units; u != nullptr; u = u->next_on_map) {
    if (u->owner != slot || u->type->ground != 1) continue;
    const int cls = u->type->unit_class;
    if (own_count(planet, race, kFactory) > 1 && cls == kFactory) return u;
    if (own_count(planet, race, kMine) > 1 && cls == kMine) return u;
    if (own_count(planet, race, kPlant) > 1 && cls == kPlant) return u;
    if (own_count(planet, race, kBioDome) > 1 && cls == kBioDome) return u;
  }
  return nullptr;
}

}  // namespace

void ai_buy_militia(map_record* planet, int race, int n, int32_t* budget) {
  const player* p = player_of_race(race);
  if (p == nullptr) return;
  struct step {
    int cls, want;
    bool by_chance;
  };
  // The wants are totals, checked against a fresh count at each step. For n = 5 they are 2, 5 and
  // 7 infantry, then 2 and 5 artillery.
  const step steps[5] = {{kMilInfantry, n / 2, false},
                         {kMilInfantry, n, true},
                         {kMilInfantry, (3 * n) / 2, true},
                         {kMilArtillery, n / 2, false},
                         {kMilArtillery, n, true}};
  for (int i = 0; i < 5; ++i) {
    const step& s = steps[i];
    if (!s.by_chance || random_chance(0.8) != 0.0) buy(planet, race, own_count(planet, race, s.cls), s.want, s.cls, budget);
    if (i < 4 && (*budget < 10 || p->rp <= 10)) return;
  }
}

int ai_keep_economy(map_record* planet, int race, int32_t* budget) {
  int started = 0;
  const int mines = own_count(planet, race, kMine);
  // The comma keeps both parts under the if. started marks an attempt and is set even when nothing
  // could be bought.
  if (mines <= 0) buy(planet, race, 0, 1, kMine, budget), started = 1;
  const int factories = own_count(planet, race, kFactory);
  if (factories <= 0) buy(planet, race, 0, 1, kFactory, budget), started = 1;
  const int plants = own_count(planet, race, kPlant);
  if (plants <= 0) buy(planet, race, 0, 1, kPlant, budget), started = 1;
  int domes = 0;
  for (int cls = 14; cls <= 17; ++cls) domes += own_count(planet, race, cls);
  if (domes <= 0) buy(planet, race, 0, 1, kBioDome, budget), started = 1;
  if (own_count(planet, race, kMilitaryComplex) <= 0) buy(planet, race, 0, 1, kMilitaryComplex, budget), started = 1;
  switch (planet->terrain_set) {
    case 1:
      // The count was taken before the purchase above, so one more factory is tried even when the
      // first has just been bought.
      buy(planet, race, factories, factories + 1, kFactory, budget);
      return 1;
    case 2: {
      int cls = kBioDome;
      // Each draw happens only if those before it failed: class 14 gets 0.4, 15 gets 0.21, 16
      // about 0.12, 17 about 0.10, and the remaining 0.18 falls back to class 14.
      if (random_chance(0.4) != 0.0) cls = 14;
      else if (random_chance(0.35) != 0.0) cls = 15;
      else if (random_chance(0.3) != 0.0) cls = 16;
      else if (random_chance(0.35) != 0.0) cls = 17;
      buy(planet, race, domes, domes + 1, cls, budget);
      return 1;
    }
    case 3:
      buy(planet, race, plants, plants + 1, kPlant, budget);
      return 1;
    case 4:
      buy(planet, race, mines, mines + 1, kMine, budget);
      return 1;
    default:
      return started;
  }
}

int ai_buy_tech_facility(map_record* planet, int race) {
  player* p = player_of_race(race);
  const int slot = slot_of_race(race);
  if (p == nullptr || planet->tallies[race][TALLY_CITIES] < 3 || p->tech_facilities >= 6) return 0;
  const int type = ground_type_table[race][kTechFacility][ai_pick_tech_level(1, race, kTechFacility)];
  if (type < 0) return 0;
  const int price = the_rules.installation_cost(planet, &unit_types[type]);
  const int32_t bank = p->ai_rp_bank;
  const int32_t own = p->rp;
  add_rp(p->rp, bank);  // the bank is lent for this purchase
  if (price > p->rp || !can_buy_unit(planet, slot, type)) {
    // Setting the RP back takes the lent bank out again; each failing exit after the loan does
    // this.
    p->rp = own;
    return 0;
  }
  int32_t hex = -1;
  if (!ai_pick_placement_hex(planet, race, &unit_types[type], &hex)) {
    if (planet->tallies[race][TALLY_FACTORIES] <= 1) {
      p->rp = own;
      return 0;
    }
    // Reached only with two or more factories tallied. Removing a building may free a hex, so
    // placement is tried once more.
    if (unit* surplus = surplus_building(planet, race, slot)) kill_unit(&unit_selection, surplus, 1);
    if (!ai_pick_placement_hex(planet, race, &unit_types[type], &hex)) {
      p->rp = own;
      return 0;
    }
  }
  ai_log("AI Purchase (Planet) - %s %s for %d\n", race_adjectives[race], ground_class_names[kTechFacility], price);
  purchase_unit(&unit_selection, slot, type, hex, planet);
  // A purchase uses up most of the bank: of 90 a ninth, 10, is left.
  p->ai_rp_bank = bank / 9;
  if (random_chance(0.25) != 0.0) add_rp(p->rp, price / 10);
  return 1;
}

int count_known_enemy_planets(int race, int other) {
  int n = 0;
  // -1 adds up all hostile players; otherwise a missing or non-hostile race gives 0.
  if (other == -1) {
    for (int slot = 0; slot < num_players; ++slot) {
      idle_tick();
      if (the_rules.are_hostile(race, players[slot].race)) n += known_planets(players[slot], race);
    }
    return n;
  }
  const player* p = player_of_race(other);
  if (p != nullptr && the_rules.are_hostile(race, other)) n = known_planets(*p, race);
  return n;
}
