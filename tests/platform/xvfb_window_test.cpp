// The program's window on a virtual X display, end to end: started in a
// folder written by the data builder, the program opens its window and
// clears it in the palette's colour 0; closing the window the way a window
// manager does, or Exit Game on the title, reaches the orderly exit
// (preferences written, status 0).
// Skipped where the virtual display or the X tools are missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "media/input.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "tests/support/child_process.h"
#include "tests/support/fatal.h"
#include "tests/support/xvfb.h"

namespace {

using kvtest::VirtualDisplay;

constexpr const char* kChildDirVar = "KV_XVFB_CHILD_DIR";

TEST(XvfbWindow, ProgramStartsInItsWindowAndExitsInOrder) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  const pid_t pid = kvtest::spawn({"sh", "-c", "cd '" + dir.path() + "' && exec '" KV_KVDOS_BIN "'"}, x.vars());
  ASSERT_GT(pid, 0);
  const unsigned long window = x.find_window(60);
  ASSERT_NE(0ul, window) << "no window named kvdos";
  const VirtualDisplay::geometry g = x.window_geometry(window);
  // Once the intro shows, Enter ends it; Exit Game on the title ends the
  // program in order.
  ASSERT_TRUE(x.wait_for_picture(g, dir.file("shot"), 60));
  x.type_keys(g, "Return");
  x.xdotool("mousemove " + std::to_string(g.x + 510) + " " + std::to_string(g.y + 411) + " click 1");
  EXPECT_EQ(0, kvtest::wait_exit(pid, 60));
  EXPECT_TRUE(std::filesystem::exists(dir.file("log/prefdos.dat")));
  // The window could be made: no complaint of the window system.
  EXPECT_EQ(std::string::npos, dir.read("log/stderr.out").find("SDL:"));
  EXPECT_NE(std::string::npos,
            dir.read("log/kvdos.out").find("KVVFX: info scrn_width=640 scrn_height=480\n"));
}

// The program's start-up in a process of its own; then it polls input the
// way its screens do until closing the window ends it.
TEST(XvfbChild, StartsAndPollsUntilClosed) {
  const char* folder = std::getenv(kChildDirVar);
  if (!folder) GTEST_SKIP() << "run by XvfbWindow.ClosingTheWindowEndsTheProgramInOrder";
  platform::set_base_dir(folder);
  init_game_data();
  find_cdrom_drive();
  init_game();
  std::ofstream(std::string(folder) + "/ready") << "1";
  kvtest::poll_until_stopped();  // never closed: status 3
}

TEST(XvfbWindow, ClosingTheWindowEndsTheProgramInOrder) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  const pid_t child = kvtest::spawn_test_child(x, "XvfbChild.StartsAndPollsUntilClosed", kChildDirVar, dir.path());
  if (child <= 0) FAIL() << "the program did not start: " << dir.read("log/kvdos.out");

  const unsigned long window = x.find_window(10);
  ASSERT_NE(0ul, window) << "no window named kvdos";
  const VirtualDisplay::geometry g = x.window_geometry(window);
  EXPECT_EQ(640, g.w);
  EXPECT_EQ(480, g.h);

  // The cleared screen fills the window in the palette's colour 0.
  const std::vector<uint8_t> shot = x.window_rgb(g, dir.file("shot"));
  ASSERT_FALSE(shot.empty());
  const kvtest::rgb zero = kvtest::shown_palette(dir.path())[0];
  size_t other = 0;
  for (size_t i = 0; i + 2 < shot.size(); i += 3) other += !(kvtest::rgb{shot[i], shot[i + 1], shot[i + 2]} == zero);
  EXPECT_EQ(0u, other);

  // Closed as a window manager closes it (in a process of its own: the X
  // library's memory stays out of this one).
  const pid_t sender = fork();
  ASSERT_GE(sender, 0);
  if (sender == 0) _exit(kvtest::xvfb_send_close(x.name().c_str(), window) ? 0 : 1);
  ASSERT_EQ(0, kvtest::wait_exit(sender, 10));
  EXPECT_EQ(0, kvtest::wait_exit(child, 30));
  EXPECT_TRUE(std::filesystem::exists(dir.file("log/prefdos.dat")));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
}

}  // namespace
