/*
 * Ranged, unit and chance draws all pass through counted_draw, which steps the generator and
 * updates the three statistics. random_seed restarts both together, so equal seeds followed by
 * equal calls give equal statistics.
 */
#include "base/random.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "base/random_generator.h"
#include "platform/clock.h"

int32_t random_draws = 0;
uint32_t random_checksum = 0;
int32_t random_last = 0;

namespace {

int counted_draw() {
  ++random_draws;
  const int v = random_generator_next();
  random_last = v;
  random_checksum ^= static_cast<uint32_t>(v);
  return v;
}

}  // namespace

int random_range(int low, int high) {
  if (low == high) return low;
  KV_CHECK(low < high, 3083);
  const int v = counted_draw();
  // The width can exceed int for extreme bounds; take it in 64 bits.
  int64_t width = static_cast<int64_t>(high) - low + 1;
  // With low 1, high 6 and a draw of 10, width is 6 and the result 1 + 10 % 6 = 5.
  return static_cast<int>(low + v % width);
}

double random_unit() { return counted_draw() / 32767.0; }

double random_chance(double p) { return counted_draw() / 32767.0 < p ? 1.0 : 0.0; }

uint32_t random_seed(uint32_t seed) {
  if (seed == 0) {
    // The last draw must be read before the reset below clears it; 0 or 1 gives 12580 instead.
    if (game_state.option_bits & OPT_NETWORK)
      seed = random_last > 1 ? static_cast<uint32_t>(random_last) : 12580u;
    else
      seed = static_cast<uint32_t>(platform::calendar_seconds());  // the game's one calendar clock
  }
  random_generator_seed(seed);
  random_draws = 0;
  random_checksum = 0;
  random_last = 0;
  return seed;
}

