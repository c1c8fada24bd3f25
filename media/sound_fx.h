// Sound effects: the 94 numbered sounds "dosdata\sound%d.dat" (raw unsigned
// 8-bit mono at 22050 Hz), kept in ten buffer slots (six loaded at start-up
// and kept, four reused as needed), played on the six channels at a volume in
// percent of the player's sound-effects volume.
#pragma once
#include <cstdint>

constexpr int NUM_SOUNDS = 94;
constexpr int SOUND_SLOTS = 10;
constexpr int SOUND_REUSABLE_SLOTS = 4;  // slots 0..3; 4..9 are permanent
constexpr int32_t SOUND_NO_SLOT = -9999;
// The largest sound file taken.
constexpr int32_t SOUND_FILE_LIMIT = 16 * 1024 * 1024;

struct sound_fx {
  int32_t sound_kind[NUM_SOUNDS + 1] = {};  // 0 or 1, by id
  int32_t race_group[NUM_SOUNDS + 1] = {};  // race 0..6, -1 none
  int32_t sound_size[NUM_SOUNDS + 1] = {};  // file size; 0 not read yet, -1 unreadable
  int32_t slot_of[NUM_SOUNDS + 1] = {};
  uint8_t* buffer[SOUND_SLOTS] = {};
  int32_t buffer_size[SOUND_SLOTS] = {};
  int32_t held[SOUND_SLOTS] = {};
  int32_t next_permanent = 4;
};

extern sound_fx the_sound_fx;

// Starts the channels and preloads sounds 1, 4, 47, 3, 83 and 2 into the
// permanent slots.
void sound_fx_init();
// Stops every channel and closes the output.
void sound_fx_shutdown();
// Channel 0..5, or -1 without an output (then SOUND is switched off). Loop
// count 0 repeats until the channel is stopped; a and b have no effect.
int play_sound(int id, int volume, int loops, int a = 1, int b = 0);
// With wait set, waits (at most 3000 ms in all, in steps of wait_ms(100,
// pump, redraw)) while channels play; then stops all six. Fast mode stops
// them at once.
void stop_sounds(int wait, int pump, int redraw);
// Stops one channel 0..5; other values do nothing.
void sound_stop_channel(int channel);
// Waits while the channel plays (at most 3000 ms, then stops it), running
// the idle pump; nothing in fast mode or for a channel outside 0..5.
void sound_wait_channel(int channel);
void sound_fx_service();
void sound_fx_reap();

// The file's size (read again while not positive): -1 when it is missing,
// empty or larger than SOUND_FILE_LIMIT.
int32_t sound_file_size(int id);
// Reads the sound's file (sound_file_size bytes) into buffer; a file that
// cannot be read whole is fatal (4170, naming the file).
void load_sound(int id, uint8_t* buffer);
// The slot that holds the sound, loading it when needed.
int sound_slot_for(int id);
void sound_slot_replace(int slot, int id);
void sound_fx_preload(int id);

// Back to the state before start-up: output closed, buffers freed, tables
// filled (tests; the static initialiser does the same).
void sound_fx_reset();
