// The display layer: choosing and loading the driver, its log lines, the
// scaled copies, the palette and the back-buffer helpers.
#include "media/display.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/streams.h"
#include "media/drivers.h"
#include "platform/paths.h"
#include "platform/sdl_video.h"
#include "tests/support/child_process.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"

namespace {

// A driver of this test: a 640 x 400 mode; it records what it is asked.
struct call {
  // The name of the driver function called. The numbers are its arguments: the screen rectangle
  // for a copy, or the palette index and then red, green and blue for set_dac.
  std::string what;
  int32_t a = 0, b = 0, c = 0, d = 0;
  clip_rect from{};  // the viewport's rectangle for a copy
};
// Global because driver entries are plain function pointers and carry no object to record into.
std::vector<call> g_calls;
// The display layer gets a pointer to this, so a test that changes a field before start changes
// the mode the driver reports. SetUp puts the values back.
display_mode_info g_mode{640, 400, 1, 256, 1, 0x11, 0};

display_mode_info* t_describe() {
  g_calls.push_back({"describe"});
  return &g_mode;
}
void t_init() { g_calls.push_back({"init"}); }
void t_shutdown() { g_calls.push_back({"shutdown"}); }
// Records nothing, like the other empty entries, so calls to it don't disturb the tests that count
// the recorded calls exactly.
void t_fill(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void t_wait() { g_calls.push_back({"wait"}); }
void t_wait_edge() { g_calls.push_back({"wait_edge"}); }
void t_bitmap(const bitmap*, int32_t, int32_t, int32_t, int32_t) {}
void t_read(bitmap*, int32_t, int32_t, int32_t, int32_t) {}
void t_get_dac(int, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = 0; }
void t_set_dac(int index, const uint8_t* rgb) {
  g_calls.push_back({"set_dac", index, rgb[0], rgb[1], rgb[2]});
}
void t_void() {}
// Copies the viewport's corners at once, since the viewport itself need not outlive the call.
void t_viewport(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  g_calls.push_back({"copy", x0, y0, x1, y1, {vp->x0, vp->y0, vp->x1, vp->y1}});
}
void t_line(int32_t, int32_t, uint8_t** a, int32_t* l) {
  *a = nullptr;
  *l = 0;
}
// The entries are filled by position, so their order must follow display_driver_entries.
const display_driver_entries kTestDriver = {
    t_describe, t_init,    t_shutdown, t_fill, t_wait,     t_wait_edge, t_bitmap,
    t_read,     t_get_dac, t_set_dac,  t_void, t_viewport, t_line};

// Returns copies, which stay valid when g_calls is cleared afterwards.
std::vector<call> calls_named(const std::string& what) {
  std::vector<call> out;
  for (const call& c : g_calls)
    if (c.what == what) out.push_back(c);
  return out;
}

// Starts each test from reset display, driver table, BIOS and configuration state, with a driver
// folder and log of its own. Tests with a table of cases call TearDown and SetUp again for each
// case; the folder and its files stay, but the log starts empty.
class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_base_dir(dir_.path());
    // A driver needs both a module file in drv and code registered under the file's name. The file
    // alone is refused, as the other.dll case shows.
    put("drv/test400.dll", display_driver_module("test driver, 640 x 400"));
    put("drv/vesa480.dll", display_driver_module("window driver"));
    saved_log_ = log_stream;
    log_stream = stream_open("kvdos.out", "w");
    reset_config();
    reset_video_bios();
    reset_display();
    reset_builtin_drivers();
    // Registered after the reset, which would drop it. The reset keeps the code of the window
    // driver, so vesa480.dll needs no registration.
    set_builtin_driver("test400.dll", &kTestDriver);
    // A test may have changed the mode, for example to two bytes per pixel.
    g_mode = {640, 400, 1, 256, 1, 0x11, 0};
    g_calls.clear();
  }
  // Puts back the log stream that SetUp found, so a TearDown and SetUp pair inside a test saves
  // the same stream again and the final TearDown still restores it.
  void TearDown() override {
    reset_display();
    reset_builtin_drivers();
    reset_video_bios();
    reset_config();
    if (log_stream) log_stream->close();
    log_stream = saved_log_;
    platform::set_base_dir(".");
  }
  void put(const std::string& rel, const std::vector<uint8_t>& bytes) {
    dir_.write(rel, std::string(bytes.begin(), bytes.end()));
  }
  // Reads the file while the stream is open and without flushing it, so the comparisons depend on
  // each line reaching the file as it is logged.
  std::string log() const { return dir_.read("kvdos.out"); }
  // Null means GRAPHICS is not set and the default driver is used. An empty string is different:
  // it is a name that was given, and it is refused.
  int start(const char* graphics) {
    if (graphics)
      graphics_driver_name = graphics;
    else
      graphics_driver_name.reset();
    return display_init();
  }

  kvtest::TempDir dir_;
  file_stream* saved_log_ = nullptr;
};

TEST_F(Display, DefaultDriverIsTheWindowAt640x480) {
  ASSERT_EQ(DISPLAY_OK, start(nullptr));
  EXPECT_EQ(
      "KVVFX: using specified driver vesa480.dll\n"
      "KVVFX: info scrn_width=640 scrn_height=480\n"
      "KVVFX: info bytes_per_pixel=1 ncolors=256 npages=1\n"
      "KVVFX: info flags=0x0\n",
      log());
  EXPECT_EQ(640, physical_width());
  EXPECT_EQ(480, physical_height());
  ASSERT_NE(nullptr, back_buffer.data);
  // The maxima are inclusive, so a width of 640 gives 639.
  EXPECT_EQ(639, back_buffer.x_max);
  EXPECT_EQ(479, back_buffer.y_max);
  EXPECT_EQ(nullptr, back_buffer.mask);
  EXPECT_EQ(&back_buffer, screen_viewport.bitmap);
  EXPECT_EQ(479, screen_viewport.y1);
  // The width stays at 6 bits because the VESA option is off after the reset.
  EXPECT_EQ(6, dac_width());
  ASSERT_NE(nullptr, platform::video_pixels());
  EXPECT_EQ(640, platform::video_width());
  // Shutdown must release the back buffer, forget the mode and close the window's pixels, not just
  // call the driver.
  display_shutdown();
  EXPECT_EQ(nullptr, back_buffer.data);
  EXPECT_EQ(nullptr, display_mode());
  EXPECT_EQ(nullptr, platform::video_pixels());
}

TEST_F(Display, ResultsAndLogLinesOfEveryFailure) {
  struct failure_case {
    const char* graphics;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    int result;
    const char* log;
  };
  // A module's signature with almost nothing behind it: the file can be read, but it can't be
  // loaded.
  const std::vector<uint8_t> junk = {'M', 'Z', 0, 0};
  // The cases follow the steps of the start: read the detector, load it, check the name it gives,
  // then read and load the driver. A bad name from the detector counts as a bad detector, while
  // the same kind of name in GRAPHICS counts as a missing driver file. The case without a detector
  // has to stay first, because files put by one case remain in the folder for the next ones.
  const failure_case cases[] = {
      {"GUESS", {}, DISPLAY_NO_DETECTOR_FILE, "KVVFX: Failed to read VFXSCAN.DLL\n"},
      {"GUESS",
       {{"drv/vfxscan.dll", junk}},
       DISPLAY_BAD_DETECTOR,
       "KVVFX: Failed to load DLL VFXSCAN.DLL\n"},
      {"GUESS",
       {{"drv/VFXSCAN.DLL", detection_module("toolongname.dll")}},
       DISPLAY_BAD_DETECTOR,
       "KVVFX: VFXSCAN.DLL named no usable driver\n"},
      {"GUESS",
       {{"drv/VFXSCAN.DLL", detection_module("gone.dll")}},
       DISPLAY_NO_DRIVER_FILE,
       "KVVFX: picked driver gone.dll\nKVVFX: Failed to read gone.dll\n"},
      {"",  // an empty GRAPHICS names no file
       {},
       DISPLAY_NO_DRIVER_FILE,
       "KVVFX: using specified driver \nKVVFX:  is not a driver file name\n"},
      // Names that would lead out of "drv\" are no driver names, even where
      // a file lies there.
      {"..\\vesa480.dll",
       {{"drv/x", junk}, {"vesa480.dll", display_driver_module("outside")}},
       DISPLAY_NO_DRIVER_FILE,
       "KVVFX: using specified driver ..\\vesa480.dll\nKVVFX: ..\\vesa480.dll is not a driver file name\n"},
      {"sub/vesa480.dll",
       {{"drv/sub/vesa480.dll", display_driver_module("below")}},
       DISPLAY_NO_DRIVER_FILE,
       "KVVFX: using specified driver sub/vesa480.dll\nKVVFX: sub/vesa480.dll is not a driver file name\n"},
      {"C:x.dll", {}, DISPLAY_NO_DRIVER_FILE,
       "KVVFX: using specified driver C:x.dll\nKVVFX: C:x.dll is not a driver file name\n"},
      {"GUESS",
       {{"drv/VFXSCAN.DLL", detection_module("..\\v.dll")}, {"v.dll", display_driver_module("outside")}},
       DISPLAY_BAD_DETECTOR,
       "KVVFX: VFXSCAN.DLL named no usable driver\n"},
      {"GUESS",
       {{"drv/VFXSCAN.DLL", detection_module("..")}},
       DISPLAY_BAD_DETECTOR,
       "KVVFX: VFXSCAN.DLL named no usable driver\n"},
      {"nothere.dll",
       {},
       DISPLAY_NO_DRIVER_FILE,
       "KVVFX: using specified driver nothere.dll\nKVVFX: Failed to read nothere.dll\n"},
      {"junk.dll",
       {{"drv/junk.dll", junk}},
       DISPLAY_BAD_DRIVER,
       "KVVFX: using specified driver junk.dll\nKVVFX: Failed to load DLL junk.dll\n"},
      {"other.dll",
       {{"drv/other.dll", display_driver_module("no code for it")}},
       DISPLAY_BAD_DRIVER,
       "KVVFX: using specified driver other.dll\nKVVFX: Failed to load DLL other.dll\n"},
  };
  for (const failure_case& c : cases) {
    // Resets the state and empties the log, so that each log comparison covers one start.
    TearDown();
    SetUp();
    for (const auto& [path, bytes] : c.files) put(path, bytes);
    EXPECT_EQ(c.result, start(c.graphics)) << c.log;
    EXPECT_EQ(c.log, log());
    // A failed start must not leave a back buffer behind.
    EXPECT_EQ(nullptr, back_buffer.data);
    display_shutdown();  // nothing registered: the driver is not called
    EXPECT_TRUE(g_calls.empty());
  }
}

TEST_F(Display, GuessLoadsTheDriverTheDetectorNames) {
  // The detector answers in capitals, while the file and the registered code have lower-case
  // names. Both must be found, and the log shows the name as the detector gave it.
  put("drv/VFXSCAN.DLL", detection_module("TEST400.DLL"));
  ASSERT_EQ(DISPLAY_OK, start("GUESS"));
  EXPECT_EQ(
      "KVVFX: picked driver TEST400.DLL\n"
      "KVVFX: info scrn_width=640 scrn_height=400\n"
      "KVVFX: info bytes_per_pixel=1 ncolors=256 npages=1\n"
      "KVVFX: info flags=0x11\n",
      log());
  // The driver is asked for its mode before it is initialised, so a mode can be refused before the
  // driver changes the screen.
  ASSERT_EQ(2u, g_calls.size());
  EXPECT_EQ("describe", g_calls[0].what);
  EXPECT_EQ("init", g_calls[1].what);
}

TEST_F(Display, ADriverOfTwoBytesPerPixelIsRefused) {
  // The refusal comes after the mode has been logged, so the log still shows which mode was turned
  // down.
  g_mode.bytes_per_pixel = 2;
  video_bios().mode = 0x13;
  EXPECT_EQ(DISPLAY_NOT_8_BIT, start("test400.dll"));
  EXPECT_EQ(
      "KVVFX: using specified driver test400.dll\n"
      "KVVFX: info scrn_width=640 scrn_height=400\n"
      "KVVFX: info bytes_per_pixel=2 ncolors=256 npages=1\n"
      "KVVFX: info flags=0x11\n",
      log());
  EXPECT_EQ(nullptr, display_mode());
  // The failed start did ask the driver for its mode; that call is removed so that anything left
  // comes from the shutdown.
  g_calls.clear();
  display_shutdown();
  EXPECT_TRUE(g_calls.empty());        // no driver shutdown
  EXPECT_EQ(0x13, video_bios().mode);  // and no mode restored
}

TEST_F(Display, VideoModeSavedAndRestoredWithSaveVMode) {
  // The start saves the mode and page it finds, here 3 and 1.
  video_bios().mode = 3;
  video_bios().page = 1;
  ASSERT_EQ(DISPLAY_OK, start("test400.dll"));
  // The test driver's init changes nothing, so the mode change of a real driver is made by hand.
  video_bios().mode = 0x13;  // the driver's mode
  video_bios().page = 0;
  display_shutdown();
  EXPECT_EQ(3, video_bios().mode);
  EXPECT_EQ(1, video_bios().page);
  EXPECT_EQ(1u, calls_named("shutdown").size());

  // With the option off, the shutdown leaves the mode at 0x13. This also shows that the display
  // can start again after a shutdown.
  cfg_savevmode = 0;
  ASSERT_EQ(DISPLAY_OK, start("test400.dll"));
  video_bios().mode = 0x13;
  display_shutdown();
  EXPECT_EQ(0x13, video_bios().mode);
}

TEST_F(Display, PaletteWidthThroughTheVesaBios) {
  struct vesa_case {
    // In VESA answers, a low byte of 0x4F means the call is supported and a high byte of 0 that it
    // succeeded. So 0x014F is supported but failed, and 0x0000 is not supported at all. The BH
    // value is the palette width the inquiry reports.
    uint16_t read_ax;
    uint8_t read_bh;
    uint16_t set_ax;
    int width;
    const char* lines;
  };
  // When the inquiry fails, 6 bits are assumed and no width is set, although the BIOS would accept
  // it in those cases. When setting fails, the reported width is used, unless it is neither 6 nor
  // 8, as with 9, which becomes 8.
  const vesa_case cases[] = {
      {0x004F, 6, 0x004F, 8, "KVVFX: Successfully set palette width to 8\n"},
      {0x004F, 6, 0x014F, 6, "KVVFX: Palette width set failed; using reported width of 6 bits\n"},
      {0x004F, 6, 0x0000, 6,
       "KVVFX: Palette width set failed; using reported width of 6 bits\n"
       "KVVFX: Palette width set not supported by BIOS\n"},
      {0x004F, 9, 0x0100, 8,
       "KVVFX: Palette width set failed; using reported width of 9 bits\n"
       "KVVFX: Palette width set not supported by BIOS\n"
       "KVVFX: Huh? Palette width reported at 9; forcing 8\n"},
      {0x014F, 0, 0x004F, 6,
       "KVVFX: Palette width inquiry failed stat=0x14f\nKVVFX: Assuming 6 bit palette width\n"},
      {0x0000, 0, 0x004F, 6,
       "KVVFX: Palette width inquiry failed stat=0x0\nKVVFX: Assuming 6 bit palette width\n"
       "KVVFX: Palette inquiry not supported by BIOS\n"},
  };
  const std::string head =
      "KVVFX: using specified driver test400.dll\n"
      "KVVFX: info scrn_width=640 scrn_height=400\n"
      "KVVFX: info bytes_per_pixel=1 ncolors=256 npages=1\n"
      "KVVFX: info flags=0x11\n";
  for (const vesa_case& c : cases) {
    TearDown();
    SetUp();
    // Set after SetUp, which resets both the configuration and the BIOS answers.
    cfg_vesa = 1;
    video_bios().dac_read_ax = c.read_ax;
    video_bios().dac_read_bh = c.read_bh;
    video_bios().dac_set_ax = c.set_ax;
    ASSERT_EQ(DISPLAY_OK, start("test400.dll"));
    EXPECT_EQ(c.width, dac_width()) << c.lines;
    EXPECT_EQ(head + c.lines, log());
  }
}

TEST_F(Display, SetPaletteEntryShiftsToTheDacWidth) {
  ASSERT_EQ(DISPLAY_OK, start("test400.dll"));
  // At 6 bits each component loses its two low bits: 255 becomes 63, 128 becomes 32 and 3 becomes
  // 0.
  set_palette_entry(7, 255, 128, 3);
  auto dac = calls_named("set_dac");
  ASSERT_EQ(1u, dac.size());
  EXPECT_EQ(7, dac[0].a);
  EXPECT_EQ(63, dac[0].b);
  EXPECT_EQ(32, dac[0].c);
  EXPECT_EQ(0, dac[0].d);

  TearDown();
  SetUp();
  // With the VESA option on, the reset BIOS accepts a width of 8, and the components pass through
  // unchanged.
  cfg_vesa = 1;
  ASSERT_EQ(DISPLAY_OK, start("test400.dll"));
  set_palette_entry(7, 255, 128, 3);
  dac = calls_named("set_dac");
  ASSERT_EQ(1u, dac.size());
  EXPECT_EQ(255, dac[0].b);
  EXPECT_EQ(128, dac[0].c);
  EXPECT_EQ(3, dac[0].d);
}

TEST_F(Display, RectanglesScaleTo640x400) {
  ASSERT_EQ(DISPLAY_OK, start("test400.dll"));
  // Columns keep their place and rows are multiplied by 400 / 480. Row 5 gives 4.17, so 4, and row
  // 9 gives 7.5, so 7. Rounding down would turn -6 and 5 into the same -5 and 4, but truncation is
  // what the layer does for other negative rows too.
  struct scale_case {
    clip_rect logical, physical;
  } cases[] = {
      {{0, 0, 639, 479}, {0, 0, 639, 399}},
      {{10, 5, 20, 9}, {10, 4, 20, 7}},
      {{0, 479, 639, 479}, {0, 399, 639, 399}},
      {{-6, -6, 5, 5}, {-6, -5, 5, 4}},  // truncation toward zero
  };
  for (const scale_case& c : cases) {
    // Removes the calls of the start or of the previous case, so that the copy is the single call
    // left.
    g_calls.clear();
    EXPECT_EQ(0, display_refresh_rect(c.logical.x0, c.logical.y0, c.logical.x1, c.logical.y1));
    ASSERT_EQ(1u, g_calls.size());
    const call& k = g_calls[0];
    EXPECT_EQ("copy", k.what);
    EXPECT_EQ(c.physical.x0, k.a);
    EXPECT_EQ(c.physical.y0, k.b);
    EXPECT_EQ(c.physical.x1, k.c);
    EXPECT_EQ(c.physical.y1, k.d);
    EXPECT_EQ(c.logical.x0, k.from.x0);  // the logical rectangle of the back buffer
    EXPECT_EQ(c.logical.y1, k.from.y1);
  }
}

TEST_F(Display, FullBltEmptyRectanglesAndWaitForRetrace) {
  ASSERT_EQ(DISPLAY_OK, start("test400.dll"));
  g_calls.clear();
  // The right edge lies left of the left edge. The result 1 says nothing was copied; 0 says a copy
  // was made.
  EXPECT_EQ(1, display_refresh_rect(5, 0, 4, 10));  // empty: nothing copied
  EXPECT_TRUE(g_calls.empty());

  // With this option, even a rectangle of one pixel copies the whole back buffer to the whole
  // screen.
  cfg_fullblt = 1;
  EXPECT_EQ(0, display_refresh_rect(7, 7, 7, 7));
  auto copies = calls_named("copy");
  ASSERT_EQ(1u, copies.size());
  EXPECT_EQ(0, copies[0].a);
  EXPECT_EQ(399, copies[0].d);
  EXPECT_EQ(639, copies[0].from.x1);

  cfg_fullblt = 0;
  // The wait must come before the copy, so that the copy begins at the retrace.
  cfg_wvblank = 1;
  g_calls.clear();
  display_refresh_rect(1, 1, 2, 2);
  ASSERT_EQ(2u, g_calls.size());
  EXPECT_EQ("wait_edge", g_calls[0].what);
  EXPECT_EQ("copy", g_calls[1].what);
}

TEST_F(Display, ClearScreenShowsColourZeroThroughThePalette) {
  ASSERT_EQ(DISPLAY_OK, start(nullptr));
  // Any value but 0 will do; it shows that the clear really writes the pixels.
  std::memset(back_buffer.data, 9, 640 * 480);
  set_palette_entry(0, 0x20, 0x40, 0xFC);
  clear_screen();
  for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(0, back_buffer.data[i]);
  const uint32_t* shown = platform::video_shown_rgb();
  ASSERT_NE(nullptr, shown);
  // 6-bit DAC: 0x20 -> 8 -> 0x20, 0x40 -> 16 -> 0x41, 0xFC -> 63 -> 0xFF
  const uint32_t want = 0x2041FF;
  // 97 shares no factor with the width of 640, so the sampled pixels fall in every column without
  // checking all 307,200.
  for (int i = 0; i < 640 * 480; i += 97) ASSERT_EQ(want, shown[i]) << i;
}

TEST_F(Display, WindowDriverScalesNearestNeighbour) {
  bitmap b;
  // Each pixel holds the low byte of its row, so a screen row tells which picture row it came
  // from: screen row 5 shows row 6, and screen row 399 shows row 478, stored as 222.
  std::vector<uint8_t> px(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) px[y * 640 + x] = static_cast<uint8_t>(y & 0xFF);
  b.data = px.data();
  b.x_max = 639;
  b.y_max = 479;
  const viewport vp{&b, 0, 0, 639, 479};
  std::vector<uint8_t> screen(640 * 400, 0xEE);
  scale_viewport_to_screen(&vp, screen.data(), 640, 400, 0, 0, 639, 399);
  // screen row r shows logical row r * 480 / 400
  for (int r : {0, 1, 5, 6, 199, 399}) EXPECT_EQ((r * 480 / 400) & 0xFF, screen[r * 640 + 3]) << r;
  // A rectangle reaching past the screen is cut, nothing written outside.
  std::vector<uint8_t> small(10 * 10, 0xEE);
  // Forty picture rows go to twenty screen rows, so each screen row steps two. Screen row 9 is
  // four rows into the target and shows 100 + 4 * 2 = 108. The target ends at 24, far past the
  // screen's last row and column, 9.
  const viewport part{&b, 100, 100, 139, 139};
  scale_viewport_to_screen(&part, small.data(), 10, 10, 5, 5, 24, 24);
  EXPECT_EQ(0xEE, small[4 * 10 + 4]);
  EXPECT_EQ(100, small[5 * 10 + 5]);
  EXPECT_EQ(108, small[9 * 10 + 9]);
}

TEST_F(Display, WindowDriverColumnsShowTheirPictureColumns) {
  // A picture 64 columns wide whose every pixel holds its column.
  bitmap b;
  std::vector<uint8_t> px(64 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 64; ++x) px[y * 64 + x] = static_cast<uint8_t>(x);
  b.data = px.data();
  b.x_max = 63;
  b.y_max = 7;
  struct shown_column {
    int screen_x, picture_x;  // picture_x -1: the screen column is left as it was
  };
  struct refresh_case {
    const char* what;
    int vx0, vx1, sx0, sx1;
    std::vector<shown_column> want;
  };
  // Cutting one side must not shift the other: with picture column -4 at screen column 0, column 0
  // still lands at screen column 4. Past the right edge, picture column 63 lands at 13, and from
  // 14 on the screen is left alone.
  const refresh_case cases[] = {
      {"same width, moved", 10, 29, 5, 24, {{4, -1}, {5, 10}, {6, 11}, {24, 29}, {25, -1}}},
      {"same width, past the screen", 40, 63, 30, 53, {{29, -1}, {30, 40}, {39, 49}}},
      {"same width, past the picture", 50, 69, 0, 19, {{0, 50}, {13, 63}, {14, -1}, {19, -1}}},
      {"same width, before the picture", -4, 5, 0, 9, {{0, -1}, {3, -1}, {4, 0}, {9, 5}}},
      {"doubled", 0, 9, 0, 19, {{0, 0}, {1, 0}, {2, 1}, {18, 9}, {19, 9}, {20, -1}}},
      {"halved", 0, 39, 0, 19, {{0, 0}, {1, 2}, {19, 38}, {20, -1}}},
  };
  for (const refresh_case& c : cases) {
    // The filler 0xEE is 238, which can't be mistaken for a picture column, as those end at 63.
    std::vector<uint8_t> screen(40 * 4, 0xEE);
    const viewport vp{&b, c.vx0, 0, c.vx1, 3};
    // Four rows go to four rows, so the columns alone are scaled.
    scale_viewport_to_screen(&vp, screen.data(), 40, 4, c.sx0, 0, c.sx1, 3);
    for (const shown_column& w : c.want)
      for (int y = 0; y < 4; ++y)
        EXPECT_EQ(w.picture_x < 0 ? 0xEE : w.picture_x, screen[y * 40 + w.screen_x])
            << c.what << ", screen column " << w.screen_x << ", row " << y;
  }
}

TEST_F(Display, ScratchBufferIsLentOnce) {
  uint8_t* s = nullptr;
  EXPECT_NO_FATAL(s = lock_scratch());
  ASSERT_NE(nullptr, s);
  // Writes the last byte to show that the full size can be used.
  s[SCRATCH_BYTES - 1] = 1;
  // Asking again while the buffer is lent is fatal but doesn't end the first loan, so the unlock
  // after it succeeds. A second unlock is fatal in turn.
  EXPECT_FATAL(3775, lock_scratch());
  EXPECT_NO_FATAL(unlock_scratch());
  EXPECT_FATAL(3453, unlock_scratch());
  EXPECT_EQ(s, lock_scratch());
  // Returns the buffer, which is shared by the process and would otherwise still be lent in a
  // later test.
  unlock_scratch();
}

TEST_F(Display, NullViewportsAreFatal) {
  // The display has not been started here, so the null check must come before any use of the back
  // buffer.
  EXPECT_FATAL(3176, refresh_viewport(nullptr));
  EXPECT_FATAL(3181, scroll_rect(nullptr, 1, 1));
}

TEST_F(Display, ScrollRectMovesTheBackBuffer) {
  ASSERT_EQ(DISPLAY_OK, start("test400.dll"));
  // Rows are 640 bytes apart, the width of the back buffer, although the physical screen has just
  // 400 rows.
  auto at = [](int x, int y) -> uint8_t& { return back_buffer.data[y * 640 + x]; };
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) at(x, y) = static_cast<uint8_t>(x + 7 * y);
  // The corners are inclusive, so the rectangle is 20 by 20 pixels.
  const viewport vp{&back_buffer, 10, 10, 29, 29};
  scroll_rect(&vp, 3, 2);  // right and down
  EXPECT_EQ(static_cast<uint8_t>(10 + 7 * 10), at(13, 12));
  // Source and target overlap. Copying from the top row down would overwrite (26, 27) before it is
  // read for (29, 29), so a downward move must start at the bottom.
  EXPECT_EQ(static_cast<uint8_t>(26 + 7 * 27), at(29, 29));
  EXPECT_EQ(static_cast<uint8_t>(10 + 7 * 10), at(10, 10));  // the uncovered strip keeps its pixels
  scroll_rect(&vp, -3, -2);                                  // back
  // The pixel comes back from (13, 12), where the first scroll put it.
  EXPECT_EQ(static_cast<uint8_t>(10 + 7 * 10), at(10, 10));
  EXPECT_EQ(static_cast<uint8_t>(20 + 7 * 20), at(20, 20));
  // Source and target now share their rows, so the order within a row matters: going left to right
  // would overwrite pixels still to be read.
  scroll_rect(&vp, 5, 0);  // along the rows
  EXPECT_EQ(static_cast<uint8_t>(10 + 7 * 15), at(15, 15));
  EXPECT_EQ(static_cast<uint8_t>(11 + 7 * 15), at(16, 15));
}

// A rectangle that reaches past the back buffer moves only what lies inside
// it; one wholly outside, or moved by more than its size, copies nothing.
TEST_F(Display, ScrollRectClipsToTheBackBuffer) {
  ASSERT_EQ(DISPLAY_OK, start("test400.dll"));
  auto at = [](int x, int y) -> uint8_t& { return back_buffer.data[y * 640 + x]; };
  auto picture = [](int x, int y) { return static_cast<uint8_t>(x + 7 * y); };
  // In the first two cases the target ends at the buffer's corner (639, 479), which takes its
  // pixel from (636, 477). In the next two, (0, 0) takes the pixel at (3, 2), and (7, 8) takes the
  // rectangle's own corner (10, 10). The last moves a rectangle ten pixels wide by ten, so source
  // and target don't overlap.
  struct scroll_case {
    viewport vp;
    int dx, dy;
    int tx, ty, sx, sy;  // target pixel and where its pixel came from (sx < 0: unchanged)
  } cases[] = {
      {{&back_buffer, 630, 470, 659, 489}, 3, 2, 633, 472, 630, 470},
      {{&back_buffer, 630, 470, 659, 489}, 3, 2, 639, 479, 636, 477},
      {{&back_buffer, -5, -5, 10, 10}, -3, -2, 0, 0, 3, 2},
      {{&back_buffer, -5, -5, 10, 10}, -3, -2, 7, 8, 10, 10},
      {{&back_buffer, 700, 10, 720, 30}, -10, 0, 630, 10, -1, -1},
      {{&back_buffer, 10, 10, 19, 19}, 10, 0, 15, 15, -1, -1},
  };
  for (const scroll_case& c : cases) {
    // Painted again for each case, because the previous scroll changed the buffer.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) at(x, y) = picture(x, y);
    scroll_rect(&c.vp, c.dx, c.dy);
    const uint8_t want = c.sx < 0 ? picture(c.tx, c.ty) : picture(c.sx, c.sy);
    EXPECT_EQ(want, at(c.tx, c.ty)) << c.vp.x0 << "," << c.vp.y0 << " by " << c.dx << "," << c.dy;
  }
}

TEST_F(Display, BuilderDriversLoadThroughTheGamesReaders) {
  // The log is already open in the temporary folder, so it is still read from there although
  // drivers now come from the shared data.
  platform::set_base_dir(kvtest::shared_data_dir());
  ASSERT_EQ(DISPLAY_OK, start("GUESS"));
  EXPECT_NE(std::string::npos, log().find("KVVFX: picked driver vesa480.dll\n"));
  EXPECT_EQ(640, physical_width());
}

}  // namespace

namespace {

// The program in a process of its own, leaving the intro with Enter and the
// title by Exit Game.
TEST(DisplayProgramChild, QuitsFromTheTitle) {
  // The parent passes the folder through the environment. In an ordinary run the variable is
  // missing, and the test is skipped instead of starting the program.
  const char* dir = std::getenv("KV_DISPLAY_DIR");
  if (!dir) GTEST_SKIP() << "run by DisplayProgram.StartsHeadlessWithTheBuildersDrivers";
  // Static, so that the script stays alive until the process ends.
  static kvtest::input_script script;
  kvtest::add_exit_game_steps(script);
  kvtest::run_program_scripted(script, dir);
}

// Runs the program headless in a copy of the builder's folder with the
// configuration text; its exit status.
int run_program_with(const kvtest::TempDir& dir, const std::string& config) {
  // The folder is copied first, so that the configuration written next replaces one that came with
  // it. An empty text leaves the copy as it is.
  kvtest::copy_shared_data(dir.path());
  if (!config.empty()) dir.write("log/kvdos.cfg", config);
  // The dummy SDL drivers need neither a screen nor a sound device.
  return kvtest::run_test_in_child("DisplayProgramChild.QuitsFromTheTitle",
                                   {"KV_DISPLAY_DIR=" + dir.path(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
}

TEST(DisplayProgram, StartsHeadlessWithTheBuildersDrivers) {
  struct run_case {
    const char* config;
    int status;  // -1: not checked
    const char* log_has;
  } cases[] = {
      {"", 0,
       "KVVFX: using specified driver vesa480.dll\n"
       "KVVFX: info scrn_width=640 scrn_height=480\n"},
      {"GRAPHICS=GUESS\nVESA=yes\n", 0,
       "KVVFX: picked driver vesa480.dll\n"
       "KVVFX: info scrn_width=640 scrn_height=480\n"
       "KVVFX: info bytes_per_pixel=1 ncolors=256 npages=1\n"
       "KVVFX: info flags=0x0\n"
       "KVVFX: Successfully set palette width to 8\n"},
      // a fatal error: its status belongs to the fatal-error path
      {"GRAPHICS=absent.dll\n", -1, "KVVFX: Failed to read absent.dll\nEXCEPTION 2007\n"},
  };
  for (const run_case& c : cases) {
    // A new folder for each run, so that one run's configuration and log don't reach the next.
    kvtest::TempDir dir;
    const int status = run_program_with(dir, c.config);
    if (c.status >= 0) {
      EXPECT_EQ(c.status, status) << c.config;
    }
    const std::string log = dir.read("log/kvdos.out");
    // Looks for the lines within the log instead of comparing all of it, because other parts of
    // the program write there too.
    EXPECT_NE(std::string::npos, log.find(c.log_has)) << log;
  }
}

}  // namespace
