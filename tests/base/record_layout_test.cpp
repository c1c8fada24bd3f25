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

TEST(RecordLayout, OverlapAndOverrunAreInconsistent) {
  auto overlap = kv::Layout<Sample>(8).i32(0, &Sample::a).i16(2, &Sample::b);
  EXPECT_FALSE(overlap.consistent());
  auto overrun = kv::Layout<Sample>(4).i32(2, &Sample::a);
  EXPECT_FALSE(overrun.consistent());
}

}  // namespace
