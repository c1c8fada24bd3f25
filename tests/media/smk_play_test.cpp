// Playing videos: palette commands, frame parts, looping through the ring
// frame or back to the start, pacing by the player's clock, jumps and the
// frame-rate override.
#include <gtest/gtest.h>

#include <array>

#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_hooks.h"
#include "tests/media/smk_fixtures.h"

namespace {

using Palette = std::array<uint8_t, 768>;

Palette numbered_palette() {
  Palette p{};
  // Neighbouring entries differ: entry 0 is (1, 6, 11) and entry 1 is (16, 21, 26). No entry is
  // (63, 0, 0), because a red of 63 is followed by green 4, so a set colour stands out.
  for (int i = 0; i < 768; ++i) p[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 5 + 1) & 63);
  return p;
}

TEST(SmkPalette, CommandsKeepCopyAndSet) {
  const Palette prev = numbered_palette();
  auto entry = [](const Palette& p, int i) {
    return std::array<uint8_t, 3>{p[static_cast<size_t>(3 * i)], p[static_cast<size_t>(3 * i + 1)],
                                  p[static_cast<size_t>(3 * i + 2)]};
  };
  // The top bits of a command choose its kind. With 0x80 it keeps (n & 127) + 1 entries; with 0x40
  // alone it copies (n & 63) + 1 from the entry named by the next byte, so 67 copies 4; otherwise
  // it is a red value and two more bytes follow. In the sixth case 0x7F, 250 asks for 64 entries
  // but gets only 250 to 255, which land at 100 to 105, and the next command goes on at 106.
  const struct {
    const char* name;
    std::vector<uint8_t> commands;
    // entry -> previous entry it shows, or -1 for a set colour (63, 0, 0)
    std::vector<std::pair<int, int>> expect;
  } cases[] = {
      {"byte 255 keeps 128 entries", {255, 63, 0, 0}, {{0, 0}, {127, 127}, {128, -1}, {129, 129}}},
      {"63, 0, 0 sets one entry", {63, 0, 0}, {{0, -1}, {1, 1}}},
      {"67, 16 copies entries 16 to 19", {67, 16, 63, 0, 0}, {{0, 16}, {1, 17}, {3, 19}, {4, -1}, {5, 5}}},
      {"copies read the previous palette", {63, 0, 0, 0x40, 0}, {{0, -1}, {1, 0}}},
      {"keeps stop at entry 255", {255, 255, 255, 63, 0, 0}, {{255, 255}, {0, 0}}},
      {"a copy stops at entry 255 of the previous palette", {0x80 | 99, 0x7F, 250, 63, 0, 0},
       {{100, 250}, {105, 255}, {106, -1}, {107, 107}}},
      {"a set cut by the chunk's end is not applied", {0x80 | 9, 63, 0}, {{9, 9}, {10, 10}}},
      {"a copy cut by the chunk's end is not applied", {0x41}, {{0, 0}, {1, 1}}},
  };
  for (const auto& c : cases) {
    Palette p = prev;
    smk_apply_palette(p.data(), prev.data(), c.commands.data(), static_cast<uint32_t>(c.commands.size()));
    for (const auto& [at, from] : c.expect) {
      const std::array<uint8_t, 3> want = from < 0 ? std::array<uint8_t, 3>{63, 0, 0} : entry(prev, from);
      EXPECT_EQ(want, entry(p, at)) << c.name << " entry " << at;
    }
  }
}

// Three pictures with their own palettes; the first keeps black where the
// last has colours, so a palette not cleared at the loop would show.
std::vector<mkdata::SmkFrame> palette_frames() {
  auto frames = smktest::random_frames(16, 8, 3, smktest::BlockMix{}, 5);
  // Green is the picture's number, so a palette left over from another picture doesn't match:
  // entry 5 is black in picture 0 and (5, 1, 9) in picture 1.
  for (size_t k = 0; k < frames.size(); ++k)
    for (size_t i = 0; i < 256; ++i)
      frames[k].palette[i] = (k == 0 && i % 2) ? mkdata::SmkColour{} : mkdata::SmkColour{uint8_t(i & 63), uint8_t(k), 9};
  return frames;
}

bool palette_is(const video* v, const mkdata::SmkPalette& p) {
  for (size_t i = 0; i < 256; ++i)
    if (v->palette[3 * i] != p[i].r || v->palette[3 * i + 1] != p[i].g || v->palette[3 * i + 2] != p[i].b)
      return false;
  return true;
}

TEST(SmkPlay, PastTheLastFrameTheVideoLoops) {
  const struct {
    const char* name;
    bool ring;
    std::vector<std::pair<uint32_t, size_t>> steps;  // frame number, palette of picture
  } cases[] = {
      // Without a ring frame back to frame 0, its palette rebuilt from black.
      {"no ring frame", false, {{1, 1}, {2, 2}, {0, 0}, {1, 1}}},
      // With one through the ring frame (showing frame 0) on to frame 1.
      {"ring frame", true, {{1, 1}, {2, 2}, {3, 0}, {1, 1}, {2, 2}, {3, 0}}},
  };
  const auto frames = palette_frames();
  smktest::VideoFolder folder;
  for (const auto& c : cases) {
    mkdata::SmkOptions o;
    o.width = 16;
    o.height = 8;
    o.ring_frame = c.ring;
    video* v = folder.open(mkdata::encode_smk(o, frames));
    ASSERT_NE(nullptr, v);
    for (const auto& [frame, palette] : c.steps) {
      // Nothing is decoded here: smk_advance alone has to bring the palette up to date.
      smk_advance(v);
      EXPECT_EQ(frame, v->frame) << c.name;
      EXPECT_TRUE(palette_is(v, frames[palette].palette)) << c.name << " " << frame;
    }
    smk_close(v);
  }
}

TEST(SmkPlay, FrameOfTypeZeroIsAllVideoData) {
  smktest::VideoFolder folder;
  // The second picture keeps the palette: no chunk at all.
  mkdata::SmkOptions o;
  o.width = 16;
  o.height = 8;
  auto frames = smktest::random_frames(16, 8, 2, smktest::BlockMix{}, 3);
  frames[1].palette = frames[0].palette;
  video* v = folder.open(mkdata::encode_smk(o, frames));
  ASSERT_NE(nullptr, v);
  smk_advance(v);
  // The checks below depend on this: with type 0 no chunk stands before the video data, so it
  // begins at the frame's own start.
  ASSERT_EQ(0, v->frame_types[1]);
  EXPECT_EQ(v->frame_ptr, v->video_data);
  EXPECT_EQ(v->frame_sizes[1], v->video_data_size);
  EXPECT_EQ(0u, v->palette_changed);
  smk_close(v);
}

TEST(SmkPlay, PaletteChangeIsNotReportedAgainForTheFrameLastReported) {
  smktest::VideoFolder folder;
  const std::vector<uint8_t> file = mkdata::encode_smk({16, 8}, palette_frames());
  video* v = folder.open(file);
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(1u, v->palette_changed);
  smk_decode_frame(v);
  EXPECT_EQ(0, v->last_palette_frame);
  // Back at frame 0 with no other change shown in between: not again.
  smk_advance(v);
  // With the advance above, these pass frames 1, 2 and 0 without decoding, so frame 0 is still the
  // last one reported.
  smk_advance(v);
  smk_advance(v);
  ASSERT_EQ(0u, v->frame);
  EXPECT_EQ(0u, v->palette_changed);
  // After frames 1 and 2 were shown it is a change again.
  for (int k = 0; k < 2; ++k) {
    smk_advance(v);
    smk_decode_frame(v);
  }
  smk_advance(v);
  ASSERT_EQ(0u, v->frame);
  EXPECT_EQ(1u, v->palette_changed);
  smk_close(v);
}

// Pacing by the clock: each step polls at a time and expects due (0) or
// early (1); "advance" shows the frame and goes on.
struct Poll {
  uint32_t ms;
  int due;
  bool advance;
};
struct PacingCase {
  const char* name;
  int32_t frame_rate;
  std::vector<Poll> polls;
  uint32_t next_due_after;  // units of 10 us, after the last poll
};

// Positive rates are milliseconds and negative ones units of 10 us, so 100 gives a period of 10000
// units and -6667 one of 6667. Unless the rate is 0, the first poll only starts the schedule, one
// period ahead.
TEST(SmkPlay, ClockPacesFramesByTheirPeriod) {
  // A due poll less than one period late schedules from the poll: 70 ms gives 7000 + 6667 = 13667.
  // Between one and two periods late, the period is added to the old due time: 350 ms is 15000
  // past 20000, so the next is 30000, already due, and being only 5000 late it then gives 35000 +
  // 10000 = 45000. Beyond two periods it counts from the poll again, so 500 ms gives 60000.
  const std::vector<PacingCase> cases = {
      {"66.67 ms: due at 70, the next at 136.67",
       -6667,
       {{0, 1, false}, {10, 1, false}, {20, 1, false}, {30, 1, false}, {40, 1, false}, {50, 1, false},
        {60, 1, false}, {70, 0, false}},
       13667},
      {"a due frame stays due until advanced", 10, {{0, 1, false}, {10, 0, false}, {15, 0, false}, {15, 0, true}, {15, 1, false}}, 2000},
      {"150 ms late keeps the grid: the next is due at once",
       100,
       {{0, 1, false}, {100, 0, true}, {350, 0, true}, {350, 0, true}, {350, 1, false}},
       45000},
      {"a slow poller schedules from the poll",
       100,
       {{0, 1, false}, {180, 0, true}, {200, 1, false}, {270, 1, false}, {280, 0, true}},
       38000},
      {"over two periods late schedules from the poll", 100, {{0, 1, false}, {500, 0, true}, {550, 1, false}}, 60000},
      {"frame rate 0: every poll is due", 0, {{0, 0, true}, {0, 0, true}, {0, 0, false}, {0, 0, true}}, 0xFFFFFFFF},
  };
  smktest::FakeClock clock;
  smktest::VideoFolder folder;
  for (const PacingCase& c : cases) {
    clock.ms = 0;
    video* v = folder.open(smktest::sample_video(8, 8, 4, false, c.frame_rate));
    ASSERT_NE(nullptr, v) << c.name;
    for (const Poll& p : c.polls) {
      clock.ms = p.ms;
      // A poll can move the schedule, so each step polls exactly once. Polling a due frame again
      // before its advance must not move it: the second case ends at 2000, not 2500.
      EXPECT_EQ(p.due, smk_frame_due(v)) << c.name << " at " << p.ms;
      if (c.frame_rate == 0) {
        EXPECT_EQ(0u, v->due_latch) << c.name;
      }
      if (p.advance) {
        smk_decode_frame(v);
        smk_advance(v);
      }
    }
    EXPECT_EQ(c.next_due_after, v->next_due) << c.name;
    smk_close(v);
  }
}

TEST(SmkPlay, SeekCountsFramesFromOne) {
  smktest::VideoFolder folder;
  video* v = folder.open(smktest::sample_video(8, 8, 5));
  ASSERT_NE(nullptr, v);
  const uint8_t* first = v->frame_ptr;
  smk_seek(1, v);
  EXPECT_EQ(0u, v->frame);
  EXPECT_EQ(first, v->frame_ptr);
  smk_seek(3, v);
  EXPECT_EQ(2u, v->frame);
  EXPECT_EQ(first + v->frame_sizes[0] + v->frame_sizes[1], v->frame_ptr);
  smk_seek(0, v);
  EXPECT_EQ(0u, v->frame);
  // Past the last frame nothing happens.
  smk_seek(4, v);
  // The seek to 4 went to frame 3, which these two must leave alone; with five frames, 6 is the
  // first number past the end.
  smk_seek(6, v);
  smk_seek(0xFFFFFFFF, v);
  EXPECT_EQ(3u, v->frame);
  smk_close(v);
}

TEST(SmkPlay, FrameRateOverrideAppliesToVideosOpenedForIt) {
  smktest::FakeClock clock;
  smktest::VideoFolder folder;
  const std::vector<uint8_t> file = smktest::sample_video(8, 8, 3, false, 100);
  // A positive rate is stored as -(100000 / fps), in units of 10 us rounded toward zero: 24 gives
  // -4166. Zero and negative values are stored as they are, so -7 is a period of 7 units.
  const struct {
    int32_t fps;
    int32_t stored;
    uint32_t period;
  } cases[] = {{24, -4166, 4166}, {20, -5000, 5000}, {0, 0, 0}, {-7, -7, 7}};
  for (const auto& c : cases) {
    smk_set_frame_rate(c.fps);
    EXPECT_EQ(c.stored, smk_frame_rate_override());
    video* v = folder.open(file, SMK_RATE_OVERRIDE);
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(c.period, v->period);
    if (c.fps == 0) {
      EXPECT_EQ(0, smk_frame_due(v));
    }
    smk_close(v);
    // Without SMK_RATE_OVERRIDE the file's own 100 ms stays in force, though the override is still
    // set.
    video* plain = folder.open(file);
    EXPECT_EQ(10000u, plain->period);
    smk_close(plain);
  }
  // The override outlives the videos and this test, so it is put back to 0 for tests that run
  // after.
  smk_set_frame_rate(0);
}

TEST(SmkPlay, NullVideoDoesNothing) {
  EXPECT_EQ(0, smk_frame_due(nullptr));
  EXPECT_EQ(0, smk_decode_frame(nullptr));
  smk_advance(nullptr);
  smk_seek(2, nullptr);
  smk_close(nullptr);
  smk_stats(nullptr, nullptr);
  EXPECT_EQ(nullptr, smk_open(0, 0, nullptr));
}

TEST(SmkPlay, StatisticsCountFramesAndTimes) {
  smktest::FakeClock clock;
  smktest::VideoFolder folder;
  video* v = folder.open(smktest::sample_video(8, 8, 4, false, 100));
  ASSERT_NE(nullptr, v);
  // The time from decode to advance counts as a frame's cost: 100 to 110, 300 to 340 and 350 to
  // 360 ms make 10, 40 and 10.
  for (uint32_t ms : {100u, 300u, 350u}) {
    clock.ms = ms;
    smk_decode_frame(v);
    clock.ms = ms + (ms == 300 ? 40 : 10);  // the second frame is the slowest
    smk_advance(v);
  }
  smk_stats_record r{};
  clock.ms = 500;
  smk_stats(&r, v);
  // 500 less the 100 at which the first frame was decoded.
  EXPECT_EQ(400u, r.ms_since_first_frame);
  EXPECT_EQ(10000u, r.period);
  EXPECT_EQ(3u, r.frames_decoded);
  EXPECT_EQ(0u, r.frames_skipped);
  EXPECT_EQ(40u, r.slowest_ms);
  EXPECT_EQ(2u, r.slowest_frame);
  EXPECT_EQ(10u, r.second_slowest_ms);
  // Frames count from one. Frame 3 also took 10 ms, but a tie leaves frame 1 in place.
  EXPECT_EQ(1u, r.second_slowest_frame);
  // Divided by all four frames of the file, though only three were decoded.
  EXPECT_EQ(v->frames_total / 4, r.average_frame_size);
  EXPECT_EQ(v->peak_allocated, r.peak_allocated);
  smk_close(v);
}

}  // namespace
