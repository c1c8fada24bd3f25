// How a computer player develops its planets: militia, the economic
// buildings every planet keeps, Tech Facilities, and the count of enemy
// planets it knows of.
#pragma once
#include <cstdint>

struct map_record;

// Up to five class purchases of Mil Infantry and Mil Artillery toward n/2, n
// and 3n/2 (n: the race's city count), the later ones by chance; stops when
// the budget falls below 10 or the RP to 10 or less.
void ai_buy_militia(map_record* planet, int race, int n, int32_t* budget);
// At least one Mine, Factory, Plant, BioDome and Military Complex, and one
// more building chosen by the planet's terrain. 1 when it started a purchase.
int ai_keep_economy(map_record* planet, int race, int32_t* budget);
// A Tech Facility for a planet with three own cities or more, the AI bank
// lent to the RP for it; with no free hex a surplus building is disbanded
// first. 1 when one was bought.
int ai_buy_tech_facility(map_record* planet, int race);
// The explored planets of the races hostile to the race (other -1) or of one
// race.
int count_known_enemy_planets(int race, int other);
