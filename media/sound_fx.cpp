/*
 * Plays numbered sound effects out of a small set of memory buffers. A request goes from the
 * sound's id to a slot, which already holds the sound, is filled, or is taken over from another
 * sound, and the slot's buffer then goes to the sound pool for a channel. The state sits in
 * the_sound_fx, where slot_of (id to slot) and held (slot to id) record the mapping in both
 * directions and are updated together. A sound's size has to be looked up before its data is read,
 * because load_sound relies on the cached size.
 */
#include "media/sound_fx.h"

#include <cstdio>
#include <string>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/memory.h"
#include "base/idle.h"
#include "base/streams.h"
#include "media/sound_channels.h"
#include "platform/clock.h"

sound_fx the_sound_fx;

namespace {

constexpr uint32_t kWaitLimitMs = 3000;
constexpr int kCannotLoad = 4170;

// Race of the paired sounds, from the first id of a run of 14.
constexpr int32_t kPairRaces[14] = {2, 2, 3, 3, 4, 4, 1, 1, 6, 6, 5, 5, 0, 0};

// The two fatal codes of one range check, so that a value too low and a value too high are told
// apart.
struct ranged_check {
  int below, above;
};

// A numbered check of a value against lo..hi: false (after the fatal check,
// which may return during shutdown) when it lies outside.
bool in_range(int value, int lo, int hi, ranged_check codes) {
  if (value < lo) {
    exception(codes.below, 1);
    return false;
  }
  if (value > hi) {
    exception(codes.above, 1);
    return false;
  }
  return true;
}

// The longest text an int can give is 28 characters plus the terminator, so 32 bytes hold it.
std::string sound_path(int id) {
  char path[32];
  std::snprintf(path, sizeof path, "dosdata\\sound%d.dat", id);
  return path;
}

// The fatal call may return, so callers still have to leave with their own failure result.
void cannot_load(int id) {
  exception_hint(kCannotLoad, ("Failed to read sound effect\n" + sound_path(id)).c_str());
}

bool fast_mode() { return (game_state.option_bits2 & OPT2_FAST_MODE) != 0; }

// Must run before any lookup: a zeroed slot_of would claim that each sound is in slot 0. Entry 0
// is left at kind 0, race 0, which is what an emptied slot (held 0) compares as.
void fill_tables(sound_fx& fx) {
  for (int id = 1; id <= NUM_SOUNDS; ++id) {
    int kind = 0, race = -1;
    if (id <= 4 || id == 47) {
      race = 0;
    } else if (id <= 46) {
      kind = 1;
      // Ids 5 to 46 are three runs of 14. Id 30 gives (30 - 5) % 14 = 11, so race 5.
      race = kPairRaces[(id - 5) % 14];
    } else if (id >= 48 && id <= 61) {
      race = kPairRaces[id - 48];
    } else if (id == 77 || id == 78 || id == 82 || (id >= 84 && id <= 88) || id >= 90) {
      kind = 1;
    }
    fx.sound_kind[id] = kind;
    fx.race_group[id] = race;
    fx.slot_of[id] = SOUND_NO_SLOT;
  }
}

void free_buffers(sound_fx& fx) {
  for (int s = 0; s < SOUND_SLOTS; ++s) {
    // The size passed is the one the buffer was allocated with, not the size of the sound now in
    // it.
    if (fx.buffer[s]) mem_free_sized(fx.buffer[s], static_cast<size_t>(fx.buffer_size[s]), 0);
    fx.buffer[s] = nullptr;
    fx.buffer_size[s] = 0;
    fx.held[s] = 0;
  }
}

// Allocates a buffer for the sound in an empty slot and loads it.
bool load_into_new_slot(int slot, int id) {
  sound_fx& fx = the_sound_fx;
  const int32_t size = sound_file_size(id);
  if (size <= 0) {
    cannot_load(id);
    return false;
  }
  // The old pointer is overwritten without being freed, so the slot must have no buffer.
  fx.buffer[slot] = static_cast<uint8_t*>(mem_alloc_named(static_cast<size_t>(size), "sound buffer"));
  fx.buffer_size[slot] = size;
  load_sound(id, fx.buffer[slot]);
  fx.slot_of[id] = slot;
  fx.held[slot] = id;
  return true;
}

// Fills the tables during static initialisation; the_sound_fx is defined earlier in the same
// source file, so it exists by then.
struct initialiser {
  initialiser() { fill_tables(the_sound_fx); }
};
initialiser g_initialiser;

}  // namespace

int32_t sound_file_size(int id) {
  if (!in_range(id, 1, NUM_SOUNDS, {4166, 4167})) return -1;
  sound_fx& fx = the_sound_fx;
  // Only a positive size counts as cached; 0 and -1 both lead to another try at the file.
  if (fx.sound_size[id] > 0) return fx.sound_size[id];
  long size = -1;
  if (file_stream* f = stream_open(sound_path(id).c_str(), "rb")) {
    if (f->seek(0, 2) == 0) size = f->tell();
    f->close();
  }
  fx.sound_size[id] = (size > 0 && size <= SOUND_FILE_LIMIT) ? static_cast<int32_t>(size) : -1;
  return fx.sound_size[id];
}

void load_sound(int id, uint8_t* buffer) {
  if (!in_range(id, 1, NUM_SOUNDS, {4168, 4169})) return;
  // Taken from the cache, so sound_file_size must have succeeded for this id first, and the buffer
  // must hold that many bytes. A size of 0 or -1 ends in the fatal load error.
  const int32_t size = the_sound_fx.sound_size[id];
  bool whole = false;
  if (file_stream* f = stream_open(sound_path(id).c_str(), "rb")) {
    whole = size > 0 && f->read(buffer, 1, static_cast<size_t>(size)) == static_cast<size_t>(size);
    f->close();
  }
  if (!whole) cannot_load(id);
}

int sound_slot_for(int id) {
  if (!in_range(id, 1, NUM_SOUNDS, {4160, 4161})) return -1;
  sound_fx& fx = the_sound_fx;
  if (fx.slot_of[id] >= 0 && fx.slot_of[id] < SOUND_SLOTS) return fx.slot_of[id];
  // An empty reusable slot is taken before any loaded sound is pushed out.
  for (int s = 0; s < SOUND_REUSABLE_SLOTS; ++s)
    if (!fx.buffer[s]) return load_into_new_slot(s, id) ? s : -1;
  int slot = 0;
  auto first_slot = [&](auto differs) {
    for (int s = 0; s < SOUND_REUSABLE_SLOTS; ++s)
      if (differs(fx.held[s])) return s;
    return -1;
  };
  // Prefers to push out a sound that differs in both kind and race, then one that differs in race
  // alone, and otherwise takes slot 0. For id 5 (kind 1, race 2), a slot holding id 7 (kind 1,
  // race 3) is passed over in the first search but accepted in the second.
  int s = first_slot([&](int h) {
    return fx.sound_kind[h] != fx.sound_kind[id] && fx.race_group[h] != fx.race_group[id];
  });
  if (s < 0) s = first_slot([&](int h) { return fx.race_group[h] != fx.race_group[id]; });
  if (s >= 0) slot = s;
  sound_slot_replace(slot, id);
  // The replacement can give up without a result, so the table tells whether it took place.
  return fx.slot_of[id] == slot ? slot : -1;
}

void sound_slot_replace(int slot, int id) {
  if (!in_range(slot, 0, SOUND_SLOTS - 1, {4162, 4163})) return;
  if (!in_range(id, 1, NUM_SOUNDS, {4155, 4156})) return;
  sound_fx& fx = the_sound_fx;
  // The channels let go of the buffer before it is freed or reloaded.
  sound_stop_buffer(&the_sound_pool, fx.buffer[slot]);
  // The sound is already there; the call has then only stopped the channels playing it.
  if (fx.held[slot] == id) return;
  const int32_t size = sound_file_size(id);
  if (size <= 0) {
    cannot_load(id);
    return;
  }
  // Buffers grow but never shrink here: buffer_size is the capacity, and a smaller sound reuses
  // the larger buffer.
  if (fx.buffer_size[slot] < size) {
    if (fx.buffer[slot]) mem_free_sized(fx.buffer[slot], static_cast<size_t>(fx.buffer_size[slot]), 0);
    fx.buffer[slot] = static_cast<uint8_t*>(mem_alloc_named(static_cast<size_t>(size), "sound buffer"));
    fx.buffer_size[slot] = size;
  }
  // The old sound loses its slot before its bytes are overwritten, so a later lookup cannot find
  // it here.
  if (fx.held[slot] >= 1 && fx.held[slot] <= NUM_SOUNDS) fx.slot_of[fx.held[slot]] = SOUND_NO_SLOT;
  fx.held[slot] = 0;
  load_sound(id, fx.buffer[slot]);
  fx.slot_of[id] = slot;
  fx.held[slot] = id;
}

void sound_fx_preload(int id) {
  if (!in_range(id, 1, NUM_SOUNDS, {4164, 4165})) return;
  sound_fx& fx = the_sound_fx;
  if (fx.next_permanent >= SOUND_SLOTS) return;
  // The position moves on only after success, so a sound that fails to load leaves its slot to the
  // next one.
  if (load_into_new_slot(fx.next_permanent, id)) ++fx.next_permanent;
}

void sound_fx_init() {
  sound_pool_start(&the_sound_pool);
  // When all load, they fill slots 4 to 9 in this order: sound 1 in slot 4, sound 2 in slot 9.
  for (int id : {1, 4, 47, 3, 83, 2}) sound_fx_preload(id);
}

void sound_fx_shutdown() { sound_pool_stop(&the_sound_pool); }

int play_sound(int id, int volume, int loops, int /*a*/, int /*b*/) {
  if (!in_range(id, 1, NUM_SOUNDS, {4158, 4159})) return -1;
  const int slot = sound_slot_for(id);
  if (slot < 0) return -1;
  // Volume 100 at a player setting of 50 gives 50; 200 at 80 gives 160, which is cut to 127.
  int v = volume * game_state.sound_volume / 100;
  if (v > 127) v = 127;
  const sound_fx& fx = the_sound_fx;
  // Passes the sound's own size, since the buffer may be larger and end in bytes of an earlier
  // sound.
  const int channel = play_sample(&the_sound_pool, fx.buffer[slot], fx.sound_size[id], v, loops);
  if (channel == -1) game_state.option_bits &= ~OPT_SOUND;
  return channel;
}

void stop_sounds(int wait, int pump, int redraw) {
  // One start time serves all channels, so once the limit is used up the remaining ones are
  // stopped without waiting. The unsigned difference stays right when the clock wraps.
  const uint32_t start = platform::now_ms();
  for (int c = 0; c < SOUND_CHANNELS; ++c) {
    // In fast mode nothing waits: the channels stop at once.
    if (wait && !fast_mode()) {
      while (sound_channel_status(&the_sound_pool, c) == SOUND_PLAYING &&
             platform::now_ms() - start < kWaitLimitMs)
        wait_ms(100, pump, redraw);
    }
    sound_channel_stop(&the_sound_pool, c);
  }
}

void sound_stop_channel(int channel) {
  if (channel >= 0 && channel < SOUND_CHANNELS) sound_channel_stop(&the_sound_pool, channel);
}

void sound_wait_channel(int channel) {
  if (fast_mode() || channel < 0 || channel >= SOUND_CHANNELS) return;
  const uint32_t start = platform::now_ms();
  while (sound_channel_status(&the_sound_pool, channel) == SOUND_PLAYING) {
    if (platform::now_ms() - start >= kWaitLimitMs) {
      sound_channel_stop(&the_sound_pool, channel);
      return;
    }
    idle_tick();
  }
}

void sound_fx_service() {}
void sound_fx_reap() { sound_pool_reap(&the_sound_pool); }

void sound_fx_reset() {
  // The output stops before the buffers are freed, as channels may still refer to them.
  sound_pool_stop(&the_sound_pool);
  the_sound_pool = sound_pool{};
  free_buffers(the_sound_fx);
  the_sound_fx = sound_fx{};
  fill_tables(the_sound_fx);
}
