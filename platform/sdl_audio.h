// The SDL sound output: one stream of interleaved signed 16-bit samples that
// a mixer of the program fills on SDL's audio thread (the program's
// "interrupt time"): whatever it reads is changed only between audio_lock
// and audio_unlock. The sound kit reaches it as sdl_audio_device().
#pragma once
#include <cstdint>

#include "platform/sound_kit.h"

namespace platform {

// Opens the output at exactly `rate` frames a second with 1 or 2 channels
// (SDL converts to what the hardware takes). False when there is no sound
// device or the format is refused (the program then runs silent).
bool audio_open(int rate, int channels, audio_mixer mixer, void* user);
void audio_close();
bool audio_is_open();
// The rate the device runs at (0 while closed).
int audio_rate();
void audio_lock();
void audio_unlock();

}  // namespace platform
