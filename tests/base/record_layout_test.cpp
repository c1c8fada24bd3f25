/*
 * Tests kv::Layout, which ties the members of a struct to byte offsets in a record of fixed size.
 * A layout is built by chaining a call for each field, checked with consistent(), and then used to
 * write a struct to bytes and read it back. The cases cover signed and array fields, a pointer
 * handled by callbacks, and layouts whose fields collide or leave the record.
 */
#include "base/record_layout.h"

#include <gtest/gtest.h>

namespace {

struct Sample {
  int32_t a = 0;
  int16_t b = 0;
  uint8_t c = 0;
  int16_t arr[3] = {};
  char name[4] = {};
};

const kv::Layout<Sample>& sample_layout() {
  // The fields meet without gaps, 4 + 2 + 1 + 3 * 2 + 4 = 17 bytes, so the 16-bit array starts at
  // the odd offset 7.
  static const auto l = kv::Layout<Sample>(17)
                            .i32(0, &Sample::a)
                            .i16(4, &Sample::b)
                            .u8(6, &Sample::c)
                            .array(7, &Sample::arr, 2)
                            .bytes(13, &Sample::name);
  return l;
}

TEST(RecordLayout, WritesLittleEndianAndReadsBack) {
  Sample s;
  s.a = -2;
  s.b = 0x1234;
  s.c = 0xAB;
  s.arr[0] = -1;
  s.arr[2] = 7;
  std::memcpy(s.name, "abc", 4);
  ASSERT_TRUE(sample_layout().consistent());
  std::vector<uint8_t> bytes = sample_layout().write(s);
  const std::vector<uint8_t> want = {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xAB, 0xFF, 0xFF,
                                     0,    0,    7,    0,    'a',  'b',  'c',  0};
  EXPECT_EQ(want, bytes);
  Sample back;
  sample_layout().read(back, bytes.data());
  EXPECT_EQ(s.a, back.a);
  EXPECT_EQ(s.b, back.b);
  EXPECT_EQ(s.c, back.c);
  EXPECT_EQ(-1, back.arr[0]);
  EXPECT_EQ(7, back.arr[2]);
  EXPECT_STREQ("abc", back.name);
}

// Reading only the values leaves the id words to the reader, which links
// the records itself: every other field reads as a whole read gives it.
TEST(RecordLayout, ReadingTheValuesLeavesTheIdWords) {
  struct Linked {
    int32_t a = 0;
    const void* next = nullptr;
    int32_t b = 0;
  };
  int target = 0;
  auto layout = kv::Layout<Linked>(12)
                    .i32(0, &Linked::a)
                    .id_word(4, [](const Linked&, uint8_t* o) { kv::put_le(o, 99, 4); },
                             [&target](Linked& r, const uint8_t*) { r.next = &target; })
                    .i32(8, &Linked::b);
  ASSERT_TRUE(layout.consistent());
  const std::vector<uint8_t> bytes = {5, 0, 0, 0, 99, 0, 0, 0, 0xF9, 0xFF, 0xFF, 0xFF};
  Linked whole, values;
  const int kept = 0;
  // Neither null nor the target, so the check notices a link that read_values either cleared or
  // set.
  values.next = &kept;
  layout.read(whole, bytes.data());
  layout.read_values(values, bytes.data());
  EXPECT_EQ(&target, whole.next);
  EXPECT_EQ(&kept, values.next);
  EXPECT_EQ(whole.a, values.a);
  EXPECT_EQ(whole.b, values.b);
  EXPECT_EQ(-7, values.b);
  EXPECT_EQ(bytes, layout.write(values));
}

TEST(RecordLayout, OverlapAndOverrunAreInconsistent) {
  // The first field covers bytes 0 to 3, and the second starts inside it at 2.
  auto overlap = kv::Layout<Sample>(8).i32(0, &Sample::a).i16(2, &Sample::b);
  EXPECT_FALSE(overlap.consistent());
  // Bytes 2 to 5 do not fit into a record of 4.
  auto overrun = kv::Layout<Sample>(4).i32(2, &Sample::a);
  EXPECT_FALSE(overrun.consistent());
}

}  // namespace
