/*
 * Checks the heap's byte count and address range, two text helpers and the waiting functions. The
 * waits run on a fake clock that moves 10 ms at every read, so reads and idle passes can be
 * counted exactly without real time going by.
 */
#include "app/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/game_state.h"
#include "platform/clock.h"
#include "tests/support/fatal.h"

namespace {

// Holds the fast-mode bit for one scope and resets the idle pump at both ends, so that no call
// count leaks between tests.
struct FastMode {
  FastMode() {
    game_state.option_bits2 |= OPT2_FAST_MODE;
    reset_idle_pump();
  }
  ~FastMode() {
    game_state.option_bits2 &= ~OPT2_FAST_MODE;
    reset_idle_pump();
  }
};

struct FakeClock {
  uint32_t now = 1000;
  int reads = 0;
  FakeClock() {
    platform::set_clock_source([this] {
      ++reads;
      // Steps before it returns: the first read gives 1010, the second 1020.
      return now += 10;
    });
  }
  ~FakeClock() { platform::set_clock_source({}); }
};

}  // namespace

TEST(Memory, AllocationIsZeroedAndTracked) {
  int32_t before = bytes_in_use;
  auto* block = static_cast<uint8_t*>(mem_alloc_named(300, "test"));
  EXPECT_EQ(before + 300, bytes_in_use);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(0, block[i]);
  uintptr_t a = reinterpret_cast<uintptr_t>(block);
  EXPECT_EQ(1, is_heap_pointer(a));
  // The range includes both ends: the block's last byte and heap_high itself still count.
  EXPECT_EQ(1, is_heap_pointer(a + 299));
  EXPECT_EQ(1, is_heap_pointer(heap_low));
  EXPECT_EQ(1, is_heap_pointer(heap_high));
  EXPECT_EQ(0, is_heap_pointer(heap_high + 1));
  EXPECT_EQ(0, is_heap_pointer(0));
  mem_free_sized(block, 300, 0);
  EXPECT_EQ(before, bytes_in_use);
}

TEST(Memory, DupTextAndUpperText) {
  char* copy = dup_text("Hello, world");
  EXPECT_STREQ("Hello, world", copy);
  char* end = upper_text(copy);
  EXPECT_STREQ("HELLO, WORLD", copy);
  EXPECT_EQ(copy + std::strlen(copy), end);
  EXPECT_EQ('\0', *end);
  // The copy owns its terminator too: 12 characters make a block of 13 bytes.
  mem_free_sized(copy, std::strlen(copy) + 1, 0);
}

TEST(Memory, FastModeSkipsWaitsAndPumpsEveryHundredthCall) {
  FastMode fast;
  FakeClock clock;
  delay_ms(1000);
  EXPECT_EQ(0, clock.reads);  // returned at once, clock never read
  // 99 calls return after one comparison; the 100th does a pass.
  for (int i = 0; i < 99; ++i) EXPECT_EQ(0, idle_pump(1));
  EXPECT_EQ(0, idle_pump_passes());
  idle_pump(1);
  EXPECT_EQ(1, idle_pump_passes());
  // Calls 101 to 199, one short of the next hundred.
  for (int i = 0; i < 99; ++i) idle_pump(1);
  EXPECT_EQ(1, idle_pump_passes());
}

TEST(Memory, WaitZeroRunsOnePassUntilTheClockMoves) {
  FakeClock clock;
  reset_idle_pump();
  wait_ms(0, 1, 1);
  EXPECT_EQ(1, idle_pump_passes());  // the clock moved 10 ms after one pass
  // One read for the start and one after the pass.
  EXPECT_EQ(2, clock.reads);
}

TEST(Memory, WaitChecksItsRange) {
  EXPECT_FATAL(3855, wait_ms(-1, 0, 0));
  EXPECT_FATAL(3855, wait_ms(20000, 0, 0));
}
