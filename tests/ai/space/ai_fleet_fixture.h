// The computer players' fleet test world: the ship world with race 4 seated
// as a human player in slot 4 and every player rich in RP.
#pragma once
#include "tests/ai/space/ai_ship_fixture.h"

namespace aitest {

class FleetWorld : public ShipWorld {
 protected:
  void SetUp() override {
    ShipWorld::SetUp();
    seat(4, 4, 1);
    for (int s = 0; s < num_players; ++s) players[s].rp = 5000;
  }
  // The race a computer player whose space turn it is.
  void mover(int race) { computer_to_move(race); }
  // A hex at the distance straight down the column from the hex.
  int below(int hex, int n) const { return hex + n; }
};

}  // namespace aitest
