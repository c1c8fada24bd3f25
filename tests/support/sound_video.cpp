/*
 * Makes interleaved PCM from a seed, as a sine tone or as noise, and encodes it with plain
 * one-colour frames into a video. The PCM handed to sound_video must be in the same format that is
 * passed with it.
 */
#include "tests/support/sound_video.h"

#include <cmath>
#include <random>

namespace kvtest {

std::vector<uint8_t> test_pcm(const mkdata::SmkAudioFormat& f, size_t samples, uint32_t seed, bool noisy) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  const int channels = f.stereo ? 2 : 1;
  for (size_t k = 0; k < samples; ++k)
    for (int c = 0; c < channels; ++c) {
      // The level stays within -0.8..0.8, giving at most 24000 either way in 16 bits and 32..224
      // in 8 bits. The second channel swings twice as fast as the first.
      const double level = std::sin(0.002 * static_cast<double>(k) * (c + 1) + seed) * 0.8;
      if (f.sixteen) {
        const uint32_t v = noisy ? rng() & 0xFFFF : static_cast<uint32_t>(static_cast<int32_t>(level * 30000)) & 0xFFFF;
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
      } else {
        out.push_back(noisy ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(128 + level * 120));
      }
    }
  return out;
}

std::vector<uint8_t> sound_video(const mkdata::SmkAudioFormat& f, const std::vector<uint8_t>& pcm, size_t count,
                                 int32_t frame_rate, double lead, int track, bool ring) {
  mkdata::SmkOptions o;
  o.ring_frame = ring;
  o.width = 16;
  o.height = 16;
  o.frame_rate = frame_rate;
  std::vector<mkdata::SmkFrame> frames(count);
  for (size_t k = 0; k < count; ++k) {
    // The 256 pixels are the 16 x 16 picture. Palette entry 200 becomes {8, 50, 7}.
    frames[k].pixels.assign(256, sound_video_colour(k));
    for (size_t i = 0; i < 256; ++i)
      frames[k].palette[i] = {static_cast<uint8_t>(i & 63), static_cast<uint8_t>((i >> 2) & 63), 7};
  }
  if (!pcm.empty()) mkdata::smk_add_audio_track(o, frames, track, f, pcm, lead);
  return mkdata::encode_smk(o, frames);
}

}  // namespace kvtest
