// The purchase screen in the program's window on a virtual X display: a
// child process shows it with a slot selected, and the picture of the window
// has the six slot frames where the screen places them, the selected one in
// its marked frame. Skipped where the virtual display or the X tools are
// missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/idle.h"
#include "screens/purchase_screen.h"
#include "tests/screens/battle_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/xvfb.h"
#include "ui/cursor.h"
#include "world/bldscen.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/views.h"

namespace {

using kvtest::VirtualDisplay;

constexpr const char* kChildDirVar = "KV_XVFB_PURCHASE_DIR";
constexpr int kSlotX[6] = {344, 464, 344, 464, 344, 464};
constexpr int kSlotY[6] = {209, 209, 280, 280, 351, 351};
constexpr int kSelectedRim = 224 + 7;  // the marked frame's rim colour

TEST(XvfbPurchaseChild, ShowsThePurchaseScreenWithASelectedSlot) {
  const char* folder = std::getenv(kChildDirVar);
  if (!folder) GTEST_SKIP() << "run by XvfbPurchase.TheWindowShowsTheSixSlotFrames";
  kvtest::start_screens(folder);
  hide_mouse_cursor();
  game_state.scenario_index = 0;
  start_battle();
  kvtest::side_zero_on_the_space_map();
  purchase_screen->screen_show();
  static_cast<purchase_screen_class*>(purchase_screen)->select_slot(3);
  refresh_screen();
  std::ofstream(std::string(folder) + "/ready") << "1";
  kvtest::poll_until_stopped();
}

TEST(XvfbPurchase, TheWindowShowsTheSixSlotFramesWithTheSelectedOneMarked) {
  VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  const pid_t child =
      kvtest::spawn_test_child(x, "XvfbPurchaseChild.ShowsThePurchaseScreenWithASelectedSlot", kChildDirVar, dir.path());
  ASSERT_GT(child, 0) << "the child did not show the screen";
  const unsigned long window = x.find_window(10);
  std::vector<uint8_t> shot;
  VirtualDisplay::geometry g;
  if (window != 0) {
    g = x.window_geometry(window);
    shot = x.window_rgb(g, dir.file("shot"));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_NE(0ul, window) << "no window named kvdos";
  ASSERT_EQ(640, g.w);
  ASSERT_FALSE(shot.empty());
  const std::vector<kvtest::rgb> palette = kvtest::shown_palette(dir.path());
  auto at = [&](int px, int py) {
    const size_t i = (static_cast<size_t>(py) * static_cast<size_t>(g.w) + static_cast<size_t>(px)) * 3;
    return kvtest::rgb{shot[i], shot[i + 1], shot[i + 2]};
  };
  const kvtest::rgb marked = palette[kSelectedRim];
  for (int s = 0; s < 6; ++s) {
    // The left rim of the frame, halfway down, and the frame's inside.
    const kvtest::rgb rim = at(kSlotX[s] + 1, kSlotY[s] + 32);
    if (s == 3)
      EXPECT_EQ(marked, rim) << s;
    else
      EXPECT_NE(marked, rim) << s;
    EXPECT_NE(rim, at(kSlotX[s] - 6, kSlotY[s] + 32)) << "no frame at slot " << s;
  }
}

}  // namespace
