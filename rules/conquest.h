// Planet conquest and the end of an invasion: the fall of an invaded planet
// is announced and the planet handed to the winner, who captures the
// installations on it and the Space Docks next to it; a failed invasion
// ends the planet's battle.
#pragma once

struct map_record;

// The race takes the planet: the losers' installations and Space Docks
// change hands, their other units are destroyed, and the planet is the
// race's. quiet 1 shows nothing. A nested call does nothing.
void conquer_planet(map_record* planet, int race, int quiet);
// The installations of other races on the planet and the Space Docks of
// other races next to its space hex change to the race's types of the same
// class and tech level.
void capture_planet_installations(map_record* planet, int race);
// Announces the fall of the current map and starts the conquest step
// (on the transport screen the planet is conquered at once).
void planet_falls();
// The conquest step of the side machine: the planet goes to its invader,
// and an eliminated former owner is announced.
void planet_conquered_step();
// The invasion of the current map has failed: the battle ends and the turn
// control goes on with the side that is left.
void end_planet_battle();
// The same for the planet where the invader lost its last unit, which need
// not be the current map (a computer's landing nobody watches).
void end_planet_battle(map_record* planet);
// 1 while conquer_planet runs.
int conquest_running();
// Clears the re-entry guards (world reset).
void reset_conquest_guards();
