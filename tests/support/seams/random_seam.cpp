/*
 * Stands in front of the random functions so that a scripted source can replace raw values and an
 * observer can see counted draws. The three draw wrappers note the counter random_draws, run the
 * real function and pass the request to tell, which adds the raw value. Source and observer are
 * independent globals and stay set until replaced.
 */
#include "tests/support/seams/random_seam.h"

#include <cstdint>

#include "base/random.h"

// The wrapped game functions (the linker's names for them).
int real_random_generator_next() __asm__("__real__Z21random_generator_nextv");
int wrap_random_generator_next() __asm__("__wrap__Z21random_generator_nextv");
int real_random_range(int low, int high) __asm__("__real__Z12random_rangeii");
int wrap_random_range(int low, int high) __asm__("__wrap__Z12random_rangeii");
double real_random_unit() __asm__("__real__Z11random_unitv");
double wrap_random_unit() __asm__("__wrap__Z11random_unitv");
double real_random_chance(double p) __asm__("__real__Z13random_chanced");
double wrap_random_chance(double p) __asm__("__wrap__Z13random_chanced");

namespace {

std::function<int()> g_source;
std::function<void(const random_draw_info&)> g_observer;

// Tells the observer of the draw when the call made one.
void tell(int32_t draws_before, random_draw_info info) {
  // An unchanged counter means the call returned without drawing, so random_last does not belong
  // to it and nothing is reported.
  if (!g_observer || random_draws == draws_before) return;
  info.value = random_last;
  g_observer(info);
}

}  // namespace

// The mask keeps scripted values within 0..32767: 32768 becomes 0 and -1 becomes 32767.
int wrap_random_generator_next() { return g_source ? (g_source() & 0x7FFF) : real_random_generator_next(); }

int wrap_random_range(int low, int high) {
  const int32_t before = random_draws;
  const int r = real_random_range(low, high);
  tell(before, {random_draw_info::RANGE, low, high, 0.0, 0});
  return r;
}

double wrap_random_unit() {
  const int32_t before = random_draws;
  const double r = real_random_unit();
  tell(before, {random_draw_info::UNIT, 0, 0, 0.0, 0});
  return r;
}

double wrap_random_chance(double p) {
  const int32_t before = random_draws;
  const double r = real_random_chance(p);
  tell(before, {random_draw_info::CHANCE, 0, 0, p, 0});
  return r;
}

namespace kvtest {

void set_random_source(std::function<int()> source) { g_source = std::move(source); }

void set_random_observer(std::function<void(const random_draw_info&)> observer) { g_observer = std::move(observer); }

}  // namespace kvtest
