/*
 * Runs a private X server for tests and drives a window on it through command line tools: finding
 * it, photographing it and sending it keys. The VirtualDisplay object owns the server process from
 * its constructor to stop(). Tests can also start their own program again as a child on that
 * display, wait for its ready file and compare the screen with the colours that shown_palette
 * derives from a saved palette.
 */
#include "tests/support/xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "media/input.h"
#include "platform/clock.h"
#include "tests/support/child_process.h"

namespace kvtest {

// Collects standard output until the command closes it. A command that cannot be started gives an
// empty string, and the exit status is dropped.
std::string command_output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

VirtualDisplay::VirtualDisplay() {
  // All four programs are needed; if one is missing, the constructor returns before naming a
  // display or starting a server.
  if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v import >/dev/null 2>&1 && "
                  "command -v convert >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
    return;
  // The number lies in 140..539 and follows the process id, so parallel test processes tend to get
  // different displays: id 1000 gives 340.
  const int number = 140 + static_cast<int>(getpid() % 400);
  name_ = ":" + std::to_string(number);
  pid_ = spawn({"Xvfb", name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
  if (pid_ > 0 && !wait_for("/tmp/.X11-unix/X" + std::to_string(number), 5)) stop();
}

VirtualDisplay::~VirtualDisplay() { stop(); }

void VirtualDisplay::stop() {
  // Makes a second call harmless, as when the destructor follows a failed start. It also matters
  // because kill with 0 or -1 would signal a whole group of processes.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::vector<std::string> VirtualDisplay::vars() const {
  return {"DISPLAY=" + name_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
}

std::string VirtualDisplay::xdotool(const std::string& args) const {
  return command_output("DISPLAY=" + name_ + " xdotool " + args + " 2>/dev/null");
}

unsigned long VirtualDisplay::find_window(int seconds) const {
  for (int i = 0; i < seconds * 10; ++i) {
    // Empty output converts to 0, which means not found yet; with several matches the first id is
    // taken.
    const unsigned long id = std::strtoul(xdotool("search --name '^kvdos$'").c_str(), nullptr, 10);
    if (id) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

VirtualDisplay::geometry VirtualDisplay::window_geometry(unsigned long window) const {
  geometry g;
  const std::string shell = xdotool("getwindowgeometry --shell " + std::to_string(window));
  // The window number is matched but not stored. If xdotool printed nothing, the fields of g keep
  // their initial values.
  std::sscanf(shell.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &g.x, &g.y, &g.w, &g.h);
  return g;
}

std::vector<uint8_t> VirtualDisplay::window_rgb(const geometry& g, const std::string& file) const {
  command_output("import -display " + name_ + " -window root '" + file + ".png' 2>/dev/null");
  const std::string crop = std::to_string(g.w) + "x" + std::to_string(g.h) + "+" + std::to_string(g.x) + "+" +
                           std::to_string(g.y);
  command_output("convert '" + file + ".png' -crop " + crop + " +repage -depth 8 rgb:'" + file + ".rgb' 2>/dev/null");
  std::ifstream in(file + ".rgb", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Three bytes a pixel: a 320 x 200 window must give 192000. A failed tool or a crop cut off at
  // the screen's edge therefore yields an empty vector.
  if (bytes.size() != static_cast<size_t>(g.w) * static_cast<size_t>(g.h) * 3) bytes.clear();
  return bytes;
}

bool VirtualDisplay::wait_for_picture(const geometry& g, const std::string& file, int seconds) const {
  for (int i = 0; i < seconds * 2; ++i) {
    const std::vector<uint8_t> shot = window_rgb(g, file);
    // Any pixel that differs from the first one counts as a picture. An empty shot never enters
    // the loop and is simply tried again.
    for (size_t p = 3; p + 2 < shot.size(); p += 3)
      if (shot[p] != shot[0] || shot[p + 1] != shot[1] || shot[p + 2] != shot[2]) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return false;
}

void VirtualDisplay::type_keys(const geometry& g, const std::string& keys) const {
  // The pointer is moved into the window, near its top edge, before the keys are sent in the same
  // xdotool run.
  xdotool("mousemove " + std::to_string(g.x + g.w / 2) + " " + std::to_string(g.y + 5) + " key " + keys);
}

pid_t spawn_test_child(const VirtualDisplay& x, const std::string& test, const char* var, const std::string& folder) {
  std::vector<std::string> vars = x.vars();
  vars.push_back(std::string(var) + "=" + folder);
  // /proc/self/exe starts this same test program again, limited to one test, which finds its
  // folder in the variable var.
  const pid_t child = spawn({"/proc/self/exe", "--gtest_filter=" + test}, vars);
  if (child <= 0) return -1;
  if (!wait_for(folder + "/ready", 60, child)) {
    // A child that never became ready is killed and reaped, so none is left behind when -1 is
    // returned.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

void poll_until_stopped() {
  // 3000 rounds of 10 ms limit the child to a little over 30 seconds if nobody stops it. _exit
  // then ends it without running destructors.
  for (int i = 0; i < 3000; ++i) {
    input_event event;
    get_input_event(&event);
    platform::sleep_ms(10);
  }
  _exit(3);
}

rgb shown_colour(uint8_t red, uint8_t green, uint8_t blue) {
  auto through_dac = [](uint8_t c) {
    // Keeps the top six bits and refills the low two from the highest ones: 255 stays 255, while
    // 128 becomes 130.
    const int v6 = c >> 2;
    return static_cast<uint8_t>((v6 << 2) | (v6 >> 4));
  };
  return rgb{through_dac(red), through_dac(green), through_dac(blue)};
}

std::vector<rgb> shown_palette(const std::string& folder) {
  std::ifstream bmp(folder + "/PALETTE.BMP", std::ios::binary);
  // The colour table follows the 14-byte and 40-byte headers, with entries stored blue, green,
  // red. Entries that cannot be read stay zero, so a missing file gives 256 blacks.
  bmp.seekg(54);
  std::vector<rgb> palette;
  for (int i = 0; i < 256; ++i) {
    char entry[4] = {};
    bmp.read(entry, 4);
    palette.push_back(shown_colour(static_cast<uint8_t>(entry[2]), static_cast<uint8_t>(entry[1]),
                                   static_cast<uint8_t>(entry[0])));
  }
  return palette;
}

}  // namespace kvtest
