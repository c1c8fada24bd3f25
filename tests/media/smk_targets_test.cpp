// Colour remap onto a given palette, decode targets and changed rectangles.
#include <gtest/gtest.h>

#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "tests/media/smk_fixtures.h"

namespace {

// A one-frame 16 x 16 video whose blocks are filled with colours 0 to 15
// of the given palette.
std::vector<uint8_t> swatch_video(const mkdata::SmkPalette& palette, int first_colour) {
  mkdata::SmkOptions o;
  o.width = o.height = 16;
  mkdata::SmkFrame f;
  f.palette = palette;
  f.pixels.resize(256);
  // Each 4 x 4 block gets first_colour plus its number in reading order: with first_colour 10,
  // pixel x 5, y 9 lies in block 2 * 4 + 1 = 9 and holds 19.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      f.pixels[static_cast<size_t>(y * 16 + x)] = static_cast<uint8_t>(first_colour + (y / 4) * 4 + x / 4);
  return mkdata::encode_smk(o, {f});
}

// The colour each block shows after remapping onto `given`.
std::vector<int> remapped_blocks(const mkdata::SmkPalette& video_palette, int first_colour,
                                 const std::vector<uint8_t>& given) {
  smktest::VideoFolder folder;
  video* v = folder.open(swatch_video(video_palette, first_colour));
  // ASSERT_NE returns without a value, so it cannot be used in a function that returns a vector.
  EXPECT_NE(nullptr, v);
  // The map has to be in place before the first picture is decoded. The flat palette has three
  // bytes an entry, so 768 bytes give a count of 256.
  smk_remap_palette(0, static_cast<uint32_t>(given.size() / 3), given.data(), v);
  const auto pictures = smktest::play(v, 1);
  smk_close(v);
  std::vector<int> out;
  // One pixel stands for its block, the top left one. A row of blocks is 4 x 16 = 64 pixels, so
  // block 5 is read at 64 + 4 = 68.
  for (int b = 0; b < 16; ++b) out.push_back(pictures[0][static_cast<size_t>((b / 4) * 64 + (b % 4) * 4)]);
  return out;
}

// Gives the layout that flags 0 stands for: red, green, blue, with no padding between entries.
std::vector<uint8_t> flat(const mkdata::SmkPalette& p) {
  std::vector<uint8_t> out;
  for (const auto& c : p) out.insert(out.end(), {c.r, c.g, c.b});
  return out;
}

TEST(SmkRemap, EqualPalettesMapEachColourToItself) {
  mkdata::SmkPalette p = smktest::ramp_palette();
  p[5] = p[17];  // a duplicate elsewhere does not take colour 17 away
  const std::vector<int> got = remapped_blocks(p, 10, flat(p));
  for (int b = 0; b < 16; ++b) EXPECT_EQ(10 + b, got[static_cast<size_t>(b)]);
}

TEST(SmkRemap, TiesGoToTheEntryMetFirstFromTheColoursOwnIndex) {
  // Video colours 0..15 are grey levels 2k; the given palette has only the
  // entries 4 and 12 near them, both at the same distance from grey 16.
  mkdata::SmkPalette video_palette{};
  for (int k = 0; k < 16; ++k) video_palette[static_cast<size_t>(k)] = {uint8_t(2 * k), uint8_t(2 * k), uint8_t(2 * k)};
  mkdata::SmkPalette given{};
  // The filler is far from every grey used here, so only the entries set below can win the search.
  for (auto& c : given) c = {63, 0, 63};
  given[4] = {14, 14, 14};
  given[12] = {18, 18, 18};
  const std::vector<int> got = remapped_blocks(video_palette, 0, flat(given));
  // Grey 16 (colour 8): searching from 8 upward meets 12 before 4 (wrapped).
  EXPECT_EQ(12, got[8]);
  // Colours 7 and 9 are greys 14 and 18, exact matches of entries 4 and 12, so the search order
  // plays no part for them.
  EXPECT_EQ(4, got[7]);
  EXPECT_EQ(12, got[9]);
  // A colour whose own index holds an equal match keeps its index.
  given[8] = {18, 18, 18};
  // Entries 4, 8 and 12 are now all at distance 2 from grey 16. The search for colour 8 begins at
  // entry 8, which a later tie does not replace.
  given[12] = {14, 14, 14};
  EXPECT_EQ(8, remapped_blocks(video_palette, 0, flat(given))[8]);
}

TEST(SmkRemap, LayoutsOfTheGivenPalette) {
  mkdata::SmkPalette video_palette{};
  video_palette[3] = {10, 20, 30};
  // Flag 1 means four-byte entries, 2 means components four times as large (10 becomes 40), 4
  // means blue first, and 6 joins the last two. Flag 8 means eight-byte entries, again times four
  // and blue or red placed as the row shows, with components at bytes 2, 4 and 6.
  const struct {
    uint32_t flags;
    uint32_t entry_size;
    std::array<uint8_t, 8> entry;  // colour 3 of the given palette in this layout
  } cases[] = {{0, 3, {10, 20, 30}},
               {1, 4, {10, 20, 30}},
               {2, 3, {40, 80, 120}},
               {4, 3, {30, 20, 10}},
               {6, 3, {120, 80, 40}},
               {8, 8, {0, 0, 40, 0, 80, 0, 120, 0}}};
  for (const auto& c : cases) {
    std::vector<uint8_t> given(256 * c.entry_size, 0xFF);
    // Entry 7 differs from the video's index 3, so a result of 7 proves a colour match and not an
    // index passed through. The offset counts in entries of this layout: 7 x 4 = 28 bytes for flag
    // 1.
    std::copy_n(c.entry.begin(), c.entry_size, given.begin() + 7 * c.entry_size);
    smktest::VideoFolder folder;
    video* v = folder.open(swatch_video(video_palette, 0));
    ASSERT_NE(nullptr, v);
    smk_remap_palette(c.flags, 256, given.data(), v);
    EXPECT_EQ(7, smktest::play(v, 1)[0][12]) << c.flags;  // block 3 shows colour 3
    smk_close(v);
  }
}

TEST(SmkRemap, LaterPalettesKeepTheFirstMapping) {
  mkdata::SmkOptions o;
  o.width = o.height = 4;
  mkdata::SmkFrame a, b;
  a.pixels.assign(16, 1);
  a.palette[1] = {63, 0, 0};
  b.pixels.assign(16, 2);
  b.palette = a.palette;
  // Red arrives in colour 2 only with the second frame. A map rebuilt at that point would give 9
  // for it instead of 0.
  b.palette[2] = {63, 0, 0};
  mkdata::SmkPalette given{};
  for (auto& c : given) c = {63, 63, 63};
  given[0] = {0, 0, 0};
  given[9] = {63, 0, 0};
  smktest::VideoFolder folder;
  video* v = folder.open(mkdata::encode_smk(o, {a, b}));
  ASSERT_NE(nullptr, v);
  // The vector made by flat lives only until the end of this statement, so the pointer is good
  // just for the call.
  smk_remap_palette(0, 256, flat(given).data(), v);
  const auto pictures = smktest::play(v, 2);
  EXPECT_EQ(9, pictures[0][0]);
  EXPECT_EQ(0, pictures[1][0]);  // colour 2 was black when the map was made
  smk_close(v);
}

TEST(SmkTarget, LineModesAndBottomUpSetTheSteps) {
  const struct {
    const char* name;
    uint32_t width, coded_height, flags;
    int bottom_up;
    int32_t height, pitch, y, x;
    int32_t row_step, block_rows;
    int64_t first_offset;
  } cases[] = {
      {"interlaced 320 x 100 in a 640 pitch", 320, 100, SMK_INTERLACED, 0, 480, 640, 0, 0, 1280, 25, 0},
      {"bottom-up, y 0: the last row", 64, 64, 0, 1, 480, 640, 0, 0, -640, 16, 479 * 640},
      {"doubled at (8, 2)", 64, 32, SMK_DOUBLED, 0, 480, 640, 2, 8, 640, 8, 2 * 640 + 8},
      {"top-down at (117, 51)", 400, 296, 0, 0, 480, 640, 51, 117, 640, 74, 51 * 640 + 117},
  };
  for (const auto& c : cases) {
    video v;
    v.header.width = c.width;
    // The header holds the height as shown, which is twice the coded height in both line modes.
    v.header.height = c.flags ? 2 * c.coded_height : c.coded_height;
    v.flags = c.flags;
    std::vector<uint8_t> buffer(static_cast<size_t>(c.height * c.pitch));
    ASSERT_EQ(1, smk_set_target(c.bottom_up, buffer.data(), c.height, c.pitch, c.y, c.x, &v)) << c.name;
    // The cast is unchecked; it relies on smk_set_target having just made a memory target.
    auto* t = static_cast<smk_memory_target*>(v.target);
    EXPECT_EQ(c.row_step, t->row_step) << c.name;
    EXPECT_EQ(c.block_rows, t->block_rows) << c.name;
    EXPECT_EQ(static_cast<int32_t>(c.coded_height), t->coded_height) << c.name;
    EXPECT_EQ(buffer.data() + c.first_offset, t->first_block) << c.name;
    // The way from a block's first row to its last: 3 steps for four rows, but 7 when doubled,
    // since four coded rows then cover eight target rows. Interlaced: 3 x 1280 = 3840.
    EXPECT_EQ(c.flags == SMK_DOUBLED ? 7 * c.row_step : 3 * c.row_step, t->rewind) << c.name;
    // Drawing a row of blocks has moved the position right by the video width, so that is taken
    // off the step down. Interlaced: 4 x 1280 - 320 = 4800; bottom-up: 4 x -640 - 64 = -2624.
    EXPECT_EQ(c.flags == SMK_DOUBLED ? 8 * c.row_step - static_cast<int32_t>(c.width) : 4 * c.row_step - static_cast<int32_t>(c.width),
              t->next_row_step)
        << c.name;
    smk_drop_target(&v);
  }
}

TEST(SmkTarget, VideoThatWouldNotFitIsRefused) {
  // The video is 16 x 8. The negative places would pass a test of the far edge alone (-4 + 16 is
  // within 20, -1 + 8 within 10), so they check the sign test by itself.
  const struct {
    const char* name;
    int32_t height, pitch, y, x;
    int ok;
  } cases[] = {{"fits exactly", 8, 16, 0, 0, 1},     {"fits at its place", 20, 30, 12, 14, 1},
               {"one pixel too far right", 8, 16, 0, 1, 0}, {"one row too far down", 8, 16, 1, 0, 0},
               {"negative x", 8, 20, 0, -4, 0},        {"negative y", 10, 16, -1, 0, 0},
               {"pitch below the width", 20, 12, 0, 0, 0}, {"no rows", 0, 16, 0, 0, 0}};
  for (const auto& c : cases) {
    video v;
    v.header.width = 16;
    v.header.height = 8;
    // At least one byte, so that the case without rows still passes a real buffer and is refused
    // for its height.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(1, c.height * c.pitch)), 0xEE);
    EXPECT_EQ(c.ok, smk_set_target(0, buffer.data(), c.height, c.pitch, c.y, c.x, &v)) << c.name;
    EXPECT_EQ(c.ok == 1, v.target != nullptr) << c.name;
    smk_drop_target(&v);
  }
  // A refused target leaves the video without one: frames draw nowhere.
  smktest::VideoFolder folder;
  video* v = folder.open(smktest::sample_video(16, 8, 2));
  std::vector<uint8_t> small(16 * 7, 0xEE);
  EXPECT_EQ(0, smk_set_target(0, small.data(), 7, 16, 0, 0, v));
  smk_decode_frame(v);
  EXPECT_EQ(std::vector<uint8_t>(16 * 7, 0xEE), small);
  smk_close(v);
}

// Pictures that change only in the blocks listed (x, y in blocks).
std::vector<uint8_t> changing_video(uint32_t width, uint32_t height, const std::vector<std::pair<int, int>>& blocks,
                                    bool new_palette) {
  mkdata::SmkOptions o;
  o.width = width;
  o.height = height;
  mkdata::SmkFrame a, b;
  a.pixels.assign(size_t{width} * height, 1);
  a.palette = smktest::ramp_palette();
  b = a;
  // No pixel uses colour 200, so this changes the palette without changing the picture.
  if (new_palette) b.palette[200] = {1, 2, 3};
  for (const auto& [bx, by] : blocks)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) b.pixels[size_t(by * 4 + r) * width + size_t(bx * 4 + c)] = 2;
  return mkdata::encode_smk(o, {a, b});
}

std::vector<smk_rect> rects(video* v, int mode) {
  std::vector<smk_rect> out;
  while (smk_next_rect(mode, v)) out.push_back({v->rect_x, v->rect_y, v->rect_w, v->rect_h});
  return out;
}

bool operator==(const smk_rect& a, const smk_rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(SmkRects, ChangedAreasComeBackAsRectangles) {
  // Rectangles are in buffer coordinates, with the video at x 10, y 20. Mode 0 works in strips of
  // 16 blocks, 64 pixels: block 63 of row 3 lies in the strip from block 48, giving x 10 + 192 =
  // 202 and y 20 + 12 = 32. A change of palette alone is reported as one empty rectangle.
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> blocks;
    bool new_palette;
    int mode;
    std::vector<smk_rect> want;
  } cases[] = {
      {"nothing drawn, palette changed, economical", {}, true, 0, {{0, 0, 0, 0}}},
      {"nothing drawn, palette changed, one box", {}, true, 1, {{0, 0, 0, 0}}},
      {"nothing drawn, same palette", {}, false, 0, {}},
      {"mode 2 gives none", {{0, 0}}, false, 2, {}},
      {"two far corners, one box", {{0, 0}, {63, 3}}, false, 1, {{10, 20, 256, 16}}},
      {"two far corners, economical", {{0, 0}, {63, 3}}, false, 0, {{10, 20, 64, 4}, {202, 32, 64, 4}}},
      {"a column of strips merges", {{20, 0}, {20, 1}, {20, 2}}, false, 0, {{74, 20, 64, 12}}},
  };
  for (const auto& c : cases) {
    smktest::VideoFolder folder;
    video* v = folder.open(changing_video(256, 16, c.blocks, c.new_palette));
    ASSERT_NE(nullptr, v);
    std::vector<uint8_t> buffer(300 * 40);
    ASSERT_EQ(1, smk_set_target(0, buffer.data(), 40, 300, 20, 10, v));
    smk_decode_frame(v);
    smk_advance(v);
    // The first frame paints the whole picture; only the changes of this second one are expected
    // below.
    smk_decode_frame(v);
    const std::vector<smk_rect> got = rects(v, c.mode);
    ASSERT_EQ(c.want.size(), got.size()) << c.name;
    for (size_t k = 0; k < got.size(); ++k)
      EXPECT_TRUE(c.want[k] == got[k]) << c.name << ": " << got[k].x << "," << got[k].y << " " << got[k].w << "x"
                                       << got[k].h;
    smk_close(v);
  }
}

TEST(SmkRects, RunsFollowTheChangeMapAcrossRows) {
  // 40 blocks a row: map bytes straddle the rows.
  video v;
  v.header.width = 160;
  v.header.height = 8;
  std::vector<uint8_t> buffer(160 * 8);
  ASSERT_EQ(1, smk_set_target(0, buffer.data(), 8, 160, 0, 0, &v));
  auto* t = static_cast<smk_memory_target*>(v.target);
  // A map byte stands for 16 blocks, so 2 rows of 40 blocks take 5 bytes.
  const uint8_t map[5] = {0, 0, 1, 0, 1};  // blocks 32-47 and 64-79
  std::copy_n(map, 5, t->change_map());
  // The map is filled by hand without decoding a frame, so the scan is set to its start by hand
  // too.
  t->map_done = t->map_started = 0;
  std::vector<smk_rect> got;
  smk_rect r;
  while (smk_next_changed_run(t, &r)) got.push_back(r);
  // Blocks 32-47 split at the row end: 32-39 end row 0 at x 128, and 40-47 begin row 1. Blocks
  // 64-79 are columns 24-39 of row 1, so x 96 and width 64.
  const std::vector<smk_rect> want = {{128, 0, 32, 4}, {0, 4, 32, 4}, {96, 4, 64, 4}};
  ASSERT_EQ(want.size(), got.size());
  for (size_t k = 0; k < want.size(); ++k) EXPECT_TRUE(want[k] == got[k]) << k;
  smk_drop_target(&v);
}

}  // namespace
