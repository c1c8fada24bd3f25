// Stand-ins for the computer players' routines that are not built yet. Each
// keeps its caller's behaviour with the least effect and goes when the real
// routine arrives.
#pragma once
#include <cstdint>

struct map_record;
struct unit;

// The merchant ships' turn: none move.
void ai_merchants_turn(int race);
// The planet threat assessment: nothing is assessed.
void ai_planet_threats(int race);

// The three ground routines are built (their callers still find them here).
#include "ai/ai_ground.h"  // IWYU pragma: export

// The blocks of the fuelled space units' chain: each returns 1 when it ended
// the unit's handling; the stand-ins pass every unit on (0).
int ai_weakened_ship_block(unit* u);
int ai_recon_patrol_block(unit* u);
int ai_race4_torpedo_block(unit* u);
int ai_race0_raider_block(unit* u);
int ai_race6_torpedo_block(unit* u, int target_hex);
int ai_tender_block(unit* u);
