// Bit stream and Huffman tree writers of the video encoder.
#include "tools/builder/video/smk_writer.h"

#include <queue>
#include <stdexcept>

namespace mkdata {

// Splits the value into pieces that fit the byte being filled. With used_ at 5, put(0b110101, 6)
// first takes 3 bits: 101 lands in bits 5 to 7 and the byte is stored, then the remaining 110 goes
// into bits 0 to 2 of the next one.
void SmkBitWriter::put(uint64_t value, unsigned bits) {
  while (bits > 0) {
    const unsigned take = std::min(bits, 8 - used_);
    partial_ |= static_cast<uint32_t>(value & ((1u << take) - 1)) << used_;
    used_ += take;
    value >>= take;
    bits -= take;
    if (used_ == 8) {
      bytes_.push_back(static_cast<uint8_t>(partial_));
      partial_ = 0;
      used_ = 0;
    }
  }
}

std::vector<uint8_t> SmkBitWriter::bytes(size_t align) const {
  std::vector<uint8_t> out = bytes_;
  // The unfinished byte is added to the copy only, so the stream itself can still be written to
  // afterwards.
  if (used_) out.push_back(static_cast<uint8_t>(partial_));
  while (align > 1 && out.size() % align) out.push_back(0);
  return out;
}

SmkHuffman::SmkHuffman(const std::vector<std::pair<uint32_t, uint64_t>>& leaves) {
  if (leaves.empty()) return;
  for (const auto& [value, count] : leaves) {
    if (value > 0xFFFF || count == 0) throw std::invalid_argument("huffman leaf");
    nodes_.push_back({count, {-1, -1}, value});
  }
  leaves_ = static_cast<uint32_t>(leaves.size());
  // Least count first; among equal counts the earlier node.
  using Item = std::pair<uint64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  for (int k = 0; k < static_cast<int>(nodes_.size()); ++k) queue.push({nodes_[k].count, k});
  // Joins the two rarest nodes until one is left. Leaves 0, 1, 2 with counts 5, 1, 2 give node 3 =
  // {1, 2} with count 3, then root 4 = {3, 0} with count 8.
  while (queue.size() > 1) {
    const int a = queue.top().second;
    queue.pop();
    const int b = queue.top().second;
    queue.pop();
    nodes_.push_back({nodes_[a].count + nodes_[b].count, {a, b}, 0});
    queue.push({nodes_.back().count, static_cast<int>(nodes_.size()) - 1});
  }
  // A single leaf skips the loop and is itself the root; its code has length 0, so put() writes
  // nothing for it.
  root_ = queue.top().second;
  codes_.reserve(leaves.size());
  assign(root_, 0, 0);
}

void SmkHuffman::assign(int root, uint64_t root_path, unsigned root_depth) {
  struct Item {
    int node;
    uint64_t path;
    unsigned depth;
  };
  std::vector<Item> stack{{root, root_path, root_depth}};
  while (!stack.empty()) {
    const Item it = stack.back();
    stack.pop_back();
    const Node& n = nodes_[it.node];
    if (n.child[0] < 0) {
      if (it.depth > 64) throw std::length_error("huffman code longer than 64 bits");
      codes_[n.value] = Code{it.path, static_cast<uint8_t>(it.depth)};
      continue;
    }
    // The decision at depth d is bit d of the path. SmkBitWriter::put sends the lowest bit first,
    // so the root's decision leads the code: first child, then second child is path 0b10, length
    // 2.
    stack.push_back({n.child[1], it.path | uint64_t{1} << it.depth, it.depth + 1});
    stack.push_back({n.child[0], it.path, it.depth + 1});
  }
}

void SmkHuffman::put_shape(SmkBitWriter& w, const std::function<void(uint32_t)>& leaf) const {
  std::vector<int> stack{root_};
  while (!stack.empty()) {
    const int k = stack.back();
    stack.pop_back();
    const Node& n = nodes_[k];
    if (n.child[0] < 0) {
      w.put_bit(0);
      leaf(n.value);
      continue;
    }
    w.put_bit(1);
    // The second child is pushed first so that the whole first subtree is popped and written
    // before it, which is what makes the output preorder.
    stack.push_back(n.child[1]);
    stack.push_back(n.child[0]);
  }
  w.put_bit(0);
}

void smk_put_byte_tree(SmkBitWriter& w, const SmkHuffman& tree) {
  tree.put_shape(w, [&w](uint32_t value) { w.put(value, 8); });
}

}  // namespace mkdata
