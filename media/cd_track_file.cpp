#include "media/cd_track_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxChunks = 4096;

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool read_at(FILE* f, long offset, void* buffer, size_t n) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(buffer, 1, n, f) == n;
}

const char* check_format(const uint8_t* fmt) {
  if (le16(fmt) != 1) return "not PCM";
  if (le16(fmt + 2) != 2) return "not stereo";
  if (le32(fmt + 4) != static_cast<uint32_t>(CD_TRACK_RATE)) return "not 44100 Hz";
  if (le16(fmt + 14) != 16) return "not 16-bit";
  if (le16(fmt + 12) != CD_FRAME_BYTES || le32(fmt + 8) != CD_TRACK_RATE * CD_FRAME_BYTES)
    return "inconsistent block size";
  return nullptr;
}

}  // namespace

const char* cd_track_scan(FILE* f, cd_track_info* info) {
  *info = cd_track_info{};
  if (!f || std::fseek(f, 0, SEEK_END) != 0) return "cannot be read";
  const long size = std::ftell(f);
  uint8_t header[12];
  if (size < 12 || !read_at(f, 0, header, sizeof header)) return "too short";
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
    return "not a RIFF WAVE file";
  bool have_format = false, have_data = false;
  long data_offset = 0;
  uint32_t data_bytes = 0;
  long offset = 12;
  for (int n = 0; n < kMaxChunks && offset + 8 <= size; ++n) {
    uint8_t chunk[8];
    if (!read_at(f, offset, chunk, sizeof chunk)) return "cannot be read";
    const uint32_t length = le32(chunk + 4);
    const long body = offset + 8;
    if (static_cast<uint64_t>(length) > static_cast<uint64_t>(size - body)) return "chunk past the end of the file";
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !have_format) {
      uint8_t fmt[16];
      if (length < sizeof fmt || !read_at(f, body, fmt, sizeof fmt)) return "format chunk too short";
      if (const char* problem = check_format(fmt)) return problem;
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !have_data) {
      data_offset = body;
      data_bytes = length;
      have_data = true;
    }
    if (have_format && have_data) break;
    // Chunks are padded to an even length.
    offset = body + static_cast<long>(length) + static_cast<long>(length & 1u);
  }
  if (!have_format) return "no format chunk";
  if (!have_data) return "no data chunk";
  const uint32_t frames = data_bytes / CD_FRAME_BYTES;
  if (frames > CD_TRACK_MAX_FRAMES) return "longer than 80 minutes";
  info->data_offset = data_offset;
  info->frames = frames;
  return nullptr;
}

bool cd_track_convert(FILE* f, const cd_track_info& info, uint32_t first, uint32_t count, int rate,
                      std::vector<int16_t>* out) {
  out->clear();
  if (!f || rate <= 0 || first >= info.frames) return true;
  if (count > info.frames - first) count = info.frames - first;
  const uint64_t out_frames = static_cast<uint64_t>(count) * static_cast<uint64_t>(rate) / CD_TRACK_RATE;
  out->reserve(static_cast<size_t>(out_frames) * 2);

  // Input frames are read in blocks; indices only ever grow.
  constexpr uint32_t kBlock = 16384;
  std::vector<uint8_t> block(kBlock * CD_FRAME_BYTES);
  uint32_t block_start = 0, block_frames = 0;
  bool loaded = false;
  auto frame = [&](uint32_t i, int32_t* l, int32_t* r) {
    if (!loaded || i < block_start || i >= block_start + block_frames) {
      block_start = i;
      block_frames = std::min(kBlock, count - i);
      const long at = info.data_offset + static_cast<long>(first + i) * CD_FRAME_BYTES;
      if (!read_at(f, at, block.data(), static_cast<size_t>(block_frames) * CD_FRAME_BYTES)) return false;
      loaded = true;
    }
    const uint8_t* p = block.data() + static_cast<size_t>(i - block_start) * CD_FRAME_BYTES;
    *l = static_cast<int16_t>(le16(p));
    *r = static_cast<int16_t>(le16(p + 2));
    return true;
  };
  for (uint64_t j = 0; j < out_frames; ++j) {
    const uint32_t a = static_cast<uint32_t>(j * CD_TRACK_RATE / static_cast<uint64_t>(rate));
    uint32_t b = static_cast<uint32_t>((j + 1) * CD_TRACK_RATE / static_cast<uint64_t>(rate));
    if (b <= a) b = a + 1;
    if (b > count) b = count;
    int64_t sum_l = 0, sum_r = 0;
    for (uint32_t i = a; i < b; ++i) {
      int32_t l, r;
      if (!frame(i, &l, &r)) {
        out->clear();
        return false;
      }
      sum_l += l;
      sum_r += r;
    }
    const int64_t n = b - a;
    out->push_back(static_cast<int16_t>(sum_l / n));
    out->push_back(static_cast<int16_t>(sum_r / n));
  }
  return true;
}
