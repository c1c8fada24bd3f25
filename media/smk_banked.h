// Banked output: decoding straight into display memory seen through a 64 KB
// window, segment by segment, and building such targets.
//
// List records (packed, little-endian as in memory):
//   segment: u16 code (bank, or SMK_LIST_SAME_BANK), u16 row step, blocks per
//            row, back-step, rewind, next-row step, pointer first block,
//            u16 block rows
//   copy:    u16 SMK_LIST_COPY, pointer source, pointer destination, u16
//            rows before, bytes before, bank, bytes after, rows after, then
//            the continuing segment's row step, blocks per row, back-step,
//            rewind, next-row step and block rows (it starts where the copy
//            ended)
//   end:     u16 SMK_LIST_END
#pragma once
#include <cstddef>
#include <cstdint>

#include "media/smk_video.h"

inline constexpr size_t kSmkSegmentRecordSize = 2 + 5 * 2 + sizeof(uintptr_t) + 2;
inline constexpr size_t kSmkCopyRecordSize = 2 + 2 * sizeof(uintptr_t) + 5 * 2 + 6 * 2;
inline constexpr uint32_t kSmkWindowSize = 65536;

// The decoder's view of the current segment.
struct smk_segment_state {
  uint8_t* cursor = nullptr;
  int32_t row_step = 0;
  int32_t blocks_per_row = 0;
  int32_t back_step = 0;
  int32_t rewind = 0;
  int32_t next_row_step = 0;
  int32_t block_rows = 0;
  const uint8_t* next = nullptr;  // the record after it
};

// Loads the next segment that holds block rows, selecting banks and carrying
// out copy records on the way. False when the list ends.
bool smk_segment_switch(const smk_banked_target* target, smk_segment_state* state);
// Carries out the copy record at rec (after its code) for rows of row_bytes;
// returns where the copy ended.
uintptr_t smk_copy_across_bank(const smk_banked_target* target, const uint8_t* rec, uint32_t row_bytes);

// Record writers (smk_set_screen_target, tests).
uint8_t* smk_put_segment(uint8_t* out, uint16_t code, uint16_t row_step, uint16_t blocks_per_row,
                         uint16_t back_step, uint16_t rewind, uint16_t next_row_step, uint8_t* first_block,
                         uint16_t block_rows);
struct smk_copy_record {
  const uint8_t* source;
  uint8_t* destination;
  uint16_t rows_before, bytes_before, bank, bytes_after, rows_after;
  uint16_t row_step, blocks_per_row, back_step, rewind, next_row_step, block_rows;
};
uint8_t* smk_put_copy(uint8_t* out, const smk_copy_record& c);
uint8_t* smk_put_end(uint8_t* out);

struct video;
// Decodes the video into display memory from (x, y) (x rounded down to a
// multiple of 4). With a window routine the screen is seen through the
// 64 KB window at window_base and bank n of the screen is window_table[n]
// (the identity when null); without one, window_base is the whole screen.
// A pitch of 320 is the one-window 320 x 200 mode. 0 (no target) when the
// steps do not fit the records' 16 bits.
int smk_set_screen_target(void (*window)(uint16_t bank), const uint16_t* window_table,
                          uint8_t* window_base, int32_t pitch, int32_t y, int32_t x, video* v);
