// Decoding speed of video sound: one second of compressed audio (coded by
// the data builder's encoder) decoded into a ring, as each frame's chunk is
// when it is fed. The player decodes on the program's thread between
// pictures, so a second of sound must take a small part of a second:
// goal at least 100 times real time for 44100 Hz 16-bit stereo.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/record_layout.h"
#include "media/smk_audio.h"
#include "tools/builder/video/smk_audio_encoder.h"

namespace {

// A chord with a little noise, one second long.
std::vector<uint8_t> second_of_sound(const mkdata::SmkAudioFormat& f) {
  std::vector<uint8_t> pcm;
  uint32_t seed = 7;
  const int channels = f.stereo ? 2 : 1;
  for (uint32_t k = 0; k < f.rate; ++k)
    for (int c = 0; c < channels; ++c) {
      seed = seed * 1103515245u + 12345u;
      const double t = static_cast<double>(k) / f.rate;
      const double v = 0.3 * std::sin(2 * 3.14159265 * 220 * t) + 0.2 * std::sin(2 * 3.14159265 * (330 + 110 * c) * t) +
                       0.02 * ((seed >> 16) / 32768.0 - 1);
      if (f.sixteen) {
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(v * 32767));
        pcm.push_back(static_cast<uint8_t>(s));
        pcm.push_back(static_cast<uint8_t>(s >> 8));
      } else {
        pcm.push_back(static_cast<uint8_t>(128 + v * 127));
      }
    }
  return pcm;
}

void decode_second(benchmark::State& state, bool sixteen, bool stereo, uint32_t rate) {
  mkdata::SmkAudioFormat f;
  f.rate = rate;
  f.sixteen = sixteen;
  f.stereo = stereo;
  const std::vector<uint8_t> pcm = second_of_sound(f);
  const std::vector<uint8_t> chunk = mkdata::smk_audio_chunk(f, pcm);
  const uint32_t length = static_cast<uint32_t>(kv::get_le(chunk.data(), 4));
  std::vector<uint32_t> scratch(kSmkAudioScratch / 4);
  std::vector<uint8_t> ring(256 * 1024);
  for (auto _ : state) {
    const uint32_t n = smk_decode_audio(chunk.data() + 4, static_cast<uint32_t>(chunk.size() - 4), length,
                                        scratch.data(), ring.data(), ring.data() + ring.size(), ring.data());
    benchmark::DoNotOptimize(n);
  }
  // Seconds of sound per second.
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["packed_ratio"] = static_cast<double>(chunk.size()) / pcm.size();
}

void BM_AudioDecode16Stereo44100(benchmark::State& s) { decode_second(s, true, true, 44100); }
void BM_AudioDecode16Mono22050(benchmark::State& s) { decode_second(s, true, false, 22050); }
void BM_AudioDecode8Mono22050(benchmark::State& s) { decode_second(s, false, false, 22050); }
BENCHMARK(BM_AudioDecode16Stereo44100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioDecode16Mono22050)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioDecode8Mono22050)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
