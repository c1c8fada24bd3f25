// The data builder's own writers for "SMK2" videos: a bit stream (bytes in
// order, each filled from bit 0 up, values least significant bit first) and
// Huffman trees written in preorder (1 inner node, 0 leaf and its value,
// one closing 0 bit). Nothing here comes from the game's player; the tests
// check the two against each other.
#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mkdata {

class SmkBitWriter {
 public:
  void put(uint64_t value, unsigned bits);  // bits <= 64
  void put_bit(unsigned bit) { put(bit & 1, 1); }
  uint64_t bit_count() const { return bytes_.size() * 8 + used_; }
  // The bytes so far, the last one padded with zero bits, then zero bytes up
  // to a multiple of `align`.
  std::vector<uint8_t> bytes(size_t align = 1) const;

 private:
  std::vector<uint8_t> bytes_;
  uint32_t partial_ = 0;
  unsigned used_ = 0;  // bits in partial_
};

// A Huffman code over values 0..65535. Ties are broken by the order of the
// leaves, so the same counts always give the same tree.
class SmkHuffman {
 public:
  SmkHuffman() = default;
  // The values that occur, with their counts (> 0), in a fixed order.
  explicit SmkHuffman(const std::vector<std::pair<uint32_t, uint64_t>>& leaves);

  bool empty() const { return nodes_.empty(); }
  uint32_t leaf_count() const { return leaves_; }
  bool has(uint32_t value) const { return codes_.count(value) != 0; }
  // Code length of a value of the tree (0 for a one-leaf tree).
  unsigned length(uint32_t value) const { return codes_.at(value).length; }
  // Writes the code of a value of the tree: the path from the root, first
  // decision first (0 the first child).
  void put(SmkBitWriter& w, uint32_t value) const {
    const Code& c = codes_.at(value);
    w.put(c.path, c.length);
  }
  // Writes the shape in preorder; leaf(value) writes each leaf's value after
  // its 0 bit. Then the closing 0 bit.
  void put_shape(SmkBitWriter& w, const std::function<void(uint32_t)>& leaf) const;

 private:
  struct Node {
    uint64_t count;
    int child[2];  // -1 for a leaf
    uint32_t value;
  };
  struct Code {
    uint64_t path = 0;
    uint8_t length = 0;
  };
  void assign(int node, uint64_t path, unsigned depth);
  std::vector<Node> nodes_;
  int root_ = -1;
  uint32_t leaves_ = 0;
  std::unordered_map<uint32_t, Code> codes_;
};

// A byte tree: written with its 8-bit leaf values raw.
void smk_put_byte_tree(SmkBitWriter& w, const SmkHuffman& tree);

}  // namespace mkdata
