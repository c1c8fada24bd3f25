// A computer race's fleet support: weakened ships that take replacements at
// a Tender or Space Dock, sail toward one or repair; Tenders that evade,
// refit themselves and sail to the marked ships; Recon ships that flee,
// patrol their waypoints and mark weak enemies from the list kept by the
// last walk (only live units of the game being played).
#include "ai/space/ai_fleet_support.h"

#include <gtest/gtest.h>

#include <vector>

#include "ai/space/ai_space_chain.h"
#include "ai/space/ai_turns.h"
#include "base/bitset.h"
#include "tests/ai/space/ai_fleet_fixture.h"
#include "world/planet_state.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

// Scripted runs of the orders a computer race gives its worn ships, Tenders and Recon ships,
// checked both by outcome and by the chances drawn on the way. A test places ships, calls ready()
// on the unit to be ordered, scripts the random answers and then calls one order block or the
// whole chain. Table rows start from fresh(), so earlier ships and marks do not count. What passes
// between units is the mark a worn ship carries for Tenders, the reachable list in
// ai_space_state() and the enemies saved by a race's walk.
class FleetSupport : public aitest::FleetWorld {};

// Beside a Tender the answers are scripted so that the chances asked depend on the skill: at skill
// 4 the ship draws 0.35, 0.4 and 0.6, answered no, no and yes, and its lost steps must still fall.
// The last row shows that a ship may be marked and yet go on to tactics.
TEST_F(FleetSupport, WeakenedShips) {
  enum Base { NONE, BESIDE, TWO_AWAY };
  struct Case {
    const char* what;
    int race, lost, damaged, skill;
    Base base;
    std::vector<int> raws;
    int step;
    std::vector<double> draws;
    bool marked, moved;
  } cases[] = {
      {"race 0 at effective 6 repairs", 0, 2, 2, 2, NONE, {kNo}, AI_STEP_WEAKENED, {0.35}, true, false},
      {"race 4 at effective 6 passes on", 4, 2, 2, 2, NONE, {kNo}, AI_STEP_TACTICAL, {0.35}, false, false},
      {"beside a Tender at skill 2", 1, 5, 0, 2, BESIDE, {kNo, kYes}, AI_STEP_WEAKENED, {0.35, 0.4}, false, false},
      {"beside a Tender at skill 3", 1, 5, 0, 3, BESIDE, {kNo, kYes, kNo}, AI_STEP_WEAKENED, {0.35, 0.4, 0.5},
       false, false},
      {"beside a Tender at skill 4", 1, 5, 0, 4, BESIDE, {kNo, kNo, kYes}, AI_STEP_WEAKENED, {0.35, 0.4, 0.6},
       false, false},
      {"two hexes from a Tender", 1, 5, 0, 2, TWO_AWAY, {kNo}, AI_STEP_WEAKENED, {0.35}, true, true},
      {"no base, lost steps only", 1, 5, 0, 2, NONE, {kNo}, AI_STEP_TACTICAL, {0.35}, true, false},
  };
  for (const Case& c : cases) {
    fresh();
    mover(c.race);
    game_state.ai_skill = c.skill;
    const int at_hex = at(20, 15);
    unit* u = vessel(c.race, 3, at_hex);
    u->lost_steps = c.lost;
    u->damaged_steps = c.damaged;
    unit* tender = nullptr;
    if (c.base == BESIDE) tender = vessel(c.race, 16, below(at_hex, 1));
    if (c.base == TWO_AWAY) tender = vessel(c.race, 16, below(at_hex, 2));
    ready(u);
    ScriptedRandom random(c.raws);
    EXPECT_EQ(c.step, ai_fuelled_unit_chain(u, c.race)) << c.what;
    const std::vector<double> drawn = chances(random);
    if (c.step == AI_STEP_TACTICAL) {
      // Passed on: the warship tactics draw and move after this block.
      ASSERT_GE(drawn.size(), c.draws.size()) << c.what;
      // Only the leading draws are compared. The size assertion has to come first, since stepping
      // past the end of a shorter vector is undefined.
      EXPECT_EQ(c.draws, std::vector<double>(drawn.begin(), drawn.begin() + static_cast<long>(c.draws.size())))
          << c.what;
    } else {
      EXPECT_EQ(c.draws, drawn) << c.what;
      // Movement is compared only when the chain ended in this block; in the two tactical rows the
      // moved column is not read.
      EXPECT_EQ(c.moved, u->hex != at_hex) << c.what;
    }
    EXPECT_EQ(c.marked, u->has(UNIT_AI_MARK)) << c.what;
    // Any drop passes, because replacements need not restore all 5 lost steps at once.
    if (c.base == BESIDE) {
      EXPECT_LT(u->lost_steps, c.lost) << c.what;
    }
    // The ship starts 2 hexes off and must stop beside the Tender, at distance 1, not on its hex.
    if (c.base == TWO_AWAY) {
      EXPECT_EQ(1, dist(space_map, u->hex, tender->hex)) << c.what;
    }
    if (c.damaged > 0 && c.step == AI_STEP_WEAKENED) {
      EXPECT_EQ(0, u->damaged_steps) << c.what;
    }
  }
}

// The enemy one hex below is what sets this ship apart from the repaired one in WeakenedShips: its
// 6 damaged steps stay, and with no reachable hex it ends by fighting where it stands.
TEST_F(FleetSupport, ADamagedShipHeldInContactIsNotRepairedAndGoesOn) {
  const int at_hex = at(20, 15);
  unit* u = vessel(1, 3, at_hex);
  u->damaged_steps = 6;
  vessel(0, 3, below(at_hex, 1));
  ready(u);
  ai_space_state().reachable_count = 0;  // no shelter, nowhere to go
  ScriptedRandom random({kNo});
  EXPECT_EQ(AI_STEP_FIGHT_IN_PLACE, ai_fuelled_unit_chain(u, 1));
  EXPECT_EQ(6, u->damaged_steps);
  EXPECT_EQ(at_hex, u->hex);
}

// Rows come in pairs around the limits: an enemy at 4 or 5 hexes, 1 or 2 lost steps, 2 or 3
// damaged steps. The two refit rows also have a marked ship 6 away and a script that says yes, yet
// expect no draw, so a refit ends the turn before the 0.75 chance is asked.
TEST_F(FleetSupport, Tenders) {
  struct Case {
    const char* what;
    int enemy_distance;  // 0: none
    int lost, damaged;
    int marked_distance;  // -1: none, 0: the Tender itself
    std::vector<int> raws;
    std::vector<double> draws;
    bool moved;
    bool refitted;
  } cases[] = {
      {"a hostile ship 4 hexes away: evades", 4, 0, 0, -1, {kNo}, {}, true, false},
      {"the nearest hostile ship 5 away: stays", 5, 0, 0, -1, {kNo}, {}, false, false},
      {"1 lost step: no replacements", 0, 1, 0, -1, {kNo}, {}, false, false},
      {"2 lost steps: replaced, does not move", 0, 2, 0, 6, {kYes}, {}, false, true},
      {"2 damaged steps: no repair", 0, 0, 2, -1, {kNo}, {}, false, false},
      {"3 damaged steps: repaired", 0, 0, 3, 6, {kYes}, {}, false, true},
      {"a marked ship 6 away, chance holds", 0, 0, 0, 6, {kYes}, {0.75}, true, false},
      {"a marked ship 6 away, chance fails", 0, 0, 0, 6, {kNo}, {0.75}, false, false},
      {"the Tender itself marked", 0, 0, 0, 0, {kYes}, {0.75}, false, false},
  };
  for (const Case& c : cases) {
    fresh();
    const int at_hex = at(20, 10);
    unit* tender = vessel(1, 16, at_hex);
    tender->lost_steps = c.lost;
    tender->damaged_steps = c.damaged;
    if (c.enemy_distance > 0) vessel(0, 3, below(at_hex, c.enemy_distance));
    unit* marked = nullptr;
    if (c.marked_distance == 0) tender->set(UNIT_AI_MARK, true);
    if (c.marked_distance > 0) {
      marked = vessel(1, 3, below(at_hex, c.marked_distance));
      marked->set(UNIT_AI_MARK, true);
    }
    ready(tender);
    ScriptedRandom random(c.raws);
    // The block returns 1 even in rows where the Tender neither moves nor refits, so the result
    // does not tell whether it did anything.
    EXPECT_EQ(1, ai_tender_block(tender)) << c.what;
    EXPECT_EQ(c.draws, chances(random)) << c.what;
    EXPECT_EQ(c.moved, tender->hex != at_hex) << c.what;
    EXPECT_EQ(c.refitted, tender->lost_steps + tender->damaged_steps < c.lost + c.damaged) << c.what;
    // The enemy's starting hex is the reference: evading must leave the Tender more than the
    // original 4 hexes from it.
    if (c.enemy_distance == 4) {
      EXPECT_GT(dist(space_map, tender->hex, below(at_hex, 4)), 4) << c.what;
    }
    if (marked != nullptr && c.moved) {
      EXPECT_LT(dist(space_map, tender->hex, marked->hex), 6) << c.what;
    }
  }
}

TEST_F(FleetSupport, AnEvadingTenderWithAShelterButNoHexTowardItStays) {
  const int at_hex = at(20, 10);
  unit* tender = vessel(1, 16, at_hex);
  // Two lost steps are enough for replacements in the Tenders table, so their fall to 0 shows that
  // the failed evasion did not end the block.
  tender->lost_steps = 2;
  vessel(1, 0, at(20, 2));             // a Battleship of its own, far off
  vessel(0, 3, below(at_hex, 3));      // the enemy
  ready(tender);
  // Emptied after ready() and just before the call, so that no later setup step can put hexes
  // back.
  ai_space_state().reachable_count = 0;
  ScriptedRandom random({kYes});
  EXPECT_EQ(1, ai_tender_block(tender));
  EXPECT_EQ(at_hex, tender->hex);
  EXPECT_EQ(0, tender->lost_steps);  // on to its upkeep
}

// Two turns in a row: the Tender closes from 5 hexes to at most 1, then the ship's own chain takes
// the replacements and clears the mark that called the Tender.
TEST_F(FleetSupport, AMarkedShipReachedByItsTenderTakesItsReplacements) {
  const int at_hex = at(20, 10);
  unit* tender = vessel(1, 16, at_hex);
  unit* weak = vessel(1, 3, below(at_hex, 5));
  weak->lost_steps = 6;
  weak->set(UNIT_AI_MARK, true);
  ready(tender);
  ScriptedRandom random({kYes});
  ai_tender_block(tender);
  // An assertion that stops the test, because the second half means nothing unless the Tender
  // arrived.
  ASSERT_LE(dist(space_map, tender->hex, weak->hex), 1);
  ready(weak);
  ScriptedRandom more({kNo, kNo});
  EXPECT_EQ(AI_STEP_WEAKENED, ai_fuelled_unit_chain(weak, 1));
  EXPECT_FALSE(weak->has(UNIT_AI_MARK));
  EXPECT_LT(weak->lost_steps, 6);
}

// Treats ai_history as a queue of waypoints with the current one in slot 0; taking the next one
// brings slot 1 to the front.
class Recon : public aitest::FleetWorld {
 protected:
  // A race 1 Recon ship with its first two waypoints.
  unit* recon(int hex, int first, int second) {
    unit* r = vessel(1, 13, hex);
    r->ai_history[0] = first;
    r->ai_history[1] = second;
    // The other six slots get a hex unlike the waypoints the tests pass in, so a wrong shift would
    // show.
    for (int i = 2; i < 8; ++i) r->ai_history[i] = at(30, 5);
    return r;
  }
};

// Flight starts at 3 hexes and not at 4. Only a fleeing ship draws the 0.4 chance, which decides
// whether it also turns to its next waypoint.
TEST_F(Recon, FleesOrPatrols) {
  struct Case {
    const char* what;
    int enemy_distance;
    std::vector<int> raws;
    std::vector<double> draws;
    bool fled, next_waypoint;
  } cases[] = {
      {"a hostile ship 3 away: flees, keeps its waypoint", 3, {kNo}, {0.4}, true, false},
      {"flees and turns to its next waypoint", 3, {kYes}, {0.4}, true, true},
      {"a hostile ship 4 away: patrols", 4, {kNo}, {}, false, false},
  };
  for (const Case& c : cases) {
    fresh();
    const int at_hex = at(20, 15);
    const int waypoint = at(20, 25);
    unit* r = recon(at_hex, waypoint, at(30, 15));
    // Up the column, on the far side from the waypoint in row 25.
    const int enemy = at_hex - c.enemy_distance;
    vessel(0, 3, enemy);
    ready(r);
    ScriptedRandom random(c.raws);
    EXPECT_EQ(1, ai_recon_patrol_block(r)) << c.what;
    EXPECT_EQ(c.draws, chances(random)) << c.what;
    EXPECT_EQ(c.next_waypoint ? at(30, 15) : waypoint, r->ai_history[0]) << c.what;
    if (c.fled) {
      EXPECT_GT(dist(space_map, r->hex, enemy), c.enemy_distance) << c.what;
    } else {
      // The waypoint starts 10 hexes away (row 15 to row 25), so anything less proves progress
      // toward it.
      EXPECT_LT(dist(space_map, r->hex, waypoint), 10) << c.what;
    }
  }
}

// At the edge the waypoint is given up without being reached; the inside row, 5 hexes short of it,
// keeps it.
TEST_F(Recon, TakesTheNextWaypointOnItsWaypointOrAtTheEdge) {
  struct Case {
    const char* what;
    int hex;
    bool shifted;
  } cases[] = {
      {"on its waypoint", at(20, 15), true},
      {"in the second row from the top", at(20, 1), true},
      {"in the second column from the right", at(38, 15), true},
      {"inside the map", at(20, 10), false},
  };
  for (const Case& c : cases) {
    fresh();
    unit* r = recon(c.hex, at(20, 15), at(10, 15));
    ready(r);
    ScriptedRandom random({kNo});
    EXPECT_EQ(1, ai_recon_patrol_block(r)) << c.what;
    EXPECT_EQ(c.shifted ? at(10, 15) : at(20, 15), r->ai_history[0]) << c.what;
  }
}

// Slots 2 to 7 still hold a real hex here, so the block does not search past the empty front
// entries for a waypoint.
TEST_F(Recon, WithoutWaypointItPassesOn) {
  unit* r = recon(at(20, 15), -1, -1);
  ready(r);
  EXPECT_EQ(0, ai_recon_patrol_block(r));
  EXPECT_EQ(at(20, 15), r->hex);
}

// The ship seen at (5, 7) is 3 hexes from the Recon, close enough to make it flee, but the empty
// reachable list leaves it nowhere to go.
TEST_F(Recon, CorneredItMarksWeakUnitsAndPatrols) {
  // Race 2's walk keeps the units it listed: two worn-down race 0 ships.
  unit* weak = vessel(0, 3, at(5, 5));
  weak->lost_steps = 6;
  unit* seen = vessel(0, 3, at(5, 7));
  seen->lost_steps = 6;
  // Set beforehand so that the final check can show the mark being taken away from a ship in
  // sight.
  seen->set(UNIT_WEAK, true);
  mover(2);
  vessel(2, 3, at(8, 6), 0, 6);
  ScriptedRandom walk({kNo});
  ai_move_space_units(2);
  // Race 1's Recon still sees the second but no longer the first.
  mover(1);
  // Bits are numbered from 1, hence hex + 1.
  bitset_reset(weak->hex + 1, space_map.in_sight);
  unit* r = recon(at(5, 10), at(20, 15), at(30, 15));
  ready(r);
  ai_space_state().reachable_count = 0;  // cornered
  ScriptedRandom random({kNo});
  EXPECT_EQ(1, ai_recon_patrol_block(r));
  EXPECT_TRUE(weak->has(UNIT_WEAK));
  EXPECT_FALSE(seen->has(UNIT_WEAK));
}

// The saved list outlives the walk that made it, so its entries may have died or had their records
// reused by the time another race reads them.
TEST_F(Recon, MarksOnlyLiveUnitsOfTheGameBeingPlayed) {
  unit* dead = vessel(0, 3, at(5, 5));
  unit* freed = vessel(0, 3, at(5, 6));
  unit* weak = vessel(0, 3, at(5, 4));
  for (unit* u : {dead, freed, weak}) u->lost_steps = 6;
  mover(2);
  vessel(2, 3, at(8, 6), 0, 6);
  ScriptedRandom walk({kNo});
  ai_move_space_units(2);
  // One was destroyed, the record of another now holds a new unit.
  dead->set(UNIT_DEAD, true);
  unlink_unit_from_map(freed);
  unlink_unit_from_player(freed);
  release_unit_record(freed);
  unit* reused = vessel(0, 3, at(5, 6));
  // Without the same record coming back, the check on the reused ship would prove nothing.
  ASSERT_EQ(freed, reused);
  // Made as worn as the listed ship was, so its strength cannot be the reason it stays unmarked.
  reused->lost_steps = 6;
  mover(1);
  // With all three hexes out of sight, a mark can only come from the saved list.
  for (int h : {at(5, 4), at(5, 5), at(5, 6)}) bitset_reset(h + 1, space_map.in_sight);
  unit* r = recon(at(5, 10), at(20, 15), at(30, 15));
  vessel(0, 6, at(5, 12));
  ready(r);
  ScriptedRandom random({kNo});
  ai_recon_patrol_block(r);
  EXPECT_TRUE(weak->has(UNIT_WEAK));
  EXPECT_FALSE(dead->has(UNIT_WEAK));
  EXPECT_FALSE(reused->has(UNIT_WEAK));

  // A new game keeps nothing of the last one's walks.
  weak->set(UNIT_WEAK, false);
  reset_computer_players();
  EXPECT_TRUE(ai_saved_enemies().empty());
  ready(r);
  ai_recon_patrol_block(r);
  EXPECT_FALSE(weak->has(UNIT_WEAK));
}

}  // namespace
