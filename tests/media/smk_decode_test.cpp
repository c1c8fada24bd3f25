// Decoding hand-built pictures: run lengths, runs across block rows and past
// the frame, recent values, the block types and layouts, the change map.
#include <gtest/gtest.h>

#include "media/smk_decode.h"
#include "media/smk_trees.h"
#include "tests/media/smk_fixtures.h"

namespace {

using smktest::Stream;
using smktest::Target;
using smktest::TreeLeaves;
using smktest::Trees;

enum { kTwoColour = 0, kFull = 1, kSkip = 2, kFill = 3 };

// The code has to stay within 0 to 63, or it would run into the colour bits. A fill with code 1
// and colour 7 gives 3 + 4 + 0x700 = 0x707.
uint32_t type_value(int kind, int code, int colour = 0) {
  return static_cast<uint32_t>(kind | code << 2 | colour << 8);
}

int count(const Target& t, int w, int h, uint8_t colour) {
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) n += t.at(x, y) == colour;
  return n;
}

TEST(SmkDecode, RunCodesGiveTheRunTablesLengths) {
  EXPECT_EQ(1, smk_run_lengths[0]);
  EXPECT_EQ(59, smk_run_lengths[58]);
  EXPECT_EQ(128, smk_run_lengths[59]);
  EXPECT_EQ(256, smk_run_lengths[60]);
  EXPECT_EQ(512, smk_run_lengths[61]);
  EXPECT_EQ(1024, smk_run_lengths[62]);
  EXPECT_EQ(2048, smk_run_lengths[63]);
  // Codes 0 to 58 stand for one block more than the code; from 59 on the lengths are powers of
  // two. The cases take both ends of each range.
  const struct {
    int code, blocks;
  } cases[] = {{0, 1}, {58, 59}, {59, 128}, {62, 1024}, {63, 2048}};
  for (const auto& c : cases) {
    TreeLeaves tree_leaves[4];
    tree_leaves[SMK_TREE_TYPE].leaves = {{type_value(kFill, c.code, 1), 1}, {type_value(kFill, 63, 2), 1}};
    Trees trees = smktest::make_trees(tree_leaves);
    ASSERT_TRUE(trees.built);
    Target t(256, 128);  // 2048 blocks
    // The second run is as long as the whole frame, so it fills whatever the first leaves and is
    // cut off at the last block. Code 59 gives 16 * 128 = 2048 pixels of colour 1 and 30720 of
    // colour 2. Code 63 leaves nothing for colour 2.
    t.decode(Stream(trees).type(kFill, c.code, 1).type(kFill, 63, 2).bytes(), trees.work);
    EXPECT_EQ(16 * c.blocks, count(t, 256, 128, 1)) << c.code;
    EXPECT_EQ(16 * (2048 - c.blocks), count(t, 256, 128, 2)) << c.code;
  }
}

// Full blocks of pixel pairs 0x100 * block + 16 * row + pair.
uint32_t pair_value(int block, int row, int second) { return static_cast<uint32_t>(0x100 * (block + 1) + 16 * row + second); }

TEST(SmkDecode, FullRunGoesOnInTheNextBlockRowAndFillsRightHalvesFirst) {
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{type_value(kFill, 0, 9), 1}, {type_value(kFull, 1), 1}, {type_value(kFill, 0, 7), 1}};
  // The high byte tells the blocks apart and the low byte the row and the pair, so a misplaced
  // pair shows up. Block 1, row 0 gives 0x200 and then 0x201: columns 2 and 3 become 0x00 and
  // 0x02, columns 0 and 1 become 0x01 and 0x02.
  for (int b = 1; b <= 2; ++b)
    for (int r = 0; r < 4; ++r)
      for (int s = 0; s < 2; ++s) tree_leaves[SMK_TREE_PIXELS].leaves.push_back({pair_value(b, r, s), 1});
  Trees trees = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(trees.built);
  // 8 x 8: blocks 0, 1 in the first block row, 2, 3 in the second. The full
  // run starts at block 1, the last of its row, and goes on at block 2.
  Stream s(trees);
  s.type(kFill, 0, 9).type(kFull, 1);
  for (int b = 1; b <= 2; ++b)
    for (int r = 0; r < 4; ++r) s.put(SMK_TREE_PIXELS, pair_value(b, r, 0)).put(SMK_TREE_PIXELS, pair_value(b, r, 1));
  s.type(kFill, 0, 7);
  Target t(8, 8);
  t.decode(s.bytes(), trees.work);
  for (int b = 0; b < 4; ++b)
    for (int r = 0; r < 4; ++r)
      for (int x = 0; x < 4; ++x) {
        // Blocks count from left to right and then down, two to a block row here: block 2 starts
        // at pixel (0, 4).
        const uint8_t got = t.at((b % 2) * 4 + x, (b / 2) * 4 + r);
        if (b == 0) {
          EXPECT_EQ(9, got);
        } else if (b == 3) {
          EXPECT_EQ(7, got);
        } else {
          // The first value of a row: columns 2 and 3, low byte left.
          const uint32_t v = pair_value(b, r, x < 2 ? 1 : 0);
          EXPECT_EQ(x % 2 ? v >> 8 : v & 0xFF, got) << b << " " << r << " " << x;
        }
      }
}

TEST(SmkDecode, RunPastTheLastBlockEndsTheFrameAndWritesNothingOutside) {
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{type_value(kFill, 63, 5), 1}, {type_value(kFill, 0, 6), 1}};
  Trees trees = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(trees.built);
  // A frame of two blocks with a margin of 4 pixels on each side, so that writes outside the
  // picture land in the array and can be counted.
  Target t(8, 4, 0, 4);
  t.decode(Stream(trees).type(kFill, 63, 5).type(kFill, 0, 6).bytes(), trees.work);
  // The run of 2048 blocks is cut to two. The fill of colour 6 behind it has no block left to
  // draw.
  EXPECT_EQ(32, count(t, 8, 4, 5));
  int outside = 0;
  for (uint8_t p : t.pixels) outside += p == 0xEE;
  // With its margins the target is 16 x 12 = 192 pixels. 32 belong to the picture, and the other
  // 160 must still hold the 0xEE they started with.
  EXPECT_EQ(16 * 12 - 32, outside);
}

TEST(SmkDecode, FirstEscapeOfAFrameGivesTheResetValue) {
  const struct {
    const char* name;
    bool remap;
    uint8_t want;
  } cases[] = {{"no remap", false, 0}, {"colour 0 remapped to 7", true, 7}};
  for (const auto& c : cases) {
    TreeLeaves tree_leaves[4];
    tree_leaves[SMK_TREE_TYPE].leaves = {{type_value(kTwoColour, 0), 1}};
    // A mask with all bits set paints the whole block in the high byte of the colour pair, so a
    // single count shows which pair was used.
    tree_leaves[SMK_TREE_MASK].leaves = {{0xFFFF, 1}};
    tree_leaves[SMK_TREE_COLOURS].leaves = {{0x0303, 1}, {0x7777, 1}};
    // This makes the leaf 0x7777 a reference to the newest colour pair instead of a colour pair of
    // its own.
    tree_leaves[SMK_TREE_COLOURS].escape[0] = 0x7777;
    Trees trees = smktest::make_trees(tree_leaves);
    ASSERT_TRUE(trees.built);
    if (c.remap) {
      uint8_t remap[256];
      // Only colour 0 changes, so the 0x0303 of the first frame still draws 3 in both cases. The
      // reset value 0 goes through the same table and comes out as 7.
      for (int i = 0; i < 256; ++i) remap[i] = static_cast<uint8_t>(i == 0 ? 7 : i);
      smk_remap_leaves(trees.work.data(), remap);
    }
    Target t(4, 4);
    // The first frame leaves 0x0303 as the newest colour pair ...
    t.decode(Stream(trees).type(kTwoColour, 0).put(SMK_TREE_COLOURS, 0x0303).put(SMK_TREE_MASK, 0xFFFF).bytes(),
             trees.work);
    EXPECT_EQ(16, count(t, 4, 4, 3)) << c.name;
    // ... but the next frame starts from the reset value.
    t.decode(Stream(trees).type(kTwoColour, 0).put(SMK_TREE_COLOURS, 0x7777).put(SMK_TREE_MASK, 0xFFFF).bytes(),
             trees.work);
    // If the recent values survived from one frame to the next, the escape would repeat 0x0303 and
    // the block would be 3 again.
    EXPECT_EQ(16, count(t, 4, 4, c.want)) << c.name;
  }
}

TEST(SmkDecode, EscapeToRecentOneKeepsTheRecentValuesInOrder) {
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{type_value(kTwoColour, 2), 1}};
  tree_leaves[SMK_TREE_COLOURS].leaves = {{0x0201, 1}};
  tree_leaves[SMK_TREE_MASK].leaves = {{5, 1}, {7, 1}, {0x9999, 1}};
  // The leaf 0x9999 stands for the second newest mask. After 5 and 7 the newest is 7, so the third
  // block gets 5.
  tree_leaves[SMK_TREE_MASK].escape[1] = 0x9999;
  Trees trees = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(trees.built);
  Stream s(trees);
  s.type(kTwoColour, 2);
  for (uint32_t mask : {5u, 7u, 0x9999u}) s.put(SMK_TREE_COLOURS, 0x0201).put(SMK_TREE_MASK, mask);
  Target t(12, 4);
  t.decode(s.bytes(), trees.work);
  // The slots hold byte offsets into the work memory, hence the division by 4 to index its 32-bit
  // words. The value is in the low 16 bits.
  const smk_tree_header& h = smk_tree_headers(trees.work.data())[SMK_TREE_MASK];
  EXPECT_EQ(5u, trees.work[h.slot[0] / 4] & 0xFFFF);
  EXPECT_EQ(7u, trees.work[h.slot[1] / 4] & 0xFFFF);
  // The repeated 5 goes in at the front and the others move down one place: 7, 5, 0 becomes 5, 7,
  // 5. Taking the old 5 out of its place would have left 0 here.
  EXPECT_EQ(5u, trees.work[h.slot[2] / 4] & 0xFFFF);
  // The third block drew with mask 5: pixels (0, 0) and (0, 2).
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(y == 0 && (x == 0 || x == 2) ? 2 : 1, t.at(8 + x, y)) << x << "," << y;
}

TEST(SmkDecode, TwoColourMaskBitsPickTheHighColour) {
  // 0x00F0 sets all of row 1. 0x1248 sets bits 3, 6, 9 and 12, a diagonal from the top right to
  // the bottom left. Together with the single corner bits, these show a wrong order of rows or
  // columns.
  const uint16_t masks[] = {0x0000, 0xFFFF, 0x0001, 0x8000, 0x00F0, 0x1248};
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{type_value(kTwoColour, 5), 1}};
  tree_leaves[SMK_TREE_COLOURS].leaves = {{0x0B0A, 1}};
  for (uint16_t m : masks) tree_leaves[SMK_TREE_MASK].leaves.push_back({m, 1});
  Trees trees = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(trees.built);
  Stream s(trees);
  // Run code 5 covers six blocks, one for each mask, and they fill the 24 pixels of the block row.
  s.type(kTwoColour, 5);
  for (uint16_t m : masks) s.put(SMK_TREE_COLOURS, 0x0B0A).put(SMK_TREE_MASK, m);
  Target t(24, 4);
  t.decode(s.bytes(), trees.work);
  for (int b = 0; b < 6; ++b)
    for (int r = 0; r < 4; ++r)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ((masks[b] >> (4 * r + x) & 1) ? 0x0B : 0x0A, t.at(4 * b + x, r)) << masks[b] << " " << r << x;
  // The pattern routines give two rows at once.
  EXPECT_EQ(0x0A0A0A0A0A0A0A0Au, smk_expand_pattern(0x00, 0x0A, 0x0B));
  // Bit 0 of the pattern goes to the lowest byte, which is the leftmost pixel in little-endian
  // memory. Bits 4 to 7 fill the upper four bytes, the second row.
  EXPECT_EQ(0x0A0A0A0A0A0A0A0Bu, smk_expand_pattern(0x01, 0x0A, 0x0B));
  EXPECT_EQ(0x0B0B0B0B0A0A0A0Au, smk_expand_pattern(0xF0, 0x0A, 0x0B));
}

TEST(SmkDecode, FillRunCodeCountsBlocks) {
  for (int code : {0, 1}) {
    TreeLeaves tree_leaves[4];
    tree_leaves[SMK_TREE_TYPE].leaves = {{type_value(kFill, code, 0x3D), 1}, {type_value(kFill, 63, 0x11), 1}};
    Trees trees = smktest::make_trees(tree_leaves);
    ASSERT_TRUE(trees.built);
    Target t(16, 4);
    t.decode(Stream(trees).type(kFill, code, 0x3D).type(kFill, 63, 0x11).bytes(), trees.work);
    EXPECT_EQ(16 * (code + 1), count(t, 16, 4, 0x3D));
    // Looks at the bottom line from the left edge, so the counted pixels are whole blocks at the
    // start of the frame and not scattered ones.
    for (int x = 0; x < 4 * (code + 1); ++x) EXPECT_EQ(0x3D, t.at(x, 3));
  }
}

TEST(SmkDecode, SkipRunsLeaveThePixelsAsTheyWere) {
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{type_value(kSkip, 63), 1}, {type_value(kFill, 1, 4), 1}, {type_value(kSkip, 2), 1}};
  Trees trees = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(trees.built);
  Target t(16, 8);
  // 7 is odd and there are 128 pixels, so no two start with the same value. A skip that moved or
  // copied pixels could not pass unnoticed.
  for (size_t k = 0; k < t.pixels.size(); ++k) t.pixels[k] = static_cast<uint8_t>(k * 7);
  const std::vector<uint8_t> before = t.pixels;
  t.decode(Stream(trees).type(kSkip, 63).bytes(), trees.work);
  EXPECT_EQ(before, t.pixels);
  // Skip 3 blocks, fill 2 across the block rows, skip the rest.
  t.decode(Stream(trees).type(kSkip, 2).type(kFill, 1, 4).type(kSkip, 63).bytes(), trees.work);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      // Four blocks to a block row. The fill takes block 3, the last of the first row, and block
      // 4, the first of the second.
      const int block = (y / 4) * 4 + x / 4;
      const size_t at = static_cast<size_t>(y * 16 + x);
      EXPECT_EQ(block == 3 || block == 4 ? 4 : before[at], t.pixels[at]) << x << "," << y;
    }
}

TEST(SmkDecode, DoubledLinesRepeatAndInterlacedLinesSkip) {
  const struct {
    const char* name;
    uint32_t flags;
  } modes[] = {{"doubled", SMK_DOUBLED}, {"interlaced", SMK_INTERLACED}};
  for (const auto& mode : modes) {
    TreeLeaves tree_leaves[4];
    // One block of each drawn type, since each has to repeat or leave out lines by itself.
    tree_leaves[SMK_TREE_TYPE].leaves = {{type_value(kFull, 0), 1}, {type_value(kTwoColour, 0), 1}, {type_value(kFill, 0, 9), 1}};
    for (int r = 0; r < 4; ++r)
      for (int s = 0; s < 2; ++s) tree_leaves[SMK_TREE_PIXELS].leaves.push_back({pair_value(0, r, s), 1});
    tree_leaves[SMK_TREE_COLOURS].leaves = {{0x0605, 1}};
    tree_leaves[SMK_TREE_MASK].leaves = {{0x1248, 1}};
    Trees trees = smktest::make_trees(tree_leaves);
    ASSERT_TRUE(trees.built);
    Stream s(trees);
    s.type(kFull, 0);
    for (int r = 0; r < 4; ++r) s.put(SMK_TREE_PIXELS, pair_value(0, r, 0)).put(SMK_TREE_PIXELS, pair_value(0, r, 1));
    s.type(kTwoColour, 0).put(SMK_TREE_COLOURS, 0x0605).put(SMK_TREE_MASK, 0x1248).type(kFill, 0, 9);
    Target t(12, 4, mode.flags);  // three blocks, eight target lines
    t.decode(s.bytes(), trees.work);
    for (int line = 0; line < 8; ++line)
      for (int x = 0; x < 12; ++x) {
        const uint8_t got = t.at(x, line);
        if (mode.flags == SMK_INTERLACED && line % 2) {
          EXPECT_EQ(0xEE, got) << mode.name;
          continue;
        }
        const int r = line / 2, b = x / 4, c = x % 4;
        uint32_t want;
        if (b == 0) {
          const uint32_t v = pair_value(0, r, c < 2 ? 1 : 0);
          want = c % 2 ? v >> 8 : v & 0xFF;
        } else if (b == 1) {
          want = (0x1248 >> (4 * r + c) & 1) ? 6 : 5;
        } else {
          want = 9;
        }
        EXPECT_EQ(want, got) << mode.name << " line " << line << " x " << x;
      }
  }
}

TEST(SmkDecode, ChangeMapMarksGroupsOfSixteenBlocks) {
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> runs;  // kind, run code
    std::vector<uint8_t> map;
  } cases[] = {
      {"fill 20, skip 20", {{kFill, 19}, {kSkip, 19}}, {1, 1, 0}},
      {"skip 20, fill 20", {{kSkip, 19}, {kFill, 19}}, {0, 1, 1, 0}},
      {"skips only", {{kSkip, 63}}, {0, 0, 0}},
      {"fill past the end", {{kFill, 63}}, {1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    TreeLeaves tree_leaves[4];
    // Types are coded with colour 1 even for skips. The stream below has to use the same colour to
    // find their leaves.
    for (const auto& [kind, code] : c.runs) tree_leaves[SMK_TREE_TYPE].leaves.push_back({type_value(kind, code, 1), 1});
    Trees trees = smktest::make_trees(tree_leaves);
    ASSERT_TRUE(trees.built);
    Stream s(trees);
    for (const auto& [kind, code] : c.runs) s.type(kind, code, 1);
    Target t(160, 4);  // 40 blocks in one block row
    // 0xAB is neither 0 nor 1, so a byte the decoder never writes can be told from one it clears.
    std::fill(t.target()->change_map(), t.target()->change_map() + t.target()->map_size, 0xAB);
    t.decode(s.bytes(), trees.work);
    const uint8_t* map = t.target()->change_map();
    // The 40 blocks form groups 0 to 15, 16 to 31 and 32 to 39. Filling blocks 20 to 39 marks
    // groups 1 and 2, and a single drawn block is enough to mark its group. The fourth byte, where
    // a case lists it, is the closing 0.
    EXPECT_EQ(c.map, std::vector<uint8_t>(map, map + c.map.size())) << c.name;
    // Nothing past the frame's groups and the closing byte is written.
    for (uint32_t k = 4; k < t.target()->map_size; ++k) EXPECT_EQ(0xAB, map[k]) << c.name << " byte " << k;
  }
}

TEST(SmkDecode, ShortVideoDataReadsZeroBits) {
  // A two-leaf type tree: zero bits past the data decode the first leaf.
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{type_value(kFill, 0, 1), 1}, {type_value(kFill, 0, 2), 2}};
  Trees trees = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(trees.built);
  mkdata::SmkBitWriter zero;
  trees.code[SMK_TREE_TYPE].put(zero, type_value(kFill, 0, 1));
  // The test rests on the first leaf having a code of zero bits. If the tree builder numbered the
  // leaves differently, this would stop the test before it gave a misleading result.
  ASSERT_EQ(0u, zero.bytes()[0]);
  Target t(16, 16, 0, 2);
  // With no data at all, each of the 16 blocks reads a type from zero bits and becomes a fill of
  // one block in colour 1.
  t.decode({}, trees.work);
  EXPECT_EQ(256, count(t, 16, 16, 1));
  // The byte is all ones: if it were read in spite of the size 0, it would give the other leaf,
  // and colour 2 would appear in the picture.
  const std::vector<uint8_t> one{0xFF};
  smk_decode_video(one.data(), 0, trees.work.data(), t.v.target);  // a size of 0 reads nothing of it
  EXPECT_EQ(256, count(t, 16, 16, 1));
}

}  // namespace
