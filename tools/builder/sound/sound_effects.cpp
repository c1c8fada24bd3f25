// "dosdata\sound1.dat" .. "sound94.dat": the game's sound effects, raw
// unsigned 8-bit mono at 22050 Hz, made by the builder's synthesiser for the
// roles the game gives each id: clicks, looping engines and ground moves,
// explosions, race fire, weapons, the ion storm, cargo, asteroid finds, the
// bomb, repair and supply. Ids without a named role get plain tones.
#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "tools/builder/mkdata.h"
#include "tools/builder/sound/synth.h"

namespace mkdata {
namespace {

using synth::Buffer;
using synth::Envelope;
using synth::Wave;

constexpr int kRate = 22050;
constexpr double kLoop = 0.5;           // length of the looping sounds
constexpr Envelope kSeamless{0.0, 0.0};  // loops start and end at full level

// Race of the paired sounds from the first id of a run of 14.
constexpr int kPairRaces[14] = {2, 2, 3, 3, 4, 4, 1, 1, 6, 6, 5, 5, 0, 0};
// Each race's pitch and timbre.
constexpr double kRacePitch[7] = {1.0, 1.19, 0.84, 1.33, 0.75, 1.12, 0.67};
constexpr Wave kRaceWave[7] = {Wave::Saw, Wave::Triangle, Wave::Square, Wave::Sine,
                               Wave::Saw, Wave::Triangle, Wave::Square};

// A frequency that repeats a whole number of times in a loop.
double loop_hz(double f) { return std::max(2.0, 2.0 * static_cast<int>(f / 2.0 + 0.5)); }

Buffer engine(int race, bool large) {
  Buffer b(kRate, kLoop);
  const double f = loop_hz((large ? 56.0 : 112.0) * kRacePitch[race]);
  b.tone(0, kLoop, f, f, kRaceWave[race], 0.35, kSeamless);
  b.tone(0, kLoop, f * 2, f * 2, Wave::Sine, 0.2, kSeamless);
  b.noise(0, kLoop, large ? 500 : 1400, 0.25, 5u + race, kSeamless);
  b.tremolo(large ? 4 : 8, 0.2);
  return b;
}

Buffer blast(double seconds, double cutoff, double thump_hz, uint32_t seed) {
  Buffer b(kRate, seconds);
  b.noise(0, seconds, cutoff, 0.9, seed, {0.002, seconds * 0.8});
  b.tone(0, seconds * 0.6, thump_hz, thump_hz / 3, Wave::Sine, 0.7, {0.002, seconds * 0.5});
  return b;
}

Buffer race_fire(int race, bool second) {
  const double p = kRacePitch[race];
  if (!second) {
    Buffer b(kRate, 0.25);
    b.tone(0, 0.25, 1800 * p, 350 * p, kRaceWave[race], 0.7, {0.002, 0.1});
    return b;
  }
  Buffer b(kRate, 0.35);
  b.tone(0, 0.12, 900 * p, 300 * p, kRaceWave[race], 0.6, {0.002, 0.05});
  b.tone(0.15, 0.2, 1200 * p, 250 * p, kRaceWave[race], 0.6, {0.002, 0.08});
  b.noise(0, 0.35, 3000, 0.2, 33u + race, {0.01, 0.2});
  return b;
}

Buffer ground_move(int race, bool air) {
  Buffer b(kRate, kLoop);
  const double f = loop_hz((air ? 240.0 : 64.0) * kRacePitch[race]);
  b.tone(0, kLoop, f, f, air ? Wave::Triangle : Wave::Square, air ? 0.3 : 0.25, kSeamless);
  b.noise(0, kLoop, air ? 2200 : 450, 0.35, 48u + race, kSeamless);
  b.tremolo(air ? 10 : 6, 0.25);
  return b;
}

Buffer terrain_move(int id) {
  Buffer b(kRate, kLoop);
  switch (id) {
    case 62: b.noise(0, kLoop, 300, 0.6, 62, kSeamless); b.tone(0, kLoop, 60, 60, Wave::Square, 0.2, kSeamless); break;
    case 63: b.noise(0, kLoop, 2600, 0.6, 63, kSeamless); b.tremolo(8, 0.6); break;
    case 64: b.noise(0, kLoop, 160, 0.7, 64, kSeamless); b.noise(0, kLoop, 1800, 0.2, 640, kSeamless); b.tremolo(6, 0.5); break;
    default: b.noise(0, kLoop, 3600, 0.5, 65, kSeamless); b.tremolo(4, 0.7); break;
  }
  return b;
}

Buffer weapon(int id) {
  switch (id) {
    case 66: {  // rifles and light guns: a short burst
      Buffer b(kRate, 0.4);
      for (int i = 0; i < 4; ++i) b.noise(i * 0.09, 0.06, 5000, 0.9, 660u + i, {0.001, 0.05});
      return b;
    }
    case 67: return blast(0.7, 700, 90, 67);   // artillery
    case 68: return blast(0.45, 1600, 160, 68);  // tank guns
    case 69: {  // bombs falling
      Buffer b(kRate, 0.9);
      b.tone(0, 0.5, 1400, 500, Wave::Sine, 0.4, {0.01, 0.05});
      b.noise(0.5, 0.4, 900, 0.9, 69, {0.002, 0.35});
      return b;
    }
    case 70: {  // rockets
      Buffer b(kRate, 0.6);
      b.noise(0, 0.6, 2500, 0.7, 70, {0.05, 0.3});
      b.tone(0, 0.6, 300, 900, Wave::Saw, 0.2, {0.05, 0.3});
      return b;
    }
    case 71: {  // air-to-air missiles
      Buffer b(kRate, 0.5);
      b.tone(0, 0.5, 700, 2200, Wave::Triangle, 0.4, {0.01, 0.2});
      b.noise(0, 0.5, 4000, 0.4, 71, {0.01, 0.3});
      return b;
    }
    default: {  // 72: heavy beam
      Buffer b(kRate, 0.6);
      b.tone(0, 0.6, 220, 180, Wave::Saw, 0.5, {0.02, 0.2});
      b.tone(0, 0.6, 443, 361, Wave::Square, 0.25, {0.02, 0.2});
      return b;
    }
  }
}

Buffer chime(std::initializer_list<int> notes, double step, Wave wave, double amp) {
  Buffer b(kRate, step * static_cast<double>(notes.size()) + 0.25);
  double t = 0;
  for (int n : notes) {
    b.tone(t, step + 0.25, synth::note_hz(n), synth::note_hz(n), wave, amp, {0.005, 0.2});
    t += step;
  }
  return b;
}

Buffer plain_tone(int id) {
  Buffer b(kRate, 0.25);
  const double f = synth::note_hz(60 + id % 24);
  b.tone(0, 0.25, f, f, Wave::Sine, 0.6, {0.01, 0.08});
  return b;
}

Buffer effect(int id) {
  if (id >= 5 && id <= 18) return engine(kPairRaces[(id - 5) % 14], (id - 5) % 2 == 1);
  if (id >= 19 && id <= 32) {
    const int race = kPairRaces[(id - 5) % 14];
    const bool large = (id - 19) % 2 == 1;
    return blast(large ? 1.1 : 0.6, (large ? 900 : 2000) * kRacePitch[race], large ? 70 : 140, static_cast<uint32_t>(id));
  }
  if (id >= 33 && id <= 46) return race_fire(kPairRaces[(id - 5) % 14], (id - 33) % 2 == 1);
  if (id >= 48 && id <= 61) return ground_move(kPairRaces[id - 48], (id - 48) % 2 == 1);
  if (id >= 62 && id <= 65) return terrain_move(id);
  if (id >= 66 && id <= 72) return weapon(id);
  switch (id) {
    case 1: {  // button click
      Buffer b(kRate, 0.04);
      b.tone(0, 0.04, 1500, 1200, Wave::Square, 0.6, {0.001, 0.03});
      return b;
    }
    case 3: return chime({76, 83, 88}, 0.06, Wave::Triangle, 0.5);  // purchase
    case 4: {  // select
      Buffer b(kRate, 0.07);
      b.tone(0, 0.07, 880, 990, Wave::Sine, 0.7, {0.002, 0.04});
      return b;
    }
    case 73: return blast(0.7, 1200, 110, 73);  // ground unit hit
    case 74: {  // vehicle hit: metal and fire
      Buffer b = blast(0.8, 1500, 130, 74);
      b.tone(0, 0.5, 310, 290, Wave::Square, 0.2, {0.002, 0.4});
      return b;
    }
    case 75: {  // aircraft down
      Buffer b(kRate, 1.0);
      b.tone(0, 0.6, 900, 200, Wave::Triangle, 0.4, {0.01, 0.1});
      b.noise(0.55, 0.45, 1000, 0.9, 75, {0.002, 0.4});
      return b;
    }
    case 76: return blast(1.2, 400, 60, 76);  // building collapse
    case 77: {  // ion storm, looping
      Buffer b(kRate, 1.0);
      b.noise(0, 1.0, 6000, 0.5, 77, kSeamless);
      b.tone(0, 1.0, 440, 440, Wave::Sine, 0.2, kSeamless);
      b.tone(0, 1.0, 446, 446, Wave::Sine, 0.2, kSeamless);
      b.tremolo(6, 0.6);
      return b;
    }
    case 79: return chime({60, 67}, 0.08, Wave::Square, 0.4);   // cargo loaded
    case 80: return chime({67, 60}, 0.08, Wave::Square, 0.4);   // cargo unloaded
    case 81: return chime({55}, 0.05, Wave::Square, 0.5);       // transport screen closed
    case 82: {  // landing
      Buffer b(kRate, 0.9);
      b.tone(0, 0.7, 600, 150, Wave::Saw, 0.35, {0.02, 0.1});
      b.noise(0.65, 0.25, 500, 0.8, 82, {0.002, 0.2});
      return b;
    }
    case 83: {  // panel closed
      Buffer b(kRate, 0.06);
      b.tone(0, 0.06, 990, 700, Wave::Sine, 0.7, {0.002, 0.04});
      return b;
    }
    case 84: return chime({72, 76, 79, 84}, 0.07, Wave::Triangle, 0.5);  // rich find
    case 85: return chime({79, 74}, 0.1, Wave::Sine, 0.5);              // asteroid visited
    case 86: return chime({84, 91, 96}, 0.05, Wave::Sine, 0.45);         // spores
    case 89: return blast(1.6, 300, 45, 89);                             // bomb
    case 90: return chime({48, 51, 55, 58}, 0.12, Wave::Triangle, 0.4);  // strange find
    case 91: {  // repair: ratchet
      Buffer b(kRate, 0.5);
      for (int i = 0; i < 6; ++i) b.noise(i * 0.08, 0.03, 6000, 0.8, 910u + i, {0.001, 0.02});
      return b;
    }
    case 92: {  // supply: pumping
      Buffer b(kRate, 0.5);
      for (int i = 0; i < 3; ++i) b.tone(i * 0.16, 0.14, 180, 260, Wave::Sine, 0.7, {0.01, 0.05});
      return b;
    }
    case 93: {  // asteroid rock burst
      Buffer b = blast(0.8, 800, 90, 93);
      for (int i = 0; i < 5; ++i) b.noise(0.1 + i * 0.1, 0.05, 3000, 0.4, 930u + i, {0.001, 0.04});
      return b;
    }
    default: return plain_tone(id);  // 2, 47, 78, 87, 88, 94
  }
}

bool write_sound_effects(const Output& out) {
  for (int id = 1; id <= 94; ++id) {
    Buffer b = effect(id);
    b.normalise(0.8);
    char path[32];
    std::snprintf(path, sizeof path, "dosdata\\sound%d.dat", id);
    if (!out.write(path, synth::to_u8(b))) return false;
  }
  return true;
}

Register reg{"sound effects", 30, &write_sound_effects};

}  // namespace
}  // namespace mkdata
