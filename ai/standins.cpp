#include "ai/standins.h"

void ai_merchants_turn(int) {}
void ai_planet_threats(int) {}

int ai_weakened_ship_block(unit*) { return 0; }
int ai_recon_patrol_block(unit*) { return 0; }
int ai_race4_torpedo_block(unit*) { return 0; }
int ai_race0_raider_block(unit*) { return 0; }
int ai_race6_torpedo_block(unit*, int) { return 0; }
int ai_tender_block(unit*) { return 0; }
