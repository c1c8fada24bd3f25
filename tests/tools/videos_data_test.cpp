// The builder's videos, read back and played through the game's own player:
// the palette source, the intro, credits and end videos in their frame, and
// a looping ship video for every information video number.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "media/smk_audio.h"
#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "platform/paths.h"
#include "tests/support/built_data.h"
#include "tests/support/fatal.h"
#include "tools/builder/video/smk_audio_encoder.h"
#include "tools/builder/video/smk_encoder.h"
#include "world/unit_types.h"

namespace {

class VideosData : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_base_dir(kvtest::shared_data_dir()); }
  void TearDown() override { platform::set_base_dir("."); }
};

// "PALETTE.BMP"'s colours as 6-bit components.
std::vector<uint8_t> bmp_palette() {
  std::ifstream f(kvtest::shared_data_dir() + "/PALETTE.BMP", std::ios::binary);
  const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> out;
  for (size_t i = 0; i < 256; ++i) {
    const uint8_t* e = &bmp[54 + 4 * i];
    out.insert(out.end(), {static_cast<uint8_t>(e[2] >> 2), static_cast<uint8_t>(e[1] >> 2), static_cast<uint8_t>(e[0] >> 2)});
  }
  return out;
}

// Plays `frames` frames into a 640 x 480 back buffer with the video at
// (x, y), its colours mapped onto x.smk's; false when it does not fit or
// the remap changed a colour.
bool plays_in_back_buffer(const std::string& path, int x, int y, size_t frames) {
  video* v = smk_open(0, 0, path.c_str());
  video* x_smk = smk_open(0, 0, "shapes\\x.smk");
  if (!v || !x_smk) return false;
  smk_remap_palette(0, 256, x_smk->palette, v);
  smk_close(x_smk);
  std::vector<uint8_t> back(640 * 480, 0), plain(640 * 480, 0);
  video* same = smk_open(0, 0, path.c_str());
  bool ok = smk_set_target(0, back.data(), 480, 640, y, x, v) && smk_set_target(0, plain.data(), 480, 640, y, x, same);
  for (size_t k = 0; ok && k < frames; ++k) {
    smk_decode_frame(v);
    smk_decode_frame(same);
    ok = back == plain;  // the remap onto the game palette is exact
    smk_advance(v);
    smk_advance(same);
  }
  smk_close(v);
  smk_close(same);
  return ok;
}

std::vector<uint8_t> file_bytes(const std::string& rel) {
  std::ifstream f(kvtest::shared_data_dir() + "/" + rel, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The format of a track as its header word gives it.
mkdata::SmkAudioFormat audio_format(uint32_t word) {
  mkdata::SmkAudioFormat f;
  f.rate = word & SMK_AUDIO_RATE_MASK;
  f.sixteen = word & SMK_AUDIO_16BIT;
  f.stereo = word & SMK_AUDIO_STEREO;
  f.packed = word & SMK_AUDIO_PACKED;
  return f;
}

// Plays the whole video and codes the pictures, palettes and sound it
// played again with the builder's encoder.
std::vector<uint8_t> decoded_and_coded_again(const std::string& game_path) {
  video* v = smk_open(0, 0, game_path.c_str());
  if (!v) return {};
  mkdata::SmkOptions o;
  o.width = v->header.width;
  o.height = v->header.height;
  o.frame_rate = v->header.frame_rate;
  o.ring_frame = v->header.flags & SMK_HAS_RING_FRAME;
  o.line_mode = v->header.flags & SMK_LINE_MODE_MASK;
  for (int t = 0; t < kSmkTracks; ++t) {
    o.audio_size[t] = v->header.audio_size[t];
    o.audio_rate[t] = v->header.audio_rate[t];
  }
  std::vector<mkdata::SmkFrame> frames(v->header.frame_count);
  std::vector<uint8_t> screen(size_t{o.width} * o.height);
  smk_set_target(0, screen.data(), static_cast<int32_t>(o.height), static_cast<int32_t>(o.width), 0, 0, v);
  for (mkdata::SmkFrame& f : frames) {
    smk_decode_frame(v);
    f.pixels = screen;
    for (size_t i = 0; i < 256; ++i) f.palette[i] = {v->palette[3 * i], v->palette[3 * i + 1], v->palette[3 * i + 2]};
    for (int t = 0; t < kSmkTracks; ++t) {
      if (!v->audio_chunk[t]) continue;
      std::vector<uint8_t> pcm(1 << 20);
      pcm.resize(smk_get_audio(SMK_TRACK0 << t, pcm.data(), static_cast<uint32_t>(pcm.size()), v));
      f.audio[t] = mkdata::smk_audio_chunk(audio_format(o.audio_rate[t]), pcm);
    }
    smk_advance(v);
  }
  smk_close(v);
  return mkdata::encode_smk(o, frames);
}

TEST_F(VideosData, PlayedVideosCodeAgainToTheSameBytes) {
  // The encoder is lossless and always makes the same file of the same
  // pictures and sound: the player showed exactly the pictures the builder
  // drew and decoded exactly the sound it made.
  std::vector<std::string> names = {"shapes/x.smk", "sinfo/intro.smk", "sinfo/credits.smk", "sinfo/end5.smk",
                                    "sinfo/sinfo1.smk", "sinfo/sinfo60.smk", "sinfo/sinfo150.smk"};
  for (const std::string& name : names) {
    const std::vector<uint8_t> original = file_bytes(name);
    ASSERT_GT(original.size(), 104u) << name;
    EXPECT_TRUE(original == decoded_and_coded_again(name)) << name;
  }
}

TEST_F(VideosData, PaletteSourceHoldsTheGamePalette) {
  video* v = smk_open(0, 0, "shapes\\x.smk");
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(bmp_palette(), std::vector<uint8_t>(v->palette, v->palette + 768));
  smk_close(v);
}

TEST_F(VideosData, ScreenVideosPlayInTheirFrameAndCloseAtTheirEnd) {
  std::vector<std::string> names = {"intro.smk", "credits.smk"};
  for (int r = 0; r < 7; ++r) names.push_back("end" + std::to_string(r) + ".smk");
  for (const std::string& name : names) {
    const std::string path = "sinfo\\" + name;
    video* v = smk_open(0, 0, path.c_str());
    ASSERT_NE(nullptr, v) << name;
    // Inside the black frame box (62, 16) 512 x 366 from (117, 51).
    EXPECT_LE(117 + v->header.width, 62u + 512) << name;
    EXPECT_LE(51 + v->header.height, 16u + 366) << name;
    EXPECT_GE(v->header.frame_count, 12u) << name;
    EXPECT_EQ(0u, v->header.flags & SMK_HAS_RING_FRAME) << name;
    const uint32_t frames = v->header.frame_count;
    smk_close(v);
    EXPECT_TRUE(plays_in_back_buffer(path, 117, 51, frames)) << name;
  }
}

TEST_F(VideosData, IntroAndEndVideosCarryTheirSoundTheOthersNone) {
  struct Case {
    std::string path;
    uint32_t track0;  // audio_rate of track 0; 0: no sound at all
  };
  const uint32_t packed = SMK_AUDIO_PRESENT | SMK_AUDIO_PACKED | 22050;
  std::vector<Case> cases = {{"sinfo\\intro.smk", packed | SMK_AUDIO_16BIT},
                             {"sinfo\\credits.smk", 0},
                             {"sinfo\\sinfo1.smk", 0},
                             {"shapes\\x.smk", 0}};
  for (int r = 0; r < 7; ++r) cases.push_back({"sinfo\\end" + std::to_string(r) + ".smk", packed});
  for (const Case& c : cases) {
    video* v = smk_open(0, 0, c.path.c_str());
    ASSERT_NE(nullptr, v) << c.path;
    EXPECT_EQ(c.track0, v->header.audio_rate[0]) << c.path;
    EXPECT_EQ(c.track0 ? 1 : 0, smk_has_audio(SMK_TRACK_BITS, v)) << c.path;
    EXPECT_EQ(0, smk_has_audio(SMK_TRACK_BITS & ~uint32_t{SMK_TRACK0}, v)) << c.path;
    // The sound lasts as long as the pictures (a quarter of a second ahead
    // in the first frame) and is not silent.
    const uint32_t bytes_per_second = 22050 * (c.track0 & SMK_AUDIO_16BIT ? 2 : 1);
    uint64_t bytes = 0;
    int loud = 0;
    std::vector<uint8_t> pcm(1 << 18);
    for (uint32_t k = 0; k < v->header.frame_count; ++k) {
      const uint32_t n = smk_get_audio(SMK_TRACK0, pcm.data(), static_cast<uint32_t>(pcm.size()), v);
      if (k == 0 && c.track0) {
        EXPECT_GE(n, bytes_per_second / 4) << c.path;
      }
      bytes += n;
      for (uint32_t i = 0; i < n; ++i) loud += pcm[i] != (c.track0 & SMK_AUDIO_16BIT ? 0 : 128);
      smk_advance(v);
    }
    const uint64_t expected = uint64_t{bytes_per_second} * v->period * v->header.frame_count / 100000;
    if (c.track0) {
      EXPECT_GE(bytes, expected) << c.path;
      EXPECT_LE(bytes, expected + bytes_per_second / 4 + 4) << c.path;
      EXPECT_GT(loud, static_cast<int>(bytes / 2)) << c.path;
    } else {
      EXPECT_EQ(0u, bytes) << c.path;
    }
    smk_close(v);
  }
}

TEST_F(VideosData, EveryInformationVideoNumberHasALoopingVideo) {
  ASSERT_EQ(0, kvtest::load_built_definitions());
  std::set<int> numbers;
  // The file's records (the bombs the game adds have none).
  for (int k = 0; k < num_unit_types; ++k)
    if (unit_types[k].info_video > 0) numbers.insert(unit_types[k].info_video);
  kvtest::unload_built_definitions();
  platform::set_base_dir(kvtest::shared_data_dir());
  ASSERT_GT(numbers.size(), 100u);
  for (int n : numbers) {
    const std::string path = "sinfo\\sinfo" + std::to_string(n) + ".smk";
    video* v = smk_open(0, 0, path.c_str());
    ASSERT_NE(nullptr, v) << path;
    // Left of the statistics panel at x 463 and above the buttons.
    EXPECT_LE(25 + v->header.width, 463u) << path;
    EXPECT_LE(27 + v->header.height, 394u) << path;
    EXPECT_EQ(1u, v->header.flags & SMK_HAS_RING_FRAME) << path;
    const uint32_t frames = v->header.frame_count;
    smk_close(v);
    // Every tenth number is played twice round.
    if (n % 10 == 0) {
      EXPECT_TRUE(plays_in_back_buffer(path, 25, 27, 2 * frames + 1)) << path;
    }
  }
}

}  // namespace
