// The warship blocks' test world: the ship world at round 5, its warships
// armed with rays and stocked to spare, and the attacks the blocks make.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/space/ai_warships.h"
#include "tests/ai/space/ai_ship_fixture.h"
#include "tests/support/seams/ai_seams.h"

namespace aitest {

class Warships : public ShipWorld {
 protected:
  void SetUp() override {
    ShipWorld::SetUp();
    space_map.round_counter = 5;
    attacks.clear();
    set_warship_attack_observer([this](const ai_warship_attack_info& a) {
      attacks.push_back(a.attacker != nullptr ? a.attacker->unit_class : -1);
    });
  }
  void TearDown() override {
    set_warship_attack_observer({});
    ShipWorld::TearDown();
  }
  void again() {
    fresh();
    computer_to_move(1);
    space_map.round_counter = 5;
    attacks.clear();
  }

  // A ship of the race and class with range, movement, a ray attack of 2,
  // fuel and ammunition.
  unit* ship_of(int race, int cls, int hex, int range = 1, int movement = 4) {
    unit_type t = ship(race, cls);
    t.range = range;
    t.ray_attack = 2;
    return stocked(t, hex, {.movement = movement});
  }
  unit* own(int cls, int hex, int range = 1, int movement = 4) { return ship_of(1, cls, hex, range, movement); }
  unit* enemy(int cls, int hex, int race = 0) { return ship_of(race, cls, hex); }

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
};

}  // namespace aitest
