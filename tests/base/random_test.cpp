/*
 * Pins the random generator to exact values: the sequence of a seed, the bounds of random_range,
 * the scaling of random_unit and random_chance, and the choice made for seed 0. The generator
 * state, random_draws, random_last and random_checksum are global, and random_seed restarts them,
 * so a test seeds before it relies on them. A scripted source can stand in for the generator while
 * an observer records the draws.
 */
#include "base/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/game_state.h"
#include "tests/support/seams/random_seam.h"
#include "tests/support/fatal.h"

TEST(Random, SeedOneGivesTheLibrarySequence) {
  EXPECT_EQ(1u, random_seed(1));
  // state = state * 1103515245 + 12345; value = (state >> 16) & 0x7FFF
  const int expected[] = {16838, 5758, 10113, 17515, 31051};
  // This range spans 32768 values, so the remainder leaves a 15-bit draw unchanged and the raw
  // sequence shows.
  for (int v : expected) EXPECT_EQ(v, random_range(0, 32767));
  EXPECT_EQ(5, random_draws);
  EXPECT_EQ(31051, random_last);
  EXPECT_EQ(static_cast<uint32_t>(16838 ^ 5758 ^ 10113 ^ 17515 ^ 31051), random_checksum);
}

TEST(Random, SameSeedRepeatsAndSeedingResetsStatistics) {
  random_seed(4242);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(random_range(-10, 10));
  random_seed(4242);
  EXPECT_EQ(0, random_draws);
  EXPECT_EQ(0u, random_checksum);
  EXPECT_EQ(0, random_last);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(first[static_cast<size_t>(i)], random_range(-10, 10));
}

TEST(Random, RangeBounds) {
  random_seed(1);
  uint32_t before = random_state();
  EXPECT_EQ(5, random_range(5, 5));
  EXPECT_EQ(before, random_state());  // no draw
  EXPECT_EQ(0, random_draws);
  random_range(0, 1);
  EXPECT_EQ(1, random_draws);
  // Reversed bounds end in a fatal error, unlike equal bounds, which simply return the value.
  EXPECT_FATAL(3083, random_range(6, 5));
  for (int i = 0; i < 1000; ++i) {
    int v = random_range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 4);
  }
}

TEST(Random, UnitAndChance) {
  // Find a seed state whose next draw is 32767: random_unit gives exactly 1.0.
  random_seed(1);
  int draws_to_max = -1;
  // The index found equals the number of draws before the 32767, so repeating that many from the
  // same seed leaves the maximum as the next draw.
  for (int i = 0; i < 200000 && draws_to_max < 0; ++i)
    if (random_raw() == 32767) draws_to_max = i;
  ASSERT_GE(draws_to_max, 0);
  random_seed(1);
  for (int i = 0; i < draws_to_max; ++i) random_raw();
  EXPECT_EQ(1.0, random_unit());
  random_seed(1);
  for (int i = 0; i < draws_to_max; ++i) random_raw();
  EXPECT_EQ(0.0, random_chance(1.0));  // 1.0 is not below 1.0
  random_seed(7);
  // The comparison is strict, so even a draw of 0 fails: 0.0 is not below 0.0.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(0.0, random_chance(0.0));
  random_seed(1);
  EXPECT_DOUBLE_EQ(16838 / 32767.0, random_unit());
}

TEST(Random, SeedZeroUsesTheClock) {
  uint32_t seed = random_seed(0);
  EXPECT_NE(0u, seed);
  EXPECT_EQ(seed, random_state());
}

// In a network game seed 0 takes the last draw when it is above 1, else 12580.
TEST(Random, NetworkSeedFromTheLastDraw) {
  game_state.option_bits |= OPT_NETWORK;
  struct Case {
    int32_t last;
    uint32_t seed;
  };
  for (const Case c : {Case{0, 12580}, Case{1, 12580}, Case{2, 2}, Case{32767, 32767}}) {
    // Set anew for each case, because seeding resets random_last to 0.
    random_last = c.last;
    EXPECT_EQ(c.seed, random_seed(0)) << c.last;
    EXPECT_EQ(c.seed, random_state());
  }
  game_state.option_bits &= ~OPT_NETWORK;
}

TEST(Random, ScriptedSourceAndObserverSeeEveryDraw) {
  std::vector<random_draw_info> seen;
  int next = 0;
  // Three entries serve exactly three draws; if the equal bounds below drew as well, the source
  // would read past the array.
  const int script[] = {7, 32767, 16384};
  kvtest::set_random_source([&] { return script[next++]; });
  kvtest::set_random_observer([&](const random_draw_info& d) { seen.push_back(d); });
  uint32_t state = random_state();
  EXPECT_EQ(4, random_range(2, 6));          // 2 + 7 % 5
  EXPECT_DOUBLE_EQ(1.0, random_unit());
  EXPECT_DOUBLE_EQ(1.0, random_chance(0.6));  // 16384 / 32767 < 0.6
  EXPECT_EQ(4, random_range(4, 4));          // no draw
  // The hooks are global and refer to locals of this test, so they must be removed before it
  // returns.
  kvtest::set_random_source({});
  kvtest::set_random_observer({});
  EXPECT_EQ(state, random_state());
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(random_draw_info::RANGE, seen[0].kind);
  EXPECT_EQ(2, seen[0].low);
  EXPECT_EQ(6, seen[0].high);
  EXPECT_EQ(7, seen[0].value);
  EXPECT_EQ(random_draw_info::UNIT, seen[1].kind);
  EXPECT_EQ(random_draw_info::CHANCE, seen[2].kind);
  EXPECT_DOUBLE_EQ(0.6, seen[2].p);
}
