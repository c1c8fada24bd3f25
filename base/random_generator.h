// The generator under the game's draws (base/random.h): the C library's
// linear congruential generator of the original program, 15 bits a step.
#pragma once
#include <cstdint>

// The next raw value 0..32767 of a counted draw.
int random_generator_next();
// Restarts the generator from the state word.
void random_generator_seed(uint32_t state);
