// The game's one random generator. Every chance in the game is drawn here, so
// that a seed reproduces a game exactly (the computer players reseed it at the
// start of their turns).
#pragma once
#include <cstdint>

// Draw statistics since the last seeding.
extern int32_t random_draws;
extern uint32_t random_checksum;
extern int32_t random_last;

// An integer in [low, high], both included. low == high returns low without
// drawing; low > high is fatal (3083).
int random_range(int low, int high);
// A value from 0.0 to 1.0, both included (draw / 32767).
double random_unit();
// 1.0 when a random_unit draw is below p, else 0.0.
double random_chance(double p);
// Seeds the generator (0: from the time of day; in a network game from the
// last draw) and resets the statistics; returns the seed used.
uint32_t random_seed(uint32_t seed);
// One raw value 0..32767 straight from the generator, not counted in the
// statistics (the combat odds preview takes one to reseed with afterwards).
int random_raw();
// The generator's state word.
uint32_t random_state();
