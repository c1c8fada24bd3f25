/*
 * Puts itself in as the sound kit's device, so that nothing is mixed into it until pull asks for
 * frames on the caller's own thread.
 */
#include "tests/support/audio_sink.h"

#include <stdexcept>

namespace kvtest {

AudioSink::AudioSink(std::set<format> refused) : refused_(std::move(refused)) {
  platform::kit::reset();
  platform::kit::set_device(this);
}

AudioSink::~AudioSink() { platform::kit::reset(); }

bool AudioSink::open(int rate, int bits, int channels, platform::audio_mixer, void*) {
  // Recorded before the refusal, so opens() lists refused formats too.
  opens_.emplace_back(rate, bits, channels);
  if (refused_.count({rate, bits, channels})) return false;
  open_ = true;
  channels_ = channels;
  return true;
}

void AudioSink::close() { open_ = false; }

void AudioSink::lock() {
  if (throw_on_lock_) throw std::runtime_error("sound device failed");
  ++locks_;
}

void AudioSink::unlock() {}

std::vector<int16_t> AudioSink::pull(int frames) {
  // Two channels are assumed until an open has succeeded.
  std::vector<int16_t> out(static_cast<size_t>(frames) * static_cast<size_t>(channels_ ? channels_ : 2));
  platform::kit::mix(out.data(), frames);
  return out;
}

}  // namespace kvtest
