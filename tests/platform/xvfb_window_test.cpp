// The program's window on a virtual X display, end to end: started in a
// folder written by the data builder, the program opens its window and
// clears it in the palette's colour 0; closing the window the way a window
// manager does reaches the orderly exit (preferences written, status 0).
// Skipped where the virtual display or the X tools are missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "tests/support/fatal.h"

extern char** environ;

bool xvfb_send_close(const char* display_name, unsigned long window);

namespace {

constexpr const char* kChildDirVar = "KV_XVFB_CHILD_DIR";

std::string command_output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// Runs argv with the environment plus the given variables, output discarded.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& vars) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& v : vars)
      replaced = replaced || entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), vars.begin(), vars.end());
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Waits for the process to end: its exit status, or -1 when it did not end
// in time (it is then killed) or did not exit normally.
int wait_exit(pid_t pid, int seconds) {
  int status = 0;
  for (int i = 0; i < seconds * 50; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Waits for the file to appear; false when it does not in time, or when the
// process that should make it (pid > 0) ends first.
bool wait_for(const std::string& path, int seconds, pid_t maker = -1) {
  for (int i = 0; i < seconds * 50 && !std::filesystem::exists(path); ++i) {
    if (maker > 0 && waitpid(maker, nullptr, WNOHANG) == maker) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::filesystem::exists(path);
}

// A virtual X display for one test.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v import >/dev/null 2>&1 && "
                    "command -v convert >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
      return;
    const int number = 140 + static_cast<int>(getpid() % 400);
    name_ = ":" + std::to_string(number);
    pid_ = spawn({"Xvfb", name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
    if (pid_ > 0 && !wait_for("/tmp/.X11-unix/X" + std::to_string(number), 5)) stop();
  }
  ~VirtualDisplay() { stop(); }
  bool up() const { return pid_ > 0; }
  const std::string& name() const { return name_; }

 private:
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::string name_;
  pid_t pid_ = -1;
};

// A copy of the builder's folder for one run of the program.
void copy_data(const kvtest::TempDir& dir) {
  std::filesystem::copy(kvtest::shared_data_dir(), dir.path(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
}

// The variables of a program run on the virtual display; the X libraries
// keep memory of their own until the process ends, so no leak check there.
std::vector<std::string> display_vars(const VirtualDisplay& x) {
  return {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
          "ASAN_OPTIONS=detect_leaks=0"};
}

// Palette entry 0 of "PALETTE.BMP" as the window shows it through the 6-bit
// converter: "#RRGGBB".
std::string shown_colour_zero(const std::string& folder) {
  std::ifstream bmp(folder + "/PALETTE.BMP", std::ios::binary);
  char entry[4] = {};
  bmp.seekg(54);
  bmp.read(entry, 4);
  auto through_dac = [](char c) {
    const int v6 = static_cast<uint8_t>(c) >> 2;
    return (v6 << 2) | (v6 >> 4);
  };
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", through_dac(entry[2]), through_dac(entry[1]),
                through_dac(entry[0]));
  return hex;
}

TEST(XvfbWindow, ProgramStartsInItsWindowAndExitsInOrder) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  kvtest::TempDir dir;
  copy_data(dir);
  const pid_t pid = spawn({"sh", "-c", "cd '" + dir.path() + "' && exec '" KV_KVDOS_BIN "'"},
                          display_vars(x));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(0, wait_exit(pid, 60));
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
  for (int i = 0; i < 3000; ++i) {
    input_event event;
    get_input_event(&event);
    platform::sleep_ms(10);
  }
  _exit(3);  // never closed
}

TEST(XvfbWindow, ClosingTheWindowEndsTheProgramInOrder) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  kvtest::TempDir dir;
  copy_data(dir);
  std::vector<std::string> vars = display_vars(x);
  vars.push_back(std::string(kChildDirVar) + "=" + dir.path());
  const pid_t child = spawn(
      {"/proc/self/exe", "--gtest_filter=XvfbChild.StartsAndPollsUntilClosed"}, vars);
  ASSERT_GT(child, 0);
  if (!wait_for(dir.file("ready"), 60, child)) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FAIL() << "the program did not start: " << dir.read("log/kvdos.out");
  }

  const std::string on = "DISPLAY=" + x.name() + " ";
  const std::string ids = command_output(on + "xdotool search --name '^kvdos$' 2>/dev/null");
  const unsigned long window = std::strtoul(ids.c_str(), nullptr, 10);
  ASSERT_NE(0ul, window) << "no window named kvdos";
  int wx = 0, wy = 0, ww = 0, wh = 0;
  const std::string geometry = command_output(on + "xdotool getwindowgeometry --shell " +
                                              std::to_string(window) + " 2>/dev/null");
  std::sscanf(geometry.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &wx, &wy, &ww, &wh);
  EXPECT_EQ(640, ww);
  EXPECT_EQ(480, wh);

  // The cleared screen fills the window in the palette's colour 0.
  const std::string shot = dir.file("shot.png");
  command_output("import -display " + x.name() + " -window root '" + shot + "' 2>/dev/null");
  const std::string crop = std::to_string(ww) + "x" + std::to_string(wh) + "+" +
                           std::to_string(wx) + "+" + std::to_string(wy);
  const std::string histogram = command_output("convert '" + shot + "' -crop " + crop +
                                               " +repage -format %c histogram:info: 2>/dev/null");
  EXPECT_NE(std::string::npos, histogram.find(shown_colour_zero(dir.path()))) << histogram;
  EXPECT_EQ(1, std::count(histogram.begin(), histogram.end(), '\n')) << histogram;

  // Closed as a window manager closes it (in a process of its own: the X
  // library's memory stays out of this one).
  const pid_t sender = fork();
  ASSERT_GE(sender, 0);
  if (sender == 0) _exit(xvfb_send_close(x.name().c_str(), window) ? 0 : 1);
  ASSERT_EQ(0, wait_exit(sender, 10));
  EXPECT_EQ(0, wait_exit(child, 30));
  EXPECT_TRUE(std::filesystem::exists(dir.file("log/prefdos.dat")));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
}

}  // namespace
