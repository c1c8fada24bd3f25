// Decoding speed of the video player: a 640 x 480 drawn animation, coded
// by the data builder's encoder with full blocks only (no skips, no fills:
// every pixel pair comes from the stream), decoded frame after frame into a
// buffer in memory. Goal: at least 20 times real time at 24 frames a second,
// that is 480 frames a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "platform/paths.h"
#include "tools/builder/video/smk_encoder.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;
constexpr int kFrames = 48;  // two seconds at 24 frames a second

// A sky shaded from top to bottom, a sun and three planets moving across
// it, drawn in a 64-colour ramp palette; grainy: every pixel dithered by a
// random step (far more distinct pixel pairs, longer codes).
std::vector<mkdata::SmkFrame> animation(bool grainy) {
  uint32_t seed = 12345;
  mkdata::SmkPalette palette{};
  for (int i = 0; i < 256; ++i)
    palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i & 63), static_cast<uint8_t>((i * 3 / 4) & 63),
                                       static_cast<uint8_t>(63 - (i & 63))};
  std::vector<mkdata::SmkFrame> frames(kFrames);
  for (int f = 0; f < kFrames; ++f) {
    mkdata::SmkFrame& fr = frames[static_cast<size_t>(f)];
    fr.palette = palette;
    fr.pixels.resize(size_t{kWidth} * kHeight);
    const double t = 2 * 3.14159265358979 * f / kFrames;
    const double cx[4] = {320 + 200 * std::cos(t), 100 + 4.0 * f, 500 - 3.0 * f, 320};
    const double cy[4] = {240 + 120 * std::sin(t), 300, 120 + 2.0 * f, 420 - 2.0 * f};
    const double r[4] = {70, 40, 55, 30};
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        int c = 8 + static_cast<int>(y) / 20;  // the sky
        for (int k = 0; k < 4; ++k) {
          const double dx = x - cx[k], dy = y - cy[k], d = std::sqrt(dx * dx + dy * dy);
          if (d < r[k]) c = 64 * (k + 1) - 1 - static_cast<int>(40 * d / r[k]);
        }
        if (grainy) {
          seed = seed * 1103515245u + 12345u;
          c += static_cast<int>(seed >> 29);
        }
        fr.pixels[size_t{y} * kWidth + x] = static_cast<uint8_t>(c);
      }
  }
  return frames;
}

struct Video {
  std::string folder;
  video* v = nullptr;
  std::vector<uint8_t> screen = std::vector<uint8_t>(size_t{kWidth} * kHeight);
  explicit Video(bool grainy) {
    mkdata::SmkOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.frame_rate = -4166;  // 24 frames a second
    o.full_blocks_only = true;
    const std::vector<uint8_t> file = mkdata::encode_smk(o, animation(grainy));
    folder = (std::filesystem::temp_directory_path() / (grainy ? "kv_bench_video_grainy" : "kv_bench_video")).string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/anim.smk", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    platform::set_base_dir(folder);
    v = smk_open(0, SMK_WHOLE_FILE, "anim.smk");
    if (v) smk_set_target(0, screen.data(), kHeight, kWidth, 0, 0, v);
    std::printf("%s video: %u frames, %zu bytes (%.2f bytes a pixel)\n", grainy ? "grainy" : "drawn", kFrames, file.size(),
                static_cast<double>(file.size()) / (double(kWidth) * kHeight * kFrames));
  }
  ~Video() {
    smk_close(v);
    std::filesystem::remove_all(folder);
  }
};

void BM_DecodeFullBlocks640x480(benchmark::State& state) {
  static Video drawn(false), grainy(true);
  Video& video = state.range(0) ? grainy : drawn;
  if (!video.v) {
    state.SkipWithError("the video did not open");
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) {
    smk_decode_frame(video.v);
    smk_advance(video.v);
    benchmark::DoNotOptimize(video.screen.data());
    ++frames;
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["times_real_time_at_24"] =
      benchmark::Counter(static_cast<double>(frames) / 24.0, benchmark::Counter::kIsRate);
}
// 0: the drawn animation; 1: the same, grainy.
BENCHMARK(BM_DecodeFullBlocks640x480)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
