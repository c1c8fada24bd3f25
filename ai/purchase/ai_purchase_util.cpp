/*
 * Answers the questions the purchase steps ask about the state of the war: whether an opening
 * schedule applies, how the race's fleet compares with hostile ones, and how many ships of a class
 * it owns. The fleet comparisons read the census table, so they are as current as the last census.
 * Ship counts come from a cache that compares change counters and the head of the owner's list
 * before each answer, then reuses, increments or rebuilds its numbers. The cap rule buys through
 * that cache, so a purchase shows up in the next count.
 */
#include "ai/purchase/ai_purchase_util.h"

#include <algorithm>

#include "ai/ai_census.h"
#include "ai/purchase/ai_purchase.h"
#include "base/cache_check.h"
#include "base/game_state.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit_places.h"

bool ai_opening_game() { return game_state.custom_war == 1 || (game_state.option_bits2 & OPT2_RP_ONLY) != 0; }

// Both maxima start at 0 and stay there when no valid hostile race is found.
ai_hostile_fleet ai_strongest_hostile_fleet(int race) {
  ai_hostile_fleet f;
  for (int s = 0; s < num_players; ++s) {
    const int r = players[s].race;
    if (r == race || !valid_race(r) || !the_rules.are_hostile(race, r)) continue;
    f.count = std::max(f.count, ai_census_table[r].space_units);
    f.strength = std::max(f.strength, ai_census_table[r].space_strength);
  }
  return f;
}

bool ai_dominates_space(int race) {
  const ai_hostile_fleet f = ai_strongest_hostile_fleet(race);
  // Both margins are strict: against 10 units and strength 300 the race needs at least 36 units
  // and strength 571.
  return ai_census_table[race].space_units - 25 > f.count && ai_census_table[race].space_strength - 270 > f.strength;
}

int ai_own_space_count(int race, int space_class) {
  int32_t strength = 0;
  return count_own_units_of_class(&space_map, race, space_class, 0, 0, &strength);
}

// A new unit entering its map counts one change of that map's list and one
// more of the places' lists (its record leaving wherever it was placed), and
// one of its owner's list, at whose head it stands.
bool ai_space_class_counts::one_ship_bought(const unit* head, const changes& now) const {
  // The old head directly behind the new one shows that a single unit was put in front, and the
  // exact counter steps rule out other changes in between.
  return head != nullptr && head != head_ && head->next_of_owner == head_ && head->map == &space_map &&
         !head->has(UNIT_DEAD) && now.lists == made_at_.lists + 2 && now.space_list == made_at_.space_list + 1 &&
         now.owner_list == made_at_.owner_list + 1;
}

int ai_space_class_counts::of(int space_class) {
  // Classes outside the array are counted directly and never cached.
  if (space_class < 0 || space_class >= NUM_SPACE_CLASSES) return ai_own_space_count(race_, space_class);
  const int slot = valid_race(race_) ? slot_of_race(race_) : -1;
  const player* p = valid_slot(slot) ? &players[slot] : nullptr;
  const unit* head = p != nullptr ? p->units : nullptr;
  const changes now{unit_places_list_changes(), unit_places_list_changes_on(&space_map), owner_list_changes(slot)};
  if (!made_ || now.lists != made_at_.lists || now.space_list != made_at_.space_list ||
      now.owner_list != made_at_.owner_list) {
    if (made_ && one_ship_bought(head, now)) {
      const int cls = head->type->unit_class;
      if (cls >= 0 && cls < NUM_SPACE_CLASSES) ++counts_[cls];
    } else {
      // Anything but a single purchase, the first call included, rebuilds all classes from the
      // owner's list.
      for (int32_t& n : counts_) n = 0;
      for (const unit* u = head; u != nullptr; u = u->next_of_owner) {
        if (u->has(UNIT_DEAD) || u->map != &space_map) continue;
        const int cls = u->type->unit_class;
        if (cls >= 0 && cls < NUM_SPACE_CLASSES) ++counts_[cls];
      }
    }
    made_ = true;
    made_at_ = now;
    // Must be stored together with the counters, since the next purchase is recognised by this
    // unit standing second in the list.
    head_ = head;
  }
  KV_VERIFY_CACHE(counts_[space_class] == ai_own_space_count(race_, space_class), "the race's ships of a class");
  return counts_[space_class];
}

void ai_buy_space_up_to(ai_space_class_counts& counts, int space_class, int n) {
  // The test includes n, so the race can end with n + 1: with n = 5, a race owning 5 ships may
  // still buy a sixth.
  if (counts.of(space_class) <= n) ai_buy_class(&space_map, counts.race(), space_class);
}
