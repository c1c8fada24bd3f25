#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {
std::function<uint32_t()> g_source;
std::function<int64_t()> g_calendar;

uint32_t real_ms() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
  return static_cast<uint32_t>(ms / 10 * 10);
}
}  // namespace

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
