// The computer players' ground battles: the side that owns a planet being
// invaded (defender), the invading side (invader), and the owner's garrison
// of a planet at peace. The ground turn driver calls one of the three per
// ground turn of a computer side, with the planet as the current map.
#pragma once

struct unit;

void ai_ground_defender(int race);
void ai_ground_invader(int race);
void ai_ground_garrison(int race);

// The two steps every ground tactic repeats, on the working lists of the
// running ground turn (the handled unit's reachable hexes and the other
// races' units, both nearest first).
enum ground_attack_variant : int {
  GROUND_ATTACK_PLAIN = 0,
  // After the attack, a range-1 unit that has not moved and is down to 2
  // ammunition and 4 steps steps away from the enemy.
  GROUND_ATTACK_WITHDRAW = 1,
};
// Rebuilds the other-units list, chooses a target within the range and
// attacks it (ground combat). 1 when a target was chosen.
int ai_ground_attack_step(int race, unit* u, int range, int variant);
// Drops the hexes within the range of a hostile unit from the hex list (with
// refresh listed anew first) and moves the unit to the remaining hex
// farthest from its own. 1 when such a hex was found.
int ai_ground_withdraw_step(int race, unit* u, int range, int refresh);

// The invader's repeat state (space turn and count of invader turns in it),
// shared by every planet and race: back to its start at program start and
// with the rest of the computer players' state when a game starts or loads.
void ai_invader_repeat_reset();
