/*
 * Mixes tones and noise into a buffer of float samples and encodes the result as bytes. tone() and
 * noise() add to what is already there, so sounds layer in any order, while tremolo() and
 * normalise() rescale the whole buffer and belong after the mixing. The encoders clip to -1..1, so
 * a loud mix needs normalise() first.
 */
#include "tools/builder/sound/synth.h"

#include <algorithm>
#include <cmath>

#include "tools/builder/mkdata.h"

namespace mkdata::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

double wave_value(Wave w, double phase) {  // phase in cycles, 0..1
  switch (w) {
    case Wave::Square: return phase < 0.5 ? 1.0 : -1.0;
    case Wave::Saw: return 2.0 * phase - 1.0;
    case Wave::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    default: return std::sin(kTwoPi * phase);
  }
}

double envelope(const Envelope& env, double t, double dur) {
  double level = 1.0;
  if (env.attack > 0 && t < env.attack) level = t / env.attack;
  const double left = dur - t;
  if (env.release > 0 && left < env.release) level = std::min(level, std::max(0.0, left / env.release));
  return level;
}

}  // namespace

Buffer::Buffer(int rate, double seconds)
    : rate_(rate), samples_(static_cast<size_t>(std::lround(rate * seconds)), 0.0f) {}

void Buffer::tone(double start, double dur, double f0, double f1, Wave wave, double amp, Envelope env) {
  const size_t first = static_cast<size_t>(std::max(0.0, start) * rate_);
  const size_t count = static_cast<size_t>(dur * rate_);
  double phase = 0.0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / rate_;
    // The ratio is raised to the elapsed fraction, so both frequencies must be above zero. A sweep
    // from 900 to 300 Hz passes about 520 Hz halfway, not 600.
    const double f = f0 * std::pow(f1 / f0, t / dur);
    samples_[first + i] += static_cast<float>(amp * envelope(env, t, dur) * wave_value(wave, phase));
    // Summing the phase step by step keeps the wave continuous while f changes; the wrap keeps it
    // in the 0..1 that wave_value() expects.
    phase += f / rate_;
    phase -= std::floor(phase);
  }
}

void Buffer::noise(double start, double dur, double cutoff, double amp, uint32_t seed, Envelope env) {
  const size_t first = static_cast<size_t>(std::max(0.0, start) * rate_);
  const size_t count = static_cast<size_t>(dur * rate_);
  const double a = 1.0 - std::exp(-kTwoPi * cutoff / rate_);
  double y = 0.0;
  uint32_t state = seed * 2654435761u + 1u;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    y += a * (white - y);
    const double t = static_cast<double>(i) / rate_;
    // The low-pass weakens the noise as the cutoff falls, roughly with the square root of a, so
    // this division keeps the loudness similar across cutoffs.
    samples_[first + i] += static_cast<float>(amp * envelope(env, t, dur) * y / std::sqrt(a));
  }
}

void Buffer::tremolo(double rate_hz, double depth) {
  for (size_t i = 0; i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / rate_;
    // Starts at full level and dips to 1 - depth half a cycle later. A loop stays seamless if it
    // holds whole cycles, as 8 Hz over 0.5 s does with four.
    samples_[i] *= static_cast<float>(1.0 - depth * 0.5 * (1.0 - std::cos(kTwoPi * rate_hz * t)));
  }
}

void Buffer::normalise(double peak) {
  float top = 0.0f;
  for (float s : samples_) top = std::max(top, std::fabs(s));
  if (top <= 0.0f) return;
  const float k = static_cast<float>(peak) / top;
  for (float& s : samples_) s *= k;
}

std::vector<uint8_t> to_u8(const Buffer& b) {
  std::vector<uint8_t> out;
  out.reserve(b.size());
  for (float s : b.samples()) {
    // Maps -1, 0 and 1 to 1, 128 and 255.
    const long v = std::lround(128.0 + 127.0 * std::clamp(s, -1.0f, 1.0f));
    out.push_back(static_cast<uint8_t>(std::clamp(v, 0L, 255L)));
  }
  return out;
}

std::vector<uint8_t> to_s16(const Buffer& b) {
  std::vector<uint8_t> out;
  out.reserve(2 * b.size());
  for (float s : b.samples()) {
    const long v = std::clamp(std::lround(32767.0 * std::clamp(s, -1.0f, 1.0f)), -32768L, 32767L);
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return out;
}

std::vector<uint8_t> to_wav_mono8(const Buffer& b) {
  const std::vector<uint8_t> data = to_u8(b);
  const uint32_t data_bytes = static_cast<uint32_t>(data.size());
  Bytes w;
  w.raw("RIFF", 4);
  // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the data
  // header make 36, then the samples and their padding.
  w.u32(36 + data_bytes + (data_bytes & 1u));
  w.raw("WAVE", 4);
  w.raw("fmt ", 4);
  w.u32(16);
  w.u16(1);  // PCM
  w.u16(1);  // mono
  w.u32(static_cast<uint32_t>(b.rate()));
  w.u32(static_cast<uint32_t>(b.rate()));
  w.u16(1);
  w.u16(8);
  w.raw("data", 4);
  w.u32(data_bytes);
  w.data.insert(w.data.end(), data.begin(), data.end());
  if (data_bytes & 1u) w.u8(0);  // chunks are padded to an even length
  return w.data;
}

double note_hz(int midi_note) { return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0); }

}  // namespace mkdata::synth
