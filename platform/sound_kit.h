// The sound kit: digital samples mixed into one output device, plus one
// stream of CD audio. It stands where the DOS program had its commercial
// sound library: sample handles with a type, rate, volume, pan and loop
// count, single-block or double-buffered data, and a status per sample.
//
// Threads: the device calls kit::mix on its own thread. Every kit call that
// changes a sample or the stream holds the device lock while it does, so once
// end_sample, stream_stop or shutdown has returned, the mixer no longer reads
// that memory and the caller may free or reload it. Sample data belongs to
// the caller; the stream's frames belong to the kit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// The mixer a device runs: fills `frames` frames of interleaved signed 16-bit
// samples (one or two per frame, as opened).
using audio_mixer = void (*)(int16_t* out, int frames, void* user);

// An output device. open() answers false when the device refuses the format.
class audio_device {
 public:
  virtual ~audio_device() = default;
  virtual bool open(int rate, int bits, int channels, audio_mixer mixer, void* user) = 0;
  virtual void close() = 0;
  // Held around every change that the mixer may see; no-ops while closed.
  virtual void lock() = 0;
  virtual void unlock() = 0;
};

// The SDL output (platform/sdl_audio.cpp).
audio_device& sdl_audio_device();

namespace kit {

constexpr int kMaxSamples = 16;
// Sample data types.
enum : int { TYPE_8_MONO = 0, TYPE_16_MONO = 1, TYPE_8_STEREO = 2, TYPE_16_STEREO = 3 };
// Sample status.
enum : int { SAMPLE_FREE = 1, SAMPLE_DONE = 2, SAMPLE_PLAYING = 4 };
// Stream status.
enum : int { STREAM_PLAYING = 1, STREAM_STOPPED = 3 };

// The device that install_driver opens (default: the SDL output). Tests put a
// sink here; only while no driver is installed.
void set_device(audio_device* device);

// Opens the output at rate Hz with that many bits and channels (1 or 2);
// false when the device refuses. A driver already installed is closed first.
bool install_driver(int rate, int bits, int channels);
bool has_driver();
int driver_rate();      // 0 without a driver
// Closes the output (the mixer has stopped when it returns) and forgets
// every sample and the stream.
void shutdown();

// ---- Samples --------------------------------------------------------------
// A free handle 0..kMaxSamples-1, or -1 (no driver, or all taken).
int allocate_sample();
void release_sample(int s);
// Back to the defaults: 8-bit mono at 22050 Hz, volume 127, pan 64 (centre),
// loop count 1, no data, status DONE. Ends a playing sample.
void init_sample(int s);
void set_sample_type(int s, int type);
void set_sample_address(int s, const void* data, size_t bytes);
void set_sample_rate(int s, int hz);
void set_sample_volume(int s, int volume);  // 0..127
void set_sample_pan(int s, int pan);        // 0 left .. 64 centre .. 127 right
// 0 repeats until ended; n plays n times.
void set_sample_loop_count(int s, int loops);
void start_sample(int s);
// Stops the sample; the mixer no longer reads its data when this returns.
void end_sample(int s);
// PLAYING while it plays, DONE when it ended or was ended, FREE when the
// handle is not allocated; -1 for a bad handle.
int sample_status(int s);

// Double-buffered playing (a stream of blocks handed in turn): the half
// (0 or 1) that may be filled next, or -1 while both are queued. A loaded
// half plays after the ones before it; the sample starts when it is idle and
// ends (DONE) when it runs dry.
int sample_buffer_ready(int s);
void load_sample_buffer(int s, int half, const void* data, size_t bytes);
// Bytes a half should hold at least for data of that rate and type.
int minimum_buffer_size(int rate, int type);

// ---- The CD stream ----------------------------------------------------------
// Where the stream's frames come from: interleaved stereo 16-bit frames at
// the driver's rate, made as they are asked for. The mixer asks (with the
// device lock held) whenever the frames it has are played.
class stream_source {
 public:
  virtual ~stream_source() = default;
  // Up to `frames` frames into out; the number made, 0 at the end.
  virtual size_t read(int16_t* out, size_t frames) = 0;
};
// Frames the stream takes from its source at a time.
constexpr size_t kStreamBlockFrames = 4096;
// Plays the source at full level, replacing what the stream played; its
// first block is made here, so that the mixer starts on it at once. The old
// source is freed after the mixer let go of it. Nothing without a driver.
void stream_play(std::unique_ptr<stream_source> source);
// The same for frames made beforehand.
void stream_play(std::vector<int16_t> frames);
void stream_stop();
int stream_status();

// ---- The mixer ----------------------------------------------------------------
// Fills frames output frames (one sample for each of the driver's channels): every playing
// sample and the stream, added and clamped to 16 bits. An 8-bit sample gives
// (s - 128) * 256 * volume / 127, a 16-bit one s * volume / 127 (truncated),
// on both sides unless panned. The device's callback calls it with the lock
// held; tests call it directly.
void mix(int16_t* out, int frames);

// Tests: forget everything (no driver, default device, no samples).
void reset();

}  // namespace kit
}  // namespace platform
