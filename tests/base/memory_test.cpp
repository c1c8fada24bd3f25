/*
 * Checks that a named heap block arrives zeroed, counts in bytes_in_use until it is freed with its
 * size, and lies within the inclusive range from heap_low to heap_high. A second test upper-cases
 * a duplicated text in place.
 */
#include "base/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/text.h"

TEST(Memory, AllocationIsZeroedAndTracked) {
  int32_t before = bytes_in_use;
  auto* block = static_cast<uint8_t*>(mem_alloc_named(300, "test"));
  EXPECT_EQ(before + 300, bytes_in_use);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(0, block[i]);
  uintptr_t a = reinterpret_cast<uintptr_t>(block);
  EXPECT_EQ(1, is_heap_pointer(a));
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
  // The size given back includes the terminator: 12 characters and 1 make 13.
  mem_free_sized(copy, std::strlen(copy) + 1, 0);
}

