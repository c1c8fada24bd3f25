#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/screen_fixture.h"

// The answer is the one a read of now_ms gives at the call: on the real clock
// a "not yet" holds for the read made just before the call, a "passed" gives
// a read made between the reads before and after the call.
TEST(Clock, TimePassedAgreesWithTheReadsAroundTheCall) {
  const uint32_t base = platform::now_ms();
  for (const uint32_t back : {0u, 10u, 100u, 390u, 400u, 490u, 500u, 510u, 2000u, 100000u}) {
    for (const uint32_t ms : {0u, 10u, 100u, 500u, 1000u}) {
      const uint32_t start = base - back;
      const uint32_t before = platform::now_ms();
      uint32_t told = 7;
      const bool passed = platform::ms_passed_since(start, ms, &told);
      const uint32_t after = platform::now_ms();
      if (passed) {
        EXPECT_LE(before, told) << back << " " << ms;
        EXPECT_LE(told, after) << back << " " << ms;
        EXPECT_GE(told - start, ms) << back << " " << ms;
      } else {
        EXPECT_LT(before - start, ms) << back << " " << ms;
        EXPECT_EQ(7u, told) << back << " " << ms;
      }
    }
  }
  // A start ahead of the clock (from another clock) has passed long ago, as
  // the difference of the reads says.
  uint32_t told = 0;
  EXPECT_TRUE(platform::ms_passed_since(platform::now_ms() + 20, 500, &told));
}

TEST(Clock, AnInjectedClockAnswersAtEveryAsk) {
  kvtest::TestClock clock;
  struct Case {
    uint32_t now, start, ms;
    bool passed;
  };
  const Case cases[] = {
      {1000, 1000, 0, true}, {1000, 999, 1, true}, {1000, 600, 500, false}, {1100, 600, 500, true},
      {1000, 500, 500, true}, {1000, 1001, 500, true}, {1050, 600, 500, false},
  };
  for (const Case& c : cases) {
    clock.set(c.now);
    uint32_t told = 0;
    EXPECT_EQ(c.passed, platform::ms_passed_since(c.start, c.ms, &told)) << c.now << " " << c.start;
    EXPECT_EQ(c.passed ? c.now : 0u, told);
  }
}
