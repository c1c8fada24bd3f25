// The video player's sound back end and clock: each open audio track streams
// through one double-buffered sample of the sound kit (the track's format and
// rate, converted to the output and mixed with the effects), and the clock is
// the program's monotonic clock, never going back. The game installs it once
// at start-up on the effects' output (movie_sound_start).
//
// Threads: the kit's mixer reads the halves on the device thread. A half is
// filled only when the kit offers it (it is not queued then); closing,
// rewinding and pausing end the sample, under the device lock, before a half
// is refilled or freed.
#pragma once
#include <cstdint>

struct smk_track;

// Fills the player's hooks (the first time, while no clock is set) and
// remembers the output: driver 0 none chosen yet, else the effects' output.
// The clock rate is at least 200 Hz. 1, or 0 while any track is open.
int smk_sound_install(int32_t clock_rate, int32_t driver);
// Counted start of the sound kit through `start` (the first call runs it and
// installs the back end without an output, so the first track opens one);
// the last release shuts the kit down. No caller in the game.
void smk_sound_start(void (*start)());
void smk_sound_release();

// The hooks.
int smk_track_open(uint32_t video_flags, smk_track* track);
void smk_track_init(smk_track* track);
void smk_track_close(smk_track* track);
void smk_track_restart(smk_track* track);
uint64_t smk_track_position(smk_track* track);
void smk_track_volume(int32_t pan, int32_t volume, smk_track* track);
void smk_sound_service();
void smk_clock_start();
uint32_t smk_clock_read();
void smk_clock_stop();

// What the back end holds (tests).
int32_t smk_clock_rate();
int32_t smk_clock_divisor();
int smk_clock_users();
// Tests: the back end and the hooks as at program start.
void smk_sound_backend_reset();
