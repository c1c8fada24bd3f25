// A small synthesiser for the builder's sound effects and music: tones with
// pitch sweeps, filtered noise and simple envelopes, mixed into a buffer of
// floats (-1..1), then written as the game's sample formats.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mkdata::synth {

enum class Wave { Sine, Square, Saw, Triangle };

struct Envelope {
  double attack = 0.005;   // seconds to full level
  double release = 0.05;   // seconds from full level to silence at the end
};

class Buffer {
 public:
  Buffer(int rate, double seconds);
  int rate() const { return rate_; }
  size_t size() const { return samples_.size(); }
  std::vector<float>& samples() { return samples_; }
  const std::vector<float>& samples() const { return samples_; }

  // A tone from f0 to f1 Hz (exponential sweep) at amp, from start for dur s.
  void tone(double start, double dur, double f0, double f1, Wave wave, double amp, Envelope env = {});
  // Noise through a one-pole low-pass (cutoff in Hz), from start for dur s;
  // seed makes it repeatable.
  void noise(double start, double dur, double cutoff, double amp, uint32_t seed, Envelope env = {});
  // Tremolo: the level swings by depth at rate Hz over the whole buffer.
  void tremolo(double rate_hz, double depth);
  // Scales so that the loudest sample reaches peak.
  void normalise(double peak);

 private:
  int rate_;
  std::vector<float> samples_;
};

// Unsigned 8-bit samples (128 = silence).
std::vector<uint8_t> to_u8(const Buffer& b);
// Signed 16-bit little-endian samples.
std::vector<uint8_t> to_s16(const Buffer& b);
// A RIFF WAVE file of unsigned 8-bit mono PCM at the buffer's rate.
std::vector<uint8_t> to_wav_mono8(const Buffer& b);

// Equal-tempered frequency of a MIDI note number (69 = A 440 Hz).
double note_hz(int midi_note);

}  // namespace mkdata::synth
