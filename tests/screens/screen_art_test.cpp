// The builder's pictures of the front screens and boxes, read back through
// the game's shape reader: every shape the screens name exists, and every
// form fits the 640 x 480 screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "media/media_files.h"
#include "media/shapes.h"
#include "tests/support/child_process.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map_screens.h"

namespace {

// Adds nothing to kvtest::ScreenTest; the derived name only groups these tests in a suite of their
// own while the base supplies the setup.
class ScreenArt : public kvtest::ScreenTest {};

TEST_F(ScreenArt, EveryNamedShapeIsInItsFile) {
  struct File {
    // The count must match exactly, while the named list is sparse and holds just the indices
    // whose size is checked. An empty list, as for diplom.shp, leaves only the count to be tested.
    const char* path;
    int count;
    std::vector<int> named;
  };
  const File files[] = {
      {"shapes\\screens.shp", 90, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 23, 27, 28, 30, 31, 32, 33, 36, 40, 44, 46, 47, 48, 50, 51, 52, 53, 54, 55, 56, 57, 58, 62, 63, 64, 65, 67, 68, 69, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87}},
      {"shapes\\screens2.shp", 61, {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 45, 46, 47, 48, 49, 50, 51, 53, 55, 57, 59, 60}},
      {"shapes\\wars.shp", 36, {0, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27,
                                 28, 29, 30, 31, 32, 33, 34, 35}},
      {"shapes\\casual.shp", 9, {0, 1, 2, 3, 4, 6, 7, 8}},
      {"shapes\\diplom.shp", 2, {}},
      {"shapes\\popup.shp", 1, {0}},
      {"shapes\\init2.shp", 2, {0, 1}},
      {"shapes\\battles.shp", 35, {}},
      {"shapes\\landing.shp", 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"shapes\\purch.shp", 16, {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15}},
      {"shapes\\shipinf.shp", 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"shapes\\unitinf.shp", 2, {0, 1}},
  };
  for (const File& f : files) {
    shape_table* t = nullptr;
    // The read runs inside fatal_code_of, so a numbered fatal failure comes back as a code instead
    // of ending the test run. ASSERT rather than EXPECT keeps a null table from reaching the calls
    // below.
    ASSERT_EQ(0, kvtest::fatal_code_of([&] { t = read_shape_file(f.path); })) << f.path;
    EXPECT_EQ(f.count, shape_count(t)) << f.path;
    for (int n : f.named) {
      // The comparison is strict: a shape 9 wide and 9 high passes, one of 8 fails.
      EXPECT_GT(shape_extent_width(t, n), 8) << f.path << " " << n;
      EXPECT_GT(shape_extent_height(t, n), 8) << f.path << " " << n;
    }
    // Each table is freed before the next file is read. The EXPECT checks above don't leave the
    // function, so a wrong size still reaches this line.
    shape_table_free(t);
  }
}

TEST_F(ScreenArt, EveryFrontScreenAndBoxFitsTheScreen) {
  // The boxes are cast to screen* because a braced list in a range-for needs one common element
  // type.
  for (screen* s : {intro_screen, title_screen, battle_select_screen, briefing_screen, end_screen, credits_screen,
                    interstitial_screen, transport_screen, purchase_screen, static_cast<screen*>(one_button_box),
                    static_cast<screen*>(no_button_box), static_cast<screen*>(two_button_box), war_setup_screen,
                    diplomacy_screen, net_connect_screen, net_players_screen}) {
    // The form is read after the screen is shown, so the positions checked are those of the shown
    // layout.
    s->screen_show();
    for (int i = 0; i < s->widget_count; ++i) {
      const widget& w = s->form[i];
      EXPECT_GE(w.x, 0) << i;
      EXPECT_GE(w.y, 0) << i;
      // x + w is the first column past the widget, so 640 itself is allowed: x 600 with w 40 just
      // fits.
      EXPECT_LE(w.x + w.w, 640) << i;
      EXPECT_LE(w.y + w.h, 480) << i;
    }
  }
  // The buttons of the two-button box lie inside its frame.
  const widget& second = two_button_box->form[2];
  EXPECT_LE(second.x + second.w, 530);
}

TEST_F(ScreenArt, TheTitleHelpLineAndButtonsDoNotOverlap) {
  title_screen->screen_show();
  const widget* f = title_screen->form;
  // With x + w being the first free column, the strict comparison asks for a gap of at least one
  // pixel; widgets that merely touch fail.
  EXPECT_LT(f[1].x + f[1].w, f[4].x);  // Start Game left of the help line
  EXPECT_LT(f[4].x + f[4].w, f[2].x);  // the help line left of Exit Game
  EXPECT_LT(f[2].y + f[2].h, f[3].y);  // Exit Game above Credits
}

}  // namespace

namespace {

// The program in a folder whose screen pictures are missing or broken.
int run_kvdos(const kvtest::TempDir& dir) {
  // The cd makes the temporary folder the program's working directory, and the dummy SDL drivers
  // let it run without a display or sound device. Its console output is dropped because the test
  // reads the log file instead.
  const std::string cmd = "cd '" + dir.path() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                          KV_KVDOS_BIN + "' >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  // WEXITSTATUS means something only after a normal exit. The -1 for other endings lies outside
  // the 0 to 255 of real exit statuses, so it can't pass for the expected 1.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Each case copies the shared data into a fresh folder and damages one file there, so the name
// found in the log can only come from that damage.
TEST(ScreenArtFiles, AMissingOrBrokenPictureFileEndsTheProgramNamingIt) {
  struct Case {
    // The path on disk has forward slashes, while log_has uses the backslashes with which the
    // program writes the name.
    const char* file;
    bool truncate;  // else removed
    const char* log_has;
  };
  const Case cases[] = {
      {"shapes/battles.shp", false, "Failed to open\nshapes\\battles.shp"},
      {"shapes/popup.shp", true, "shapes\\popup.shp"},
      {"shapes/init2.shp", false, "shapes\\init2.shp"},
      {"shapes/landing.shp", true, "shapes\\landing.shp"},
      {"shapes/wars.shp", false, "shapes\\wars.shp"},
      {"shapes/diplom.shp", true, "shapes\\diplom.shp"},
  };
  for (const Case& c : cases) {
    kvtest::TempDir dir;
    kvtest::copy_shared_data(dir.path());
    // A fixed pattern of 156 equal bytes, compared after the run to show whether the failing
    // program wrote to its preferences.
    const std::string prefs(156, '\3');
    dir.write("log/prefdos.dat", prefs);
    // A truncated file keeps its first 40 bytes, so it can be opened but ends early; a removed one
    // can't be opened at all. The old contents are read in full before the write replaces them.
    if (c.truncate)
      dir.write(c.file, dir.read(c.file).substr(0, 40));
    else
      std::filesystem::remove(dir.file(c.file));
    EXPECT_EQ(1, run_kvdos(dir)) << c.file;
    const std::string log = dir.read("log/kvdos.out");
    EXPECT_NE(std::string::npos, log.find("EXCEPTION hint: ")) << log;
    EXPECT_NE(std::string::npos, log.find(c.log_has)) << log;
    EXPECT_EQ(prefs, dir.read("log/prefdos.dat")) << c.file;  // untouched
  }
}

}  // namespace
