// Reading the packed picture trees into the decoder work area, their
// first-level lookups and node marker, and recolouring their leaves.
#include "media/smk_trees.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// While a tree is read its entries are in building form: an inner node is
// {1, leaves of its first subtree << 16}, a leaf {0, value << 16}.
constexpr uint32_t kBuildInner = 1;

bool building_inner(uint32_t entry) { return (entry & 0xFFFF) == kBuildInner; }

struct tree_reader {
  smk_bit_reader bits;
  uint32_t* work;
  uint32_t* low_area;
  uint32_t* high_area;
  bool low_given = false;
  bool high_given = false;
  uint32_t used[4] = {};      // entries of each tree, spares not counted
  uint32_t storage[4] = {};   // byte offset of each tree's storage
  bool present[4] = {};
};

// Fills the lookup entries of every index whose low `depth` bits are
// `prefix`, walking down from the node at byte offset node_off.
void smk_build_lookup(const uint32_t* work, uint32_t* lookup, unsigned lookup_bits, uint32_t node_off,
                      unsigned depth, uint32_t prefix) {
  const uint32_t entry = work[node_off / 4];
  if (!building_inner(entry) || depth == lookup_bits) {
    const uint32_t value = node_off * 256 + depth;
    for (uint32_t j = 0; j < (1u << (lookup_bits - depth)); ++j) lookup[prefix | j << depth] = value;
    return;
  }
  smk_build_lookup(work, lookup, lookup_bits, node_off + 4, depth + 1, prefix);
  smk_build_lookup(work, lookup, lookup_bits, node_off + 8 * (entry >> 16), depth + 1, prefix | 1u << depth);
}

// The three escape values and the 16-bit tree of one tree, into storage of
// `size` bytes at byte offset `start`.
bool smk_read_big_tree(tree_reader& r, int t, uint32_t start, uint32_t size) {
  smk_tree_header& h = smk_tree_headers(r.work)[t];
  uint32_t escape[3];
  for (uint32_t& e : escape) {
    const uint32_t low = r.bits.bits(8);
    e = low | r.bits.bits(8) << 8;
  }
  h = smk_tree_header{0, {0, 0, 0}};
  bool found[3] = {false, false, false};
  const uint32_t capacity = size / 4;  // entries the storage holds
  uint32_t* entries = r.work + start / 4;
  struct open_node {
    uint32_t index;
    bool second;
  };
  std::vector<open_node> stack;
  uint32_t n = 0;
  for (;;) {
    if (n >= capacity || r.bits.overrun()) return false;
    if (r.bits.bit()) {
      stack.push_back({n, false});
      entries[n++] = kBuildInner;
      continue;
    }
    const uint32_t low = smk_byte_tree_value(r.bits, r.low_area);
    const uint32_t value = low | static_cast<uint32_t>(smk_byte_tree_value(r.bits, r.high_area)) << 8;
    uint32_t stored = value << 16;
    for (int i = 0; i < 3; ++i) {
      if (value == escape[i]) {
        h.slot[i] = start + 4 * n;
        found[i] = true;
        stored = 0;
        break;
      }
    }
    entries[n++] = stored;
    while (!stack.empty()) {
      open_node& top = stack.back();
      if (!top.second) {
        top.second = true;
        const uint32_t leaves = (n - top.index) / 2;
        if (leaves > 0xFFFF) return false;
        entries[top.index] = kBuildInner | leaves << 16;
        break;
      }
      stack.pop_back();
    }
    if (stack.empty()) break;
  }
  r.bits.bit();  // the closing bit of the shape
  if (r.bits.overrun()) return false;
  // Slots whose escape value no leaf has take spare entries after the tree.
  const uint32_t after = start + 4 * n;
  uint32_t extra = 0;
  if (!found[0]) {
    h.slot[0] = after;
    extra = 4;
  }
  if (!found[1]) {
    h.slot[1] = after + 4;
    extra = 8;
  }
  if (!found[2]) {
    h.slot[2] = found[1] ? after + 4 : after + 8;
    extra = std::max(extra, h.slot[2] - after + 4);
  }
  if (uint64_t{n} * 4 + extra > size) return false;
  for (uint32_t k = n; k < n + extra / 4; ++k) entries[k] = 0;
  r.used[t] = n;
  return true;
}

bool smk_read_tree(tree_reader& r, int t) {
  smk_tree_header& h = smk_tree_headers(r.work)[t];
  const smk_tree_info& info = kSmkTreeInfo[t];
  uint32_t* lookup = r.work + info.lookup_offset / 4;
  if (!r.bits.bit()) {
    // An absent tree reads as its reset value: a value-0 cell of its own,
    // reached with no bits.
    const uint32_t cell = kSmkAbsentCellsOffset + 4 * static_cast<uint32_t>(t);
    h = smk_tree_header{0, {cell, cell, cell}};
    r.work[cell / 4] = 0;
    for (uint32_t k = 0; k < (1u << info.lookup_bits); ++k) lookup[k] = cell * 256;
    return !r.bits.overrun();
  }
  r.present[t] = true;
  if (r.bits.bit()) {
    if (!smk_read_byte_tree(r.bits, r.low_area)) return false;
    r.low_given = true;
  }
  if (r.bits.bit()) {
    if (!smk_read_byte_tree(r.bits, r.high_area)) return false;
    r.high_given = true;
  }
  if (!r.low_given || !r.high_given) return false;
  if (!smk_read_big_tree(r, t, r.storage[t], r.work[t])) return false;
  smk_build_lookup(r.work, lookup, info.lookup_bits, r.storage[t], 0, 0);
  return true;
}

// Sets the bit of every leaf's value in a map of 65536 bits.
void smk_mark_leaf_values(const uint32_t* entries, uint32_t count, uint8_t* seen) {
  for (uint32_t k = 0; k < count; ++k)
    if (!building_inner(entries[k])) {
      const uint32_t v = entries[k] >> 16;
      seen[v / 8] |= static_cast<uint8_t>(1u << (v % 8));
    }
}

// From building form to the decoder's: inner nodes carry the marker, leaves
// their value in both halves.
void smk_mark_nodes(uint32_t* entries, uint32_t count, uint16_t marker) {
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t e = entries[k];
    entries[k] = building_inner(e) ? (e & 0xFFFF0000u) | marker : (e & 0xFFFF0000u) | e >> 16;
  }
}

}  // namespace

uint32_t smk_work_fixed_size() { return kSmkWorkFixedSize; }

bool smk_read_byte_tree(smk_bit_reader& bits, uint32_t* area) {
  struct open_node {
    uint32_t index;
    bool second;
  };
  open_node stack[kSmkByteTreeMaxEntries];
  int depth = 0;
  uint32_t n = 0;
  for (;;) {
    if (n >= kSmkByteTreeMaxEntries || bits.overrun()) return false;
    if (bits.bit()) {
      stack[depth++] = {n, false};
      area[n++] = 0;
      continue;
    }
    area[n++] = 0x80000000u | bits.bits(8);
    while (depth > 0) {
      open_node& top = stack[depth - 1];
      if (!top.second) {
        top.second = true;
        area[top.index] = (n - top.index) * 4;
        break;
      }
      --depth;
    }
    if (depth == 0) break;
  }
  bits.bit();  // the closing bit
  return !bits.overrun();
}

uint8_t smk_byte_tree_value(smk_bit_reader& bits, const uint32_t* area) {
  uint32_t k = 0;
  while (!(area[k] & 0x80000000u)) k += bits.bit() ? area[k] / 4 : 1;
  return static_cast<uint8_t>(area[k]);
}

bool smk_build_trees(uint8_t* buffer, uint32_t tree_bytes, uint32_t* work, const uint32_t sizes[4]) {
  tree_reader r{smk_bit_reader(buffer + kSmkTreeDataOffset, tree_bytes), work,
                reinterpret_cast<uint32_t*>(buffer),
                reinterpret_cast<uint32_t*>(buffer + kSmkByteTreeArea)};
  uint32_t offset = kSmkWorkFixedSize;
  for (int t = 0; t < 4; ++t) {
    work[t] = sizes[t];
    r.storage[t] = offset;
    offset += sizes[t];
  }
  std::memset(work + kSmkWorkFixedSize / 4, 0, offset - kSmkWorkFixedSize);
  std::memset(work + kSmkAbsentCellsOffset / 4, 0, kSmkWorkFixedSize - kSmkAbsentCellsOffset);
  for (int t = 0; t < 4; ++t)
    if (!smk_read_tree(r, t)) return false;

  // The node marker: the lowest value that no leaf has (slot leaves and the
  // cells of absent trees hold 0).
  uint8_t* seen = buffer;
  std::memset(seen, 0, kSmkTreeScratch);
  for (int t = 0; t < 4; ++t) {
    if (r.present[t])
      smk_mark_leaf_values(work + r.storage[t] / 4, r.used[t], seen);
    else
      seen[0] |= 1;
  }
  uint32_t marker = 0;
  while (marker < 65536 && (seen[marker / 8] >> (marker % 8) & 1)) ++marker;
  if (marker == 65536) return false;
  work[kSmkMarkerOffset / 4] = marker;
  for (int t = 0; t < 4; ++t) smk_mark_nodes(work + r.storage[t] / 4, r.used[t], static_cast<uint16_t>(marker));
  return true;
}

void smk_remap_leaves(uint32_t* work, const uint8_t remap[256]) {
  const uint32_t marker = smk_node_marker(work);
  smk_tree_header* headers = smk_tree_headers(work);
  uint32_t start = kSmkWorkFixedSize;
  for (int t = 0; t < 4; ++t) {
    uint32_t* entries = work + start / 4;
    const uint32_t count = work[t] / 4;
    start += work[t];
    if (t == SMK_TREE_MASK) continue;
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t coded = entries[k] & 0xFFFF;
      if (coded == marker) continue;
      uint32_t out = entries[k] >> 16;
      if (t == SMK_TREE_TYPE) {
        if ((coded & 3) == 3) out = (out & 0xFF) | static_cast<uint32_t>(remap[coded >> 8]) << 8;
      } else {
        out = remap[coded & 0xFF] | static_cast<uint32_t>(remap[coded >> 8]) << 8;
      }
      entries[k] = coded | out << 16;
    }
    if (t != SMK_TREE_TYPE) headers[t].reset_value = (static_cast<uint32_t>(remap[0]) * 257) << 16;
  }
}
