// The one monotonic millisecond clock of the program, in 10 ms steps.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since the clock was first read, rounded down to 10 ms.
uint32_t now_ms();
// Whether now_ms() - start (start a value now_ms gave) is at least ms; when
// it is, *now gets the now_ms() read that told. The same answer as that read,
// but long before the moment comes the system's cheap coarse clock (behind
// the precise one by a timer tick or two, far less than its margin here)
// tells that it has not come, without the precise read.
bool ms_passed_since(uint32_t start, uint32_t ms, uint32_t* now);
// Replaces the clock source (tests); an empty function restores the real one.
void set_clock_source(std::function<uint32_t()> source);
void sleep_ms(uint32_t ms);

// Calendar time in seconds since 1970 (the time saved games record).
int64_t calendar_seconds();
// Replaces the calendar source (tests); an empty function restores the real one.
void set_calendar_source(std::function<int64_t()> source);

}  // namespace platform
