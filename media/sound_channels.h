// The six sound-effect channels over the sound kit: start-up with a fallback
// through three output formats, the choice of a channel for each new sound
// (cutting channel 0 when all six play), and stopping channels.
#pragma once
#include <cstdint>

constexpr int SOUND_CHANNELS = 6;
// What sound_channel_status answers while a channel plays / after it ended.
constexpr int SOUND_PLAYING = 4;
constexpr int SOUND_DONE = 2;
// Effects play at this rate whatever the output runs at.
constexpr int SOUND_SAMPLE_RATE = 22050;

struct sound_pool {
  int32_t driver = 0;             // 1 while an output is installed, 0 without sound
  int32_t handles_obtained = 0;   // 0..6
  int32_t handle[SOUND_CHANNELS] = {};
  int32_t priority[SOUND_CHANNELS] = {};   // always 0
  int32_t stop_mark[SOUND_CHANNELS] = {};  // always 0
  int32_t busy[SOUND_CHANNELS] = {};       // found playing by an earlier search
  const uint8_t* data[SOUND_CHANNELS] = {};
};

extern sound_pool the_sound_pool;

// Opens the output (rate, bits, channels); 1 when it was installed.
int sound_install_driver(int rate, int bits, int channels);
// The three formats in turn (22050 stereo, 22050 mono, 11025 mono), then six
// channels (none without an output).
void sound_pool_start(sound_pool* pool);
int sound_pool_alloc(sound_pool* pool, int count);
// Ends every channel and closes the output.
void sound_pool_stop(sound_pool* pool);
// SOUND_PLAYING / SOUND_DONE, or -1 without an output or for a channel outside 0..5.
int sound_channel_status(sound_pool* pool, int channel);
void sound_channel_stop(sound_pool* pool, int channel);
// Stops every channel that plays this sample data (before it is reused).
void sound_stop_buffer(sound_pool* pool, const uint8_t* data);
void sound_pool_reap(sound_pool* pool);
// Plays 8-bit unsigned mono data at 22050 Hz: the channel 0..5, or -1
// without an output. Loop count 0 repeats until stopped.
int play_sample(sound_pool* pool, const uint8_t* data, int32_t size, int volume, int loops);
