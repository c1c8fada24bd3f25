// What the computer players' purchase steps share: the kind of game, the
// strongest hostile fleet and the cap rule of the space purchases.
#pragma once

#include <cstdint>

#include "world/unit.h"

// A random war or a start with RP only: the games with an opening schedule.
bool ai_opening_game();
// The largest space-unit count and the largest space strength among the
// census entries of the races hostile to the race (asked in slot order;
// the two may come from different races).
struct ai_hostile_fleet {
  int count = 0;
  int strength = 0;
};
ai_hostile_fleet ai_strongest_hostile_fleet(int race);
// The race's census shows more than 25 space units and 270 space strength
// above the strongest hostile fleet.
bool ai_dominates_space(int race);
// The race's live units of the space class on the space map.
int ai_own_space_count(int race, int space_class);
// ai_own_space_count of every class at once, for one purchase pass, in which
// units are bought and nothing else happens: counted in one walk of the
// race's list, and counted again once a unit has entered or left a map's
// list since, unless the one change since was a ship of the race bought on
// the space map, which is added to its class.
class ai_space_class_counts {
 public:
  explicit ai_space_class_counts(int race) : race_(race) {}
  int of(int space_class);
  int race() const { return race_; }

 private:
  // The counts of changes the counts were made at.
  struct changes {
    uint64_t lists = 0, space_list = 0, owner_list = 0;
  };
  bool one_ship_bought(const unit* head, const changes& now) const;
  int race_;
  bool made_ = false;
  changes made_at_;
  const unit* head_ = nullptr;
  int32_t counts_[NUM_SPACE_CLASSES] = {};
};
// The cap rule: the standard buy of the class while the race the counts are
// of has at most n.
void ai_buy_space_up_to(ai_space_class_counts& counts, int space_class, int n);
