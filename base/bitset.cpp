/*
 * Sizes, allocates, clears, lists and counts bit sets; whole words are scanned, so stray bits
 * beyond the given count in the last word are included.
 */
#include "base/bitset.h"

#include "base/exception.h"
#include "base/memory.h"

// Rounds up: 32 bits need one word, 33 need two.
int bitset_words(int bits) { return bits <= 0 ? 0 : (bits + 31) / 32; }

bitset_word* bitset_alloc(int bits) {
  return static_cast<bitset_word*>(
      mem_alloc_named(static_cast<size_t>(bitset_words(bits)) * sizeof(bitset_word), "bitset"));
}

void bitset_clear(bitset_word* set, int bits) {
  int words = bitset_words(bits);
  for (int i = 0; i < words; ++i) set[i] = 0;
}

int bitset_list(uint16_t* out, const bitset_word* set, int bits) {
  KV_CHECK(set != nullptr, 3089);
  KV_CHECK(out != nullptr, 3090);
  int words = bitset_words(bits);
  for (int i = 0; i < words; ++i) {
    uint32_t w = set[i];
    // Stops once no bits remain; the lowest bit of word 1 gives 32 + 1 = 33.
    for (int bit = 1; w != 0; ++bit, w >>= 1)
      if (w & 1) *out++ = static_cast<uint16_t>(32 * i + bit);
  }
  *out = 0;
  return 0;
}

int bitset_count(const bitset_word* set, int bits) {
  int words = bitset_words(bits);
  int count = 0;
  for (int i = 0; i < words; ++i)
    for (uint32_t w = set[i]; w != 0; w >>= 1) count += static_cast<int>(w & 1);
  return count;
}
