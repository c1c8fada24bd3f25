// Videos with sound for the tests, made by the builder's encoder: small
// pictures that change every frame and one audio track of given samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/builder/video/smk_audio_encoder.h"

namespace kvtest {

// `samples` sample frames of the format: a slowly wandering tone, or noise
// that uses every byte value.
std::vector<uint8_t> test_pcm(const mkdata::SmkAudioFormat& format, size_t samples, uint32_t seed, bool noisy);

// A 16 x 16 video of `frames` frames at frame_rate (the header's field) whose
// track `track` carries the samples (none when empty), `lead` seconds of them
// ahead in the first frame; with `ring`, a ring frame follows the last.
std::vector<uint8_t> sound_video(const mkdata::SmkAudioFormat& format, const std::vector<uint8_t>& pcm,
                                 size_t frames, int32_t frame_rate, double lead = 0, int track = 0,
                                 bool ring = false);

// The picture every frame k of sound_video shows: all pixels k + 1.
inline uint8_t sound_video_colour(size_t k) { return static_cast<uint8_t>(k + 1); }

}  // namespace kvtest
