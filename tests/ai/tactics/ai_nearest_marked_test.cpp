// The nearest marked unit of a race: a marked unit of the searcher's own
// race, no installation, on a hex the race explored, the searcher itself
// too; the one the walk of the map's whole list finds.
#include <gtest/gtest.h>

#include <vector>

#include "ai/ai_util.h"
#include "ai/tactics/ai_nearest_walk.h"
#include "ai/tactics/ai_search.h"
#include "rules/movement.h"
#include "tests/ai/ai_fixture.h"

namespace {

// A space map of 40 x 30 hexes; planets 0 and 1 far in the corners.
class NearestMarked : public aitest::BigSpace {
 protected:
  // The race no longer counts the hex explored.
  static void forget(int hex, int race) {
    uint8_t& explored = space_map.hexes[static_cast<size_t>(hex)].explored;
    explored = static_cast<uint8_t>(explored & ~(1u << race));
  }
};

TEST_F(NearestMarked, NearestMarkedUnitMayBeTheSearcher) {
  unit* me = ship_at(0, 3, at(10, 10));
  unit* other = ship_at(0, 3, at(10, 14));
  ship_at(1, 3, at(10, 11))->set(UNIT_AI_MARK, true);  // another race
  int32_t out = -5;
  EXPECT_EQ(0, ai_nearest_marked_unit(&space_map, me, &out));
  EXPECT_EQ(-1, out);
  other->set(UNIT_AI_MARK, true);
  EXPECT_EQ(1, ai_nearest_marked_unit(&space_map, me, &out));
  EXPECT_EQ(at(10, 14), out);
  me->set(UNIT_AI_MARK, true);
  EXPECT_EQ(1, ai_nearest_marked_unit(&space_map, me, &out));
  EXPECT_EQ(at(10, 10), out);
}

// The nearest marked unit of the searcher's race is the one the walk of the
// space map's whole list finds (the first at the least distance, the first
// within 1 ending it), for searchers all over the map, after placements,
// marks, moves and deaths; installations and unexplored hexes never count.
TEST_F(NearestMarked, NearestMarkedUnitIsTheWalksAfterPlacementsMovesAndDeaths) {
  auto walked = [](const unit* u) {
    const int race = u->type->race;
    nearest_walk walk{&space_map, u->hex, 999};
    for (const unit* m = space_map.units; m != nullptr; m = m->next_on_map) {
      if (m->type->race != race || m->hex == -1 || !explored_by(&space_map, m->hex, race)) continue;
      if (is_installation(m) || !m->has(UNIT_AI_MARK)) continue;
      if (walk.stops_at(m->hex)) break;
    }
    return walk.result;
  };
  std::vector<unit*> ships;
  int n = 0;
  for (int col = 1; col < 39; col += 3)
    for (int row = (col * 5) % 6; row < 30; row += 4, ++n) {
      ships.push_back(ship_at(n % 3 == 0 ? 1 : 0, 3 + n % 2, at(col, row)));
      if (n % 5 < 2) ships.back()->set(UNIT_AI_MARK, true);
    }
  unit_type dock = ship(0, 26);
  dock.installation = 1;
  place_planet(0, at(20, 2));
  put(space_map, at(20, 1), dock)->set(UNIT_AI_MARK, true);
  forget(ships[6]->hex, ships[6]->type->race);
  forget(ships[10]->hex, ships[10]->type->race);
  auto expect_as_walked = [&](const char* when) {
    SCOPED_TRACE(when);
    int found_some = 0;
    for (const unit* u : ships) {
      if (!u->live() || u->hex < 0) continue;
      int32_t out = -5;
      const int found = ai_nearest_marked_unit(&space_map, u, &out);
      EXPECT_EQ(walked(u), out) << "searcher at " << u->hex;
      EXPECT_EQ(out >= 0 ? 1 : 0, found);
      found_some += found;
    }
    EXPECT_GT(found_some, 0);
  };
  expect_as_walked("placed");
  for (size_t i = 0; i < ships.size(); i += 3) {
    const int to = at(static_cast<int>((i * 7) % 38) + 1, static_cast<int>((i * 11) % 28) + 1);
    if (space_map.hexes[static_cast<size_t>(to)].ground == nullptr) relocate_unit_layer(ships[i], ships[i]->hex, to);
  }
  for (size_t i = 0; i < ships.size(); i += 4) ships[i]->set(UNIT_AI_MARK, !ships[i]->has(UNIT_AI_MARK));
  expect_as_walked("moved and marked again");
  std::vector<unit*> left;
  for (size_t i = 0; i < ships.size(); ++i) {
    if (i % 3 != 1) {
      left.push_back(ships[i]);
      continue;
    }
    unlink_unit_from_map(ships[i]);
    unlink_unit_from_player(ships[i]);
    release_unit_record(ships[i]);
  }
  ships = left;
  expect_as_walked("destroyed");
  // Only the searcher's own race: race 1 alone marked, race 0 finds none.
  for (unit* u : ships) u->set(UNIT_AI_MARK, u->type->race == 1);
  int32_t out = -5;
  for (const unit* u : ships)
    if (u->type->race == 0) {
      EXPECT_EQ(0, ai_nearest_marked_unit(&space_map, u, &out));
      EXPECT_EQ(-1, out);
      break;
    }
}

}  // namespace
