// Sets of small positive numbers as plain arrays of 32-bit words. Bit
// numbers start at 1: bit n is bit (n - 1) mod 32 of word (n - 1) / 32, so
// hex h of a map is bit h + 1 and 0 can end a list of bit numbers. A set does
// not know its own size; callers pass the number of bits.
#pragma once
#include <cstdint>

#include "base/exception.h"

using bitset_word = uint32_t;

// Words needed for b bits: ceil(b / 32).
int bitset_words(int bits);
// A new zeroed set of bitset_words(bits) words from the tracked allocator;
// free it with mem_free_sized(set, bitset_words(bits) * 4, code).
bitset_word* bitset_alloc(int bits);
void bitset_clear(bitset_word* set, int bits);
// Note the order: bit number first for set, reset and test. (Inline: the
// sight and range code test millions of bits a turn.)
inline void bitset_set(int n, bitset_word* set) {
  KV_CHECK(n > 0, 3185);
  KV_CHECK(set != nullptr, 3084);
  set[(n - 1) / 32] |= uint32_t{1} << ((n - 1) % 32);
}
inline void bitset_reset(int n, bitset_word* set) {
  KV_CHECK(n > 0, 3184);
  KV_CHECK(set != nullptr, 3085);
  set[(n - 1) / 32] &= ~(uint32_t{1} << ((n - 1) % 32));
}
// -1 (all bits one) when bit n is set, else 0.
inline int bitset_test(int n, const bitset_word* set) {
  KV_CHECK(n > 0, 3183);
  KV_CHECK(set != nullptr, 3086);
  return (set[(n - 1) / 32] & (uint32_t{1} << ((n - 1) % 32))) ? -1 : 0;
}
// Writes the numbers of all set bits in ascending order, then a 0; returns 0.
// out must have room for bitset_count + 1 entries.
int bitset_list(uint16_t* out, const bitset_word* set, int bits);
int bitset_count(const bitset_word* set, int bits);
