// An output device for the benchmarks: it opens and never calls the mixer,
// so the benchmark calls it itself.
#pragma once
#include "platform/sound_kit.h"

namespace kvbench {

class SilentDevice final : public platform::audio_device {
 public:
  bool open(int, int, int, platform::audio_mixer, void*) override { return true; }
  void close() override {}
  void lock() override {}
  void unlock() override {}
};

}  // namespace kvbench
