#include "platform/sdl_audio.h"

#include <SDL.h>

#include <cstring>

#include "platform/sdl_system.h"

namespace platform {
namespace {

SDL_AudioDeviceID g_device = 0;
int g_rate = 0;
int g_channels = 0;
audio_mixer g_mixer = nullptr;
void* g_user = nullptr;

// SDL's audio thread: only the mixer runs here.
void callback(void*, Uint8* stream, int len) {
  const int frames = len / static_cast<int>(g_channels * sizeof(int16_t));
  std::memset(stream, 0, static_cast<size_t>(len));
  if (g_mixer) g_mixer(reinterpret_cast<int16_t*>(stream), frames, g_user);
}

class sdl_device final : public audio_device {
 public:
  bool open(int rate, int /*bits*/, int channels, audio_mixer mixer, void* user) override {
    // The mixer always writes 16-bit samples; SDL converts for the hardware.
    return audio_open(rate, channels, mixer, user);
  }
  void close() override { audio_close(); }
  void lock() override { audio_lock(); }
  void unlock() override { audio_unlock(); }
};

}  // namespace

audio_device& sdl_audio_device() {
  static sdl_device device;
  return device;
}

bool audio_open(int rate, int channels, audio_mixer mixer, void* user) {
  audio_close();
  if (channels != 1 && channels != 2) return false;
  if (!sdl_start(SDL_INIT_AUDIO)) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 1024;
  want.callback = callback;
  // Set before the device starts its thread.
  g_mixer = mixer;
  g_user = user;
  g_channels = channels;
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_device == 0) {
    g_mixer = nullptr;
    g_user = nullptr;
    g_channels = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_rate = have.freq;
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void audio_close() {
  // Closing waits for the audio thread: the mixer has returned for good.
  // The audio subsystem goes with the device, so that the next open starts
  // afresh (with the driver SDL_AUDIODRIVER names then).
  if (g_device) {
    SDL_CloseAudioDevice(g_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  g_device = 0;
  g_rate = 0;
  g_channels = 0;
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
