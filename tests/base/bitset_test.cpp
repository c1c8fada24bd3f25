/*
 * Checks sets of numbers packed into 32-bit words, where number n occupies bit (n - 1) % 32 of
 * word (n - 1) / 32. The caller supplies the size in bits to the functions that count, clear or
 * list a whole set, because the set itself doesn't store it.
 */
#include "base/bitset.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/memory.h"
#include "tests/support/fatal.h"

TEST(Bitset, WordCounts) {
  // Sizes round up to whole words: 15625 bits fill 488 words (15616 bits) and leave 9 bits for one
  // more.
  const struct {
    int bits, words;
  } cases[] = {{0, 0}, {1, 1}, {32, 1}, {33, 2}, {15625, 489}};
  for (const auto& c : cases) EXPECT_EQ(c.words, bitset_words(c.bits)) << c.bits;
}

TEST(Bitset, BitNumbersStartAtOne) {
  bitset_word set[2] = {};
  bitset_set(1, set);
  EXPECT_EQ(0x00000001u, set[0]);
  bitset_set(32, set);
  EXPECT_EQ(0x80000001u, set[0]);
  bitset_set(33, set);
  EXPECT_EQ(0x00000001u, set[1]);
  EXPECT_EQ(-1, bitset_test(32, set));  // -1, not 1
  EXPECT_EQ(0, bitset_test(2, set));
  bitset_reset(32, set);
  EXPECT_EQ(0x00000001u, set[0]);
  EXPECT_EQ(2, bitset_count(set, 64));
  bitset_clear(set, 64);
  EXPECT_EQ(0u, set[0] | set[1]);
}

TEST(Bitset, ListIsAscendingAndEndsWithZero) {
  int bits = 15625;
  bitset_word* set = bitset_alloc(bits);
  const int members[] = {1, 31, 32, 33, 700, 15625};
  for (int n : members) bitset_set(n, set);
  EXPECT_EQ(6, bitset_count(set, bits));
  // The filler is nonzero, so the 0 at out[6] must be the written terminator.
  std::vector<uint16_t> out(8, 0xFFFF);
  EXPECT_EQ(0, bitset_list(out.data(), set, bits));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(members[i], out[i]);
  EXPECT_EQ(0, out[6]);
  // The size handed back is in bytes: 489 words of 4 bytes, 1956.
  mem_free_sized(set, static_cast<size_t>(bitset_words(bits)) * 4, 0);
}

TEST(Bitset, NumberedChecks) {
  bitset_word set[1] = {};
  uint16_t out[2];
  EXPECT_FATAL(3185, bitset_set(0, set));
  EXPECT_FATAL(3084, bitset_set(1, nullptr));
  EXPECT_FATAL(3184, bitset_reset(-1, set));
  EXPECT_FATAL(3085, bitset_reset(1, nullptr));
  EXPECT_FATAL(3183, bitset_test(0, set));
  EXPECT_FATAL(3086, bitset_test(1, nullptr));
  EXPECT_FATAL(3089, bitset_list(out, nullptr, 32));
  EXPECT_FATAL(3090, bitset_list(nullptr, set, 32));
}
