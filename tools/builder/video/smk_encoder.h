// The data builder's "SMK2" video encoder. Pictures are coded losslessly
// against the previous picture: unchanged blocks are skipped, one-colour
// blocks filled, two-colour blocks coded as a colour pair and a mask, the
// rest as pixel pairs. Runs use the run table's lengths (the last run of a
// frame may reach past its end), the trees are Huffman trees over the whole
// video, each with recent-value escapes where they make it smaller, and a
// tree nothing uses is left out. Palettes change by keep, copy and set
// commands. Audio chunks are passed through as given.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace mkdata {

struct SmkColour {
  uint8_t r = 0, g = 0, b = 0;  // 0..63
  bool operator==(const SmkColour&) const = default;
};
using SmkPalette = std::array<SmkColour, 256>;

struct SmkFrame {
  std::vector<uint8_t> pixels;  // width x coded height palette indexes, rows top first
  SmkPalette palette{};
  // Per track, the chunk's bytes after its length word; empty: no chunk.
  std::array<std::vector<uint8_t>, 7> audio;
};

struct SmkOptions {
  uint32_t width = 0;   // a multiple of 4
  uint32_t height = 0;  // coded rows, a multiple of 4
  int32_t frame_rate = 100;  // > 0 ms a frame, < 0 units of 10 us, 0 unpaced
  uint32_t line_mode = 0;    // 0 normal, 2 interlaced, 4 doubled
  bool ring_frame = false;   // loop through a ring frame back to frame 1
  bool full_blocks_only = false;  // every block as pixel pairs, nothing skipped
  bool escapes = true;       // use recent-value escapes where they pay
  std::array<uint32_t, 7> audio_size{};
  std::array<uint32_t, 7> audio_rate{};
};

// The whole file. Throws std::invalid_argument for sizes that are not
// multiples of 4 (or 0, or above 4096), no frames, or pictures of the wrong
// size.
std::vector<uint8_t> encode_smk(const SmkOptions& options, const std::vector<SmkFrame>& frames);

// A palette chunk (length byte, commands, zero padding to 4 bytes) turning
// `previous` into `next`; empty when they are equal.
std::vector<uint8_t> smk_palette_chunk(const SmkPalette& previous, const SmkPalette& next);

}  // namespace mkdata
