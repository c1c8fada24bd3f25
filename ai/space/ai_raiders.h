// The chain blocks of the computer players' raiders: race 4's Manned
// Torpedoes and race 0's raider strike and break away, close in on the
// nearest enemy or hunt soft targets; race 6's Manned Torpedoes go for the
// target ai_find_torpedo_target picked. Each works on the selected unit with
// the space-unit working state and returns 1 when it ended the unit's
// handling, 0 to pass it on.
#pragma once
#include <cstdint>

struct unit;

// The design name that makes a race 0 ship its raider.
constexpr int AI_RAIDER_NAME_INDEX = 15;

int ai_race4_torpedo_block(unit* u);
int ai_race0_raider_block(unit* u);
// Moves beside the target hex and attacks with the type's range.
int ai_race6_torpedo_block(unit* u, int target_hex);
