/*
 * Drives file_stream through real files in a temporary base folder, which the fixture sets and
 * resets. A stream comes from stream_open, is used through members that count, seek and report the
 * end much as C stdio does, and is released with close. Files are also written or read directly
 * through the folder object, so the two sides check each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/streams.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

class Streams : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_base_dir(dir.path()); }
  void TearDown() override { platform::set_base_dir("."); }
  kvtest::TempDir dir;
};

TEST_F(Streams, OpenOfMissingFileGivesNull) {
  EXPECT_EQ(nullptr, stream_open("log\\missing.dat", "rb"));
}

TEST_F(Streams, WriteSeekTellReadRoundTrip) {
  file_stream* s = stream_open("Data.BIN", "wb");
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(1, s->is_open());
  const char bytes[6] = {1, 2, 3, 4, 5, 6};
  // The result counts items, not bytes: three items of two bytes move the position to 6.
  EXPECT_EQ(3u, s->write(bytes, 2, 3));
  EXPECT_EQ(6, s->tell());
  s->close();

  s = stream_open("data.bin", "rb");  // names match in any letter case
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0, s->seek(0, 2));
  EXPECT_EQ(6, s->tell());
  EXPECT_EQ(0, s->seek(2, 0));
  EXPECT_EQ(3, s->get_char());
  char back[8] = {};
  // The incomplete item is used up all the same, so the next get_char finds the end.
  EXPECT_EQ(0u, s->read(back, 4, 2));  // only 3 bytes left: not one whole item
  EXPECT_EQ(EOF, s->get_char());
  s->close();
}

TEST_F(Streams, SeekFromTheStartTheCurrentPositionOrTheEnd) {
  dir.write("ten.bin", "0123456789");
  file_stream* s = stream_open("ten.bin", "rb");
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0, s->seek(4, 0));
  EXPECT_EQ('4', s->get_char());
  EXPECT_EQ(0, s->seek(2, 1));  // from 5
  EXPECT_EQ('7', s->get_char());
  // Ten bytes less 3 is position 7; reading there moves on to 8, and one step back gives 7 again.
  EXPECT_EQ(0, s->seek(-3, 2));
  EXPECT_EQ('7', s->get_char());
  EXPECT_EQ(0, s->seek(-1, 1));
  EXPECT_EQ(7, s->tell());
  for (int origin : {3, -1, 100}) {
    EXPECT_EQ(-1, s->seek(0, origin)) << origin;
    EXPECT_EQ(7, s->tell()) << origin;  // the position stays
  }
  s->close();
}

TEST_F(Streams, GetLineSplitsALongLineAtCapacity) {
  dir.write("long.txt", std::string(100, 'x') + "\nnext\n");
  file_stream* s = stream_open("long.txt", "r");
  ASSERT_NE(nullptr, s);
  // Room for 78 characters and the terminator, so the line of 100 comes back as 78 and then 22
  // with its line break.
  char buf[79];
  ASSERT_NE(nullptr, s->get_line(buf, sizeof buf));
  EXPECT_EQ(std::string(78, 'x'), buf);
  ASSERT_NE(nullptr, s->get_line(buf, sizeof buf));
  EXPECT_EQ(std::string(22, 'x') + "\n", buf);
  ASSERT_NE(nullptr, s->get_line(buf, sizeof buf));
  EXPECT_STREQ("next\n", buf);
  EXPECT_EQ(nullptr, s->get_line(buf, sizeof buf));
  s->close();
}

TEST_F(Streams, PrintfWritesAndFlushesAtOnce) {
  file_stream* s = stream_open("out.txt", "w");
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(7, stream_printf(s, "n = %d\n", 42));
  EXPECT_EQ(1, s->put_string("ab"));
  s->put_char('c');
  s->flush();
  // Visible before the stream is closed.
  EXPECT_EQ("n = 42\nabc", dir.read("out.txt"));
  s->close();
}

TEST_F(Streams, LogStreamWritesLikeAnyOther) {
  // The log stream is global, so the earlier one is kept and put back after the test's own is
  // closed.
  file_stream* saved = log_stream;
  log_stream = stream_open("kvdos.out", "w");
  ASSERT_NE(nullptr, log_stream);
  stream_printf(log_stream, "EXCEPTION %d\n", 3796);
  EXPECT_EQ("EXCEPTION 3796\n", dir.read("kvdos.out"));
  log_stream->close();
  log_stream = saved;
  EXPECT_EQ(0, stream_printf(nullptr, "skipped %d", 1));
}

}  // namespace
