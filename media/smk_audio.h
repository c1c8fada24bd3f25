// The player's side of video sound. Each open audio track keeps a ring of
// decoded audio that every decoded frame feeds from its chunk (raw PCM, or
// compressed: byte trees and deltas). The lowest open track is the master:
// it paces the video by how much of its sound has been played, and pictures
// half a second behind the sound are skipped. Getting the rings to the sound
// output is the back end's job, reached only through smk_hooks; without one
// no track opens and videos play silently, paced by the clock.
//
// Compressed chunk, after its length and decompressed-length words (bit
// order of smk_trees.h): present bit (0: nothing); stereo bit; 16-bit bit;
// the byte trees, each after one unused bit (8-bit mono 1; 8-bit stereo
// left, right; 16-bit mono low, high; 16-bit stereo left low, left high,
// right low, right high); the first sample raw as 8-bit values (8-bit stereo
// right, left; 16-bit mono high, low; 16-bit stereo right high, right low,
// left high, left low); then per sample one delta per tree, added modulo 256
// or (low + 256 x high) modulo 65536. Samples are stored little-endian, left
// before right.
#pragma once
#include <cstddef>
#include <cstdint>

#include "media/smk_video.h"

inline constexpr uint32_t kSmkMaxAudioRate = 192000;
inline constexpr uint32_t kSmkAudioScratch = 8192;  // four byte-tree areas

// One open track. The player owns the ring and the targets; the back end
// owns the fields marked "back end".
struct smk_track {
  uint8_t* ring_start = nullptr;
  uint8_t* ring_end = nullptr;
  uint8_t* read = nullptr;
  uint8_t* write = nullptr;
  uint32_t held = 0;          // decoded bytes not yet handed to the output
  uint32_t byte_rate = 0;
  uint32_t ring_size = 0;
  uint64_t frame_bytes = 0;   // audio bytes of one frame x 128
  uint64_t due_target = 0;    // x 128: played before the next frame is due
  uint64_t skip_target = 0;   // x 128: pictures are skipped beyond this
  uint64_t delivered = 0;     // bytes put into the ring since the start or a rewind
  uint32_t overflows = 0;     // chunks cut short for want of room
  int64_t resume_level = 0;   // bytes a resume keeps queued
  uint32_t rate = 0;          // Hz
  uint8_t no_data = 0;        // master: the current frame brought none
  uint8_t sixteen = 0;
  uint8_t stereo = 0;
  // Back end.
  smk_track* next_open = nullptr;
  int32_t sample = -1;        // the sound kit's sample handle
  uint32_t half_size = 0;
  uint8_t* half[2] = {nullptr, nullptr};
  uint32_t kit_minimum = 0;
  uint64_t played_before = 0;  // bytes played before the time base
  uint64_t queued_since = 0;   // bytes handed to the kit since the time base
  uint32_t time_base = 0;      // clock ms
  uint8_t time_base_set = 0;
};

// Bytes of one sample frame: 1, 2 or 4.
inline uint32_t smk_sample_bytes(bool sixteen, bool stereo) { return (sixteen ? 2u : 1u) * (stereo ? 2u : 1u); }
// The kit's sample type: 0 8-bit mono, 1 16-bit mono, 2 8-bit stereo, 3 16-bit stereo.
inline int smk_sample_type(const smk_track* t) { return (t->sixteen ? 1 : 0) + (t->stereo ? 2 : 0); }

// Opens the sound of track t (its record allocated in v->tracks[t]): 1 on
// success. Fails without a track-open hook, for a track not present, of rate
// 0 or above 192000 Hz, without memory, or when the back end refuses.
int smk_open_track(video* v, int track);
// Feeds the current frame's chunks to the open tracks; the master's targets
// move on by one frame.
void smk_feed_audio(video* v);
// 1 when a sound-timed video should skip this picture.
int smk_skip_picture(video* v);
// The sound-timed due test: 1 while the master has played less than the due
// target.
int smk_sound_early(video* v);
// Decodes a compressed chunk (`packed`, `packed_size` bytes, from its
// present bit) into a ring at `write`, wrapping at ring_end, at most `length`
// bytes cut to whole samples: the bytes written. A malformed tree or a
// missing present bit writes nothing (0); the bit reader stays inside the
// chunk. scratch: kSmkAudioScratch bytes.
uint32_t smk_decode_audio(const uint8_t* packed, uint32_t packed_size, uint32_t length, uint32_t* scratch,
                          uint8_t* ring_start, uint8_t* ring_end, uint8_t* write);
// Copies count bytes out of a ring at read, wrapping at end: the new read pointer.
uint8_t* smk_ring_copy(uint32_t count, uint8_t* end, uint8_t* start, uint8_t* read, uint8_t* destination);
// Pause (resume 0) or resume (1): 1, or 0 for a null video or a refused resume.
int smk_sound_pause(int resume, video* v);
// Pan and volume 0..65536 (larger as 65536) of the tracks of the mask
// (SMK_TRACK0 << t).
void smk_set_volume(int32_t pan, int32_t volume, uint32_t track_mask, video* v);
// 1 when a track of the mask is present in the header with a rate above 0.
int smk_has_audio(uint32_t track_mask, video* v);
// The current frame's chunk of the lowest track of the flag word, decoded
// into destination (capacity bytes, no wrap): the bytes written; 0 when
// there is no chunk. A compressed chunk whose decoded length is 0 or all
// ones gives that length without decoding.
uint32_t smk_get_audio(uint32_t track_flags, uint8_t* destination, uint32_t capacity, video* v);
// Runs the back end's service when any track is open.
void smk_service_sound();
// The index 0..6 of the lowest track bit of *flags, which it clears; 255 when none.
int smk_next_track(uint32_t* flags);
// Open tracks of all videos.
int smk_open_track_count();
// smk_close's step: closes and frees the video's tracks.
void smk_close_tracks(video* v);
// smk_position_data's step at frame 0: restarts the tracks' sound when this
// video alone has tracks open and its master received audio.
void smk_rewind_tracks(video* v);
