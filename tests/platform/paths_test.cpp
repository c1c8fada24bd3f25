/*
 * Checks how the platform layer maps the program's backslash paths to files on disk, and which
 * names it accepts. The fixture makes a temporary directory the base directory and puts "." back
 * afterwards. The two tables of accepted and refused names pass strings alone, so they need no
 * files.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "tests/support/fatal.h"

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_base_dir(dir_.path()); }
  void TearDown() override { platform::set_base_dir("."); }
  kvtest::TempDir dir_;
};

TEST_F(PathsTest, BackslashesMapCaseInsensitivelyPerComponent) {
  dir_.write("Shapes/KV_Units.DAT", "x");
  EXPECT_EQ(dir_.path() + "/Shapes/KV_Units.DAT", platform::resolve_path("shapes\\kv_units.dat"));
  EXPECT_TRUE(platform::file_exists("SHAPES\\kv_units.dat"));
}

TEST_F(PathsTest, MissingComponentsAreKeptAsWritten) {
  // Nothing named log exists yet, so only the separator changes.
  EXPECT_EQ(dir_.path() + "/log/kvdos.out", platform::resolve_path("log\\kvdos.out"));
  EXPECT_TRUE(platform::make_dir("log"));
  // LOG now finds the directory just made, which is why the empty file reads back under log.
  FILE* f = platform::open_file("LOG\\new.txt", "wb");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  EXPECT_EQ("", dir_.read("log/new.txt"));
}

TEST(ContainedPath, Cases) {
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {
      {"maps\\battle1\\kv_space.dat", true}, {"mars.dat", true},   {"..\\x", false},
      {"maps\\..\\..\\etc", false},         {"\\etc\\passwd", false}, {"/etc/passwd", false},
      {"C:\\game\\x.dat", false},           {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ok, platform::is_contained_path(c.path)) << c.path;
}

}  // namespace

TEST(Paths, PlainFileNames) {
  for (const char* good : {"vesa480.dll", "A", "name with blanks.x", "..x", "x.."})
    EXPECT_TRUE(platform::is_plain_file_name(good)) << good;
  for (const char* bad : {"", ".", "..", "drv\\x.dll", "a/b", "C:x.dll", "..\\up", "tab\there", "\x01"})
    EXPECT_FALSE(platform::is_plain_file_name(bad)) << bad;
}
