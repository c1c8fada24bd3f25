/*
 * Mixes up to 16 samples and one stereo stream into 16-bit output. The device's callback enters
 * through mix, which adds the playing samples and the stream into a 32-bit accumulator and clamps
 * the sums. The program's calls edit the same state under the device lock, taken by a guard
 * object. A driver must be installed before a handle can be allocated; the sample is then given
 * its data and settings and started. Sample data is only pointed at, so it must stay in place
 * while it plays.
 */
#include "platform/sound_kit.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::kit {
namespace {

struct sample_state {
  bool allocated = false;
  int status = SAMPLE_FREE;
  int type = TYPE_8_MONO;
  int rate = 22050;
  int volume = 127;
  int pan = 64;
  int loops = 1;       // as set: 0 endless
  int loops_left = 1;  // plays still to come, counting the current one
  const uint8_t* data = nullptr;
  size_t bytes = 0;
  uint64_t position = 0;  // frames, 16.16 fixed point
  // Double-buffered: queued halves in playing order.
  bool double_buffered = false;
  int queued = 0;
  // queue[0] is the half being played and queue[1] the one after it; only the first `queued`
  // entries mean anything.
  int queue[2] = {0, 0};
  const uint8_t* half_data[2] = {nullptr, nullptr};
  size_t half_bytes[2] = {0, 0};
  int next_half = 0;  // the half sample_buffer_ready offers when both are free
};

struct kit_state {
  audio_device* device = nullptr;
  bool installed = false;
  int rate = 0;
  int channels = 0;
  sample_state samples[kMaxSamples];
  // The CD stream: its source and the block of its frames being played.
  std::unique_ptr<stream_source> source;
  std::vector<int16_t> stream_block;
  size_t stream_at = 0;  // frames of the block played
  bool stream_playing = false;
};

kit_state g;

audio_device& device() { return g.device ? *g.device : sdl_audio_device(); }

// Holds the device lock for a scope (nothing to hold without a driver).
class guard {
 public:
  // The installed flag is remembered, so the destructor unlocks exactly when the constructor
  // locked.
  guard() : held_(g.installed) {
    if (held_) device().lock();
  }
  ~guard() {
    if (held_) device().unlock();
  }
  guard(const guard&) = delete;
  guard& operator=(const guard&) = delete;

 private:
  bool held_;
};

bool valid(int s) { return s >= 0 && s < kMaxSamples; }
// The calls that set up or control a sample check this and quietly ignore a handle that is out of
// range or not allocated.
bool usable(int s) { return valid(s) && g.samples[s].allocated; }

// An unknown type counts as one byte, so divisions by the frame size cannot divide by zero.
int frame_bytes(int type) {
  switch (type) {
    case TYPE_16_MONO: return 2;
    case TYPE_8_STEREO: return 2;
    case TYPE_16_STEREO: return 4;
    default: return 1;
  }
}

// The data pointers and the loop count stay, so start_sample can play a single block again. Queued
// halves are forgotten.
void stop(sample_state& s) {
  s.status = SAMPLE_DONE;
  s.position = 0;
  s.queued = 0;
}

void mixer_callback(int16_t* out, int frames, void*) { mix(out, frames); }

// One frame of a sample's data at volume, on both sides.
void read_frame(const sample_state& s, const uint8_t* data, size_t index, int32_t* left,
                int32_t* right) {
  // The low byte comes first whatever the host's byte order, and the cast to int16_t restores the
  // sign.
  auto s16 = [](const uint8_t* p) { return static_cast<int32_t>(static_cast<int16_t>(p[0] | (p[1] << 8))); };
  // Unsigned 8-bit data is silent at 128: 0 becomes -32768 and 255 becomes 32512.
  auto u8 = [](uint8_t b) { return (static_cast<int32_t>(b) - 128) * 256; };
  const uint8_t* p = data + index * static_cast<size_t>(frame_bytes(s.type));
  int32_t l, r;
  switch (s.type) {
    case TYPE_16_MONO: l = r = s16(p); break;
    case TYPE_8_STEREO: l = u8(p[0]); r = u8(p[1]); break;
    case TYPE_16_STEREO: l = s16(p); r = s16(p + 2); break;
    default: l = r = u8(p[0]); break;
  }
  l = l * s.volume / 127;
  r = r * s.volume / 127;
  // Pan: full level on both sides at the centre, the far side fading out.
  if (s.pan > 64) l = l * (127 - s.pan) / 63;
  // At pan 32 the right side keeps 32/64 of its level; at pan 96 the left side keeps 31/63. The
  // far side is silent at 0 and 127.
  if (s.pan < 64) r = r * s.pan / 64;
  *left = l;
  *right = r;
}

// The data the sample plays now (the head half when double-buffered).
bool current_block(const sample_state& s, const uint8_t** data, size_t* frames) {
  if (s.double_buffered) {
    if (s.queued == 0) return false;
    // The length is counted in whole frames, so left-over bytes at the end of a block are not
    // played.
    const int h = s.queue[0];
    *data = s.half_data[h];
    *frames = s.half_bytes[h] / static_cast<size_t>(frame_bytes(s.type));
  } else {
    *data = s.data;
    *frames = s.bytes / static_cast<size_t>(frame_bytes(s.type));
  }
  return *data != nullptr;
}

// The block ran out: loop, go on with the next half, or end.
void block_ended(sample_state& s) {
  s.position = 0;
  if (s.double_buffered) {
    // The second half moves to the front. When none is left the sample ends, and a later
    // load_sample_buffer starts it again.
    s.queue[0] = s.queue[1];
    if (--s.queued <= 0) stop(s);
    return;
  }
  // An endless sample returns before the countdown, since its loops_left is 0 and would end it at
  // once. With a count of 3, loops_left goes 3, 2, 1 and the third end stops the sample.
  if (s.loops == 0) return;
  if (--s.loops_left <= 0) stop(s);
}

void mix_sample(sample_state& s, int32_t* acc, int frames) {
  if (s.status != SAMPLE_PLAYING || g.rate <= 0) return;
  // Source frames per output frame in 16.16 fixed point: 11025 Hz into 22050 Hz gives 32768, half
  // a frame, so each source frame is used twice. Nothing is interpolated.
  const uint64_t step = (static_cast<uint64_t>(s.rate) << 16) / static_cast<uint64_t>(g.rate);
  // f advances only when a frame was mixed. After a block ends, the same output frame is tried
  // again with the next data, so loops and halves join without a gap.
  for (int f = 0; f < frames && s.status == SAMPLE_PLAYING;) {
    const uint8_t* data = nullptr;
    size_t count = 0;
    if (!current_block(s, &data, &count) || count == 0) {
      block_ended(s);
      // An empty block that loops forever would never end: stop it.
      if (!s.double_buffered && count == 0) stop(s);
      continue;
    }
    const size_t index = static_cast<size_t>(s.position >> 16);
    if (index >= count) {
      block_ended(s);
      continue;
    }
    int32_t l, r;
    read_frame(s, data, index, &l, &r);
    acc[2 * f] += l;
    acc[2 * f + 1] += r;
    s.position += step;
    ++f;
  }
}

int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

void set_device(audio_device* d) {
  if (!g.installed) g.device = d;
}

bool install_driver(int rate, int bits, int channels) {
  if (g.installed) shutdown();
  if (rate <= 0 || (channels != 1 && channels != 2)) return false;
  // The format is set before the device starts calling the mixer.
  g.rate = rate;
  g.channels = channels;
  // The guard does not lock until installed is set, which happens only after the open succeeds. A
  // refused format resets rate and channels to zero.
  if (!device().open(rate, bits, channels, mixer_callback, nullptr)) {
    g.rate = 0;
    g.channels = 0;
    return false;
  }
  g.installed = true;
  return true;
}

bool has_driver() { return g.installed; }
int driver_rate() { return g.installed ? g.rate : 0; }

void shutdown() {
  // The device closes first, so the callback has stopped before the samples and the stream are
  // wiped without the lock.
  if (g.installed) device().close();
  g.installed = false;
  g.rate = 0;
  g.channels = 0;
  for (sample_state& s : g.samples) s = sample_state{};
  g.source.reset();
  g.stream_block.clear();
  g.stream_block.shrink_to_fit();
  g.stream_at = 0;
  g.stream_playing = false;
}

int allocate_sample() {
  if (!g.installed) return -1;
  guard lock;
  for (int i = 0; i < kMaxSamples; ++i) {
    if (!g.samples[i].allocated) {
      // A reused slot starts from the defaults, so nothing of its former user's settings remains.
      g.samples[i] = sample_state{};
      g.samples[i].allocated = true;
      g.samples[i].status = SAMPLE_DONE;
      return i;
    }
  }
  return -1;
}

void release_sample(int s) {
  if (!usable(s)) return;
  guard lock;
  g.samples[s] = sample_state{};
}

void init_sample(int s) {
  if (!usable(s)) return;
  guard lock;
  g.samples[s] = sample_state{};
  g.samples[s].allocated = true;
  g.samples[s].status = SAMPLE_DONE;
}

void set_sample_type(int s, int type) {
  if (!usable(s) || type < TYPE_8_MONO || type > TYPE_16_STEREO) return;
  guard lock;
  g.samples[s].type = type;
}

void set_sample_address(int s, const void* data, size_t bytes) {
  if (!usable(s)) return;
  guard lock;
  sample_state& st = g.samples[s];
  // A new address ends what was playing and leaves double-buffered mode. Null data is stored with
  // 0 bytes, which the mixer treats as an empty block and stops.
  stop(st);
  st.double_buffered = false;
  st.data = static_cast<const uint8_t*>(data);
  st.bytes = data ? bytes : 0;
}

void set_sample_rate(int s, int hz) {
  if (!usable(s) || hz <= 0) return;
  guard lock;
  g.samples[s].rate = hz;
}

void set_sample_volume(int s, int volume) {
  if (!usable(s)) return;
  guard lock;
  g.samples[s].volume = std::clamp(volume, 0, 127);
}

void set_sample_pan(int s, int pan) {
  if (!usable(s)) return;
  guard lock;
  g.samples[s].pan = std::clamp(pan, 0, 127);
}

void set_sample_loop_count(int s, int loops) {
  if (!usable(s)) return;
  guard lock;
  // start_sample copies this into loops_left, so going from 2 to 5 during play adds no repeats.
  // block_ended reads loops itself, though, so 0 makes even a playing sample endless.
  g.samples[s].loops = std::max(loops, 0);
}

void start_sample(int s) {
  if (!usable(s)) return;
  guard lock;
  sample_state& st = g.samples[s];
  st.position = 0;
  st.loops_left = st.loops;
  st.status = SAMPLE_PLAYING;
}

void end_sample(int s) {
  if (!usable(s)) return;
  guard lock;
  stop(g.samples[s]);
}

int sample_status(int s) {
  // Checks only the range, so that an unallocated handle can report SAMPLE_FREE.
  if (!valid(s)) return -1;
  guard lock;
  return g.samples[s].status;
}

int sample_buffer_ready(int s) {
  if (!usable(s)) return -1;
  guard lock;
  const sample_state& st = g.samples[s];
  // With nothing queued the halves simply alternate, following the last one loaded. With half 0
  // queued alone, half 1 is offered.
  if (!st.double_buffered || st.queued == 0) return st.double_buffered ? st.next_half : 0;
  if (st.queued == 2) return -1;
  return 1 - st.queue[0];
}

void load_sample_buffer(int s, int half, const void* data, size_t bytes) {
  if (!usable(s) || (half != 0 && half != 1) || !data || bytes == 0) return;
  guard lock;
  sample_state& st = g.samples[s];
  // The first load turns a single-block sample into a double-buffered one; stop clears the old
  // position and queue.
  if (!st.double_buffered) {
    stop(st);
    st.double_buffered = true;
    st.data = nullptr;
    st.bytes = 0;
  }
  // A half that is still queued may be the one the mixer is reading, so a load into it is dropped.
  if (st.queued == 2 || (st.queued == 1 && st.queue[0] == half)) return;
  st.half_data[half] = static_cast<const uint8_t*>(data);
  st.half_bytes[half] = bytes;
  st.queue[st.queued++] = half;
  st.next_half = 1 - half;
  if (st.status != SAMPLE_PLAYING) {
    st.position = 0;
    st.status = SAMPLE_PLAYING;
  }
}

int minimum_buffer_size(int rate, int type) {
  // One device buffer of 1024 frames, in the sample's own frames.
  const int device_rate = g.rate > 0 ? g.rate : 22050;
  // Rounds up to whole frames, then to a multiple of 4 bytes: 8-bit mono at 11000 Hz on a 22050 Hz
  // device gives 511 frames and 512 bytes.
  const int frames = static_cast<int>((1024LL * std::max(rate, 1) + device_rate - 1) / device_rate);
  return (frames * frame_bytes(type) + 3) & ~3;
}

namespace {

// Frames made beforehand, handed out as they are asked for.
class frames_source final : public stream_source {
 public:
  explicit frames_source(std::vector<int16_t> frames) : frames_(std::move(frames)) {}
  size_t read(int16_t* out, size_t frames) override {
    // Each frame is two values, hence the halved size. At the end n is 0, which tells the reader
    // that the stream is over.
    const size_t n = std::min(frames, frames_.size() / 2 - at_);
    std::memcpy(out, frames_.data() + 2 * at_, n * 2 * sizeof(int16_t));
    at_ += n;
    return n;
  }

 private:
  std::vector<int16_t> frames_;
  size_t at_ = 0;
};

// The next block of the source; false at its end.
bool next_stream_block(stream_source& source, std::vector<int16_t>& block) {
  block.resize(2 * kStreamBlockFrames);
  // The count is capped at what the buffer holds, and the block then shrinks to the frames really
  // made, since mix_stream takes its length from the block's size.
  const size_t n = std::min(source.read(block.data(), kStreamBlockFrames), kStreamBlockFrames);
  block.resize(2 * n);
  return n > 0;
}

void mix_stream(int32_t* acc, int frames) {
  for (int f = 0; f < frames && g.stream_playing;) {
    if (g.stream_at >= g.stream_block.size() / 2) {
      g.stream_at = 0;
      // The refill runs inside the mixer, so a slow source delays the output. At the source's end
      // the frames still to fill keep only what the samples put there.
      if (!g.source || !next_stream_block(*g.source, g.stream_block)) g.stream_playing = false;
      continue;
    }
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(frames - f), g.stream_block.size() / 2 - g.stream_at));
    const int16_t* in = g.stream_block.data() + 2 * g.stream_at;
    for (int k = 0; k < n; ++k) {
      acc[2 * (f + k)] += in[2 * k];
      acc[2 * (f + k) + 1] += in[2 * k + 1];
    }
    g.stream_at += static_cast<size_t>(n);
    f += n;
  }
}

}  // namespace

void stream_play(std::unique_ptr<stream_source> source) {
  if (!g.installed) return;
  std::vector<int16_t> block;
  // The first block is read before the lock is taken, so the mixer is not held up by it. A null or
  // empty source leaves the stream stopped.
  const bool playing = source && next_stream_block(*source, block);
  {
    guard lock;
    std::swap(g.source, source);
    std::swap(g.stream_block, block);
    g.stream_at = 0;
    g.stream_playing = playing;
  }
  // `source` and `block` now hold the old stream, freed here outside the lock.
}

void stream_play(std::vector<int16_t> frames) { stream_play(std::make_unique<frames_source>(std::move(frames))); }

void stream_stop() {
  // Declared outside the locked scope, so the old source and block are freed after the lock is
  // released.
  std::unique_ptr<stream_source> old;
  std::vector<int16_t> old_block;
  {
    guard lock;
    g.stream_playing = false;
    g.stream_at = 0;
    std::swap(old, g.source);
    std::swap(old_block, g.stream_block);
  }
}

int stream_status() {
  guard lock;
  return g.stream_playing ? STREAM_PLAYING : STREAM_STOPPED;
}

void mix(int16_t* out, int frames) {
  if (frames <= 0) return;
  const int channels = g.channels == 1 ? 1 : 2;
  // Accumulate in blocks so that any request fits a fixed buffer.
  constexpr int kBlock = 512;
  // 32 bits leave ample room: 16 samples and the stream reach at most 17 * 32768 = 557056 in size
  // before clamping.
  int32_t acc[2 * kBlock];
  for (int done = 0; done < frames;) {
    // A request for 1200 frames runs as 512, 512 and 176. Positions are kept in the state, so the
    // split is not heard.
    const int n = std::min(kBlock, frames - done);
    std::memset(acc, 0, sizeof(int32_t) * 2 * static_cast<size_t>(n));
    for (sample_state& s : g.samples) mix_sample(s, acc, n);
    mix_stream(acc, n);
    int16_t* o = out + static_cast<size_t>(done) * static_cast<size_t>(channels);
    for (int f = 0; f < n; ++f) {
      if (channels == 2) {
        o[2 * f] = clamp16(acc[2 * f]);
        o[2 * f + 1] = clamp16(acc[2 * f + 1]);
      } else {
        // Averaging keeps a centred sample at its own level: 6000 on both sides gives 6000.
        o[f] = clamp16((acc[2 * f] + acc[2 * f + 1]) / 2);
      }
    }
    done += n;
  }
}

void reset() {
  // Must come before the device is forgotten, because shutdown closes whatever device() returns.
  shutdown();
  g.device = nullptr;
}

}  // namespace platform::kit
