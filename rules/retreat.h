// Retreat: a ground unit that lost a combat gives way one hex from its enemy.
#pragma once

struct unit;

// Check numbers.
inline constexpr int kRetreatUnitCheck = 7425;   // the retreating unit is dead or on no map
inline constexpr int kRetreatEnemyCheck = 7426;  // the enemy is missing or dead
inline constexpr int kRetreatMapCheck = 7427;    // the selected unit is not on the current map

// Moves the unit one hex away from the enemy, or leaves it where it is (an
// installation, or no neighbour to go to).
void retreat_unit(unit* u, unit* enemy);
