// Banked output on a simulated display: a screen seen through one 64 KB
// window whose bank the window routine switches. Hand-made segment lists,
// copies across a bank boundary, and targets laid out by
// smk_set_screen_target decoding exactly what a memory target gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "media/smk_banked.h"
#include "media/smk_decode.h"
#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "media/smk_trees.h"
#include "tests/media/smk_fixtures.h"

namespace {

// The screen memory and the window onto it.
struct Display {
  // The window starts with the screen's fill value but isn't loaded from the screen. Until the
  // first select, nothing written here can reach the screen.
  explicit Display(size_t bytes, uint8_t fill = 0) : screen(bytes, fill), window(kSmkWindowSize, fill) {}
  std::vector<uint8_t> screen;
  std::vector<uint8_t> window;
  // A value of -1 stands for no bank, and flush then writes nothing. Setting it back to -1 throws
  // away what the window holds.
  int bank = -1;
  std::vector<int> selected;
  // Flushing has to come before the bank changes, because the bytes written so far belong to the
  // old bank and the load below overwrites them. Each call is recorded, even one for the bank
  // already in the window.
  void select(uint16_t b) {
    flush();
    bank = b;
    selected.push_back(b);
    const size_t at = size_t{b} * kSmkWindowSize;
    // A bank may reach past the end of the screen; those bytes load as 0 and flush drops them. A
    // screen of 24 * 4096 = 98304 bytes, for example, ends halfway through bank 1.
    for (size_t k = 0; k < kSmkWindowSize; ++k) window[k] = at + k < screen.size() ? screen[at + k] : 0;
  }
  // Writes the window back into the screen.
  void flush() {
    if (bank < 0) return;
    const size_t at = size_t(bank) * kSmkWindowSize;
    for (size_t k = 0; k < kSmkWindowSize && at + k < screen.size(); ++k) screen[at + k] = window[k];
  }
  // The window routine is a plain function pointer with no context argument, so select_bank finds
  // its display here. A test has to set this before anything can call select_bank.
  static Display* current;
};
Display* Display::current = nullptr;
void select_bank(uint16_t bank) { Display::current->select(bank); }

enum { kTwoColour = 0, kFull = 1, kSkip = 2, kFill = 3 };
// The kind takes bits 0 and 1, the run code bits 2 to 7 and the colour the bits from 8 up. A fill
// with code 63 and colour 5 is 3 + 252 + 1280 = 0x5FF.
uint32_t type_value(int kind, int code, int colour = 0) { return static_cast<uint32_t>(kind | code << 2 | colour << 8); }

// A banked target record with a hand-made list.
struct HandList {
  smk_banked_target target;
  // Has to be declared before end, which is initialised from it. Both end and target.list point
  // into this storage, so a copied HandList would still refer to the original's bytes.
  std::vector<uint8_t> list = std::vector<uint8_t>(512);
  uint8_t* end;
  HandList(int block_rows, void (*window)(uint16_t) = select_bank) : end(list.data()) {
    target.kind = SMK_TARGET_BANKED;
    target.window = window;
    target.frame_block_rows = block_rows;
    target.list = list.data();
  }
  // A segment of width 8 (two blocks) with lines `pitch` apart.
  void segment(uint16_t code, uint8_t* first, uint16_t rows, uint16_t pitch = 8) {
    // At pitch 8 the three steps are 20, 24 and 24. The last one leads from behind the 8 pixels of
    // a block row to the start of the next: 4 lines of 8 bytes, less the 8 already passed.
    end = smk_put_segment(end, code, pitch, 2, static_cast<uint16_t>(3 * pitch - 4), static_cast<uint16_t>(3 * pitch),
                          static_cast<uint16_t>(4 * pitch - 8), first, rows);
  }
  // Has to follow the last segment. The end mark is written without moving end, so a segment added
  // later would overwrite it.
  void finish() { smk_put_end(end); }
};

// For streams made of types alone: the other three trees get no leaves. Each type a test puts into
// its stream has to be listed here to have a code.
smktest::Trees fill_trees(std::vector<uint32_t> types) {
  smktest::TreeLeaves tree_leaves[4];
  for (uint32_t t : types) tree_leaves[SMK_TREE_TYPE].leaves.push_back({t, 1});
  return smktest::make_trees(tree_leaves);
}

TEST(SmkBanked, ListOpeningWithTheEndDecodesNothing) {
  smktest::Trees trees = fill_trees({type_value(kFill, 63, 5)});
  ASSERT_TRUE(trees.built);
  Display d(kSmkWindowSize, 0xEE);
  Display::current = &d;
  HandList h(1);
  h.segment(SMK_LIST_SAME_BANK, d.window.data(), 1);  // never reached
  // The end mark replaces the start of the segment just added, so the decoder meets it first,
  // although the stream holds a run long enough to fill the frame.
  smk_put_end(h.list.data());
  const std::vector<uint8_t> stream = smktest::Stream(trees).type(kFill, 63, 5).bytes();
  smk_decode_video(stream.data(), stream.size(), trees.work.data(), &h.target);
  EXPECT_TRUE(d.selected.empty());
  EXPECT_EQ(std::vector<uint8_t>(kSmkWindowSize, 0xEE), d.window);
}

TEST(SmkBanked, EmptySegmentsStillSelectTheirBanks) {
  smktest::Trees trees = fill_trees({type_value(kFill, 63, 5)});
  ASSERT_TRUE(trees.built);
  Display d(8 * kSmkWindowSize);
  Display::current = &d;
  HandList h(1);
  // With no rows neither this segment nor the next draws, yet both switch the bank. The third
  // stays in bank 5 and takes the frame's single block row.
  h.segment(3, d.window.data(), 0);
  h.segment(5, d.window.data(), 0);
  h.segment(SMK_LIST_SAME_BANK, d.window.data() + 100, 1);
  h.finish();
  const std::vector<uint8_t> stream = smktest::Stream(trees).type(kFill, 63, 5).bytes();
  smk_decode_video(stream.data(), stream.size(), trees.work.data(), &h.target);
  EXPECT_EQ((std::vector<int>{3, 5}), d.selected);
  EXPECT_EQ(5, d.window[100]);
  // The block row covers bytes 100 to 131, four lines of 8 pixels. This is the last of them.
  EXPECT_EQ(5, d.window[100 + 3 * 8 + 7]);
}

TEST(SmkBanked, RunGoesOnInTheNextSegmentWithoutANewType) {
  smktest::Trees trees = fill_trees({type_value(kFill, 3, 7), type_value(kFill, 0, 1)});
  ASSERT_TRUE(trees.built);
  std::vector<uint8_t> a(32, 0), b(32, 0);
  // All segments stay in the same bank and point into plain vectors, so no window routine is
  // needed.
  HandList h(2, nullptr);
  h.segment(SMK_LIST_SAME_BANK, a.data(), 1);
  h.segment(SMK_LIST_SAME_BANK, b.data(), 1);
  h.finish();
  // One type value: a fill of four blocks over both segments.
  const std::vector<uint8_t> stream = smktest::Stream(trees).type(kFill, 3, 7).type(kFill, 0, 1).bytes();
  // Run code 3 means four blocks, two for each segment. If the second segment read a type of its
  // own, it would get the fill of colour 1 and b would not be all 7.
  smk_decode_video(stream.data(), stream.size(), trees.work.data(), &h.target);
  EXPECT_EQ(std::vector<uint8_t>(32, 7), a);
  EXPECT_EQ(std::vector<uint8_t>(32, 7), b);
}

TEST(SmkBanked, ListWithMoreRowsThanTheFrameStopsAtTheLastBlock) {
  smktest::Trees trees = fill_trees({type_value(kFill, 1, 7), type_value(kFill, 1, 9)});
  ASSERT_TRUE(trees.built);
  std::vector<uint8_t> a(32 * 5, 0);
  HandList h(1, nullptr);  // the frame has one block row, the list five
  h.segment(SMK_LIST_SAME_BANK, a.data(), 5);
  h.finish();
  // The first run of two blocks already completes the frame. If the decoder followed the list's
  // five rows instead, the 9 of the second run would show up from byte 32 on.
  const std::vector<uint8_t> stream = smktest::Stream(trees).type(kFill, 1, 7).type(kFill, 1, 9).bytes();
  smk_decode_video(stream.data(), stream.size(), trees.work.data(), &h.target);
  EXPECT_EQ(std::vector<uint8_t>(32, 7), std::vector<uint8_t>(a.begin(), a.begin() + 32));
  EXPECT_EQ(std::vector<uint8_t>(32 * 4, 0), std::vector<uint8_t>(a.begin() + 32, a.end()));
}

TEST(SmkBanked, CopyWithNoWordsAfterTheBoundaryStillSelectsTheBank) {
  Display d(2 * kSmkWindowSize);
  Display::current = &d;
  // Without a selected bank, the switch to bank 1 would drop the copied bytes instead of flushing
  // them to the screen. The record of this call is cleared so that the copy's own switch stands
  // alone.
  d.select(0);
  d.selected.clear();
  std::vector<uint8_t> staging(32);
  for (size_t k = 0; k < staging.size(); ++k) staging[k] = static_cast<uint8_t>(k + 1);
  smk_banked_target t;
  t.window = select_bank;
  std::vector<uint8_t> rec(64);
  // The destination is the last 32 bytes of the window, exactly as many as staging holds. The copy
  // ends on the boundary and leaves nothing for bank 1.
  const smk_copy_record c{staging.data(), d.window.data() + kSmkWindowSize - 32, 3, 8, 1, 0, 0, 8, 2, 20, 24, 24, 0};
  smk_put_copy(rec.data(), c);
  const uintptr_t end = smk_copy_across_bank(&t, rec.data() + 2, 8);
  // The returned position has wrapped to the start of the window, where output in the new bank
  // goes on.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(d.window.data()), end);
  EXPECT_EQ((std::vector<int>{1}), d.selected);
  d.flush();
  EXPECT_EQ(staging, std::vector<uint8_t>(d.screen.begin() + kSmkWindowSize - 32, d.screen.begin() + kSmkWindowSize));
}

// ---- Screen targets laid out by smk_set_screen_target ---------------------------------

struct ScreenCase {
  const char* name;
  // Line modes 2 and 4 double the height on the screen: 32 coded lines cover 64 screen lines from
  // y on.
  uint32_t width, coded_height, line_mode;
  int32_t pitch, lines, x, y;
  bool window;
};

std::vector<uint8_t> video_for(const ScreenCase& c, size_t frames, uint32_t seed) {
  mkdata::SmkOptions o;
  o.width = c.width;
  o.height = c.coded_height;
  o.line_mode = c.line_mode;
  return mkdata::encode_smk(o, smktest::random_frames(c.width, c.coded_height, frames, smktest::BlockMix{2, 1, 1, 1, 256}, seed));
}

// Decodes the frames into a memory target of the screen's size: the
// picture after each frame.
std::vector<std::vector<uint8_t>> memory_frames(const std::vector<uint8_t>& file, const ScreenCase& c, size_t frames) {
  smktest::VideoFolder folder;
  video* v = folder.open(file);
  std::vector<uint8_t> screen(size_t(c.pitch) * size_t(c.lines), 0);
  EXPECT_EQ(1, smk_set_target(0, screen.data(), c.lines, c.pitch, c.y, c.x, v));
  std::vector<std::vector<uint8_t>> out;
  for (size_t k = 0; k < frames; ++k) {
    smk_decode_frame(v);
    // A copy, taken before the video advances. The target itself carries over from frame to frame,
    // since skipped blocks keep their earlier pixels.
    out.push_back(screen);
    smk_advance(v);
  }
  smk_close(v);
  return out;
}

TEST(SmkScreenTarget, BankedDecodeEqualsTheMemoryDecode) {
  const ScreenCase cases[] = {
      {"rows straddling window boundaries", 96, 64, 0, 640, 480, 40, 90, true},
      {"a line split inside", 16, 8, 0, 24, 4096, 8, 2728, true},
      {"the last block row split", 16, 8, 0, 24, 4096, 8, 2724, true},
      {"a pitch of 25: a line split 3 bytes before the boundary", 16, 8, 0, 25, 4096, 8, 2620, true},
      {"a pitch of 25 and the last row split", 16, 8, 0, 25, 4096, 8, 2616, true},
      {"interlaced", 64, 32, 2, 640, 480, 100, 80, true},
      {"doubled", 64, 32, 4, 640, 480, 200, 60, true},
      {"doubled at the top", 32, 16, 4, 640, 480, 0, 0, true},
      {"one linear screen", 64, 32, 0, 640, 480, 36, 250, false},
      {"320 x 200 in one window", 64, 40, 0, 320, 200, 16, 100, true},
  };
  for (const ScreenCase& c : cases) {
    const size_t frames = 4;
    const std::vector<uint8_t> file = video_for(c, frames, 21);
    const auto want = memory_frames(file, c, frames);
    smktest::VideoFolder folder;
    video* v = folder.open(file);
    ASSERT_NE(nullptr, v) << c.name;
    // 320 x 200 is 64000 bytes and fits one window. In both cases base is the screen itself, so a
    // bank switch would make flush put old window bytes over the new picture.
    const bool one_window = c.pitch == 320 || !c.window;
    Display d(one_window ? size_t(c.pitch) * size_t(c.lines) : size_t(c.pitch) * size_t(c.lines) + kSmkWindowSize);
    Display::current = &d;
    uint8_t* base = one_window ? d.screen.data() : d.window.data();
    ASSERT_EQ(1, smk_set_screen_target(c.window ? select_bank : nullptr, nullptr, base, c.pitch, c.y, c.x, v)) << c.name;
    for (size_t k = 0; k < frames; ++k) {
      smk_decode_frame(v);
      // The bank selected last has its bytes in the window alone until this flush.
      d.flush();
      std::vector<uint8_t> got(d.screen.begin(), d.screen.begin() + ptrdiff_t(c.pitch) * c.lines);
      ASSERT_EQ(want[k], got) << c.name << " frame " << k;
      smk_advance(v);
    }
    smk_close(v);
  }
}

// A 16 x 8 video at (8, 2728) on a screen of pitch 24: its first block row
// straddles the first window boundary inside a line.
const ScreenCase kSplitRow{"", 16, 8, 0, 24, 4096, 8, 2728, true};

std::vector<uint8_t> split_row_video(std::vector<mkdata::SmkFrame> frames) {
  mkdata::SmkOptions o;
  o.width = 16;
  o.height = 8;
  return mkdata::encode_smk(o, frames);
}

TEST(SmkScreenTarget, StraddlingRowsRedrawTheirSkippedBlocksFromStaging) {
  const ScreenCase& c = kSplitRow;
  auto frames = smktest::random_frames(16, 8, 1, smktest::BlockMix{}, 8);
  frames.push_back(frames[0]);  // the second frame skips every block
  const std::vector<uint8_t> file = split_row_video(frames);
  const auto want = memory_frames(file, c, 1)[0];
  smktest::VideoFolder folder;
  video* v = folder.open(file);
  Display d(size_t(c.pitch) * size_t(c.lines));
  Display::current = &d;
  ASSERT_EQ(1, smk_set_screen_target(select_bank, nullptr, d.window.data(), c.pitch, c.y, c.x, v));
  smk_decode_frame(v);
  smk_advance(v);
  d.flush();
  ASSERT_EQ(want, d.screen);
  // Something else draws over the video; the skipped blocks of the row
  // that straddles the boundary come back from the staging rows.
  for (int line = c.y; line < c.y + 8; ++line) std::fill_n(d.screen.begin() + line * c.pitch + c.x, 16, 0x77);
  // Forgets the bank so that the next select does not flush the old picture over the 0x77 pixels.
  d.bank = -1;
  smk_decode_frame(v);
  d.flush();
  for (int line = c.y; line < c.y + 8; ++line)
    for (int x = c.x; x < c.x + 16; ++x) {
      const size_t at = size_t(line) * size_t(c.pitch) + size_t(x);
      EXPECT_EQ(line < c.y + 4 ? want[at] : 0x77, d.screen[at]) << line << "," << x;
    }
  // Both decodes go through banks 0 and 1, even the second, which has no block to draw.
  EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), d.selected);
  smk_close(v);
}

TEST(SmkScreenTarget, StagingRowsStartWithTheMemoryTargetsPixels) {
  const ScreenCase& c = kSplitRow;
  const std::vector<uint8_t> file = split_row_video(smktest::random_frames(16, 8, 2, smktest::BlockMix{3, 0, 0, 1, 256}, 12));
  const auto want = memory_frames(file, c, 2);
  smktest::VideoFolder folder;
  video* v = folder.open(file);
  Display d(size_t(c.pitch) * size_t(c.lines));
  // Blocks drawn directly and skipped in the second frame keep what the display shows, so the
  // first picture has to be there already.
  d.screen = want[0];
  Display::current = &d;
  std::vector<uint8_t> memory(d.screen.size(), 0);
  ASSERT_EQ(1, smk_set_target(0, memory.data(), c.lines, c.pitch, c.y, c.x, v));
  smk_decode_frame(v);
  ASSERT_EQ(want[0], memory);
  smk_advance(v);
  // Replaces the memory target between the two frames. Staging rows that started empty would put
  // wrong pixels into the skipped blocks of the straddling row.
  ASSERT_EQ(1, smk_set_screen_target(select_bank, nullptr, d.window.data(), c.pitch, c.y, c.x, v));
  smk_decode_frame(v);
  d.flush();
  EXPECT_EQ(want[1], d.screen);
  smk_close(v);
}

TEST(SmkScreenTarget, StepsThatDoNotFitSixteenBitsAreRefused) {
  video v;
  v.header.width = 64;
  v.header.height = 32;
  std::vector<uint8_t> window(kSmkWindowSize);
  // Four lines of 20000 bytes are 80000; even less the 64 bytes of a row this exceeds 65535.
  EXPECT_EQ(0, smk_set_screen_target(select_bank, nullptr, window.data(), 20000, 0, 0, &v));
  EXPECT_EQ(nullptr, v.target);
  EXPECT_EQ(0, smk_set_screen_target(select_bank, nullptr, window.data(), 40, 0, 0, &v));  // narrower than the video
  EXPECT_EQ(1, smk_set_screen_target(select_bank, nullptr, window.data(), 640, 0, 0, &v));
  // This record was never opened, so the target made by the accepted call is released by hand.
  smk_drop_target(&v);
}

}  // namespace
