// Video audio tracks: opening them, feeding each frame's chunks into their
// rings, the sound timing of the master track, pause and resume, volume and
// the audio queries.
#include "media/smk_audio.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/record_layout.h"
#include "media/input.h"
#include "media/smk_file.h"
#include "media/smk_hooks.h"
#include "media/smk_trees.h"

namespace {

// Carries each frame's audio chunks into one ring per track and times pictures against the sound.
// smk_open_track sizes a ring and makes the first track opened the master; smk_feed_audio then
// advances the master's targets and fills the rings, and smk_skip_picture and smk_sound_early
// compare those targets with the played position the hooks report. Targets are kept in 1/128
// bytes, while delivered, held and the position are whole bytes. The open track count and the
// decoding scratch are shared by all videos, so closing one video may free the scratch only when
// no track is left open.
constexpr uint32_t kRingStep = 4096;
constexpr uint32_t kMinRing = 8192;
// A ring beyond this (a frame period of minutes) is refused.
constexpr uint64_t kMaxRing = uint64_t{1} << 24;

// Shared by all videos: the open tracks and the trees' scratch.
int g_open_tracks = 0;
// Made on first need. Its contents matter only within one smk_decode_audio call, which is why
// videos can share it.
uint32_t* g_scratch = nullptr;

uint32_t* scratch_for(video* v) {
  if (!g_scratch) g_scratch = static_cast<uint32_t*>(smk_alloc_counted(v, kSmkAudioScratch));
  return g_scratch;
}

uint32_t sample_bytes(const smk_track* t) { return smk_sample_bytes(t->sixteen, t->stereo); }
bool packed_track(const video* v, int t) { return (v->header.audio_rate[t] & SMK_AUDIO_PACKED) != 0; }

// The bytes the current frame brings for track t, as its chunk states them
// (the chunk itself is already cut to the frame).
uint32_t chunk_length(const video* v, int t) {
  // A packed chunk states its unpacked length in bytes 4 to 7 and its data starts at 8; a raw one
  // has 4 leading bytes, so 1004 bytes bring 1000. A chunk too short for its header counts as 0.
  const uint8_t* chunk = v->audio_chunk[t];
  const uint32_t size = v->audio_chunk_size[t];
  if (!chunk) return 0;
  if (packed_track(v, t)) return size >= 8 ? static_cast<uint32_t>(kv::get_le(chunk + 4, 4)) : 0;
  return size >= 4 ? size - 4 : 0;
}

// Copies n bytes into a ring at its write pointer, wrapping at the end.
void ring_put(smk_track* t, const uint8_t* from, uint32_t n) {
  // n must not exceed the ring size. With 300 bytes left before the end, 1000 bytes split into 300
  // there and 700 at the start. The write pointer stays put until ring_grow.
  const uint32_t first = std::min(n, static_cast<uint32_t>(t->ring_end - t->write));
  std::memcpy(t->write, from, first);
  std::memcpy(t->ring_start, from + first, n - first);
}

void ring_fill(smk_track* t, uint8_t value, uint32_t n) {
  const uint32_t first = std::min(n, static_cast<uint32_t>(t->ring_end - t->write));
  std::memset(t->write, value, first);
  std::memset(t->ring_start, value, n - first);
}

// Written bytes join the ring.
void ring_grow(smk_track* t, uint32_t n) {
  t->delivered += n;
  t->held += n;
  t->write += n;
  // One subtraction is enough because n is at most the ring size; write must stay below ring_end
  // for the next copy.
  if (t->write >= t->ring_end) t->write -= t->ring_size;
}

// Equal pointers could mean empty or full, so held decides. delivered is left to the callers,
// which treat it differently.
void ring_empty(smk_track* t) {
  t->read = t->write = t->ring_start;
  t->held = 0;
}

uint64_t position(smk_track* t) { return smk_hooks.track_position ? smk_hooks.track_position(t) : 0; }

void free_track(video* v, int t) {
  smk_track* track = v->tracks[t];
  if (!track) return;
  smk_free_counted(v, track->ring_start, track->ring_size);
  // The destructor is called by hand because the record lives in counted memory, not from new; the
  // ring goes first, as its pointer is inside the record.
  track->~smk_track();
  smk_free_counted(v, track, sizeof(smk_track));
  v->tracks[t] = nullptr;
}

}  // namespace

// The record in v->tracks[t] must already be allocated; this resets and fills it.
int smk_open_track(video* v, int t) {
  if (!v || t < 0 || t >= kSmkTracks || !v->tracks[t] || !smk_hooks.track_open) return 0;
  const uint32_t word = v->header.audio_rate[t];
  const uint32_t rate = word & SMK_AUDIO_RATE_MASK;
  if (!(word & SMK_AUDIO_PRESENT) || rate == 0 || rate > kSmkMaxAudioRate) return 0;
  const bool sixteen = word & SMK_AUDIO_16BIT, stereo = word & SMK_AUDIO_STEREO;
  const uint32_t byte_rate = rate * smk_sample_bytes(sixteen, stereo);
  if (!scratch_for(v)) return 0;

  smk_track* track = v->tracks[t];
  *track = smk_track{};
  // One frame's bytes times 128, with the period in 1/100000 second. At 44100 bytes a second and a
  // period of 10000 that is 4410 bytes, stored as 564480; the fraction keeps rounding from
  // building up over many frames.
  track->frame_bytes = uint64_t{byte_rate} * v->period * 128 / 100000;
  // In 1/128 bytes this is half a second of sound, the lead skip_target starts with over
  // due_target.
  track->skip_target = uint64_t{byte_rate} * 64;
  // Two frames plus one second, rounded up to a 4096 step: 8820 + 44100 = 52920 becomes 53248. It
  // stays 64-bit until the upper limit has been tested.
  uint64_t ring = track->frame_bytes / 64 + byte_rate;
  ring = std::max<uint64_t>((ring + kRingStep - 1) / kRingStep * kRingStep, kMinRing);
  if (ring > kMaxRing) return 0;
  track->ring_size = static_cast<uint32_t>(ring);
  track->ring_start = static_cast<uint8_t*>(smk_alloc_counted(v, track->ring_size));
  if (!track->ring_start) return 0;
  track->ring_end = track->ring_start + track->ring_size;
  ring_empty(track);
  track->byte_rate = byte_rate;
  track->rate = rate;
  track->sixteen = sixteen;
  track->stereo = stereo;
  // The hook is called once the ring and format are filled in. Only after it accepts are the
  // master chosen and the track counted.
  if (!smk_hooks.track_open(v->flags, track)) {
    smk_free_counted(v, track->ring_start, track->ring_size);
    track->ring_start = nullptr;
    return 0;
  }
  // The bytes that should be waiting after a resume, one frame less than audio_size. Signed,
  // because it can fall below zero.
  track->resume_level = int64_t{v->header.audio_size[t]} - static_cast<int64_t>(track->frame_bytes / 128);
  if (v->master < 0) v->master = t;
  ++g_open_tracks;
  return 1;
}

void smk_feed_audio(video* v) {
  if (!v || v->master < 0 || v->paused) return;
  // Arms the wait that smk_skip_picture ends once the sound has come far enough.
  if (v->period != 0) v->audio_wait = 1;
  smk_track* master = v->tracks[v->master];
  // Both targets move by the same amount, so the lead between them is kept.
  master->due_target += master->frame_bytes;
  master->skip_target += master->frame_bytes;
  for (int t = 0; t < kSmkTracks; ++t) {
    smk_track* track = v->tracks[t];
    if (!track) continue;
    uint32_t length = chunk_length(v, t);
    if (t == v->master) {
      master->no_data = length == 0;
      // A frame without master data ends the feeding, also for higher numbered tracks; the limit
      // on due_target below still applies.
      if (master->no_data) break;
    }
    // Called before the free room is measured, so bytes it takes out of the ring already count as
    // room.
    if (smk_hooks.service) smk_hooks.service();
    // With 50000 of 53248 bytes held, a 4410 byte chunk is cut to 3248 and the rest is dropped.
    if (length > track->ring_size - track->held) {
      length = track->ring_size - track->held;
      ++track->overflows;
    }
    // Whole samples only: a partial one would shift the channels and byte halves of everything
    // after it.
    length -= length % sample_bytes(track);
    if (length == 0) continue;
    const uint8_t* chunk = v->audio_chunk[t];
    // A packed chunk may yield fewer bytes than stated, even 0, so the ring grows by what was
    // written. Its size less 8 cannot wrap, since shorter chunks had length 0.
    uint32_t written = length;
    if (packed_track(v, t))
      written = smk_decode_audio(chunk + 8, v->audio_chunk_size[t] - 8, length, g_scratch, track->ring_start,
                                 track->ring_end, track->write);
    else
      ring_put(track, chunk + 4, length);
    ring_grow(track, written);
  }
  // The played position cannot pass what was delivered, so a higher target would keep
  // smk_sound_early at 1 for good.
  if (master->due_target / 128 > master->delivered) master->due_target = master->delivered * 128;
}

int smk_skip_picture(video* v) {
  if (!v || v->master < 0 || v->paused) return 0;
  // Once the target has been reached, repeated calls keep returning 1 until the next feed arms the
  // wait again.
  if (!v->audio_wait) return 1;
  smk_track* master = v->tracks[v->master];
  if (master->no_data) return 0;
  if (position(master) >= master->skip_target / 128) {
    v->audio_wait = 0;
    return 1;
  }
  return 0;
}

int smk_sound_early(video* v) {
  if (!v || v->master < 0) return 0;
  smk_track* master = v->tracks[v->master];
  return position(master) < master->due_target / 128 ? 1 : 0;
}

// Unpacks into the ring from write onward, wrapping at ring_end, and returns the bytes written.
// The ring pointers are not moved; the caller does that.
uint32_t smk_decode_audio(const uint8_t* packed, uint32_t packed_size, uint32_t length, uint32_t* scratch,
                          uint8_t* ring_start, uint8_t* ring_end, uint8_t* write) {
  if (!packed || !scratch || ring_end <= ring_start || write < ring_start || write >= ring_end) return 0;
  smk_bit_reader bits(packed, packed_size);
  if (!bits.bit()) return 0;
  const bool stereo = bits.bit(), sixteen = bits.bit();
  // One tree per byte of a sample in each channel: 1 for 8-bit mono, 4 for 16-bit stereo.
  const int trees = (stereo ? 2 : 1) * (sixteen ? 2 : 1);
  const uint32_t* area[4] = {};
  for (int i = 0; i < trees; ++i) {
    uint32_t* a = scratch + static_cast<size_t>(i) * (kSmkByteTreeArea / 4);
    bits.bit();  // not used
    if (!smk_read_byte_tree(bits, a)) return 0;
    area[i] = a;
  }
  // The sample size follows the format bits in the packed data, not the track's settings.
  const uint32_t size = smk_sample_bytes(sixteen, stereo);
  // At most one turn of the ring, so the output cannot overwrite its own start.
  length = std::min(length, static_cast<uint32_t>(ring_end - ring_start));
  length -= length % size;
  if (length == 0) return 0;

  uint8_t* w = write;
  // Only the low byte is stored, so sums may run over: 130 plus a delta of 250 is 380 and stores
  // 124.
  auto put = [&](uint32_t byte) {
    *w = static_cast<uint8_t>(byte);
    if (++w == ring_end) w = ring_start;
  };
  auto delta = [&](int tree) { return uint32_t{smk_byte_tree_value(bits, area[tree])}; };
  const uint32_t samples = length / size;
  if (!sixteen && !stereo) {
    uint32_t s = bits.bits(8);
    put(s);
    for (uint32_t k = 1; k < samples; ++k) put(s += delta(0));
  } else if (!sixteen) {
    // The right start value comes first in the data, yet left is stored first in each pair.
    uint32_t right = bits.bits(8);
    uint32_t left = bits.bits(8);
    put(left);
    put(right);
    for (uint32_t k = 1; k < samples; ++k) {
      left += delta(0);
      right += delta(1);
      put(left);
      put(right);
    }
  } else if (!stereo) {
    // The start value is read high byte first but stored low byte first.
    uint32_t s = bits.bits(8) << 8;
    s |= bits.bits(8);
    put(s);
    put(s >> 8);
    for (uint32_t k = 1; k < samples; ++k) {
      // Separate statements fix the order of the two reads. The low delta may carry: 0x12F0 + 0x20
      // is 0x1310, then a high delta of 1 gives 0x1410.
      s += delta(0);
      s += delta(1) << 8;
      put(s);
      put(s >> 8);
    }
  } else {
    uint32_t right = bits.bits(8) << 8;
    right |= bits.bits(8);
    uint32_t left = bits.bits(8) << 8;
    left |= bits.bits(8);
    put(left);
    put(left >> 8);
    put(right);
    put(right >> 8);
    for (uint32_t k = 1; k < samples; ++k) {
      // Trees 0 and 1 serve the left channel's low and high bytes, 2 and 3 the right's; the reads
      // must follow this order.
      left += delta(0);
      left += delta(1) << 8;
      right += delta(2);
      right += delta(3) << 8;
      put(left);
      put(left >> 8);
      put(right);
      put(right >> 8);
    }
  }
  return length;
}

uint8_t* smk_ring_copy(uint32_t count, uint8_t* end, uint8_t* start, uint8_t* read, uint8_t* destination) {
  // The equal case belongs here as well: the rest is 0 and the returned pointer is start, not end.
  if (count >= static_cast<uint32_t>(end - read)) {
    const uint32_t first = static_cast<uint32_t>(end - read);
    std::memcpy(destination, read, first);
    destination += first;
    count -= first;
    read = start;
  }
  std::memcpy(destination, read, count);
  return read + count;
}

int smk_sound_pause(int resume, video* v) {
  if (!v) return 0;
  if (!resume) {
    if (v->paused) return 1;
    v->paused = 1;
    for (smk_track* t : v->tracks) {
      if (!t) continue;
      if (smk_hooks.track_pause) smk_hooks.track_pause(t);
      // Bytes still in the ring are thrown away, so they no longer count as delivered. This must
      // come before ring_empty clears held.
      t->delivered -= t->held;
      ring_empty(t);
    }
    return 1;
  }
  if (!v->paused) return 1;
  v->paused = 0;
  for (smk_track* t : v->tracks) {
    if (!t) continue;
    if (smk_hooks.resume && !smk_hooks.resume(t)) return 0;
    const uint64_t played = position(t);
    // Both targets restart from the played position with their old gap: a lead of 2822400 and
    // 10000 bytes played give 1280000 and 4102400.
    const uint64_t lead = t->skip_target > t->due_target ? t->skip_target - t->due_target : 0;
    t->due_target = played * 128;
    t->skip_target = t->due_target + lead;
    const int64_t pending = static_cast<int64_t>(t->delivered) - static_cast<int64_t>(played);
    if (v->frame != 0 && pending < t->resume_level) {
      uint64_t pad = static_cast<uint64_t>(t->resume_level - pending);
      // Clearing the low two bits keeps whole samples in every format: a shortfall of 3998 bytes
      // is padded with 3996.
      pad = std::min<uint64_t>(pad, t->ring_size - t->held) & ~uint64_t{3};
      // Silence is 0 for 16-bit samples but 128, the midpoint, for unsigned 8-bit ones.
      ring_fill(t, t->sixteen ? 0 : 128, static_cast<uint32_t>(pad));
      ring_grow(t, static_cast<uint32_t>(pad));
    }
  }
  return 1;
}

void smk_set_volume(int32_t pan, int32_t volume, uint32_t mask, video* v) {
  if (!v || v->master < 0 || !smk_hooks.track_volume) return;
  pan = std::clamp(pan, 0, 65536);
  volume = std::clamp(volume, 0, 65536);
  for (int t = smk_next_track(&mask); t != 255; t = smk_next_track(&mask))
    if (v->tracks[t]) smk_hooks.track_volume(pan, volume, v->tracks[t]);
}

// Reads the header alone, so it answers before any track is opened.
int smk_has_audio(uint32_t mask, video* v) {
  if (!v) return 0;
  for (int t = smk_next_track(&mask); t != 255; t = smk_next_track(&mask)) {
    const uint32_t word = v->header.audio_rate[t];
    if ((word & SMK_AUDIO_PRESENT) && (word & SMK_AUDIO_RATE_MASK) > 0) return 1;
  }
  return 0;
}

uint32_t smk_get_audio(uint32_t flags, uint8_t* destination, uint32_t capacity, video* v) {
  if (!v || !destination) return 0;
  // Only the lowest numbered track in flags is served.
  const int t = smk_next_track(&flags);
  if (t == 255 || !v->audio_chunk[t]) return 0;
  const uint8_t* chunk = v->audio_chunk[t];
  const uint32_t size = v->audio_chunk_size[t];
  const uint32_t length = chunk_length(v, t);
  if (packed_track(v, t)) {
    if (length == 0 || length == 0xFFFFFFFFu) return length;
    if (capacity == 0 || !scratch_for(v)) return 0;
    // The destination acts as a ring written from its start; as the decoder limits length to
    // capacity, it never wraps.
    return smk_decode_audio(chunk + 8, size - 8, length, g_scratch, destination, destination + capacity,
                            destination);
  }
  const uint32_t n = std::min(length, capacity);
  std::memcpy(destination, chunk + 4, n);
  return n;
}

void smk_service_sound() {
  if (g_open_tracks > 0 && smk_hooks.service) smk_hooks.service();
}

// Takes the lowest track out of the mask, so a loop ends by itself: tracks 0 and 2 give 0, then 2,
// then 255.
int smk_next_track(uint32_t* flags) {
  if (!flags) return 255;
  for (int t = 0; t < kSmkTracks; ++t) {
    const uint32_t bit = SMK_TRACK0 << t;
    if (*flags & bit) {
      *flags &= ~bit;
      return t;
    }
  }
  return 255;
}

int smk_open_track_count() { return g_open_tracks; }

void smk_close_tracks(video* v) {
  if (v->master >= 0) {
    for (int t = 0; t < kSmkTracks; ++t) {
      if (!v->tracks[t]) continue;
      if (smk_hooks.track_close) smk_hooks.track_close(v->tracks[t]);
      free_track(v, t);
      --g_open_tracks;
    }
    v->master = -1;
  }
  // Runs even if this video had no master, so scratch made by smk_get_audio alone is released too.
  if (g_open_tracks == 0 && g_scratch) {
    smk_free(g_scratch);
    g_scratch = nullptr;
  }
}

void smk_rewind_tracks(video* v) {
  if (v->master < 0 || v->tracks[v->master]->delivered == 0) return;
  // Only while this video's tracks are the only ones open.
  int occupied = 0;
  for (int t = v->master + 1; t < kSmkTracks; ++t) occupied += v->tracks[t] != nullptr;
  if (1 + occupied != g_open_tracks) return;
  for (smk_track* t : v->tracks) {
    if (!t) continue;
    if (smk_hooks.track_rewind) smk_hooks.track_rewind(t);
    ring_empty(t);
    t->delivered = 0;
    // Taking off due_target before it is cleared keeps the lead: 3322400 less 500000 leaves
    // 2822400. The minimum stops the unsigned value from wrapping.
    t->skip_target -= std::min(t->due_target, t->skip_target);
    t->due_target = 0;
  }
}
