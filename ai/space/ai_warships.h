// How a computer player's fuelled space unit fights when it can move: the
// tactical blocks it passes in order once the earlier blocks of its chain
// let it through. Each block either ends the unit's handling for this turn
// or hands it on; the last one always ends it.
//
//   hunt         enemy transports in range or within a chase
//   orders       the destination stack, escorts for weak transport groups
//   safe hexes   the reachable hexes pruned, idle turns at low skill,
//                missile boats firing, falling back and hunting their kind
//   support      heavy warships joining the invasion, Battleships standing
//                by planets where own transports wait
//   attack       the main attack, race 1's planet guard, relief of invaded
//                own planets, holding by foreign planets, the raid
//   candidates   every visible enemy weighed: stand off, back away, close in
//   fallback     wander, hold, hostile planets, refit, patrol, leave home
//
// All of them work on the working state of the space-unit walk
// (ai_space_state()): the handled unit is the selected one, its reachable
// hexes and the visible enemies are listed, and they keep that state's lists
// (and their room) from unit to unit and turn to turn.
#pragma once

struct unit;

// The block that ended a unit's handling (0: the block handed it on).
enum ai_warship_block {
  AI_WS_PASSED = 0,
  AI_WS_HUNT_IN_RANGE = 1,    // attacked an enemy transport in range
  AI_WS_CHASE = 2,            // chased an enemy transport
  AI_WS_DESTINATION = 3,      // headed for its popped destination
  AI_WS_ESCORT_STAY = 4,      // stays with two or more own transports
  AI_WS_ESCORT = 5,           // joined a transport group needing protection
  AI_WS_IDLE = 6,             // a low-skill player wasted its turn
  AI_WS_MISSILE_FIRE = 7,     // a missile boat fired (and may have fallen back)
  AI_WS_MISSILE_HUNT = 8,     // a missile boat went for the enemy's missile boats
  AI_WS_INVASION = 9,         // joined the invasion target
  AI_WS_BATTLESHIP_STAY = 10, // stands by a foreign planet with own transports
  AI_WS_BATTLESHIP_MOVE = 11, // heads for such a planet
  AI_WS_MAIN_ATTACK = 12,     // attacked from where it stands
  AI_WS_GUARD = 13,           // race 1: went to guard its planet
  AI_WS_GUARD_HOLD = 14,      // race 1: holds three hexes from its planet
  AI_WS_RELIEF = 15,          // went to relieve an invaded own planet
  AI_WS_HOLD = 16,            // holds by a foreign planet
  AI_WS_RAID = 17,            // set out to raid a weak enemy planet
  AI_WS_STAND_OFF = 18,       // stand-off ring around a candidate
  AI_WS_BACK_OFF = 19,        // backed away from a much stronger candidate
  AI_WS_CLOSE_IN = 20,        // moved next to a candidate
  AI_WS_NEAREST = 21,         // moved as near a candidate as it could
  AI_WS_FIRE = 22,            // fired from where it stands
  AI_WS_WANDER = 23,          // wandered to its farthest reachable hex
  AI_WS_ENEMY_NEAR = 24,      // holds, a hostile unit within one move
  AI_WS_HOSTILE_PLANET = 25,  // headed for a hostile race's planet
  AI_WS_MISSILE_STOP = 26,    // a missile boat with nothing else to do
  AI_WS_REPAIR = 27,          // a damaged veteran refits
  AI_WS_UPKEEP = 28,          // refits short of fuel or ammunition
  AI_WS_PATROL = 29,          // followed its patrol route
  AI_WS_LEAVE_HOME = 30,      // moved away from its nearest own planet
  AI_WS_TOWARD_ENEMY = 31,    // without an own planet, toward the enemy
  AI_WS_NOTHING = 32,         // the fallback found nothing to do
};

// Plays the selected unit (fuel above 0, reachable hexes listed) through
// every block in order; returns the block that ended its handling.
int ai_warship_tactics(unit* u);

// The blocks one by one, in chain order (each returns its block, or
// AI_WS_PASSED when it hands the unit on; the last never passes).
int ai_warship_hunt(unit* u);
int ai_warship_orders(unit* u);
int ai_warship_safe_hexes(unit* u);
int ai_warship_support(unit* u);
int ai_warship_attack(unit* u);
int ai_warship_candidates(unit* u);
int ai_warship_fallback(unit* u);

