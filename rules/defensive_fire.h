// Defensive fire: before an attack is resolved, one unit of the defender's
// side next to the defender may fire first at the attacker, unanswered.
#pragma once

struct unit;

inline constexpr int kMaxSupporters = 32;

// The attacker must be the selected unit. With bring_into_view (the computer
// players' attacks) both units are scrolled into view. 1 when a unit fired.
int defensive_fire(unit* attacker, unit* target, int bring_into_view);
