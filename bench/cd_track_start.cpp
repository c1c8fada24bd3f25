// Starting a disc track: a ten-minute CD-format track (44100 Hz, 16-bit
// stereo) begins to play at 22050 Hz. Only its first block is converted when
// it starts; the rest follows as the mixer plays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "media/cd_disc.h"
#include "platform/paths.h"
#include "bench/silent_device.h"
#include "platform/sound_kit.h"

namespace kit = platform::kit;

namespace {

void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}
void put16(std::string& s, uint32_t v) {
  for (int i = 0; i < 2; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}

// A folder with cd/track02.wav of ten minutes (a sparse file of silence).
std::filesystem::path ten_minute_disc() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_bench_cd";
  std::filesystem::create_directories(dir / "cd");
  const uint32_t data = 10u * 60u * 44100u * 4u;
  std::string h = "RIFF";
  put32(h, 36 + data);
  h += "WAVEfmt ";
  put32(h, 16);
  put16(h, 1);
  put16(h, 2);
  put32(h, 44100);
  put32(h, 44100 * 4);
  put16(h, 4);
  put16(h, 16);
  h += "data";
  put32(h, data);
  const std::filesystem::path track = dir / "cd" / "track02.wav";
  std::ofstream(track, std::ios::binary).write(h.data(), static_cast<std::streamsize>(h.size()));
  std::filesystem::resize_file(track, h.size() + data);
  return dir;
}

void BM_StartATenMinuteTrack(benchmark::State& state) {
  const std::filesystem::path dir = ten_minute_disc();
  kvbench::SilentDevice sink;
  kit::reset();
  kit::set_device(&sink);
  kit::install_driver(22050, 8, 2);
  platform::set_base_dir(dir.string());
  cd_drive& cd = the_cd_drive();
  cd.open();
  uint32_t start = 0, end = 0;
  cd.track_info(2, &start, &end);
  for (auto _ : state) {
    cd.play(start, end);
    benchmark::DoNotOptimize(cd.status());
    cd.stop();
  }
  cd.close();
  platform::set_base_dir(".");
  kit::reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartATenMinuteTrack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
