// Stand-ins for the computer players' routines that are not built yet. Each
// keeps its caller's behaviour with the least effect and goes when the real
// routine arrives.
#pragma once
#include <cstdint>

struct map_record;
struct unit;

// The three ground routines are built (their callers still find them here).
#include "ai/ai_ground.h"  // IWYU pragma: export

// The tactical blocks of the fuelled space units' chain: returns 1 when it
// ended the unit's handling; the stand-in ends it.
int ai_tactical_chain(unit* u);
