// Dealing the asteroid events of a new battle.
#include "world/space_event.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/scripted_random.h"
#include "tests/world/world_fixture.h"

namespace {

// Puts asteroids with hand-made event records on the space map, so that dealing runs without a map
// file. TearDown finds the records through asteroid_hexes, so it frees them before it resets the
// count and before World::TearDown runs.
class Deal : public worldtest::World {
 protected:
  void TearDown() override {
    for (int k = 0; k < num_asteroid_hexes; ++k) {
      HexState& h = space_map.hexes[static_cast<size_t>(asteroid_hexes[k])];
      free_space_event(h.object);
      h.object = nullptr;
    }
    num_asteroid_hexes = 0;
    World::TearDown();
  }
  // n asteroids on free hexes of the space map, each with an empty record.
  void asteroids(int n) {
    // Here n is the total wanted, not a number to add, and a map with too few planet-free hexes
    // yields fewer.
    for (int h = 0; num_asteroid_hexes < n && h <= space_map.last_hex; ++h) {
      HexState& s = space_map.hexes[static_cast<size_t>(h)];
      if (s.flags & HEX_PLANET) continue;
      s.flags |= HEX_ASTEROID;
      s.object = new_space_event();
      asteroid_hexes[num_asteroid_hexes++] = h;
    }
  }
  const space_event& event(int k) {
    return *static_cast<const space_event*>(space_map.hexes[static_cast<size_t>(asteroid_hexes[k])].object);
  }
  std::map<int, int> kinds() {
    std::map<int, int> m;
    for (int k = 0; k < num_asteroid_hexes; ++k) ++m[event(k).kind];
    return m;
  }
  int dealt(int template_index) {
    int n = 0;
    for (int k = 0; k < num_asteroid_hexes; ++k) n += event(k).template_index == template_index;
    return n;
  }
};

TEST_F(Deal, TenAsteroidsGetFixedSharesAndOneDrawn) {
  asteroids(10);
  struct Case {
    int draw;  // 1..100
    int empty, good, bad;
  };
  // Nine of the ten are fixed: 2 empty, 5 good, 2 bad. The tenth follows the draw: 25 makes it
  // bad, 26 empty, 51 good.
  const Case cases[] = {{25, 2, 5, 3}, {26, 3, 5, 2}, {51, 2, 6, 2}};
  for (const Case& c : cases) {
    kvtest::ScriptedRandom draws({kvtest::ScriptedRandom::range_value(1, 100, c.draw)});
    deal_space_events();
    std::map<int, int> k = kinds();
    // Indexing the map inserts 0 for a kind that was not dealt, so an absent kind compares as a
    // plain zero.
    EXPECT_EQ(c.empty, k[0]) << c.draw;
    EXPECT_EQ(c.good, k[1]) << c.draw;
    EXPECT_EQ(c.bad, k[-1]) << c.draw;
    for (int a = 0; a < num_asteroid_hexes; ++a) EXPECT_EQ(SPACE_EVENT_MAGIC, event(a).magic);
  }
}

TEST_F(Deal, TheFirstBadAsteroidExplodes) {
  asteroids(20);
  random_seed(99);
  deal_space_events();
  // The shuffled order is not visible; but every deal holds template 15,
  // the first bad one, which keeps its place in the bad list.
  EXPECT_GE(dealt(15), 1);
}

TEST_F(Deal, UniqueFindsOncePerGameAndAgainInTheNext) {
  asteroids(60);
  // The second game deals onto the same sixty records, so the first game's finds must be replaced
  // and not add up to two.
  for (int game = 0; game < 2; ++game) {
    random_seed(7 + game);
    deal_space_events();
    EXPECT_EQ(1, dealt(1)) << "Vault of the Ancient Ones, game " << game;
    EXPECT_EQ(1, dealt(2)) << "Ship of the Others, game " << game;
  }
}

TEST_F(Deal, AnAsteroidWithoutItsRecordIsFatal) {
  asteroids(4);
  HexState& h = space_map.hexes[static_cast<size_t>(asteroid_hexes[2])];
  free_space_event(h.object);
  h.object = nullptr;
  EXPECT_FATAL(798, deal_space_events());
}

}  // namespace
