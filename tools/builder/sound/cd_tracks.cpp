// "cd\track02.wav" .. "track24.wav": the disc's music, 8-bit mono PCM at
// 22050 Hz. A small synthesiser plays a chord progression and a melody in
// one mood per playlist, sixteen bars of two seconds: each track lasts 32 s
// and starts and ends in silence, so that it loops without a click, and the
// whole disc stays near 16 MB.
#include <cstdio>
#include <vector>

#include "tools/builder/mkdata.h"
#include "tools/builder/sound/synth.h"

namespace mkdata {
namespace {

using synth::Buffer;
using synth::Envelope;
using synth::Wave;

constexpr int kRate = 22050;
constexpr int kBars = 16;
constexpr double kBarSeconds = 2.0;
constexpr double kSeconds = kBars * kBarSeconds;
// The chord's root, bar by bar in fours, above the track's root: a major
// mood goes I IV V I, a minor one i VI iv V.
constexpr int kMajorSteps[4] = {0, 5, 7, 0};
constexpr int kMinorSteps[4] = {0, 8, 5, 7};

struct Mood {
  int root;                // MIDI note of the chord's root
  std::vector<int> chord;  // intervals above the root
  std::vector<int> melody; // intervals above the root, one per step
  Wave lead;
  Wave pad;
  double tremolo;          // Hz, 0 none
};

// One mood per playlist: Mars, Moon, Earth, Venus, menus and space, a lost
// game, a won game.
const Mood kMoods[7] = {
    {45, {0, 7, 12}, {12, 15, 19, 15}, Wave::Saw, Wave::Square, 0},             // martial, minor
    {57, {0, 7, 14}, {19, 24, 26, 19}, Wave::Sine, Wave::Sine, 2},              // sparse, airy
    {48, {0, 4, 7, 12}, {16, 19, 24, 19}, Wave::Triangle, Wave::Triangle, 0},   // warm, major
    {44, {0, 3, 6, 10}, {13, 10, 6, 13}, Wave::Square, Wave::Saw, 5},           // murky, detuned
    {50, {0, 7, 12, 16}, {12, 14, 16, 19}, Wave::Triangle, Wave::Sine, 0},      // steady
    {43, {0, 3, 7}, {15, 14, 12, 10}, Wave::Sine, Wave::Triangle, 1},           // falling, minor
    {48, {0, 4, 7, 12}, {12, 16, 19, 24}, Wave::Square, Wave::Triangle, 0},     // fanfare
};

// The playlist of each track (tracks 2..24).
int mood_of(int track) {
  switch (track) {
    case 2: case 5: case 7: return 0;
    case 8: case 9: case 10: return 1;
    case 11: case 12: case 13: return 2;
    case 20: case 21: case 22: return 3;
    case 3: case 4: return 5;
    case 23: case 24: return 6;
    default: return 4;  // 14..19
  }
}

bool minor(const Mood& m) {
  for (int interval : m.chord)
    if (interval == 3) return true;
  return false;
}

std::vector<uint8_t> track_file(int track) {
  const Mood& m = kMoods[mood_of(track)];
  // Tracks of one list differ in key and in where their melody starts.
  const int root = m.root + (track % 3) * 2;
  const double detune = mood_of(track) == 3 ? 1.006 : 1.0;
  const int* steps = minor(m) ? kMinorSteps : kMajorSteps;
  Buffer music(kRate, kSeconds);
  const Envelope pad{0.08, 0.3};
  const double step = kBarSeconds / static_cast<double>(m.melody.size());
  for (int bar = 0; bar < kBars; ++bar) {
    const double at = bar * kBarSeconds;
    const int bar_root = root + steps[bar % 4];
    for (size_t i = 0; i < m.chord.size(); ++i) {
      const double f = synth::note_hz(bar_root + m.chord[i]);
      music.tone(at, kBarSeconds, f, f, m.pad, 0.12, pad);
      music.tone(at, kBarSeconds, f * detune, f * detune, m.pad, 0.06, pad);
    }
    // The melody rests every fourth bar and climbs an octave in the second
    // half of each eight.
    if (bar % 4 == 3) continue;
    const int octave = bar % 8 >= 4 ? 12 : 0;
    for (size_t i = 0; i < m.melody.size(); ++i) {
      const size_t k = (i + static_cast<size_t>(track + bar)) % m.melody.size();
      const double f = synth::note_hz(bar_root + m.melody[k] + octave);
      music.tone(at + step * static_cast<double>(i), step, f, f, m.lead, 0.3, {0.01, step * 0.4});
    }
  }
  if (m.tremolo > 0) music.tremolo(m.tremolo, 0.3);
  music.normalise(0.7);
  return synth::to_wav_mono8(music);
}

bool write_cd_tracks(const Output& out) {
  for (int track = 2; track <= 24; ++track) {
    char path[32];
    std::snprintf(path, sizeof path, "cd\\track%02d.wav", track);
    if (!out.write(path, track_file(track))) return false;
  }
  return true;
}

Register reg{"cd tracks", 31, &write_cd_tracks};

}  // namespace
}  // namespace mkdata
