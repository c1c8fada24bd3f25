// CD audio track files: "cd\trackNN.wav", RIFF WAVE with integer PCM data of
// any rate, sample width (8 to 32 bits) and channel count. The reader checks
// the header and every chunk against the file's size, and converts the
// frames, as they are asked for, to stereo 16-bit at the output's rate.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// An audio CD's own rate: positions count 1/75 s.
constexpr int CD_TRACK_RATE = 44100;
constexpr int CD_POSITIONS_PER_SECOND = 75;
// Frames of one 1/75 s CD position at the CD's rate.
constexpr int CD_FRAMES_PER_POSITION = CD_TRACK_RATE / CD_POSITIONS_PER_SECOND;
// The longest track taken: 80 minutes (in frames at the CD's rate).
constexpr uint32_t CD_TRACK_MAX_SECONDS = 80u * 60u;
constexpr uint32_t CD_TRACK_MAX_FRAMES = CD_TRACK_MAX_SECONDS * CD_TRACK_RATE;
// The rates, widths and channel counts taken.
constexpr uint32_t CD_TRACK_MIN_RATE = 1000, CD_TRACK_MAX_RATE = 192000;
constexpr int CD_TRACK_MAX_CHANNELS = 8;

struct cd_track_info {
  long data_offset = 0;     // file offset of the first frame
  uint32_t frames = 0;      // whole frames (a partial last frame is cut)
  uint32_t rate = 0;        // frames a second
  int channels = 0;         // 1 .. CD_TRACK_MAX_CHANNELS (the first two play)
  int sample_bytes = 0;     // 1 (unsigned) .. 4 (signed)
  int frame_bytes = 0;      // channels x sample_bytes
};

// Reads the header of an open track file. Null when the track is good (info
// filled in), else what is wrong with it.
const char* cd_track_scan(FILE* f, cd_track_info* info);

// The 1/75 s positions the track takes (a started one counts whole), and
// the first frame of position p of the track.
uint32_t cd_track_positions(const cd_track_info& info);
uint32_t cd_track_frame_at(const cd_track_info& info, uint32_t position);

// Frames first .. first + count - 1 of a scanned track converted to `rate`
// frames a second (each output frame the mean of the input frames it
// covers), stereo 16-bit, read from the file piece by piece as they are
// asked for. The file stays the caller's and must outlive the reader.
class cd_track_reader {
 public:
  cd_track_reader(FILE* f, const cd_track_info& info, uint32_t first, uint32_t count, int rate);
  // Up to `frames` output frames, interleaved, into out; the frames written
  // (0 at the end, or once the file has read short).
  size_t read(int16_t* out, size_t frames);
  // The output frames the range gives, and whether the file read short.
  uint64_t total() const { return total_; }
  bool failed() const { return failed_; }

 private:
  bool frame(uint32_t i, int32_t* left, int32_t* right);
  FILE* f_;
  cd_track_info info_;
  uint32_t first_ = 0, count_ = 0;
  uint64_t rate_ = 0, total_ = 0, next_ = 0;
  bool failed_ = false;
  std::vector<uint8_t> block_;
  uint32_t block_start_ = 0, block_frames_ = 0;
};

// The whole range at once (the reader above run to its end). False when the
// file reads short.
bool cd_track_convert(FILE* f, const cd_track_info& info, uint32_t first, uint32_t count, int rate,
                      std::vector<int16_t>* out);
