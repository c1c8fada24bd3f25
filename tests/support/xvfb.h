// Window tests on a virtual X display: the display itself, the X tools that
// find, drive and photograph the program's window, and the colours the
// window shows for the palette.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// The output of a shell command.
std::string command_output(const std::string& cmd);

// A virtual X display for one test; up() is false where Xvfb or the X tools
// are missing.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool up() const { return pid_ > 0; }
  const std::string& name() const { return name_; }
  // The variables of a program run on this display; the X libraries keep
  // memory of their own until the process ends, so no leak check there.
  std::vector<std::string> vars() const;
  // Runs xdotool on this display with the arguments; its output.
  std::string xdotool(const std::string& args) const;
  // The id of the window named kvdos, 0 when there is none (waits up to
  // seconds for it).
  unsigned long find_window(int seconds) const;
  // The window's place and size on the screen.
  struct geometry {
    int x = 0, y = 0, w = 0, h = 0;
  };
  geometry window_geometry(unsigned long window) const;
  // The window's pixels, 3 bytes (R, G, B) each, rows top to bottom; file is
  // a scratch file for the picture. Empty when it could not be taken.
  std::vector<uint8_t> window_rgb(const geometry& g, const std::string& file) const;
  // Waits until the window shows a picture (more than one colour); false
  // when it does not within the seconds.
  bool wait_for_picture(const geometry& g, const std::string& file, int seconds) const;
  // Presses keys (xdotool key names) with the pointer over the window, so
  // that they reach it as typed keys do.
  void type_keys(const geometry& g, const std::string& keys) const;

 private:
  void stop();
  std::string name_;
  pid_t pid_ = -1;
};

// Runs this test program again on the display with only the named test, the
// folder in the variable var; waits until the child writes "ready" in the
// folder. The child's id, or -1 (the child ended) when it did not get ready
// in time (it is then stopped).
pid_t spawn_test_child(const VirtualDisplay& x, const std::string& test, const char* var, const std::string& folder);
// The child's side: polls input the way the screens do until it is stopped
// (ends with status 3 after 30 seconds).
[[noreturn]] void poll_until_stopped();

// Closes the window the way a window manager does.
bool xvfb_send_close(const char* display_name, unsigned long window);

// A palette entry as the window shows it through the 6-bit converter.
struct rgb {
  uint8_t r, g, b;
  bool operator==(const rgb&) const = default;
};
rgb shown_colour(uint8_t red, uint8_t green, uint8_t blue);
// The palette of "PALETTE.BMP" in a folder, as the window shows it.
std::vector<rgb> shown_palette(const std::string& folder);

}  // namespace kvtest
