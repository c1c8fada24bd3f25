// The warship blocks' test world: the 40 x 30 space map with race 1 the
// computer player to move at skill 2, its ships made to measure (fuel and
// ammunition to spare), the unit readied as the space-unit walk leaves it
// before its chain, the attacks the blocks make, and the chances drawn.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_space_units.h"
#include "ai/ai_warships.h"
#include "rules/combat.h"
#include "tests/ai/ai_fixture.h"

namespace aitest {

class Warships : public BigSpace {
 protected:
  void SetUp() override {
    BigSpace::SetUp();
    computer_to_move(1);
    space_map.round_counter = 5;
    attacks.clear();
    set_warship_attack_observer([this](const ai_warship_attack_info& a) {
      attacks.push_back(a.attacker != nullptr ? a.attacker->unit_class : -1);
    });
  }
  void TearDown() override {
    set_warship_attack_observer({});
    BigSpace::TearDown();
  }
  void again() {
    fresh();
    computer_to_move(1);
    space_map.round_counter = 5;
    attacks.clear();
  }

  // A ship of the race and class with range, movement, fuel and ammunition.
  unit* ship_of(int race, int cls, int hex, int range = 1, int movement = 4) {
    unit_type t = ship(race, cls);
    t.range = range;
    t.movement = movement;
    t.max_fuel = 20;
    t.max_ammo = 6;
    t.ray_attack = 2;
    unit* u = put(space_map, hex, t);
    u->fuel = 20;
    u->ammo = 6;
    return u;
  }
  unit* own(int cls, int hex, int range = 1, int movement = 4) { return ship_of(1, cls, hex, range, movement); }
  unit* enemy(int cls, int hex, int race = 0) { return ship_of(race, cls, hex); }

  // Selected, its reachable hexes and the visible enemies listed.
  void ready(unit* u) {
    pick(u);
    ai_space_state().race = u->type->race;
    ai_space_state().result = &result_;
    ai_list_space_reachable(u);
    ai_list_space_enemies(u);
  }

  static std::vector<double> chances(const kvtest::ScriptedRandom& r) {
    std::vector<double> out;
    for (const random_draw_info& d : r.draws())
      if (d.kind == random_draw_info::CHANCE) out.push_back(d.p);
    return out;
  }
  // The same without the target choice's 0.35 to finish off a weak unit,
  // drawn by every attack step the blocks end with.
  static std::vector<double> block_chances(const kvtest::ScriptedRandom& r) {
    std::vector<double> out;
    for (double p : chances(r))
      if (p != 0.35) out.push_back(p);
    return out;
  }
  // The hex n columns to the right of a hex in the same row.
  int right(int hex, int n) const { return hex + n * space_map.rows; }

  // The classes of the attackers of the attacks the blocks made.
  std::vector<int> attacks;
  combat_result result_;
};

}  // namespace aitest
