// A sound output for tests: the sound kit mixes into it only when the test
// pulls frames, so mixed samples are checked without a device or a thread.
#pragma once
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "platform/sound_kit.h"

namespace kvtest {

class AudioSink final : public platform::audio_device {
 public:
  using format = std::tuple<int, int, int>;  // rate, bits, channels

  // Becomes the kit's device (the kit is reset first and after).
  explicit AudioSink(std::set<format> refused = {});
  ~AudioSink() override;
  AudioSink(const AudioSink&) = delete;
  AudioSink& operator=(const AudioSink&) = delete;

  bool open(int rate, int bits, int channels, platform::audio_mixer mixer, void* user) override;
  void close() override;
  void lock() override;
  void unlock() override;

  // Runs the mixer for that many frames; the interleaved samples.
  std::vector<int16_t> pull(int frames);
  // The formats asked for, in order.
  const std::vector<format>& opens() const { return opens_; }
  bool is_open() const { return open_; }
  int locks() const { return locks_; }
  // Makes every later lock() throw (a failing CD or sound layer).
  void throw_on_lock(bool on) { throw_on_lock_ = on; }

 private:
  std::set<format> refused_;
  std::vector<format> opens_;
  bool open_ = false;
  int channels_ = 0;
  int locks_ = 0;
  bool throw_on_lock_ = false;
};

}  // namespace kvtest
