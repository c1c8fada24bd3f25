// CD track files and the disc folder: the reader's checks, positions, and a
// track's samples reaching the mixer at the output's rate.
#include "media/cd_disc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/streams.h"
#include "media/cd_track_file.h"
#include "media/input.h"
#include "media/music.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "tests/support/audio_sink.h"
#include "tests/support/fatal.h"
#include "tests/support/scripted_random.h"
#include "tests/support/wav_bytes.h"

namespace {

using kvtest::cd_track_bytes;
using kvtest::put_le32;
using kvtest::riff_chunk;
using kvtest::riff_wave;

// The body is 16 bytes in the WAV layout. HeaderChecks patches it by offset, the byte rate at 8
// and the block size at 12, so the field order matters to those cases.
std::string fmt_body(uint32_t format, uint32_t channels, uint32_t rate, uint32_t bits) {
  return kvtest::wav_format(format, channels, rate, bits);
}
// Each pair is one frame, left then right, and takes four bytes.
std::string frames_of(const std::vector<std::pair<int16_t, int16_t>>& frames) { return kvtest::stereo_frames(frames); }

// Lets a unique_ptr own a C stream. The pointer doesn't call its deleter when it is null, so a
// failed open never reaches fclose.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

TEST(CdTrackFile, HeaderChecks) {
  // Sixteen bytes, which the format of a case divides: 4 frames as 16-bit stereo, 8 as 16-bit mono
  // or 8-bit stereo, 4 as 32-bit mono. Six channels of 24 bits need 18 bytes a frame, hence the
  // two bytes added in that case.
  const std::string four = frames_of({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  const std::string fmt = riff_chunk("fmt ", fmt_body(1, 2, 44100, 16), 16);
  // The third argument of riff_chunk is the length the chunk claims, which may be more than it
  // holds: 17 over 16 bytes of data, or 0xFFFFFFF0. A first chunk's body starts at offset 20, and
  // 20 + 0xFFFFFFF0 wraps to 4 in 32 bits, so an end computed that way would look valid.
  struct Case {
    const char* what;
    std::string bytes;
    bool good;
    uint32_t frames;
  } cases[] = {
      {"good", cd_track_bytes(four), true, 4},
      {"partial last frame cut", cd_track_bytes(four + "xyz"), true, 4},
      {"odd chunk padded, data before format",
       riff_wave(riff_chunk("LIST", "abc", 3) + "p" + riff_chunk("data", four, 16) + fmt), true, 4},
      {"empty", "", false, 0},
      {"not RIFF", "RIFX" + cd_track_bytes(four).substr(4), false, 0},
      {"not WAVE", cd_track_bytes(four).replace(8, 4, "AVI "), false, 0},
      {"float", riff_wave(riff_chunk("fmt ", fmt_body(3, 2, 44100, 16), 16) + riff_chunk("data", four, 16)), false, 0},
      {"mono", riff_wave(riff_chunk("fmt ", fmt_body(1, 1, 44100, 16), 16) + riff_chunk("data", four, 16)), true, 8},
      {"22050 Hz", riff_wave(riff_chunk("fmt ", fmt_body(1, 2, 22050, 16), 16) + riff_chunk("data", four, 16)), true, 4},
      {"8-bit", riff_wave(riff_chunk("fmt ", fmt_body(1, 2, 44100, 8), 16) + riff_chunk("data", four, 16)), true, 8},
      {"24-bit, six channels", riff_wave(riff_chunk("fmt ", fmt_body(1, 6, 48000, 24), 16) + riff_chunk("data", four + "12", 18)), true, 1},
      {"32-bit", riff_wave(riff_chunk("fmt ", fmt_body(1, 1, 8000, 32), 16) + riff_chunk("data", four, 16)), true, 4},
      {"12-bit", riff_wave(riff_chunk("fmt ", fmt_body(1, 2, 44100, 12), 16) + riff_chunk("data", four, 16)), false, 0},
      {"no channels", riff_wave(riff_chunk("fmt ", fmt_body(1, 0, 44100, 16), 16) + riff_chunk("data", four, 16)), false, 0},
      {"nine channels", riff_wave(riff_chunk("fmt ", fmt_body(1, 9, 44100, 16), 16) + riff_chunk("data", four, 16)), false, 0},
      {"rate 0", riff_wave(riff_chunk("fmt ", fmt_body(1, 2, 0, 16), 16) + riff_chunk("data", four, 16)), false, 0},
      {"rate too high", riff_wave(riff_chunk("fmt ", fmt_body(1, 2, 400000, 16), 16) + riff_chunk("data", four, 16)), false, 0},
      {"block size disagrees",
       riff_wave(riff_chunk("fmt ", fmt_body(1, 2, 44100, 16).replace(12, 2, std::string("\x02\x00", 2)), 16) +
                 riff_chunk("data", four, 16)),
       false, 0},
      {"byte rate disagrees",
       riff_wave(riff_chunk("fmt ", fmt_body(1, 2, 44100, 16).replace(8, 4, std::string("\x10\x00\x00\x00", 4)), 16) +
                 riff_chunk("data", four, 16)),
       false, 0},
      {"short format", riff_wave(riff_chunk("fmt ", fmt_body(1, 2, 44100, 16).substr(0, 12), 12) + riff_chunk("data", four, 16)), false, 0},
      {"no data", riff_wave(fmt), false, 0},
      {"no format", riff_wave(riff_chunk("data", four, 16)), false, 0},
      {"data past the end", riff_wave(fmt + riff_chunk("data", four, 17)), false, 0},
      {"chunk past the end", riff_wave(riff_chunk("LIST", "ab", 0xFFFFFFF0u) + fmt + riff_chunk("data", four, 16)), false, 0},
  };
  for (const Case& c : cases) {
    // fmemopen takes a pointer to non-const, but mode "rb" only reads through it. The stream uses
    // the string's own buffer, so the string has to outlive it.
    std::unique_ptr<FILE, FileCloser> f(fmemopen(const_cast<char*>(c.bytes.data()), c.bytes.size(), "rb"));
    // fmemopen may refuse a size of zero, so the empty case reads an empty temporary file instead.
    if (c.bytes.empty()) f.reset(std::tmpfile());
    ASSERT_NE(nullptr, f) << c.what;
    cd_track_info info;
    const char* problem = cd_track_scan(f.get(), &info);
    EXPECT_EQ(c.good, problem == nullptr) << c.what << ": " << (problem ? problem : "");
    // Checked for refused files too: a scan that finds a problem must leave 0 frames, not a
    // half-read count.
    EXPECT_EQ(c.frames, info.frames) << c.what;
  }
}

TEST(CdTrackFile, OverEightyMinutesIsRefused) {
  kvtest::TempDir dir;
  // Both sides of the limit: the largest length is accepted, and one frame more is refused.
  for (uint32_t frames : {CD_TRACK_MAX_FRAMES, CD_TRACK_MAX_FRAMES + 1}) {
    // With no samples, the file ends in the data chunk's length field, so its last four bytes can
    // be replaced by the length wanted.
    std::string header = cd_track_bytes("");
    header.replace(header.size() - 4, 4, std::string(4, '\0'));
    std::string length;
    put_le32(length, frames * 4);
    header.replace(header.size() - 4, 4, length);
    dir.write("long.wav", header);
    // The scan refuses data that runs past the end of the file, so the file must really have this
    // size. Growing it adds zero bytes without writing hundreds of megabytes from memory.
    std::filesystem::resize_file(dir.file("long.wav"), header.size() + static_cast<uint64_t>(frames) * 4);
    std::unique_ptr<FILE, FileCloser> f(std::fopen(dir.file("long.wav").c_str(), "rb"));
    cd_track_info info;
    EXPECT_EQ(frames == CD_TRACK_MAX_FRAMES, cd_track_scan(f.get(), &info) == nullptr) << frames;
  }
}

// The range is given in frames of the file, not of the output: frames 1 and 2 at half rate give
// the one output frame (300 - 50) / 2 = 125.
TEST(CdTrackFile, ConversionAveragesTheFramesEachOutputFrameCovers) {
  const std::string bytes = cd_track_bytes(frames_of({{100, -100}, {300, -300}, {-50, 50}, {-150, 150}, {7, 7}}));
  std::unique_ptr<FILE, FileCloser> f(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"));
  cd_track_info info;
  ASSERT_EQ(nullptr, cd_track_scan(f.get(), &info));
  // At 22050 Hz the first two frames give (100 + 300) / 2 = 200 and the next two (-50 - 150) / 2 =
  // -100; the fifth has no partner and is left out. At 11025 Hz four frames give (100 + 300 - 50 -
  // 150) / 4 = 50. A start past the last frame succeeds with no output.
  struct Case {
    int rate;
    uint32_t first, count;
    std::vector<int16_t> out;
  } cases[] = {
      {44100, 0, 5, {100, -100, 300, -300, -50, 50, -150, 150, 7, 7}},
      {22050, 0, 5, {200, -200, -100, 100}},
      {11025, 0, 5, {50, -50}},
      {22050, 1, 2, {125, -125}},
      {22050, 9, 2, {}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> out;
    EXPECT_TRUE(cd_track_convert(f.get(), info, c.first, c.count, c.rate, &out));
    EXPECT_EQ(c.out, out) << c.rate << " " << c.first;
  }
}

// Mono and 8-bit data play on both sides as 16 bits; a rate below the
// output's repeats frames.
TEST(CdTrackFile, AnyWidthAndChannelCountConvertsToStereo16) {
  // 8-bit samples are unsigned around 128, so 0x80 becomes 0, 0x81 becomes 1 * 256 and 0xff
  // becomes 127 * 256 = 32512. The 24-bit bytes 55 34 12 are 0x123455 in little-endian order, and
  // dropping the low byte leaves 0x1234.
  struct Case {
    const char* what;
    std::string fmt, data;
    int rate;
    std::vector<int16_t> out;
  } cases[] = {
      {"mono 16-bit", fmt_body(1, 1, 22050, 16), std::string("\x10\x00\xf0\xff", 4), 22050, {16, 16, -16, -16}},
      {"8-bit stereo", fmt_body(1, 2, 22050, 8), std::string("\x80\x81\x7f\xff", 4), 22050, {0, 256, -256, 32512}},
      {"24-bit keeps the top bits", fmt_body(1, 1, 22050, 24), std::string("\x55\x34\x12", 3), 22050, {0x1234, 0x1234}},
      {"the first two of four channels", fmt_body(1, 4, 22050, 16), std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8),
       22050, {1, 2}},
      {"11025 Hz doubled to 22050", fmt_body(1, 1, 11025, 16), std::string("\x05\x00\x07\x00", 4), 22050, {5, 5, 5, 5, 7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    const std::string bytes = riff_wave(riff_chunk("fmt ", c.fmt) + riff_chunk("data", c.data));
    std::unique_ptr<FILE, FileCloser> f(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"));
    cd_track_info info;
    ASSERT_EQ(nullptr, cd_track_scan(f.get(), &info)) << c.what;
    std::vector<int16_t> out;
    EXPECT_TRUE(cd_track_convert(f.get(), info, 0, info.frames, c.rate, &out)) << c.what;
    EXPECT_EQ(c.out, out) << c.what;
  }
}

// The game folder with a disc: tracks 2 and 3 good, 4 bad, the rest missing.
class CdDisc : public ::testing::Test {
 protected:
  // The base folder comes first, because the log's path is resolved under it, and the log folder
  // must exist before the stream opens.
  void SetUp() override {
    platform::set_base_dir(dir_.path());
    platform::make_dir("log");
    log_stream = stream_open("log\\kvdos.out", "w");
    std::vector<std::pair<int16_t, int16_t>> three;
    // Two positions of sound. The left side alternates 3000 and 1000, so output at half the rate
    // shows 2000 if frames are averaged and one of the two values if they are just skipped.
    for (int i = 0; i < 2 * CD_FRAMES_PER_POSITION; ++i)
      three.emplace_back(static_cast<int16_t>(i % 2 ? 1000 : 3000), static_cast<int16_t>(-2000));
    // The file names mix upper and lower case, so the tests also need a lookup that ignores case.
    dir_.write("CD/Track02.WAV", cd_track_bytes(frames_of({{10, 10}})));
    dir_.write("CD/TRACK03.wav", cd_track_bytes(frames_of(three)));
    // A format chunk without a data chunk, which the scan refuses.
    dir_.write("CD/track04.wav", riff_wave(riff_chunk("fmt ", fmt_body(1, 1, 44100, 16), 16)));
    saved_bits_ = game_state.option_bits;
    saved_volume_ = game_state.music_volume;
    // Music must be on for the player to start a track. At volume 100 the samples arrive
    // unchanged, which the exact comparisons below rely on.
    game_state.option_bits |= OPT_MUSIC;
    game_state.music_volume = 100;
  }
  void TearDown() override {
    // The drive is shared by the whole process, so it is closed before the next test sets up
    // another folder.
    the_cd_drive().close();
    if (log_stream) log_stream->close();
    log_stream = nullptr;
    platform::set_base_dir(".");
    // The clock source refers to a local variable of the test that set it, so it must not stay in
    // place for later tests.
    platform::set_clock_source({});
    game_state.option_bits = saved_bits_;
    game_state.music_volume = saved_volume_;
    cd_drive_letter = '-';
  }
  // A CD-format track whose header says ten minutes, of which the first two
  // seconds hold (1000, -1000) frames and the rest silence; the size of the
  // header and those two seconds.
  uint64_t write_ten_minute_track(const char* name) {
    std::vector<std::pair<int16_t, int16_t>> two_seconds(2 * 44100, {1000, -1000});
    std::string bytes = cd_track_bytes(frames_of(two_seconds));
    // Each frame takes four bytes, so what remains is the header, and the data length is its last
    // four bytes.
    const size_t header = bytes.size() - two_seconds.size() * 4;
    // 26,460,000 frames, or 105,840,000 bytes of data.
    const uint32_t frames = 10 * 60 * 44100;
    std::string length;
    put_le32(length, frames * 4);
    bytes.replace(header - 4, 4, length);
    dir_.write(name, bytes);
    std::filesystem::resize_file(dir_.file(name), header + static_cast<uint64_t>(frames) * 4);
    // The tests cut the file back to this size after the scan, which leaves the sound readable and
    // the silence gone.
    return bytes.size();
  }
  std::string log() {
    // Lines still buffered in the stream have to be in the file before it is read.
    log_stream->flush();
    return dir_.read("log/kvdos.out");
  }
  kvtest::TempDir dir_;
  // pull takes a count of output frames and returns two samples for each, left then right.
  kvtest::AudioSink sink_;
  uint32_t saved_bits_ = 0;
  int32_t saved_volume_ = 0;
};

TEST_F(CdDisc, TheFolderIsDriveDAndItsTracksHavePositions) {
  EXPECT_EQ(1, is_cdrom_drive('D' - 'A'));
  EXPECT_EQ(0, is_cdrom_drive('E' - 'A'));
  // The path is found whatever the case of its letters, while a drive letter other than the CD's
  // gives an empty path.
  EXPECT_EQ(dir_.path() + "/CD/TRACK03.wav", platform::resolve_path("d:\\track03.wav"));
  EXPECT_EQ("", platform::resolve_path("C:\\track03.wav"));
  EXPECT_FALSE(the_cd_drive().open());  // no sound output yet
  ASSERT_TRUE(platform::kit::install_driver(22050, 8, 2));
  cd_drive& cd = the_cd_drive();
  ASSERT_TRUE(cd.open());
  // The data track counts as track 1, ahead of tracks 2 and 3. Positions run at 75 a second, so
  // its 2 seconds put the start of track 2 at 150.
  EXPECT_EQ(3, cd.tracks());
  uint32_t start, end;
  cd.track_info(2, &start, &end);
  EXPECT_EQ(150u, start);  // after the 2 s data track
  EXPECT_EQ(151u, end);    // one frame takes a whole position
  cd.track_info(3, &start, &end);
  EXPECT_EQ(151u, start);
  EXPECT_EQ(153u, end);
  // A refused track, an absent one and a number far past the last all answer 0 for both ends, so
  // an empty range marks a track that can't be played.
  for (int missing : {4, 5, 24}) {
    cd.track_info(missing, &start, &end);
    EXPECT_EQ(0u, start);
    EXPECT_EQ(0u, end);
  }
  const std::string text = log();
  EXPECT_NE(std::string::npos, text.find("cd\\track04.wav not played: no data chunk"));
  EXPECT_NE(std::string::npos, text.find("cd\\track05.wav not played: missing"));
  EXPECT_EQ(std::string::npos, text.find("track03"));
}

TEST_F(CdDisc, WithoutTrackTwoTheCdDoesNotOpen) {
  // Track 3 is still good, but that is not enough for the CD to open.
  std::filesystem::remove(dir_.file("CD/Track02.WAV"));
  ASSERT_TRUE(platform::kit::install_driver(22050, 8, 2));
  cd_drive_letter = 'D';
  cd_audio cd;
  cd_open(&cd);
  // cd_open returns nothing that is looked at here; the failure shows in the structure.
  EXPECT_EQ(0, cd.cd_is_open);
  EXPECT_EQ(1, cd_unusable(&cd));
}

TEST_F(CdDisc, ATrackReachesTheMixerConvertedAndABadOneIsSkipped) {
  kvtest::ScriptedRandom random({0, 1});  // the shuffle keeps 3, 4
  ASSERT_TRUE(platform::kit::install_driver(22050, 8, 2));
  cd_drive_letter = 'D';
  uint32_t now = 1000;
  // Each reading moves the clock on by 10, so a loop that waits for time to pass comes to an end.
  platform::set_clock_source([&] { return now += 10; });
  music_player player;
  // The sound driver, the drive letter and the clock are set before this call, because it opens
  // the CD.
  music_init(&player);
  ASSERT_EQ(1, player.cd_usable);
  music_select_list(&player, MUSIC_LOST_LIST);  // tracks 3, 4
  // Track 3 at 22050 Hz: each output frame the mean of two (3000 and 1000).
  std::vector<int16_t> out = sink_.pull(CD_FRAMES_PER_POSITION + 4);
  for (int f = 0; f < CD_FRAMES_PER_POSITION; ++f) {
    ASSERT_EQ(2000, out[2 * f]) << f;
    ASSERT_EQ(-2000, out[2 * f + 1]) << f;
  }
  // The track has given all its output frames; the four extra frames pulled lie past its end and
  // are silent.
  EXPECT_EQ(0, out[2 * CD_FRAMES_PER_POSITION]);
  // Track 4 is refused: the next poll starts it, it plays nothing, and the
  // poll after that moves on to the list's start again.
  music_poll(&player);
  EXPECT_EQ(1, player.list_pos[MUSIC_LOST_LIST]);
  EXPECT_EQ(REDBOOK_STOPPED, the_cd_drive().status());
  EXPECT_EQ(std::vector<int16_t>(8, 0), sink_.pull(4));
  // Brings the clock a whole poll interval forward, so that the next poll is due.
  now += MUSIC_POLL_MS;
  music_poll(&player);
  EXPECT_EQ(0, player.list_pos[MUSIC_LOST_LIST]);
  EXPECT_EQ(REDBOOK_PLAYING, the_cd_drive().status());
  EXPECT_EQ(2000, sink_.pull(1)[0]);
  music_shutdown(&player);
  EXPECT_EQ(REDBOOK_STOPPED, the_cd_drive().status());
}

// A track of half a minute plays from its first frame to its last without a
// gap: the mixer is fed block after block while it plays.
TEST_F(CdDisc, AHalfMinuteTrackPlaysWithoutAGap) {
  // 683,550 frames of 8-bit mono, one byte each. The byte 0xC0 is 192, which converts to (192 -
  // 128) * 256 = 16384.
  const uint32_t frames = 31 * 22050;
  dir_.write("CD/track05.wav",
             riff_wave(riff_chunk("fmt ", fmt_body(1, 1, 22050, 8)) + riff_chunk("data", std::string(frames, '\xC0'))));
  ASSERT_TRUE(platform::kit::install_driver(22050, 8, 2));
  cd_drive& cd = the_cd_drive();
  ASSERT_TRUE(cd.open());
  uint32_t start, end;
  cd.track_info(5, &start, &end);
  ASSERT_EQ(31u * 75u, end - start);
  cd.play(start, end);
  uint32_t played = 0;
  while (played < frames) {
    // The last pull is shorter, 550 frames, so that it ends exactly on the track's last frame.
    const int n = static_cast<int>(std::min<uint32_t>(1000, frames - played));
    // Asked before each pull: the drive must not report the end while frames are still to come.
    ASSERT_EQ(REDBOOK_PLAYING, cd.status()) << played;
    const std::vector<int16_t> out = sink_.pull(n);
    for (int f = 0; f < n; ++f) {
      ASSERT_EQ(16384, out[2 * f]) << played + f;
      ASSERT_EQ(16384, out[2 * f + 1]) << played + f;
    }
    played += static_cast<uint32_t>(n);
  }
  EXPECT_EQ(std::vector<int16_t>(4, 0), sink_.pull(2));
  EXPECT_EQ(REDBOOK_STOPPED, cd.status());
}

// A ten-minute track starts at once: only the part about to play is read.
// Here everything after its first two seconds is gone by the time it
// starts, and it still plays those two seconds.
TEST_F(CdDisc, ATenMinuteTrackStartsWithoutReadingItWhole) {
  const uint64_t readable = write_ten_minute_track("CD/track05.wav");
  ASSERT_TRUE(platform::kit::install_driver(22050, 8, 2));
  cd_drive& cd = the_cd_drive();
  ASSERT_TRUE(cd.open());
  uint32_t start, end;
  cd.track_info(5, &start, &end);
  ASSERT_EQ(10u * 60u * 75u, end - start);
  // Cut after open has scanned the file, because a scan of the short file would refuse it for data
  // past its end.
  std::filesystem::resize_file(dir_.file("CD/track05.wav"), readable);
  cd.play(start, end);
  ASSERT_EQ(REDBOOK_PLAYING, cd.status());
  // One second of output, well inside the two that can still be read.
  const std::vector<int16_t> out = sink_.pull(22050);
  for (int f = 0; f < 22050; ++f) {
    ASSERT_EQ(1000, out[2 * f]) << f;
    ASSERT_EQ(-1000, out[2 * f + 1]) << f;
  }
  EXPECT_EQ(REDBOOK_PLAYING, cd.status());
}

// The poll that finds a track ended starts the next one, ten minutes long,
// at once: its sound is in the mixer before the following poll, although
// only its first seconds can be read by then.
TEST_F(CdDisc, TheNextTrackOfTenMinutesStartsWithinOnePoll) {
  // Takes the place of the refused track 4 that SetUp wrote, so the list's second track can play.
  const uint64_t readable = write_ten_minute_track("CD/track04.wav");
  kvtest::ScriptedRandom random({0, 1});
  ASSERT_TRUE(platform::kit::install_driver(22050, 8, 2));
  cd_drive_letter = 'D';
  uint32_t now = 1000;
  platform::set_clock_source([&] { return now += 10; });
  music_player player;
  music_init(&player);
  ASSERT_EQ(1, player.cd_usable);
  // music_init has opened the CD and scanned the track by now, so the cut affects just the reading
  // of samples.
  std::filesystem::resize_file(dir_.file("CD/track04.wav"), readable);
  music_select_list(&player, MUSIC_LOST_LIST);  // track 3, then the long track 4
  sink_.pull(CD_FRAMES_PER_POSITION + 4);       // track 3 plays out
  // No poll has run since track 3 ended, so nothing has started yet and the poll below must do it.
  ASSERT_EQ(REDBOOK_STOPPED, the_cd_drive().status());
  now += MUSIC_POLL_MS;
  music_poll(&player);
  EXPECT_EQ(1, player.list_pos[MUSIC_LOST_LIST]);
  ASSERT_EQ(REDBOOK_PLAYING, the_cd_drive().status());
  const std::vector<int16_t> out = sink_.pull(22050 / 2);
  for (int f = 0; f < 22050 / 2; ++f) {
    ASSERT_EQ(1000, out[2 * f]) << f;
    ASSERT_EQ(-1000, out[2 * f + 1]) << f;
  }
  music_shutdown(&player);
}

}  // namespace
