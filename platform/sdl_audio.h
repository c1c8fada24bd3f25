// The sound output: one stream of interleaved stereo signed 16-bit samples
// that a mixer of the program fills. The mixer runs on the sound thread (the
// program's "interrupt time"): whatever it reads is changed only between
// audio_lock and audio_unlock.
#pragma once
#include <cstdint>

namespace platform {

using audio_mixer = void (*)(int16_t* out, int frames, void* user);

// Opens the output at `rate` frames a second. False when there is no sound
// device (the program then runs silent).
bool audio_open(int rate, audio_mixer mixer, void* user);
void audio_close();
bool audio_is_open();
// The rate the device really runs at (0 while closed).
int audio_rate();
void audio_lock();
void audio_unlock();

}  // namespace platform
