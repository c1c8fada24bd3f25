// The picture trees: escape slots and spares, the node marker, first-level
// lookups, and refusing malformed tree data.
#include <gtest/gtest.h>

#include "media/smk_trees.h"
#include "tests/media/smk_fixtures.h"

namespace {

using smktest::TreeLeaves;
using smktest::Trees;

const smk_tree_header& header(const Trees& t, int tree) {
  return smk_tree_headers(const_cast<uint32_t*>(t.work.data()))[tree];
}

// Every tree present, none with a value-0 leaf.
void fill_present(TreeLeaves (&tree_leaves)[4]) {
  for (int k = 0; k < 4; ++k) tree_leaves[k].leaves = {{0x100u + static_cast<uint32_t>(k), 1}, {0x200, 1}};
}

TEST(SmkTrees, EscapesThatAreLeavesNeedNoSpares) {
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{0x10, 1}, {0x20, 1}, {0x30, 1}, {0x40, 3}};
  tree_leaves[SMK_TREE_TYPE].escape[0] = 0x20;
  tree_leaves[SMK_TREE_TYPE].escape[1] = 0x30;
  tree_leaves[SMK_TREE_TYPE].escape[2] = 0x10;
  Trees t = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(t.built);
  EXPECT_EQ(4u * 7, t.size[SMK_TREE_TYPE]);  // 4 leaves: 7 entries, nothing more
  const uint32_t start = smktest::storage_offset(t.work, SMK_TREE_TYPE);
  for (uint32_t slot : header(t, SMK_TREE_TYPE).slot) {
    EXPECT_GE(slot, start);
    EXPECT_LT(slot, start + 28);
  }
  // One byte less storage is refused.
  uint32_t smaller[4] = {0, 0, 0, 27};
  EXPECT_TRUE(smktest::build_work(t.data, smaller).empty());
}

TEST(SmkTrees, EscapesThatAreNoLeavesTakeThreeSpares) {
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{0x10, 1}, {0x20, 1}};
  Trees t = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(t.built);
  const uint32_t a = smktest::storage_offset(t.work, SMK_TREE_TYPE) + 4 * 3;  // after three entries
  EXPECT_EQ(a, header(t, SMK_TREE_TYPE).slot[0]);
  EXPECT_EQ(a + 4, header(t, SMK_TREE_TYPE).slot[1]);
  EXPECT_EQ(a + 8, header(t, SMK_TREE_TYPE).slot[2]);
  EXPECT_EQ(4u * 3 + 12, t.size[SMK_TREE_TYPE]);
  uint32_t smaller[4] = {0, 0, 0, 4 * 3 + 11};
  EXPECT_TRUE(smktest::build_work(t.data, smaller).empty());
}

TEST(SmkTrees, SlotTwoTakesTheSecondSpareWhenSlotOneIsALeaf) {
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{0x10, 1}, {0x20, 1}};
  tree_leaves[SMK_TREE_TYPE].escape[1] = 0x20;
  Trees t = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(t.built);
  const uint32_t a = smktest::storage_offset(t.work, SMK_TREE_TYPE) + 4 * 3;
  EXPECT_EQ(a, header(t, SMK_TREE_TYPE).slot[0]);
  EXPECT_EQ(a + 4, header(t, SMK_TREE_TYPE).slot[2]);
  EXPECT_EQ(4u * 3 + 8, t.size[SMK_TREE_TYPE]);
}

TEST(SmkTrees, NodeMarkerIsTheLowestValueNoLeafHas) {
  TreeLeaves tree_leaves[4];
  fill_present(tree_leaves);
  EXPECT_EQ(0, smk_node_marker(smktest::make_trees(tree_leaves).work.data()));
  // A slot leaf holds value 0; with leaf 1 taken as well the marker is 2.
  tree_leaves[SMK_TREE_PIXELS].leaves.push_back({0x1, 1});
  tree_leaves[SMK_TREE_PIXELS].leaves.push_back({0x300, 1});
  tree_leaves[SMK_TREE_PIXELS].escape[0] = 0x300;
  Trees t = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(t.built);
  EXPECT_EQ(2, smk_node_marker(t.work.data()));
  // An absent tree reads as value 0 too.
  fill_present(tree_leaves);
  tree_leaves[SMK_TREE_MASK].leaves.clear();
  EXPECT_EQ(1, smk_node_marker(smktest::make_trees(tree_leaves).work.data()));
}

TEST(SmkTrees, OneLeafTreeLooksUpItsRootWithNoBits) {
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{0x3D03, 1}};
  Trees t = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(t.built);
  const uint32_t root = smktest::storage_offset(t.work, SMK_TREE_TYPE);
  const uint32_t* lookup = t.work.data() + kSmkTreeInfo[SMK_TREE_TYPE].lookup_offset / 4;
  for (uint32_t k = 0; k < 256; ++k) ASSERT_EQ(root * 256, lookup[k]) << k;
  EXPECT_EQ(0x3D033D03u, t.work[root / 4]);
}

TEST(SmkTrees, LookupIndexTakesTheFirstBitAsItsLowestBit) {
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_TYPE].leaves = {{0x0A, 4}, {0x0B, 1}, {0x0C, 2}};
  Trees t = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(t.built);
  const uint32_t* lookup = t.work.data() + kSmkTreeInfo[SMK_TREE_TYPE].lookup_offset / 4;
  for (uint32_t value : {0x0Au, 0x0Bu, 0x0Cu}) {
    // The code as written to a stream: its first bit is bit 0 of byte 0.
    mkdata::SmkBitWriter w;
    t.code[SMK_TREE_TYPE].put(w, value);
    const uint32_t bits = static_cast<uint32_t>(w.bit_count()), code = w.bytes()[0];
    for (uint32_t k = 0; k < 256; ++k) {
      if ((k & ((1u << bits) - 1)) != code) continue;
      EXPECT_EQ(value, t.work[(lookup[k] >> 8) / 4] & 0xFFFF) << k;
      EXPECT_EQ(bits, lookup[k] & 0xFF) << k;
    }
  }
}

TEST(SmkTrees, LongCodesLeaveTheLookupAtAnInnerNode) {
  TreeLeaves tree_leaves[4];
  // A chain: the deepest leaves have codes of 10 bits, past the 8-bit lookup.
  for (uint32_t k = 0; k < 11; ++k) tree_leaves[SMK_TREE_TYPE].leaves.push_back({k + 1, uint64_t{1} << k});
  Trees t = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(t.built);
  const uint32_t* lookup = t.work.data() + kSmkTreeInfo[SMK_TREE_TYPE].lookup_offset / 4;
  int inner = 0;
  for (uint32_t k = 0; k < 256; ++k)
    if ((t.work[(lookup[k] >> 8) / 4] & 0xFFFF) == smk_node_marker(t.work.data())) {
      ++inner;
      EXPECT_EQ(8u, lookup[k] & 0xFF);
    }
  EXPECT_EQ(1, inner);
}

// Packed tree data written bit by bit.
std::vector<uint8_t> packed(const std::vector<std::pair<uint32_t, unsigned>>& fields) {
  mkdata::SmkBitWriter w;
  for (const auto& [value, bits] : fields) w.put(value, bits);
  return w.bytes(4);
}

struct BadTrees {
  const char* name;
  std::vector<uint8_t> data;
  uint32_t sizes[4];
};

TEST(SmkTrees, MalformedTreeDataIsRefused) {
  // A byte tree of 256 leaves has 511 entries; one more leaf does not fit.
  auto byte_tree = [](int leaves) {
    std::vector<std::pair<uint32_t, unsigned>> f;
    for (int k = 0; k < leaves - 1; ++k) f.push_back({1, 1});
    for (int k = 0; k < leaves; ++k) f.push_back({0, 1}), f.push_back({static_cast<uint32_t>(k & 0xFF), 8});
    f.push_back({0, 1});
    return f;
  };
  auto type_tree_with = [&](int low_leaves) {
    std::vector<std::pair<uint32_t, unsigned>> f = {{0, 3}, {1, 1}, {1, 1}};
    for (auto x : byte_tree(low_leaves)) f.push_back(x);
    f.push_back({1, 1});
    for (auto x : byte_tree(1)) f.push_back(x);
    f.push_back({0, 16}), f.push_back({0, 16}), f.push_back({0, 16});
    f.push_back({0, 1});  // one leaf: low byte coded (1 bit down a chain..), high byte none
    for (int k = 0; k < low_leaves - 1; ++k) f.push_back({0, 1});
    f.push_back({0, 1});
    return f;
  };
  std::vector<uint8_t> cut = packed(type_tree_with(2));
  cut.resize(4);
  const std::vector<BadTrees> cases = {
      {"byte tree of 512 entries", packed(type_tree_with(257)), {0, 0, 0, 64}},
      {"16-bit tree larger than its size", packed(type_tree_with(2)), {0, 0, 0, 4}},
      // Present, no byte trees ever given: the leaf's bytes cannot be decoded.
      {"16-bit tree before its byte trees", packed({{0, 3}, {1, 1}, {0, 1}, {0, 1}, {0, 48}, {0, 1}, {0, 1}}),
       {0, 0, 0, 64}},
      {"high byte tree never given",
       packed({{0, 2}, {1, 1}, {1, 1}, {0, 1}, {7, 8}, {0, 1}, {0, 1}, {0, 48}, {0, 1}, {0, 1}, {0, 1}}),
       {0, 0, 64, 0}},
      {"data cut inside a tree", cut, {0, 0, 0, 64}},
      {"no data at all", {}, {0, 0, 0, 64}},
  };
  for (const BadTrees& c : cases) EXPECT_TRUE(smktest::build_work(c.data, c.sizes).empty()) << c.name;
  // The same shapes within the limits build, and a tree may use the byte
  // trees an earlier tree gave.
  const uint32_t fits[4] = {0, 0, 0, 64};
  EXPECT_FALSE(smktest::build_work(packed(type_tree_with(256)), fits).empty());
  EXPECT_FALSE(smktest::build_work(packed(type_tree_with(2)), fits).empty());
  const uint32_t two[4] = {0, 0, 64, 64};
  EXPECT_FALSE(smktest::build_work(
                   packed({{0, 2}, {1, 1}, {1, 1}, {0, 1}, {7, 8}, {0, 1}, {1, 1}, {0, 1}, {9, 8}, {0, 1}, {0, 48},
                           {0, 1}, {0, 1}, {1, 1}, {1, 1}, {0, 1}, {7, 8}, {0, 1}, {0, 1}, {0, 48}, {0, 1}, {0, 1}}),
                   two)
                   .empty());
}

TEST(SmkTrees, EveryValueALeafLeavesNoNodeMarker) {
  TreeLeaves tree_leaves[4];
  // Every value is a pixel-pair leaf; the one that becomes the slot leaf
  // (its value then reads 0) is a colour-pair leaf as well.
  for (uint32_t v = 0; v < 65536; ++v) tree_leaves[SMK_TREE_PIXELS].leaves.push_back({v, 1});
  tree_leaves[SMK_TREE_PIXELS].escape[0] = tree_leaves[SMK_TREE_PIXELS].escape[1] = tree_leaves[SMK_TREE_PIXELS].escape[2] = 40000;
  tree_leaves[SMK_TREE_COLOURS].leaves = {{40000, 1}};
  tree_leaves[SMK_TREE_COLOURS].escape[0] = tree_leaves[SMK_TREE_COLOURS].escape[1] = tree_leaves[SMK_TREE_COLOURS].escape[2] = 1;
  tree_leaves[SMK_TREE_MASK].leaves = {{1, 1}};
  tree_leaves[SMK_TREE_TYPE].leaves = {{1, 1}};
  EXPECT_FALSE(smktest::make_trees(tree_leaves).built);
  // Without the colour-pair leaf, 40000 is free.
  tree_leaves[SMK_TREE_COLOURS].leaves = {{1, 1}};
  Trees u = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(u.built);
  EXPECT_EQ(40000, smk_node_marker(u.work.data()));
}

TEST(SmkTrees, RemapRecoloursColourPairsPixelPairsAndFills) {
  TreeLeaves tree_leaves[4];
  tree_leaves[SMK_TREE_MASK].leaves = {{0x0102, 1}};
  tree_leaves[SMK_TREE_COLOURS].leaves = {{0x0102, 1}};
  tree_leaves[SMK_TREE_PIXELS].leaves = {{0x0304, 1}};
  tree_leaves[SMK_TREE_TYPE].leaves = {{0x0503, 1}, {0x0501, 1}};
  Trees t = smktest::make_trees(tree_leaves);
  ASSERT_TRUE(t.built);
  uint8_t remap[256];
  for (int i = 0; i < 256; ++i) remap[i] = static_cast<uint8_t>(i + 0x10);
  smk_remap_leaves(t.work.data(), remap);
  auto leaf = [&](int tree, uint32_t index) { return t.work[smktest::storage_offset(t.work, tree) / 4 + index]; };
  EXPECT_EQ(0x01020102u, leaf(SMK_TREE_MASK, 0));
  EXPECT_EQ(0x11120102u, leaf(SMK_TREE_COLOURS, 0));
  EXPECT_EQ(0x13140304u, leaf(SMK_TREE_PIXELS, 0));
  const smk_tree_header* h = smk_tree_headers(t.work.data());
  EXPECT_EQ(0x1010u << 16, h[SMK_TREE_COLOURS].reset_value);
  EXPECT_EQ(0x1010u << 16, h[SMK_TREE_PIXELS].reset_value);
  EXPECT_EQ(0u, h[SMK_TREE_MASK].reset_value);
  // Fills get their colour byte recoloured, other types stay.
  for (uint32_t k = 1; k < 3; ++k) {
    const uint32_t e = leaf(SMK_TREE_TYPE, k);
    EXPECT_EQ((e & 0xFFFF) == 0x0503 ? 0x1503u : 0x0501u, e >> 16);
  }
}

}  // namespace
