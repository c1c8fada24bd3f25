// The computer players' fleet test world: the 40 x 30 space map of the AI
// world, race 1 the computer race to move, ships made to measure for any
// race, the working state of the space-unit walk readied for one unit (with
// a combat record of the test's own) and the chances drawn.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "ai/ai_space_units.h"
#include "rules/combat.h"
#include "tests/ai/ai_fixture.h"

namespace aitest {

class FleetWorld : public BigSpace {
 protected:
  void SetUp() override {
    BigSpace::SetUp();
    seat(4, 4, 1);
    computer_to_move(1);
    for (int s = 0; s < num_players; ++s) players[s].rp = 5000;
    result = combat_result{};
  }
  // The race a computer player whose space turn it is.
  void mover(int race) { computer_to_move(race); }
  // A ship of the race and class: movement 4, fuel 20 of 20, ammunition 6 of
  // 6, range 1, no weapons.
  unit* vessel(int race, int cls, int hex, int fuel = 20, int ammo = 6) {
    unit_type t = ship(race, cls);
    t.max_fuel = 20;
    t.max_ammo = 6;
    t.movement = 4;
    unit* u = put(space_map, hex, t);
    u->fuel = fuel;
    u->ammo = ammo;
    return u;
  }
  // The unit selected with its reachable hexes and the enemies listed, as
  // the walk leaves them before the chain's blocks.
  void ready(unit* u) {
    pick(u);
    ai_space_work& w = ai_space_state();
    w.race = u->type->race;
    w.result = &result;
    ai_list_space_reachable(u);
    ai_list_space_enemies(u);
  }
  static std::vector<double> chances(const kvtest::ScriptedRandom& r) {
    std::vector<double> out;
    for (const random_draw_info& d : r.draws())
      if (d.kind == random_draw_info::CHANCE) out.push_back(d.p);
    return out;
  }
  // A hex at the distance straight down the column from the hex.
  int below(int hex, int n) const { return hex + n; }

  combat_result result{};
};

}  // namespace aitest
