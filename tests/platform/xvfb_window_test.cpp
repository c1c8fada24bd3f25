// A real window on a virtual X display: the cleared screen shows in the
// palette's colour. Skipped where the virtual display or the screenshot
// tool is missing.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/config.h"
#include "media/display.h"
#include "media/drivers.h"
#include "platform/paths.h"
#include "platform/sdl_input.h"
#include "platform/sdl_video.h"
#include "tests/support/fatal.h"

extern char** environ;

namespace {

std::string command_output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

TEST(XvfbWindow, ClearedScreenShowsThePalettesColour) {
  if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v import >/dev/null 2>&1 && "
                  "command -v convert >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no Xvfb or ImageMagick";
  const int display = 140 + static_cast<int>(getpid() % 400);
  const std::string name = ":" + std::to_string(display);
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  char arg0[] = "Xvfb", screen[] = "-screen", zero[] = "0", size[] = "1024x768x24",
       nolisten[] = "-nolisten", tcp[] = "tcp";
  std::string name_arg = name;
  char* argv[] = {arg0, name_arg.data(), screen, zero, size, nolisten, tcp, nullptr};
  pid_t xvfb = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) GTEST_SKIP() << "Xvfb did not start";
  for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto stop_xvfb = [&] {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  };
  if (!std::filesystem::exists(socket)) {
    stop_xvfb();
    GTEST_SKIP() << "Xvfb did not open its display";
  }

  // The window's part runs in a child that ends without the exit-time leak
  // check: the X libraries keep memory of their own until the process ends.
  kvtest::TempDir dir;
  const std::string shot = dir.file("shot.png");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("DISPLAY", name.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::set_base_dir(dir.path());
    const std::vector<uint8_t> driver = display_driver_module("window");
    dir.write("drv/vesa480.dll", std::string(driver.begin(), driver.end()));
    reset_config();
    if (display_init() != DISPLAY_OK || !platform::video_window_open()) _exit(2);
    set_palette_entry(0, 0x10, 0x20, 0x80);
    clear_screen();
    for (int i = 0; i < 20; ++i) {  // let the window appear
      platform::input_pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    clear_screen();
    command_output("import -display " + name + " -window root '" + shot + "' 2>/dev/null");
    display_shutdown();
    _exit(0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  stop_xvfb();
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status)) << "the window did not open";
  const std::string centre =
      command_output("convert '" + shot + "' -format '%[pixel:p{512,384}]' info: 2>/dev/null");
  const std::string corner =
      command_output("convert '" + shot + "' -format '%[pixel:p{2,2}]' info: 2>/dev/null");
  // 6-bit converter: 0x10, 0x20, 0x80 -> 4, 8, 32 -> 16, 32, 130
  EXPECT_EQ("srgb(16,32,130)", centre);
  EXPECT_NE(centre, corner);  // outside the window
}

}  // namespace
