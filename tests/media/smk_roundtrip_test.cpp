// The builder's encoder and the game's player agree: a hand-assembled video
// byte for byte, and frame-exact round trips of generated videos in every
// mode the encoder offers.
#include <gtest/gtest.h>

#include <algorithm>

#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "tests/media/smk_fixtures.h"
#include "tools/builder/video/smk_encoder.h"

namespace {

using mkdata::SmkFrame;
using mkdata::SmkOptions;

std::vector<uint8_t> hand_assembled_4x4() {
  std::vector<uint8_t> f = {'S', 'M', 'K', '2', 4, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0,  // magic, width, height, frames
                            100, 0, 0, 0, 0, 0, 0, 0};                              // 100 ms a frame, flags
  f.resize(52, 0);                                                                   // audio sizes
  for (uint8_t b : {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0})   // tree bytes, tree sizes
    f.push_back(b);
  f.resize(104, 0);  // audio rates, reserved
  for (uint8_t b : {8, 0, 0, 0, 1}) f.push_back(b);  // frame size 8, type: palette
  // Trees: mask, colour-pair and pixel-pair absent (0, 0, 0); the type tree
  // present (1) with a one-leaf low-byte tree 0x03 and high-byte tree 0x3D,
  // escapes 0, 1, 2 and one leaf (coded in no bits), closing bit.
  for (uint8_t b : {0xD8, 0x80, 0x7A, 0x00, 0x00, 0x04, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00}) f.push_back(b);
  // Frame: palette chunk of 2 x 4 bytes: keep 61, set (63, 0, 0), keep 128,
  // keep 66, padding. The picture needs no bits.
  for (uint8_t b : {0x02, 0xBC, 0x3F, 0x00, 0x00, 0xFF, 0xC1, 0x00}) f.push_back(b);
  return f;
}

TEST(SmkRoundTrip, HandAssembledFourByFourEqualsTheEncoderAndFillsOneBlock) {
  SmkOptions o;
  o.width = o.height = 4;
  SmkFrame frame;
  frame.pixels.assign(16, 0x3D);
  frame.palette[0x3D] = {63, 0, 0};
  const std::vector<uint8_t> hand = hand_assembled_4x4();
  ASSERT_EQ(hand, mkdata::encode_smk(o, {frame}));

  smktest::VideoFolder folder;
  video* v = folder.open(hand);
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(63, v->palette[3 * 0x3D]);
  const auto pictures = smktest::play(v, 1);
  ASSERT_EQ(1u, pictures.size());
  EXPECT_EQ(std::vector<uint8_t>(16, 0x3D), pictures[0]);
  smk_close(v);
}

struct RoundTripCase {
  const char* name;
  uint32_t width, height;
  size_t frames;
  smktest::BlockMix mix;
  bool ring;
  uint32_t line_mode;
  bool escapes;
  bool full_only;
  int32_t frame_rate;
};

class SmkRoundTripCases : public ::testing::TestWithParam<RoundTripCase> {};

// The picture the target shows for a coded picture in a line mode.
std::vector<uint8_t> on_target(const std::vector<uint8_t>& coded, uint32_t width, uint32_t line_mode,
                               const std::vector<uint8_t>& before) {
  if (line_mode == 0) return coded;
  std::vector<uint8_t> out = before;
  const size_t rows = coded.size() / width;
  for (size_t r = 0; r < rows; ++r) {
    std::copy_n(coded.begin() + static_cast<ptrdiff_t>(r * width), width,
                out.begin() + static_cast<ptrdiff_t>(2 * r * width));
    if (line_mode == 4)
      std::copy_n(coded.begin() + static_cast<ptrdiff_t>(r * width), width,
                  out.begin() + static_cast<ptrdiff_t>((2 * r + 1) * width));
  }
  return out;
}

TEST_P(SmkRoundTripCases, EveryFrameComesBackExactly) {
  const RoundTripCase& c = GetParam();
  SmkOptions o;
  o.width = c.width;
  o.height = c.height;
  o.ring_frame = c.ring;
  o.line_mode = c.line_mode;
  o.escapes = c.escapes;
  o.full_blocks_only = c.full_only;
  o.frame_rate = c.frame_rate;
  const auto frames = smktest::random_frames(c.width, c.height, c.frames, c.mix, 1234);
  const std::vector<uint8_t> file = mkdata::encode_smk(o, frames);
  smktest::VideoFolder folder;
  for (uint32_t flags : {0u, uint32_t{SMK_WHOLE_FILE}}) {
    video* v = folder.open(file, flags);
    ASSERT_NE(nullptr, v) << c.name;
    // Two loops: the second starts from the ring frame or from frame 0.
    const size_t shown = 2 * c.frames;
    const auto pictures = smktest::play(v, shown);
    ASSERT_EQ(shown, pictures.size());
    std::vector<uint8_t> before(pictures[0].size(), 0);
    for (size_t k = 0; k < shown; ++k) {
      const size_t f = k % c.frames;
      const std::vector<uint8_t> want = on_target(frames[f].pixels, c.width, c.line_mode, before);
      ASSERT_EQ(want, pictures[k]) << c.name << " frame " << k << " flags " << flags;
      before = pictures[k];
    }
    smk_close(v);
  }
}

const smktest::BlockMix kMixed{};
const smktest::BlockMix kFewColours{1, 1, 1, 1, 5};
const smktest::BlockMix kMostlyKept{12, 1, 1, 1, 256};
const smktest::BlockMix kFillsOnly{0, 1, 0, 0, 3};

INSTANTIATE_TEST_SUITE_P(
    Generated, SmkRoundTripCases,
    ::testing::Values(RoundTripCase{"random block mix", 64, 48, 6, kMixed, false, 0, true, false, 100},
                      RoundTripCase{"few colours", 36, 20, 5, kFewColours, false, 0, true, false, -6667},
                      RoundTripCase{"skips across frames", 128, 64, 8, kMostlyKept, false, 0, true, false, 0},
                      RoundTripCase{"runs across rows", 40, 40, 3, kFillsOnly, false, 0, true, false, 50},
                      RoundTripCase{"ring loop", 48, 32, 5, kMixed, true, 0, true, false, 100},
                      RoundTripCase{"interlaced", 32, 16, 4, kMixed, false, 2, true, false, 100},
                      RoundTripCase{"doubled", 32, 16, 4, kMixed, true, 4, true, false, 100},
                      RoundTripCase{"without escapes", 64, 32, 4, kFewColours, false, 0, false, false, 100},
                      RoundTripCase{"full blocks only", 48, 24, 3, kMixed, false, 0, true, true, 100},
                      RoundTripCase{"one block", 4, 4, 3, kMixed, true, 0, true, false, 100}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) {
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST(SmkRoundTrip, BottomUpTargetHoldsTheRowsUpsideDown) {
  SmkOptions o;
  o.width = 16;
  o.height = 8;
  const auto frames = smktest::random_frames(16, 8, 3, kMixed, 99);
  smktest::VideoFolder folder;
  video* v = folder.open(mkdata::encode_smk(o, frames));
  ASSERT_NE(nullptr, v);
  // A 20 x 12 buffer with the video at (2, 3), rows stored bottom first.
  std::vector<uint8_t> buffer(20 * 12, 0xEE);
  ASSERT_EQ(1, smk_set_target(1, buffer.data(), 12, 20, 3, 2, v));
  for (const SmkFrame& f : frames) {
    smk_decode_frame(v);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool inside = x >= 2 && x < 18 && y >= 3 && y < 11;
        const uint8_t want = inside ? f.pixels[static_cast<size_t>((y - 3) * 16 + x - 2)] : 0xEE;
        ASSERT_EQ(want, buffer[static_cast<size_t>((11 - y) * 20 + x)]) << x << "," << y;
      }
    smk_advance(v);
  }
  smk_close(v);
}

}  // namespace
