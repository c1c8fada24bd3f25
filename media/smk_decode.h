// Decoding one frame's coded picture into a decode target.
//
// The picture is a raster of 4x4 blocks coded in runs. Each run starts with
// a type value (bits 0-1 block type: 0 two-colour, 1 full, 2 skip, 3 fill;
// bits 2-7 run code; bits 8-15 fill colour), followed by the data of its
// blocks: two-colour {colour pair, mask}, full {eight pixel pairs, two per
// row, the first for the right half}, skip and fill nothing. Runs go on
// across block rows; the frame ends after its last block.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "media/smk_video.h"

// Run code to blocks: 1 to 59, then 128, 256, 512, 1024, 2048.
extern const uint16_t smk_run_lengths[64];

// The two-colour row patterns: entry b has byte i = 0xFF where bit i of b is
// set, so a mask byte gives two rows of four pixels at once (row 0 from bits
// 0-3, row 1 from bits 4-7, leftmost pixel in the lowest byte).
extern const std::array<uint64_t, 256> smk_pattern_expanders;
// Two rows of pixels for a mask byte: high where the bit is set, else low.
inline uint64_t smk_expand_pattern(uint8_t mask_byte, uint8_t low, uint8_t high) {
  const uint64_t m = smk_pattern_expanders[mask_byte];
  return (uint64_t{high} * 0x0101010101010101u & m) | (uint64_t{low} * 0x0101010101010101u & ~m);
}

// Decodes the coded picture of `size` bytes at data (bits past them read as
// zero) with the trees of the work area into the target. A memory target
// also gets its change map; a banked one is written segment by segment.
void smk_decode_video(const uint8_t* data, size_t size, uint32_t* work, smk_target* target);

// Bytes of a change map for a video: width x coded height / 256 + 32.
uint32_t smk_change_map_size(uint32_t width, uint32_t coded_height);
