// The head of a computer warship's tactics: the hunt of enemy transports
// (in range, else a chase with its chance drawn last), destination orders
// and the escort of weak own transport groups.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ai/space/ai_warships.h"
#include "rules/movement.h"
#include "tests/ai/space/ai_warship_fixture.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Puts a race 1 warship at column 20, row 15, calls ai_warship_hunt or ai_warship_orders on it,
// and judges the step by the returned AI_WS_ code, the chances drawn and the hex it ends on. Cases
// run from tables: again() rebuilds the world and empties the attack list, the other ships and
// orders are set, ready() comes after them, and a ScriptedRandom fixes the rolls before the call.
// The last test instead keeps one world and changes it step by step, so there the escort is reset
// by hand.
class WarshipHunt : public aitest::Warships {};

TEST_F(WarshipHunt, EnemyTransportsAreAttackedInRangeOrChased) {
  // The pairs of rows sit on either side of a limit. At distance 3, fuel 3 is refused and fuel 4
  // chases; with movement 4, a transport 4 away is refused and one 3 away is chased. A refusal on
  // these grounds leaves draws empty, because the 0.25 is drawn only after the other conditions
  // hold.
  struct Case {
    const char* what;
    int cls, range, fuel;
    int prey_cls, prey_distance;
    bool explored;
    std::vector<int> raws;
    int block;
    std::vector<double> draws;
    bool moved;
  } cases[] = {
      {"range 2, a transport next to it: attacked", 3, 2, 20, 8, 1, true, {kYes}, AI_WS_HUNT_IN_RANGE, {}, false},
      {"range 1 hunts with 0 and never attacks, but chases", 3, 1, 20, 8, 1, true, {kYes}, AI_WS_CHASE, {0.25},
       true},
      {"a chase needs the chance", 3, 1, 20, 8, 3, true, {kNo}, AI_WS_PASSED, {0.25}, false},
      {"a transport on an unexplored hex: neither", 3, 2, 20, 8, 1, false, {kYes}, AI_WS_PASSED, {}, false},
      {"fuel equal to the distance: no chase", 3, 1, 3, 8, 3, true, {kYes}, AI_WS_PASSED, {}, false},
      {"fuel one more: chased", 3, 1, 4, 8, 3, true, {kYes}, AI_WS_CHASE, {0.25}, true},
      {"as far as its movement: no chase", 3, 1, 20, 8, 4, true, {kYes}, AI_WS_PASSED, {}, false},
      {"a missile boat chases class 8", 10, 1, 20, 8, 3, true, {kYes}, AI_WS_CHASE, {0.25}, true},
      {"a missile boat never chases class 9", 10, 1, 20, 9, 3, true, {kYes}, AI_WS_PASSED, {}, false},
      {"a warship chases class 9", 3, 1, 20, 9, 3, true, {kYes}, AI_WS_CHASE, {0.25}, true},
  };
  for (const Case& c : cases) {
    again();
    unit* u = own(c.cls, at(20, 15), c.range);
    u->fuel = c.fuel;
    unit* prey = enemy(c.prey_cls, right(at(20, 15), c.prey_distance));
    // Clears bit 1 of the prey's hex alone, so the transport is still on the map and near enough,
    // and only its being unexplored can stop the hunt.
    if (!c.explored) space_map.hexes[static_cast<size_t>(prey->hex)].explored &= ~(1u << 1);
    ready(u);
    ScriptedRandom random(c.raws);
    EXPECT_EQ(c.block, ai_warship_hunt(u)) << c.what;
    // The empty draw list of the in-range row is a filler and is not compared.
    if (c.block != AI_WS_HUNT_IN_RANGE) {
      EXPECT_EQ(c.draws, block_chances(random)) << c.what;
    }
    EXPECT_EQ(c.moved, u->hex != at(20, 15)) << c.what;
    if (c.block == AI_WS_HUNT_IN_RANGE) {
      EXPECT_EQ(std::vector<int>{c.cls}, attacks) << c.what;
    }
    // Less or equal, because a chase may begin next to its prey: in the distance 1 row the ship
    // moves and can at best still be 1 away.
    if (c.moved) {
      EXPECT_LE(dist(space_map, u->hex, prey->hex), c.prey_distance) << c.what;
    }
  }
}

TEST_F(WarshipHunt, BothClassesAreChasedInTurnWithTheChanceLast) {
  unit* u = own(3, at(20, 15));
  enemy(8, right(at(20, 15), 3));
  enemy(9, right(at(20, 15), -3));
  ready(u);
  // The first roll refuses the class 8 transport at column 23, the second accepts the class 9 one
  // at column 17. One refusal must not end the hunt, so 0.25 is expected twice.
  ScriptedRandom random({kNo, kYes});
  EXPECT_EQ(AI_WS_CHASE, ai_warship_hunt(u));
  EXPECT_EQ((std::vector<double>{0.25, 0.25}), block_chances(random));
  EXPECT_LT(u->hex / space_map.rows, 20);  // toward the class-9 transport
}

TEST_F(WarshipHunt, DestinationOrders) {
  // Destinations are hex numbers, column times 30 plus row: 30 * 30 + 15 is ten columns to the
  // right, 20 * 30 + 15 the ship's own hex. A top_after of -1 means the order has left the stack,
  // which happens on following it as well as on standing on it; 0 is left in place.
  struct Case {
    const char* what;
    int destination;
    int block;
    int top_after;
    bool moved;
  } cases[] = {
      {"a destination far off is followed", 30 * 30 + 15, AI_WS_DESTINATION, -1, true},
      {"standing on it: dropped, on to the escort", 20 * 30 + 15, AI_WS_PASSED, -1, false},
      {"hex 0 is never followed and stays", 0, AI_WS_PASSED, 0, false},
  };
  for (const Case& c : cases) {
    again();
    unit* u = own(6, at(20, 15));  // a Destroyer never escorts
    u->destination_stack[0] = c.destination;
    ready(u);
    ScriptedRandom random({kYes}, true);
    EXPECT_EQ(c.block, ai_warship_orders(u)) << c.what;
    EXPECT_EQ(c.top_after, u->destination_stack[0]) << c.what;
    EXPECT_EQ(c.moved, u->hex != at(20, 15)) << c.what;
    // Following an order is not left to chance, and this class draws no escort chance either, so a
    // passed order must leave the record empty too.
    EXPECT_TRUE(chances(random).empty()) << c.what;
  }
}

TEST_F(WarshipHunt, EscortChancesByClass) {
  // An empty list means that the class does not even draw. The test places no transport, yet the
  // other classes draw, so the chance comes before the search for a group.
  struct Case {
    int cls;
    std::vector<double> draws;
  } cases[] = {{17, {0.9}}, {18, {0.8}}, {19, {0.8}}, {3, {0.6}}, {4, {0.6}}, {5, {0.6}}, {24, {0.35}}, {6, {}}, {0, {}}};
  for (const Case& c : cases) {
    again();
    unit* u = own(c.cls, at(20, 15));
    ready(u);
    ScriptedRandom random({kNo});
    EXPECT_EQ(AI_WS_PASSED, ai_warship_orders(u)) << c.cls;
    // Uses chances and not block_chances, which would strip the 0.35 that is class 24's own escort
    // chance.
    EXPECT_EQ(c.draws, chances(random)) << c.cls;
  }
}

TEST_F(WarshipHunt, EscortOfTransportGroups) {
  // The escort has movement 4, so column 24 is just within reach and column 25 is not. With a
  // companion of ray attack 10 beside an unarmed transport the pair averages 10 / 2 = 5, which is
  // company enough; with 9 it averages 4.5 and the escort joins.
  struct Case {
    const char* what;
    std::vector<int> transports;  // columns in row 15
    int companion_col;            // an own Cruiser beside the first transport (-1: none)
    int companion_attack;
    int block;
    bool moved;
  } cases[] = {
      {"two own transports within 2: stays, even with an enemy beside it", {21, 22}, -1, 0, AI_WS_ESCORT_STAY, false},
      {"one within 2 standing alone: joined", {22}, -1, 0, AI_WS_ESCORT, true},
      {"alone farther off, within its movement: joined", {24}, -1, 0, AI_WS_ESCORT, true},
      {"beyond its movement: passed over", {25}, -1, 0, AI_WS_PASSED, false},
      {"with company of average strength 5: passed over", {24}, 25, 10, AI_WS_PASSED, false},
      {"with company of average below 5: joined", {24}, 25, 9, AI_WS_ESCORT, true},
  };
  for (const Case& c : cases) {
    again();
    unit* u = own(17, at(20, 15));
    unit_type carrier = ship(1, 8);  // no weapons: weighs nothing in its group
    // Placed with put, since own() would give the transport a ray attack of 2 and so add weight to
    // the group's average.
    for (int col : c.transports) put(space_map, at(col, 15), carrier);
    if (c.companion_col >= 0) {
      unit_type companion = ship(1, 6);
      companion.ray_attack = c.companion_attack;
      put(space_map, at(c.companion_col, 15), companion);
    }
    // The enemy stands right next to the escort, so the empty attack list below shows that staying
    // with the group does not turn into a shot.
    if (c.block == AI_WS_ESCORT_STAY) enemy(6, at(20, 14));
    ready(u);
    ScriptedRandom random({kYes});
    EXPECT_EQ(c.block, ai_warship_orders(u)) << c.what;
    EXPECT_EQ(c.moved, u->hex != at(20, 15)) << c.what;
    EXPECT_TRUE(attacks.empty()) << c.what;
  }
}

// The escort goes for the first transport of the race's list that lacks
// company within its movement, wherever the transports now stand: after a
// transport moved off and back, was destroyed, and a new one was bought.
TEST_F(WarshipHunt, TheEscortFollowsTheListAndPlacesOfTheTransports) {
  unit* u = own(17, at(20, 15));
  unit_type carrier = ship(1, 8);
  // The order of these two placements matters: the later one heads the list. Both transports are 4
  // columns from the escort, so only the list order decides between them.
  put(space_map, at(24, 15), carrier);
  unit* west = put(space_map, at(16, 15), carrier);  // the head of the list
  const int rows = space_map.rows;
  struct Step {
    const char* what;
    std::function<void()> change;
    bool goes_west;
  };
  // Each step builds on the one before. The western transport goes from 4 columns away to 10, then
  // to 3, then is gone, and a new one appears at 4; the eastern one stays at column 24 and is the
  // choice whenever the west offers none within movement 4.
  const Step steps[] = {
      {"the list's first transport", [] {}, true},
      {"it moved beyond reach", [&] { relocate_unit_layer(west, west->hex, at(10, 15)); }, false},
      {"back within reach", [&] { relocate_unit_layer(west, west->hex, at(17, 15)); }, true},
      {"destroyed", [&] {
         // Both lists let go of the unit before its record is released, or they would still lead
         // to a released record. The pointer west must not be used in later steps.
         unlink_unit_from_map(west);
         unlink_unit_from_player(west);
         release_unit_record(west);
       },
       false},
      {"a new one bought", [&] { put(space_map, at(16, 15), carrier); }, true},
  };
  for (const Step& s : steps) {
    // The world is not rebuilt between steps, so the place, movement, moved flag and fuel spent by
    // the last escort are restored here. This comes before the change, so that the escort is not
    // on a hex a transport is about to take.
    relocate_unit_layer(u, u->hex, at(20, 15));
    u->movement_used = 0;
    u->set(UNIT_MOVED, false);
    u->fuel = 20;
    s.change();
    ready(u);
    ScriptedRandom random({kYes});
    EXPECT_EQ(AI_WS_ESCORT, ai_warship_orders(u)) << s.what;
    EXPECT_EQ(s.goes_west, u->hex / rows < 20) << s.what;
    // Needed beside the column check: a ship that never left column 20 would also count as not
    // going west.
    EXPECT_NE(at(20, 15), u->hex) << s.what;
  }
}

}  // namespace
