// A CD track file ("cd\trackNN.wav"): the header check, then every frame
// converted to the output rates from the start and from the middle, at once
// and block by block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "media/cd_track_file.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

struct closer {
  FILE* f;
  ~closer() {
    if (f) std::fclose(f);
  }
};

void read_track(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  closer file{size ? fmemopen(bytes.data(), size, "rb") : std::tmpfile()};
  if (!file.f) return;
  cd_track_info info;
  if (cd_track_scan(file.f, &info) != nullptr) return;
  // The frames lie inside the input.
  if (info.data_offset < 12 || info.frame_bytes != info.channels * info.sample_bytes ||
      static_cast<uint64_t>(info.data_offset) + static_cast<uint64_t>(info.frames) * info.frame_bytes > size)
    __builtin_trap();
  // The frames converted stay few enough for a quick run: the first ones
  // (a whole short track), then some from the middle, at every output rate.
  constexpr uint32_t kSpan = 1u << 12;
  const uint32_t head = info.frames < kSpan ? info.frames : kSpan;
  std::vector<int16_t> out;
  for (int rate : {44100, 22050, 11025, 8000}) {
    if (!cd_track_convert(file.f, info, 0, head, rate, &out)) __builtin_trap();
    const uint64_t expected = static_cast<uint64_t>(head) * static_cast<uint64_t>(rate) / info.rate;
    if (out.size() != expected * 2) __builtin_trap();
  }
  const uint32_t first = info.frames / 3, count = (info.frames / 2 + 1 < kSpan ? info.frames / 2 + 1 : kSpan);
  if (!cd_track_convert(file.f, info, first, count, 22050, &out)) __builtin_trap();
  // Block by block gives the same frames as all at once.
  cd_track_reader reader(file.f, info, first, count, 22050);
  std::vector<int16_t> pieces, piece(2 * 97);
  while (size_t n = reader.read(piece.data(), 97)) pieces.insert(pieces.end(), piece.begin(), piece.begin() + 2 * n);
  if (reader.failed() || pieces != out) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The track reader has no numbered checks; one that fails is a fault.
  if (kvfuzz::guarded([&] { read_track(data, size); }) != 0) __builtin_trap();
  return 0;
}
