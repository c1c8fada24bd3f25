// Audio chunks of the video encoder: raw samples, or byte-tree coded deltas.
#include "tools/builder/video/smk_audio_encoder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "base/byte_io.h"
#include "tools/builder/video/smk_writer.h"

namespace mkdata {
namespace {

// These flags sit above the low 24 bits of the rate word, so a rate of at most 16777215 Hz never
// runs into them.
constexpr uint32_t kPresent = 1u << 30, kStereo = 1u << 28, kSixteen = 1u << 29, kPacked = 1u << 31;

// The samples of one channel as unsigned values of 8 or 16 bits.
std::vector<uint32_t> channel(const SmkAudioFormat& f, const std::vector<uint8_t>& pcm, int which) {
  // A step spans the sample of all channels, a width that of one. For 16-bit stereo, channel 1
  // starts at byte 2 and moves on by 4.
  const uint32_t step = f.sample_bytes(), width = f.sixteen ? 2 : 1;
  std::vector<uint32_t> out;
  for (size_t k = which * width; k + width <= pcm.size(); k += step)
    out.push_back(f.sixteen ? pcm[k] | uint32_t{pcm[k + 1]} << 8 : pcm[k]);
  return out;
}

// A byte tree over the values that occur (one leaf of value 0 when none does).
SmkHuffman byte_tree(const std::vector<uint8_t>& values) {
  std::array<uint64_t, 256> counts{};
  for (uint8_t v : values) ++counts[v];
  std::vector<std::pair<uint32_t, uint64_t>> leaves;
  for (uint32_t v = 0; v < 256; ++v)
    if (counts[v]) leaves.emplace_back(v, counts[v]);
  // A chunk of a single sample has no deltas, yet the stream still needs a tree for each lane.
  if (leaves.empty()) leaves.emplace_back(0, 1);
  return SmkHuffman(leaves);
}

}  // namespace

uint32_t smk_audio_rate_word(const SmkAudioFormat& f) {
  // For example, packed 8-bit mono at 22050 Hz gives 0xC0005622.
  return (f.rate & 0xFFFFFF) | kPresent | (f.stereo ? kStereo : 0) | (f.sixteen ? kSixteen : 0) |
         (f.packed ? kPacked : 0);
}

std::vector<uint8_t> smk_audio_chunk(const SmkAudioFormat& f, const std::vector<uint8_t>& pcm) {
  if (pcm.empty() || pcm.size() % f.sample_bytes()) throw std::invalid_argument("audio samples");
  if (!f.packed) return pcm;

  // One lane of deltas per tree: left (low, high), then right (low, high).
  const int channels = f.stereo ? 2 : 1;
  std::vector<std::vector<uint32_t>> samples;
  for (int c = 0; c < channels; ++c) samples.push_back(channel(f, pcm, c));
  const uint32_t mask = f.sixteen ? 0xFFFF : 0xFF;
  std::vector<std::vector<uint8_t>> lanes;
  for (int c = 0; c < channels; ++c) {
    std::vector<uint8_t> low, high;
    for (size_t k = 1; k < samples[c].size(); ++k) {
      // The difference wraps to the sample width, so it needs no sign: in 8 bits, 250 followed by
      // 5 gives 11, and adding 11 to 250 modulo 256 gives 5 again. Signed 16-bit samples work the
      // same way on their bit patterns.
      const uint32_t d = (samples[c][k] - samples[c][k - 1]) & mask;
      low.push_back(static_cast<uint8_t>(d));
      high.push_back(static_cast<uint8_t>(d >> 8));
    }
    // The order of pushing fixes the order of the trees and of the codes below, as lanes and trees
    // share an index.
    lanes.push_back(std::move(low));
    if (f.sixteen) lanes.push_back(std::move(high));
  }
  std::vector<SmkHuffman> trees;
  for (const auto& lane : lanes) trees.push_back(byte_tree(lane));

  SmkBitWriter w;
  w.put_bit(1);
  w.put_bit(f.stereo);
  w.put_bit(f.sixteen);
  for (const SmkHuffman& t : trees) {
    w.put_bit(1);
    smk_put_byte_tree(w, t);
  }
  // The first sample: right before left, high byte before low.
  for (int c = channels - 1; c >= 0; --c) {
    if (f.sixteen) w.put(samples[c][0] >> 8, 8);
    w.put(samples[c][0] & 0xFF, 8);
  }
  // The lanes are interleaved, one code from each per sample, because the deltas of all lanes are
  // needed before the next sample can be rebuilt.
  for (size_t k = 0; k + 1 < samples[0].size(); ++k)
    for (size_t t = 0; t < lanes.size(); ++t) trees[t].put(w, lanes[t][k]);

  std::vector<uint8_t> chunk;
  // This is the size of the decoded samples, not of the packed bits after it.
  kv::append_u32le(chunk, static_cast<uint32_t>(pcm.size()));
  const std::vector<uint8_t> bits = w.bytes();
  chunk.insert(chunk.end(), bits.begin(), bits.end());
  return chunk;
}

void smk_add_audio_track(SmkOptions& o, std::vector<SmkFrame>& frames, int track, const SmkAudioFormat& f,
                         const std::vector<uint8_t>& pcm, double lead_seconds) {
  if (track < 0 || track > 6 || frames.empty() || pcm.size() % f.sample_bytes())
    throw std::invalid_argument("audio track");
  const uint64_t step = f.sample_bytes();
  const uint64_t total = pcm.size() / step;
  // The period is in units of 10 us: a rate of 100 (ms) becomes 10000, and -8333 becomes 8333.
  // Widening before the negation keeps the lowest int32_t from overflowing.
  const uint64_t period = o.frame_rate > 0 ? uint64_t(o.frame_rate) * 100 : uint64_t(-int64_t{o.frame_rate});
  const uint64_t lead = static_cast<uint64_t>(lead_seconds * f.rate);
  // Samples up to the start of frame k.
  auto start = [&](uint64_t k) {
    if (k == 0) return uint64_t{0};
    // Unpaced video has no clock to cut by, so the first frame takes all the sound.
    if (period == 0) return total;
    // Each start is worked out from k, not added up, so rounding does not build up. At 22050 Hz,
    // period 8333 and a lead of 0.25 s (5512 samples), frame 1 starts at 1837 + 5512 = 7349, which
    // is what frame 0 carries.
    return std::min(total, k * period * f.rate / 100000 + lead);
  };
  for (size_t k = 0; k < frames.size(); ++k) {
    const uint64_t from = start(k), to = k + 1 == frames.size() ? total : start(k + 1);
    // An empty range is skipped because smk_audio_chunk throws for no samples.
    if (to > from)
      frames[k].audio[track] = smk_audio_chunk(
          f, std::vector<uint8_t>(pcm.begin() + static_cast<ptrdiff_t>(from * step),
                                  pcm.begin() + static_cast<ptrdiff_t>(to * step)));
  }
  o.audio_rate[track] = smk_audio_rate_word(f);
  if (o.audio_size[track] == 0) o.audio_size[track] = f.rate * f.sample_bytes() / 2;
}

}  // namespace mkdata
