// The video player's hooks: the only way it reaches a sound output and a
// clock. At program start only the clock start is set, to the default clock,
// so a player without a sound back end plays silent videos paced by the
// clock; smk_sound_install (media/smk_sound_backend.h) fills the rest.
//
// The player calls clock_start in every smk_open, clock_stop in every
// smk_close and every refused open, and clock_read wherever it needs the
// time. Tests may set any hook (an injected clock is a clock_read).
#pragma once
#include <cstdint>

struct smk_track;

struct smk_hook_table {
  // Audio tracks (null: no back end, no track opens).
  int (*track_open)(uint32_t video_flags, smk_track* track) = nullptr;  // 1 when the track can play
  void (*track_close)(smk_track* track) = nullptr;
  void (*track_rewind)(smk_track* track) = nullptr;  // restart when the video goes back to frame 0
  void (*track_pause)(smk_track* track) = nullptr;   // restart when the video pauses
  uint64_t (*track_position)(smk_track* track) = nullptr;  // bytes played
  void (*track_volume)(int32_t pan, int32_t volume, smk_track* track) = nullptr;
  void (*service)() = nullptr;
  int (*resume)(smk_track* track) = nullptr;  // 1 when a resume is allowed; no back end sets it
  // The clock.
  void (*clock_start)() = nullptr;
  uint32_t (*clock_read)() = nullptr;  // milliseconds, never going back
  void (*clock_stop)() = nullptr;
};
extern smk_hook_table smk_hooks;

// The default clock: the program's monotonic clock, read from 0 at its
// start and never going back. Acts only on hooks still empty, so a clock a
// test set stays.
void smk_default_clock_start();
uint32_t smk_bios_clock_read();
void smk_no_clock_stop();

// Tests: the hooks as at program start.
void smk_reset_hooks();

// A millisecond reading of the program's clock that starts at 0 and stands
// still instead of going back when its source does.
class smk_monotonic_clock {
 public:
  void start();  // the first start sets the zero point
  uint32_t read();
  void reset() { *this = smk_monotonic_clock{}; }

 private:
  bool started_ = false;
  uint32_t last_source_ = 0;
  int64_t offset_ = 0;
};
