// The clock, the video player's memory callbacks and the CD-ROM query.
#include "media/input.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

TEST(InputClock, NowFollowsTheProgramClockInTenMillisecondSteps) {
  const uint32_t a = now_ms();
  EXPECT_EQ(0u, a % 10);
  uint32_t fake = 12340;
  platform::set_clock_source([&] { return fake; });
  EXPECT_EQ(12340u, now_ms());
  // The new value reaches now_ms because the lambda holds fake by reference; the source must
  // therefore be removed before fake goes out of scope.
  fake = 5;  // wrapped: callers compare by unsigned subtraction
  // The 5 arrives unrounded: 5 - 12340 modulo 2^32 is 0xFFFFCFD1.
  EXPECT_EQ(0xFFFFCFD1u, now_ms() - 12340u);
  platform::set_clock_source(nullptr);
}

TEST(InputMemory, SmkAllocBehavesAsNew) {
  // A size of 0 must still give a block, with room for the one byte written below.
  void* one = smk_alloc(0);
  ASSERT_NE(nullptr, one);
  static_cast<char*>(one)[0] = 1;
  smk_free(one);
  smk_free(nullptr);
  void* big = smk_alloc(1 << 20);
  ASSERT_NE(nullptr, big);
  smk_free(big);
}

TEST(InputCdrom, OnlyDAnswersAndOnlyWithTheDiscFolder) {
  kvtest::TempDir dir;
  platform::set_base_dir(dir.path());
  for (int drive = 0; drive < 26; ++drive) EXPECT_EQ(0, is_cdrom_drive(drive));
  dir.write("cd/track02.wav", "");
  // Drives count from A = 0, so D is 3.
  for (int drive = 0; drive < 26; ++drive) EXPECT_EQ(drive == 3 ? 1 : 0, is_cdrom_drive(drive)) << drive;
  platform::set_base_dir(".");
}

}  // namespace
