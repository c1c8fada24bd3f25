// The one monotonic millisecond clock of the program, in 10 ms steps.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since the clock was first read, rounded down to 10 ms.
uint32_t now_ms();
// Replaces the clock source (tests); an empty function restores the real one.
void set_clock_source(std::function<uint32_t()> source);
void sleep_ms(uint32_t ms);

// Calendar time in seconds since 1970 (the time saved games record).
int64_t calendar_seconds();
// Replaces the calendar source (tests); an empty function restores the real one.
void set_calendar_source(std::function<int64_t()> source);

}  // namespace platform
