// Video file access: whole-file or read-ahead mode, aligned reads through
// the ring, jumps, caller handles and memory, and refusing bad files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "base/record_layout.h"
#include "media/input.h"
#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "media/smk_hooks.h"
#include "tests/media/smk_fixtures.h"

namespace {

using smktest::Layout;

// The video with its frame area starting at `offset` and its frames padded
// to the sizes given.
std::vector<uint8_t> laid_out(const std::vector<uint8_t>& file, size_t offset, const std::vector<uint32_t>& sizes) {
  Layout l = Layout::of(file);
  for (size_t k = 0; k < sizes.size(); ++k) {
    // Padding may only lengthen a frame; resize would silently cut one that is already larger than
    // asked for.
    EXPECT_LE(l.frames[k].size(), sizes[k]);
    l.frames[k].resize(sizes[k], 0);
  }
  EXPECT_LE(l.frames_offset(), offset);
  // Zero bytes behind the trees push the frame area out to the wanted offset.
  l.trees.resize(l.trees.size() + offset - l.frames_offset(), 0);
  return l.bytes();
}

TEST(SmkFile, AlignmentReadOnlyWhenFrameZeroIsNotOnAPiece) {
  const std::vector<uint8_t> base = smktest::sample_video(8, 8, 3);
  const struct {
    // A piece is 4096 bytes. From 5000 the first read takes 3192 bytes up to 8192 and the next a
    // full piece; frame 0 uses 4000 of these 7288 and 3288 stay. At 8192 no such first read is
    // needed, and 4096 - 4000 = 96 stay.
    size_t offset;
    uint32_t held, bytes_read;
  } cases[] = {{5000, 3192 + 4096 - 4000, 5000 + 3192 + 4096}, {8192, 96, 8192 + 4096}};
  smktest::VideoFolder folder;
  for (const auto& c : cases) {
    video* v = folder.open(laid_out(base, c.offset, {4000, 4000, 4000}));
    ASSERT_NE(nullptr, v);
    ASSERT_NE(nullptr, v->ring_start);
    EXPECT_EQ(c.held, v->ring_held) << c.offset;
    // The offset counts the bytes handed out, not those read. Adding ring_held gives bytes_read:
    // 9000 + 3288 = 12288 in the first case.
    EXPECT_EQ(c.offset + 4000, v->ring_file_offset) << c.offset;
    EXPECT_EQ(c.bytes_read, v->bytes_read) << c.offset;
    smk_close(v);
  }
}

TEST(SmkFile, SmallFrameAreasAreReadWhole) {
  const std::vector<uint8_t> base = smktest::sample_video(8, 8, 3);
  smktest::VideoFolder folder;
  // The frame areas are 10241 and 10242 bytes long, so a single byte decides between reading the
  // whole file and using a ring of two pieces.
  const struct {
    std::vector<uint32_t> sizes;
    bool whole;
  } cases[] = {{{3413, 3414, 3414}, true}, {{3414, 3414, 3414}, false}};
  for (const auto& c : cases) {
    video* v = folder.open(laid_out(base, 4096, c.sizes));
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(c.whole, v->ring_start == nullptr);
    EXPECT_EQ(c.whole, (v->flags & SMK_WHOLE_FILE) != 0);
    // A file read whole no longer needs its handle, which is already closed when the open returns.
    EXPECT_EQ(c.whole, v->file == -1);
    EXPECT_EQ(c.whole ? 0u : 8192u, v->ring_size);
    smk_close(v);
  }
}

TEST(SmkFile, ReadFromAnEmptyRingGoesDirectThenThroughTheRing) {
  const std::vector<uint8_t> base = smktest::sample_video(8, 8, 3);
  smktest::VideoFolder folder;
  // The frame area starts on a piece boundary, which keeps an alignment read out of the counts
  // below.
  video* v = folder.open(laid_out(base, 8192, {20000, 4000, 4000}));
  ASSERT_NE(nullptr, v);
  // 16384 bytes straight into the frame, then 4096 (3616 rounded up) into
  // the ring, 480 of which stay.
  EXPECT_EQ(480u, v->ring_held);
  EXPECT_EQ(8192u + 16384 + 4096, v->bytes_read);
  // 480 less than bytes_read, because the bytes waiting in the ring have not been handed out yet.
  EXPECT_EQ(8192u + 20000, v->ring_file_offset);
  smk_close(v);
}

TEST(SmkFile, WaitingReadsAheadOnePieceAPoll) {
  // The clock stands still throughout the test, so the next frame never becomes due and each poll
  // is a waiting one.
  smktest::FakeClock clock;
  const std::vector<uint8_t> base = smktest::sample_video(8, 8, 4, false, 100);
  smktest::VideoFolder folder;
  video* v = folder.open(laid_out(base, 8192, {4000, 4000, 4000, 4000}));
  ASSERT_NE(nullptr, v);
  ASSERT_EQ(96u, v->ring_held);
  // Despite its name the function returns 1 while the caller still has to wait.
  EXPECT_EQ(1, smk_frame_due(v));
  EXPECT_EQ(96u + 4096, v->ring_held);
  EXPECT_EQ(1, smk_frame_due(v));  // no room for another piece
  EXPECT_EQ(96u + 4096, v->ring_held);
  EXPECT_EQ(96u + 4096, v->peak_ring_held);
  smk_close(v);
}

TEST(SmkFile, JumpBackToFrameZeroEmptiesTheRingAndSeeks) {
  const std::vector<uint8_t> base = smktest::sample_video(16, 16, 4);
  // Frame 0 starts at 6000, off a piece boundary, so the jump has to repeat the alignment read.
  const std::vector<uint8_t> file = laid_out(base, 6000, {4000, 4000, 4000, 4000});
  smktest::VideoFolder folder;
  video* whole = folder.open(file, SMK_WHOLE_FILE);
  const auto want = smktest::play(whole, 1);
  smk_close(whole);
  video* v = folder.open(file);
  ASSERT_NE(nullptr, v);
  ASSERT_NE(nullptr, v->ring_start);
  // After two steps the ring and the file position belong to later frames. A jump that kept the
  // ring's bytes would deliver them as frame 0.
  smk_advance(v);
  smk_advance(v);
  const uint64_t read_before = v->bytes_read;
  // Frames count from 1 in this call and from 0 in the record.
  smk_seek(1, v);
  EXPECT_EQ(0u, v->frame);
  EXPECT_EQ(6000u + 4000, v->ring_file_offset);
  // The total keeps counting across the jump: 2192 bytes up to the boundary and 4096 more, of
  // which frame 0 uses 4000.
  EXPECT_EQ(read_before + (8192 - 6000) + 4096, v->bytes_read);  // alignment read, then the frame
  EXPECT_EQ(want, smktest::play(v, 1));
  smk_close(v);
}

struct ModeCase {
  const char* name;
  uint32_t flags;
  // 0 asks for the smallest ring and -1 leaves the size to the library; a positive value asks for
  // more.
  int32_t read_ahead;
  bool ring_frame;
};

TEST(SmkFile, EveryModeDeliversTheSameFrames) {
  const ModeCase cases[] = {{"smallest ring", 0, 0, false},           {"ring filled at open", SMK_FILL_RING, 0, true},
                            {"automatic ring", 0, -1, false},         {"larger ring", 0, 20000, true},
                            {"whole file", SMK_WHOLE_FILE, 0, true},  {"no picture skipping", SMK_NO_SKIP, 0, false}};
  smktest::FakeClock clock;
  smktest::VideoFolder folder;
  for (const ModeCase& c : cases) {
    mkdata::SmkOptions o;
    o.width = o.height = 64;
    o.ring_frame = c.ring_frame;
    o.frame_rate = 10;
    const auto frames = smktest::random_frames(64, 64, 9, smktest::BlockMix{0, 1, 1, 4, 256}, 77);
    video* v = folder.open(mkdata::encode_smk(o, frames), c.flags, c.read_ahead);
    ASSERT_NE(nullptr, v) << c.name;
    EXPECT_EQ((c.flags & SMK_WHOLE_FILE) != 0, v->ring_start == nullptr) << c.name;
    std::vector<uint8_t> screen(64 * 64, 0);
    ASSERT_EQ(1, smk_set_target(0, screen.data(), 64, 64, 0, 0, v));
    // Two passes through the video, so the change from the last frame back to the first is checked
    // in each mode. The loop below polls until the frame is due and moves the fake clock by hand,
    // which gives the reader its chances to read ahead.
    for (size_t k = 0; k < 2 * frames.size(); ++k) {
      while (smk_frame_due(v)) clock.ms += 1;
      EXPECT_EQ(0, smk_decode_frame(v));
      ASSERT_EQ(frames[k % frames.size()].pixels, screen) << c.name << " frame " << k;
      smk_advance(v);
    }
    smk_close(v);
  }
}

TEST(SmkFile, CallersHandleIsReadFromWhereItStandsAndLeftOpen) {
  smktest::VideoFolder folder;
  const std::vector<uint8_t> video_bytes = smktest::sample_video(16, 8, 3);
  // 1000 bytes of filler in front of the video. Offsets inside the video have to be taken from
  // where the handle stands, not from the start of the file.
  std::vector<uint8_t> file(1000, 0x55);
  file.insert(file.end(), video_bytes.begin(), video_bytes.end());
  folder.write("padded.bin", file);
  // Both values need the same type, or the braced list could not be deduced.
  for (uint32_t flags : {0u, uint32_t{SMK_WHOLE_FILE}}) {
    const int fd = ::open((folder.path() + "/padded.bin").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(1000, ::lseek(fd, 1000, SEEK_SET));
    video* v = smk_open(0, SMK_HANDLE | flags, smk_handle_argument(fd));
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(1000u, v->start_offset);
    EXPECT_EQ(3u, smktest::play(v, 3).size());
    smk_close(v);
    // fcntl fails with -1 on a closed descriptor, so this shows that smk_close left the caller's
    // handle alone, even when the file was read whole.
    EXPECT_NE(-1, ::fcntl(fd, F_GETFD));
    ::close(fd);
  }
}

TEST(SmkFile, CallersMemoryHoldsTheRecord) {
  smktest::VideoFolder folder;
  folder.write("v.smk", smktest::sample_video(16, 8, 3));
  const int blocks = smk_blocks_in_use();
  // The buffer first carries the file name into the open and then becomes the record itself, so it
  // needs the size and alignment of a video.
  alignas(video) unsigned char memory[sizeof(video)];
  std::strcpy(reinterpret_cast<char*>(memory), "v.smk");
  video* v = smk_open(0, SMK_CALLER_MEMORY, memory);
  ASSERT_EQ(reinterpret_cast<video*>(memory), v);
  EXPECT_EQ(3u, smktest::play(v, 3).size());
  smk_close(v);
  // The count is back where it started: closing frees what the library allocated, while the record
  // stays the caller's.
  EXPECT_EQ(blocks, smk_blocks_in_use());
  // With a handle too, the record's first word is the handle.
  const int fd = ::open((folder.path() + "/v.smk").c_str(), O_RDONLY);
  int32_t first_word = fd;
  // The handle replaces the start of the old record, which is no longer in use after the close
  // above.
  std::memcpy(memory, &first_word, 4);
  v = smk_open(0, SMK_CALLER_MEMORY | SMK_HANDLE, memory);
  ASSERT_EQ(reinterpret_cast<video*>(memory), v);
  smk_close(v);
  EXPECT_NE(-1, ::fcntl(fd, F_GETFD));
  ::close(fd);
  EXPECT_EQ(blocks, smk_blocks_in_use());
}

TEST(SmkFile, LineModeComesFromTheFileOrTheOpenFlags) {
  mkdata::SmkOptions o;
  o.width = 16;
  o.height = 8;
  o.line_mode = 2;
  const auto frames = smktest::random_frames(16, 8, 2, smktest::BlockMix{}, 1);
  const std::vector<uint8_t> interlaced = mkdata::encode_smk(o, frames);
  smktest::VideoFolder folder;
  // The flags for the open win over the file's own mode. The height in the record is the height
  // shown: 8 coded lines give 16 unless the mode is normal.
  const struct {
    uint32_t flags;
    uint32_t record_flags;
    uint32_t height;
  } cases[] = {{0, SMK_INTERLACED, 16},
               {SMK_FORCE_DOUBLED, SMK_DOUBLED, 16},
               {SMK_FORCE_NORMAL, 0, 8},
               {SMK_FORCE_INTERLACED, SMK_INTERLACED, 16}};
  for (const auto& c : cases) {
    video* v = folder.open(interlaced, c.flags);
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(c.record_flags, v->flags & (SMK_INTERLACED | SMK_DOUBLED)) << c.flags;
    EXPECT_EQ(c.height, v->header.height) << c.flags;
    EXPECT_EQ(0u, v->flags & SMK_TRACK_BITS);
    smk_close(v);
  }
}

TEST(SmkFile, SoundRequestsPlaySilentlyWithoutASoundBackEnd) {
  smktest::VideoFolder folder;
  mkdata::SmkOptions o;
  o.width = o.height = 8;
  o.audio_rate[0] = SMK_AUDIO_PRESENT | 22050;
  auto frames = smktest::random_frames(8, 8, 3, smktest::BlockMix{}, 4);
  for (auto& f : frames) f.audio[0] = std::vector<uint8_t>(100, 0x80);
  video* v = folder.open(mkdata::encode_smk(o, frames), SMK_TRACK0);
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(-1, v->master);
  // The requested track is cleared from the record, as no sound can be played. The chunks are
  // still located, because the video data starts behind them.
  EXPECT_EQ(0u, v->flags & SMK_TRACK_BITS);
  ASSERT_NE(nullptr, v->audio_chunk[0]);
  // The 100 sound bytes and 4 more that belong to the chunk.
  EXPECT_EQ(104u, v->audio_chunk_size[0]);
  EXPECT_EQ(v->audio_chunk[0] + 104, v->video_data);
  EXPECT_EQ(3u, smktest::play(v, 3).size());
  smk_close(v);
}

// ---- Refused files ---------------------------------------------------------------

int g_clock_users = 0;
// Counts the starts and still runs the default clock, so a file that does open has a working
// clock. Each stop takes one off again, and 0 means starts and stops are balanced.
void counting_start() {
  ++g_clock_users;
  smk_default_clock_start();
}
void counting_stop() { --g_clock_users; }

struct BadFile {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Works on its own copy, so the good file stays intact for the next case. The value is written as
// four little-endian bytes.
std::vector<uint8_t> with_field(std::vector<uint8_t> file, size_t offset, uint32_t value) {
  kv::put_le(&file[offset], value, 4);
  return file;
}

TEST(SmkFile, BadFilesAreRefusedLeavingNothingBehind) {
  const std::vector<uint8_t> good = smktest::sample_video(16, 8, 3);
  const Layout l = Layout::of(good);
  std::vector<uint8_t> magic = good;
  magic[3] = '1';
  std::vector<uint8_t> short_frames = good;
  short_frames.resize(good.size() - 1);
  Layout no_byte_trees = l;
  // Type tree present, no byte trees: bits 0,0,0 (absent), 1, 0, 0.
  no_byte_trees.trees = {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Layout small_tree = l;
  small_tree.set_field(68, 4);
  Layout cut_trees = l;
  cut_trees.trees.resize(2);
  // Each case spoils one thing, and together they stop the open at different stages, with more or
  // less to release. 4100 and 4104 are multiples of 4, so the limit of 4096 must refuse them.
  // 0x40000000 frames at four bytes a size make 2^32, which is 0 in 32-bit arithmetic.
  const std::vector<BadFile> cases = {
      {"empty file", {}},
      {"shorter than its header", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
      {"wrong magic", magic},
      {"width 0", with_field(good, 4, 0)},
      {"height 0", with_field(good, 8, 0)},
      {"width not a multiple of 4", with_field(good, 4, 18)},
      {"height not a multiple of 4", with_field(good, 8, 6)},
      {"width above 4096", with_field(good, 4, 4100)},
      {"height above 4096", with_field(good, 8, 4104)},
      {"no frames", with_field(good, 12, 0)},
      {"frame count past the file", with_field(good, 12, 0x40000000)},
      {"largest frame count", with_field(good, 12, 0xFFFFFFFF)},
      {"ring frame missing from the tables", with_field(good, 20, 1)},
      {"tree bytes past the file", with_field(good, 52, 0xFFFFFFF0)},
      {"frames past the file", short_frames},
      {"frame size past the file", with_field(good, 104, 0xFFFFFFFF)},
      {"frame period out of range", with_field(good, 16, 0x7FFFFFFF)},
      {"16-bit tree before its byte trees", no_byte_trees.bytes()},
      {"tree larger than its size", small_tree.bytes()},
      {"trees cut short", cut_trees.bytes()},
  };
  smk_hooks.clock_start = counting_start;
  smk_hooks.clock_stop = counting_stop;
  smktest::VideoFolder folder;
  // Taken before the first open, so that each refusal can be compared with a state in which
  // nothing is held.
  const int blocks = smk_blocks_in_use(), handles = smktest::open_handles();
  for (const BadFile& c : cases) {
    g_clock_users = 0;
    for (uint32_t flags : {0u, uint32_t{SMK_WHOLE_FILE}}) {
      EXPECT_EQ(nullptr, folder.open(c.bytes, flags)) << c.name;
      EXPECT_EQ(blocks, smk_blocks_in_use()) << c.name;
      EXPECT_EQ(handles, smktest::open_handles()) << c.name;
      EXPECT_EQ(0, g_clock_users) << c.name;
    }
  }
  g_clock_users = 0;
  EXPECT_EQ(nullptr, smk_open(0, 0, "missing.smk"));
  EXPECT_EQ(0, g_clock_users);
  // The good file opens and closes the same way.
  video* v = folder.open(good);
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(1, g_clock_users);
  smk_close(v);
  EXPECT_EQ(0, g_clock_users);
  EXPECT_EQ(blocks, smk_blocks_in_use());
  smk_hooks.clock_start = smk_default_clock_start;
}

// Reading without a video delivers nothing and touches nothing.
TEST(SmkFile, ReadingWithoutAVideoDeliversNothing) {
  // Nonzero contents, so that bytes cleared or written by the call would show.
  uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(0u, smk_read(nullptr, bytes, sizeof bytes));
  EXPECT_EQ(8, bytes[7]);
}

}  // namespace
