// Stand-ins for the ground tactics still to be built: the fire-support steps
// of artillery, AA and militia, the air steps of air units, and the
// destination and attack steps of every other class. Each ends the unit's
// handling for the turn without acting.
#pragma once

struct unit;

void ai_ground_fire_support_steps(int race, unit* u);
void ai_ground_air_steps(int race, unit* u);
void ai_ground_destination_steps(int race, unit* u);
