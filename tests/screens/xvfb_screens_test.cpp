// The front screens in the program's window on a virtual X display, driven
// with the X tools: the title's buttons and help line as the window shows
// them, screen dumps, and a run from the intro to a battle. Skipped where the
// virtual display or the X tools are missing.
#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "media/bitmap.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "platform/paths.h"
#include "tests/support/child_process.h"
#include "tests/support/fatal.h"
#include "tests/support/xvfb.h"

namespace {

using kvtest::VirtualDisplay;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The program running in its window on the display, in a folder of its own.
class WindowRun {
 public:
  explicit WindowRun(const VirtualDisplay& x) : x_(x) {
    kvtest::copy_shared_data(dir.path());
    pid_ = kvtest::spawn({"sh", "-c", "cd '" + dir.path() + "' && exec '" KV_KVDOS_BIN "'"}, x.vars());
    window_ = pid_ > 0 ? x.find_window(60) : 0;
    if (window_) g_ = x.window_geometry(window_);
    // The intro is up before any key is pressed.
    if (window_ && !x.wait_for_picture(g_, dir.file("shot"), 60)) window_ = 0;
  }
  ~WindowRun() {
    if (pid_ > 0) kvtest::wait_exit(pid_, 1);
  }
  bool started() const { return window_ != 0; }
  // Keys and mouse actions reach the program in the order they are made.
  void key(const char* keys, int settle_ms = 400) {
    x_.type_keys(g_, keys);
    pause_ms(settle_ms);
  }
  void move(int x, int y, int settle_ms = 400) {
    x_.xdotool("mousemove " + std::to_string(g_.x + x) + " " + std::to_string(g_.y + y));
    pause_ms(settle_ms);
  }
  void click(int x, int y, int settle_ms = 400) {
    move(x, y, 100);
    x_.xdotool("click 1");
    pause_ms(settle_ms);
  }
  // Press here, let go there.
  void drag(int x0, int y0, int x1, int y1) {
    move(x0, y0, 100);
    x_.xdotool("mousedown 1");
    pause_ms(200);
    move(x1, y1, 100);
    x_.xdotool("mouseup 1");
    pause_ms(400);
  }
  // Past the intro to the battle selection.
  void to_battle_selection() {
    key("Return", 800);    // intro
    click(144, 425, 800);  // Start Game
  }
  // Begin Battle (let go elsewhere), Enter on the briefing and on the status
  // report: the map of the battle's first turn.
  void begin_battle_to_map() {
    drag(123, 423, 520, 160);
    pause_ms(500);
    key("Return", 3000);  // the briefing: the battle begins
    key("Return", 1000);  // the status report: on to the map
  }
  std::vector<uint8_t> shot() const { return x_.window_rgb(g_, dir.file("shot")); }
  // Takes pictures of the window until the count of wrong pixels is 0 (the
  // program may still be on its way), at most for 15 seconds; the last count.
  template <typename Count>
  int shot_until(Count&& wrong) const {
    int last = -1;
    for (int i = 0; i < 30 && last != 0; ++i) {
      if (i) pause_ms(500);
      const std::vector<uint8_t> picture = shot();
      last = picture.empty() ? -1 : wrong(picture);
    }
    return last;
  }
  // Waits for the screen dump of that number; its pixels (empty if none).
  std::vector<uint8_t> dump(int n) const {
    const std::string name = "dump" + std::to_string(n) + ".pcx";
    if (!kvtest::wait_for(dir.file(name), 10)) return {};
    pause_ms(200);
    platform::set_base_dir(dir.path());
    uint8_t palette[1024];
    int32_t w = 0, h = 0;
    uint8_t* pixels = pcx_read(name.c_str(), palette, &w, &h);
    platform::set_base_dir(".");
    if (!pixels || w != 640 || h != 480) return {};
    std::vector<uint8_t> out(pixels, pixels + 640 * 480);
    pcx_free(pixels, w, h);
    return out;
  }
  void close() { ASSERT_EQ(0, close_window_status()); }
  int wait_exit(int seconds) {
    const int status = kvtest::wait_exit(pid_, seconds);
    pid_ = -1;
    return status;
  }

  kvtest::TempDir dir;

 private:
  int close_window_status() {
    const pid_t sender = fork();
    if (sender == 0) _exit(kvtest::xvfb_send_close(x_.name().c_str(), window_) ? 0 : 1);
    return kvtest::wait_exit(sender, 10);
  }
  const VirtualDisplay& x_;
  pid_t pid_ = -1;
  unsigned long window_ = 0;
  VirtualDisplay::geometry g_;
};

// A picture of shapes (and text) drawn as the game draws them, 255 where
// nothing was drawn.
struct Expected {
  explicit Expected(const std::string& folder) : folder_(folder), pixels(640 * 480, 255) {
    b.data = pixels.data();
    b.x_max = 639;
    b.y_max = 479;
  }
  void shape(const char* path, int n, int x, int y) {
    platform::set_base_dir(folder_);
    shape_table* t = read_shape_file(path);
    platform::set_base_dir(".");
    const viewport vp{&b, 0, 0, 639, 479};
    draw_shape(&vp, t, n, x, y);
    shape_table_free(t);
  }
  // The width and height of a shape as a widget takes them.
  std::pair<int, int> size(const char* path, int n) const {
    platform::set_base_dir(folder_);
    shape_table* t = read_shape_file(path);
    platform::set_base_dir(".");
    const std::pair<int, int> wh{shape_extent_width(t, n), shape_extent_height(t, n)};
    shape_table_free(t);
    return wh;
  }
  void label(const char* text, int x, int y) {
    platform::set_base_dir(folder_);
    font* f = read_font_file("shapes\\kvfnt3.fnt");
    platform::set_base_dir(".");
    uint8_t plain[256];
    for (int i = 0; i < 256; ++i) plain[i] = static_cast<uint8_t>(i);
    const viewport vp{&b, 0, 0, 639, 479};
    draw_text(&vp, x, y, f, text, plain);
    font_free(f);
  }
  // Pixels drawn here that the window shows otherwise.
  int mismatches_in(const std::vector<uint8_t>& rgb, int x0, int y0, int x1, int y1, int* drawn) const {
    const std::vector<kvtest::rgb> palette = kvtest::shown_palette(folder_);
    int bad = 0;
    *drawn = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const uint8_t p = pixels[static_cast<size_t>(y * 640 + x)];
        if (p == 255) continue;
        ++*drawn;
        const size_t i = static_cast<size_t>(y * 640 + x) * 3;
        bad += !(kvtest::rgb{rgb[i], rgb[i + 1], rgb[i + 2]} == palette[p]);
      }
    return bad;
  }
  // Pixels drawn here that a screen dump holds otherwise.
  int mismatches_in_dump(const std::vector<uint8_t>& dump, int* drawn) const {
    int bad = 0;
    *drawn = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i] != 255) {
        ++*drawn;
        bad += dump[i] != pixels[i];
      }
    return bad;
  }

  std::string folder_;
  std::vector<uint8_t> pixels;
  bitmap b;
};

TEST(XvfbScreens, TheTitleShowsItsButtonsAndHelpAndShiftF8WritesDumps) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  WindowRun run(x);
  ASSERT_TRUE(run.started());
  run.key("Return", 800);  // the intro ends
  run.move(320, 100);      // the cursor away from the buttons
  Expected buttons(run.dir.path());
  buttons.shape("shapes\\screens.shp", 51, 108, 411);
  buttons.shape("shapes\\screens.shp", 8, 474, 397);
  buttons.shape("shapes\\init2.shp", 1, 474, 432);
  int drawn = 0;
  EXPECT_EQ(0, run.shot_until([&](const std::vector<uint8_t>& shot) {
    return buttons.mismatches_in(shot, 108, 411, 639, 479, &drawn);
  }));
  EXPECT_GT(drawn, 3 * 1000);

  // Over Start Game the help line shows its name.
  run.move(144, 425);
  Expected help(run.dir.path());
  help.shape("shapes\\screens.shp", 55, 184, 404);
  help.label("Start Game", 184 + 8, 404 + 4);
  EXPECT_EQ(0, run.shot_until([&](const std::vector<uint8_t>& shot) {
    return help.mismatches_in(shot, 184, 404, 463, 425, &drawn);
  }));
  EXPECT_GT(drawn, 1000);

  // Three dumps in one run, numbered from 0.
  for (int i = 0; i < 3; ++i) run.key("shift+F8", 300);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(run.dump(i).empty()) << i;
  EXPECT_FALSE(std::filesystem::exists(run.dir.file("dump3.pcx")));
  // Exit Game.
  run.click(510, 411, 100);
  EXPECT_EQ(0, run.wait_exit(60));
  EXPECT_EQ(std::string::npos, run.dir.read("log/kvdos.out").find("EXCEPTION"));
}

TEST(XvfbScreens, FromTheIntroToABattleAndOutByClosingTheWindow) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  WindowRun run(x);
  ASSERT_TRUE(run.started());
  run.to_battle_selection();
  run.click(99, 133);                 // the second battle of the page
  run.click(442, 381);                // side 2 human
  run.key("Next");                    // the orders a page down
  run.drag(123, 423, 520, 160);       // Begin Battle, let go elsewhere
  pause_ms(500);
  run.click(585, 246);                // the second side's portrait
  run.key("shift+F8", 300);
  const std::vector<uint8_t> briefing = run.dump(0);
  ASSERT_FALSE(briefing.empty()) << "no dump of the briefing";
  Expected shown(run.dir.path());
  shown.shape("shapes\\screens2.shp", 43, 545, 196);  // the second portrait marked
  int drawn = 0;
  EXPECT_EQ(0, shown.mismatches_in_dump(briefing, &drawn));
  EXPECT_GT(drawn, 100);
  run.key("Return", 3000);            // the battle begins
  run.key("Return", 1000);            // the status report: on to the map
  run.close();
  EXPECT_EQ(0, run.wait_exit(60));
  EXPECT_EQ(std::string::npos, run.dir.read("log/kvdos.out").find("EXCEPTION"));
  EXPECT_EQ(156u, run.dir.read("log/prefdos.dat").size());
}

TEST(XvfbScreens, TheMapScreenShowsItsButtonFacesAndHShowsTheHotKeys) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  WindowRun run(x);
  ASSERT_TRUE(run.started());
  run.to_battle_selection();
  run.click(99, 133);  // the second battle of the page
  run.begin_battle_to_map();
  run.move(300, 470, 400);       // the cursor off the buttons
  // The main panel of the space map, slot 0 at (545, 87) and each further
  // slot 28 pixels lower.
  const int faces[12] = {5, 6, 69, 8, 60, 31, 37, 49, 119, 54, 38, 11};
  Expected shown(run.dir.path());
  for (int k = 0; k < 12; ++k) shown.shape("shapes\\tacscr.shp", faces[k], 545, 87 + 28 * k);
  int drawn = 0;
  EXPECT_EQ(0, run.shot_until([&](const std::vector<uint8_t>& shot) {
    return shown.mismatches_in(shot, 545, 87, 639, 479, &drawn);
  }));
  EXPECT_GT(drawn, 12 * 500);
  run.key("h", 600);
  Expected help(run.dir.path());
  help.label("Hot Keys:", 30, 34);
  EXPECT_EQ(0, run.shot_until([&](const std::vector<uint8_t>& shot) {
    return help.mismatches_in(shot, 30, 34, 200, 50, &drawn);
  }));
  EXPECT_GT(drawn, 20);
  run.close();
  EXPECT_EQ(0, run.wait_exit(60));
  EXPECT_EQ(std::string::npos, run.dir.read("log/kvdos.out").find("EXCEPTION"));
}

// The save screen from the map's game menu: the ten slot buttons from
// (196, 117) down, 6 pixels apart; a click on the fourth marks it and opens
// its description, and the typed name shows in that row.
TEST(XvfbScreens, TheSaveScreenShowsTenSlotsAndTheTypedNameInTheChosenRow) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  WindowRun run(x);
  ASSERT_TRUE(run.started());
  run.to_battle_selection();
  run.begin_battle_to_map();
  run.key("o");                  // Options
  run.key("l");                  // Game
  run.key("s", 1000);            // Save Game
  Expected probe(run.dir.path());
  const auto [slot_w, slot_h] = probe.size("shapes\\screens2.shp", 29);
  const auto [field_w, field_h] = probe.size("shapes\\screens2.shp", 12);
  ASSERT_GT(slot_h, 10);
  ASSERT_GT(field_h, 12);
  auto slot_y = [slot_h = slot_h](int k) { return 117 + k * (slot_h + 6); };
  run.click(196 + slot_w / 2, slot_y(3) + slot_h / 2, 600);
  run.key("s a v e 3", 800);
  run.move(600, 20, 400);  // the cursor away from the slots
  // The ten buttons, the fourth marked.
  Expected slots(run.dir.path());
  for (int k = 0; k < 10; ++k) slots.shape("shapes\\screens2.shp", 29, 196, slot_y(k));
  slots.shape("shapes\\screens2.shp", 33, 196, slot_y(3));
  int drawn = 0;
  EXPECT_EQ(0, run.shot_until([&](const std::vector<uint8_t>& shot) {
    return slots.mismatches_in(shot, 196, 117, 196 + slot_w, slot_y(9) + slot_h, &drawn);
  }));
  EXPECT_GT(drawn, 10 * slot_w);
  // The typed name in the fourth row's description, where the entry writes
  // it: its letters (and nothing else) in ink over the entry's background.
  Expected typed(run.dir.path());
  typed.label("save3", 0, 0);
  int ink_w = 0, ink_h = 0;
  for (int y = 0; y < 40; ++y)
    for (int xx = 0; xx < 200; ++xx)
      if (typed.pixels[static_cast<size_t>(y * 640 + xx)] != 255) {
        ink_w = std::max(ink_w, xx + 1);
        ink_h = std::max(ink_h, y + 1);
      }
  ASSERT_GT(ink_w, 10);
  const int field_x = 196 + slot_w + 7, field_y = slot_y(3) + 1;
  const std::vector<kvtest::rgb> palette = kvtest::shown_palette(run.dir.path());
  auto found_in = [&](const std::vector<uint8_t>& shot, int fx, int fy) {
    if (shot.empty()) return false;
    auto at = [&](int px, int py) {
      const size_t i = static_cast<size_t>(py * 640 + px) * 3;
      return kvtest::rgb{shot[i], shot[i + 1], shot[i + 2]};
    };
    const kvtest::rgb background = palette[250];
    for (int dy = 0; dy + ink_h <= field_h; ++dy)
      for (int dx = 0; dx + ink_w <= field_w / 2; ++dx) {
        bool same = true;
        for (int y = 0; y < ink_h && same; ++y)
          for (int xx = 0; xx < ink_w && same; ++xx) {
            const bool ink = typed.pixels[static_cast<size_t>(y * 640 + xx)] != 255;
            same = ink != (at(fx + dx + xx, fy + dy + y) == background);
          }
        if (same) return true;
      }
    return false;
  };
  std::vector<uint8_t> shot;
  bool in_row3 = false;
  for (int i = 0; i < 20 && !in_row3; ++i) {
    if (i) pause_ms(500);
    shot = run.shot();
    in_row3 = found_in(shot, field_x, field_y);
  }
  EXPECT_TRUE(in_row3) << "the typed name is not in the chosen row";
  EXPECT_FALSE(found_in(shot, field_x, slot_y(2) + 1)) << "the typed name shows in another row";
  run.close();
  EXPECT_EQ(0, run.wait_exit(60));
  EXPECT_EQ(std::string::npos, run.dir.read("log/kvdos.out").find("EXCEPTION"));
}

}  // namespace
