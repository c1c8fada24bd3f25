#include "base/flat_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Every answer of the flat table agrees with the standard map over a long
// run of additions (new keys and repeated ones) and lookups (keys added and
// keys never added), through several growths.
TEST(FlatMap, AnswersAsTheStandardMap) {
  std::mt19937 draw(7);
  kv::flat_map<uint32_t, int> flat;
  std::unordered_map<uint32_t, int> standard;
  for (int step = 0; step < 20000; ++step) {
    // Ids close together (as a saved game gives them) and scattered ones.
    const uint32_t key = (step % 3 == 0) ? draw() : 0x01000000u + draw() % 6000u;
    if (draw() % 2) {
      const bool added = standard.emplace(key, step).second;
      ASSERT_EQ(added, flat.emplace(key, step)) << step;
    } else {
      auto it = standard.find(key);
      const int* found = flat.find(key);
      ASSERT_EQ(it != standard.end(), found != nullptr) << step;
      if (found) {
        ASSERT_EQ(it->second, *found) << step;
      }
    }
    ASSERT_EQ(standard.size(), flat.size());
  }
}

TEST(FlatMap, KeysArePointersToo) {
  std::vector<int> objects(1000);
  kv::flat_map<const int*, size_t> rank;
  rank.reserve(10);  // grows past what it was given
  for (size_t k = 0; k < objects.size(); ++k) EXPECT_TRUE(rank.emplace(&objects[k], k));
  for (size_t k = 0; k < objects.size(); ++k) EXPECT_FALSE(rank.emplace(&objects[k], 0));  // the first stays
  for (size_t k = 0; k < objects.size(); ++k) {
    ASSERT_NE(nullptr, rank.find(&objects[k]));
    EXPECT_EQ(k, *rank.find(&objects[k]));
  }
  int other = 0;
  EXPECT_EQ(nullptr, rank.find(&other));
  EXPECT_EQ(objects.size(), rank.size());
}

TEST(FlatMap, TheZeroKeyIsNeverStored) {
  kv::flat_map<uint32_t, int> ids;
  EXPECT_EQ(nullptr, ids.find(0));  // nothing allocated yet
  EXPECT_FALSE(ids.emplace(0, 5));
  EXPECT_EQ(nullptr, ids.find(0));
  EXPECT_TRUE(ids.empty());
  kv::flat_set<const char*> seen;
  EXPECT_FALSE(seen.insert(nullptr));
  const char* text = "x";
  EXPECT_TRUE(seen.insert(text));
  EXPECT_FALSE(seen.insert(text));
  EXPECT_TRUE(seen.contains(text));
  EXPECT_EQ(0u, seen.count(nullptr));
  EXPECT_EQ(1u, seen.size());
}

}  // namespace
