// The mouse cursor drawn in for each copy and removed again.
#include "ui/cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/idle.h"
#include "base/streams.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shape_xform.h"
#include "media/shapes.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"

namespace {

class Cursor : public kvtest::ScreenTest {
 protected:
  // The cursor at (x, y) as the pump leaves it.
  void point_at(int x, int y) {
    pointer_x = x;
    pointer_y = y;
    cursor_moved();
  }
};

TEST_F(Cursor, TheHotSpotIsCutAtTheScreenCorner) {
  // A copy is changed, so the hot spot of the shared cursor stays as loaded.
  cursor c = *cursors[0];
  c.hot_x = 5;
  c.hot_y = 3;
  set_cursor(&c);
  // With the hot spot at (5, 3) and the pointer at (2, 1) the picture would begin at (-3, -2), so
  // three columns and two rows are cut. The last column is then width - 1 - 3 = width - 4, and the
  // last row height - 1 - 2 = height - 3.
  point_at(2, 1);
  cursor_rect drawn;
  // The right edge lies left of the left edge, so the copy starts out empty.
  clip_rect copy{1, 1, 0, 0};
  EXPECT_EQ(3, redraw_cursor(&drawn, &copy));  // drawn, and it changed
  cursor_restore_under();
  EXPECT_EQ(0, drawn.x0);
  EXPECT_EQ(0, drawn.y0);
  EXPECT_EQ(c.width - 4, drawn.x1);
  EXPECT_EQ(c.height - 3, drawn.y1);
  EXPECT_EQ(c.serial, drawn.serial);
  EXPECT_EQ(0, copy.x0);  // the copy grew to the cursor
  EXPECT_EQ(drawn.x1, copy.x1);
}

TEST_F(Cursor, NearTheRightEdgeTheRectangleStopsAt639) {
  point_at(635, 470);
  cursor_rect drawn;
  clip_rect copy{1, 1, 0, 0};
  redraw_cursor(&drawn, &copy);
  cursor_restore_under();
  EXPECT_EQ(639, drawn.x1);
  EXPECT_EQ(479, drawn.y1);
}

TEST_F(Cursor, AnUnchangedCursorAwayFromTheCopyCostsNothing) {
  point_at(100, 100);
  // A full refresh first uses up the change made by the move, which leaves the cursor unmarked.
  refresh_screen();
  EXPECT_EQ(0, cursor_dirty());
  // This copy lies well away from a cursor at (100, 100), so it must come back without having
  // grown.
  clip_rect copy{300, 300, 320, 320};
  EXPECT_EQ(0, redraw_cursor(&drawn_cursor_rect, &copy));
  EXPECT_EQ(300, copy.x0);
  // Selecting the cursor that is shown marks it again.
  select_cursor(0);
  EXPECT_EQ(1, cursor_dirty());
}

TEST_F(Cursor, AfterEveryCopyTheBackBufferHoldsNoCursorPixels) {
  std::vector<uint8_t> picture(640 * 480);
  // Neighbouring pixels differ in both directions, so pixels put back even one place off would
  // show in the comparison.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 % 251);
  std::memcpy(back_buffer.data, picture.data(), picture.size());
  // Besides the centre, the places lie at or near the screen edges, where the cursor is cut.
  for (auto [x, y] : {std::pair{0, 0}, {320, 240}, {639, 479}, {630, 5}, {3, 475}}) {
    point_at(x, y);
    refresh_rect(0, 0, -1, -1);  // the cursor alone
    refresh_rect(x - 50, y - 50, x + 50, y + 50);
    EXPECT_EQ(0, std::memcmp(back_buffer.data, picture.data(), picture.size())) << x << "," << y;
  }
  // The screen shows the arrow at the last place: its pixels differ there.
  int differing = 0;
  point_at(320, 240);
  refresh_screen();
  for (int dy = 0; dy < 12; ++dy)
    for (int dx = 0; dx < 8; ++dx)
      differing += kvtest::shown_pixel(320 + dx, 240 + dy) != picture[(240 + dy) * 640 + 320 + dx];
  EXPECT_GT(differing, 10);
  // Hidden, nothing of it is shown.
  hide_mouse_cursor();
  refresh_screen();
  for (int dy = 0; dy < 12; ++dy)
    for (int dx = 0; dx < 8; ++dx)
      EXPECT_EQ(picture[(240 + dy) * 640 + 320 + dx], kvtest::shown_pixel(320 + dx, 240 + dy));
}

TEST_F(Cursor, AFileWithTooFewCursorsIsACheck) {
  kvtest::TempDir dir;
  // Three shapes have the numbers 0 to 2, so asking for number 3 is the first to fail.
  const std::vector<std::vector<uint8_t>> shapes(3, kvtest::solid_shape(4, 4, 3));
  const std::vector<uint8_t> file = build_shape_file(shapes);
  dir.write("shapes/cursors.shp", std::string(file.begin(), file.end()));
  platform::set_base_dir(dir.path());
  log_stream = stream_open("kvdos.out", "w");
  EXPECT_FATAL(kCursorShapeCheck, load_cursors());
  // Closing the log before it is read makes sure that the message has reached the file.
  log_stream->close();
  log_stream = nullptr;
  EXPECT_NE(std::string::npos, dir.read("kvdos.out").find("Cursor shape number too big: shape num = 3 max=3\n"));
  // The failed load must not leave later tests without cursors, so the real ones are loaded again.
  platform::set_base_dir(kvtest::shared_data_dir());
  load_cursors();
}

}  // namespace
