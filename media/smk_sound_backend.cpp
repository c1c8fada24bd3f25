// Video sound through the sound kit's double-buffered samples, and the
// player's clock.
#include "media/smk_sound_backend.h"

#include <algorithm>

#include "media/input.h"
#include "media/smk_audio.h"
#include "media/smk_file.h"
#include "media/smk_hooks.h"
#include "platform/sound_kit.h"

namespace kit = platform::kit;

namespace {

constexpr int32_t kDriverNotChosen = 0;
constexpr int32_t kDriverNone = -1;
constexpr int32_t kTimerHz = 1193181;
constexpr int32_t kMinClockRate = 200;
constexpr uint32_t kHalfStep = 4096;

struct backend_state {
  int32_t driver = kDriverNotChosen;
  int kit_starts = 0;
  smk_track* open = nullptr;  // linked through next_open
  int32_t clock_rate = kMinClockRate;
  int32_t divisor = kTimerHz / kMinClockRate;
  int clock_users = 0;
  smk_monotonic_clock clock;
};
backend_state g;


void unlink(smk_track* track) {
  for (smk_track** p = &g.open; *p; p = &(*p)->next_open)
    if (*p == track) {
      *p = track->next_open;
      track->next_open = nullptr;
      return;
    }
}

// Chooses the output the first time a track needs one: the kit started
// through smk_sound_start opens its own, in the track's format.
void choose_driver(uint32_t video_flags, const smk_track* track) {
  if (g.driver != kDriverNotChosen) return;
  g.driver = kDriverNone;
  if (g.kit_starts == 0) return;
  const int channels = (video_flags & SMK_PREFER_STEREO) || track->stereo ? 2 : 1;
  if (kit::install_driver(22050, track->sixteen ? 16 : 8, channels)) g.driver = 1;
}

}  // namespace

int smk_sound_install(int32_t clock_rate, int32_t driver) {
  if (!smk_hooks.clock_read) {
    smk_hooks.track_open = smk_track_open;
    smk_hooks.track_close = smk_track_close;
    smk_hooks.track_rewind = smk_track_restart;
    smk_hooks.track_pause = smk_track_restart;
    smk_hooks.track_position = smk_track_position;
    smk_hooks.track_volume = smk_track_volume;
    smk_hooks.service = smk_sound_service;
    smk_hooks.resume = nullptr;
    smk_hooks.clock_start = smk_clock_start;
    smk_hooks.clock_read = smk_clock_read;
    smk_hooks.clock_stop = smk_clock_stop;
  }
  if (smk_open_track_count() > 0) return 0;
  g.driver = driver;
  g.clock_rate = std::max(clock_rate, kMinClockRate);
  g.divisor = kTimerHz / g.clock_rate;
  return 1;
}

void smk_sound_start(void (*start)()) {
  if (g.kit_starts++ > 0) return;
  if (start) start();
  smk_sound_install(0, kDriverNotChosen);
}

void smk_sound_release() {
  if (g.kit_starts == 0 || --g.kit_starts > 0) return;
  kit::shutdown();
  g.driver = kDriverNotChosen;
}

int smk_track_open(uint32_t video_flags, smk_track* track) {
  if (!track) return 0;
  choose_driver(video_flags, track);
  if (g.driver == kDriverNone || g.driver == kDriverNotChosen) return 0;
  const int type = smk_sample_type(track);
  track->kit_minimum = smk_round_up(static_cast<uint32_t>(std::max(0, kit::minimum_buffer_size(static_cast<int>(track->rate), type))), 4);
  // A quarter of a second in each half.
  track->half_size = std::max({smk_round_up(track->byte_rate / 4, kHalfStep), kHalfStep, track->kit_minimum});
  auto* block = static_cast<uint8_t*>(smk_alloc(2 * size_t{track->half_size}));
  if (!block) return 0;
  track->sample = kit::allocate_sample();
  if (track->sample < 0) {
    smk_free(block);
    return 0;
  }
  track->half[0] = block;
  track->half[1] = block + track->half_size;
  smk_track_init(track);
  track->next_open = g.open;
  g.open = track;
  return 1;
}

void smk_track_init(smk_track* track) {
  kit::init_sample(track->sample);
  kit::set_sample_type(track->sample, smk_sample_type(track));
  kit::set_sample_rate(track->sample, static_cast<int>(track->rate));
  kit::set_sample_volume(track->sample, 127);
}

void smk_track_close(smk_track* track) {
  if (!g.open || !track || track->sample < 0) return;
  // The mixer has let go of the halves once the sample ended.
  kit::end_sample(track->sample);
  kit::release_sample(track->sample);
  track->sample = -1;
  smk_free(track->half[0]);
  track->half[0] = track->half[1] = nullptr;
  unlink(track);
}

void smk_track_restart(smk_track* track) {
  if (!track || track->sample < 0) return;
  kit::end_sample(track->sample);
  track->played_before = 0;
  track->queued_since = 0;
  track->time_base = 0;
  track->time_base_set = 0;
  smk_track_init(track);
}

void smk_track_volume(int32_t pan, int32_t volume, smk_track* track) {
  if (!track || track->sample < 0) return;
  volume = std::clamp(volume, 0, 32768);
  pan = std::clamp(pan, 0, 65536);
  kit::set_sample_volume(track->sample, (volume * 1270 / 32768 + 5) / 10);
  kit::set_sample_pan(track->sample, (pan * 1270 / 65536 + 5) / 10);
}

void smk_sound_service() {
  for (smk_track* t = g.open; t; t = t->next_open) {
    // Whole samples: a frame's sound is often an odd number of bytes, and
    // a byte left behind would never be played.
    const uint32_t sample = smk_sample_bytes(t->sixteen, t->stereo);
    const uint32_t n = std::min(t->held, t->half_size) / sample * sample;
    if (n == 0) continue;
    // Enough for the kit, the last of the sound, or a sample that stands
    // idle (frames with less sound than the kit's minimum would wait for
    // it for ever).
    if (!(t->held > t->kit_minimum || t->no_data || kit::sample_status(t->sample) != kit::SAMPLE_PLAYING)) continue;
    const int half = kit::sample_buffer_ready(t->sample);
    if (half != 0 && half != 1) continue;
    const uint32_t now = smk_clock();
    t->read = smk_ring_copy(n, t->ring_end, t->ring_start, t->read, t->half[half]);
    if (!t->time_base_set || kit::sample_status(t->sample) == kit::SAMPLE_DONE) {
      // First sound, or the sound had run dry: it starts again now.
      t->time_base = now;
      t->time_base_set = 1;
      t->played_before += t->queued_since;
      t->queued_since = 0;
    }
    kit::load_sample_buffer(t->sample, half, t->half[half], n);
    t->queued_since += n;
    t->held -= n;
  }
}

uint64_t smk_track_position(smk_track* track) {
  if (!track) return 0;
  smk_sound_service();
  if (!track->time_base_set) return track->played_before + track->queued_since;
  uint64_t p = uint64_t{smk_clock() - track->time_base} * track->byte_rate / 1000;
  if (p > track->queued_since) {
    track->time_base = 0;
    track->time_base_set = 0;
    p = track->queued_since;
  }
  return track->played_before + p;
}

void smk_clock_start() {
  if (g.clock_users++ == 0) g.clock.start();
}

uint32_t smk_clock_read() { return g.clock.read(); }

void smk_clock_stop() {
  if (g.clock_users > 0) --g.clock_users;
}

int32_t smk_clock_rate() { return g.clock_rate; }
int32_t smk_clock_divisor() { return g.divisor; }
int smk_clock_users() { return g.clock_users; }

void smk_sound_backend_reset() {
  g = backend_state{};
  smk_reset_hooks();
}
