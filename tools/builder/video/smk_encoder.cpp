// The video encoder: block coding against the previous picture, runs, the
// four Huffman trees with their escapes, palette chunks and the container.
#include "tools/builder/video/smk_encoder.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "base/byte_io.h"
#include "tools/builder/video/smk_writer.h"

namespace mkdata {
namespace {

// Run code to blocks.
constexpr uint16_t kRunTable[64] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,  15,  16,
                                    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,  30,  31,  32,
                                    33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,  46,  47,  48,
                                    49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 128, 256, 512, 1024, 2048};

// The values index plans, so they also fix the order in which the trees and their storage sizes
// are written.
enum Tree : uint8_t { kMaskTree, kColourTree, kPixelTree, kTypeTree };
// The values go into the low two bits of each type token.
enum Kind : uint8_t { kTwoColour = 0, kFull = 1, kSkip = 2, kFill = 3 };

// One value to be coded and the tree that codes it. Tokens are kept for the whole video first,
// because the trees need all the counts before any bit can be written.
struct Token {
  uint8_t tree;
  uint16_t value;
};

// The kind tells which fields count: fill for kFill, pair and mask for kTwoColour, pairs for
// kFull, none for kSkip.
struct Block {
  Kind kind;
  uint8_t fill = 0;
  uint16_t pair = 0, mask = 0;
  uint16_t pairs[8] = {};  // full blocks, in stream order
};

// Picks the cheapest kind that reproduces the 4 x 4 block exactly, trying skip, fill, two colours
// and full in that order. Without a previous picture nothing can be skipped; full_only goes
// straight to pixel pairs.
Block classify(const uint8_t* pic, const uint8_t* prev, uint32_t width, uint32_t bx, uint32_t by, bool full_only) {
  uint8_t px[16];
  bool same = prev != nullptr;
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t c = 0; c < 4; ++c) {
      const size_t at = size_t{by * 4 + r} * width + bx * 4 + c;
      px[r * 4 + c] = pic[at];
      if (prev && prev[at] != pic[at]) same = false;
    }
  Block b{kFull};
  if (!full_only) {
    if (same) return Block{kSkip};
    // One colour, two, or more.
    uint8_t first = px[0], second = px[0];
    int distinct = 1;
    for (uint8_t p : px) {
      if (p == first || (distinct == 2 && p == second)) continue;
      if (distinct == 2) {
        // A third colour settles it: the block must be coded in full, so the scan can stop.
        distinct = 3;
        break;
      }
      second = p;
      distinct = 2;
    }
    if (distinct == 1) {
      b.kind = kFill;
      b.fill = first;
      return b;
    }
    if (distinct == 2) {
      const uint8_t lo = std::min(first, second), hi = std::max(first, second);
      b.kind = kTwoColour;
      // The smaller colour is the low byte and the larger the high byte, so the same two colours
      // always give the same pair. Colours 9 and 5 give 0x0905, and a mask bit is set where the
      // pixel is 9. Bit 0 is the top-left pixel, bit 15 the bottom-right.
      b.pair = static_cast<uint16_t>(lo | hi << 8);
      for (int k = 0; k < 16; ++k)
        if (px[k] == hi) b.mask |= static_cast<uint16_t>(1u << k);
      return b;
    }
  }
  for (int r = 0; r < 4; ++r) {
    // In each pair the left pixel is the low byte.
    b.pairs[2 * r] = static_cast<uint16_t>(px[r * 4 + 2] | px[r * 4 + 3] << 8);  // right half first
    b.pairs[2 * r + 1] = static_cast<uint16_t>(px[r * 4] | px[r * 4 + 1] << 8);
  }
  return b;
}

// The fill colour is part of the type token, so a fill run must share it. Two-colour and full
// blocks carry their own data per block and need only the same kind.
bool same_run(const Block& a, const Block& b) { return a.kind == b.kind && (a.kind != kFill || a.fill == b.fill); }

// Run codes covering `length` blocks; the last run of a frame may take one
// longer code instead of several.
void run_codes(uint32_t length, bool last, std::vector<int>& out) {
  // A run of 100 blocks in mid-frame becomes 59 + 41 (codes 58 and 40). At the end of the frame it
  // becomes the single code 59, for 128 blocks.
  while (length > 0) {
    if (last && length <= 2048) {
      int code = 0;
      while (kRunTable[code] < length) ++code;
      out.push_back(code);
      return;
    }
    // The longest run that fits is taken first; entry 0 is one block, so the search always ends
    // and length always shrinks.
    int code = 63;
    while (kRunTable[code] > length) --code;
    out.push_back(code);
    length -= kRunTable[code];
  }
}

std::vector<Token> code_picture(const std::vector<uint8_t>& pic, const std::vector<uint8_t>* prev,
                                const SmkOptions& o) {
  const uint32_t bw = o.width / 4, bh = o.height / 4;
  std::vector<Block> blocks;
  blocks.reserve(size_t{bw} * bh);
  for (uint32_t by = 0; by < bh; ++by)
    for (uint32_t bx = 0; bx < bw; ++bx)
      blocks.push_back(classify(pic.data(), prev ? prev->data() : nullptr, o.width, bx, by, o.full_blocks_only));
  std::vector<Token> tokens;
  std::vector<int> codes;
  size_t i = 0;
  // Blocks are in row order and runs carry on from one block row to the next.
  while (i < blocks.size()) {
    size_t j = i + 1;
    while (j < blocks.size() && same_run(blocks[i], blocks[j])) ++j;
    codes.clear();
    run_codes(static_cast<uint32_t>(j - i), j == blocks.size(), codes);
    size_t k = i;
    for (int code : codes) {
      const Block& first = blocks[i];
      // Kind in bits 0 and 1, run code in bits 2 to 7, fill colour in the high byte. Three blocks
      // filled with colour 7 use code 2 and give 3 | 8 | 0x700 = 0x70B.
      tokens.push_back({kTypeTree, static_cast<uint16_t>(first.kind | code << 2 | (first.kind == kFill ? first.fill << 8 : 0))});
      // The last code of a frame may stand for more blocks than are left, so the data stops at the
      // end of the run.
      const size_t end = std::min(j, k + kRunTable[code]);
      for (; k < end; ++k) {
        const Block& b = blocks[k];
        if (b.kind == kTwoColour) {
          tokens.push_back({kColourTree, b.pair});
          tokens.push_back({kMaskTree, b.mask});
        } else if (b.kind == kFull) {
          for (uint16_t p : b.pairs) tokens.push_back({kPixelTree, p});
        }
      }
    }
    i = j;
  }
  return tokens;
}

// One tree's code: which values are leaves, its escapes, its byte trees.
struct TreePlan {
  bool present = false;
  bool escapes = false;  // recent values are coded through the escape leaves
  uint16_t escape[3] = {0, 1, 2};
  SmkHuffman tree, low, high;
  uint32_t size = 0;  // decoding storage
};

using Counts = std::unordered_map<uint32_t, uint64_t>;

// The three lowest values that are no leaf.
void pick_escapes(const Counts& leaves, uint16_t escape[3]) {
  // An escape value that was also a true leaf could not be told from that value, hence only free
  // values will do. Fewer than three free values out of 65536 is an error.
  int n = 0;
  for (uint32_t v = 0; v < 65536 && n < 3; ++v)
    if (!leaves.count(v)) escape[n++] = static_cast<uint16_t>(v);
  if (n < 3) throw std::length_error("no free escape values");
}

void put_tree(SmkBitWriter& w, const TreePlan& p) {
  if (!p.present) {
    w.put_bit(0);
    return;
  }
  // After the present bit come the low-byte tree, the high-byte tree and the three escape values,
  // then the shape of the main tree, whose leaves are spelled with the two byte trees. Those must
  // therefore come first.
  w.put_bit(1);
  w.put_bit(1);
  smk_put_byte_tree(w, p.low);
  w.put_bit(1);
  smk_put_byte_tree(w, p.high);
  for (uint16_t e : p.escape) {
    w.put(e & 0xFF, 8);
    w.put(e >> 8, 8);
  }
  p.tree.put_shape(w, [&](uint32_t v) {
    p.low.put(w, v & 0xFF);
    p.high.put(w, v >> 8);
  });
}

// A plan for the leaves with these counts (escape leaves included).
TreePlan make_plan(const Counts& counts, const uint16_t escape[3], bool escapes) {
  TreePlan p;
  std::vector<std::pair<uint32_t, uint64_t>> leaves(counts.begin(), counts.end());
  // The map has no fixed order; sorting makes the same input give the same trees.
  std::sort(leaves.begin(), leaves.end());
  std::vector<std::pair<uint32_t, uint64_t>> lows, highs;
  std::vector<uint64_t> low_count(256), high_count(256);
  for (const auto& [v, count] : leaves) {
    // Each leaf counts once here, whatever its own count, because the byte trees spell it just
    // once, in the shape.
    ++low_count[v & 0xFF];
    ++high_count[v >> 8];
  }
  if (leaves.empty()) return p;
  for (uint32_t b = 0; b < 256; ++b) {
    if (low_count[b]) lows.push_back({b, low_count[b]});
    if (high_count[b]) highs.push_back({b, high_count[b]});
  }
  p.present = true;
  p.escapes = escapes;
  std::copy(escape, escape + 3, p.escape);
  p.tree = SmkHuffman(leaves);
  p.low = SmkHuffman(lows);
  p.high = SmkHuffman(highs);
  // Storage: the entries, and a spare for each escape that is no leaf.
  const bool found[3] = {p.tree.has(p.escape[0]), p.tree.has(p.escape[1]), p.tree.has(p.escape[2])};
  // The extra is in bytes and is a maximum, not a sum. With no escape among the leaves it is 12,
  // so 100 leaves take 4 * 199 + 12 = 808 bytes, 199 being the nodes of a binary tree with 100
  // leaves.
  uint32_t extra = 0;
  if (!found[0]) extra = 4;
  if (!found[1]) extra = 8;
  if (!found[2]) extra = std::max(extra, found[1] ? 8u : 12u);
  p.size = 4 * (2 * p.tree.leaf_count() - 1) + extra;
  return p;
}

// The full cost of a plan: its description, measured by writing it to a scratch writer, plus the
// code length of every use. The counts must be those the plan was made from, so that each value
// has a code.
uint64_t plan_bits(const TreePlan& p, const Counts& counts) {
  SmkBitWriter w;
  put_tree(w, p);
  uint64_t bits = w.bit_count();
  for (const auto& [v, count] : counts) bits += count * p.tree.length(v);
  return bits;
}

}  // namespace

std::vector<uint8_t> smk_palette_chunk(const SmkPalette& previous, const SmkPalette& next) {
  if (previous == next) return {};
  // The first byte holds the place of the length, known only at the end.
  std::vector<uint8_t> chunk{0};
  uint32_t i = 0;
  while (i < 256) {
    uint32_t keep = 0;
    while (i + keep < 256 && keep < 128 && next[i + keep] == previous[i + keep]) ++keep;
    if (keep) {
      // The low seven bits hold the count less one: keeping 10 colours is 0x89, and 128 is the
      // most one command can keep.
      chunk.push_back(static_cast<uint8_t>(0x80 | (keep - 1)));
      i += keep;
      continue;
    }
    uint32_t best = 0, source = 0;
    // The longest match anywhere in the previous palette wins, the lowest source on a tie. Matches
    // are sought in `previous`, never in the colours already changed by this chunk.
    for (uint32_t s = 0; s < 256; ++s) {
      uint32_t n = 0;
      while (n < 64 && i + n < 256 && s + n < 256 && next[i + n] == previous[s + n]) ++n;
      if (n > best) best = n, source = s;
    }
    if (best) {
      chunk.push_back(static_cast<uint8_t>(0x40 | (best - 1)));
      chunk.push_back(static_cast<uint8_t>(source));
      i += best;
      continue;
    }
    // The mask keeps the top two bits clear, which sets a colour apart from the 0x80 and 0x40
    // commands.
    chunk.push_back(next[i].r & 0x3F);
    chunk.push_back(next[i].g & 0x3F);
    chunk.push_back(next[i].b & 0x3F);
    ++i;
  }
  while (chunk.size() % 4) chunk.push_back(0);
  // The length counts units of 4 bytes. Even 256 colours set one by one take 769 bytes, padded to
  // 772, so 193 still fits the byte.
  chunk[0] = static_cast<uint8_t>(chunk.size() / 4);
  return chunk;
}

std::vector<uint8_t> encode_smk(const SmkOptions& o, const std::vector<SmkFrame>& frames) {
  if (o.width == 0 || o.height == 0 || o.width % 4 || o.height % 4 || o.width > 4096 || o.height > 4096 ||
      frames.empty())
    throw std::invalid_argument("video size");
  for (const SmkFrame& f : frames)
    if (f.pixels.size() != size_t{o.width} * o.height) throw std::invalid_argument("picture size");
  // The coded frames: the pictures, then the ring frame (the first picture
  // again, after the last).
  const size_t n = frames.size();
  const size_t coded = n + (o.ring_frame ? 1 : 0);
  auto source = [&](size_t k) -> const SmkFrame& { return frames[k == n ? 0 : k]; };
  std::vector<std::vector<Token>> tokens(coded);
  for (size_t k = 0; k < coded; ++k) {
    // The ring frame is coded against the last picture, as k - 1 is then n - 1. The source
    // pictures can serve as references because the coding is lossless.
    const std::vector<uint8_t>* prev = k == 0 ? nullptr : &frames[k - 1].pixels;
    tokens[k] = code_picture(source(k).pixels, prev, o);
  }

  // Each value against the three recent values the player will hold (reset
  // to 0 at every frame): which escape could stand for it.
  std::vector<std::vector<int8_t>> escape_of(coded);
  Counts all[4], direct[4];
  uint64_t escape_count[4][3] = {};
  for (size_t k = 0; k < coded; ++k) {
    uint16_t recent[4][3] = {};
    escape_of[k].resize(tokens[k].size());
    for (size_t i = 0; i < tokens[k].size(); ++i) {
      const Token t = tokens[k][i];
      uint16_t* r = recent[t.tree];
      int e = -1;
      for (int s = 0; s < 3 && e < 0; ++s)
        if (r[s] == t.value) e = s;
      escape_of[k][i] = static_cast<int8_t>(e);
      // Two sets of counts are kept: all for a tree that codes each value directly, direct for one
      // that leaves repeats to the escapes.
      ++all[t.tree][t.value];
      if (e >= 0)
        ++escape_count[t.tree][e];
      else
        ++direct[t.tree][t.value];
      // This must follow the player's own update step for step, or the escapes would mean other
      // values. A hit on a later slot moves nothing out of place but shifts the list: 5, 7, 9
      // followed by 7 becomes 7, 5, 7.
      if (t.value != r[0]) {
        r[2] = r[1];
        r[1] = r[0];
        r[0] = t.value;
      }
    }
  }
  TreePlan plans[4];
  for (int t = 0; t < 4; ++t) {
    uint16_t plain_escape[3];
    // Here the escapes avoid every value in use, so no code of the plain tree can be taken for a
    // recent value.
    pick_escapes(all[t], plain_escape);
    plans[t] = make_plan(all[t], plain_escape, false);
    if (!o.escapes || !plans[t].present) continue;
    uint16_t escape[3];
    // Only direct values are leaves of this tree, so a value met solely as a repeat may serve as
    // an escape.
    pick_escapes(direct[t], escape);
    Counts counts = direct[t];
    for (int s = 0; s < 3; ++s)
      if (escape_count[t][s]) counts[escape[s]] += escape_count[t][s];
    TreePlan with = make_plan(counts, escape, true);
    // The escapes save long codes but add leaves, so both plans are priced in full; the plain one
    // stays on a tie.
    if (plan_bits(with, counts) < plan_bits(plans[t], all[t])) plans[t] = std::move(with);
  }
  SmkBitWriter tree_bits;
  for (const TreePlan& p : plans) put_tree(tree_bits, p);
  const std::vector<uint8_t> tree_data = tree_bits.bytes(4);

  // Frames.
  std::vector<std::vector<uint8_t>> data(coded);
  std::vector<uint8_t> types(coded);
  // The player starts from an all-zero palette, so the first chunk is a change from that.
  SmkPalette palette{};
  for (size_t k = 0; k < coded; ++k) {
    const SmkFrame& f = source(k);
    std::vector<uint8_t>& out = data[k];
    out = smk_palette_chunk(palette, f.palette);
    palette = f.palette;
    if (!out.empty()) types[k] |= 1;
    for (int t = 0; t < 7; ++t) {
      if (f.audio[t].empty()) continue;
      // Bit 0 marks a palette chunk, bits 1 to 7 the tracks: track 0 sets 2 and track 6 sets 128.
      // The chunks follow in the same order, before the picture bits.
      types[k] |= static_cast<uint8_t>(2 << t);
      // The length word counts its own 4 bytes.
      kv::append_u32le(out, static_cast<uint32_t>(f.audio[t].size() + 4));
      out.insert(out.end(), f.audio[t].begin(), f.audio[t].end());
    }
    SmkBitWriter w;
    for (size_t i = 0; i < tokens[k].size(); ++i) {
      const Token t = tokens[k][i];
      const TreePlan& p = plans[t.tree];
      const int e = escape_of[k][i];
      // escape_of is filled for every token, but it applies only if this tree's escape plan was
      // chosen.
      p.tree.put(w, p.escapes && e >= 0 ? p.escape[e] : t.value);
    }
    const std::vector<uint8_t> bits = w.bytes();
    out.insert(out.end(), bits.begin(), bits.end());
    while (out.size() % 4) out.push_back(0);
  }

  std::vector<uint8_t> file{'S', 'M', 'K', '2'};
  kv::append_u32le(file, o.width);
  kv::append_u32le(file, o.height);
  // The count leaves out the ring frame, though the size and type tables below have an entry for
  // it.
  kv::append_u32le(file, static_cast<uint32_t>(n));
  kv::append_u32le(file, static_cast<uint32_t>(o.frame_rate));
  // Masking line_mode leaves bit 0 to the ring frame alone.
  kv::append_u32le(file, (o.ring_frame ? 1u : 0u) | (o.line_mode & 6));
  for (uint32_t s : o.audio_size) kv::append_u32le(file, s);
  kv::append_u32le(file, static_cast<uint32_t>(tree_data.size()));
  for (const TreePlan& p : plans) kv::append_u32le(file, p.size);
  for (uint32_t r : o.audio_rate) kv::append_u32le(file, r);
  kv::append_u32le(file, 0);
  for (const auto& d : data) kv::append_u32le(file, static_cast<uint32_t>(d.size()));
  file.insert(file.end(), types.begin(), types.end());
  file.insert(file.end(), tree_data.begin(), tree_data.end());
  for (const auto& d : data) file.insert(file.end(), d.begin(), d.end());
  return file;
}

}  // namespace mkdata
