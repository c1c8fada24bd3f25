// The prepared nearest-unit scan within a limit gives, for every hex within
// its reach (asked by the hex alone or with its column and row), the
// distance the whole search gives, after placements, moves, deaths and
// changes of what the race has explored.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/tactics/ai_search.h"
#include "rules/conquest.h"
#include "rules/movement.h"
#include "tests/ai/ai_fixture.h"
#include "world/unit_places.h"
#include "world/unit_types.h"

namespace {

class NearestScan : public aitest::BigSpace {
 protected:
  void unexplore(int hex, int race) {
    space_map.hexes[static_cast<size_t>(hex)].explored &= static_cast<uint8_t>(~(1u << race));
  }
  static void destroy(unit* u) {
    unlink_unit_from_map(u);
    unlink_unit_from_player(u);
    release_unit_record(u);
  }
  // An empty hex of the map along a fixed sequence.
  int free_hex() {
    for (;;) {
      seed_ = seed_ * 1103515245u + 12345u;
      const int h = static_cast<int>((seed_ >> 8) % static_cast<uint32_t>(space_map.last_hex + 1));
      const HexState& s = space_map.hexes[static_cast<size_t>(h)];
      if (s.ground == nullptr && !(s.flags & HEX_PLANET)) return h;
    }
  }
  // A free hex near another (within 3), or any free hex.
  int free_hex_near(int hex) {
    for (int tries = 0; tries < 200; ++tries) {
      const int h = free_hex();
      if (dist(space_map, hex, h) <= 3) return h;
    }
    return free_hex();
  }

  // Every hex within reach of the centre answered for every filter and
  // limit as the whole search answers; how many answers lay nearer than the
  // limit and how many at a unit's own hex.
  struct counts {
    int near = 0, on_unit = 0;
  };
  // The scan is told of no hexes to be asked, of every hex within reach, or
  // of those on the centre's right (with a hex off the map) only.
  counts expect_as_whole(int centre, int reach, const char* when) {
    SCOPED_TRACE(when);
    counts seen;
    std::vector<int32_t> all, right = {-1};
    for (int h = 0; h <= space_map.last_hex; ++h)
      if (dist(space_map, centre, h) <= reach) {
        all.push_back(h);
        if (h / space_map.rows >= centre / space_map.rows) right.push_back(h);
      }
    for (const int filter : {-1, 0, 2})
      for (const int limit : {2, 3, 6, 7})
        for (const std::vector<int32_t>* told : {static_cast<std::vector<int32_t>*>(nullptr), &all, &right}) {
        ai_nearest_unit_scan scan;
        ai_prepare_nearest_unit_scan_within(scan, &space_map, 0, filter, centre, reach, limit);
        if (!scan.picked) {
          ADD_FAILURE() << "not picked";
          return seen;
        }
        if (told != nullptr) ai_nearest_unit_scan_expect(scan, told->data(), static_cast<int>(told->size()));
        scan.units_still = true;
        for (int h = 0; h <= space_map.last_hex; ++h) {
          if (dist(space_map, centre, h) > reach) continue;
          for (const int asked : {limit, 2}) {
            int32_t whole = -5;
            const int expected = ai_nearest_enemy_unit(&space_map, 0, filter, h, &whole) == 0
                                     ? -1
                                     : std::min(dist(space_map, h, whole), asked);
            EXPECT_EQ(expected, ai_nearest_unit_distance(scan, h, asked))
                << "filter " << filter << " limit " << limit << " asked " << asked << " hex " << h << " told "
                << (told == nullptr ? 0 : told->size());
            // Asked with the hex's column and row: the same answer.
            EXPECT_EQ(expected, ai_nearest_unit_distance_at(scan, h, h / space_map.rows, h % space_map.rows, asked))
                << "by column and row: filter " << filter << " limit " << limit << " asked " << asked << " hex " << h;
            if (expected >= 0 && expected < asked) ++seen.near;
            if (expected == 0) ++seen.on_unit;
          }
        }
      }
    return seen;
  }

  uint32_t seed_ = 11;
};

TEST_F(NearestScan, DistancesWithinALimitAreTheWholeSearchsAfterEveryChange) {
  // A crowd of ships of four races around two centres, one at the map's
  // corner; a ship of race 1 on a hex race 0 has not explored.
  const int races[] = {0, 1, 2, 6};
  const int middle = at(20, 15), corner = at(1, 1);
  std::vector<unit*> ships;
  for (int i = 0; i < 70; ++i) ships.push_back(ship_at(races[i % 4], 3, free_hex_near(i % 3 ? middle : corner)));
  for (int i = 0; i < 30; ++i) ships.push_back(ship_at(races[i % 4], 3, free_hex()));
  const int hidden = free_hex_near(middle);
  unexplore(hidden, 0);
  ships.push_back(ship_at(1, 3, hidden));
  // Ships straight out from the hexes within 4 of the middle, 5 and 4 away:
  // a field that covers too little leaves them out.
  for (const int h : {at(15, 15), at(20, 24), at(20, 6), at(25, 15), at(16, 15), at(20, 23), at(24, 14)})
    if (space_map.hexes[static_cast<size_t>(h)].ground == nullptr) ships.push_back(ship_at(races[h % 4], 3, h));
  struct step {
    const char* when;
    int centre, reach;
  };
  const step cases[] = {{"middle", middle, 0}, {"middle", middle, 4}, {"corner", corner, 5}, {"edge", at(39, 29), 3}};
  counts total;
  auto check_all = [&](const char* when) {
    for (const step& c : cases) {
      SCOPED_TRACE(c.when);
      const counts seen = expect_as_whole(c.centre, c.reach, when);
      total.near += seen.near;
      total.on_unit += seen.on_unit;
    }
  };
  check_all("placed");
  // Moves within the crowd and away from it.
  for (size_t i = 0; i < ships.size(); i += 4) relocate_unit_layer(ships[i], ships[i]->hex, free_hex_near(middle));
  for (size_t i = 2; i < ships.size(); i += 9) relocate_unit_layer(ships[i], ships[i]->hex, free_hex());
  check_all("moved");
  // Deaths, and new ships at the head of the list.
  for (size_t i = 1; i < ships.size(); i += 3) destroy(ships[i]);
  for (int i = 0; i < 12; ++i) ship_at(races[i % 4], 3, free_hex_near(middle));
  check_all("destroyed and bought");
  // Race 0 loses sight of what it had explored around the middle.
  for (int h = 0; h <= space_map.last_hex; ++h)
    if (dist(space_map, middle, h) <= 3 && (h % 2) == 0) unexplore(h, 0);
  check_all("unexplored");
  EXPECT_GT(total.near, 0);
  EXPECT_GT(total.on_unit, 0);
  EXPECT_TRUE(unit_places_match_lists());
}

// One scan prepared again and again from the same centre, as the threat
// judgement of one ship prepares it step after step: where nothing it read
// changed it is kept as it was (wider than asked), and after a move, a
// death, a purchase, a hex explored or lost and a change of war and peace it
// answers every hex within its reach as the whole search answers.
TEST_F(NearestScan, AScanPreparedAgainAnswersAsTheWholeSearchAfterEveryChange) {
  const int races[] = {0, 1, 2, 6};
  const int middle = at(20, 15);
  std::vector<unit*> ships;
  for (int i = 0; i < 40; ++i) ships.push_back(ship_at(races[i % 4], 3, free_hex_near(middle)));
  const int hidden = free_hex_near(middle);
  unexplore(hidden, 0);
  unit* unseen = ship_at(2, 3, hidden);
  // Race 0 a human player at war with races 2 and 6, at peace with race 1
  // until war breaks out below.
  players[race_slot[0]].human = 1;
  computer(1);
  game_state.custom_war = 1;
  game_state.war_setup.diplomacy = 1;
  relation_cell(0, 1).relation = 10;
  relation_cell(0, 1).at_war = 0;
  relation_cell(0, 2).at_war = 1;
  relation_cell(0, 6).at_war = 1;
  ai_nearest_unit_scan scan;
  constexpr int kLimit = 4;
  // Prepares the scan for the reach and answers every hex within it; the
  // reach the scan was kept at, and how many answers lay nearer than the
  // limit.
  // The scan is told of the hexes within reach to the left of the middle's
  // column (side 1) or to its right (side 2) before they all are asked.
  auto prepare_and_ask = [&](int reach, int* near, int side = 0) {
    ai_prepare_nearest_unit_scan_within(scan, &space_map, 0, -1, middle, reach, kLimit);
    EXPECT_TRUE(scan.picked);
    std::vector<int32_t> told;
    for (int h = 0; h <= space_map.last_hex; ++h) {
      const int c = h / space_map.rows - middle / space_map.rows;
      if (dist(space_map, middle, h) <= reach && ((side == 1 && c <= 0) || (side == 2 && c >= 0))) told.push_back(h);
    }
    if (side != 0) ai_nearest_unit_scan_expect(scan, told.data(), static_cast<int>(told.size()));
    scan.units_still = true;
    for (int h = 0; h <= space_map.last_hex; ++h) {
      if (dist(space_map, middle, h) > reach) continue;
      int32_t whole = -5;
      const int expected =
          ai_nearest_enemy_unit(&space_map, 0, -1, h, &whole) == 0 ? -1 : std::min(dist(space_map, h, whole), kLimit);
      EXPECT_EQ(expected, ai_nearest_unit_distance(scan, h, kLimit)) << "hex " << h << " reach " << reach;
      if (expected >= 0 && expected < kLimit) ++*near;
    }
    return scan.reach;
  };
  int near = 0;
  EXPECT_EQ(6, prepare_and_ask(6, &near));
  EXPECT_EQ(6, prepare_and_ask(4, &near)) << "nothing changed: kept";
  EXPECT_EQ(6, prepare_and_ask(6, &near)) << "nothing changed: kept";
  EXPECT_EQ(6, prepare_and_ask(5, &near, 1)) << "kept, told of the left side";
  EXPECT_EQ(6, prepare_and_ask(5, &near, 2)) << "kept, told of the right side";
  EXPECT_EQ(6, prepare_and_ask(6, &near)) << "kept, told of nothing";
  // After the change the scan is made afresh for a narrower reach (a scan
  // kept would stay wider), kept for a narrower one still, and made afresh
  // again for a wider one.
  auto changed_then_kept = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(3, prepare_and_ask(3, &near, 2)) << "made afresh";
    EXPECT_EQ(3, prepare_and_ask(2, &near, 1)) << "kept";
    EXPECT_EQ(4, prepare_and_ask(4, &near)) << "made afresh, wider";
  };
  relocate_unit_layer(ships[1], ships[1]->hex, free_hex_near(middle));
  changed_then_kept("a ship moved");
  destroy(ships[2]);
  changed_then_kept("a ship destroyed");
  ship_at(6, 3, free_hex_near(middle));
  changed_then_kept("a ship bought");
  space_map.hexes[static_cast<size_t>(hidden)].explored |= 1u;
  changed_then_kept("the hidden ship's hex explored");
  unexplore(ships[3]->hex, 0);
  changed_then_kept("a ship's hex no longer explored");
  // Race 2's Space Dock by a planet is taken with it by race 1, at peace
  // with race 0: nothing moves, but it is no longer an enemy's.
  map_record& planet = add_planet(2, at(25, 15));
  int around[6];
  the_rules.hex_neighbours(planet.planet_hex, around, &space_map);
  int dock_hex = -1;
  for (int h : around)
    if (h >= 0 && space_map.hexes[static_cast<size_t>(h)].ground == nullptr) dock_hex = h;
  ASSERT_GE(dock_hex, 0);
  unit_type dock_type = ship(2, kSpaceClassSpaceDock);
  dock_type.installation = 1;
  unit* dock = put(space_map, dock_hex, dock_type);
  changed_then_kept("a Space Dock built");
  unit_type taken = ship(1, kSpaceClassSpaceDock);
  taken.installation = 1;
  int& entry = space_type_table[1][kSpaceClassSpaceDock][taken.tech_level];
  const int kept_entry = entry;
  entry = add_type(taken);
  capture_planet_installations(&planet, 1);
  entry = kept_entry;
  ASSERT_EQ(1, dock->type->race);
  changed_then_kept("the Space Dock taken");
  relation_cell(0, 1).at_war = 1;
  changed_then_kept("war with race 1");
  EXPECT_GT(near, 0);
  int32_t found = -1;
  EXPECT_EQ(1, ai_nearest_enemy_unit(&space_map, 0, -1, unseen->hex, &found));
  EXPECT_EQ(unseen->hex, found) << "the ship once hidden is found on its hex";
}

// Around a ship, the field counts rings outward: 1 beside it, 2 beyond,
// and the limit where nothing is nearer.
TEST_F(NearestScan, RingsAroundALoneShip) {
  const int ship = at(12, 12);
  ship_at(1, 3, ship);
  ai_nearest_unit_scan scan;
  ai_prepare_nearest_unit_scan_within(scan, &space_map, 0, 1, ship, 6, 4);
  ASSERT_TRUE(scan.picked);
  scan.units_still = true;
  EXPECT_EQ(0, ai_nearest_unit_distance(scan, ship, 4));
  EXPECT_EQ(1, ai_nearest_unit_distance(scan, at(12, 13), 4));
  EXPECT_EQ(2, ai_nearest_unit_distance(scan, at(12, 14), 4));
  EXPECT_EQ(3, ai_nearest_unit_distance(scan, at(15, 12), 4));
  EXPECT_EQ(4, ai_nearest_unit_distance(scan, at(12, 17), 4));
  EXPECT_EQ(2, ai_nearest_unit_distance(scan, at(12, 17), 2));
  // No ship of race 2 anywhere: none.
  ai_prepare_nearest_unit_scan_within(scan, &space_map, 0, 2, ship, 6, 4);
  scan.units_still = true;
  EXPECT_EQ(-1, ai_nearest_unit_distance(scan, at(12, 13), 4));
}

// A scan told that one hex will be asked (many times, so that the field is
// made) finds a lone ship in any direction from it at the edge of the
// limit, as near as the whole search finds it.
TEST_F(NearestScan, AScanToldOfOneHexFindsALoneShipInEveryDirection) {
  const int col = 20, row = 15, centre = at(col, row);
  struct offset {
    int dc, dr;
  };
  const offset offsets[] = {{0, 5}, {0, -5}, {5, 0}, {-5, 0}, {5, -2}, {-5, 2}, {1, 5}, {-1, -5}, {0, 6}, {3, 4}};
  for (const offset o : offsets) {
    SCOPED_TRACE(testing::Message() << "offset " << o.dc << "," << o.dr);
    unit* ship = ship_at(1, 3, at(col + o.dc, row + o.dr));
    int32_t whole = -1;
    ASSERT_EQ(1, ai_nearest_enemy_unit(&space_map, 0, 1, centre, &whole));
    const int expected = std::min(dist(space_map, centre, whole), 6);
    EXPECT_LE(expected, 6);
    ai_nearest_unit_scan scan;
    ai_prepare_nearest_unit_scan_within(scan, &space_map, 0, 1, centre, 2, 6);
    const std::vector<int32_t> told(200, centre);
    ai_nearest_unit_scan_expect(scan, told.data(), static_cast<int>(told.size()));
    scan.units_still = true;
    EXPECT_EQ(expected, ai_nearest_unit_distance(scan, centre, 6));
    unlink_unit_from_map(ship);
    unlink_unit_from_player(ship);
    release_unit_record(ship);
  }
  // Straight out in a column, five rows lie five hexes away.
  ship_at(1, 3, at(col, row + 5));
  ai_nearest_unit_scan scan;
  ai_prepare_nearest_unit_scan_within(scan, &space_map, 0, 1, centre, 2, 6);
  const std::vector<int32_t> told(200, centre);
  ai_nearest_unit_scan_expect(scan, told.data(), static_cast<int>(told.size()));
  scan.units_still = true;
  EXPECT_EQ(5, ai_nearest_unit_distance(scan, centre, 6));
}

}  // namespace
