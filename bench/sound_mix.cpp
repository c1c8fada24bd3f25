// The sound kit's mixer: one device buffer (1024 frames at 22050 Hz, about
// 46 ms of sound) with all six effect channels and the CD stream playing.
// The device's thread runs this once per buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/silent_device.h"
#include "platform/sound_kit.h"

namespace kit = platform::kit;

namespace {

void BM_MixSixChannelsAndStream(benchmark::State& state) {
  kvbench::SilentDevice sink;
  kit::reset();
  kit::set_device(&sink);
  kit::install_driver(22050, 8, 2);
  std::vector<uint8_t> effect(22050);
  for (size_t i = 0; i < effect.size(); ++i) effect[i] = static_cast<uint8_t>(i * 7);
  for (int c = 0; c < 6; ++c) {
    const int h = kit::allocate_sample();
    kit::set_sample_address(h, effect.data(), effect.size());
    kit::set_sample_volume(h, 100);
    kit::set_sample_loop_count(h, 0);
    kit::start_sample(h);
  }
  kit::stream_play(std::vector<int16_t>(2 * 22050 * 60, 1000));
  std::vector<int16_t> out(2 * 1024);
  for (auto _ : state) {
    kit::mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
  kit::reset();
}
BENCHMARK(BM_MixSixChannelsAndStream);

}  // namespace

BENCHMARK_MAIN();
