// The video encoder's audio tracks: samples cut into one chunk per frame,
// raw or compressed. A compressed chunk holds its decoded length, then the
// present, stereo and 16-bit bits, one byte tree per byte lane (each after a
// spare bit), the first sample raw and one coded delta per lane for every
// further sample (see media/smk_audio.h for the layout the game reads).
#pragma once
#include <cstdint>
#include <vector>

#include "tools/builder/video/smk_encoder.h"

namespace mkdata {

struct SmkAudioFormat {
  uint32_t rate = 22050;  // Hz, 1 to 16777215
  bool sixteen = false;   // 16-bit signed samples, else 8-bit unsigned
  bool stereo = false;    // left, right
  bool packed = true;     // compressed chunks, else raw
  uint32_t sample_bytes() const { return (sixteen ? 2u : 1u) * (stereo ? 2u : 1u); }
};

// The header's audio_rate word of a present track of that format.
uint32_t smk_audio_rate_word(const SmkAudioFormat& format);

// One chunk's bytes after its length word. pcm: whole samples, little-endian,
// left before right. Throws std::invalid_argument for no samples or a part
// sample.
std::vector<uint8_t> smk_audio_chunk(const SmkAudioFormat& format, const std::vector<uint8_t>& pcm);

// Gives the frames a track: frame k carries the samples of its period, the
// first frame also `lead_seconds` of sound ahead, the last frame whatever is
// left; frames past the end of the samples carry none. Sets the track's
// audio_rate and, when 0, its audio_size (half a second).
void smk_add_audio_track(SmkOptions& options, std::vector<SmkFrame>& frames, int track, const SmkAudioFormat& format,
                         const std::vector<uint8_t>& pcm, double lead_seconds = 0);

}  // namespace mkdata
