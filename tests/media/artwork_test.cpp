// The builder's artwork read back through the game's own readers: every
// shape of every shape file draws, every glyph of both fonts draws, and the
// palette, colour tables and unit pictures are all there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/shape_xform.h"
#include "platform/paths.h"
#include "tests/media/draw_fixtures.h"
#include "tests/support/fatal.h"
#include "world/unit_types.h"

namespace fs = std::filesystem;
using drawtest::Canvas;

namespace {

// Points the platform's base folder at the shared builder output for each test, so game paths
// resolve there, and puts the old folder back afterwards because the setting is global to the
// process.
struct Artwork : ::testing::Test {
  std::string old_base;
  void SetUp() override {
    old_base = platform::base_dir();
    platform::set_base_dir(kvtest::shared_data_dir());
  }
  void TearDown() override { platform::set_base_dir(old_base); }
};

// Game paths of every shape file the builder wrote.
std::vector<std::string> shape_files() {
  std::vector<std::string> out;
  const fs::path root = kvtest::shared_data_dir();
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".shp") continue;
    std::string rel = fs::relative(e.path(), root).string();
    // The game's readers are given backslash paths, so shapes/misc.shp becomes shapes\misc.shp;
    // the list of required names in the first test is matched against this form.
    std::replace(rel.begin(), rel.end(), '/', '\\');
    out.push_back(rel);
  }
  // Directory iteration has no fixed order; sorting makes runs and their failure messages
  // repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST_F(Artwork, EveryShapeOfEveryFileDraws) {
  const std::vector<std::string> files = shape_files();
  // The loop below draws whatever files it finds, so a file the builder failed to write would go
  // unnoticed without this list.
  for (const char* needed :
       {"shapes\\misc.shp", "shapes\\exppips.shp", "shapes\\emblems.shp", "shapes\\cursors.shp",
        "shapes\\hexlines.shp", "shapes\\hexcol.shp", "shapes\\stars.shp", "shapes\\spcunit1.shp",
        "shapes\\gndunt1.shp", "shapes\\econ.shp", "shapes\\ionstorm.shp", "shapes\\cexp1.shp"})
    EXPECT_NE(files.end(), std::find(files.begin(), files.end(), needed)) << needed;
  Canvas c(640, 480, 0);
  std::vector<uint8_t> scratch(640 * 480);  // room for the full-screen pictures
  int drawn = 0;
  for (const std::string& f : files) {
    shape_table* t = nullptr;
    ASSERT_EQ(0, kvtest::fatal_code_of([&] { t = read_shape_file(f.c_str()); })) << f;
    ASSERT_GT(shape_count(t), 0) << f;
    for (int n = 0; n < shape_count(t); ++n) {
      ASSERT_EQ(0, draw_shape(&c.vp, t, n, 300, 200)) << f << " shape " << n;
      // Must come before the scaled drawing, which works in this buffer of 640 * 480 = 307200
      // bytes; ASSERT stops the test before a larger shape could overrun it.
      ASSERT_LE(shape_scratch_size(t, n), scratch.size()) << f << " shape " << n;
      // Plain drawing must return exactly 0, while here any result from 0 up counts as success.
      ASSERT_GE(draw_shape_scaled(&c.vp, t, n, 360, 200, scratch.data(), 0, -65536, 65536, 0), 0)
          << f << " shape " << n;
      ++drawn;
    }
    shape_table_free(t);
  }
  // Keeps the test from passing on a nearly empty set of files.
  EXPECT_GT(drawn, 1000);
}

TEST_F(Artwork, UnitPicturesFitTheMapsMirrorArea) {
  // The map view mirrors units through a work area of 3000 bytes.
  for (const char* f : {"shapes\\spcunit1.shp", "shapes\\gndunt1.shp", "shapes\\econ.shp", "shapes\\misc.shp", "shapes\\nuke.shp"}) {
    shape_table* t = read_shape_file(f);
    for (int n = 0; n < shape_count(t); ++n) EXPECT_LE(shape_scratch_size(t, n), 3000u) << f << " " << n;
    shape_table_free(t);
  }
}

TEST_F(Artwork, EveryUnitTypeHasItsPicture) {
  load_unit_definitions();
  build_shape_to_unit();
  shape_table* space = read_shape_file("shapes\\spcunit1.shp");
  shape_table* ground = read_shape_file("shapes\\gndunt1.shp");
  shape_table* econ = read_shape_file("shapes\\econ.shp");
  shape_table* misc = read_shape_file("shapes\\misc.shp");
  shape_table* nuke = read_shape_file("shapes\\nuke.shp");
  int checked = 0;
  for (int i = 0; i < num_unit_types; ++i) {
    const unit_type& u = unit_types[i];
    // Types with a negative race are left out of the picture check and of the count.
    if (u.race < 0) continue;
    // Chooses the table that must hold the picture. The class 31 test comes before the
    // installation flag, so a ground type with both is looked up in nuke.shp, not econ.shp. Among
    // the types that are not ground, class 27 uses misc.shp and the rest use spcunit1.shp.
    const shape_table* t = u.ground ? (u.unit_class == 31 ? nuke : u.installation ? econ : ground)
                                    : (u.unit_class == 27 ? misc : space);
    // Only the low 16 bits number the shape within its file: a value of 0x10005 is looked up as
    // shape 5.
    EXPECT_TRUE(shape_exists(t, u.shape & 0xFFFF)) << "type " << i << " shape " << u.shape;
    ++checked;
  }
  EXPECT_GT(checked, 100);
  for (shape_table* t : {space, ground, econ, misc, nuke}) shape_table_free(t);
  // The unit tables are global, so they are reset here rather than left loaded for the tests that
  // follow.
  reset_unit_types();
}

TEST_F(Artwork, EveryGlyphOfBothFontsDraws) {
  for (const char* path : {"shapes\\kvfnt1.fnt", "shapes\\kvfnt3.fnt"}) {
    font* f = nullptr;
    ASSERT_EQ(0, kvtest::fatal_code_of([&] { f = read_font_file(path); })) << path;
    EXPECT_GE(font_height(f), 9);
    Canvas c(64, 32, 0);
    // Covers the whole byte range, since a text may hold any code. The width drawn must equal the
    // width measured, or laid-out text would drift; codes below 32 and code 127 may have zero
    // width.
    for (int code = 0; code < 256; ++code) {
      const int w = draw_glyph(&c.vp, 2, 2, f, code, nullptr);
      EXPECT_EQ(glyph_width(f, code), w) << path << " " << code;
      if (code >= 32 && code != 127) {
        EXPECT_GT(w, 0) << path << " " << code;
      }
    }
    // The German letters of the game texts have strokes of their own.
    for (const char* word : {"Größe", "Übermacht", "Ärger", "Öl"}) {
      const std::string bytes = kv::utf8_to_codepage(word);
      // None of the words contains a question mark, so one in the result could only come from the
      // conversion.
      EXPECT_EQ(std::string::npos, bytes.find('?'));
      Canvas t(200, 20, 0);
      EXPECT_GT(draw_text(&t.vp, 0, 0, f, bytes.c_str(), nullptr), 0);
      EXPECT_GT(std::count_if(t.pixels.begin(), t.pixels.end(), [f](uint8_t p) { return p != f->background; }), 20);
    }
    font_free(f);
  }
}

TEST_F(Artwork, PaletteAndColourTablesLoad) {
  int sets = 0;
  // The hook lambda captures nothing, so it reaches the local count through a static pointer.
  static int* counter = nullptr;
  counter = &sets;
  set_palette_entry_hook([](int, uint8_t, uint8_t, uint8_t) { ++*counter; });
  EXPECT_EQ(1, load_palette_bmp());
  EXPECT_EQ(256, sets);
  // The hook must go before the test returns, because counter points at a local variable.
  set_palette_entry_hook(nullptr);
  EXPECT_NO_FATAL(load_lk_tables());
  for (int set = 1; set <= 4; ++set)
    for (int kind : {LK_RANGE, LK_PLACEMENT}) {
      const uint8_t* t = lk_table(set, kind);
      ASSERT_NE(nullptr, t);
      // Counts the colours that the table maps to a different one; an identity table would give 0.
      // Entry 255 is not examined.
      int changed = 0;
      for (int c = 0; c < 255; ++c) changed += t[c] != c;
      EXPECT_GT(changed, 100) << set << " " << kind;
    }
}
