#include "base/idle.h"

#include <gtest/gtest.h>

#include "base/game_state.h"
#include "platform/clock.h"
#include "tests/support/fatal.h"
#include "tests/support/idle_passes.h"

namespace {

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
      return now += 10;
    });
  }
  ~FakeClock() { platform::set_clock_source({}); }
};

}  // namespace

TEST(Idle, FastModeSkipsWaitsAndPumpsEveryHundredthCall) {
  FastMode fast;
  FakeClock clock;
  kvtest::IdlePassCounter passes;
  delay_ms(1000);
  EXPECT_EQ(0, clock.reads);  // returned at once, clock never read
  // 99 calls return after one comparison; the 100th does a pass.
  for (int i = 0; i < 99; ++i) EXPECT_EQ(0, idle_pump(1));
  EXPECT_EQ(0, passes.count());
  idle_pump(1);
  EXPECT_EQ(1, passes.count());
  for (int i = 0; i < 99; ++i) idle_pump(1);
  EXPECT_EQ(1, passes.count());
}

TEST(Idle, TicksAndPumpsShareTheFastModeCountAndNestedCallsCountNone) {
  FastMode fast;
  kvtest::IdlePassCounter passes;
  // Ticks and pumps count together: every hundredth call passes, whichever.
  for (int i = 0; i < 50; ++i) idle_tick();
  for (int i = 0; i < 49; ++i) idle_pump(1);
  EXPECT_EQ(0, passes.count());
  idle_tick();
  EXPECT_EQ(1, passes.count());
  // A call made while a pass runs neither passes nor counts.
  in_idle_pump = 1;
  for (int i = 0; i < 250; ++i) idle_tick();
  EXPECT_EQ(0, idle_pump(1));
  in_idle_pump = 0;
  EXPECT_EQ(1, passes.count());
  for (int i = 0; i < 99; ++i) idle_tick();
  EXPECT_EQ(1, passes.count());
  idle_tick();
  EXPECT_EQ(2, passes.count());
  // Out of fast mode every call is a pass.
  game_state.option_bits2 &= ~OPT2_FAST_MODE;
  for (int i = 0; i < 3; ++i) idle_tick();
  EXPECT_EQ(5, passes.count());
}

// Before each call the pump tells whether that call will run a pass: in fast
// mode the hundredth, nested never, out of fast mode every one.
TEST(Idle, ThePumpTellsWhetherItsNextCallPasses) {
  FastMode fast;
  kvtest::IdlePassCounter passes;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 150; ++i) {
      const bool due = idle_pump_due();
      const int before = passes.count();
      idle_tick();
      EXPECT_EQ(due, passes.count() > before) << "round " << round << ", call " << i;
      if (round == 1 && i == 120) in_idle_pump = 1;  // nested from here on
    }
    in_idle_pump = 0;
    if (round == 1) game_state.option_bits2 &= ~OPT2_FAST_MODE;
  }
  EXPECT_EQ(1 + 1 + 150, passes.count());
}

TEST(Idle, WaitZeroRunsOnePassUntilTheClockMoves) {
  FakeClock clock;
  reset_idle_pump();
  kvtest::IdlePassCounter passes;
  wait_ms(0, 1, 1);
  EXPECT_EQ(1, passes.count());  // the clock moved 10 ms after one pass
  EXPECT_EQ(2, clock.reads);
}

TEST(Idle, WaitChecksItsRange) {
  EXPECT_FATAL(3855, wait_ms(-1, 0, 0));
  EXPECT_FATAL(3855, wait_ms(20000, 0, 0));
}

namespace {
struct Calls {
  int polls = 0, media = 0, animations = 0, full = 0, cursor = 0;
  int changed = 0, dirty = 0;
};
Calls* g_calls = nullptr;

struct RecordingServices {
  Calls calls;
  RecordingServices() {
    g_calls = &calls;
    idle_services s;
    s.poll_event = [] { return ++g_calls->polls, 0; };
    s.cursor_dirty = [] { return g_calls->dirty; };
    s.service_media = [] { ++g_calls->media; };
    s.animate_map = [] { return ++g_calls->animations, g_calls->changed; };
    s.refresh_full = [] { ++g_calls->full; };
    s.refresh_cursor = [] { ++g_calls->cursor; };
    set_idle_services(s);
    reset_idle_pump();
  }
  ~RecordingServices() {
    set_idle_services({});
    g_calls = nullptr;
  }
};
}  // namespace

TEST(Idle, APassRunsTheRegisteredServices) {
  RecordingServices r;
  EXPECT_EQ(0, idle_pump(0));  // nothing changed: no copy at all
  EXPECT_EQ(1, r.calls.polls);
  EXPECT_EQ(1, r.calls.media);
  EXPECT_EQ(0, r.calls.animations);  // not asked to animate
  EXPECT_EQ(0, r.calls.full + r.calls.cursor);
  r.calls.dirty = 1;
  EXPECT_EQ(0, idle_pump(1));  // the cursor moved: only it is redrawn
  EXPECT_EQ(1, r.calls.animations);
  EXPECT_EQ(1, r.calls.cursor);
  r.calls.changed = 1;
  EXPECT_EQ(1, idle_pump(1));  // the map changed: the whole screen
  EXPECT_EQ(1, r.calls.full);
  EXPECT_EQ(1, r.calls.cursor);
  refresh_screen();
  EXPECT_EQ(2, r.calls.full);
}
