#include "media/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "media/shape_xform.h"
#include "tests/media/draw_fixtures.h"
#include "tests/support/fatal.h"

using drawtest::Canvas;
using drawtest::make_table;
using drawtest::raw_shape;

namespace {

// A 4 x 3 shape with bounds -1..2 x 0..2: row 0 a run of 2 after a skip of
// 1, row 1 a string 5 6 7 8, row 2 only the end token.
std::vector<uint8_t> sample_shape() {
  return raw_shape(-1, 0, 2, 2, {1, 1, 4, 9, 0, /**/ 9, 5, 6, 7, 8, 0, /**/ 0}, (3u << 16) | 2, 0);
}

}  // namespace

TEST(Shapes, DrawsRunsStringsAndSkips) {
  auto t = make_table(build_shape_file({sample_shape()}));
  Canvas c(8, 5, 0);
  EXPECT_EQ(0, draw_shape(&c.vp, t.get(), 0, 3, 1));
  const std::vector<uint8_t> want = {
      0, 0, 0, 0, 0, 0, 0, 0,  //
      0, 0, 0, 9, 9, 0, 0, 0,  //
      0, 0, 5, 6, 7, 8, 0, 0,  //
      0, 0, 0, 0, 0, 0, 0, 0,  //
      0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(want, c.pixels);
}

TEST(Shapes, ClippedDrawWritesExactlyTheInsidePart) {
  auto t = make_table(build_shape_file({sample_shape()}));
  Canvas whole(8, 5, 0);
  draw_shape(&whole.vp, t.get(), 0, 3, 1);
  struct Case {
    int x0, y0, x1, y1;
  };
  const Case cases[] = {{3, 0, 7, 4}, {0, 2, 7, 4}, {0, 0, 3, 1}, {4, 1, 4, 2}};
  for (const Case& k : cases) {
    Canvas part(8, 5, 0);
    const viewport vp = part.view(k.x0, k.y0, k.x1, k.y1);
    EXPECT_EQ(0, draw_shape(&vp, t.get(), 0, 3 - k.x0, 1 - k.y0));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool in = x >= k.x0 && x <= k.x1 && y >= k.y0 && y <= k.y1;
        EXPECT_EQ(in ? whole.at(x, y) : 0, part.at(x, y)) << x << "," << y;
      }
  }
}

// Shapes of random rows drawn whole and clipped, plain and remapped, land
// pixel for pixel where the rows' own reading puts them.
TEST(Shapes, RandomRowsDrawPixelForPixelAsTheirTokensSay) {
  std::mt19937 rng(4711);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  uint8_t kept[256], remap[256];
  std::memcpy(kept, shape_remap_table, sizeof kept);
  for (int i = 0; i < 256; ++i) remap[i] = static_cast<uint8_t>(pick(0, 255));
  for (int round = 0; round < 300; ++round) {
    const int w = pick(1, 300), h = pick(1, 12), x_min = pick(-10, 5), y_min = pick(-5, 5);
    // The picture the rows describe: -1 where nothing is drawn.
    std::vector<int> picture(static_cast<size_t>(w * h), -1);
    std::vector<uint8_t> rows;
    for (int y = 0; y < h; ++y) {
      for (int pos = 0; pos < w;) {
        const int left = w - pos, kind = pick(0, 2);
        if (kind == 0) {
          const int n = pick(1, std::min(left, 255));
          rows.insert(rows.end(), {1, static_cast<uint8_t>(n)});
          pos += n;
        } else if (kind == 1) {
          const int n = pick(1, std::min(left, 127));
          const auto colour = static_cast<uint8_t>(pick(0, 255));
          rows.insert(rows.end(), {static_cast<uint8_t>(2 * n), colour});
          for (int i = 0; i < n; ++i) picture[static_cast<size_t>(y * w + pos + i)] = colour;
          pos += n;
        } else {
          const int n = pick(1, std::min(left, 127));
          rows.push_back(static_cast<uint8_t>(2 * n + 1));
          for (int i = 0; i < n; ++i) {
            const auto colour = static_cast<uint8_t>(pick(0, 255));
            rows.push_back(colour);
            picture[static_cast<size_t>(y * w + pos + i)] = colour;
          }
          pos += n;
        }
      }
      rows.push_back(0);
    }
    auto t = make_table(build_shape_file({raw_shape(x_min, y_min, x_min + w - 1, y_min + h - 1, rows)}));
    Canvas canvas(320, 24, 7);
    const int x0 = pick(0, 319), x1 = pick(x0, 319), y0 = pick(0, 23), y1 = pick(y0, 23);
    const viewport vp = canvas.view(x0, y0, x1, y1);
    const int x = pick(-40, 340) - x0, y = pick(-10, 30) - y0;
    const bool remapped = round % 2 == 1;
    if (remapped) {
      set_shape_remap(remap);
      draw_shape_remapped(&vp, t.get(), 0, x, y);
    } else {
      draw_shape(&vp, t.get(), 0, x, y);
    }
    for (int cy = 0; cy < canvas.h(); ++cy)
      for (int cx = 0; cx < canvas.w(); ++cx) {
        const int px = cx - (x + x0) - x_min, py = cy - (y + y0) - y_min;
        int want = 7;
        if (cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1 && px >= 0 && px < w && py >= 0 && py < h) {
          const int colour = picture[static_cast<size_t>(py * w + px)];
          if (colour >= 0) want = remapped ? remap[colour] : colour;
        }
        EXPECT_EQ(want, canvas.at(cx, cy)) << "round " << round << " at " << cx << "," << cy;
        if (want != canvas.at(cx, cy)) {
          set_shape_remap(kept);
          return;
        }
      }
  }
  set_shape_remap(kept);
}

TEST(Shapes, ReturnCodes) {
  auto t = make_table(build_shape_file({sample_shape(), raw_shape(3, 0, 2, 5, {}), raw_shape(0, 0, 0, 0, {0})}));
  Canvas c(8, 5, 0);
  bitmap bad = c.bmp;
  bad.y_max = -1;
  const viewport invalid{&bad, 0, 0, 7, 4};
  const viewport none = c.view(9, 0, 12, 4);
  struct Case {
    const viewport* vp;
    int n, x, y, result;
  };
  const Case cases[] = {
      {&c.vp, 0, 3, 1, 0},    {&invalid, 0, 3, 1, -1}, {&none, 0, 0, 0, -2},
      {&c.vp, 0, -3, 1, -3},  // wholly left
      {&c.vp, 0, 3, 5, -3},   // wholly below
      {&c.vp, 1, 3, 1, -4},   // x_max < x_min
      {&c.vp, 2, 3, 1, 0},    // a row of only the end token
      {&c.vp, 3, 3, 1, DRAW_NO_SHAPE}, {&c.vp, -1, 3, 1, DRAW_NO_SHAPE},
  };
  for (const Case& k : cases) {
    Canvas fresh(8, 5, 0);
    const viewport* vp = k.vp == &c.vp ? &fresh.vp : k.vp;
    EXPECT_EQ(k.result, draw_shape(vp, t.get(), k.n, k.x, k.y)) << k.n << " " << k.x;
    if (k.result < 0) {
      EXPECT_EQ(std::vector<uint8_t>(40, 0), fresh.pixels);
    }
  }
}

TEST(Shapes, LongTokensAndZeroSkip) {
  std::vector<uint8_t> rows = {1, 0, 254, 4, 255};
  for (int i = 0; i < 127; ++i) rows.push_back(static_cast<uint8_t>(i + 1));
  rows.push_back(0);
  auto t = make_table(build_shape_file({raw_shape(0, 0, 253, 0, rows)}));
  Canvas c(260, 1, 0);
  EXPECT_EQ(0, draw_shape(&c.vp, t.get(), 0, 0, 0));
  for (int x = 0; x < 127; ++x) EXPECT_EQ(4, c.at(x, 0));
  for (int x = 0; x < 127; ++x) EXPECT_EQ(x + 1, c.at(127 + x, 0));
  EXPECT_EQ(0, c.at(254, 0));
}

TEST(Shapes, RemappedDrawAndInPlaceRemap) {
  auto t = make_table(build_shape_file({sample_shape()}));
  uint8_t table[256];
  std::iota(table, table + 256, 0);
  set_shape_remap(table);
  Canvas a(8, 5, 0), b(8, 5, 0);
  draw_shape(&a.vp, t.get(), 0, 3, 1);
  draw_shape_remapped(&b.vp, t.get(), 0, 3, 1);
  EXPECT_EQ(a.pixels, b.pixels);
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i + 100);
  set_shape_remap(table);
  Canvas r(8, 5, 0);
  draw_shape_remapped(&r.vp, t.get(), 0, 3, 1);
  EXPECT_EQ(109, r.at(3, 1));
  EXPECT_EQ(105, r.at(2, 2));
  EXPECT_EQ(0, r.at(0, 0));
  EXPECT_EQ(0, remap_shape_colors(t.get(), 0));
  Canvas after(8, 5, 0);
  draw_shape(&after.vp, t.get(), 0, 3, 1);
  EXPECT_EQ(r.pixels, after.pixels);
}

bool operator==(const shape_rect& a, const shape_rect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

TEST(Shapes, LayoutQueries) {
  auto t = make_table(build_shape_file({raw_shape(-3, 0, 4, 9, std::vector<uint8_t>(10, 0), 0x00070009, 0x00030004),
                                        sample_shape(), sample_shape()}));
  EXPECT_EQ(3, shape_count(t.get()));
  EXPECT_EQ((8u << 16) | 10u, shape_bounds_size(t.get(), 0));
  EXPECT_EQ(static_cast<uint32_t>(-3) << 16, shape_min_word(t.get(), 0));
  EXPECT_EQ(0x00070009u, shape_extent_word(t.get(), 0));
  EXPECT_EQ(7, shape_extent_width(t.get(), 0));
  EXPECT_EQ(0x00030004u, shape_origin_word(t.get(), 0));
  EXPECT_EQ(0u, shape_extent_word(t.get(), 3));
  shape_rect r;
  shape_drawn_rect(t.get(), 1, 10, 20, 0, &r);
  EXPECT_EQ((shape_rect{9, 20, 13, 21}), r) << r.x0 << " " << r.x1;
  shape_drawn_rect(t.get(), 1, 10, 20, 3, &r);
  EXPECT_EQ((shape_rect{7, 19, 11, 20}), r);
  shape_drawn_rect(t.get(), 0, 10, 20, 0, &r);  // rows but nothing drawn
  EXPECT_EQ(INT32_MAX, r.x0);
  EXPECT_EQ(INT32_MIN, r.y1);
}

TEST(Shapes, DistinctShapesAndColourLists) {
  // Three entries; 0 and 2 share their data and their colour list.
  const std::vector<uint8_t> shape = sample_shape();
  std::vector<uint8_t> three;
  const uint32_t a = 8 + 24, b = a + static_cast<uint32_t>(shape.size());
  const uint32_t list = b + static_cast<uint32_t>(shape.size());
  for (uint32_t v : {0u, 3u, a, list, b, 0u, a, list}) drawtest::put32(three, v);
  three.insert(three.end(), shape.begin(), shape.end());
  three.insert(three.end(), shape.begin(), shape.end());
  for (uint32_t v : {1u, 0x1E14'0A03u}) drawtest::put32(three, v);
  // Shapes 0 and 2 share their data.
  auto t = make_table(three);
  int32_t out[3] = {-1, -1, -1};
  EXPECT_EQ(2, distinct_shapes(t.get(), out));
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ(1, out[1]);
  EXPECT_EQ(2, distinct_color_lists(t.get(), out));  // shape 1 has list offset 0

  shape_color colours[1];
  EXPECT_EQ(1, get_shape_colors(t.get(), 0, colours));
  EXPECT_EQ(20, colours[0].green);
  EXPECT_EQ(0, get_shape_colors(t.get(), 1, colours));
  const shape_color changed[1] = {{5, 1, 2, 3}};
  EXPECT_EQ(1, set_shape_colors(t.get(), 2, changed));
  uint8_t palette[768] = {};
  shape_colors_to_palette(t.get(), 0, palette);
  EXPECT_EQ(1, palette[15]);
  EXPECT_EQ(3, palette[17]);
}

TEST(Shapes, MalformedFilesAreFatalWithTheFileNamed) {
  const std::vector<uint8_t> good = build_shape_file({sample_shape()});
  auto corrupt = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
  std::vector<uint8_t> wide = good;
  wide[16 + 24 + 5 + 0] = 11;  // row 1 becomes a string of 5 in a 4-wide shape
  const std::vector<std::vector<uint8_t>> bad = {
      {1, 2, 3},
      corrupt(4, 1000),           // count past the end
      corrupt(4, 0xFFFFFFFF),     // negative count
      corrupt(8, 9999),           // shape offset outside the file
      corrupt(12, 9999),          // colour list outside the file
      truncated,                  // the last row has no end token
      wide,
      corrupt(16 + 16, 40000),    // bounds out of range
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(shape_file_problem(b.data(), b.size()).empty());
    EXPECT_FATAL(kBadShapeFileCheck, make_table(b));
    EXPECT_NE(nullptr, std::strstr(kv::exception_hint_text(), "test.shp"));
  }
  EXPECT_TRUE(shape_file_problem(good.data(), good.size()).empty());
}

namespace {

// A file of the given shapes at the given offsets (count words at 8 + 8 i),
// padded with zeros where nothing is placed.
std::vector<uint8_t> placed(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& shapes, size_t size) {
  std::vector<uint8_t> b(size, 0);
  std::vector<uint8_t> head;
  drawtest::put32(head, 0);
  drawtest::put32(head, static_cast<uint32_t>(shapes.size()));
  for (const auto& [off, bytes] : shapes) {
    drawtest::put32(head, off);
    drawtest::put32(head, 0);
  }
  std::copy(head.begin(), head.end(), b.begin());
  for (const auto& [off, bytes] : shapes) std::copy(bytes.begin(), bytes.end(), b.begin() + off);
  return b;
}

}  // namespace

// One shape's pixel string holds a whole second shape. Each is sound alone,
// but the remap rewrites the first one's pixels, and with them the second
// one's tokens: a run token 2 turned into 255 would make drawing read 127
// bytes past the end of the file. Such a file is refused when loaded.
TEST(Shapes, ShapesWhoseBytesOverlapAreRefused) {
  const std::vector<uint8_t> inner = raw_shape(0, 0, 0, 0, {2, 7, 0});  // 27 bytes
  std::vector<uint8_t> row = {static_cast<uint8_t>(2 * inner.size() + 1)};
  row.insert(row.end(), inner.begin(), inner.end());
  row.push_back(0);
  const std::vector<uint8_t> outer = raw_shape(0, 0, static_cast<int32_t>(inner.size()) - 1, 0, row);
  const uint32_t a = 24;
  const std::vector<uint8_t> file = placed({{a, outer}, {a + 25, inner}}, a + outer.size());
  EXPECT_NE(std::string::npos, shape_file_problem(file.data(), file.size()).find("runs into the next shape"));
  EXPECT_FATAL(kBadShapeFileCheck, make_table(file));
  // Apart, the same two shapes are sound, and survive any remap.
  auto t = make_table(build_shape_file({outer, inner}));
  ASSERT_NE(nullptr, t);
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
  set_shape_remap(table);
  EXPECT_EQ(0, remap_shape_colors(t.get(), 0));
  EXPECT_EQ(0, remap_shape_colors(t.get(), 1));
  Canvas c(40, 4, 0);
  EXPECT_EQ(0, draw_shape(&c.vp, t.get(), 1, 0, 0));
  EXPECT_EQ(255 - 7, c.at(0, 0));
  EXPECT_EQ(0, draw_shape(&c.vp, t.get(), 0, 0, 1));
  // A shape may not share its bytes with a colour list either.
  std::vector<uint8_t> shared = build_shape_file({inner});
  drawtest::put32(shared, 0);
  std::memcpy(&shared[12], &shared[8], 4);  // the colour list at the shape's offset
  EXPECT_FATAL(kBadShapeFileCheck, make_table(shared));
}

TEST(Shapes, OffsetsIntoTheHeaderOrTheOffsetTableAreRefused) {
  // Read from offset 4, the header and table make an empty shape.
  std::vector<uint8_t> in_header;
  for (uint32_t v : {0u, 1u, 4u, 0u, 0u, 0xFFFFFFFFu, 0u}) drawtest::put32(in_header, v);
  EXPECT_FATAL(kBadShapeFileCheck, make_table(in_header));
  // Read from offset 12 (the colour list word of shape 0), likewise empty.
  std::vector<uint8_t> in_table;
  for (uint32_t v : {0u, 1u, 12u, 0u, 0u, 0u, 0u, 0xFFFFFFFFu, 0u}) drawtest::put32(in_table, v);
  EXPECT_FATAL(kBadShapeFileCheck, make_table(in_table));
  // Right after the table the same empty shape is sound.
  std::vector<uint8_t> after;
  for (uint32_t v : {0u, 1u, 16u, 0u, 0u, 0u, 0u, 0u, 0u, 0xFFFFFFFFu}) drawtest::put32(after, v);
  EXPECT_EQ("", shape_file_problem(after.data(), after.size()));
}

TEST(Shapes, ARowOnePixelWiderThanItsBoundsIsRefused) {
  // Bounds 0..3: four pixels fit, five do not, as a run or as a string.
  EXPECT_EQ(0, kvtest::fatal_code_of([] { make_table(build_shape_file({raw_shape(0, 0, 3, 0, {8, 1, 0})})); }));
  EXPECT_FATAL(kBadShapeFileCheck, make_table(build_shape_file({raw_shape(0, 0, 3, 0, {10, 1, 0})})));
  EXPECT_FATAL(kBadShapeFileCheck, make_table(build_shape_file({raw_shape(0, 0, 3, 0, {1, 1, 8, 1, 0})})));
  EXPECT_FATAL(kBadShapeFileCheck,
               make_table(build_shape_file({raw_shape(0, 0, 3, 0, {11, 1, 2, 3, 4, 5, 0})})));
}

// Rotated and scaled drawing needs a scratch image of the bounds: a shape may
// ask for at most one screen's worth, however small its file.
TEST(Shapes, BoundsLargerThanAScreenAreRefused) {
  auto empty_rows = [](int32_t w, int32_t h) {
    return build_shape_file({raw_shape(0, 0, w - 1, h - 1, std::vector<uint8_t>(static_cast<size_t>(h), 0))});
  };
  EXPECT_FATAL(kBadShapeFileCheck, make_table(empty_rows(32768, 32768)));  // 1 GiB from 33 KB
  EXPECT_FATAL(kBadShapeFileCheck, make_table(empty_rows(641, 480)));
  EXPECT_FATAL(kBadShapeFileCheck, make_table(empty_rows(65536, 5)));
  // A side beyond 0x8000 within the bounds' range, a small area.
  EXPECT_FATAL(kBadShapeFileCheck, make_table(build_shape_file({raw_shape(-20000, 0, 19999, 0, {0})})));
  drawtest::TablePtr t;
  EXPECT_NO_FATAL(t = make_table(empty_rows(640, 480)));
  EXPECT_EQ(640u * 480u, shape_scratch_size(t.get(), 0));
  // A shape without rows asks for nothing, however far apart its bounds lie.
  EXPECT_NO_FATAL(t = make_table(build_shape_file({raw_shape(0, 40000, 639, 0, {})})));
  EXPECT_EQ(0u, shape_scratch_size(t.get(), 0));
  uint8_t scratch[4] = {1, 2, 3, 4};
  Canvas c(8, 8, 0);
  EXPECT_EQ(DRAW_EMPTY, draw_shape_scaled(&c.vp, t.get(), 0, 2, 2, scratch, 450, 65536, 65536, 0));
  EXPECT_EQ(1, scratch[0]);
}
