// How a computer space unit gets out of harm's way: toward an own escort of
// Cruiser rank or away from where it stands, and once more right after an
// attack when it is spent and of short range.
#pragma once

struct unit;

// The hex of the race's own ship of Cruiser rank nearest the unit; false
// when the race has none on the unit's map.
bool ai_nearest_escort(const unit* u, int race, int* hex);
// Filters the reachable hexes at distance j; moves the unit toward its
// nearest escort when that stands farther than j, else to the reachable hex
// farthest from its own. 1 when it moved, 0 when no hex was left.
int ai_space_withdraw_step(unit* u, int j);
// After ai_space_attack_step attacked: a surviving unit that used no
// movement, with j = 1, ammunition 2 or less and effective strength 4 or less,
// lists the enemies again (when its target died or it was moved), rebuilds
// its reachable hexes and withdraws.
void ai_space_withdraw_after_attack(unit* u, int j);
