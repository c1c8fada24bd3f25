// Frame sequencing: the per-frame parse with its palette update, the due
// test against the clock, decode and advance, jumps and statistics.
#include "media/smk_sequence.h"

#include <algorithm>
#include <cstring>

#include "media/smk_decode.h"
#include "media/smk_file.h"
#include "media/smk_audio.h"

namespace {

// Plays a video frame by frame for a caller that polls. smk_frame_due holds a frame back until the
// sound or the clock reaches it, smk_decode_frame feeds its audio and draws its picture, and
// smk_advance moves frame_ptr past it and parses the next one. Decoding relies on the pointers and
// sizes that smk_parse_frame left in the video, so each change of v->frame here is followed by a
// parse. The rate override is one value for all videos; the other state lives in the video.
int32_t g_rate_override = 0;



}  // namespace

void smk_apply_palette(uint8_t palette[768], const uint8_t previous[768], const uint8_t* commands, uint32_t size) {
  const uint8_t* q = commands;
  const uint8_t* end = commands + size;
  uint32_t entry = 0;
  while (entry < 256 && q < end) {
    const uint8_t c = *q++;
    if (c & 0x80) {  // keep the previous colours
      entry += std::min<uint32_t>((c & 0x7F) + 1u, 256 - entry);
    } else if (c & 0x40) {  // copy the previous colours from entry s up
      if (q >= end) break;
      const uint32_t source = *q++;
      // Copying from `previous` keeps entries already rewritten by this chunk out of the result.
      // Command 0x45 asks for 6 colours, but from source 253 only the 3 up to entry 255 are taken.
      const uint32_t n = std::min({(c & 0x3Fu) + 1u, 256 - entry, 256 - source});
      std::memcpy(palette + 3 * entry, previous + 3 * source, 3 * n);
      entry += n;
    } else {  // one new colour
      if (end - q < 2) break;
      palette[3 * entry] = c & 0x3F;
      palette[3 * entry + 1] = *q++ & 0x3F;
      palette[3 * entry + 2] = *q++ & 0x3F;
      ++entry;
    }
  }
}

void smk_parse_frame(video* v) {
  if (!v) return;
  v->due_latch = 0;
  const uint32_t count = v->header.frame_count;
  const bool ring = v->header.flags & SMK_HAS_RING_FRAME;
  // The ring frame sits at index count: with 100 frames, index 100 is still valid and 101 wraps to
  // 1. Without a ring frame, 100 wraps to 0.
  if (ring ? v->frame > count : v->frame >= count) {
    v->frame = ring ? 1 : 0;
    smk_position_data(v);
  }
  // The parts, each cut where the frame ends.
  uint8_t* p = v->frame_ptr;
  uint32_t left = v->frame_sizes[v->frame];
  const uint8_t type = v->frame_types[v->frame];
  v->palette_chunk = p;
  v->palette_chunk_size = 0;
  if (type & SMK_FRAME_PALETTE) {
    // The first byte gives the chunk's size in units of 4 and counts itself: 12 means 48 bytes, 47
    // of them commands. An empty frame has no such byte to read.
    const uint32_t size = left ? std::min<uint32_t>(4u * p[0], left) : 0;
    v->palette_chunk_size = size;
    p += size;
    left -= size;
  }
  for (int t = 0; t < kSmkTracks; ++t) {
    v->audio_chunk[t] = nullptr;
    v->audio_chunk_size[t] = 0;
    if (!(type & (2 << t))) continue;
    // The stored length counts its own 4 bytes, because p moves on by it from the chunk's start.
    const uint32_t size = left >= 4 ? std::min(static_cast<uint32_t>(kv::get_le(p, 4)), left) : left;
    v->audio_chunk[t] = p;
    v->audio_chunk_size[t] = size;
    p += size;
    left -= size;
  }
  v->video_data = p;
  v->video_data_size = left;

  v->palette_changed = 0;
  if (type & SMK_FRAME_PALETTE) {
    uint8_t previous[768];
    std::memcpy(previous, v->palette, sizeof previous);
    if (v->palette_chunk_size > 1)
      smk_apply_palette(v->palette, previous, v->palette_chunk + 1, v->palette_chunk_size - 1);
    // A one-frame video without a ring frame wraps onto the frame whose palette smk_decode_frame
    // last recorded, and so reports no change.
    v->palette_changed = static_cast<int32_t>(v->frame) == v->last_palette_frame ? 0 : 1;
  }
}

int smk_frame_due(video* v) {
  if (!v) return 0;
  smk_service_sound();
  if (v->master >= 0) {  // paced by the sound
    if (!v->audio_wait || v->paused) return 0;
    if (smk_sound_early(v)) {
      smk_read_ahead(v);
      return 1;
    }
    v->audio_wait = 0;
    return 0;
  }
  // Once a frame is found due, the latch answers further polls without moving next_due again;
  // smk_parse_frame clears it for the next frame.
  if (v->due_latch || v->period == 0) return 0;  // period 0: every poll is due
  const uint32_t now = smk_clock() * 100;
  if (v->next_due == 0xFFFFFFFF) {
    v->next_due = now + v->period;
    smk_read_ahead(v);
    return 1;
  }
  // Times are in hundredths of a millisecond, so `now` wraps after about 12 hours. The signed
  // difference still orders the two times across the wrap.
  if (static_cast<int32_t>(now - v->next_due) < 0) {
    smk_read_ahead(v);
    return 1;
  }
  const uint32_t scheduled = v->next_due + v->period;
  v->next_due = now - scheduled > v->period ? now + v->period : scheduled;
  if (v->period != 0) v->due_latch = 1;
  return 0;
}

int smk_decode_frame(video* v) {
  if (!v) return 0;
  const uint32_t now = smk_clock();
  v->frame_start_time = v->decode_start_time = now;
  v->frame_start_set = v->decode_start_set = 1;
  if (!v->first_frame_time_set) {
    v->first_frame_time = now;
    v->first_frame_time_set = 1;
  }
  if (v->palette_changed) v->last_palette_frame = static_cast<int32_t>(v->frame);
  ++v->frames_decoded;
  smk_feed_audio(v);
  int skip = 0;
  if (!(v->flags & SMK_NO_SKIP) && v->period != 0) skip = smk_skip_picture(v);
  if (v->target) {
    if (skip) {
      ++v->frames_skipped;
    } else {
      v->rect_state = SMK_RECT_NEW_FRAME;
      smk_decode_video(v->video_data, v->video_data_size, v->work, v->target);
    }
  }
  smk_service_sound();
  return skip;
}

void smk_advance(video* v) {
  if (!v) return;
  smk_service_sound();
  // Must run before the index moves, as it files the elapsed time under v->frame + 1; the pointer
  // step below needs the old index too.
  smk_frame_end_stats(v);
  v->frame_ptr += v->frame_sizes[v->frame];
  ++v->frame;
  const uint32_t count = v->header.frame_count;
  const bool ring = v->header.flags & SMK_HAS_RING_FRAME;
  // The next frame (or the ring frame) follows in the file.
  if (smk_read_ahead_mode(v) && (v->frame < count || (ring && v->frame == count))) smk_read_frame(v);
  // Comes after any read, since it takes the chunk sizes from the bytes at frame_ptr.
  smk_parse_frame(v);
  smk_service_sound();
}

void smk_seek(uint32_t frame, video* v) {
  if (!v) return;
  const uint32_t index = frame ? frame - 1 : 0;
  if (index == v->frame || index >= v->table_frames) return;
  v->frame = index;
  smk_position_data(v);
  smk_parse_frame(v);
}

// 30 fps becomes -3333, the frame time in hundredths of a millisecond with the sign turned.
void smk_set_frame_rate(int32_t fps) { g_rate_override = fps > 0 ? -(100000 / fps) : fps; }
int32_t smk_frame_rate_override() { return g_rate_override; }

void smk_frame_end_stats(video* v) {
  if (!v) return;
  const uint32_t now = smk_clock();
  const uint32_t number = v->frame + 1;
  if (v->frame_start_set) {
    const uint32_t d = now - v->frame_start_time;
    v->frame_start_set = 0;
    if (d > v->slowest_ms) {
      // The old record moves to second place only when another frame beats it: with 40 ms at frame
      // 7, a 50 ms frame 9 leaves frame 7 second. The same frame beating itself must not fill both
      // places.
      if (v->slowest_frame != number) {
        v->second_slowest_ms = v->slowest_ms;
        v->second_slowest_frame = v->slowest_frame;
        v->slowest_frame = number;
      }
      v->slowest_ms = d;
    } else if (d > v->second_slowest_ms && v->slowest_frame != number) {
      v->second_slowest_ms = d;
      v->second_slowest_frame = number;
    }
  }
  if (v->blit_start_set) {
    v->blit_ms += now - v->blit_start_time;
    v->blit_start_set = 0;
  }
  if (v->decode_start_set) {
    v->decode_ms += now - v->decode_start_time;
    v->decode_start_set = 0;
  }
}

void smk_stats(smk_stats_record* r, video* v) {
  if (!r || !v) return;
  // Closes the running timers so the current frame is counted. Their flags are then clear, so the
  // call in smk_advance adds nothing twice.
  smk_frame_end_stats(v);
  const uint32_t now = smk_clock();
  r->ms_since_first_frame = v->first_frame_time_set ? now - v->first_frame_time : 0;
  r->period = v->period;
  r->ms_opening = v->ms_opening;
  r->frames_decoded = v->frames_decoded;
  r->frames_skipped = v->frames_skipped;
  r->blit_ms = v->blit_ms;
  r->ms_reading = v->ms_reading;
  r->decode_ms = v->decode_ms;
  r->ms_reading_ahead = v->ms_reading_ahead;
  const uint64_t ms = uint64_t{v->ms_reading} + v->ms_reading_ahead;
  r->read_rate = ms ? static_cast<uint32_t>(std::min<uint64_t>(
                          (v->bytes_read + v->bytes_read_ahead) * 1000 / ms, 0xFFFFFFFFu))
                    : 0;
  r->slowest_ms = v->slowest_ms;
  r->second_slowest_ms = v->second_slowest_ms;
  r->slowest_frame = v->slowest_frame;
  r->second_slowest_frame = v->second_slowest_frame;
  r->average_frame_size = v->average_frame_size;
  r->peak_second_bytes = v->peak_second_bytes;
  r->peak_second_frame = v->peak_second_frame;
  r->peak_allocated = v->peak_allocated;
  r->ring_size = v->ring_size;
  r->peak_ring_held = v->peak_ring_held;
}
