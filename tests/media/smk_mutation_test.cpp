// Damaged videos: parts that claim more than their frame, garbage pictures,
// and a seeded run of the builder's videos with bytes flipped, cut off or
// added, every frame played. Nothing may be read or written outside, and
// every refused or closed video gives back all it took.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "base/record_layout.h"
#include "media/input.h"
#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "tests/media/smk_fixtures.h"

namespace {

using smktest::Layout;

constexpr int kMargin = 8;

// Plays up to `frames` frames into a buffer with a guarded margin; false
// when anything outside the video's area changed.
bool play_guarded(video* v, size_t frames, std::mt19937* rng = nullptr) {
  const int w = static_cast<int>(v->header.width), h = static_cast<int>(v->header.height);
  const int pitch = w + 2 * kMargin, lines = h + 2 * kMargin;
  std::vector<uint8_t> buffer(size_t(pitch) * size_t(lines), 0xEE);
  if (!smk_set_target(0, buffer.data(), lines, pitch, kMargin, kMargin, v)) return false;
  smktest::FakeClock clock;
  for (size_t k = 0; k < frames; ++k) {
    // At 10 ms a poll this waits 500 ms at most, so a damaged frame rate can't hang the test;
    // after that the frame is decoded whether due or not.
    for (int polls = 0; smk_frame_due(v) && polls < 50; ++polls) clock.ms += 10;
    smk_decode_frame(v);
    while (smk_next_rect(k % 3 == 0 ? 1 : 0, v)) {
      if (v->rect_w == 0) continue;  // a palette change alone
      EXPECT_GE(v->rect_x, kMargin);
      EXPECT_LE(v->rect_x + v->rect_w, kMargin + w);
    }
    // Only the seeded run jumps, at about one frame in eight. With 5 table frames the numbers are
    // 0 to 7, so 0 and two past the end are tried as well.
    if (rng && (*rng)() % 8 == 0) smk_seek((*rng)() % (v->table_frames + 3), v);
    smk_advance(v);
  }
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < pitch; ++x) {
      const bool inside = x >= kMargin && x < kMargin + w && y >= kMargin && y < kMargin + h;
      if (!inside && buffer[size_t(y) * size_t(pitch) + size_t(x)] != 0xEE) return false;
    }
  return true;
}

struct DamagedCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Each case damages frames or their types but keeps the size table true, because Layout::bytes
// writes it from the parts. The file therefore has to open, and the test is whether chunk lengths
// are held to the frame's size.
TEST(SmkDamaged, PartsAndPicturesAreCutToTheirFrame) {
  mkdata::SmkOptions o;
  o.width = 32;
  o.height = 16;
  o.audio_rate[0] = SMK_AUDIO_PRESENT | 11025;
  auto frames = smktest::random_frames(32, 16, 4, smktest::BlockMix{}, 3);
  frames[1].audio[0] = std::vector<uint8_t>(40, 1);
  const Layout good = Layout::of(mkdata::encode_smk(o, frames));

  Layout long_palette = good;
  long_palette.frames[0][0] = 0xFF;  // 1020 bytes in a smaller frame
  Layout long_audio = good;
  // The audio length follows the palette chunk if type bit 0 announces one. That chunk's first
  // byte counts units of 4 bytes, so a 5 there moves the write 20 bytes on.
  kv::put_le(long_audio.frames[1].data() + (long_audio.types[1] & 1 ? 4 * long_audio.frames[1][0] : 0), 0xFFFFFF00u, 4);
  Layout short_audio = good;
  // Bit 1 announces audio in track 0, but the two bytes left can't hold its 4-byte length.
  short_audio.types[3] |= 2;  // an audio chunk announced in the last bytes
  short_audio.frames[3].resize(2);
  Layout wild_palette = good;
  // The 3 makes the chunk 12 bytes, the whole frame. Three 0xFF keeps claim 384 entries, and 0x7F,
  // 0xFE asks for 64 copies from entry 254, so the target and the source both run past 255.
  wild_palette.frames[0] = {3, 0xFF, 0xFF, 0xFF, 0x7F, 0xFE, 0x3F, 0x3F, 0x3F, 0x00, 0xFF, 0xFF};
  Layout garbage = good;
  std::mt19937 rng(5);
  for (auto& f : garbage.frames)
    for (size_t k = f.size() / 2; k < f.size(); ++k) f[k] = static_cast<uint8_t>(rng());
  Layout cut = good;
  for (auto& f : cut.frames) f.resize(f.size() / 3);
  Layout empty = good;
  for (auto& f : empty.frames) f.clear();
  const std::vector<DamagedCase> cases = {
      {"palette chunk longer than its frame", long_palette.bytes()},
      {"audio chunk longer than its frame", long_audio.bytes()},
      {"audio chunk without its length", short_audio.bytes()},
      {"palette runs and copies past entry 255", wild_palette.bytes()},
      {"garbage pictures", garbage.bytes()},
      {"pictures cut short", cut.bytes()},
      {"empty frames", empty.bytes()},
  };
  smktest::VideoFolder folder;
  const int blocks = smk_blocks_in_use();
  for (const DamagedCase& c : cases) {
    for (uint32_t flags : {0u, uint32_t{SMK_WHOLE_FILE}}) {
      video* v = folder.open(c.bytes, flags);
      ASSERT_NE(nullptr, v) << c.name;
      for (uint32_t f = 0; f < v->table_frames; ++f) {
        smk_seek(f + 1, v);
        EXPECT_LE(v->palette_chunk_size + v->video_data_size, v->frame_sizes[f]) << c.name;
        for (uint32_t size : v->audio_chunk_size) EXPECT_LE(size, v->frame_sizes[f]) << c.name;
      }
      smk_seek(1, v);
      // Twice the frame count takes the video past its end and through the loop.
      EXPECT_TRUE(play_guarded(v, 2 * v->table_frames)) << c.name;
      smk_close(v);
    }
  }
  EXPECT_EQ(blocks, smk_blocks_in_use());
}

// A file that can't be opened gives an empty vector, which the size check in the test below
// catches.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(SmkDamaged, SeededMutationsOfTheBuildersVideosPlayClean) {
  const std::string& data = smktest::built_folder();
  struct Source {
    std::vector<uint8_t> bytes;
    int weight;
  };
  mkdata::SmkOptions doubled;
  doubled.width = 24;
  doubled.height = 12;
  doubled.line_mode = 4;
  doubled.ring_frame = true;
  const std::vector<Source> sources = {
      {read_file(data + "/shapes/x.smk"), 3},
      {read_file(data + "/sinfo/sinfo1.smk"), 6},
      {read_file(data + "/sinfo/sinfo44.smk"), 6},
      {read_file(data + "/sinfo/end3.smk"), 1},
      {mkdata::encode_smk(doubled, smktest::random_frames(24, 12, 5, smktest::BlockMix{}, 9)), 4},
  };
  for (const Source& s : sources) ASSERT_GT(s.bytes.size(), 104u);
  // The seed is fixed, so the round number in a failure leads to the same bytes again. Adding a
  // draw, here or in play_guarded, shifts the rounds after it.
  std::mt19937 rng(20240611);
  std::vector<int> pick;
  // Repeats each index by its weight: 3 + 6 + 6 + 1 + 4 makes 20 entries, so the fourth source
  // comes up about once in 20 rounds.
  for (size_t k = 0; k < sources.size(); ++k) pick.insert(pick.end(), static_cast<size_t>(sources[k].weight), static_cast<int>(k));
  smktest::VideoFolder folder;
  const int blocks = smk_blocks_in_use(), handles = smktest::open_handles();
  int opened = 0;
  constexpr int kRounds = 240;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<uint8_t> bytes = sources[static_cast<size_t>(pick[rng() % pick.size()])].bytes;
    const int kind = static_cast<int>(rng() % 4);
    if (kind <= 1) {  // flip bytes, half the time among the header, tables and trees
      const size_t span = kind == 0 ? std::min<size_t>(bytes.size(), 600) : bytes.size();
      // The XOR value is 1 to 255, never 0, so a flip really changes the byte it hits.
      for (int n = 1 + static_cast<int>(rng() % 12); n > 0; --n) bytes[rng() % span] ^= static_cast<uint8_t>(1 + rng() % 255);
    } else if (kind == 2) {  // cut
      bytes.resize(rng() % bytes.size());
    } else {  // extend, and maybe flip a size
      for (int n = 1 + static_cast<int>(rng() % 5000); n > 0; --n) bytes.push_back(static_cast<uint8_t>(rng()));
      // Bytes 104 to 111 are the first two entries of the size table.
      if (bytes.size() > 112 && rng() % 2) bytes[104 + rng() % 8] ^= static_cast<uint8_t>(rng());
    }
    const uint32_t modes[] = {0, SMK_WHOLE_FILE, SMK_FILL_RING, SMK_FORCE_INTERLACED};
    const uint32_t flags = modes[rng() % 4];
    video* v = folder.open(bytes, flags, rng() % 3 == 0 ? -1 : 0);
    if (v) {
      ++opened;
      // Twice the count plus 2 runs beyond the loop, and 24 caps a damaged count. Widening to
      // size_t first keeps a huge count from wrapping in 32 bits.
      const size_t frames = std::min<size_t>(2 * size_t{v->header.frame_count} + 2, 24);
      EXPECT_TRUE(play_guarded(v, frames, &rng)) << "round " << round;
      smk_close(v);
    }
    // Holds for refused files too; ASSERT stops at the first round that keeps a block.
    ASSERT_EQ(blocks, smk_blocks_in_use()) << "round " << round;
    ASSERT_EQ(handles, smktest::open_handles()) << "round " << round;
  }
  // Many mutations leave a playable video; many are refused.
  EXPECT_GT(opened, kRounds / 4);
  // More than 60 rounds must open, but a single refusal is enough here.
  EXPECT_LT(opened, kRounds);
}

}  // namespace
