/*
 * Three empty bodies: no argument is read and nothing changes.
 */
#include "ai/standins_ground.h"

void ai_ground_fire_support_steps(int, unit*) {}
void ai_ground_air_steps(int, unit*) {}
void ai_ground_destination_steps(int, unit*) {}
