// The chain of blocks a computer player's fuelled space unit passes in its
// space turn: low fuel, weakened ships, the skill pass, recon patrol,
// transports and hives, the raiders and torpedoes, the tender, then the
// tactical blocks (or a fight in place without a reachable hex).
#pragma once

struct unit;

// Effective strength at or below which a race's weakened ships are refitted.
extern const int ai_repair_threshold[7];

// The steps of the chain: the step that ended the unit's handling.
enum ai_chain_step {
  AI_STEP_LOW_FUEL = 1,
  AI_STEP_WEAKENED = 2,
  AI_STEP_SKILL_PASS = 3,
  AI_STEP_RECON = 4,
  AI_STEP_TRANSPORT = 5,
  AI_STEP_RACE4_TORPEDO = 6,
  AI_STEP_RACE0_RAIDER = 7,
  AI_STEP_RACE6_TORPEDO = 8,
  AI_STEP_TENDER = 9,
  AI_STEP_TACTICAL = 10,
  AI_STEP_FIGHT_IN_PLACE = 11,
};

// Plays the selected unit (fuel above 0) through the chain; returns the step
// that ended its handling.
int ai_fuelled_unit_chain(unit* u, int race);
