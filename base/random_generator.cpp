/*
 * One state word feeds counted and raw draws alike, so a random_raw call also shifts what the next
 * counted draw returns.
 */
#include "base/random_generator.h"

#include "base/random.h"

namespace {

uint32_t generator_state = 1;

int step() {
  generator_state = generator_state * 1103515245u + 12345u;
  return static_cast<int>((generator_state >> 16) & 0x7FFF);
}

}  // namespace

int random_generator_next() { return step(); }

void random_generator_seed(uint32_t state) { generator_state = state; }

int random_raw() { return step(); }

uint32_t random_state() { return generator_state; }
