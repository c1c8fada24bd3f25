/*
 * Runs the media file code against real files in a temporary game folder: whole-file reads, the
 * shape cache and its saved block, the palette bitmap, the colour remap tables, and PCX packing,
 * writing and reading. The MediaFiles fixture points the base folder and the log at that folder
 * and empties the shape cache before and after a test, so relative paths resolve there and cache
 * counts start from zero. A test writes its input through dir, calls the code, then compares
 * bytes, pointers, log text or the number of a fatal error. Palette changes are seen through a
 * hook that counts them, and PCX output is compared with fixed bytes, with a Python reader and
 * with the game's own reader.
 */
#include "media/media_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "media/shape_xform.h"
#include "platform/paths.h"
#include "tests/media/draw_fixtures.h"
#include "tests/support/fatal.h"
#include "world/map.h"

using drawtest::Canvas;

namespace {

// Built from a range, so zero bytes inside the vector survive; TempDir's write and read deal in
// strings.
std::string bytes_of(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A shape file of that many copies of one small picture.
std::vector<uint8_t> small_shape_file(size_t pictures = 1) {
  Canvas c(3, 2, 0);
  c.at(1, 1) = 5;
  // This call has no output buffer and serves to learn the encoded size; the second call, with the
  // same arguments, fills a buffer of exactly that size.
  const int32_t n = encode_shape(&c.vp, 0, 0, 0, nullptr);
  std::vector<uint8_t> s(static_cast<size_t>(n));
  encode_shape(&c.vp, 0, 0, 0, s.data());
  return build_shape_file(std::vector<std::vector<uint8_t>>(pictures, s));
}

// A temporary game folder with the log going to "log.txt" in it.
struct MediaFiles : ::testing::Test {
  kvtest::TempDir dir;
  std::string old_base;
  file_stream* old_log = nullptr;
  void SetUp() override {
    old_base = platform::base_dir();
    // The base folder has to change before the log is opened, because "log.txt" is a relative name
    // and log_text() looks for it in dir.
    platform::set_base_dir(dir.path());
    old_log = log_stream;
    log_stream = stream_open("log.txt", "w");
    // The cache is global, so tables left by an earlier test would upset the counts and pointer
    // comparisons.
    reset_shape_cache();
  }
  void TearDown() override {
    reset_shape_cache();
    // The test's own log is closed before the old pointer comes back; after the swap nothing would
    // hold it any more.
    if (log_stream) log_stream->close();
    log_stream = old_log;
    platform::set_base_dir(old_base);
  }
  std::string log_text() {
    // Text still in the stream's buffer is not in the file yet, so it has to be flushed before the
    // file is read back.
    log_stream->flush();
    return dir.read("log.txt");
  }
};

}  // namespace

TEST_F(MediaFiles, WholeFileReadsAndTheirErrors) {
  dir.write("a.bin", "hello");
  uint32_t size = 0;
  // The file was written as "a.bin": the lookup ignores case.
  uint8_t* data = read_whole_file("A.BIN", &size);
  ASSERT_NE(nullptr, data);
  // The size leaves out the extra zero byte: 5 for "hello", although the next check compares 6
  // bytes.
  EXPECT_EQ(5u, size);
  EXPECT_EQ(0, std::memcmp(data, "hello", 6));  // with the terminating zero
  free_whole_file(data, size);
  EXPECT_FATAL(3449, read_whole_file("missing.bin"));
  // The log keeps the message on one line, while the hint text breaks it before the file name.
  EXPECT_NE(std::string::npos, log_text().find("Failed to open missing.bin\n"));
  EXPECT_STREQ("Failed to open\nmissing.bin", kv::exception_hint_text());

  uint8_t buf[8] = {};
  EXPECT_EQ(buf, read_file_into("a.bin", buf, sizeof buf));
  EXPECT_EQ(0, std::memcmp(buf, "hello", 5));
  // The last argument is the room in the buffer. Five bytes do not fit in 4, which is fatal with a
  // different number from the missing file below.
  EXPECT_FATAL(500, read_file_into("a.bin", buf, 4));
  EXPECT_FATAL(498, read_file_into("missing.bin", buf, 8));
}

TEST_F(MediaFiles, ShapeCacheLoadsEachSpellingOnce) {
  dir.write("shapes/one.shp", bytes_of(small_shape_file()));
  shape_table* a = load_shape_table("shapes\\one.shp");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(a, load_shape_table("shapes\\one.shp"));
  EXPECT_EQ(1, shape_cache_count());
  // Entries are keyed by the exact text of the path, while the disk lookup ignores case. The same
  // file is therefore loaded a second time and gets a table of its own.
  shape_table* b = load_shape_table("SHAPES\\ONE.SHP");
  EXPECT_NE(a, b);
  EXPECT_EQ(2, shape_cache_count());
  EXPECT_FATAL(3449, load_shape_table("shapes\\none.shp"));
  dir.write("shapes/bad.shp", "\x00\x00\x00\x00\x05\x00\x00\x00");
  EXPECT_FATAL(kBadShapeFileCheck, load_shape_table("shapes\\bad.shp"));
}

// A shape file's picture count comes through the shape cache; a file that is
// not there answers -1 and loads nothing, a malformed one is fatal as it is
// when loaded.
TEST_F(MediaFiles, PictureCountsOfShapeFiles) {
  dir.write("shapes/three.shp", bytes_of(small_shape_file(3)));
  dir.write("shapes/one.shp", bytes_of(small_shape_file()));
  EXPECT_EQ(3, shape_cache_picture_count("shapes\\three.shp"));
  EXPECT_EQ(1, shape_cache_picture_count("shapes\\one.shp"));
  EXPECT_EQ(2, shape_cache_count());
  // Asking again is answered from the entry made by the first call, so the cache stays at two.
  EXPECT_EQ(3, shape_cache_picture_count("shapes\\three.shp"));
  EXPECT_EQ(2, shape_cache_count());
  int missing = 0;
  EXPECT_NO_FATAL(missing = shape_cache_picture_count("shapes\\none.shp"));
  EXPECT_EQ(-1, missing);
  EXPECT_EQ(-1, shape_cache_picture_count(""));
  EXPECT_EQ(2, shape_cache_count());
  // Names of the same length, one cut short, another spelling: each its own.
  dir.write("shapes/two.shp", bytes_of(small_shape_file(2)));
  // cached is the cache size after the row's call, so the rows depend on their order: two.shp
  // raises it from 2 to 3, the cut-short name leaves it at 3, ONE.SHP makes it 4, and the two
  // repeats add nothing.
  struct Case {
    const char* path;
    int count, cached;
  } cases[] = {{"shapes\\two.shp", 2, 3}, {"shapes\\one.shp", 1, 3}, {"shapes\\one.sh", -1, 3},
               {"shapes\\ONE.SHP", 1, 4}, {"shapes\\three.shp", 3, 4}, {"shapes\\two.shp", 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.count, shape_cache_picture_count(c.path));
    EXPECT_EQ(c.cached, shape_cache_count());
  }
  dir.write("shapes/bad.shp", "\x00\x00\x00\x00\x05\x00\x00\x00");
  EXPECT_FATAL(kBadShapeFileCheck, shape_cache_picture_count("shapes\\bad.shp"));
}

TEST_F(MediaFiles, TheTwoHundredAndFirstPathIsFatal) {
  dir.write("shapes/abcdefgh.shp", bytes_of(small_shape_file()));
  // Gives a different spelling of one file name for each i from 0 to 255: bit k of i turns letter
  // k into a capital. For i = 5, bits 0 and 2 are set and the name is "AbCdefgh.shp". One file on
  // disk is thus enough to fill the cache.
  auto spelling = [](int i) {
    std::string name = "abcdefgh";
    for (int k = 0; k < 8; ++k)
      if (i & (1 << k)) name[k] = static_cast<char>(name[k] - 'a' + 'A');
    return "shapes\\" + name + ".shp";
  };
  for (int i = 0; i < kShapeCacheSize; ++i) ASSERT_NE(nullptr, load_shape_table(spelling(i).c_str()));
  EXPECT_EQ(200, shape_cache_count());
  // The cache is full and this spelling, "abcDefGH.shp", is new to it, so it needs a 201st entry
  // and is refused instead of pushing out an old one.
  EXPECT_FATAL(460, load_shape_table(spelling(200).c_str()));
  const std::string log = log_text();
  int lines = 0;
  // Each search starts one past the last match, so a line is counted once. The total of 200 shows
  // one line per loaded table and none for the refused path.
  for (size_t at = log.find("Shape File - '"); at != std::string::npos; at = log.find("Shape File - '", at + 1))
    ++lines;
  EXPECT_EQ(200, lines);
  EXPECT_NE(std::string::npos, log.find("Shape File - 'shapes\\abcdefgh.shp'\n"));
}

TEST_F(MediaFiles, SavedCacheBlockRoundTrip) {
  dir.write("shapes/one.shp", bytes_of(small_shape_file()));
  dir.write("shapes/two.shp", bytes_of(small_shape_file()));
  const uint32_t id1 = load_shape_table("shapes\\one.shp")->id;
  const uint32_t id2 = load_shape_table("shapes\\two.shp")->id;
  file_stream* out = stream_open("cache.sav", "wb");
  save_shape_cache(out);
  out->close();
  const std::string block = dir.read("cache.sav");
  // A 4-byte count, then for each entry a 4-byte path length, the path and a 4-byte id.
  // "shapes\one.shp" is 14 characters and its terminating zero makes 15, so two entries give 4 + 2
  // * 23 = 50 bytes.
  EXPECT_EQ(4u + 2 * (4 + 15 + 4), block.size());

  reset_shape_cache();  // a new run
  file_stream* in = stream_open("cache.sav", "rb");
  load_shape_cache(in);
  in->close();
  // Reading the block brings in no tables; it just records which path each saved id belongs to.
  EXPECT_EQ(0, shape_cache_count());
  // The first request for a saved id loads its file. The table then sits in the cache under its
  // path, so loading by path gives the same pointer.
  shape_table* t2 = remap_shape_table(id2);
  ASSERT_NE(nullptr, t2);
  EXPECT_EQ(t2, load_shape_table("shapes\\two.shp"));
  EXPECT_EQ(load_shape_table("shapes\\one.shp"), remap_shape_table(id1));
  // Zero and an id that was not in the block both give null, with no fatal error.
  EXPECT_EQ(nullptr, remap_shape_table(0));
  EXPECT_EQ(nullptr, remap_shape_table(0x12345));
}

TEST_F(MediaFiles, MalformedCacheBlocksAreRefused) {
  // Builds a block with one entry in the layout that save_shape_cache writes. The count and the
  // length n are passed apart from the path, so either can disagree with the bytes that follow.
  auto block = [](uint32_t count, uint32_t n, const std::string& path, bool with_id) {
    std::string b;
    auto u32 = [&b](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    u32(count);
    u32(n);
    b += path;
    if (with_id) u32(7);
    return b;
  };
  // The explicit string lengths keep the zero bytes, and n is meant to include the terminator. The
  // last case is two bytes long, less than the 4-byte count itself.
  const std::string cases[] = {
      block(201, 5, std::string("a.sh\0", 5), true),              // more than 200 entries
      block(1, 0, "", true),                                       // no path at all
      block(1, 1, std::string("\0", 1), true),                     // an empty path
      block(1, 400, std::string(399, 'a') + '\0', true),           // too long
      block(1, 5, "a.shp", true),                                  // no terminator
      block(1, 6, std::string("a\0b.s\0", 6), true),               // a zero inside
      block(2, 5, std::string("a.sh\0", 5), true),                 // cut short
      block(1, 8, std::string("..\\x.sh\0", 8), true),           // outside the game folder
      std::string("\1\0", 2),
  };
  for (const std::string& c : cases) {
    dir.write("bad.sav", c);
    file_stream* in = stream_open("bad.sav", "rb");
    EXPECT_FATAL(kBadShapeCacheBlockCheck, load_shape_cache(in));
    // The fatal check leaves load_shape_cache early, so the stream is still open here and is
    // closed before the next case rewrites the file.
    in->close();
  }
  // The same path with a matching count, length and terminator loads, which shows that the cases
  // above fail for their damage and not for the helper's layout.
  dir.write("good.sav", block(1, 5, std::string("a.sh\0", 5), true));
  file_stream* in = stream_open("good.sav", "rb");
  EXPECT_NO_FATAL(load_shape_cache(in));
  in->close();
}

namespace {
int g_palette_sets = 0;
uint8_t g_last_rgb[3];
void count_palette(int index, uint8_t r, uint8_t g, uint8_t b) {
  ++g_palette_sets;
  // Entry 255 is the last one, so its colour shows that the loop reached the end and in which
  // order the channels arrive.
  if (index == 255) {
    g_last_rgb[0] = r;
    g_last_rgb[1] = g;
    g_last_rgb[2] = b;
  }
}

// A bitmap with no pixels: a 14-byte file header, a 40-byte info header and 256 palette entries of
// 4 bytes, 1078 bytes in all. The bit depth sits at offset 14 within the info header.
std::string bmp_file(int bits) {
  std::string b(14 + 40 + 1024, '\0');
  b[0] = 'B';
  b[1] = 'M';
  b[14 + 14] = static_cast<char>(bits);
  for (int i = 0; i < 256; ++i) {
    b[54 + 4 * i] = static_cast<char>(i);          // blue
    b[54 + 4 * i + 1] = static_cast<char>(i / 2);  // green
    b[54 + 4 * i + 2] = static_cast<char>(255 - i);
  }
  return b;
}
}  // namespace

TEST_F(MediaFiles, PaletteBmp) {
  set_palette_entry_hook(count_palette);
  EXPECT_FATAL(2000, load_palette_bmp());
  dir.write("shapes/palette.bmp", bmp_file(8));  // found in the shapes folder
  EXPECT_EQ(1, load_palette_bmp());
  EXPECT_EQ(256, g_palette_sets);
  // Entry 255 is stored as blue 255, green 255 / 2 = 127, red 0, and the hook receives it as red,
  // green, blue.
  EXPECT_EQ(0, g_last_rgb[0]);
  EXPECT_EQ(127, g_last_rgb[1]);
  EXPECT_EQ(255, g_last_rgb[2]);
  // The buffer keeps the file's order, so the red of entry 7 is its third byte: 255 - 7 = 248.
  EXPECT_EQ(255 - 7, palette_bmp_buffer()[4 * 7 + 2]);
  // A file in the base folder is taken before the one in "shapes", which is still there and would
  // load. At 24 bits it is turned down with 0, and no palette entry is set.
  dir.write("PALETTE.BMP", bmp_file(24));
  g_palette_sets = 0;
  EXPECT_EQ(0, load_palette_bmp());
  EXPECT_EQ(0, g_palette_sets);
  // 500 bytes hold the 54 bytes of headers and 446 of the 1024 palette bytes; a file cut short
  // also answers 0.
  dir.write("PALETTE.BMP", bmp_file(8).substr(0, 500));
  EXPECT_EQ(0, load_palette_bmp());
  set_palette_entry_hook(nullptr);
}

TEST_F(MediaFiles, ColourTables) {
  const char* files[8] = {"mars_m", "mars_p", "earth_m", "earth_p", "moon_m", "moon_p", "venus_m", "venus_p"};
  // File i is filled with the value i + 1, so a single byte of the active table tells which file
  // it came from: 3 is earth_m and 4 is earth_p.
  for (int i = 0; i < 8; ++i) dir.write(std::string("shapes/") + files[i] + ".lk", std::string(256, static_cast<char>(i + 1)));
  load_lk_tables();
  uint8_t sentinel[256];
  std::memset(sentinel, 77, 256);
  // With 77 in place beforehand, a call that selects nothing can be told from one that does.
  set_shape_remap(sentinel);

  // Two different addresses used as views. No tactical_map lies behind them, so they can be
  // compared but must not be read through.
  tactical_map* shown = reinterpret_cast<tactical_map*>(&sentinel[0]);
  tactical_map* other = reinterpret_cast<tactical_map*>(&sentinel[1]);
  tactical_map* saved_view = current_view;
  current_view = shown;
  map_record earth;
  earth.terrain_set = 3;
  earth.view = shown;
  // A map with a planet's terrain has no fog table here: the sentinel stays active.
  select_lk_table(&earth, LK_FOG);
  EXPECT_EQ(77, shape_remap_table[0]);
  select_lk_table(&earth, LK_PLACEMENT);
  EXPECT_EQ(4, shape_remap_table[0]);  // "shapes\earth_p.lk"
  select_lk_table(&earth, LK_RANGE);
  EXPECT_EQ(3, shape_remap_table[9]);
  earth.view = other;
  // A switch would have given 4, from earth_p; the 3 left by the range call shows that the request
  // was ignored.
  select_lk_table(&earth, LK_PLACEMENT);
  EXPECT_EQ(3, shape_remap_table[9]);  // not shown: nothing happens
  map_record space;
  // Terrain 0 uses none of the eight files. Its tables change some colours and leave others as
  // they are: under fog 0 becomes 34 and 252 becomes 35, but 5 stays 5.
  space.terrain_set = 0;
  space.view = shown;
  select_lk_table(&space, LK_FOG);
  EXPECT_EQ(34, shape_remap_table[0]);
  EXPECT_EQ(35, shape_remap_table[252]);
  EXPECT_EQ(5, shape_remap_table[5]);
  select_lk_table(&space, LK_RANGE);
  EXPECT_EQ(42, shape_remap_table[255]);
  select_lk_table(&space, LK_PLACEMENT);
  EXPECT_EQ(146, shape_remap_table[181]);
  EXPECT_FATAL(3585, select_lk_table(nullptr, LK_RANGE));
  current_view = saved_view;

  std::remove(dir.file("shapes/venus_p.lk").c_str());
  // The fatal number tells which file failed: 2009 for the first name in files and 2016 for the
  // eighth, seven later. With both missing, the last check gets 2009, so mars_m is tried before
  // venus_p.
  EXPECT_FATAL(2016, load_lk_tables());
  EXPECT_STREQ("Failed to open\nshapes\\venus_p.lk", kv::exception_hint_text());
  std::remove(dir.file("shapes/mars_m.lk").c_str());
  EXPECT_FATAL(2009, load_lk_tables());
}

TEST_F(MediaFiles, PcxRowPacking) {
  struct Case {
    std::vector<uint8_t> row, bytes;
  };
  std::vector<uint8_t> seventy(70, 9);
  // A byte of 0xC0 or more is a run: its low six bits count the pixels and the next byte is the
  // colour. The packer codes the last pixel of a run apart, so four 7s become 0xC3 7 and then 7.
  // Colours from 192 up would look like counts and need a run of one, as 200 does with 0xC1 0xC8.
  // Seventy pixels split into 63, 6 and 1.
  const Case cases[] = {
      {{7, 7, 7, 7, 200}, {0xC3, 7, 7, 0xC1, 0xC8}},
      {{1, 2, 3}, {1, 2, 3}},
      {{192, 192}, {0xC1, 192, 0xC1, 192}},
      {seventy, {0xFF, 9, 0xC6, 9, 9}},
  };
  for (const Case& k : cases) {
    file_stream* out = stream_open("row.bin", "wb");
    pcx_pack_row(out, k.row.data(), static_cast<int32_t>(k.row.size()));
    out->close();
    EXPECT_EQ(bytes_of(k.bytes), dir.read("row.bin"));
    file_stream* in = stream_open("row.bin", "rb");
    // Unpacking is told the row width and not the number of packed bytes, so the buffer has the
    // row's own size.
    std::vector<uint8_t> back(k.row.size());
    EXPECT_TRUE(pcx_unpack_row(in, back.data(), static_cast<int32_t>(back.size())));
    in->close();
    EXPECT_EQ(k.row, back);
  }
}

// 0xC0 is a run of no pixels: it takes its colour byte and writes nothing.
TEST_F(MediaFiles, PcxRunOfZeroWritesNothing) {
  // Read as 0xC0 5 (nothing), 7 (one pixel), 0xC0 0xC0 (nothing), 0xC1 0xC0 (one pixel of 0xC0).
  // The second pair shows that a colour byte is not taken for a new count.
  dir.write("row.bin", bytes_of({0xC0, 5, 7, 0xC0, 0xC0, 0xC1, 0xC0}));
  file_stream* in = stream_open("row.bin", "rb");
  std::vector<uint8_t> row(2, 99);
  EXPECT_TRUE(pcx_unpack_row(in, row.data(), 2));
  EXPECT_EQ((std::vector<uint8_t>{7, 0xC0}), row);
  EXPECT_EQ(EOF, in->get_char());  // every byte was taken
  in->close();
}

TEST_F(MediaFiles, DumpOfABlackScreenIsExactlyThisFile) {
  std::vector<uint8_t> screen(640 * 480, 0);
  uint8_t palette[1024];
  // The three channels differ from each other in every entry, so a swapped order in the file would
  // be noticed.
  for (int i = 0; i < 256; ++i) {
    palette[4 * i] = static_cast<uint8_t>(i);
    palette[4 * i + 1] = static_cast<uint8_t>(i ^ 0x55);
    palette[4 * i + 2] = static_cast<uint8_t>(255 - i);
    palette[4 * i + 3] = 0;
  }
  pcx_write("dump0.pcx", screen.data(), palette, 640, 480);
  const std::string f = dir.read("dump0.pcx");
  // Header, 480 rows of ten 63-pixel runs, a run of 9 and a single pixel,
  // the byte 12 and the palette.
  ASSERT_EQ(128u + 480 * 23 + 1 + 768, f.size());
  // Fields not set below must be zero. Two-byte values are stored low byte first, and the corners
  // are inclusive: a width of 640 gives 639, or 0x7F 0x02.
  std::string header(128, '\0');
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = 8;
  header[8] = static_cast<char>(639 & 0xFF);
  header[9] = static_cast<char>(639 >> 8);
  header[10] = static_cast<char>(479 & 0xFF);
  header[11] = static_cast<char>(479 >> 8);
  header[65] = 1;
  header[66] = static_cast<char>(640 & 0xFF);
  header[67] = static_cast<char>(640 >> 8);
  header[68] = 1;
  EXPECT_EQ(header, f.substr(0, 128));
  // The 640 pixels of a row become 10 * 63 + 9 + 1, in 20 + 2 + 1 = 23 bytes.
  std::string row;
  for (int i = 0; i < 10; ++i) row += std::string("\xFF\x00", 2);
  row += std::string("\xC9\x00\x00", 3);
  for (int y = 0; y < 480; ++y) ASSERT_EQ(row, f.substr(128 + 23 * static_cast<size_t>(y), 23)) << y;
  EXPECT_EQ(12, f[128 + 480 * 23]);
  for (int i = 0; i < 256; ++i) {
    // The file stores red, green, blue in 3 bytes, while the palette in memory has 4 bytes an
    // entry with blue first.
    const size_t at = 128 + 480 * 23 + 1 + 3 * static_cast<size_t>(i);
    EXPECT_EQ(palette[4 * i + 2], static_cast<uint8_t>(f[at]));
    EXPECT_EQ(palette[4 * i + 1], static_cast<uint8_t>(f[at + 1]));
    EXPECT_EQ(palette[4 * i], static_cast<uint8_t>(f[at + 2]));
  }
}

TEST_F(MediaFiles, AnIndependentReaderReadsADrawnDumpBack) {
  Canvas pic(123, 57, 0);
  uint32_t s = 99;
  // Groups of 7 pixels: one in three is noise from a fixed seed, the same on each run, and the
  // others hold i / 40, which changes slowly. This mixes long runs with single pixels. i / 40
  // reaches 175 at most, so colours of 192 and above come from the noise.
  for (size_t i = 0; i < pic.pixels.size(); ++i) {
    s = s * 1103515245u + 12345u;
    pic.pixels[i] = (i / 7) % 3 == 0 ? static_cast<uint8_t>(s >> 24) : static_cast<uint8_t>(i / 40);
  }
  uint8_t palette[1024];
  for (int i = 0; i < 1024; ++i) palette[i] = static_cast<uint8_t>(i * 13);
  pcx_write("pic.pcx", pic.pixels.data(), palette, 123, 57);

  // A decoder written separately, in Python: pixels then the RGB palette.
  dir.write("read.py",
            "import sys\n"
            "d = open(sys.argv[1], 'rb').read()\n"
            "w = d[8] + 256 * d[9] - d[4] - 256 * d[5] + 1\n"
            "h = d[10] + 256 * d[11] - d[6] - 256 * d[7] + 1\n"
            "bpl = d[66] + 256 * d[67]\n"
            "i = 128\n"
            "out = bytearray()\n"
            "for y in range(h):\n"
            "    row = bytearray()\n"
            "    while len(row) < bpl:\n"
            "        b = d[i]; i += 1\n"
            "        if b >= 0xC0:\n"
            "            row += bytes([d[i]]) * (b & 0x3F); i += 1\n"
            "        else:\n"
            "            row.append(b)\n"
            "    out += row[:w]\n"
            "assert d[-769] == 12\n"
            "open(sys.argv[2], 'wb').write(bytes(out) + d[-768:])\n");
  const std::string cmd = "python3 '" + dir.file("read.py") + "' '" + dir.file("pic.pcx") + "' '" + dir.file("pic.raw") + "'";
  // A failed assert in the script, or an index past the end of the data, makes Python exit with a
  // nonzero status and stops the test before the output is read.
  ASSERT_EQ(0, std::system(cmd.c_str()));
  const std::string raw = dir.read("pic.raw");
  ASSERT_EQ(pic.pixels.size() + 768, raw.size());
  EXPECT_EQ(bytes_of(pic.pixels), raw.substr(0, pic.pixels.size()));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(palette[4 * i + 2], static_cast<uint8_t>(raw[pic.pixels.size() + 3 * i]));

  // And the game's own reader.
  uint8_t back_palette[1024] = {};
  int32_t w = 0, h = 0;
  uint8_t* back = pcx_read("pic.pcx", back_palette, &w, &h);
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(123, w);
  EXPECT_EQ(57, h);
  EXPECT_EQ(0, std::memcmp(back, pic.pixels.data(), pic.pixels.size()));
  EXPECT_EQ(palette[4 * 9 + 1], back_palette[4 * 9 + 1]);
  // The picture belongs to the caller and is given back with the size that pcx_read reported.
  pcx_free(back, w, h);
  EXPECT_FATAL(2017, pcx_read("none.pcx", back_palette, &w, &h));
  // 900 bytes hold the 128-byte header and part of the rows. A cut-off picture answers null,
  // whereas a missing one is fatal.
  dir.write("short.pcx", dir.read("pic.pcx").substr(0, 900));
  EXPECT_EQ(nullptr, pcx_read("short.pcx", back_palette, &w, &h));
}
