#include "platform/sdl_audio.h"

#include <SDL.h>

#include <cstring>

#include "platform/sdl_system.h"

namespace platform {
namespace {

SDL_AudioDeviceID g_device = 0;
int g_rate = 0;
audio_mixer g_mixer = nullptr;
void* g_user = nullptr;

void callback(void*, Uint8* stream, int len) {
  const int frames = len / static_cast<int>(2 * sizeof(int16_t));
  std::memset(stream, 0, static_cast<size_t>(len));
  if (g_mixer) g_mixer(reinterpret_cast<int16_t*>(stream), frames, g_user);
}

}  // namespace

bool audio_open(int rate, audio_mixer mixer, void* user) {
  audio_close();
  if (!sdl_start(SDL_INIT_AUDIO)) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = callback;
  g_mixer = mixer;
  g_user = user;
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (g_device == 0) {
    g_mixer = nullptr;
    g_user = nullptr;
    return false;
  }
  g_rate = have.freq;
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void audio_close() {
  if (g_device) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  g_rate = 0;
  g_mixer = nullptr;
  g_user = nullptr;
}

bool audio_is_open() { return g_device != 0; }
int audio_rate() { return g_rate; }
void audio_lock() {
  if (g_device) SDL_LockAudioDevice(g_device);
}
void audio_unlock() {
  if (g_device) SDL_UnlockAudioDevice(g_device);
}

}  // namespace platform
