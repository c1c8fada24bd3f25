// The frame decoder: run routines for the four block types in the normal and
// doubled layouts, for memory targets (with the change map) and banked ones.
#include "media/smk_decode.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "media/smk_banked.h"
#include "media/smk_trees.h"

// Decodes one frame's bit stream into blocks of 4 by 4 coded pixels, left to right and top to
// bottom. frame_decoder::runs reads a type value that selects a run routine and, through this
// table, a run length of 1 to 59 or 128 to 2048 blocks. The routines share one cursor and may
// cross block rows; they move to the next row or segment through next_row. The frame ends when its
// block rows are used up, not when the data is.
const uint16_t smk_run_lengths[64] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  16,  17,  18,  19,   20,   21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,  38,  39,  40,  41,   42,   43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 128, 256, 512, 1024, 2048};

namespace {

// Bit i of the index becomes byte i of the entry, all ones when set: entry 5, with bits 0 and 2,
// is 0xFF00FF.
constexpr std::array<uint64_t, 256> make_expanders() {
  std::array<uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned i = 0; i < 8; ++i)
      if (b >> i & 1) table[b] |= uint64_t{0xFF} << (8 * i);
  return table;
}

inline uint64_t load_le64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}
inline void store_le32(uint8_t* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}

// A view of one tree inside the work area. The slots are words of the tree itself, so writing a
// recent value there changes what a later walk ending on that word gives.
struct tree_state {
  const uint32_t* lookup;
  uint32_t mask;
  uint32_t* slot0;
  uint32_t* slot1;
  uint32_t* slot2;
};

template <bool Doubled, bool Banked>
class frame_decoder {
 public:
  frame_decoder(const uint8_t* data, size_t size, uint32_t* work, smk_target* target)
      : p_(data), end_(data + size), work_(work), marker_(smk_node_marker(work)) {
    smk_tree_header* headers = smk_tree_headers(work);
    for (int t = 0; t < 4; ++t) {
      tree_state& s = trees_[t];
      s.lookup = work + kSmkTreeInfo[t].lookup_offset / 4;
      s.mask = (1u << kSmkTreeInfo[t].lookup_bits) - 1;
      s.slot0 = work + headers[t].slot[0] / 4;
      s.slot1 = work + headers[t].slot[1] / 4;
      s.slot2 = work + headers[t].slot[2] / 4;
      // No recent value carries over from the last frame.
      *s.slot0 = *s.slot1 = *s.slot2 = headers[t].reset_value;
    }
    if constexpr (Banked) {
      banked_ = static_cast<smk_banked_target*>(target);
      frame_rows_ = banked_->frame_block_rows;
      segment_.next = banked_->list;
      // The first switch may run through empty segments to select a bank. A list without block
      // rows leaves ready_ false, and nothing is drawn.
      ready_ = frame_rows_ > 0 && smk_segment_switch(banked_, &segment_);
      if (ready_) load_segment();
    } else {
      memory_ = static_cast<smk_memory_target*>(target);
      memory_->map_done = memory_->map_started = 0;
      memory_->map_x = memory_->map_y = 0;
      map_ = memory_->change_map();
      cursor_ = memory_->first_block;
      row_step_ = memory_->row_step;
      next_row_step_ = memory_->next_row_step;
      blocks_per_row_ = memory_->blocks_per_row;
      frame_rows_ = memory_->block_rows;
      total_blocks_ = static_cast<uint32_t>(blocks_per_row_) * static_cast<uint32_t>(frame_rows_);
      ready_ = blocks_per_row_ > 0 && frame_rows_ > 0;
      left_ = blocks_per_row_;
    }
  }

  void run() {
    if (ready_) runs();
    // Puts a zero byte after the last final group. When the frame ends in a skip, this is also the
    // entry of a last group of fewer than 16 blocks; when nothing was decoded, it is the map's
    // first byte.
    if constexpr (!Banked) map_[mark_ / 16] = 0;
  }

 private:
  static constexpr int kLines = Doubled ? 8 : 4;

  void runs() {
    for (;;) {
      // The low two bits are the block type, the next six the index of the run length, and the
      // high byte the fill colour: 0x2A07 is type 3, index 1, so a fill of 2 blocks with colour
      // 0x2A.
      const uint32_t type = value(trees_[SMK_TREE_TYPE]);
      const uint32_t run = smk_run_lengths[type >> 2 & 63];
      bool more;
      switch (type & 3) {
        case 0: more = smk_run_two_colour(run); break;
        case 1: more = smk_run_full(run); break;
        case 2: more = smk_run_skip(run); break;
        default: more = smk_run_fill(run, static_cast<int>(type >> 8 & 0xFF)); break;
      }
      if (!more) return;
    }
  }

  // The run routines: false when the frame ended inside the run.
  bool smk_run_two_colour(uint32_t run) {
    mark_written(run);
    do {
      // The colours come before the mask in the stream. Each mask byte covers two rows of 4
      // pixels, the low byte the upper two. Table lengths start at 1, so counting down after the
      // first block cannot wrap.
      const uint32_t pair = value(trees_[SMK_TREE_COLOURS]);
      const uint32_t mask = value(trees_[SMK_TREE_MASK]);
      const uint8_t low = static_cast<uint8_t>(pair), high = static_cast<uint8_t>(pair >> 8);
      const uint64_t top = smk_expand_pattern(static_cast<uint8_t>(mask), low, high);
      const uint64_t bottom = smk_expand_pattern(static_cast<uint8_t>(mask >> 8), low, high);
      put_row(0, static_cast<uint32_t>(top));
      put_row(1, static_cast<uint32_t>(top >> 32));
      put_row(2, static_cast<uint32_t>(bottom));
      put_row(3, static_cast<uint32_t>(bottom >> 32));
      if (!next_block()) return false;
    } while (--run);
    return true;
  }

  bool smk_run_full(uint32_t run) {
    mark_written(run);
    do {
      for (int r = 0; r < 4; ++r) {
        // The right pair of pixels comes first in the stream. With right 0x0403 and left 0x0201
        // the row is stored as the bytes 1, 2, 3, 4.
        const uint32_t right = value(trees_[SMK_TREE_PIXELS]);
        const uint32_t left = value(trees_[SMK_TREE_PIXELS]);
        put_row(r, left | right << 16);
      }
      if (!next_block()) return false;
    } while (--run);
    return true;
  }

  // Moves over the run's blocks, a block row's worth at a time.
  bool smk_run_skip(uint32_t run) {
    mark_skipped(run);
    while (run) {
      // With 10 blocks left in a row of 80, a run of 100 goes in steps of 10, 80 and 10. A run
      // that ends exactly with the row still calls next_row, so the next run never starts with
      // left_ at 0.
      const uint32_t n = std::min<uint32_t>(run, static_cast<uint32_t>(left_));
      cursor_ += 4 * n;
      run -= n;
      left_ -= static_cast<int32_t>(n);
      if (left_ == 0 && !next_row()) return false;
    }
    return true;
  }

  // One span a line for the run's blocks in each block row.
  bool smk_run_fill(uint32_t run, int colour) {
    mark_written(run);
    while (run) {
      const uint32_t n = std::min<uint32_t>(run, static_cast<uint32_t>(left_));
      for (int line = 0; line < kLines; ++line) std::memset(cursor_ + line * row_step_, colour, 4 * n);
      cursor_ += 4 * n;
      run -= n;
      left_ -= static_cast<int32_t>(n);
      if (left_ == 0 && !next_row()) return false;
    }
    return true;
  }

  // One value of a tree: the output value of the leaf reached; the three
  // recent values move on when it differs from the newest.
  uint32_t value(tree_state& t) {
    if (count_ < 32) refill();
    // A lookup entry holds the number of bits it uses in its low byte and, from bit 10 up, the
    // word index in the work area where the walk goes on, which may already be a leaf.
    const uint32_t e = t.lookup[buf_ & t.mask];
    const unsigned used = e & 0xFF;
    buf_ >>= used;
    count_ -= used;
    const uint32_t* node = work_ + (e >> 10);
    uint32_t v = *node;
    while ((v & 0xFFFF) == marker_) {
      if (count_ == 0) refill();
      // In a branch a 0 bit leads to the very next word and a 1 bit jumps ahead by twice the upper
      // half: 5 there means 10 words.
      node += (buf_ & 1) ? 2 * (v >> 16) : 1;
      buf_ >>= 1;
      --count_;
      v = *node;
    }
    // Leaves are compared by their lower half, and whole words are moved so that the output half
    // goes along. The oldest slot is written first, or its new value would be lost. With a, b, c
    // recent, reading b leaves b, a, b.
    const uint32_t newest = *t.slot0;
    if ((v ^ newest) & 0xFFFF) {
      *t.slot2 = *t.slot1;
      *t.slot1 = newest;
      *t.slot0 = v;
    }
    return v >> 16;
  }

  void refill() {
    // Takes whole bytes only: with 20 bits held, 5 bytes are added and 60 bits count as valid.
    // Bits loaded above that stay in the buffer, but the next load puts the same data over them,
    // so the OR changes nothing.
    if (end_ - p_ >= 8) {
      buf_ |= load_le64(p_) << count_;
      p_ += (63 - count_) >> 3;
      count_ |= 56;
      return;
    }
    while (count_ <= 56) {  // the last bytes, then zero bits
      const uint64_t byte = p_ < end_ ? *p_++ : 0;
      buf_ |= byte << count_;
      count_ += 8;
    }
  }

  void put_row(int r, uint32_t pixels) {
    if constexpr (Doubled) {
      store_le32(cursor_ + 2 * r * row_step_, pixels);
      store_le32(cursor_ + (2 * r + 1) * row_step_, pixels);
    } else {
      store_le32(cursor_ + r * row_step_, pixels);
    }
  }

  // After a drawn block: false when it was the frame's last.
  bool next_block() {
    cursor_ += 4;
    return --left_ != 0 || next_row();
  }

  bool next_row() {
    // The frame's own count is tested first, so the decode stops at the last block row even if the
    // segment has more.
    if (--frame_rows_ <= 0) {
      // A last row decoded into staging still has its copy to make.
      if constexpr (Banked)
        if (--segment_.block_rows == 0) smk_segment_switch(banked_, &segment_);
      return false;
    }
    if constexpr (Banked) {
      if (--segment_.block_rows == 0) {
        // A list that ends early ends the frame too. Otherwise the new segment brings its own
        // cursor, so the step below must not be added.
        if (!smk_segment_switch(banked_, &segment_)) return false;
        load_segment();
        return true;
      }
    }
    cursor_ += next_row_step_;
    left_ = blocks_per_row_;
    return true;
  }

  void load_segment() {
    cursor_ = segment_.cursor;
    row_step_ = segment_.row_step;
    next_row_step_ = segment_.next_row_step;
    blocks_per_row_ = segment_.blocks_per_row;
    left_ = blocks_per_row_;
  }

  // The change map: groups of 16 blocks that a drawn run touched are 1,
  // groups that only skips passed over are 0.
  void mark_written(uint32_t run) {
    if constexpr (!Banked) {
      // Rounds up, so one drawn block marks its whole group: 20 drawn blocks set bytes 0 and 1 and
      // move mark_ to 32. A following skip of 20 ends at 40 and cannot clear them, since changes
      // start at mark_.
      position_ = std::min(position_ + run, total_blocks_);
      if (mark_ <= position_) {
        const uint32_t end = (position_ + 15) / 16;
        std::memset(map_ + mark_ / 16, 1, end - mark_ / 16);
        mark_ = end * 16;
      }
    }
  }
  void mark_skipped(uint32_t run) {
    if constexpr (!Banked) {
      position_ = std::min(position_ + run, total_blocks_);
      if (mark_ <= position_) {
        // Rounds down, leaving a group that is only partly passed open, because a drawn run may
        // still touch it.
        const uint32_t end = position_ / 16;
        std::memset(map_ + mark_ / 16, 0, end - mark_ / 16);
        mark_ = end * 16;
      }
    }
  }

  const uint8_t* p_;
  const uint8_t* end_;
  // The next bit to read is the lowest, and count_ of the bits are valid.
  uint64_t buf_ = 0;
  unsigned count_ = 0;
  uint32_t* work_;
  uint32_t marker_;
  tree_state trees_[4];
  uint8_t* cursor_ = nullptr;
  int32_t row_step_ = 0;
  int32_t next_row_step_ = 0;
  int32_t blocks_per_row_ = 0;
  int32_t left_ = 0;        // blocks left in the current block row
  int32_t frame_rows_ = 0;  // block rows left in the frame
  bool ready_ = false;
  smk_memory_target* memory_ = nullptr;
  uint8_t* map_ = nullptr;
  uint32_t total_blocks_ = 0;
  uint32_t position_ = 0;  // blocks passed (P)
  uint32_t mark_ = 0;      // map bytes below mark_ / 16 are final (M)
  smk_banked_target* banked_ = nullptr;
  smk_segment_state segment_;
};

template <bool Doubled, bool Banked>
void decode_with(const uint8_t* data, size_t size, uint32_t* work, smk_target* target) {
  frame_decoder<Doubled, Banked>(data, size, work, target).run();
}

}  // namespace

// make_expanders is constexpr, so the table is filled before any dynamic initialization runs.
const std::array<uint64_t, 256> smk_pattern_expanders = make_expanders();

// Layout and target kind are chosen once per frame and fixed as template arguments. Any kind other
// than SMK_TARGET_MEMORY is handled as banked.
void smk_decode_video(const uint8_t* data, size_t size, uint32_t* work, smk_target* target) {
  if (!work || !target) return;
  const bool doubled = target->layout == SMK_LAYOUT_DOUBLED;
  if (target->kind == SMK_TARGET_MEMORY) {
    if (doubled)
      decode_with<true, false>(data, size, work, target);
    else
      decode_with<false, false>(data, size, work, target);
  } else {
    if (doubled)
      decode_with<true, true>(data, size, work, target);
    else
      decode_with<false, true>(data, size, work, target);
  }
}

// One byte per 16 blocks of 16 pixels, with 32 spare for rounding and the closing zero: 320 by 200
// gives 250 + 32 = 282. The product is taken in 64 bits so that it cannot overflow.
uint32_t smk_change_map_size(uint32_t width, uint32_t coded_height) {
  return static_cast<uint32_t>(uint64_t{width} * coded_height / 256 + 32);
}
