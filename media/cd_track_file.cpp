/*
 * Checks WAV headers and turns PCM frames into stereo 16-bit sound at another rate. A scan walks
 * the chunks and yields a cd_track_info, whose sample width and channel count the reader then
 * relies on without checking them again. The reader makes output frames on demand: each one maps
 * to a span of input frames, fetched through a one-block cache and averaged. cd_track_convert runs
 * that same reader over a whole range.
 */
#include "media/cd_track_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxChunks = 4096;
constexpr uint32_t kBlockFrames = 16384;  // input frames read at a time

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool read_at(FILE* f, long offset, void* buffer, size_t n) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(buffer, 1, n, f) == n;
}

// Every field of the format chunk: integer PCM, a rate, width and channel
// count within reach, and block size and byte rate that agree with them.
const char* check_format(const uint8_t* fmt, cd_track_info* info) {
  if (le16(fmt) != 1) return "not PCM";
  const int channels = le16(fmt + 2);
  const uint32_t rate = le32(fmt + 4), byte_rate = le32(fmt + 8);
  const int block = le16(fmt + 12), bits = le16(fmt + 14);
  if (channels < 1 || channels > CD_TRACK_MAX_CHANNELS) return "unsupported channel count";
  if (rate < CD_TRACK_MIN_RATE || rate > CD_TRACK_MAX_RATE) return "unsupported rate";
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return "unsupported sample width";
  const int sample_bytes = bits / 8;
  // 16-bit stereo at 44100 needs block 4 and byte rate 176400. The largest product, 192000 x 32,
  // fits 32 bits.
  if (block != channels * sample_bytes || byte_rate != rate * static_cast<uint32_t>(block))
    return "inconsistent block size";
  info->rate = rate;
  info->channels = channels;
  info->sample_bytes = sample_bytes;
  info->frame_bytes = block;
  return nullptr;
}

// One sample as signed 16 bits: 8-bit data is unsigned, wider data keeps
// its top 16 bits.
int32_t sample16(const uint8_t* p, int bytes) {
  switch (bytes) {
    // Maps 0 to -32768, 128 to 0 and 255 to 32512.
    case 1: return (static_cast<int32_t>(p[0]) - 128) * 256;
    case 2: return static_cast<int16_t>(le16(p));
    // Samples are little-endian, so the top 16 bits are the last two bytes: offset 1 of three,
    // offset 2 of four.
    case 3: return static_cast<int16_t>(le16(p + 1));
    default: return static_cast<int16_t>(le16(p + 2));
  }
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
  cd_track_info found;
  bool have_format = false, have_data = false;
  long data_offset = 0;
  uint32_t data_bytes = 0;
  long offset = 12;
  for (int n = 0; n < kMaxChunks && offset + 8 <= size; ++n) {
    uint8_t chunk[8];
    if (!read_at(f, offset, chunk, sizeof chunk)) return "cannot be read";
    const uint32_t length = le32(chunk + 4);
    const long body = offset + 8;
    // The loop condition keeps size - body at 0 or more, so the cast keeps its value. Passing this
    // test also puts the next offset at most one pad byte past the end.
    if (static_cast<uint64_t>(length) > static_cast<uint64_t>(size - body)) return "chunk past the end of the file";
    // Only the first format and data chunks count; either may come first, and others are stepped
    // over.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !have_format) {
      uint8_t fmt[16];
      if (length < sizeof fmt || !read_at(f, body, fmt, sizeof fmt)) return "format chunk too short";
      if (const char* problem = check_format(fmt, &found)) return problem;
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
  const uint32_t frames = data_bytes / static_cast<uint32_t>(found.frame_bytes);
  if (static_cast<uint64_t>(frames) > static_cast<uint64_t>(CD_TRACK_MAX_SECONDS) * found.rate)
    return "longer than 80 minutes";
  found.data_offset = data_offset;
  found.frames = frames;
  *info = found;
  return nullptr;
}

uint32_t cd_track_positions(const cd_track_info& info) {
  if (info.rate == 0) return 0;
  // Rounds up in 64 bits: 44101 frames at 44100 take 76 positions, the last one holding a single
  // frame.
  return static_cast<uint32_t>((static_cast<uint64_t>(info.frames) * CD_POSITIONS_PER_SECOND + info.rate - 1) /
                               info.rate);
}

uint32_t cd_track_frame_at(const cd_track_info& info, uint32_t position) {
  // The cap matters when the last position is partial: position 76 of a track with 44101 frames at
  // 44100 would otherwise be frame 44688.
  return static_cast<uint32_t>(
      std::min<uint64_t>(static_cast<uint64_t>(position) * info.rate / CD_POSITIONS_PER_SECOND, info.frames));
}

cd_track_reader::cd_track_reader(FILE* f, const cd_track_info& info, uint32_t first, uint32_t count, int rate)
    : f_(f), info_(info) {
  // An unusable argument leaves total_ at 0, so read gives nothing and failed stays false.
  if (!f || rate <= 0 || info.rate == 0 || info.frame_bytes <= 0 || first >= info.frames) return;
  first_ = first;
  count_ = std::min(count, info.frames - first);
  rate_ = static_cast<uint64_t>(rate);
  total_ = static_cast<uint64_t>(count_) * rate_ / info.rate;
}

bool cd_track_reader::frame(uint32_t i, int32_t* left, int32_t* right) {
  if (block_frames_ == 0 || i < block_start_ || i >= block_start_ + block_frames_) {
    // i counts from first_. read asks in rising order, so starting the block at the missed frame
    // costs one file read per 16384 frames.
    block_start_ = i;
    block_frames_ = std::min(kBlockFrames, count_ - i);
    block_.resize(static_cast<size_t>(block_frames_) * static_cast<size_t>(info_.frame_bytes));
    const long at = info_.data_offset + static_cast<long>(first_ + i) * info_.frame_bytes;
    if (!read_at(f_, at, block_.data(), block_.size())) {
      block_frames_ = 0;
      return false;
    }
  }
  const uint8_t* p = block_.data() + static_cast<size_t>(i - block_start_) * static_cast<size_t>(info_.frame_bytes);
  *left = sample16(p, info_.sample_bytes);
  *right = info_.channels > 1 ? sample16(p + info_.sample_bytes, info_.sample_bytes) : *left;
  return true;
}

size_t cd_track_reader::read(int16_t* out, size_t frames) {
  size_t written = 0;
  while (written < frames && next_ < total_ && !failed_) {
    const uint64_t j = next_;
    // Going from 44100 to 22050, output frame 1 averages input frames 2 and 3.
    const uint32_t a = static_cast<uint32_t>(j * info_.rate / rate_);
    uint32_t b = static_cast<uint32_t>((j + 1) * info_.rate / rate_);
    // When the rate goes up the span can be empty, so one frame is taken: from 22050 to 44100,
    // outputs 0 and 1 both give input frame 0.
    if (b <= a) b = a + 1;
    if (b > count_) b = count_;
    int64_t sum_l = 0, sum_r = 0;
    for (uint32_t i = a; i < b; ++i) {
      int32_t l, r;
      if (!frame(i, &l, &r)) {
        // Frames already written still count; the half-summed one is dropped, and the flag ends
        // all later reads.
        failed_ = true;
        return written;
      }
      sum_l += l;
      sum_r += r;
    }
    const int64_t n = b > a ? b - a : 1;
    out[2 * written] = static_cast<int16_t>(sum_l / n);
    out[2 * written + 1] = static_cast<int16_t>(sum_r / n);
    ++written;
    ++next_;
  }
  return written;
}

bool cd_track_convert(FILE* f, const cd_track_info& info, uint32_t first, uint32_t count, int rate,
                      std::vector<int16_t>* out) {
  out->clear();
  cd_track_reader reader(f, info, first, count, rate);
  out->resize(static_cast<size_t>(reader.total()) * 2);
  const size_t got = reader.read(out->data(), static_cast<size_t>(reader.total()));
  if (reader.failed()) {
    // All or nothing: a short file leaves no partial sound behind.
    out->clear();
    return false;
  }
  out->resize(got * 2);
  return true;
}
