#include "base/random.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "platform/clock.h"

int32_t random_draws = 0;
uint32_t random_checksum = 0;
int32_t random_last = 0;

namespace {

uint32_t generator_state = 1;
std::function<int()> scripted_source;
std::function<void(const random_draw_info&)> draw_observer;

// The C library's generator of the original program: a linear congruential
// step, 15 bits of output.
int next_value() {
  generator_state = generator_state * 1103515245u + 12345u;
  return static_cast<int>((generator_state >> 16) & 0x7FFF);
}

int counted_draw(random_draw_info info) {
  ++random_draws;
  int v = scripted_source ? (scripted_source() & 0x7FFF) : next_value();
  if (draw_observer) {
    info.value = v;
    draw_observer(info);
  }
  random_last = v;
  random_checksum ^= static_cast<uint32_t>(v);
  return v;
}

}  // namespace

int random_range(int low, int high) {
  if (low == high) return low;
  KV_CHECK(low < high, 3083);
  int v = counted_draw({random_draw_info::RANGE, low, high, 0.0, 0});
  // The width can exceed int for extreme bounds; take it in 64 bits.
  int64_t width = static_cast<int64_t>(high) - low + 1;
  return static_cast<int>(low + v % width);
}

double random_unit() { return counted_draw({random_draw_info::UNIT, 0, 0, 0.0, 0}) / 32767.0; }

double random_chance(double p) {
  return counted_draw({random_draw_info::CHANCE, 0, 0, p, 0}) / 32767.0 < p ? 1.0 : 0.0;
}

uint32_t random_seed(uint32_t seed) {
  if (seed == 0) {
    if (game_state.option_bits & OPT_NETWORK)
      seed = random_last > 1 ? static_cast<uint32_t>(random_last) : 12580u;
    else
      seed = static_cast<uint32_t>(platform::calendar_seconds());  // the game's one calendar clock
  }
  generator_state = seed;
  random_draws = 0;
  random_checksum = 0;
  random_last = 0;
  return seed;
}

int random_raw() { return next_value(); }

uint32_t random_state() { return generator_state; }

void random_set_source(std::function<int()> source) { scripted_source = std::move(source); }

void random_set_observer(std::function<void(const random_draw_info&)> observer) {
  draw_observer = std::move(observer);
}
