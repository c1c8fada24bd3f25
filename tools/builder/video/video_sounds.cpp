// Sound tracks of the intro and end videos.
#include "tools/builder/video/video_sounds.h"

#include "tools/builder/sound/synth.h"

namespace mkdata {
namespace {

using synth::Buffer;
using synth::Envelope;
using synth::Wave;

// Each race's key, as a MIDI note.
constexpr int kRaceKey[7] = {57, 60, 55, 62, 53, 59, 52};

}  // namespace

std::vector<uint8_t> intro_sound(double seconds, double tail) {
  Buffer b(kVideoSoundRate, seconds + tail);
  const Envelope fade{0.3, 0.6};
  // The ship's engines, rising as it comes closer.
  b.tone(0, seconds, 55, 110, Wave::Saw, 0.3, fade);
  b.tone(0, seconds, 110, 220, Wave::Sine, 0.2, fade);
  b.noise(0, seconds, 700, 0.25, 17, fade);
  // A chord swells under it: A minor, then the octave.
  for (int note : {57, 60, 64})
    b.tone(0.4, seconds - 0.4, synth::note_hz(note), synth::note_hz(note), Wave::Triangle, 0.12, {1.0, 0.6});
  b.tone(seconds * 0.6, seconds * 0.4, synth::note_hz(69), synth::note_hz(69), Wave::Sine, 0.15, {0.05, 0.5});
  b.normalise(0.8);
  return synth::to_s16(b);
}

std::vector<uint8_t> end_sound(int race, double seconds, double tail) {
  Buffer b(kVideoSoundRate, seconds + tail);
  const int key = kRaceKey[race % 7];
  // Three rising notes, then the major chord held to the end.
  const double step = seconds / 8;
  const int fanfare[3] = {key, key + 4, key + 7};
  for (int i = 0; i < 3; ++i)
    b.tone(i * step, step * 0.9, synth::note_hz(fanfare[i]), synth::note_hz(fanfare[i]), Wave::Square, 0.25,
           {0.01, 0.05});
  for (int note : {key, key + 4, key + 7, key + 12})
    b.tone(3 * step, seconds - 3 * step, synth::note_hz(note), synth::note_hz(note), Wave::Saw, 0.15, {0.05, 0.8});
  b.noise(0, seconds, 300, 0.1, 40u + static_cast<uint32_t>(race), {0.5, 0.8});
  b.normalise(0.8);
  return synth::to_u8(b);
}

}  // namespace mkdata
