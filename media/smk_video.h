// The video player's records: the "SMK2" file header, the handle of an open
// video, and the decode targets the frames are drawn into.
//
// File: 104-byte header, frame sizes (u32 each), frame types (one byte
// each), the packed picture trees, then the frames. A frame holds an
// optional palette chunk, optional audio chunks (tracks 0 to 6) and the coded
// picture. See smk_file.h, smk_trees.h and smk_decode.h for the parts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/record_layout.h"

// ---- Open flags (second argument of smk_open) --------------------------------
enum : uint32_t {
  SMK_PREFER_STEREO = 0x20,        // for a sound back end that installs its own driver
  SMK_RATE_OVERRIDE = 0x80,        // take smk_set_frame_rate's value as the frame rate
  SMK_FILL_RING = 0x100,           // fill the read-ahead ring before returning
  SMK_WHOLE_FILE = 0x200,          // read all frames at open
  SMK_NO_SKIP = 0x400,             // never skip a picture to catch up with the sound
  SMK_SIMULATE_RATE = 0x800,       // reads wait as on a drive of smk_set_read_rate's speed
  SMK_HANDLE = 0x1000,             // the file argument is an open file handle
  SMK_TRACK0 = 0x2000,             // SMK_TRACK0 << t: open the sound of track t
  SMK_TRACK_BITS = 0xFE000,        // all seven track requests
  SMK_FORCE_INTERLACED = 0x100000,
  SMK_FORCE_DOUBLED = 0x200000,
  SMK_FORCE_NORMAL = 0x300000,
  SMK_CALLER_MEMORY = 0x2000000,   // the file argument is memory for the record
};
// Record flags while a line mode is on (bits of video::flags).
enum : uint32_t { SMK_INTERLACED = 0x100000, SMK_DOUBLED = 0x200000 };
// Header flags.
enum : uint32_t { SMK_HAS_RING_FRAME = 1, SMK_LINE_MODE_MASK = 6 };
enum : uint32_t { SMK_LINES_INTERLACED = 2, SMK_LINES_DOUBLED = 4 };
// Frame type bits: bit 0 palette chunk, bit t + 1 audio chunk of track t.
enum : uint8_t { SMK_FRAME_PALETTE = 1 };
// audio_rate bits.
enum : uint32_t {
  SMK_AUDIO_RATE_MASK = 0xFFFFFF,
  SMK_AUDIO_STEREO = 1u << 28,
  SMK_AUDIO_16BIT = 1u << 29,
  SMK_AUDIO_PRESENT = 1u << 30,
  SMK_AUDIO_PACKED = 1u << 31,
};

inline constexpr int kSmkTracks = 7;
inline constexpr int kSmkTrees = 4;  // mask, colour pair, pixel pair, type
inline constexpr uint32_t kSmkHeaderSize = 104;
inline constexpr uint32_t kSmkMaxSide = 4096;
inline constexpr uint8_t kSmkMagic[4] = {'S', 'M', 'K', '2'};

// The file's 104-byte header.
struct smk_header {
  uint8_t magic[4] = {};
  uint32_t width = 0;        // pixels per row, a multiple of 4
  uint32_t height = 0;       // coded rows, a multiple of 4 (doubled in the record in a line mode)
  uint32_t frame_count = 0;  // frames, not counting the ring frame
  int32_t frame_rate = 0;    // > 0 ms a frame, < 0 units of 10 us, 0 unpaced
  uint32_t flags = 0;        // SMK_HAS_RING_FRAME, line mode in bits 1-2
  uint32_t audio_size[kSmkTracks] = {};
  uint32_t tree_bytes = 0;
  uint32_t tree_size[kSmkTrees] = {};
  uint32_t audio_rate[kSmkTracks] = {};
  uint32_t reserved = 0;
};
const kv::Layout<smk_header>& smk_header_layout();

// ---- Decode targets --------------------------------------------------------------
// The common head of both target kinds.
struct smk_target {
  uint8_t kind = 0;    // SMK_TARGET_MEMORY or SMK_TARGET_BANKED
  uint8_t layout = 0;  // SMK_LAYOUT_DOUBLED: every coded row on two lines
};
enum : uint8_t { SMK_TARGET_BANKED = 0, SMK_TARGET_MEMORY = 1 };
enum : uint8_t { SMK_LAYOUT_NORMAL = 0, SMK_LAYOUT_DOUBLED = 1 };

// A frame buffer in memory with any pitch, top-down or bottom-up; the change
// map (one byte per 16 blocks) follows the record in the same block.
struct smk_memory_target : smk_target {
  uint8_t* first_block = nullptr;  // pixel (0, 0) of block 0
  int32_t blocks_per_row = 0;
  int32_t block_rows = 0;
  int32_t back_step = 0;      // row step x (rows per block - 1) - 4
  int32_t rewind = 0;         // row step x (rows per block - 1)
  int32_t row_step = 0;       // between target lines (negative bottom-up)
  int32_t next_row_step = 0;  // row step x rows per block - width
  // Change-map reader (smk_next_changed_run); the decoder clears it.
  uint8_t map_done = 0;
  uint8_t map_started = 0;
  int32_t map_x = 0;
  int32_t map_y = 0;
  int32_t width = 0;
  int32_t coded_height = 0;
  uint32_t map_size = 0;
  uint8_t* change_map() { return reinterpret_cast<uint8_t*>(this + 1); }
  const uint8_t* change_map() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};

// Display memory reached through 64 KB windows: a list of segments (block
// rows that lie in one window) and copy records (a block row that straddles
// a window boundary, decoded into staging rows and copied across).
struct smk_banked_target : smk_target {
  void (*window)(uint16_t bank) = nullptr;  // makes a bank visible in the window
  uint16_t copy_stride = 0;                 // screen line distance - width
  int32_t frame_block_rows = 0;             // the frame ends after these at the latest
  uint8_t* list = nullptr;                  // packed records, ended by SMK_LIST_END
};
// Record codes of a banked list; codes below SMK_LIST_COPY select a bank.
enum : uint16_t { SMK_LIST_COPY = 0xFFFD, SMK_LIST_SAME_BANK = 0xFFFE, SMK_LIST_END = 0xFFFF };

// ---- The open video ---------------------------------------------------------------
struct smk_track;  // one open audio track (video sound)

// Rectangle reader states.
enum : uint32_t { SMK_RECT_NONE = 0, SMK_RECT_NEW_FRAME = 1, SMK_RECT_RUNNING = 2 };

struct video {
  smk_header header;              // height doubled in a line mode; frame rate maybe overridden
  uint32_t palette_changed = 0;
  uint8_t palette[768 + 4] = {};  // 256 x {r, g, b}, 0..63
  uint32_t frame = 0;             // current frame number, from 0
  int32_t rect_x = 0, rect_y = 0, rect_w = 0, rect_h = 0;  // last smk_next_rect
  uint32_t flags = 0;             // open flags less requests; tracks opened; line mode
  int32_t target_x = 0, target_y = 0;
  int32_t file = -1;              // -1 once the whole frame area is in memory
  uint32_t frame_buffer_size = 0;
  uint32_t* work = nullptr;       // decoder work area (smk_trees.h)
  uint32_t work_size = 0;
  smk_target* target = nullptr;
  uint32_t target_size = 0;
  uint64_t start_offset = 0;      // where the file began (a caller's handle may be anywhere)
  uint64_t file_offset = 0;       // file offset of frame 0
  uint8_t* frame_buffer = nullptr;
  uint8_t* frame_ptr = nullptr;   // the current frame's first byte
  int32_t last_palette_frame = -1;
  uint32_t table_frames = 0;      // frames in the tables: frame_count + ring frame
  uint32_t* frame_sizes = nullptr;  // one block: sizes, then the type bytes
  uint8_t* frame_types = nullptr;
  uint64_t frames_total = 0;      // bytes of all frames
  // The current frame's parts; every size is cut to the frame.
  uint8_t* palette_chunk = nullptr;
  uint32_t palette_chunk_size = 0;
  uint8_t* audio_chunk[kSmkTracks] = {};
  uint32_t audio_chunk_size[kSmkTracks] = {};
  uint8_t* video_data = nullptr;
  uint32_t video_data_size = 0;
  // Changed rectangles.
  uint32_t rect_state = SMK_RECT_NONE;
  int32_t pending_x = 0, pending_y = 0, pending_w = 0, pending_h = 0;
  // Timing, in units of 10 microseconds.
  uint32_t due_latch = 0;
  uint32_t next_due = 0xFFFFFFFF;
  uint32_t period = 0;
  // Sound.
  smk_track* tracks[kSmkTracks] = {};
  int32_t master = -1;
  uint32_t audio_wait = 0;
  uint32_t paused = 0;
  // Read-ahead ring.
  uint8_t* ring_start = nullptr;
  uint8_t* ring_end = nullptr;
  uint8_t* ring_read = nullptr;
  uint8_t* ring_write = nullptr;
  uint32_t ring_held = 0;
  uint32_t ring_size = 0;
  uint64_t ring_file_offset = 0;
  uint32_t read_rate = 0;  // simulated bytes per second, 0 none
  // Statistics.
  uint64_t bytes_read = 0;
  uint32_t ms_reading = 0;
  uint64_t bytes_read_ahead = 0;
  uint32_t ms_reading_ahead = 0;
  uint32_t peak_ring_held = 0;
  uint32_t bytes_allocated = 0;
  uint32_t peak_allocated = 0;
  uint32_t frame_start_time = 0;
  uint32_t decode_start_time = 0;
  uint32_t blit_start_time = 0;
  uint32_t first_frame_time = 0;
  uint32_t ms_opening = 0;
  uint32_t frames_decoded = 0;
  uint32_t frames_skipped = 0;
  uint32_t blit_ms = 0;
  uint32_t decode_ms = 0;
  uint32_t slowest_ms = 0;
  uint32_t second_slowest_ms = 0;
  uint32_t slowest_frame = 0;
  uint32_t second_slowest_frame = 0;
  uint32_t average_frame_size = 0;
  uint32_t peak_second_bytes = 0;
  uint32_t peak_second_frame = 0;
  uint32_t largest_frame = 0;
  // Which of the times above are set.
  uint8_t first_frame_time_set = 0;
  uint8_t frame_start_set = 0;
  uint8_t decode_start_set = 0;
  uint8_t blit_start_set = 0;
};

// Playback statistics (smk_stats), in this order.
struct smk_stats_record {
  uint32_t ms_since_first_frame;
  uint32_t period;
  uint32_t ms_opening;
  uint32_t frames_decoded;
  uint32_t frames_skipped;
  uint32_t blit_ms;
  uint32_t ms_reading;
  uint32_t decode_ms;
  uint32_t ms_reading_ahead;
  uint32_t read_rate;
  uint32_t slowest_ms;
  uint32_t second_slowest_ms;
  uint32_t slowest_frame;
  uint32_t second_slowest_frame;
  uint32_t average_frame_size;
  uint32_t peak_second_bytes;
  uint32_t peak_second_frame;
  uint32_t peak_allocated;
  uint32_t ring_size;
  uint32_t peak_ring_held;
};

// Whether the video reads ahead through its ring (else it reads each frame
// when it is shown).
inline bool smk_read_ahead_mode(const video* v) { return v->ring_start != nullptr; }

// v rounded up to a multiple of `to`.
inline uint32_t smk_round_up(uint64_t v, uint32_t to) { return static_cast<uint32_t>((v + to - 1) / to * to); }
