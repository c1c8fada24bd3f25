#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {
std::function<uint32_t()> g_source;
std::function<int64_t()> g_calendar;

int64_t clock_ns(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The monotonic clock (the steady clock's own), its first read the start.
int64_t start_ns() {
  static const int64_t start = clock_ns(CLOCK_MONOTONIC);
  return start;
}

uint32_t real_ms() {
  const int64_t ms = (clock_ns(CLOCK_MONOTONIC) - start_ns()) / 1000000;
  return static_cast<uint32_t>(ms / 10 * 10);
}

// How far now_ms may stand ahead of the coarse clock read as now_ms reads
// the precise one: the coarse clock is set at every timer tick, so it stands
// a tick or two behind; the margin allows ten ticks, 100 ms more and the 10 ms
// steps. -1 where there is no coarse clock or its ticks are long.
int64_t coarse_margin_ms() {
#ifdef CLOCK_MONOTONIC_COARSE
  static const int64_t margin = [] {
    timespec res{};
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &res) != 0 || res.tv_sec != 0 || res.tv_nsec > 20000000) return int64_t{-1};
    return 110 + 10 * ((static_cast<int64_t>(res.tv_nsec) + 999999) / 1000000);
  }();
  return margin;
#else
  return -1;
#endif
}

// now_ms() - start cannot yet be ms: start lies no later than the coarse
// clock in now_ms's steps (which is no later than now_ms), and now_ms is at
// most the margin past that.
bool surely_not_passed(uint32_t start, uint32_t ms) {
#ifdef CLOCK_MONOTONIC_COARSE
  const int64_t margin = coarse_margin_ms();
  if (margin < 0) return false;
  const int64_t coarse = (clock_ns(CLOCK_MONOTONIC_COARSE) - start_ns()) / 1000000;
  if (coarse < 0) return false;
  const uint32_t since = static_cast<uint32_t>(coarse / 10 * 10) - start;
  return since < 0x80000000u && since + static_cast<uint64_t>(margin) < ms;
#else
  (void)start;
  (void)ms;
  return false;
#endif
}
}  // namespace

bool ms_passed_since(uint32_t start, uint32_t ms, uint32_t* now) {
  if (!g_source && surely_not_passed(start, ms)) return false;
  const uint32_t t = now_ms();
  if (t - start < ms) return false;
  *now = t;
  return true;
}

uint32_t now_ms() { return g_source ? g_source() : real_ms(); }
void set_clock_source(std::function<uint32_t()> source) { g_source = std::move(source); }
void sleep_ms(uint32_t ms) {
  if (g_source) return;  // injected clocks do not wait
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t calendar_seconds() {
  if (g_calendar) return g_calendar();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
void set_calendar_source(std::function<int64_t()> source) { g_calendar = std::move(source); }

}  // namespace platform
