// CD audio track files: "cd\trackNN.wav", RIFF WAVE with PCM data at 44100
// frames a second, 16-bit, stereo (an audio CD's own sample format). The
// reader checks the header and every chunk against the file's size, and
// converts the frames to the output's rate.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

constexpr int CD_TRACK_RATE = 44100;
constexpr int CD_FRAME_BYTES = 4;
// Frames of one 1/75 s CD position.
constexpr int CD_FRAMES_PER_POSITION = CD_TRACK_RATE / 75;
// The longest track taken: 80 minutes.
constexpr uint32_t CD_TRACK_MAX_FRAMES = 80u * 60u * CD_TRACK_RATE;

struct cd_track_info {
  long data_offset = 0;  // file offset of the first frame
  uint32_t frames = 0;   // whole frames (a partial last frame is cut)
};

// Reads the header of an open track file. Null when the track is good (info
// filled in), else what is wrong with it.
const char* cd_track_scan(FILE* f, cd_track_info* info);

// Reads frames first .. first + count - 1 of a scanned track and converts
// them to `rate` frames a second (each output frame the mean of the input
// frames it covers), interleaved stereo. False when the file reads short.
bool cd_track_convert(FILE* f, const cd_track_info& info, uint32_t first, uint32_t count, int rate,
                      std::vector<int16_t>* out);
