// Video audio tracks on the player's side, over a fake back end that the
// test drives: the encoder's tracks decoded back, the rings, the master
// track's timing, pause and resume, and bad chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/record_layout.h"
#include "media/input.h"
#include "media/smk_audio.h"
#include "media/smk_file.h"
#include "media/smk_hooks.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "tests/media/smk_fixtures.h"
#include "tests/support/sound_video.h"
#include "tools/builder/video/smk_writer.h"

namespace {

using mkdata::SmkAudioFormat;

// Hooks that record what the player asks and answer a play position the
// test sets.
class FakeBackEnd {
 public:
  FakeBackEnd() {
    smk_reset_hooks();
    me = this;
    smk_hooks.track_open = [](uint32_t, smk_track*) { return me->refuse ? 0 : (++me->opens, 1); };
    smk_hooks.track_close = [](smk_track*) { ++me->closes; };
    smk_hooks.track_rewind = [](smk_track*) { ++me->rewinds; };
    smk_hooks.track_pause = [](smk_track*) { ++me->pauses; };
    smk_hooks.track_position = [](smk_track*) { return me->played; };
    smk_hooks.track_volume = [](int32_t pan, int32_t volume, smk_track*) { me->volumes.push_back({pan, volume}); };
    smk_hooks.service = [] { ++me->services; };
    smk_hooks.clock_read = [] { return me->ms; };
  }
  ~FakeBackEnd() {
    smk_reset_hooks();
    me = nullptr;
  }
  static inline FakeBackEnd* me = nullptr;
  uint64_t played = 0;
  uint32_t ms = 0;
  bool refuse = false;
  int opens = 0, closes = 0, rewinds = 0, pauses = 0, services = 0;
  std::vector<std::pair<int32_t, int32_t>> volumes;
};

SmkAudioFormat format(bool sixteen, bool stereo, bool packed, uint32_t rate = 8000) {
  SmkAudioFormat f;
  f.rate = rate;
  f.sixteen = sixteen;
  f.stereo = stereo;
  f.packed = packed;
  return f;
}

std::string name_of(const SmkAudioFormat& f) {
  return std::string(f.sixteen ? "16-bit " : "8-bit ") + (f.stereo ? "stereo " : "mono ") + (f.packed ? "compressed" : "raw");
}

// The ring's bytes from its start (nothing has been taken out of it).
std::vector<uint8_t> ring_bytes(const smk_track* t) {
  return std::vector<uint8_t>(t->ring_start, t->ring_start + t->delivered);
}

// Decodes every frame (which feeds the sound), stopping at the last: the
// step past it goes back to the first frame and restarts the sound.
void feed_all(video* v) {
  for (uint32_t k = 0; k < v->header.frame_count; ++k) {
    if (k) smk_advance(v);
    smk_decode_frame(v);
  }
}

TEST(SmkAudio, EncodedTracksDecodeToTheirSamplesByteForByte) {
  FakeBackEnd back;
  smktest::VideoFolder folder;
  for (bool packed : {false, true})
    for (bool sixteen : {false, true})
      for (bool stereo : {false, true})
        for (bool noisy : {false, true}) {
          const SmkAudioFormat f = format(sixteen, stereo, packed);
          const std::string name = name_of(f) + (noisy ? ", noise" : ", tone");
          // Five frames of 100 ms, a fifth of a second ahead in the first.
          const std::vector<uint8_t> pcm = kvtest::test_pcm(f, 8000 * 7 / 10, 3, noisy);
          video* v = folder.open(kvtest::sound_video(f, pcm, 5, 100, 0.2), SMK_TRACK0);
          ASSERT_NE(nullptr, v) << name;
          ASSERT_EQ(0, v->master) << name;
          // The chunks one by one, as smk_get_audio gives them.
          std::vector<uint8_t> got;
          for (int k = 0; k < 5; ++k) {
            std::vector<uint8_t> chunk(65536);
            chunk.resize(smk_get_audio(SMK_TRACK0, chunk.data(), static_cast<uint32_t>(chunk.size()), v));
            got.insert(got.end(), chunk.begin(), chunk.end());
            smk_advance(v);
          }
          EXPECT_TRUE(got == pcm) << name;
          // And through the ring as the frames play.
          smk_seek(1, v);
          feed_all(v);
          EXPECT_TRUE(ring_bytes(v->tracks[0]) == pcm) << name;
          EXPECT_EQ(pcm.size(), v->tracks[0]->held) << name;
          smk_close(v);
        }
  EXPECT_EQ(0, smk_open_track_count());
}

TEST(SmkAudio, TrackSizesAndTargets) {
  FakeBackEnd back;
  smktest::VideoFolder folder;
  // 22050 Hz 8-bit mono, a period of 66.67 ms: about 1470 bytes a frame
  // (x 128 past 32 bits on the way), a ring of two frames and a second
  // rounded up to 4096, the skip target half a second ahead.
  const SmkAudioFormat f = format(false, false, false, 22050);
  video* v = folder.open(kvtest::sound_video(f, std::vector<uint8_t>(22050, 128), 3, -6667), SMK_TRACK0);
  ASSERT_NE(nullptr, v);
  const smk_track* t = v->tracks[0];
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(188169u, t->frame_bytes);
  EXPECT_EQ(1470u, t->frame_bytes / 128);
  EXPECT_EQ(28672u, t->ring_size);
  EXPECT_EQ(1411200u, t->skip_target);
  EXPECT_EQ(0u, t->due_target);
  EXPECT_EQ(22050u, t->byte_rate);
  EXPECT_EQ(int64_t{11025} - 1470, t->resume_level);  // audio_size (half a second) less a frame
  // Each frame moves both targets on by a frame.
  smk_decode_frame(v);
  EXPECT_EQ(188169u, t->due_target);
  EXPECT_EQ(1411200u + 188169u, t->skip_target);
  smk_close(v);
  EXPECT_EQ(1, back.closes);
}

// A packed chunk: the three format bits, one-leaf trees of the given
// values, then the first sample's raw bytes.
std::vector<uint8_t> packed_chunk(bool sixteen, bool stereo, std::vector<uint8_t> leaves, std::vector<uint8_t> first) {
  mkdata::SmkBitWriter w;
  w.put_bit(1);
  w.put_bit(stereo);
  w.put_bit(sixteen);
  for (uint8_t leaf : leaves) {
    w.put_bit(1);  // not used
    w.put_bit(0);
    w.put(leaf, 8);
    w.put_bit(0);
  }
  for (uint8_t b : first) w.put(b, 8);
  return w.bytes();
}

std::vector<uint8_t> decode(const std::vector<uint8_t>& packed, uint32_t length, size_t ring = 64) {
  std::vector<uint32_t> scratch(kSmkAudioScratch / 4);
  std::vector<uint8_t> out(ring, 0xEE);
  const uint32_t n = smk_decode_audio(packed.data(), static_cast<uint32_t>(packed.size()), length, scratch.data(),
                                      out.data(), out.data() + out.size(), out.data());
  out.resize(n);
  return out;
}

TEST(SmkAudio, DecodingFirstSamplesAndDeltas) {
  const struct {
    const char* name;
    std::vector<uint8_t> packed;
    uint32_t length;
    std::vector<uint8_t> samples;
  } cases[] = {
      // 18 x 256 + 52 = 4660, stored little-endian; deltas 1 + 256 x 2.
      {"16-bit mono: high byte first", packed_chunk(true, false, {1, 2}, {18, 52}), 4, {52, 18, 53, 20}},
      // Left 250 + 10 wraps to 4; the right sample stays 10.
      {"8-bit stereo: right first, left carry stays left", packed_chunk(false, true, {10, 0}, {10, 250}), 4,
       {250, 10, 4, 10}},
      {"8-bit mono wraps", packed_chunk(false, false, {200}, {100}), 3, {100, 44, 244}},
      // Left 0x01FF + 0x0101 = 0x0300; right 0xFFFF + 1 = 0.
      {"16-bit stereo: low carry into high", packed_chunk(true, true, {1, 1, 1, 0}, {0xFF, 0xFF, 0x01, 0xFF}), 8,
       {0xFF, 0x01, 0xFF, 0xFF, 0x00, 0x03, 0x00, 0x00}},
      {"no present bit: nothing", {0x00, 0xFF}, 4, {}},
      {"length of no whole samples: whole samples", packed_chunk(true, false, {0, 0}, {0, 7}), 5, {7, 0, 7, 0}},
      {"length 0: nothing", packed_chunk(false, false, {0}, {9}), 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.samples, decode(c.packed, c.length)) << c.name;
}

TEST(SmkAudio, MalformedTreesDropTheChunk) {
  // A comb of 256 inner nodes and 257 leaves: 513 entries, more than a
  // 2048-byte area holds.
  mkdata::SmkBitWriter big;
  big.put(0b001, 3);  // present, mono, 8-bit
  big.put_bit(1);
  for (int i = 0; i < 256; ++i) big.put_bit(1);
  for (int i = 0; i < 257; ++i) big.put(0, 9);
  big.put_bit(0);
  big.put(0, 8);
  std::vector<uint8_t> cut = packed_chunk(true, true, {1, 2, 3, 4}, {1, 2, 3, 4});
  cut.resize(2);  // the trees run past the chunk
  for (const auto& packed : {big.bytes(), cut}) {
    std::vector<uint32_t> scratch(kSmkAudioScratch / 4);
    std::vector<uint8_t> ring(64, 0xEE);
    EXPECT_EQ(0u, smk_decode_audio(packed.data(), static_cast<uint32_t>(packed.size()), 32, scratch.data(),
                                   ring.data(), ring.data() + ring.size(), ring.data()));
    EXPECT_EQ(std::vector<uint8_t>(64, 0xEE), ring);
  }
}

TEST(SmkAudio, DecodingWrapsInTheRingAndNeverPassesIt) {
  const std::vector<uint8_t> packed = packed_chunk(false, false, {1}, {10});
  std::vector<uint32_t> scratch(kSmkAudioScratch / 4);
  std::vector<uint8_t> buffer(12, 0xEE);  // guard bytes around a ring of 8
  uint8_t* ring = buffer.data() + 2;
  EXPECT_EQ(8u, smk_decode_audio(packed.data(), static_cast<uint32_t>(packed.size()), 100, scratch.data(), ring,
                                 ring + 8, ring + 5));
  EXPECT_EQ((std::vector<uint8_t>{0xEE, 0xEE, 13, 14, 15, 16, 17, 10, 11, 12, 0xEE, 0xEE}), buffer);
  uint8_t out[6] = {};
  uint8_t* read = smk_ring_copy(5, ring + 8, ring, ring + 5, out);
  EXPECT_EQ(ring + 2, read);
  EXPECT_EQ(0, std::memcmp(out, "\x0A\x0B\x0C\x0D\x0E", 5));
}

// Chunks of a raw 8-bit mono track at 8000 Hz in a 100 ms video: 2 frames
// of the given sizes (0: no chunk).
std::vector<uint8_t> raw_video(std::vector<size_t> sizes, uint32_t rate_word) {
  mkdata::SmkOptions o;
  o.width = o.height = 16;
  o.frame_rate = 100;
  o.audio_rate[0] = rate_word;
  std::vector<mkdata::SmkFrame> frames(sizes.size());
  for (size_t k = 0; k < sizes.size(); ++k) {
    frames[k].pixels.assign(256, static_cast<uint8_t>(k));
    frames[k].audio[0].assign(sizes[k], static_cast<uint8_t>(100 + k));
  }
  return mkdata::encode_smk(o, frames);
}

TEST(SmkAudio, TracksThatDoNotOpenLeaveTheVideoSilent) {
  FakeBackEnd back;
  smktest::VideoFolder folder;
  const struct {
    const char* name;
    uint32_t word;
    bool opens;
  } cases[] = {
      {"missing from the header", 0, false},
      {"without the present bit", 8000, false},
      {"rate 0", SMK_AUDIO_PRESENT, false},
      {"above 192000 Hz", SMK_AUDIO_PRESENT | 192001, false},
      {"192000 Hz", SMK_AUDIO_PRESENT | 192000, true},
  };
  for (const auto& c : cases) {
    video* v = folder.open(raw_video({8, 8}, c.word), SMK_TRACK0);
    ASSERT_NE(nullptr, v) << c.name;
    EXPECT_EQ(c.opens ? 0 : -1, v->master) << c.name;
    EXPECT_EQ(c.opens ? uint32_t{SMK_TRACK0} : 0u, v->flags & SMK_TRACK_BITS) << c.name;
    EXPECT_EQ(c.opens ? 1 : 0, smk_open_track_count()) << c.name;
    // A silent video is timed by the clock: the first poll is early.
    if (!c.opens) {
      back.ms = 0;
      EXPECT_EQ(1, smk_frame_due(v)) << c.name;
      back.ms = 100;
      EXPECT_EQ(0, smk_frame_due(v)) << c.name;
    }
    smk_close(v);
  }
  // A ring for frames a minute long would pass 16 MB: refused.
  {
    const SmkAudioFormat f = format(true, true, false, 192000);
    video* v = folder.open(kvtest::sound_video(f, std::vector<uint8_t>(64, 0), 2, 60000), SMK_TRACK0);
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(-1, v->master);
    smk_close(v);
  }
  // No back end: no track opens.
  smk_hooks.track_open = nullptr;
  video* v = folder.open(raw_video({8, 8}, SMK_AUDIO_PRESENT | 8000), SMK_TRACK0);
  EXPECT_EQ(-1, v->master);
  smk_close(v);
  // A back end that refuses.
  smk_hooks.track_open = [](uint32_t, smk_track*) { return 0; };
  const int blocks = smk_blocks_in_use();
  v = folder.open(raw_video({8, 8}, SMK_AUDIO_PRESENT | 8000), SMK_TRACK0);
  EXPECT_EQ(-1, v->master);
  EXPECT_EQ(nullptr, v->tracks[0]);
  smk_close(v);
  EXPECT_EQ(blocks, smk_blocks_in_use());
}

TEST(SmkAudio, BadChunksAreCutNeverWrittenPastTheRing) {
  FakeBackEnd back;
  smktest::VideoFolder folder;
  const uint32_t raw8 = SMK_AUDIO_PRESENT | 8000, raw16 = raw8 | SMK_AUDIO_16BIT;
  // A chunk whose length word reaches past its frame keeps the frame's bytes.
  {
    smktest::Layout l = smktest::Layout::of(raw_video({8, 8}, raw8));
    kv::put_le(l.frames[0].data(), 0x7FFFFFFF, 4);
    video* v = folder.open(l.bytes(), SMK_TRACK0);
    ASSERT_NE(nullptr, v);
    smk_decode_frame(v);
    EXPECT_EQ(l.frames[0].size() - 4, v->tracks[0]->delivered);
    smk_close(v);
  }
  // More than the ring's free space: cut to fit and counted; the ring of an
  // 8000 Hz track of 100 ms frames is 12288 bytes.
  {
    video* v = folder.open(raw_video({10000, 4000, 100}, raw8), SMK_TRACK0);
    ASSERT_NE(nullptr, v);
    ASSERT_EQ(12288u, v->tracks[0]->ring_size);
    smk_decode_frame(v);
    smk_advance(v);
    EXPECT_EQ(0u, v->tracks[0]->overflows);
    smk_decode_frame(v);
    smk_advance(v);
    EXPECT_EQ(1u, v->tracks[0]->overflows);
    EXPECT_EQ(12288u, v->tracks[0]->held);
    EXPECT_EQ(v->tracks[0]->ring_start, v->tracks[0]->write);
    smk_decode_frame(v);
    EXPECT_EQ(2u, v->tracks[0]->overflows);
    EXPECT_EQ(12288u, v->tracks[0]->delivered);
    smk_close(v);
  }
  // A length of no whole samples: whole samples only.
  {
    video* v = folder.open(raw_video({5, 6}, raw16), SMK_TRACK0);
    ASSERT_NE(nullptr, v);
    smk_decode_frame(v);
    EXPECT_EQ(4u, v->tracks[0]->delivered);
    smk_close(v);
  }
  // A compressed chunk claiming far more than its bits hold: cut to the ring.
  {
    const SmkAudioFormat f = format(false, false, true);
    smktest::Layout l = smktest::Layout::of(kvtest::sound_video(f, kvtest::test_pcm(f, 1600, 1, false), 2, 100));
    // The chunk follows the first frame's palette chunk.
    ASSERT_EQ(1, l.types[0] & 1);
    kv::put_le(l.frames[0].data() + 4 * l.frames[0][0] + 4, 0xFFFFFFF0, 4);
    video* v = folder.open(l.bytes(), SMK_TRACK0);
    ASSERT_NE(nullptr, v);
    smk_decode_frame(v);
    EXPECT_EQ(v->tracks[0]->ring_size, v->tracks[0]->delivered);
    EXPECT_EQ(1u, v->tracks[0]->overflows);
    smk_close(v);
  }
}

TEST(SmkAudio, GetAudioNeverWritesPastTheDestination) {
  smktest::VideoFolder folder;
  for (bool packed : {false, true}) {
    const SmkAudioFormat f = format(true, true, packed);
    const std::vector<uint8_t> pcm = kvtest::test_pcm(f, 800, 9, true);
    video* v = folder.open(kvtest::sound_video(f, pcm, 1, 100));
    ASSERT_NE(nullptr, v);
    std::vector<uint8_t> out(110, 0xEE);
    EXPECT_EQ(100u, smk_get_audio(SMK_TRACK0, out.data(), 100, v)) << packed;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 100, pcm.begin())) << packed;
    EXPECT_EQ(std::vector<uint8_t>(10, 0xEE), std::vector<uint8_t>(out.begin() + 100, out.end())) << packed;
    // Other tracks have no chunk; a null video has none.
    EXPECT_EQ(0u, smk_get_audio(SMK_TRACK0 << 1, out.data(), 100, v));
    EXPECT_EQ(0u, smk_get_audio(0, out.data(), 100, v));
    EXPECT_EQ(0u, smk_get_audio(SMK_TRACK0, out.data(), 100, nullptr));
    smk_close(v);
  }
}

TEST(SmkAudio, QueriesOfTheTracks) {
  uint32_t flags = (SMK_TRACK0 << 3) | (SMK_TRACK0 << 5) | 0x80;
  EXPECT_EQ(3, smk_next_track(&flags));
  EXPECT_EQ(5, smk_next_track(&flags));
  EXPECT_EQ(255, smk_next_track(&flags));
  EXPECT_EQ(0x80u, flags);

  FakeBackEnd back;
  smktest::VideoFolder folder;
  const SmkAudioFormat f = format(false, false, false);
  video* v = folder.open(kvtest::sound_video(f, kvtest::test_pcm(f, 800, 1, false), 2, 100, 0, 2), SMK_TRACK0 << 2);
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(1, smk_has_audio(SMK_TRACK_BITS, v));
  EXPECT_EQ(0, smk_has_audio(SMK_TRACK0, v));
  EXPECT_EQ(0, smk_has_audio(SMK_TRACK_BITS, nullptr));
  EXPECT_EQ(2, v->master);
  // Volume and pan: limited to 65536, only tracks of the mask with sound.
  smk_set_volume(70000, 300, SMK_TRACK_BITS, v);
  smk_set_volume(1, 1, SMK_TRACK0, v);
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{65536, 300}}), back.volumes);
  smk_close(v);
}

// A video whose track is fed a frame's worth of sound a frame, the sound
// ending a frame before the pictures: 6 frames of 100 ms at 8000 Hz.
class SoundTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    const SmkAudioFormat f = format(false, false, false);
    pcm_ = kvtest::test_pcm(f, 8000 / 2, 4, false);
    v = folder_.open(kvtest::sound_video(f, pcm_, 6, 100), SMK_TRACK0);
    ASSERT_NE(nullptr, v);
    t = v->tracks[0];
    ASSERT_EQ(1, smk_set_target(0, screen_, 16, 16, 0, 0, v));
  }
  void TearDown() override { smk_close(v); }
  FakeBackEnd back_;
  smktest::VideoFolder folder_;
  std::vector<uint8_t> pcm_;
  video* v = nullptr;
  smk_track* t = nullptr;
  uint8_t screen_[256] = {};
};

TEST_F(SoundTiming, FramesAreDueWhenTheirSoundHasPlayed) {
  // The first frame is due at once; its sound makes the next wait for it.
  EXPECT_EQ(0, smk_frame_due(v));
  EXPECT_EQ(0, smk_decode_frame(v));
  smk_advance(v);
  EXPECT_EQ(800u, t->delivered);
  back_.played = 799;
  EXPECT_EQ(1, smk_frame_due(v));
  back_.played = 800;
  EXPECT_EQ(0, smk_frame_due(v));
  EXPECT_EQ(0, v->audio_wait);
  // Due stays due until the caller decodes.
  back_.played = 0;
  EXPECT_EQ(0, smk_frame_due(v));
}

TEST_F(SoundTiming, PicturesHalfASecondBehindTheSoundAreSkipped) {
  back_.played = 0;
  smk_decode_frame(v);
  smk_advance(v);
  // The skip target is half a second (4000 bytes) beyond the due target.
  EXPECT_EQ(800u * 128 + 4000u * 128, t->skip_target);
  // Frame 1 moves it to 5600 bytes, frame 2 to 6400.
  back_.played = 5600 - 1;
  EXPECT_EQ(0, smk_decode_frame(v));
  smk_advance(v);
  back_.played = 6400;
  std::fill(std::begin(screen_), std::end(screen_), 0);
  EXPECT_EQ(1, smk_decode_frame(v));
  EXPECT_EQ(1u, v->frames_skipped);
  EXPECT_EQ(0, screen_[0]);  // the picture was not drawn
  // Skipping clears the wait: the next frame is due at once.
  smk_advance(v);
  EXPECT_EQ(0, smk_frame_due(v));
  // Never with SMK_NO_SKIP.
  v->flags |= SMK_NO_SKIP;
  EXPECT_EQ(0, smk_decode_frame(v));
}

TEST_F(SoundTiming, FramesAfterTheSoundEndedComeAsFastAsPolled) {
  for (int k = 0; k < 5; ++k) {
    smk_decode_frame(v);
    smk_advance(v);
  }
  // Frame 5 brings no sound: no data, and the due target stops at what was
  // delivered.
  back_.played = 4000;
  smk_decode_frame(v);
  EXPECT_EQ(1, t->no_data);
  EXPECT_EQ(4000u, t->delivered);
  EXPECT_EQ(4000u * 128, t->due_target);
  EXPECT_EQ(0, smk_frame_due(v));
}

TEST_F(SoundTiming, PauseEmptiesTheRingAndResumeQueuesSilence) {
  // At frame 10 of a longer video: 3000 bytes delivered, 2500 played, a
  // resume level of 4000: 3500 bytes of silence.
  v->frame = 10;
  t->delivered = 3000 + t->held;
  t->resume_level = 4000;
  EXPECT_EQ(1, smk_sound_pause(0, v));
  EXPECT_EQ(1, smk_sound_pause(0, v));  // already paused
  EXPECT_EQ(1, back_.pauses);
  EXPECT_EQ(0u, t->held);
  EXPECT_EQ(3000u, t->delivered);
  // Nothing is fed or skipped while paused; every poll is due.
  smk_decode_frame(v);
  EXPECT_EQ(0u, t->held);
  EXPECT_EQ(0, smk_frame_due(v));
  back_.played = 2500;
  const uint64_t lead = t->skip_target - t->due_target;
  EXPECT_EQ(1, smk_sound_pause(1, v));
  EXPECT_EQ(3500u, t->held);
  EXPECT_EQ(6500u, t->delivered);
  EXPECT_EQ(std::vector<uint8_t>(3500, 128), std::vector<uint8_t>(t->read, t->read + 3500));
  EXPECT_EQ(2500u * 128, t->due_target);
  EXPECT_EQ(lead, t->skip_target - t->due_target);
  EXPECT_EQ(1, smk_sound_pause(1, v));  // not paused
  // A back end that refuses the resume.
  smk_sound_pause(0, v);
  smk_hooks.resume = [](smk_track*) { return 0; };
  EXPECT_EQ(0, smk_sound_pause(1, v));
  EXPECT_EQ(0, smk_sound_pause(1, nullptr));
}

TEST_F(SoundTiming, GoingBackToTheFirstFrameRestartsTheSound) {
  smk_decode_frame(v);
  smk_advance(v);
  smk_decode_frame(v);
  const uint64_t lead = t->skip_target - t->due_target;
  smk_seek(1, v);
  EXPECT_EQ(1, back_.rewinds);
  EXPECT_EQ(0u, t->delivered);
  EXPECT_EQ(0u, t->held);
  EXPECT_EQ(0u, t->due_target);
  EXPECT_EQ(lead, t->skip_target);
  // Not while another video has tracks open too.
  video* other = folder_.open(kvtest::sound_video(format(false, false, false), pcm_, 2, 100), SMK_TRACK0);
  ASSERT_NE(nullptr, other);
  smk_decode_frame(v);
  smk_seek(2, v);
  smk_seek(1, v);
  EXPECT_EQ(1, back_.rewinds);
  smk_close(other);
}

}  // namespace
