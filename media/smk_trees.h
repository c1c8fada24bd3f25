// The picture trees of a video and the bit stream they are read from.
//
// Bit order: bytes in order, within a byte from bit 0 up; an n-bit value
// comes least significant bit first.
//
// Packed tree data: the mask, colour-pair, pixel-pair and type tree, each
// {present bit; then low-byte-tree bit [byte tree]; high-byte-tree bit
// [byte tree]; three escape values of two raw bytes, low first; the 16-bit
// tree}. A tree is in preorder: bit 1 an inner node followed by its two
// subtrees, bit 0 a leaf followed by its value; one more bit closes it.
// 16-bit leaves code their low byte with the low-byte tree and their high
// byte with the high-byte tree.
//
// Decoder work area (32-bit words, offsets in bytes):
//   0      the four tree sizes
//   16     mask tree lookup (2048 entries), 8208 colour pairs (1024),
//          12304 pixel pairs (4096), 28688 type values (256)
//   29712  node marker
//   29716  four tree headers {reset value, slot 0, slot 1, slot 2}
//   29780  one value cell for each absent tree
//   29800  the trees' storage, in order, each its tree size long
// Storage entry: inner node {marker, leaves of the first subtree << 16};
// leaf {coded value, output value << 16}. A lookup entry is the byte offset
// of the node reached x 256 + the bits used.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kSmkWorkFixedSize = 29800;
inline constexpr uint32_t kSmkMarkerOffset = 29712;
inline constexpr uint32_t kSmkHeadersOffset = 29716;
inline constexpr uint32_t kSmkAbsentCellsOffset = 29780;
// Lookup entries hold offset x 256 in 32 bits: the work area stays below 16 MB.
inline constexpr uint64_t kSmkMaxWorkSize = 1u << 24;
// The scratch a tree build needs before the packed data (two byte-tree areas,
// then the leaf-value bit map over the same bytes).
inline constexpr uint32_t kSmkTreeDataOffset = 4096;
inline constexpr uint32_t kSmkTreeScratch = 8192;
inline constexpr uint32_t kSmkByteTreeArea = 2048;
inline constexpr uint32_t kSmkByteTreeMaxEntries = 511;

enum : int { SMK_TREE_MASK = 0, SMK_TREE_COLOURS = 1, SMK_TREE_PIXELS = 2, SMK_TREE_TYPE = 3 };

struct smk_tree_info {
  uint32_t lookup_offset;
  uint32_t lookup_bits;
};
inline constexpr smk_tree_info kSmkTreeInfo[4] = {{16, 11}, {8208, 10}, {12304, 12}, {28688, 8}};

// A tree header in the work area (word offsets of the slots).
struct smk_tree_header {
  uint32_t reset_value;
  uint32_t slot[3];
};

// Reads bits least significant first from a byte range; past the range it
// yields zero bits and notes the overrun.
class smk_bit_reader {
 public:
  smk_bit_reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  uint32_t bit() {
    if (count_ == 0) refill();
    uint32_t b = static_cast<uint32_t>(buf_ & 1);
    buf_ >>= 1;
    --count_;
    return b;
  }
  uint32_t bits(unsigned n) {  // n <= 32
    if (count_ < n) refill();
    uint32_t v = static_cast<uint32_t>(buf_ & ((uint64_t{1} << n) - 1));
    buf_ >>= n;
    count_ -= n;
    return v;
  }
  // True when more bits were taken than the range held.
  bool overrun() const { return p_ == end_ && count_ < pad_; }

 private:
  void refill() {
    while (count_ <= 56) {
      uint64_t byte = 0;
      if (p_ < end_)
        byte = *p_++;
      else
        pad_ += 8;
      buf_ |= byte << count_;
      count_ += 8;
    }
  }
  const uint8_t* p_;
  const uint8_t* end_;
  uint64_t buf_ = 0;
  unsigned count_ = 0;
  unsigned pad_ = 0;  // zero bits added past the range
};

// 29800: the fixed part of a work area.
uint32_t smk_work_fixed_size();

// Builds the four trees into a work area of smk_work_fixed_size() + the four
// sizes. buffer holds the packed data at byte kSmkTreeDataOffset (tree_bytes
// long) and at least kSmkTreeScratch bytes in all; its start is scratch.
// False (the work area then holds nothing usable) when the data are
// malformed: a tree larger than its size or any byte-tree area, a 16-bit
// tree whose byte trees were never given, bits past the data, or no free
// value for the node marker.
bool smk_build_trees(uint8_t* buffer, uint32_t tree_bytes, uint32_t* work, const uint32_t sizes[4]);
// One byte tree into a 2048-byte area (at most 511 entries): leaves
// 0x80000000 + value, inner nodes the byte distance to their second child.
// False when malformed.
bool smk_read_byte_tree(smk_bit_reader& bits, uint32_t* area);
// Walks a byte tree bit by bit: the byte value.
uint8_t smk_byte_tree_value(smk_bit_reader& bits, const uint32_t* area);

// Recolours the leaves: colour-pair and pixel-pair values through the remap
// in both bytes, fill colours of type values in bits 8-15.
void smk_remap_leaves(uint32_t* work, const uint8_t remap[256]);

// Accessors of a built work area.
inline uint16_t smk_node_marker(const uint32_t* work) {
  return static_cast<uint16_t>(work[kSmkMarkerOffset / 4]);
}
inline smk_tree_header* smk_tree_headers(uint32_t* work) {
  return reinterpret_cast<smk_tree_header*>(work + kSmkHeadersOffset / 4);
}
