// The computer players' ship test world: the 40 x 30 space map with race 1
// the computer player to move, ships made to measure with their tanks and
// magazines, the unit readied as the space-unit walk leaves it before its
// chain, and the combat record the walk's attacks fill in.
#pragma once
#include <gtest/gtest.h>

#include "ai/space/ai_space_units.h"
#include "rules/combat.h"
#include "tests/ai/ai_fixture.h"

namespace aitest {

// What a ship made to measure carries: its tanks, its magazine and its
// movement, and the fuel and ammunition aboard (-1: full).
struct Stores {
  int max_fuel = 20;
  int max_ammo = 6;
  int movement = 4;
  int fuel = -1;
  int ammo = -1;
};

class ShipWorld : public BigSpace {
 protected:
  void SetUp() override {
    BigSpace::SetUp();
    computer_to_move(1);
    result = combat_result{};
  }

  // A ship of the type with the stores, on the space map.
  unit* stocked(unit_type t, int hex, const Stores& s = {}) {
    t.max_fuel = s.max_fuel;
    t.max_ammo = s.max_ammo;
    t.movement = s.movement;
    unit* u = put(space_map, hex, t);
    u->fuel = s.fuel < 0 ? s.max_fuel : s.fuel;
    u->ammo = s.ammo < 0 ? s.max_ammo : s.ammo;
    return u;
  }
  // A ship of the race and class: movement 4, fuel tanks of 20, a magazine
  // of 6, range 1, no weapons.
  unit* vessel(int race, int cls, int hex, int fuel = 20, int ammo = 6) {
    return stocked(ship(race, cls), hex, {.fuel = fuel, .ammo = ammo});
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

  combat_result result{};
};

}  // namespace aitest
